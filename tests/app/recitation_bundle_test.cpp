// The recitations of the real bundle: the segment table against the published rows, and every
// line-button page, title page and the chained narration driven as a user would.

#include <map>
#include <set>

#include "audio/line_button_page.h"
#include "audio/mc_audio_namaz_547.h"
#include "audio/recitation_tables.h"
#include "audio/segment_clip.h"
#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

// Compared whole with the class names of segmentTable(), so a class added to or dropped from that
// table must be changed here too. The order of the entries does not matter.
const std::set<std::string> kSegmentClasses = {
    "mcDuaAllahumma_766", "mcTashhud_754",       "sbdbakar_789",         "sndAqiqa_939",
    "sndAssi_935",        "sndAuzo_680",         "sndAuzobilla_677",     "sndAzan2_658",
    "sndAzan_659",        "sndBaadAzan_664",     "sndBade_880",          "sndBoyZa_885",
    "sndDoosra_976",      "sndDuaAfterWudu_452", "sndDua_797",           "sndDurud_760",
    "sndEidTashreef_834", "sndFalaq_709",        "sndFifthKalima_992",   "sndFourKalima_987",
    "sndGirlZanaza_891",  "sndHazat_854",        "sndIkhlass_703",       "sndIman_945",
    "sndKabristan_905",   "sndKalima1_971",      "sndKausar_720",        "sndKhanadab_112",
    "sndMautHoJane_912",  "sndNaas_715",         "sndNamazjesana_875",   "sndNasr_725",
    "sndPatchoBaad_560",  "sndPeena_118",        "sndQafiroon_697",      "sndQdr_730",
    "sndQunoot_803",      "sndQurbani_930",      "sndRozaRakhna_951",    "sndSajdeme_748",
    "sndSalamBaad_777",   "sndSalam_771",        "sndSana_669",          "sndSixkalima_997",
    "sndSona_126",        "sndTakb_736",         "sndTaraweeh_812",      "sndTasmia_741",
    "sndUtarna_925",      "sndWuduTakiqa_184",   "snd_ayatul_kursi_783", "sndfatiha_691",
    "sndkalima3_982",     "sndmusibat_565"};

// The published segment ends; a negative frame is a plain end.
const std::map<std::string, std::vector<int>> kPublishedEnds = {
    {"sndAqiqa_939", {-42, 240, -376, 524, 771, 1027, 1304, 1565, 1780, 2100, 2368, 3371, 5099}},
    {"sndPatchoBaad_560", {-64, 437, 900, 1400, 1866, 2453}},
    {"sndQurbani_930",
     {-46, 317, 671, 1116, 1511, 1858, 3005, 4619, 4942, 5301, 5629, 6216, 7016, 7281, 7572, 7896,
      8217, 8875, 9790}},
    {"sndSalam_771", {215}},
    {"sndAuzo_680", {226}},
    {"sndAuzobilla_677", {230}},
    {"sndMautHoJane_912", {254}},
    {"sndSajdeme_748", {336}},
    {"sndTakb_736", {156, 575}},
    {"sndTasmia_741", {180, 434}},
    {"sndAzan2_658", {2295, 2869, 3342}},
    {"mcTashhud_754", {189, 414, 766, 1080, 1501, 2370, 3600, 4519}},
    {"sndSixkalima_997",
     {235, 474, 779, 1093, 1377, 1606, 1878, 2137, 2428, 2657, 2904, 3167, 3496, 3791, 5342, 8055,
      9374}},
    {"sndFifthKalima_992",
     {207, 490, 766, 1011, 1321, 1573, 1842, 2125, 2365, 2604, 2846, 3097, 3396, 4809, 7568, 8805}},
};

// Each row goes through three checks: its class name must be new to the set, its ends must equal
// the published list, and where no list is published it must carry no ends at all.
TEST(SegmentTable, HoldsTheFiftyFourClassesWithThePublishedEnds) {
  std::set<std::string> names;
  for (const SegmentRow& r : segmentTable()) {
    EXPECT_TRUE(names.insert(r.className).second) << r.className << " twice";
    auto published = kPublishedEnds.find(r.className);
    if (published == kPublishedEnds.end()) {
      EXPECT_TRUE(r.ends.empty()) << r.className << ": its ends follow its audio";
      continue;
    }
    std::vector<int> ends;
    // The plain flag is folded into the sign so that one vector comparison covers both fields:
    // {42, plain} becomes -42 and {240, not plain} stays 240, as the list for sndAqiqa_939 begins.
    // This relies on frames being above zero.
    for (const SegmentEnd& e : r.ends) ends.push_back(e.plain ? -e.frame : e.frame);
    EXPECT_EQ(ends, published->second) << r.className;
  }
  // The loop sees only rows that exist; this comparison is what catches a class missing from the
  // table, as well as one too many.
  EXPECT_EQ(names, kSegmentClasses);
}

// The bundle's pages by what they hold.
struct BundlePages {
  // The values point at the rows lineButtonTable() yields, so those rows must outlive this object.
  std::map<int, const LineButtonRow*> linePages;
  std::map<int, std::string> segmentsInSlot1, segmentsInSlot2;
  // Finds the pages by turning through the whole book, which leaves the app on the last page; a
  // test must turn to the page it wants afterwards. A page that holds nothing of a kind has no
  // entry in that map, so look it up with count() or find() before at().
  explicit BundlePages(App& app) {
    for (int page = 1; page <= app.book()->totalFrames(); ++page) {
      app.turnTo(page);
      if (DisplayObject* c = app.at("mcCon.clip"))
        for (const LineButtonRow& r : lineButtonTable())
          if (c->className() == r.className) linePages[page] = &r;
      if (auto* s = app.at<SegmentClip>("mcCon.mcSound1")) segmentsInSlot1[page] = s->className();
      if (auto* s = app.at<SegmentClip>("mcCon.mcSound2")) segmentsInSlot2[page] = s->className();
    }
  }
};

// Looks for a stream under the clip's full path, such as "mcCon.mcSound1". A clip with no stream
// in the dump counts as silent.
bool audible(App& app, const std::string& path) {
  const nlohmann::json d = app.dump();
  for (const auto& s : d["sound"]["streams"])
    if (s["path"] == path && s["audible"] == true) return true;
  return false;
}

// Taps every line of a row and follows the line through one repeat, frame by frame.
void tapEveryLine(App& app, int page, const std::string& row, const std::string& slot) {
  // The page must already be shown, and `slot` must be the one this row's buttons drive. A failed
  // ASSERT returns from this helper only, so the calling test goes on to its next row or page.
  auto* con = app.at("mcCon.clip." + row);
  ASSERT_NE(con, nullptr) << "page " << page << " has no " << row;
  ASSERT_FALSE(con->children().empty());
  bool scrolled = false;
  for (const auto& button : con->children()) {
    const std::string name = button->name();
    // The label comes from the button's number: "btn3" loses its first three characters and gives
    // "_3". Every child of the row must therefore be named "btn" and a number; a name shorter than
    // three characters would throw.
    const std::string label = std::string("_").append(name.substr(3));
    // A line below the fold of a long page is scrolled into view first, as a reader would.
    const Rect shown = button->boundsIn(nullptr);
    // clear of the heading and of the controls' band
    DisplayObject* head = app.at("mcCon.mcHead");
    const double top = head ? head->boundsIn(nullptr).height + 20 : 20;
    const double bottom = app.at("mcCon.mcBand")->y() - 20;
    if (shown.y < top || shown.y + shown.height > bottom) {
      DisplayObject* content = app.at("mcCon.clip");
      // Moves the content so that the button's middle lands in the middle of the free space. With
      // top 120 and bottom 1020 that middle is 570; a button at y 1500, 80 high, has its middle at
      // 1540, so the content moves by -970.
      content->setY(content->y() + (top + bottom) / 2 - (shown.y + shown.height / 2));
      scrolled = true;
    }
    app.run("tap mcCon.clip." + row + "." + name + "\n");
    auto* clip = app.at<SegmentClip>("mcCon." + slot);
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE("page " + std::to_string(page) + " " + clip->className() + " " + label);
    EXPECT_EQ(app.state().FRAME_STR, label);
    ASSERT_EQ(clip->currentLabel(), label);
    EXPECT_TRUE(audible(app, "mcCon." + slot));
    const int start = clip->currentFrame();
    int end = 0;
    // The first end beyond the start is taken as the line's own, which holds only while ends() is
    // in ascending order. If none lies beyond, `end` stays 0 and the assertion below fails.
    for (const SegmentEnd& e : clip->ends())
      if (e.frame > start) {
        end = e.frame;
        break;
      }
    ASSERT_GT(end, start);
    // Stops one frame short of the end. For a line starting at 2 and ending at 10, 7 frames lead
    // to 9, and the next one shows 2 again, never 10.
    app.run("frames " + std::to_string(end - start - 1) + "\n");
    EXPECT_EQ(clip->currentFrame(), end - 1) << "plays its whole line";
    app.run("frames 1\n");
    EXPECT_EQ(clip->currentFrame(), start) << "the end replays the label at once";
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_TRUE(audible(app, "mcCon." + slot));
  }
  if (scrolled) {
    // back to the top, and a press there, so the next page's taps measure from an unscrolled press
    app.at("mcCon.clip")->setY(0);
    app.run("press 20 700\nrelease 20 700\n");
  }
  // Silence here also matters to the next row: a repeat left running could make its audible checks
  // pass for the wrong reason.
  app.run("tap btnPause\nframes 2\n");
  EXPECT_FALSE(app.rt->sound().anyAudible()) << "Pause ends the repeats";
}

TEST(BundleRecitations, EveryLineOfEveryLineButtonPagePlaysAndRepeatsFrameExactly) {
  App app = App::bundle();
  app.openBook();
  BundlePages pages(app);
  std::set<std::string> classes;
  for (const auto& [page, row] : pages.linePages) classes.insert(row->className);
  // Without this comparison a table row whose class is on no page would simply never be tapped,
  // and the test would still pass.
  std::set<std::string> expected;
  for (const LineButtonRow& r : lineButtonTable()) expected.insert(r.className);
  EXPECT_EQ(classes, expected);
  for (const auto& [page, row] : pages.linePages) {
    app.turnTo(page);
    app.run("wait 100\n");
    tapEveryLine(app, page, "btnCon1", "mcSound1");
    if (row->rows > 1) tapEveryLine(app, page, "btnCon2", "mcSound2");
  }
}

// Titles are looked up by sound name among the channels, while the recitations are streams looked
// up by clip path.
bool titlePlaying(App& app, const std::string& sound) {
  const nlohmann::json d = app.dump();
  for (const auto& c : d["sound"]["channels"])
    if (c["sound"] == sound && c["playing"] == true) return true;
  return false;
}

TEST(BundleRecitations, EachTitlePageSpeaksItsTitleAndPlayStartsMcSound1) {
  App app = App::bundle();
  app.openBook();
  ASSERT_EQ(titleTable().size(), 8u);
  for (const TitleRow& t : titleTable()) {
    SCOPED_TRACE(t.className);
    // Stops the recitation started in the previous round before the page turns, so what is heard
    // next belongs to this title.
    app.run("tap btnPause\n");
    app.turnTo(t.page);
    ASSERT_EQ(app.at("mcCon.mcTitle")->className(), t.className);
    EXPECT_TRUE(titlePlaying(app, t.sound));
    app.run("tap mcCon.mcTitle.btnPlay\nframes 2\n");
    EXPECT_FALSE(titlePlaying(app, t.sound)) << "Play cuts the title";
    EXPECT_TRUE(audible(app, "mcCon.mcSound1"));
    // An empty `start` means the title plays mcSound1 on from where it stands, so there is no
    // known frame to check. With a label, the clip jumps to it and the two frames run above carry
    // it to the label's frame plus 2.
    if (*t.start) {
      Clip* one = app.at<Clip>("mcCon.mcSound1");
      EXPECT_EQ(one->currentFrame(), one->frameOf(t.start) + 2);
    }
  }
}

TEST(BundleRecitations, TheChainedNarrationHandsOverToMcSound2AtItsEnd) {
  App app = App::bundle();
  app.openBook();
  const TitleRow* chained = nullptr;
  for (const TitleRow& t : titleTable())
    if (*t.start) chained = &t;
  ASSERT_NE(chained, nullptr);
  app.turnTo(chained->page);
  auto* narration = app.at<mcAudioNamaz_547>("mcCon.mcSound1");
  ASSERT_NE(narration, nullptr);
  app.run("tap mcCon.mcTitle.btnPlay\n");
  // The count assumes that Play puts the narration on frame 61: from there, kHandOverFrame - 61
  // frames bring it exactly to the hand-over. If the start label moves, this number must move with
  // it.
  app.run("frames " + std::to_string(mcAudioNamaz_547::kHandOverFrame - 61) + "\n");
  EXPECT_EQ(narration->currentFrame(), mcAudioNamaz_547::kHandOverFrame);
  EXPECT_FALSE(narration->isPlaying());
  // Checked without running another frame: mcSound2 must start in the very frame in which the
  // narration stops.
  EXPECT_EQ(app.at<Clip>("mcCon.mcSound2")->currentFrame(), 2);
  EXPECT_TRUE(audible(app, "mcCon.mcSound2"));
}

TEST(BundleRecitations, EveryPlacedSegmentClipCanBeStartedWhereItIs) {
  App app = App::bundle();
  app.openBook();
  BundlePages pages(app);
  std::map<int, bool> titled;
  for (const TitleRow& t : titleTable()) titled[t.page] = true;
  for (const SegmentRow& r : segmentTable()) {
    SCOPED_TRACE(r.className);
    ASSERT_NE(r.page, 0) << "a recitation clip on no page cannot be heard";
    // Any slot other than "mcSound1" is looked up among the clips of mcSound2.
    const auto& slots =
        std::string(r.slot) == "mcSound1" ? pages.segmentsInSlot1 : pages.segmentsInSlot2;
    ASSERT_TRUE(slots.count(r.page)) << "page " << r.page;
    EXPECT_EQ(slots.at(r.page), r.className);
    app.turnTo(r.page);
    // One way to start the clip is enough. A title counts only for mcSound1, the slot its Play
    // starts; the chain counts where the narration stands in mcSound1, since it hands over to
    // mcSound2.
    bool byButtons = pages.linePages.count(r.page) > 0;
    bool byTitle = titled.count(r.page) && std::string(r.slot) == "mcSound1";
    bool byChain = app.at<mcAudioNamaz_547>("mcCon.mcSound1") != nullptr;
    bool byPlayer = app.at(std::string("mcCon.") + r.slot + ".mcPlayer") != nullptr;
    EXPECT_TRUE(byButtons || byTitle || byChain || byPlayer);
  }
}

// Started by its in-clip player, a recitation is heard whole: every line in order to its last,
// then its first again, still sounding.
TEST(BundleRecitations, APlayedRecitationRunsThroughEveryLineAndStartsAgain) {
  App app = App::bundle();
  app.openBook();
  // One clip of each kind: sndFifthKalima_992 has published ends in the table, sndIkhlass_703 has
  // none there. That is why the lines are counted from the clip's ends() and not from the row's.
  for (const char* cls : {"sndIkhlass_703", "sndFifthKalima_992"}) {
    SCOPED_TRACE(cls);
    const SegmentRow* row = findSegment(cls);
    ASSERT_NE(row, nullptr);
    app.turnTo(row->page);
    app.run("wait 100\n");
    auto* clip = app.at<SegmentClip>(std::string("mcCon.") + row->slot);
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->className(), cls);
    const int lines = static_cast<int>(clip->ends().size());
    ASSERT_GT(lines, 1);
    app.run(std::string("tap mcCon.") + row->slot + ".mcPlayer.btnPlay\n");
    std::vector<int> heard;  // each line as the clip comes to it
    // Runs until one line more than the clip has was noted, which is the first line again. The
    // tick limit, one full pass and 60 frames, ends the loop if that never comes.
    for (int tick = 0;
         tick < clip->totalFrames() + 60 && heard.size() <= static_cast<size_t>(lines); ++tick) {
      app.rt->advanceFrames(1);
      ASSERT_TRUE(clip->isPlaying()) << "at frame " << clip->currentFrame();
      const int line = clip->lineAt(clip->currentFrame());
      if (line && (heard.empty() || heard.back() != line)) heard.push_back(line);
    }
    std::vector<int> expected;
    for (int n = 1; n <= lines; ++n) expected.push_back(n);
    expected.push_back(1);
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(audible(app, std::string("mcCon.") + row->slot));
    app.run("tap btnPause\n");
  }
}

// Pixels beyond the shorter image are not counted, so the result is meaningful only for captures
// of equal size.
long differingPixels(const Image& a, const Image& b) {
  long n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    n += a.pixels[i] != b.pixels[i];
  return n;
}

TEST(BundleRecitations, TheLineBeingRecitedIsMarkedOnThePage) {
  App app = App::bundle();
  app.openBook();
  app.turnTo(102);
  // Paused before the first capture, so that it can serve as the picture without any mark for the
  // comparisons below.
  app.run("wait 100\ntap btnPause\nframes 2\n");
  auto* clip = app.at<SegmentClip>("mcCon.mcSound1");
  ASSERT_NE(clip, nullptr);
  const Image silent = app.rt->capture();
  EXPECT_EQ(clip->markedText(), nullptr);
  app.run("tap mcCon.clip.btnCon1.btn1\nframes 2\n");
  TextField* first = clip->markedText();
  ASSERT_NE(first, nullptr);
  const Image one = app.rt->capture();
  app.run("tap mcCon.clip.btnCon1.btn4\nframes 2\n");
  TextField* fourth = clip->markedText();
  ASSERT_NE(fourth, nullptr);
  EXPECT_NE(first, fourth);
  EXPECT_GT(fourth->boundsIn(nullptr).y, first->boundsIn(nullptr).y) << "line 4 stands lower";
  const Image four = app.rt->capture();
  EXPECT_GT(differingPixels(silent, one), 2000) << "a band behind line 1";
  EXPECT_GT(differingPixels(one, four), 4000) << "the band has moved to line 4";
  app.run("tap btnPause\nframes 2\n");
  EXPECT_EQ(clip->markedText(), nullptr);
  // Compared with the first capture under a small allowance, not for an exact match.
  EXPECT_LT(differingPixels(silent, app.rt->capture()), 200) << "gone with the sound";
}

}  // namespace
}  // namespace zl
