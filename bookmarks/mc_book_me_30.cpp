#include "bookmarks/mc_book_me_30.h"

#include "bookmarks/bar_bg_book_row.h"
#include "bookmarks/page_headings.h"
#include "bookmarks/save_notice.h"
#include "host/book_host.h"
#include "host/const.h"
#include "runtime/display/wiring.h"

namespace zl {

namespace {
constexpr double kListWidth = 750;
constexpr double kListHeight = 610;

// The row whose button the event was registered on.
BarBgBookRow* rowOf(const Event& e) {
  // Works only while a button is a direct child of its row; with another parent the result is null
  // and the handlers do nothing.
  DisplayObject* button = e.currentTarget();
  return button ? dynamic_cast<BarBgBookRow*>(button->parent()) : nullptr;
}
}  // namespace

mcBookMe_30::mcBookMe_30(Runtime& rt, const SymbolDef& symbol, AppState& app)
    : Clip(rt, symbol),
      Hosted(app),
      scroller(rt, ScrollArea::Axis::Vertical, ScrollArea::Release::Every) {
  addFrameScript(1, [this] { start(); });
}

mcBookMe_30::~mcBookMe_30() = default;

Clip* mcBookMe_30::marker() const { return childAs<Clip>("mcBookMark"); }
DisplayObject* mcBookMe_30::window() const { return child("mcWinBookList"); }
DisplayObject* mcBookMe_30::listContainer() const {
  DisplayObject* w = window();
  return w ? w->child("mcCon") : nullptr;
}

bool mcBookMe_30::flag(int page) const {
  auto& flags = app_.arrBookMe;
  return page >= 0 && static_cast<size_t>(page) < flags.size() && flags[static_cast<size_t>(page)];
}

void mcBookMe_30::setFlag(int page, bool on) {
  auto& flags = app_.arrBookMe;
  // Entry 0 belongs to no page; a page past the list (a book longer than its flags) is skipped.
  if (page >= 1 && static_cast<size_t>(page) < flags.size()) flags[static_cast<size_t>(page)] = on;
}

// A missing marker rests on no label, so callers see neither "gray" nor "red" and leave the marks
// alone.
bool mcBookMe_30::markerRestsOn(const char* label) const {
  Clip* m = marker();
  return m && m->currentLabel() == label;
}

void mcBookMe_30::start() {
  scroller.clearPress();
  setScroller(listContainer());
  book_ = Ref<Clip>(parentClip());
  setUpArray();
  frameNumber = 0;
  using Me = mcBookMe_30;
  listen(marker(), ev::Click, *this, "clickHandler", &Me::clickHandler);
  show(window(), false);
  listen(child("btnBookmarks"), ev::Click, *this, "showBookListHandler", &Me::showBookListHandler);
  if (DisplayObject* w = window()) {
    listen(w->child("btnCloseBookMarkWin"), ev::Click, *this, "closeHandler", &Me::closeHandler);
    listen(w->child("btnRemoveBookmark"), ev::Click, *this, "removeBookmarkHandler",
           &Me::removeBookmarkHandler);
    listen(w->child("btnAddBookMark"), ev::Click, *this, "addBookmarkHandler",
           &Me::addBookmarkHandler);
    show(w->child("mcUndo"), false);
    if (DisplayObject* undo = w->child("mcUndo"))
      listen(undo->child("btnUndo"), ev::Click, *this, "undoHandler", &Me::undoHandler);
  }
  // The label beside the marker says what the marker does, so a tap on it does the same. It
  // stands on the root beside the book, which places it after the book: wired once it is there.
  runtime().setTimeout(*this, 0, [this] {
    BookHost* root = app_.THIS.get();
    if (DisplayObject* label = root ? root->child(kLabelName) : nullptr)
      label->addListener(ev::Click, *this, "clickHandler", [this](Event& e) { clickHandler(e); });
  });
}

void mcBookMe_30::setUpArray() {
  LocalStore* store = runtime().services().store
                          ? runtime().services().store->open(Const::SHARED_OBJ_NAME)
                          : nullptr;
  app_.so_Bookmark = store;
  store_.emplace(
      store, Const::SHARED_OBJ_NAME, [this](const std::string& s) { runtime().log(s); },
      [this](StoreFailure why) {
        DialogText t = saveFailedNotice(why);
        runtime().dialogs().notice(t.message, t.urduMessage);
      });
  int pages = book() ? book()->totalFrames() : 0;
  app_.arrBookMe = store_->load(pages);
  // The check has work only once the book shows another page than it saw last, so a still page
  // keeps no tick due for it.
  runtime().addEnterFrame(
      *this, "enterFrameHnadler", [this] { enterFrameHnadler(); },
      [this] { return book() && (book()->currentFrame() != frameNumber || realign_); });
}

void mcBookMe_30::saveToDisk() {
  // A failed flush is logged by the store; the flags in memory stay, and every later change
  // writes the whole list again.
  if (store_) store_->save(app_.arrBookMe);
}

void mcBookMe_30::enterFrameHnadler() {
  Clip* b = book();
  if (!b) return;
  int page = b->currentFrame();
  if (page == frameNumber) {
    if (realign_) alignMarker();
    return;
  }
  frameNumber = page;
  takeInOtherMarks();
  Clip* m = marker();
  if (!m) return;
  if (!flag(page) && markerRestsOn("red")) m->play();
  if (flag(page) && markerRestsOn("gray")) m->play();
}

void mcBookMe_30::takeInOtherMarks() {
  if (store_) store_->refresh(app_.arrBookMe);
}

void mcBookMe_30::clickHandler(Event&) {
  // Decided by the marker's resting frame: a click during a transition changes no mark. Before
  // the first per-frame check there is no page on show to mark (entry 0 belongs to none).
  bool gray = markerRestsOn("gray"), red = markerRestsOn("red");
  if (frameNumber >= 1 && (gray || red)) {
    // The click toggles the mark: resting on gray sets the flag, resting on red clears it.
    setFlag(frameNumber, gray);
    grayRedCommonTask();
  }
  manageTop2Buttons();
}

// The caller must have changed the flag first, because the list is saved here as it stands.
void mcBookMe_30::grayRedCommonTask() {
  if (Clip* m = marker()) m->play();
  saveToDisk();
}

void mcBookMe_30::showBookListHandler(Event&) {
  if (DisplayObject* w = window()) w->setVisible(!w->visible());
  // Another copy of the app may have marked this very page since it was entered.
  takeInOtherMarks();
  if (frameNumber >= 1) alignMarker();
  manageTop2Buttons();
  // Open, each row is a turn away: the marked pages are made ready, from the top.
  DisplayObject* w = window();
  if (Clip* b = book(); b && w && w->visible()) {
    std::vector<int> marked;
    for (int page = 1; page <= b->totalFrames(); ++page)
      if (flag(page) && page != frameNumber) marked.push_back(page);
    runtime().prepareFrames(*b, std::move(marked));
  }
}

void mcBookMe_30::manageTop2Buttons() {
  DisplayObject* w = window();
  if (!w) return;
  bool marked = flag(frameNumber);
  show(w->child("btnAddBookMark"), !marked);
  show(w->child("btnRemoveBookmark"), marked);
  DisplayObject* list = listContainer();
  if (!list) return;
  while (!list->children().empty()) list->removeChild(list->children().back().get());
  int pages = book() ? book()->totalFrames() : 0;
  for (int page = 1; page <= pages; ++page) {
    if (!flag(page)) continue;
    std::unique_ptr<DisplayObject> made = runtime().create("BarBgBookRow");
    auto* row = dynamic_cast<BarBgBookRow*>(made.get());
    if (!row) {
      runtime().log("bookmarks: the document has no row symbol BarBgBookRow; the list stays empty");
      return;
    }
    row->setX(0);
    row->setY(kFirstRowY + list->subtreeBounds().height);
    list->addChild(std::move(made));
    if (auto* txt = row->childAs<TextField>("txtPageNumber")) txt->setText(std::to_string(page));
    if (auto* txt = row->childAs<TextField>("txtHeading"))
      txt->setText(std::string(pageHeading(page)));
    row->num = page;
    if (DisplayObject* open = row->child("btnOpen"))
      open->addListener(ev::Click, *this, "openPageHandler",
                        [this](Event& e) { openPageHandler(e); });
    if (DisplayObject* del = row->child("btnDeleteBook"))
      del->addListener(ev::Click, *this, "deleteBookBarkHandler",
                       [this](Event& e) { deleteBookBarkHandler(e); });
  }
}

void mcBookMe_30::openPageHandler(Event& e) {
  BarBgBookRow* row = rowOf(e);
  Clip* b = book();
  if (!row || !b) return;
  int page = row->num;
  show(window(), false);
  if (BookHost* root = app_.THIS.get()) root->turnBookTo(page);
}

void mcBookMe_30::deleteBookBarkHandler(Event& e) {
  BarBgBookRow* row = rowOf(e);
  if (!row) return;
  int n = row->num;
  setMark(n, false);
  offerUndo(n);
  // Rebuilding removes this row, whose button is still dispatching: nothing below touches it.
  manageTop2Buttons();
}

void mcBookMe_30::setMark(int page, bool on) {
  setFlag(page, on);
  Clip* m = marker();
  const bool moving = m && m->isPlaying();
  if (page == frameNumber && !moving && markerRestsOn(on ? "gray" : "red")) {
    grayRedCommonTask();
    return;
  }
  // An undo can come while the marker still turns from the removal: it is turned back once it
  // rests, on a later frame.
  if (page == frameNumber && m && (moving || !(markerRestsOn("gray") || markerRestsOn("red"))))
    realign_ = true;
  saveToDisk();
}

void mcBookMe_30::alignMarker() {
  Clip* m = marker();
  const bool gray = markerRestsOn("gray"), red = markerRestsOn("red");
  if (!m || m->isPlaying() || !(gray || red)) return;
  realign_ = false;
  if (gray == flag(frameNumber)) m->play();
}

void mcBookMe_30::offerUndo(int page) {
  DisplayObject* w = window();
  DisplayObject* bar = w ? w->child("mcUndo") : nullptr;
  if (!bar) return;
  undoPage_ = page;
  if (auto* txt = bar->childAs<TextField>("txtUndo"))
    txt->setText("صفحہ " + std::to_string(page) + " کا نشان ہٹ گیا");
  bar->setVisible(true);
  // Only the last removal can be undone; an older offer's timer finds a newer one and leaves it.
  const int offer = ++undoOffer_;
  runtime().setTimeout(*this, kUndoMs, [this, offer] {
    if (offer == undoOffer_) endUndo();
  });
}

void mcBookMe_30::endUndo() {
  undoPage_ = 0;
  DisplayObject* w = window();
  show(w ? w->child("mcUndo") : nullptr, false);
}

void mcBookMe_30::undoHandler(Event&) {
  const int page = undoPage_;
  endUndo();
  if (page < 1) return;
  setMark(page, true);
  manageTop2Buttons();
}

void mcBookMe_30::closeHandler(Event&) { show(window(), false); }

// Both window buttons toggle like the marker itself; only the one that fits the page's state is
// visible, so the toggle does what the button offers.
void mcBookMe_30::addBookmarkHandler(Event& e) { clickHandler(e); }
void mcBookMe_30::removeBookmarkHandler(Event& e) { clickHandler(e); }

void mcBookMe_30::setScroller(DisplayObject* content) {
  scroller.arm(content, kListWidth, kListHeight);
}

}  // namespace zl
