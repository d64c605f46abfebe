#include "bookmarks/bookmark_flags.h"

namespace zl {

namespace {
// An empty array passes, so it is padded with false rather than reported as a wrong value.
bool isFlagList(const nlohmann::json& v) {
  if (!v.is_array()) return false;
  for (const auto& e : v)
    if (!e.is_boolean()) return false;
  return true;
}
}  // namespace

LoadedFlags readFlags(const std::optional<nlohmann::json>& stored, int pages) {
  // One more than the page count, for the unused entry 0: 4 pages need 5 entries, so a stored list
  // of 3 gains two false ones. A negative count is taken as 0 and gives one entry.
  const size_t want = static_cast<size_t>(pages < 0 ? 0 : pages) + 1;
  LoadedFlags out;
  if (!stored) {
    out.flags.assign(want, false);
    out.found = StoredFlags::Absent;
    return out;
  }
  if (!isFlagList(*stored)) {
    out.flags.assign(want, false);
    out.found = StoredFlags::NotAList;
    return out;
  }
  for (const auto& e : *stored) out.flags.push_back(e.get<bool>());
  // Padding and cutting both work at the end, so every kept mark stays on its page.
  out.found = out.flags.size() == want ? StoredFlags::Fitting : StoredFlags::Resized;
  out.flags.resize(want, false);
  return out;
}

BookmarkFlagStore::BookmarkFlagStore(LocalStore* store, std::string storeName, Log log, Told told)
    : store_(store), name_(std::move(storeName)), log_(std::move(log)), told_(std::move(told)) {}

std::vector<bool> BookmarkFlagStore::load(int pages) {
  if (!store_) {
    log_("bookmarks: the store " + name_ + " could not be opened; marks last only this run");
    return readFlags(std::nullopt, pages).flags;
  }
  std::optional<nlohmann::json> stored = store_->get(kBookmarkKey);
  LoadedFlags loaded = readFlags(stored, pages);
  switch (loaded.found) {
    case StoredFlags::NotAList: {
      std::string copy = store_->keepCopyAside("not-flags");
      log_("bookmarks: " + name_ + " holds " + std::string(stored->type_name()) + " under " +
           kBookmarkKey + ", not a list of booleans; starting afresh" +
           (copy.empty() ? std::string() : ", the old file kept as " + copy));
      break;
    }
    case StoredFlags::Resized:
      log_("bookmarks: " + name_ + " held " + std::to_string(stored->size()) +
           " flags, brought to " + std::to_string(loaded.flags.size()));
      break;
    case StoredFlags::Absent:
    case StoredFlags::Fitting:
      break;
  }
  // A fresh or resized list is not a change of any mark: it goes over nothing another copy wrote.
  seen_ = loaded.flags;
  // Not the user's change: a failure here is logged, and told with the first mark that fails.
  if (loaded.mustSave()) write(loaded.flags);
  return loaded.flags;
}

namespace {
// The flags a stored value holds, at the length of `length`; nothing when it holds no list of
// booleans (that is not another copy's marks, and is written over at the next save).
std::optional<std::vector<bool>> flagsIn(const std::optional<nlohmann::json>& value,
                                         size_t length) {
  LoadedFlags stored = readFlags(value, static_cast<int>(length) - 1);
  if (stored.found == StoredFlags::Absent || stored.found == StoredFlags::NotAList)
    return std::nullopt;
  return std::move(stored.flags);
}
}  // namespace

bool BookmarkFlagStore::refresh(std::vector<bool>& flags) {
  if (!store_ || flags.empty()) return false;
  store_->reload();
  // Also what reached the store through another writer of this copy (a flush of another key).
  std::optional<std::vector<bool>> stored = flagsIn(store_->get(kBookmarkKey), flags.size());
  if (!stored || *stored == seen_) return false;
  bool changed = false;
  for (size_t i = 0; i < flags.size(); ++i)
    if ((i >= seen_.size() || flags[i] == seen_[i]) && flags[i] != (*stored)[i]) {
      flags[i] = (*stored)[i];
      changed = true;
    }
  seen_ = std::move(*stored);
  return changed;
}

bool BookmarkFlagStore::save(std::vector<bool>& flags) {
  if (!store_) return false;
  std::optional<StoreFailure> why = write(flags);
  if (!why)
    toldOf_.clear();
  else if (told_ && toldOf_.insert(*why).second)
    told_(*why);
  return !why;
}

std::optional<StoreFailure> BookmarkFlagStore::write(std::vector<bool>& flags) {
  if (!store_) return StoreFailure::Other;
  // Under the store's lock, on the list as the file holds it then: only the entries this copy
  // set or cleared since it last saw the store are written over it.
  std::vector<bool> written;
  auto change = [&](const std::optional<nlohmann::json>& current) {
    written = flagsIn(current, flags.size()).value_or(flags);
    for (size_t i = 0; i < flags.size(); ++i)
      if (i >= seen_.size() || flags[i] != seen_[i]) written[i] = flags[i];
    nlohmann::json list = nlohmann::json::array();
    for (bool b : written) list.push_back(b);
    return list;
  };
  bool ok = false;
  StoreFailure why = StoreFailure::Other;
  try {
    ok = store_->flushWith(kBookmarkKey, change);
    if (!ok) why = store_->failure();
  } catch (const std::exception& e) {
    log_("bookmarks: flushing " + name_ + " threw: " + e.what());
  }
  if (!ok)
    log_("bookmarks: " + name_ + " not written; the marks stay in memory and the next change " +
         "writes them again");
  else if (unsaved_)
    log_("bookmarks: " + name_ + " written again");
  unsaved_ = !ok;
  if (!ok) return why;
  flags = written;
  seen_ = std::move(written);
  return std::nullopt;
}

}  // namespace zl
