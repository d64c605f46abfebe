// The narration table against the book's narration list, the published timings and the bundle.

#include <fstream>
#include <map>
#include <set>

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

// Checks the narration table against independent sources: the book's CSV list row by row, a fixed
// list of class names, the frames of clips built from the bundle, and the placements in its
// document. All the tests walk the same narrationTable(), so a changed row must agree with each
// source it appears in. readCsv() serves the first check and splits at plain commas, without
// quoting, so no cell may contain one. builtFrames() serves the frame check and creates each clip
// by its class name, away from any page.
std::vector<std::vector<std::string>> readCsv(const std::string& path) {
  // A file that cannot be opened gives no rows, which the caller's check for an empty result
  // reports with the path.
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    // Files with CRLF line ends would otherwise carry the CR in their last cell and fail the
    // comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::istringstream cs(line);
    for (std::string cell; std::getline(cs, cell, ',');) cells.push_back(cell);
    // getline yields nothing after a final comma: "a,b," gives two cells, and this adds the empty
    // third. Rows without an end frame finish that way and would otherwise have five cells, not
    // six.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

const std::string kNarrationCsv = std::string(ZL_FIXTURES) + "/../../assets/book/narration.csv";

// The narration classes as published, in their order.
const char* kNarrationClasses =
    "auat1_snd_681 azan1_indi_655 azan2_indi_662 azan3_indi_667 azan4_indi_675 "
    "char_rakat_namaz_padhne_ka_tarika_snd_620 do_rakat_namaz_padhne_ka_tarika_snd_613 "
    "farishto_indi_83 farz_indi_92 galtiya1_indi_954 galtiya2_snd_957 galtiya3_indi_959 "
    "galtiya4_indi_962 galtiya5_snd_965 gusl1_indi_143 gusl2_snd_147 gusl3_indi_149 "
    "gusl_feh_indi_139 huq_indi_89 islam_ki_buniyaad_indi_72 islam_ki_malumaat_indi_76 "
    "kaam10_info_584 kaam1_indi_553 kaam2_indi_558 kaam3_indi_563 kaam4_indi_568 kaam5_indi_571 "
    "kaam6_snd_574 kaam7_indi_576 kaam8_snd_579 kaam9_indi_581 kafan1_snd_918 kafan2_indi_920 "
    "kafan3_indi_923 kafan4_indi_928 kafan5_indi_933 kafan7_indi_943 kafan8_indi_949 "
    "kalima10_indi_1008 kalima12_indi_1011 kalima13_snd_1032 kalima1_indi_970 kalima2_indi_974 "
    "kalima3_indi_980 kalima4_indi_985 kalima5_indi_990 kalima6_indi_995 kalima7_snd_1000 "
    "kalima8_indi_1002 kalima9_indi_1005 khana_indi_107 khuda_ki_kitabe_snd_81 mustahab_indi_98 "
    "nafal1_indi_839 nafal2_snd_843 nafal3_snd_845 nafal4_snd_847 nafal5_snd_849 nafal6_indi_852 "
    "nafal7_indi_860 nafal8_indi_865 namaz1_indi_499 namaz2_indi_503 namaz3_indi_506 "
    "namaz4_indi_509 namaz5_indi_513 namaz7_indi_516 namaz8_indi_519 namaze12_indi_829 "
    "namaze13_indi_832 namaze1_indi_806 namaze2_indi_810 namaze3_snd_815 namaze4_indi_817 "
    "namaze5_snd_820 namaze7_indi_822 namaze9_indi_825 namazsarayat_snd_136 niyat1_indi_480 "
    "niyat2_info_484 niyat3_indi_487 niyat4_indi_490 niyat5_indi_493 peene_indi_116 "
    "quran_fazail_snd_130 raqaat10_indi_644 raqaat12_indi_647 raqaat1_indi_615 raqaat2_snd_622 "
    "raqaat3_snd_624 raqaat4_snd_628 raqaat5_snd_630 raqaat6_indi_632 raqaat6_snd_633 "
    "raqaat7_indi_635 raqaat8_indi_638 raqaat9_indi_641 rasulo_ka_bayan_snd_79 sone2_indi_124 "
    "sone_snd_121 surah10_indi_734 surah12_indi_739 surah13_indi_746 surah14_indi_752 "
    "surah15_indi_758 surah16_indi_764 surah17_indi_769 surah18_indi_775 surah1_indi_684 "
    "surah20_indi_781 surah21_indi_787 surah22_indi_795 surah23_indi_801 surah2_indi_689 "
    "surah3_indi_695 surah4_indi_701 surah5_indi_707 surah6_indi_713 surah7_indi_718 "
    "surah8_indi_723 surah9_indi_728 taqdeer_indi_86 tarika1_indi_525 tarika2_indi_528 "
    "tarika3_snd_531 tarika4_snd_533 tarika5_indi_535 tarika6_indi_538 tarika7_snd_541 "
    "tarika8_snd_543 tayamm1_indi_468 tayamm2_indi_472 tilawatl_indi_133 wazib_indi_95 "
    "wazu10_indi_455 wazu11_indi_458 wazu12_indi_461 wazu1_indi_157 wazu2_indi_182 "
    "wazu3_indi_212 wazu4_indi_261 wazu5_snd_310 wazu6_indi_353 wazu7_indi_403 wazu8_indi_426 "
    "wazu9_indi_451 woman1_indi_587 woman2_indi_590 woman3_indi_593 woman4_indi_602 "
    "woman5_indi_606 woman6_indi_610 zanaze1_indi_868 zanaze2_indi_873 zanaze3_indi_878 "
    "zanaze5_indi_883 zanaze6_indi_889 zute1_indi_896 zute2_indi_899 zute3_indi_903 "
    "zute4_snd_908 zute5_indi_910 zute6_indi_915";

TEST(NarrationTable, MatchesTheBooksNarrationListRowForRow) {
  auto csv = readCsv(kNarrationCsv);
  ASSERT_FALSE(csv.empty()) << kNarrationCsv;
  // Fixes the column order that the indices 0 to 5 below depend on.
  EXPECT_EQ(csv[0], (std::vector<std::string>{"class", "family", "page", "slot", "play", "end"}));
  const auto& table = narrationTable();
  // Less one for the header. It must stop the test on a mismatch, because the loop reads csv[i +
  // 1] for each table row. A blank line in the file counts as a row too.
  ASSERT_EQ(table.size(), csv.size() - 1);
  for (size_t i = 0; i < table.size(); ++i) {
    const auto& c = csv[i + 1];
    const NarrationRow& r = table[i];
    ASSERT_EQ(c.size(), 6u) << "line " << i + 2;
    EXPECT_EQ(r.className, c[0]);
    EXPECT_EQ(r.family == NarrationFamily::List ? "list" : "narration", c[1]) << c[0];
    EXPECT_EQ(std::to_string(r.page), c[2]) << c[0];
    EXPECT_EQ(r.slot, c[3]) << c[0];
    EXPECT_EQ(std::to_string(r.play), c[4]) << c[0];
    // An end of 0 in the table means that none is given, and the list leaves that cell empty.
    EXPECT_EQ(r.end ? std::to_string(r.end) : "", c[5]) << c[0];
  }
}

TEST(NarrationTable, HoldsEveryPublishedClassOnceInItsFamily) {
  std::set<std::string> published;
  std::istringstream in(kNarrationClasses);
  for (std::string n; in >> n;) published.insert(n);
  // Kept apart by family, so a class filed under the wrong one shows up in both comparisons. A
  // failed insert reveals a class listed twice.
  std::set<std::string> narration, list;
  for (const NarrationRow& r : narrationTable())
    EXPECT_TRUE((r.family == NarrationFamily::List ? list : narration).insert(r.className).second)
        << r.className << " twice";
  // Comparing whole sets catches missing and surplus classes alike.
  EXPECT_EQ(narration, published);
  EXPECT_EQ(list, (std::set<std::string>{"list1_indi_24", "list2_indi_51", "list3_indi_55",
                                         "list4_indi_60", "list5_indi_65"}));
}

// Built from the bundle, each clip finds its end frame: given, or the frame before "s".
struct Frames {
  // Plain numbers copied out of a clip, since the clip itself is gone after its turn of the loop.
  int play, end;
};
std::map<std::string, Frames> builtFrames() {
  App app = App::bundle();
  std::map<std::string, Frames> out;
  for (const NarrationRow& r : narrationTable()) {
    // The two narration types are unrelated as far as these casts go, so each is tried. A class
    // that builds as neither gets no entry in the map.
    std::unique_ptr<DisplayObject> o = app.rt->create(r.className);
    if (auto* n = dynamic_cast<NarrationClip*>(o.get()))
      out[r.className] = {n->playFrame(), n->endFrame()};
    if (auto* l = dynamic_cast<ListNarrationClip*>(o.get()))
      out[r.className] = {l->playFrame(), l->endFrame()};
  }
  return out;
}

TEST(NarrationTable, TheBundleGivesThePublishedPlayAndEndFrames) {
  // The published frames, but for the ends grown so that each page's whole teaching is spoken
  // at a natural rate (narration.csv's notes in docs/content.md).
  std::map<std::string, Frames> built = builtFrames();
  // The frames expected of one clip, counted on its own timeline.
  struct Case {
    const char* cls;
    int play, end;
  };
  for (Case c : {Case{"auat1_snd_681", 35, 638}, Case{"galtiya5_snd_965", 6, 1951},
                 Case{"raqaat7_indi_635", 6, 3720}, Case{"woman4_indi_602", 10, 1670},
                 Case{"kalima9_indi_1005", 24, 3139}, Case{"namaz2_indi_503", 50, 1935},
                 Case{"zanaze5_indi_883", 118, 2340},
                 Case{"do_rakat_namaz_padhne_ka_tarika_snd_613", 71, 3340},
                 Case{"char_rakat_namaz_padhne_ka_tarika_snd_620", 79, 2656},
                 Case{"niyat2_info_484", 54, 5539}, Case{"raqaat6_indi_632", 24, 1770},
                 Case{"raqaat6_snd_633", 28, 1774}, Case{"zute6_indi_915", 62, 3146},
                 Case{"list1_indi_24", 43, 1291}, Case{"list2_indi_51", 63, 1148},
                 Case{"list3_indi_55", 74, 1229}, Case{"list4_indi_60", 39, 1061},
                 Case{"list5_indi_65", 47, 1108}}) {
    // Checked first and fatally: the lookups below would quietly insert a clip with frames 0 and
    // 0.
    ASSERT_TRUE(built.count(c.cls)) << c.cls << " is not built as a narration clip";
    EXPECT_EQ(built[c.cls].play, c.play) << c.cls;
    EXPECT_EQ(built[c.cls].end, c.end) << c.cls;
  }
  // The short group: the Play button comes within the first 11 frames.
  std::map<std::string, int> shortGroup = {
      {"galtiya2_snd_957", 8}, {"galtiya3_indi_959", 9},  {"galtiya4_indi_962", 8},
      {"galtiya5_snd_965", 6}, {"kalima13_snd_1032", 7},  {"nafal8_indi_865", 8},
      {"namaz8_indi_519", 10}, {"namaze13_indi_832", 10}, {"raqaat10_indi_644", 7},
      {"raqaat7_indi_635", 6}, {"wazu3_indi_212", 9},     {"wazu4_indi_261", 10},
      {"wazu5_snd_310", 9},    {"wazu6_indi_353", 8},     {"wazu7_indi_403", 10},
      {"wazu8_indi_426", 9},   {"wazu9_indi_451", 10},    {"woman2_indi_590", 11},
      {"woman3_indi_593", 9},  {"woman4_indi_602", 10},   {"woman5_indi_606", 10},
      {"woman6_indi_610", 9}};
  for (const NarrationRow& r : narrationTable()) {
    // The ranges below hold for the narration family; the five list clips were compared exactly
    // above.
    if (r.family != NarrationFamily::Narration) continue;
    // A class that was not built gets zero frames here, which the range checks then reject.
    const Frames& f = built[r.className];
    // Members of the short group must match their frame exactly. The others must start between 24
    // and 118, so a clip that moves to an early start has to be added to the group.
    auto it = shortGroup.find(r.className);
    if (it != shortGroup.end())
      EXPECT_EQ(f.play, it->second) << r.className;
    else
      EXPECT_TRUE(f.play >= 24 && f.play <= 118) << r.className << " plays at " << f.play;
    // The upper limit is met by niyat2_info_484, which ends at 5539; a longer narration needs it
    // raised.
    EXPECT_TRUE(f.end >= 141 && f.end <= 5539) << r.className << " ends at " << f.end;
    EXPECT_LT(2, f.play);
    EXPECT_LT(f.play, f.end) << r.className;
  }
}

TEST(NarrationTable, EachClipSitsInTheSlotItsRowNames) {
  // Reads the placements straight from the document, so no app is started and no clip is built.
  const Document& doc = test::bundleDocument();
  const SymbolDef* book = doc.symbol("mcCon_18");
  ASSERT_TRUE(book);
  for (const NarrationRow& r : narrationTable()) {
    std::string slot = r.slot;
    // By default the slot lies directly in the book's own timeline, where page n is frame n.
    const SymbolDef* holder = book;
    // A dotted slot lies one level deeper, inside the clip placed under the name "clip". That name
    // can occur in several page ranges, so the one covering the row's page is taken.
    if (slot == "clip.mcSound0") {
      // Cleared first, so a page without such a clip ends in the assertion below and not in a
      // search of the book.
      holder = nullptr;
      for (const Placement& p : book->placements())
        if (p.name == "clip" && p.first <= r.page && r.page <= p.last) holder = p.symbol;
      slot = "mcSound0";
    }
    ASSERT_TRUE(holder) << r.className;
    bool found = false;
    // Name and class must both match. The page range is tested only in the book, because inside a
    // nested clip first and last count that clip's own frames, not pages.
    for (const Placement& p : holder->placements())
      found = found || (p.name == slot && p.symbol->className == r.className &&
                        (holder != book || (p.first <= r.page && r.page <= p.last)));
    EXPECT_TRUE(found) << r.className << " in " << r.slot << " of page " << r.page;
  }
}

}  // namespace
}  // namespace zl
