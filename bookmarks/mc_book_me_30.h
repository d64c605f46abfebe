#pragma once
// The bookmark clip `mcBookMe`, a child of the book on every page: the marker that shows and
// toggles the mark of the page on show, the button that opens the list window, and the window
// whose rows open or unmark the marked pages. The flags live in the root's `arrBookMe` and in
// the local store, written after every change.

#include <optional>

#include "bookmarks/bookmark_flags.h"
#include "host/app_state.h"
#include "runtime/runtime.h"
#include "runtime/scroll/scroll_area.h"

namespace zl {

class mcBookMe_30 : public Clip, protected Hosted {
 public:
  mcBookMe_30(Runtime& rt, const SymbolDef& symbol, AppState& app);
  ~mcBookMe_30() override;

  void setUpArray();
  void saveToDisk();
  void enterFrameHnadler();  // the authored name, kept as spelt (docs/names.md)
  void clickHandler(Event& e);
  void grayRedCommonTask();
  void showBookListHandler(Event& e);
  void manageTop2Buttons();
  void openPageHandler(Event& e);
  void deleteBookBarkHandler(Event& e);
  void closeHandler(Event& e);
  void addBookmarkHandler(Event& e);
  void removeBookmarkHandler(Event& e);
  // Marks again the page whose row was removed last, while its offer stands.
  void undoHandler(Event& e);
  void setScroller(DisplayObject* content);

  // The last save failed and no change since has written the flags.
  bool unsaved() const { return store_ && store_->unsaved(); }

  int frameNumber = 0;  // the page the per-frame check saw last
  // The list's, armed at start; its pressed() is the authored `isPressed`.
  ScrollArea scroller;

  // Where the first row of the list stands in the window's container; the rest follow below.
  static constexpr double kFirstRowY = 162;
  // How long a removal can be undone.
  static constexpr double kUndoMs = 5000;
  // The root's label beside the marker, which toggles the mark as the marker does.
  static constexpr const char* kLabelName = "mcLblBookmark";
  // The page whose removal the window offers to undo; 0 when it offers none.
  int undoPage() const { return undoPage_; }

 private:
  void start();
  Clip* book() const { return book_.get(); }
  Clip* marker() const;
  DisplayObject* window() const;
  DisplayObject* listContainer() const;
  bool flag(int page) const;
  void setFlag(int page, bool on);
  bool markerRestsOn(const char* label) const;
  // Sets a page's mark, turns the marker when it is the page on show and rests the other way,
  // and saves.
  void setMark(int page, bool on);
  void offerUndo(int page);
  void alignMarker();
  void endUndo();
  // The marks another copy of the app wrote since.
  void takeInOtherMarks();

  Ref<Clip> book_;  // the page source: the parent clip
  std::optional<BookmarkFlagStore> store_;
  int undoPage_ = 0;
  int undoOffer_ = 0;
  bool realign_ = false;  // the marker is to be brought into line once it rests
};

}  // namespace zl
