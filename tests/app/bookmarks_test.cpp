// Bookmarks on the real bundle: the marker, the list window and its rows, and the flags in the
// local store, which survive restarts, broken files and failed writes.

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "bookmarks/bar_bg_book_row.h"
#include "bookmarks/mc_book_me_30.h"
#include "tests/app/app_fixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::App;

// Each test starts the app on the real bundle through a Book, then drives it with script lines
// such as tap, wait and drag. Results are checked in three places: the display tree (marker label,
// rows, window), the flag list in the app's dump, and the JSON file in the store folder. A flag's
// index is its page number and pages start at 1, so 177 pages need 178 entries and index 0 goes
// unused. A test that needs an old store file must write it before it makes the Book, because the
// flags are read, mended and saved while the book opens.
constexpr const char* kMarks = "mcCon.mcBookMe";
constexpr const char* kMarker = "mcCon.mcBookMe.mcBookMark";
constexpr const char* kWindow = "mcCon.mcBookMe.mcWinBookList";
constexpr double kTransitionMs = 1000;  // longer than either of the marker's transitions

std::string storeFile(const std::string& dir) { return dir + "/kelvanor_free.json"; }

// Creates the folder if it is missing and replaces any earlier file. The stream is a temporary, so
// it is flushed and closed at the end of its statement and the text is on disk before an app
// starts.
void writeStore(const std::string& dir, const std::string& text) {
  fs::create_directories(dir);
  std::ofstream(storeFile(dir)) << text;
}

// Reads the file afresh on every call. The parse throws on broken JSON, so a test that gets a
// value back also knows that the file on disk is whole.
nlohmann::json storedValue(const std::string& dir) {
  return nlohmann::json::parse(test::readFile(storeFile(dir)))["arrBookMe"];
}

// With length 3 and page 1 marked this gives {"arrBookMe":[false,true,false]}. Marked pages must
// be below the length, since nlohmann's operator[] would otherwise lengthen the array.
std::string flagList(int length, std::initializer_list<int> marked) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < length; ++i) list.push_back(false);
  for (int p : marked) list[static_cast<size_t>(p)] = true;
  // nlohmann takes a braced pair that starts with a string as an object member, so this dumps an
  // object and not a nested array.
  return nlohmann::json{{"arrBookMe", list}}.dump();
}

// Pages come out in ascending order whatever order they were marked in, so expected lists must be
// written sorted. Only a JSON true counts; a number 1 compares unequal to it.
std::vector<int> markedPages(const nlohmann::json& list) {
  std::vector<int> out;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == true) out.push_back(static_cast<int>(i));
  return out;
}

// Finds files whose name starts with the store's name but goes on after it. Full paths are
// returned because the tests both read these files and search for their paths in the log. The
// folder must exist, or the iterator throws.
std::vector<std::string> asideFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name != "kelvanor_free.json" && name.rfind("kelvanor_free.json", 0) == 0)
      out.push_back(e.path().string());
  }
  return out;
}

// One running app with its book open. The constructor waits out the marker's transition, so
// marker() can be compared with a label at once.
struct Book {
  App app;
  explicit Book(const std::string& dir = "") : app(App::bundleIn(dir)) {
    app.openBook();
    settle();
  }
  // Needed after anything that may change the marker: midway through a transition it has no label,
  // and clicks on it are ignored.
  void settle() { app.run("wait " + std::to_string(static_cast<int>(kTransitionMs)) + "\n"); }
  // Looks the object up on every call, because leaving the book and opening it again makes a new
  // one; a reference kept across that would point at the old book's object.
  mcBookMe_30& marks() { return *app.at<mcBookMe_30>(kMarks); }
  std::string marker() { return app.at<Clip>(kMarker)->currentLabel(); }
  void go(int page) {
    app.turnTo(page);
    settle();
  }
  void clickMarker() { app.run(std::string("tap ") + kMarker + "\n"); }
  // Toggles rather than sets: called for a page already marked, it removes the mark. The page
  // stays on show afterwards, so the last page marked is the one the marker describes. The wait
  // inside go() must come before the click, which a running transition would swallow.
  void mark(int page) {
    go(page);
    clickMarker();
    settle();
  }
  void toggleList() { app.run("tap mcCon.mcBookMe.btnBookmarks\n"); }
  // A child that is not a row comes back as null instead of being skipped, so the size counts
  // everything in the list and a stray child makes a test fail.
  std::vector<BarBgBookRow*> rows() {
    std::vector<BarBgBookRow*> out;
    for (const auto& c : app.at(std::string(kWindow) + ".mcCon")->children())
      out.push_back(dynamic_cast<BarBgBookRow*>(c.get()));
    return out;
  }
  // Clicks a row's button at its centre on the stage.
  void clickRow(int page, const char* button) {
    for (BarBgBookRow* r : rows())
      if (r && r->num == page) {
        Rect b = r->child(button)->boundsIn(nullptr);
        app.run("tap " + std::to_string(b.x + b.width / 2) + " " +
                std::to_string(b.y + b.height / 2) + "\n");
        // The row pointers were gathered before the tap, and a delete changes the list, so none of
        // them is used after it.
        return;
      }
    ADD_FAILURE() << "no row for page " << page;
  }
  std::vector<std::string> log() {
    std::vector<std::string> out;
    // Kept in a local so that the log array stays alive while the loop walks it, even if dump()
    // returns by value.
    nlohmann::json state = app.dump();
    for (const auto& l : state["log"]) out.push_back(l.get<std::string>());
    return out;
  }
  bool logged(const std::string& part) {
    for (const auto& l : log())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// Nothing is clicked here, so the file must come from opening the book alone. An empty folder is
// no fault either: no file may be set aside.
TEST(Bookmarks, FirstRunSavesAFreshListWithNothingMarked) {
  std::string dir = test::freshDir("marks");
  Book b(dir);
  nlohmann::json stored = storedValue(dir);
  ASSERT_TRUE(stored.is_array());
  EXPECT_EQ(stored.size(), 178u);
  EXPECT_TRUE(markedPages(stored).empty());
  EXPECT_EQ(b.app.dump()["statics"]["arrBookMe"], stored);
  EXPECT_EQ(b.marker(), "gray");
  EXPECT_FALSE(b.app.shown(kWindow));
  EXPECT_TRUE(b.rows().empty());
  EXPECT_TRUE(asideFiles(dir).empty());
}

TEST(Bookmarks, StoredListsOfOtherLengthsAreBroughtTo178AtTheirEndAndSavedAtOnce) {
  struct Case {
    int length;
    std::initializer_list<int> marked;
    std::vector<int> kept;
  };
  // A list of 177 gains one false at the end, so its marks keep their pages. A list of 200 is cut
  // after index 177, so 3 and 177 stay while 190 and 199 are lost. Lists of one and of none are
  // filled up with false.
  for (const Case& c :
       {Case{177, {1, 12, 176}, {1, 12, 176}}, Case{200, {3, 177, 190, 199}, {3, 177}},
        Case{1, {}, {}}, Case{0, {}, {}}}) {
    std::string dir = test::freshDir("marks");
    writeStore(dir, flagList(c.length, c.marked));
    Book b(dir);
    nlohmann::json stored = storedValue(dir);
    EXPECT_EQ(stored.size(), 178u) << c.length;
    EXPECT_EQ(markedPages(stored), c.kept) << c.length;
    EXPECT_EQ(b.app.dump()["statics"]["arrBookMe"], stored) << c.length;
  }
}

TEST(Bookmarks, AStoredListOfTheRightLengthIsNotWrittenAgain) {
  std::string dir = test::freshDir("marks");
  // Spaced as this system never writes it: any rewrite would show.
  std::string text = flagList(178, {5, 177});
  // Position 1 is just after the opening brace, where JSON allows blanks. The flags parse the
  // same, but the bytes differ from a plain dump, so the comparison below notices a rewrite.
  text.insert(1, "  ");
  writeStore(dir, text);
  Book b(dir);
  EXPECT_EQ(test::readFile(storeFile(dir)), text);
  EXPECT_EQ(markedPages(b.app.dump()["statics"]["arrBookMe"]), (std::vector<int>{5, 177}));
}

TEST(Bookmarks, AValueThatIsNotAFlagListIsKeptAsideAndAFreshListWritten) {
  // Unlike a list of the wrong length, these are not mended. One entry that is not a boolean is
  // enough to refuse the whole list: the true in "[true, 1]" is not carried over.
  for (const char* value : {"\"yes\"", "5", "null", "{\"a\": true}", "[true, 1]", "[[true]]"}) {
    std::string dir = test::freshDir("marks");
    std::string text = std::string("{\"arrBookMe\": ") + value + "}";
    writeStore(dir, text);
    Book b(dir);
    nlohmann::json stored = storedValue(dir);
    EXPECT_EQ(stored.size(), 178u) << value;
    EXPECT_TRUE(markedPages(stored).empty()) << value;
    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u) << value;
    EXPECT_EQ(test::readFile(aside[0]), text) << "the old file is kept as it was: " << value;
    EXPECT_TRUE(b.logged(aside[0])) << "the log says where it went: " << value;
  }
}

TEST(Bookmarks, AnUnreadableStoreFileIsMovedAsideAndAFreshListWritten) {
  // The third text parses as JSON, but it is an array and not an object holding arrBookMe, so it
  // is treated like a file that cannot be parsed.
  for (const char* text : {"{\"arrBookMe\": [true, fal", "", "[true, false]", "\x01\x02garbage"}) {
    std::string dir = test::freshDir("marks");
    writeStore(dir, text);
    Book b(dir);
    EXPECT_EQ(storedValue(dir).size(), 178u) << text;
    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u) << text;
    // Only the start of the new name is checked; what follows the dash may differ from run to run.
    EXPECT_NE(aside[0].find("kelvanor_free.json.unreadable-"), std::string::npos) << aside[0];
    EXPECT_EQ(test::readFile(aside[0]), text);
    EXPECT_TRUE(b.logged(storeFile(dir))) << "the warning names the file";
  }
}

TEST(Bookmarks, MarkedPagesListInPageOrderFromRow162Down) {
  Book b;
  // Marked out of order on purpose, so a list in order of marking would show 12 first and fail.
  for (int page : {12, 3, 150}) b.mark(page);
  b.toggleList();
  EXPECT_TRUE(b.app.shown(kWindow));
  auto rows = b.rows();
  ASSERT_EQ(rows.size(), 3u);
  // Measured from the first row, so the spacing check does not depend on the artwork. With a
  // height of 80 the rows would sit at 162, 242 and 322. A height of zero has to fail here, since
  // rows piled on one another at 162 would then pass.
  const double h = rows[0]->subtreeBounds().height;
  ASSERT_GT(h, 0);
  const char* texts[] = {"3", "12", "150"};
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(rows[i]);
    EXPECT_EQ(rows[i]->childAs<TextField>("txtPageNumber")->text(), texts[i]);
    EXPECT_EQ(rows[i]->num, std::stoi(texts[i]));
    EXPECT_DOUBLE_EQ(rows[i]->x(), 0);
    EXPECT_DOUBLE_EQ(rows[i]->y(), 162 + h * static_cast<double>(i)) << texts[i];
  }
}

TEST(Bookmarks, MarksSurviveARestartWithTheMarkerRedOnMarkedPagesOnly) {
  std::string dir = test::freshDir("marks");
  {
    // This app is destroyed at the end of the scope, before the second one opens the same folder,
    // as in a real restart.
    Book b(dir);
    for (int page : {12, 3, 150, 177}) b.mark(page);
  }
  Book b(dir);
  EXPECT_EQ(markedPages(b.app.dump()["statics"]["arrBookMe"]), (std::vector<int>{3, 12, 150, 177}));
  b.toggleList();
  std::vector<std::string> texts;
  for (BarBgBookRow* r : b.rows()) texts.push_back(r->childAs<TextField>("txtPageNumber")->text());
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "12", "150", "177"}));
  struct Case {
    int page;
    const char* label;
  };
  // Pages 4 and 151 sit right after marked ones, so flags shifted by one place would show up as a
  // wrong label. Page 177 checks the last entry of the list.
  for (Case c : {Case{3, "red"}, Case{4, "gray"}, Case{12, "red"}, Case{150, "red"},
                 Case{151, "gray"}, Case{177, "red"}, Case{1, "gray"}}) {
    b.go(c.page);
    EXPECT_EQ(b.marker(), c.label) << c.page;
  }
}

TEST(Bookmarks, ClickingTheMarkerTogglesThePageOnShowAndSaves) {
  std::string dir = test::freshDir("marks");
  Book b(dir);
  b.mark(40);
  EXPECT_EQ(b.marker(), "red");
  // The file is read while the app still runs, so the save has to follow the click itself and
  // cannot wait for the app to close.
  EXPECT_EQ(markedPages(storedValue(dir)), (std::vector<int>{40}));
  b.clickMarker();
  b.settle();
  EXPECT_EQ(b.marker(), "gray");
  EXPECT_TRUE(markedPages(storedValue(dir)).empty());
}

TEST(Bookmarks, TheMarkerKeepsNoTickDueOnAStillPageYetFollowsATurn) {
  Book b(test::freshDir("marks"));
  b.mark(40);
  b.app.run("tap btnPause\n");  // the page's narration
  b.settle();
  // The narration had to be paused first, because a playing clip needs ticks of its own and would
  // hide whether the marker asks for any.
  Runtime& rt = *b.app.rt;
  EXPECT_FALSE(rt.ticksWanted()) << "a still page can sleep";
  // A turn made between ticks, as a tap's is, makes the check due at the next tick.
  b.app.at<Clip>("mcCon")->gotoAndStop(41);
  EXPECT_TRUE(rt.ticksWanted());
  b.settle();
  EXPECT_EQ(b.marker(), "gray");
  b.app.at<Clip>("mcCon")->gotoAndStop(40);
  b.settle();
  EXPECT_EQ(b.marker(), "red");
}

TEST(Bookmarks, DeletingARowUnmarksOnlyItsPage) {
  struct Case {
    int deleted;
    const char* marker;  // on page 12, shown throughout
    std::vector<int> left;
  };
  for (const Case& c : {Case{12, "gray", {3, 150}}, Case{150, "red", {3, 12}}}) {
    std::string dir = test::freshDir("marks");
    Book b(dir);
    // Page 12 is marked last and so stays on show. Deleting its row must turn the marker gray,
    // while deleting row 150 must leave it red.
    for (int page : {3, 150, 12}) b.mark(page);
    b.toggleList();
    b.clickRow(c.deleted, "btnDeleteBook");
    b.settle();
    EXPECT_EQ(b.app.page(), 12);
    EXPECT_EQ(b.marker(), c.marker) << c.deleted;
    std::vector<int> listed;
    for (BarBgBookRow* r : b.rows()) listed.push_back(r->num);
    EXPECT_EQ(listed, c.left) << c.deleted;
    EXPECT_EQ(markedPages(storedValue(dir)), c.left) << c.deleted;
    EXPECT_TRUE(b.app.shown(kWindow)) << "the window stays open";
  }
}

TEST(Bookmarks, OpeningARowShowsItsPageStoppedWithTheControlsRefreshed) {
  Book b;
  for (int page : {7, 177}) b.mark(page);
  b.go(20);
  b.toggleList();
  // Shown by hand so that the check after the jump proves that the jump hid it, and not merely
  // that it was never visible.
  b.app.at("btnPlay")->setVisible(true);
  // Page 177 is the last one, which gives the refresh something to show: Next has to disappear and
  // the page number has to change from 20.
  b.clickRow(177, "btnOpen");
  EXPECT_FALSE(b.app.shown("btnPlay")) << "the jump hides Play, as every move does";
  EXPECT_FALSE(b.app.shown(kWindow));
  EXPECT_EQ(b.app.page(), 177);
  EXPECT_FALSE(b.app.book()->isPlaying());
  EXPECT_EQ(b.app.pageText(), "177");
  EXPECT_FALSE(b.app.shown("btnNext")) << "the controls were refreshed for the last page";
  b.settle();
  EXPECT_EQ(b.marker(), "red");
}

TEST(Bookmarks, PageControlsAndCloseHideTheWindowAndShowTheAddOrRemoveButton) {
  Book b;
  b.mark(5);
  b.toggleList();
  EXPECT_FALSE(b.app.shown(std::string(kWindow) + ".btnAddBookMark"));
  EXPECT_TRUE(b.app.shown(std::string(kWindow) + ".btnRemoveBookmark"));
  b.app.run("tap btnNext\n");
  EXPECT_EQ(b.app.page(), 6);
  EXPECT_FALSE(b.app.shown(kWindow)) << "a page turn closes the window";
  // The marker is still turning from red to gray for page 6. Without this wait the add button
  // could be tapped during the transition and its click lost.
  b.settle();
  b.toggleList();
  EXPECT_TRUE(b.app.shown(kWindow));
  EXPECT_TRUE(b.app.shown(std::string(kWindow) + ".btnAddBookMark"));
  EXPECT_FALSE(b.app.shown(std::string(kWindow) + ".btnRemoveBookmark"));
  b.app.run(std::string("tap ") + kWindow + ".btnAddBookMark\n");
  b.settle();
  EXPECT_EQ(b.rows().size(), 2u) << "the add button marks the page on show";
  EXPECT_TRUE(b.app.shown(std::string(kWindow) + ".btnRemoveBookmark"));
  b.app.run(std::string("tap ") + kWindow + ".btnCloseBookMarkWin\n");
  EXPECT_FALSE(b.app.shown(kWindow));
  // The window was just closed, so the first tap opens it and the second closes it again.
  b.toggleList();
  b.toggleList();
  EXPECT_FALSE(b.app.shown(kWindow)) << "the list button flips the window";
}

TEST(Bookmarks, AClickDuringTheMarkersTransitionChangesNoMark) {
  std::string dir = test::freshDir("marks");
  Book b(dir);
  b.go(9);
  // The window is opened before the click so that its remove button can be tapped while the
  // transition runs.
  b.toggleList();
  b.clickMarker();
  // Two frames are enough to leave the gray label and too few to reach the red one; the assertion
  // below stops the test if that no longer holds.
  b.app.run("frames 2\n");
  ASSERT_EQ(b.marker(), "") << "in its transition the marker rests on no label";
  // Page 9 is already marked by the first click. If either this click or the tap on the remove
  // button took effect, the mark would be gone at the end.
  b.clickMarker();
  b.app.run(std::string("tap ") + kWindow + ".btnRemoveBookmark\n");
  b.settle();
  EXPECT_EQ(b.marker(), "red");
  EXPECT_EQ(markedPages(storedValue(dir)), (std::vector<int>{9}));
}

TEST(Bookmarks, TwoPageChangesWithinOneFrameLeaveTheMarkerMatchingTheLast) {
  Book b;
  b.mark(30);
  b.go(31);
  ASSERT_EQ(b.marker(), "gray");
  // Through a marked page and on to another, before the per-frame check runs.
  b.app.turnTo(30);
  // Page 30 asks for red and page 32 for gray before a single tick has passed. Only the page on
  // show at the tick may count, so the marker has to end gray. The second pair does the reverse,
  // from an unmarked page to a marked one, and has to end red.
  b.app.turnTo(32);
  b.settle();
  EXPECT_EQ(b.marker(), "gray");
  b.app.turnTo(29);
  b.app.turnTo(30);
  b.settle();
  EXPECT_EQ(b.marker(), "red");
}

TEST(Bookmarks, TheListDragsOnItsOwnScroller) {
  Book b;
  for (int page = 20; page < 30; ++page) b.mark(page);
  b.go(2);
  b.toggleList();
  DisplayObject* list = b.app.at(std::string(kWindow) + ".mcCon");
  ASSERT_EQ(b.rows().size(), 10u);
  // The finger moves up by 360, from 560 to 200, over the open window. The check on the list asks
  // only for a clear movement, and the page beneath must not take the same drag.
  b.app.run("drag 375 560 375 200 300\nwait 800\n");
  EXPECT_LT(list->y(), -100) << "the rows moved up";
  EXPECT_EQ(b.app.page(), 2);
  EXPECT_DOUBLE_EQ(b.app.at("mcCon.clip")->y(), 0) << "the page under the window did not scroll";
  EXPECT_FALSE(b.marks().scroller.pressed()) << "the release ends the drag";
}

// Runs `fn` with writes to files limited to a few bytes, as on a full disk.
template <class F>
void withFullDisk(F fn) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. It must be
  // ignored before the limit is lowered, so that the write fails with an error the app can handle.
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  // Far less than the JSON text of 178 flags needs, so the save cannot complete. Only the soft
  // limit is lowered; the hard one stays, which lets an ordinary process raise the soft limit
  // again afterwards.
  tiny.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  fn();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
}

TEST(Bookmarks, AFailedSaveKeepsTheMarksAndTheNextChangeWritesThemAll) {
  enum class Fault { DiskFull, FolderGone };
  for (Fault fault : {Fault::DiskFull, Fault::FolderGone}) {
    std::string dir = test::freshDir("marks");
    Book b(dir);
    // This mark is saved normally, so there is a good file whose text can be compared after the
    // failed save.
    b.mark(8);
    std::string before = test::readFile(storeFile(dir));
    if (fault == Fault::DiskFull) {
      withFullDisk([&] { b.mark(60); });
    } else {
      fs::remove_all(dir);
      // A plain file now has the folder's name, so nothing can be created under that path. After
      // the failed save the folder and its earlier file are put back, so both faults go through
      // the same checks and the next save can succeed.
      std::ofstream(dir) << "a file where the folder was";
      b.mark(60);
      fs::remove(dir);
      fs::create_directories(dir);
      std::ofstream(storeFile(dir)) << before;
    }
    EXPECT_EQ(test::readFile(storeFile(dir)), before) << "the old flags stay on disk, whole";
    EXPECT_TRUE(b.logged("not written")) << "the failure is logged";
    EXPECT_EQ(markedPages(b.app.dump()["statics"]["arrBookMe"]), (std::vector<int>{8, 60}))
        << "the mark stays in memory";
    EXPECT_TRUE(b.marks().unsaved());
    const nlohmann::json told = b.app.dump()["dialog"];
    ASSERT_FALSE(told.is_null()) << "the user is told";
    EXPECT_NE(told["message"].get<std::string>().find(fault == Fault::DiskFull ? "no room"
                                                                               : "not a folder"),
              std::string::npos)
        << told;
    // Answers the message before the test goes on with the book.
    b.app.run("answer OK\n");
    // Page 60 was never written by its own save. It reaches the disk now because a save writes the
    // whole list from memory and not just the latest change.
    b.mark(90);
    EXPECT_EQ(markedPages(storedValue(dir)), (std::vector<int>{8, 60, 90}))
        << "the next change writes every mark";
    EXPECT_TRUE(b.logged("written again"));
  }
}

TEST(Bookmarks, AMarkNotYetWrittenSurvivesTheBookBeingMadeAgain) {
  std::string dir = test::freshDir("marks");
  Book b(dir);
  // Page 44 is now marked in memory only; the file does not have it.
  withFullDisk([&] { b.mark(44); });
  ASSERT_TRUE(b.marks().unsaved());
  b.app.run("answer OK\n");
  // Back on page 1 leaves the book for "start"; the start button makes a new one.
  b.go(1);
  b.app.run("tap btnBack\nwait 100\n");
  // With the old book gone, a red marker later can only come from flags that outlived it. Reading
  // the file again would give gray for page 44.
  ASSERT_EQ(b.app.book(), nullptr);
  b.app.openBook();
  b.go(44);
  EXPECT_EQ(b.marker(), "red") << "the new book read the flags the failed write left in memory";
  b.mark(45);
  EXPECT_EQ(markedPages(storedValue(dir)), (std::vector<int>{44, 45}));
}

// The texts drawn in a subtree, for finding what a page shows.
void textsIn(const DisplayObject* o, std::vector<std::string>& out) {
  // The cast relies on kind() alone. Texts are added to what the vector already holds, so several
  // subtrees can be gathered into one list, and hidden objects are included, as visibility is not
  // checked.
  if (o->kind() == DisplayKind::Text) out.push_back(static_cast<const TextField*>(o)->text());
  for (const auto& c : o->children()) textsIn(c.get(), out);
}

TEST(Bookmarks, ATapOnTheLabelTogglesTheMarkAsTheMarkerDoes) {
  std::string dir = test::freshDir("marks");
  Book b(dir);
  b.go(12);
  b.app.run(std::string("tap ") + mcBookMe_30::kLabelName + "\n");
  b.settle();
  EXPECT_EQ(b.marker(), "red");
  EXPECT_EQ(markedPages(storedValue(dir)), (std::vector<int>{12}));
  // On its pill and beside it, where its grown hit area reaches.
  b.app.run("tap 30 1160\n");
  b.settle();
  EXPECT_EQ(b.marker(), "gray");
  EXPECT_EQ(markedPages(storedValue(dir)), std::vector<int>{});
}

TEST(Bookmarks, EachRowShowsThePagesHeadingAsThePageShowsIt) {
  Book b;
  const int pages[] = {3, 28, 150};
  std::map<int, std::vector<std::string>> shown;
  for (int page : pages) {
    b.mark(page);
    // Collected while the page is on show, since the next turn replaces what the clip holds.
    textsIn(b.app.at("mcCon.clip"), shown[page]);
    // the header that stays above the scrolling text, where the page has one
    if (DisplayObject* head = b.app.at("mcCon.mcHead")) textsIn(head, shown[page]);
  }
  b.toggleList();
  auto rows = b.rows();
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string heading = rows[i]->childAs<TextField>("txtHeading")->text();
    EXPECT_FALSE(heading.empty()) << pages[i];
    // Rows are listed in page order and pages[] is ascending, so row i belongs to pages[i]. The
    // heading has to equal one whole text of the page; being part of a longer one is not enough.
    const auto& texts = shown[pages[i]];
    EXPECT_NE(std::find(texts.begin(), texts.end(), heading), texts.end())
        << "page " << pages[i] << " does not show the heading " << heading;
  }
  // Pages 3 and 28 must differ, which rules out one fixed heading repeated in every row.
  EXPECT_NE(rows[0]->childAs<TextField>("txtHeading")->text(),
            rows[1]->childAs<TextField>("txtHeading")->text());
}

TEST(Bookmarks, ARemovalCanBeUndoneForAFewSecondsAndTheStoreEndsRightEitherWay) {
  struct Case {
    const char* what;
    std::vector<int> removed;  // rows removed in turn, page 12 on show
    double waitMs;             // before the undo is tapped; past the offer, no tap
    std::vector<int> stored;   // at the end
    const char* marker;
  };
  const double past = mcBookMe_30::kUndoMs + 100;
  const Case cases[] = {
      {"undone at once", {12}, 0, {3, 12}, "red"},
      {"undone near the end of the offer", {3}, mcBookMe_30::kUndoMs - 200, {3, 12}, "red"},
      {"left to run out", {12}, past, {3}, "gray"},
      {"two removals: only the last comes back", {12, 3}, 1000, {3}, "gray"},
  };
  // In the last case, removing row 3 replaces the offer for row 12. The undo one second later
  // brings back page 3 alone, so the store ends with 3 and the marker on page 12 stays gray.
  for (const Case& c : cases) {
    std::string dir = test::freshDir("marks");
    Book b(dir);
    for (int page : {3, 12}) b.mark(page);
    b.toggleList();
    for (int page : c.removed) b.clickRow(page, "btnDeleteBook");
    const std::string undo = std::string(kWindow) + ".mcUndo";
    EXPECT_TRUE(b.app.shown(undo)) << c.what;
    EXPECT_EQ(b.marks().undoPage(), c.removed.back()) << c.what;
    b.app.run("wait " + std::to_string(static_cast<int>(c.waitMs)) + "\n");
    if (c.waitMs < mcBookMe_30::kUndoMs) {
      b.app.run("tap " + undo + ".btnUndo\n");
    } else {
      EXPECT_FALSE(b.app.shown(undo)) << c.what << ": the offer is gone";
      Event late(ev::Click);
      // Called directly because the button is hidden by now and cannot be tapped; the handler
      // itself has to refuse once the offer has run out.
      b.marks().undoHandler(late);  // a tap that came too late brings nothing back
    }
    b.settle();
    EXPECT_FALSE(b.app.shown(undo)) << c.what;
    EXPECT_EQ(markedPages(storedValue(dir)), c.stored) << c.what;
    EXPECT_EQ(b.marker(), c.marker) << c.what;
    std::vector<int> listed;
    for (BarBgBookRow* r : b.rows()) listed.push_back(r->num);
    EXPECT_EQ(listed, c.stored) << c.what << ": the list follows";
  }
}

}  // namespace
}  // namespace zl
