/*
 * Holds one page number in memory and writes it to the shared store after a quiet delay. load
 * seeds the number, shown changes it and restarts the timer, and saveNow writes it when the timer
 * fires, when the root leaves the book or on destruction.
 */
#include "shell/place_keeper.h"

#include "host/const.h"
#include "runtime/services/warning.h"

namespace zl {

PlaceKeeper::PlaceKeeper(Runtime& rt) : rt_(rt) {}

PlaceKeeper::~PlaceKeeper() {
  // The runtime is going: its timers no longer fire.
  saveNow();
}

LocalStore* PlaceKeeper::store() {
  StoreService* stores = rt_.services().store;
  return stores ? stores->open(Const::SHARED_OBJ_NAME) : nullptr;
}

int PlaceKeeper::load(int pages) {
  // A page already known in this run wins over the store, which can lag behind it by the save
  // delay.
  if (page_ && *page_ >= 1 && *page_ <= pages) return *page_;
  LocalStore* s = store();
  std::optional<nlohmann::json> kept = s ? s->get(kKey) : std::nullopt;
  // Set before the checks, so a missing or unusable value leaves page 1 in memory without marking
  // it dirty; showing page 1 then writes nothing.
  page_ = 1;
  if (!kept) return 1;
  if (kept->is_number_integer() && kept->get<long long>() >= 1 && kept->get<long long>() <= pages) {
    page_ = static_cast<int>(kept->get<long long>());
    return *page_;
  }
  std::string why = "place: " + Const::SHARED_OBJ_NAME + " holds " + kept->dump() + " under " +
                    kKey + ", not a page from 1 to " + std::to_string(pages) +
                    "; the book opens at page 1";
  rt_.log(why);
  warn(why);
  return 1;
}

void PlaceKeeper::shown(int page) {
  if (page_ == page) return;
  page_ = page;
  dirty_ = true;
  if (timer_) rt_.clearTimeout(timer_);
  timer_ = rt_.setTimeout(*this, kSaveDelayMs, [this] {
    timer_ = 0;
    saveNow();
  });
}

void PlaceKeeper::saveNow() {
  if (timer_) {
    rt_.clearTimeout(timer_);
    timer_ = 0;
  }
  if (!dirty_ || !page_) return;
  dirty_ = false;
  LocalStore* s = store();
  if (!s) return;
  s->set(kKey, *page_);
  bool ok = false;
  try {
    ok = s->flush();
  } catch (const std::exception& e) {
    rt_.log(std::string("place: flushing threw: ") + e.what());
  }
  // Kept in memory: the next move writes it again.
  if (!ok) {
    rt_.log("place: page " + std::to_string(*page_) + " not written");
    dirty_ = true;
  }
}

}  // namespace zl
