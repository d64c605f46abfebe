#include "book/mc_con_18.h"

#include <algorithm>
#include <cmath>

#include "book/chapter_menu.h"
#include "host/book_host.h"
#include "host/const.h"

namespace zl {

namespace {
// An arrow key or a notch of the wheel moves about two lines of text; Page Up/Down a viewport
// less a line, so the line at its edge is read again.
constexpr double kLineStep = 110;
constexpr double kPageKeep = 110;
}  // namespace

mcCon_18::mcCon_18(Runtime& rt, const SymbolDef& symbol, AppState& app)
    : Clip(rt, symbol),
      Hosted(app),
      _scroller(rt, ScrollArea::Axis::Vertical, ScrollArea::Release::Every) {
  if (totalFrames() != bookPages())
    rt.log("the book has " + std::to_string(totalFrames()) + " pages, its table " +
           std::to_string(bookPages()) + "; pages past the table enter as still pages");
  for (int page = 1; page <= totalFrames(); ++page)
    addFrameScript(page, [this, page] { enterPage(page); });
  rt.stage().addListener(ev::Wheel, *this, "onWheel",
                         [this](Event& e) { onWheel(static_cast<WheelEvent&>(e)); });
  rt.addKeyListener(*this, "onKey", [this](Event& e) { onKey(static_cast<KeyEvent&>(e)); });
  _scroller.setOnMove([this] { updateMoreCue(); });  // the area dies with the book
  _scroller.setOnPress([this] {
    DisplayObject* content = child("clip");
    stY = content ? static_cast<std::int32_t>(std::abs(content->y())) : 0;
  });
}

mcCon_18::~mcCon_18() = default;

void mcCon_18::restart(Clip* slot) {
  if (slot) slot->gotoAndPlay(1);
}

void mcCon_18::enterPage(int page) {
  // The book never plays: it shows a page until it is moved (these actions replace its stops).
  stop();
  PageKind kind = pageKind(page).value_or(PageKind::Still);
  auto* content = child("clip");
  auto* pageSlot = childAs<Clip>("mcSound0");
  auto* contentSlot = content ? content->childAs<Clip>("mcSound0") : nullptr;
  shownOverflow_ = pageOverflow(content);
  // The first, last and content-slot pages keep their own entry and scroll when they are long.
  if (kind != PageKind::Scrolling && kind != PageKind::Still && shownOverflow_ > 0)
    runtime().setTimeout(*this, Const::WIRING_DELAY_MS, [this] { setClipScroll(); });
  switch (kind) {
    case PageKind::First:
      _scroller.clearPress();
      stY = 0;
      break;
    case PageKind::Scrolling:
      runtime().setTimeout(*this, Const::WIRING_DELAY_MS, [this] { setClipScroll(); });
      break;
    case PageKind::Last:
      runtime().setInputMode(InputMode::TouchPoint);
      break;
    case PageKind::Still:
    case PageKind::ContentSlot:
      break;
  }
  app_.stopAllSounds();
  // A content-slot page's own mcSound0 stays halted: only its content narrates.
  if (kind != PageKind::ContentSlot) restart(pageSlot);
  restart(contentSlot);
  if (kind == PageKind::Last) wireDonations();
  updateMoreCue();
  prepareNeighbours(page);
}

double mcCon_18::viewBottom() const {
  const DisplayObject* band = child("mcBand");
  return band ? band->y() : Const::STAGE_HEIGHT;
}

double mcCon_18::pageOverflow(DisplayObject* content) const {
  if (!content) return 0;
  Rect b = content->subtreeBounds();
  return std::max(0.0, b.y + b.height - content->y() - viewBottom());
}

void mcCon_18::updateMoreCue() {
  DisplayObject* cue = child("mcMore");
  if (!cue) return;
  const DisplayObject* content = child("clip");
  // Half a unit short of the end still counts as the end: a glide lands within it.
  const bool more = content && shownOverflow_ > 0 && content->y() > -shownOverflow_ + 0.5;
  if (cue->visible() != more) cue->setVisible(more);
}

bool mcCon_18::scrollPage(double units) {
  DisplayObject* content = child("clip");
  if (!content || _scroller.content() != content) return false;
  return _scroller.scrollBy(units);
}

bool mcCon_18::reading() const {
  const BookHost* root = app_.ROOT.get();
  if (!root || root->currentLabel() != "main" || root->book() != this || app_.creditWindow)
    return false;
  const DisplayObject* dialog = root->child("mcPageDialog");
  if (dialog && dialog->visible()) return false;
  const DisplayObject* marks = child("mcBookMe");
  const DisplayObject* list = marks ? marks->child("mcWinBookList") : nullptr;
  return !(list && list->visible());
}

void mcCon_18::onWheel(WheelEvent& e) {
  if (!reading()) return;
  scrollPage(e.notches * kLineStep);
}

void mcCon_18::onKey(KeyEvent& e) {
  if (!reading()) return;
  BookHost* root = app_.ROOT.get();
  const double page = std::max(kLineStep, viewBottom() - kPageKeep);
  // The book reads from right to left: its Next button is on the left, and so is Next's key.
  switch (e.key) {
    case Key::Up:
      scrollPage(-kLineStep);
      break;
    case Key::Down:
      scrollPage(kLineStep);
      break;
    case Key::PageUp:
      if (!scrollPage(-page)) root->gotoRight();  // at the page's top: the page before
      break;
    case Key::PageDown:
      if (!scrollPage(page)) root->gotoLeft();  // at its end: the next page
      break;
    case Key::Left:
      root->gotoLeft();
      break;
    case Key::Right:
      root->gotoRight();
      break;
    default:
      return;
  }
  e.preventDefault();
}

void mcCon_18::prepareNeighbours(int page) {
  // Reading goes forward more often than back: the next page is made ready first.
  std::vector<int> near;
  if (page < totalFrames()) near.push_back(page + 1);
  if (page > 1) near.push_back(page - 1);
  // A chapter menu's buttons turn far: the pages they lead to are made ready next.
  if (const auto* menu = dynamic_cast<const ChapterMenu*>(child("clip")))
    for (int target : menu->targets(*this))
      if (std::find(near.begin(), near.end(), target) == near.end() && target != page)
        near.push_back(target);
  runtime().prepareFrames(*this, std::move(near));
}

void mcCon_18::setClipScroll() {
  if (DisplayObject* content = child("clip")) setScroller(content);
}

void mcCon_18::setScroller(DisplayObject* content) {
  // The window the content scrolls in ends at the controls' band: the last line comes to rest
  // above it.
  _scroller.arm(content, Const::STAGE_WIDTH, viewBottom());
}

int mcCon_18::getDiff() const {
  DisplayObject* content = child("clip");
  if (!content) return 0;
  return static_cast<int>(std::abs(stY - std::abs(content->y())));
}

void mcCon_18::wireDonations() {
  DisplayObject* paypal = child("btnPaypal");
  DisplayObject* bank = child("btnBankTransfer");
  if (paypal)
    paypal->addListener(ev::Tap, *this, "payPalHandler", [this](Event& e) { payPalHandler(e); });
  if (bank) bank->addListener(ev::Tap, *this, "bankHandler", [this](Event& e) { bankHandler(e); });
  if (app_.isGooglePlayStore) {
    if (paypal) paypal->setVisible(false);
    if (bank) bank->setVisible(false);
  }
}

void mcCon_18::payPalHandler(Event&) {
  if (DisplayObject* popup = child("mcPopup")) popup->setVisible(true);
}

void mcCon_18::bankHandler(Event&) {
  if (DisplayObject* popup = child("mcPopup2")) popup->setVisible(true);
}

}  // namespace zl
