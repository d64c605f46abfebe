#include "shell/mc_page_dialog_1045.h"

#include <cmath>

#include "host/book_host.h"
#include "host/const.h"

namespace zl {

namespace {
constexpr char32_t kEnter = 13;
// A press and release on the background further apart than this is a swipe (which turns the
// page under the dialog), not a click that closes it.
constexpr double kClickSlop = 10;
}  // namespace

mcPageDialog_1045::mcPageDialog_1045(Runtime& rt, const SymbolDef& symbol, AppState& app)
    : Clip(rt, symbol), Hosted(app) {
  addFrameScript(
      1, [this] { runtime().setTimeout(*this, Const::WIRING_DELAY_MS, [this] { dilayCall1(); }); });
}

void mcPageDialog_1045::dilayCall1() {
  TextField* input = this->input();
  if (input) {
    input->setRestrict("0-9");
    input->setMaxChars(kMaxDigits);
  }
  if (DisplayObject* p = parent()) mcCon = Ref<Clip>(p->childAs<Clip>("mcCon"));
  totalFrame = mcCon ? mcCon->totalFrames() : 0;
  if (auto* max = childAs<TextField>("txtMax")) max->setText(std::to_string(totalFrame));
  if (DisplayObject* go = child("btnGo"))
    go->addListener(ev::Click, *this, "goHandler", [this](Event& e) { goHandler(&e); });
  if (DisplayObject* bg = child("mcPopBg")) {
    bg->addListener(ev::PointerDown, *this, "pressOnBackground", [this](Event& e) {
      if (auto* p = dynamic_cast<PointerEvent*>(&e)) bgPress_ = {p->stageX, p->stageY};
    });
    bg->addListener(ev::Click, *this, "closeHandler", [this](Event& e) { closeHandler(e); });
  }
  if (input)
    input->addListener(ev::KeyDown, *this, "keyHandler", [this](Event& e) { keyHandler(e); });
}

// Builds the number digit by digit: "12" gives 1, then 1 * 10 + 2 = 12. Leading zeros are
// harmless, "007" being 7.
std::optional<int> mcPageDialog_1045::typedPage(const std::string& text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
    if (n > 1000000) return std::nullopt;  // far past any page count; stops the overflow
  }
  return n;
}

void mcPageDialog_1045::goHandler(Event*) {
  TextField* input = this->input();
  std::optional<int> typed = input ? typedPage(input->text()) : 0;
  if (!typed) runtime().log("page dialog: \"" + input->text() + "\" is not a page number");
  int page = typed.value_or(0);
  if (page < 1 || page > totalFrame || !mcCon) {
    // The dialog stays open with the text as typed, and says what would be a page.
    showHint(true);
    return;
  }
  hide();
  if (BookHost* root = app_.ROOT.get()) root->turnBookTo(page);
}

void mcPageDialog_1045::keyHandler(Event& e) {
  auto* key = dynamic_cast<KeyEvent*>(&e);
  if (!key) return;
  if (key->charCode == kEnter) {
    goHandler(&e);
    return;
  }
  showHint(false);  // a new number is on its way
  // Once the key is in the field, the page it names is made ready for Go.
  runtime().setTimeout(*this, 0, [this] {
    TextField* input = this->input();
    std::optional<int> page = input ? typedPage(input->text()) : std::nullopt;
    if (page && *page >= 1 && *page <= totalFrame && mcCon && *page != mcCon->currentFrame())
      runtime().prepareFrames(*mcCon.get(), {*page});
  });
}

void mcPageDialog_1045::closeHandler(Event& e) {
  if (auto* p = dynamic_cast<PointerEvent*>(&e);
      p && std::hypot(p->stageX - bgPress_.x, p->stageY - bgPress_.y) > kClickSlop)
    return;
  hide();
}

void mcPageDialog_1045::opened() {
  showHint(false);
  if (TextField* in = input()) {
    runtime().focus(in);
    in->selectAll();
  }
}

void mcPageDialog_1045::closed() {
  if (TextField* in = input(); in && runtime().focused() == in) runtime().focus(nullptr);
}

void mcPageDialog_1045::hide() {
  setVisible(false);
  closed();
}

void mcPageDialog_1045::showHint(bool on) {
  if (DisplayObject* hint = child("txtHint")) hint->setVisible(on);
}

}  // namespace zl
