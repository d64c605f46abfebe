#pragma once
// The fixture book with recitations on its still pages: segment clips in mcSound1 and mcSound2,
// line-button contents with each switch, title clips and the chained narration.

#include <map>
#include <set>

#include "audio/line_button_page.h"
#include "audio/segment_clip.h"
#include "audio/title_clip.h"
#include "tests/app/app_fixture.h"

namespace zl::test {

// Pages of the fixture book (still pages, so no scroller moves the content on its own).
enum RecitationPage {
  kLinePage = 9,        // one row with the label trace; Seg in mcSound1, PlainSeg in mcSound2
  kTwoRows = 17,        // two rows: Seg in mcSound1, Seg2 in mcSound2
  kUnguarded = 18,      // no scroll guard, the nameStr trace
  kSilentEntry = 20,    // stops all sound on entry
  kTitlePage = 22,      // a title that plays mcSound1 on from where it stands
  kChainedPage = 23,    // a title that plays mcSound1 from "start": the chained narration
  kPlayerPage = 25,     // Seg with the in-clip player inside it, over three Arabic lines
  kOffsetPage = 24,     // SegOffset with the in-clip player: its _1 recites the second line
  kElsewherePage = 26,  // SegElsewhere with the in-clip player: its lines are another page's
  kOneSegment = 28,     // OneSeg in mcSound1, AutoSeg in mcSound2
};

// Seg: lines _1 (frames 2-10), _2 (11-20) and _3 (21-30), every end repeating.
inline const SegmentRow kSeg{"Seg", 0, "mcSound1", {{10, false}, {20, false}, {30, false}}};
inline const SegmentRow kSegOffset{
    "SegOffset", 0, "mcSound1", {{10, false}, {20, false}, {30, false}}, 2};
inline const SegmentRow kSegElsewhere{
    "SegElsewhere", 0, "mcSound1", {{10, false}, {20, false}, {30, false}}, 0};
// The last end equals the 20 frames that recitationBook gives the symbol; change the two together.
inline const SegmentRow kSeg2{"Seg2", 0, "mcSound2", {{10, false}, {20, false}}};
// A plain first end, as in the clips whose opening rests.
inline const SegmentRow kPlainSeg{
    "PlainSeg", 0, "mcSound2", {{10, true}, {20, false}, {30, false}}};
// One label and one end on the last frame: the line on _1 shows frames 2 to 11 while it repeats,
// since entering 12 sends it back to 2.
inline const SegmentRow kOneSeg{"OneSeg", 0, "mcSound1", {{12, false}}};
// No fixed ends: they follow its labels (_1 on 2, _2 on 8, 15 frames): 7 and 15.
inline const SegmentRow kAutoSeg{"AutoSeg", 0, "mcSound2", {}};

// After the class name come the number of rows, the scroll guard, the stop of all sound on entry,
// and what a tap writes to the log. The other rows differ from this one in the switch under test.
inline const LineButtonRow kLinePlain{"LinePlain", 1, true, false, LineTrace::Label};
inline const LineButtonRow kLineTwoRows{"LineTwoRows", 2, true, false, LineTrace::None};
inline const LineButtonRow kLineUnguarded{"LineUnguarded", 1, false, false, LineTrace::NameStr};
inline const LineButtonRow kLineSilent{"LineSilent", 1, true, true, LineTrace::None};
// The last field is the label that Play sends mcSound1 to; empty means that it plays on from its
// current frame.
inline const TitleRow kTitleOn{"TitleOn", 0, "title", ""};
inline const TitleRow kTitleStart{"TitleStart", 0, "title", "start"};

inline nlohmann::json clipSym(const std::string& cls, int frames, nlohmann::json labels,
                              nlohmann::json placements = nlohmann::json::array()) {
  nlohmann::json s = {
      {"class", cls}, {"kind", "clip"}, {"frames", frames}, {"placements", placements}};
  // Null and an empty object both count as empty here, so passing {} gives a symbol without a
  // "labels" key.
  if (!labels.empty()) s["labels"] = labels;
  return s;
}

inline nlohmann::json stream(const std::string& file, int frames) {
  // The length is derived at 24 frames a second, so that sound and frames end together: 30 frames
  // give 1.25 seconds. The divisor has to stay a double, as 12 / 24 in integers would be 0.
  return {{"file", file}, {"seconds", frames / 24.0}};
}

// Stacks the children 100 apart from y 300. The button shape is 80 high, so neighbours do not
// overlap and a tap meets a single one.
inline nlohmann::json lineRow(const std::string& cls, std::vector<std::string> names) {
  nlohmann::json kids = nlohmann::json::array();
  double y = 300;
  for (const std::string& n : names) {
    // rfind with position 0 tests for a prefix: "clipbtn5" becomes a Marks clip, whereas
    // "abtn2btn" stays a button.
    kids.push_back({{"name", n},
                    {"symbol", n.rfind("clip", 0) == 0 ? "Marks" : "LineBtn"},
                    {"x", 0},
                    {"y", y}});
    y += 100;
  }
  return clipSym(cls, 1, {}, kids);
}

inline std::string recitationBook() {
  nlohmann::json doc = nlohmann::json::parse(kMiniBook);
  auto& syms = doc["symbols"];
  auto seg = [](const std::string& cls, int frames, nlohmann::json labels) {
    nlohmann::json s = clipSym(cls, frames, labels);
    s["stream"] = stream("audio/voice.opus", frames);
    return s;
  };
  syms.push_back(seg("Seg", 30, {{"_1", 2}, {"_2", 11}, {"_3", 21}}));
  syms.push_back(seg("Seg2", 20, {{"_1", 2}, {"_2", 11}}));
  syms.push_back(seg("PlainSeg", 30, {{"_1", 2}, {"_2", 11}, {"_3", 21}}));
  syms.push_back(seg("OneSeg", 12, {{"_1", 2}}));
  syms.push_back(seg("AutoSeg", 15, {{"_1", 2}, {"_2", 8}}));
  for (const char* cls : {"SegPlayer", "SegOffset", "SegElsewhere"}) {
    nlohmann::json withPlayer = seg(cls, 30, {{"_1", 2}, {"_2", 11}, {"_3", 21}});
    withPlayer["placements"] = {
        {{"name", "mcPlayer"}, {"symbol", "mcPlayer_153"}, {"y", 900}, {"last", 30}}};
    syms.push_back(withPlayer);
  }
  syms.push_back(clipSym("mcPlayer_153", 1, {},
                         {{{"name", "btnPlay"}, {"symbol", "Btn"}},
                          {{"name", "btnPause"}, {"symbol", "Btn"}, {"x", 100}},
                          {{"name", "mcSpeaker"}, {"symbol", "Spin"}, {"x", 200}}}));
  syms.push_back(clipSym("Spin", 6, {}, {{{"symbol", "Box"}}}));
  nlohmann::json chained = clipSym("mcAudioNamaz_547", 14840, {{"start", 61}});
  chained["stream"] = stream("audio/voice.opus", 14840);
  syms.push_back(chained);
  syms.push_back({{"class", "LineBtn"},
                  {"kind", "button"},
                  {"up", {{{"symbol", "Wide"}}}},
                  {"hit", {{{"symbol", "Wide"}}}},
                  {"down", {{{"symbol", "Wide"}}}}});
  syms.push_back({{"class", "Wide"},
                  {"kind", "shape"},
                  {"rects", {{{"x", 0}, {"y", 0}, {"width", 600}, {"height", 80}}}}});
  // A clip named like a button, and a name with "btn" twice.
  syms.push_back(lineRow("Row1", {"btn1", "btn2", "btn3", "btn4", "clipbtn5"}));
  syms.push_back(lineRow("Row2", {"btn1", "btn2"}));
  syms.push_back(lineRow("RowOdd", {"btn1", "abtn2btn", "btn2"}));
  // A page's Arabic lines as the content compiler names them, one under each line button; a
  // text named like them but not numbered is no line.
  for (const char* t : {"Verses_arabic1", "Verses_arabic2", "Verses_arabic3", "Verses_arabicx"})
    syms.push_back({{"class", t}, {"kind", "text"}, {"width", 600}, {"height", 80}, {"text", t}});
  const nlohmann::json verses = {{{"symbol", "Verses_arabicx"}, {"y", 200}},
                                 {{"symbol", "Verses_arabic1"}, {"y", 300}},
                                 {{"symbol", "Verses_arabic2"}, {"y", 400}},
                                 {{"symbol", "Verses_arabic3"}, {"y", 500}}};
  auto content = [&verses](const std::string& cls, nlohmann::json rows, bool withVerses = false) {
    nlohmann::json p = {{{"symbol", "Screen"}}, {{"name", "mcSound0"}, {"symbol", "Voice"}}};
    if (withVerses)
      for (auto& v : verses) p.push_back(v);
    for (auto& r : rows) p.push_back(r);
    return clipSym(cls, 1, {}, p);
  };
  syms.push_back(content("LinePlain", {{{"name", "btnCon1"}, {"symbol", "Row1"}}}, true));
  syms.push_back(content("Verses", nlohmann::json::array(), true));
  syms.push_back(content("LineTwoRows", {{{"name", "btnCon1"}, {"symbol", "Row1"}},
                                         {{"name", "btnCon2"}, {"symbol", "Row2"}, {"y", 600}}}));
  syms.push_back(content("LineUnguarded", {{{"name", "btnCon1"}, {"symbol", "RowOdd"}}}));
  syms.push_back(content("LineSilent", {{{"name", "btnCon1"}, {"symbol", "Row1"}}}));
  for (const char* t : {"TitleOn", "TitleStart"})
    syms.push_back(clipSym(t, 1, {}, {{{"name", "btnPlay"}, {"symbol", "Btn"}, {"y", 600}}}));

  const std::map<int, std::string> contents = {
      {kLinePage, "LinePlain"},     {kTwoRows, "LineTwoRows"}, {kUnguarded, "LineUnguarded"},
      {kSilentEntry, "LineSilent"}, {kPlayerPage, "Verses"},   {kOffsetPage, "Verses"},
      {kElsewherePage, "Verses"}};
  const std::multimap<int, std::pair<std::string, std::string>> slots = {
      {kLinePage, {"mcSound1", "Seg"}},         {kLinePage, {"mcSound2", "PlainSeg"}},
      {kTwoRows, {"mcSound1", "Seg"}},          {kTwoRows, {"mcSound2", "Seg2"}},
      {kUnguarded, {"mcSound1", "Seg"}},        {kSilentEntry, {"mcSound1", "Seg"}},
      {kSilentEntry, {"mcSound0", "Voice"}},    {kTitlePage, {"mcSound1", "Seg"}},
      {kTitlePage, {"mcTitle", "TitleOn"}},     {kChainedPage, {"mcSound1", "mcAudioNamaz_547"}},
      {kChainedPage, {"mcSound2", "Seg"}},      {kChainedPage, {"mcTitle", "TitleStart"}},
      {kPlayerPage, {"mcSound1", "SegPlayer"}}, {kOneSegment, {"mcSound1", "OneSeg"}},
      {kOffsetPage, {"mcSound1", "SegOffset"}}, {kElsewherePage, {"mcSound1", "SegElsewhere"}},
      {kOneSegment, {"mcSound2", "AutoSeg"}}};
  for (auto& s : syms) {
    if (s["class"] != "mcCon_18") continue;
    nlohmann::json kept = nlohmann::json::array();
    for (auto& p : s["placements"])
      if (!(p["name"] == "clip" && p["first"] == 9)) kept.push_back(p);
    for (int page = 9; page <= 26; ++page) {
      auto it = contents.find(page);
      kept.push_back({{"name", "clip"},
                      {"symbol", it == contents.end() ? "Short" : it->second},
                      {"first", page},
                      {"last", page}});
    }
    for (auto& [page, slot] : slots)
      kept.push_back(
          {{"name", slot.first}, {"symbol", slot.second}, {"first", page}, {"last", page}});
    s["placements"] = kept;
  }
  // Page 28 holds Long, the pages after it Short: they stay so.
  return doc.dump();
}

inline ClassRegistry recitationClasses() {
  auto link = std::make_shared<HostLink>();
  ClassRegistry reg = miniClasses(link);
  for (const SegmentRow* r :
       {&kSeg, &kSeg2, &kPlainSeg, &kOneSeg, &kAutoSeg, &kSegOffset, &kSegElsewhere})
    reg.add(r->className, [link, r](Runtime& rt, const SymbolDef& s) {
      return std::make_unique<SegmentClip>(rt, s, link->state(rt), *r);
    });
  reg.add("SegPlayer", [link](Runtime& rt, const SymbolDef& s) {
    return std::make_unique<SegmentClip>(rt, s, link->state(rt), kSeg);
  });
  for (const LineButtonRow* r : {&kLinePlain, &kLineTwoRows, &kLineUnguarded, &kLineSilent})
    reg.add(r->className, [link, r](Runtime& rt, const SymbolDef& s) {
      return std::make_unique<LineButtonPage>(rt, s, link->state(rt), *r);
    });
  for (const TitleRow* r : {&kTitleOn, &kTitleStart})
    reg.add(r->className, [link, r](Runtime& rt, const SymbolDef& s) {
      return std::make_unique<TitleClip>(rt, s, link->state(rt), *r);
    });
  return reg;
}

// The fixture book opened on one of its recitation pages.
struct RecitationApp {
  // The book has to be open before enter can turn its pages.
  explicit RecitationApp(int page)
      : app(parseDocument(recitationBook()), recitationClasses(), ZL_FIXTURES) {
    app.openBook();
    enter(page);
  }
  // Runs one tick after the turn, so tests start from a page that has already been through its
  // first frame.
  void enter(int page) {
    app.rt->invoke([&] { app.turnTo(page); });
    app.run("frames 1\n");
  }
  // Looks the path up afresh on each call and throws instead of returning null, so a wrong name
  // fails with a message. Nested names such as clip.mcSound0 work too. Fetch the clip again after
  // a page turn, as another page may place a different one under that name.
  Clip& slot(const std::string& name) {
    Clip* c = app.at<Clip>("mcCon." + name);
    if (!c) throw std::logic_error("the page shown has no " + name);
    return *c;
  }
  void tap(const std::string& row, const std::string& button) {
    app.run("tap mcCon.clip." + row + "." + button + "\n");
  }
  // Compares clips by identity, not by name. The slot is looked up once an audible stream is
  // found, so in silence a misspelt name yields false instead of an exception.
  bool audible(const std::string& name) {
    for (const StreamState& s : app.rt->sound().streams())
      if (s.audible && s.clip.get() == &slot(name)) return true;
    return false;
  }
  void frames(int n) { app.run("frames " + std::to_string(n) + "\n"); }
  App app;
};

}  // namespace zl::test
