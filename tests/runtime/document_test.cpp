/*
 * Checks how JSON text becomes a Document and how broken text is refused. Small documents are
 * built as strings and parsed whole by parseDocument, or written to a temporary file and read by
 * loadDocumentFile or, step by step, by DocumentReading; the refusal cases and the bundle's own
 * document go through both a whole and a stepped reading, which must agree. A refusal arrives as a
 * DocumentError that carries the symbol, the field and, for a file, its path. The later tests look
 * at the finished Document: limits, label and stop lookup, shared names, and symbol pointers that
 * stay valid after a copy.
 */
#include "runtime/document/document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace zl {
namespace {

// The symbols are pasted in unchanged, so a caller writes the commas between them and can pass
// broken text on purpose. The root is named R unless a test needs one that does not match.
std::string withSymbols(const std::string& symbols, const std::string& root = "R") {
  return R"({"root": ")" + root + R"(", "symbols": [)" + symbols + "]}";
}

// Frames count from 1, so the last of 3 frames can carry a stop. The placement names T before T is
// defined, and its pointer must still end at that symbol. The six-digit colour comes out opaque,
// and the frame rate, which the text leaves out, is 24.
TEST(Document, ReadsTimelineFields) {
  Document d = parseDocument(withSymbols(
      R"({"class": "R", "kind": "clip", "frames": 3, "labels": {"a": 2}, "stops": [3],
          "placements": [{"name": "t", "symbol": "T", "first": 2, "last": 3, "x": 5, "depth": 7}]},
         {"class": "T", "kind": "text", "text": "hi", "color": "#112233"})"));
  const SymbolDef* r = d.symbol("R");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->frames, 3);
  EXPECT_EQ(r->labelOf(2), "a");
  EXPECT_EQ(r->labelOf(1), "");
  EXPECT_TRUE(r->stopsAt(3));
  EXPECT_FALSE(r->stopsAt(2));
  ASSERT_EQ(r->placements().size(), 1u);
  EXPECT_EQ(r->placements()[0].transform.x, 5);
  EXPECT_EQ(r->placements()[0].symbol, d.symbol("T"));
  EXPECT_EQ(d.symbol("T")->text().color, 0xff112233u);
  EXPECT_EQ(d.frameRate, 24);
}

// One broken document and the place its refusal must name. An empty symbol means that the fault is
// laid to the document and not to one class; a field in brackets, such as (json), stands for no
// field at all. The name also becomes the test's suffix, so it must be unique and made of letters,
// digits or underscores.
struct Refusal {
  const char* name;
  std::string json;
  std::string symbol, field;
};

// Test listings name the case, not its bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class DocumentRefusal : public ::testing::TestWithParam<Refusal> {};

// The same refusal whole and read from a file in parts, stopped between every two symbols; the
// file is named then.
TEST_P(DocumentRefusal, NamesSymbolAndField) {
  const Refusal& c = GetParam();
  // FAIL returns from the test and throws nothing by default, so the handler below sees just what
  // the parser throws.
  try {
    parseDocument(c.json);
    FAIL() << "accepted a broken document";
  } catch (const DocumentError& e) {
    EXPECT_EQ(e.symbol, c.symbol) << e.what();
    EXPECT_EQ(e.field, c.field) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos);
  }
  namespace fs = std::filesystem;
  // The process id keeps test processes that run side by side off one another's file. Cases within
  // one process share the name, and opening the stream empties what the last case left.
  fs::path p = fs::temp_directory_path() / ("zl-doc-parts-" + std::to_string(::getpid()) + ".json");
  std::ofstream(p, std::ios::binary) << c.json;
  try {
    // The reading is built inside the try, so a refusal from its constructor counts the same as
    // one from a later step.
    DocumentReading reading(p.string());
    // The callback answers true each time it is asked whether to stop, which makes the parts as
    // small as they get; step returns true once the document is complete.
    while (!reading.step([] { return true; })) {
    }
    FAIL() << "accepted a broken document in parts";
  } catch (const DocumentError& e) {
    EXPECT_EQ(e.symbol, c.symbol) << e.what();
    EXPECT_EQ(e.field, c.field) << e.what();
    EXPECT_EQ(e.file, p.string());
  }
  fs::remove(p);
}

// The smallest valid root, for cases whose fault lies elsewhere. With no frames given it has one:
// a label on frame 1 is accepted in EachNameIsKeptOnce, while a stop on frame 2 is refused in
// StopOutside.
const std::string kClip = R"({"class": "R", "kind": "clip"})";

// The root clip placing itself once, with the placement's other fields as given.
std::string onePlacement(const std::string& fields) {
  // The fields follow a comma, so they must not be empty: the comma would then end the object and
  // the case would turn into a syntax error. A clip that places itself is accepted by the parser,
  // so the given field is the one fault.
  return withSymbols(R"({"class": "R", "kind": "clip", "placements": [{"symbol": "R", )" + fields +
                     "}]}");
}

// Field paths count list entries from 0, though frames count from 1. The odd numbers aim at
// narrowing: 4294967297 is 2^32 + 1 and would become a valid 1 in 32 bits, and 4294967296 would
// become 0. 1e308 still fits a double, so its field is named, while 2e308 does not and is refused
// as (json). In the last cases two things could be blamed, and the expected one fixes the order:
// class A is named before Z though it is defined later, and up before hit though hit is written
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentRefusal,
    ::testing::Values(
        Refusal{"NotJson", "{", "", "(json)"}, Refusal{"NoRoot", R"({"symbols": []})", "", "root"},
        Refusal{"RootMissing", withSymbols(kClip, "Q"), "", "root"},
        Refusal{"RootNotClip", withSymbols(R"({"class": "R", "kind": "shape", "rects": []})"), "R",
                "kind"},
        Refusal{"UnknownKind", withSymbols(R"({"class": "R", "kind": "sprite"})"), "R", "kind"},
        Refusal{"ZeroFrames", withSymbols(R"({"class": "R", "kind": "clip", "frames": 0})"), "R",
                "frames"},
        Refusal{"LabelOutside",
                withSymbols(R"({"class": "R", "kind": "clip", "frames": 2, "labels": {"x": 3}})"),
                "R", "labels.x"},
        Refusal{"TwoLabelsOneFrame",
                withSymbols(
                    R"({"class": "R", "kind": "clip", "frames": 2, "labels": {"x": 1, "y": 1}})"),
                "R", "labels.y"},
        Refusal{"StopOutside", withSymbols(R"({"class": "R", "kind": "clip", "stops": [2]})"), "R",
                "stops"},
        Refusal{
            "PlacementUnknownSymbol",
            withSymbols(R"({"class": "R", "kind": "clip", "placements": [{"symbol": "Nope"}]})"),
            "R", "placements[0].symbol"},
        Refusal{
            "PlacementPastEnd",
            withSymbols(
                R"({"class": "R", "kind": "clip", "frames": 2, "placements": [{"symbol": "R", "first": 1, "last": 3}]})"),
            "R", "placements[0].first"},
        Refusal{"BadColour",
                withSymbols(kClip + R"(, {"class": "T", "kind": "text", "color": "#12"})"), "T",
                "color"},
        Refusal{"UnknownFont",
                withSymbols(kClip + R"(, {"class": "T", "kind": "text", "font": "comic"})"), "T",
                "font"},
        Refusal{"BitmapNoSize",
                withSymbols(kClip + R"(, {"class": "B", "kind": "bitmap", "file": "a.png"})"), "B",
                "width"},
        Refusal{"TwiceDefined", withSymbols(kClip + "," + kClip), "R", "class"},
        Refusal{"StreamWithoutFile",
                withSymbols(R"({"class": "R", "kind": "clip", "stream": {"seconds": 1}})"), "R",
                "stream.file"},
        // Wrong types and absurd values, each refused where it stands rather than aborting,
        // wrapping or overflowing the drawing later.
        Refusal{"ClassNotText", withSymbols(R"({"class": 1, "kind": "clip"})"), "",
                "symbols[0].class"},
        Refusal{"FramesTooMany",
                withSymbols(R"({"class": "R", "kind": "clip", "frames": 99999999999})"), "R",
                "frames"},
        Refusal{"FramesWouldWrapToOne",
                withSymbols(R"({"class": "R", "kind": "clip", "frames": 4294967297})"), "R",
                "frames"},
        Refusal{"FramesNegativeHuge",
                withSymbols(R"({"class": "R", "kind": "clip", "frames": -9223372036854775807})"),
                "R", "frames"},
        Refusal{"LabelFrameWouldWrap",
                withSymbols(
                    R"({"class": "R", "kind": "clip", "frames": 2, "labels": {"x": 4294967297}})"),
                "R", "labels.x"},
        Refusal{"StopNotANumber", withSymbols(R"({"class": "R", "kind": "clip", "stops": ["1"]})"),
                "R", "stops"},
        Refusal{"CoordinateHuge", onePlacement(R"("x": 1e308)"), "R", "placements[0].x"},
        Refusal{"NumberBeyondDouble", onePlacement(R"("x": 2e308)"), "", "(json)"},
        Refusal{"ScaleHuge", onePlacement(R"("scaleY": -1e9)"), "R", "placements[0].scaleY"},
        Refusal{"DepthWouldWrap", onePlacement(R"("depth": 4294967296)"), "R",
                "placements[0].depth"},
        Refusal{"AlphaAboveOne", onePlacement(R"("alpha": 2)"), "R", "placements[0].alpha"},
        Refusal{"NameNotText", onePlacement(R"("name": [])"), "R", "placements[0].name"},
        Refusal{"StageHuge",
                R"({"root": "R", "stage": {"width": 1e308}, "symbols": [)" + kClip + "]}", "",
                "stage.width"},
        Refusal{"FrameRateZero", R"({"root": "R", "frameRate": 0, "symbols": [)" + kClip + "]}", "",
                "frameRate"},
        Refusal{"TextSizeHuge",
                withSymbols(kClip + R"(, {"class": "T", "kind": "text", "size": 1e308})"), "T",
                "size"},
        Refusal{"TextWidthHuge",
                withSymbols(kClip + R"(, {"class": "T", "kind": "text", "width": 1e308})"), "T",
                "width"},
        Refusal{"RectHuge",
                withSymbols(kClip +
                            R"(, {"class": "S", "kind": "shape", "rects": [{"width": 1e308}]})"),
                "S", "rects[0].width"},
        Refusal{
            "StrokeNegative",
            withSymbols(kClip +
                        R"(, {"class": "S", "kind": "shape", "rects": [{}, {"strokeWidth": -1}]})"),
            "S", "rects[1].strokeWidth"},
        Refusal{
            "BitmapHuge",
            withSymbols(
                kClip +
                R"(, {"class": "B", "kind": "bitmap", "file": "a.png", "width": 1e308, "height": 1})"),
            "B", "width"},
        Refusal{
            "StreamSecondsNegative",
            withSymbols(
                R"({"class": "R", "kind": "clip", "stream": {"file": "a.opus", "seconds": -1}})"),
            "R", "stream.seconds"},
        Refusal{"SoundFileNotText",
                R"({"root": "R", "sounds": {"s": {"file": 3}}, "symbols": [)" + kClip + "]}", "",
                "sounds.s.file"},
        // Read as a stream, a document still refuses as if read whole first: a syntax error
        // anywhere before anything else, the document's own fields before its symbols, the
        // last of a repeated field, and the first missing symbol by the placing class's name.
        Refusal{"SyntaxErrorAfterABrokenSymbol",
                R"({"root": "R", "symbols": [{"class": "R", "kind": "sprite"}], "x": [})", "",
                "(json)"},
        Refusal{"StageAfterABrokenSymbol",
                R"({"root": "R", "symbols": [{"class": "R", "kind": "sprite"}],
                    "stage": {"width": 0}})",
                "", "stage.width"},
        Refusal{"SymbolsRepeatedLastNotAList",
                R"({"root": "R", "symbols": [)" + kClip + R"(], "symbols": 3})", "", "symbols"},
        Refusal{"MissingSymbolOfTheFirstClassByName",
                withSymbols(kClip +
                            R"(, {"class": "Z", "kind": "clip", "placements": [{"symbol": "Nope"}]},
                         {"class": "A", "kind": "clip", "placements": [{"symbol": "R"}, {"symbol": "Nope"}]})"),
                "A", "placements[1].symbol"},
        Refusal{"MissingSymbolOfTheFirstButtonState",
                withSymbols(kClip + R"(, {"class": "B", "kind": "button",
                    "hit": [{"symbol": "Nope"}], "up": [{"symbol": "R"}, {"symbol": "Nope"}]})"),
                "B", "up[1].symbol"},
        Refusal{"NestedTooDeep",
                R"({"root": "R", "symbols": [)" + kClip + R"(], "x": )" + std::string(100, '[') +
                    std::string(100, ']') + "}",
                "", "(json)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Document, SyntaxErrorNamesFileLineAndColumn) {
  namespace fs = std::filesystem;
  fs::path p = fs::temp_directory_path() / ("zl-doc-" + std::to_string(::getpid()) + ".json");
  // The comma after "R" is missing. On the second line "kind" with its quotes takes columns 29 to
  // 34.
  std::ofstream(p) << "{\"root\": \"R\",\n  \"symbols\": [{\"class\": \"R\" \"kind\": 1}]}";
  try {
    loadDocumentFile(p.string());
    FAIL() << "accepted a broken document";
  } catch (const DocumentError& e) {
    std::string what = e.what();
    EXPECT_EQ(e.file, p.string());
    // The message must open with the path and a colon, so a match further in does not count.
    EXPECT_EQ(what.rfind(p.string() + ": ", 0), 0u) << what;
    // The column of the last byte of the token the parser stumbled on, "kind".
    EXPECT_NE(what.find("line 2, column 34"), std::string::npos) << what;
  }
  fs::remove(p);
}

// What a document holds, as text: each symbol with its kind, frames, labels and placements.
std::string describe(const Document& d) {
  // Two documents are compared through this text, so it shows a difference only in what is written
  // here; a new field has to be added to be compared.
  std::string out = std::to_string(d.width) + " " + std::to_string(d.height) + " " +
                    std::to_string(d.frameRate) + " " + d.root + "\n";
  for (const auto& [name, sound] : d.sounds) out += name + "=" + sound.file + "\n";
  for (size_t i = 0; i < d.symbolCount(); ++i) {
    const SymbolDef& s = d.symbolAt(i);
    out += std::string(s.className) + " " + kindName(s.kind()) + " " + std::to_string(s.frames);
    // Labels and placements are asked of every symbol whatever its kind, so both calls must answer
    // for kinds other than clips, too.
    for (const FrameLabel& l : s.clip().labels)
      out += " " + *l.name + "@" + std::to_string(l.frame);
    for (const Placement& p : s.placements())
      out += " [" + std::string(p.symbol->className) + " " + std::string(p.name) + " " +
             std::to_string(p.depth) + " " + std::to_string(p.transform.x) + "]";
    if (s.kind() == SymbolKind::Text) out += " " + s.text().text;
    out += "\n";
  }
  return out;
}

// Read in parts, stopping between every two symbols, the bundle's document is the one read
// whole; a text the fast reader declines (a byte order mark) is read in parts too.
TEST(Document, ReadInPartsIsTheDocumentReadWhole) {
  namespace fs = std::filesystem;
  const std::string bundle = std::string(ZL_BUNDLE) + "/document.json";
  fs::path bom = fs::temp_directory_path() / ("zl-doc-bom-" + std::to_string(::getpid()) + ".json");
  // These three bytes are the UTF-8 byte order mark, put in front of an otherwise plain document.
  std::ofstream(bom, std::ios::binary) << "\xEF\xBB\xBF" + withSymbols(kClip);
  for (const std::string& path : {bundle, bom.string()}) {
    SCOPED_TRACE(path);
    const Document whole = loadDocumentFile(path);
    DocumentReading reading(path);
    // The count starts at 1 because the loop leaves out the call that returns true: answers of
    // false, false, true make 3 steps.
    int steps = 1;
    while (!reading.step([] { return true; })) ++steps;
    EXPECT_EQ(describe(reading.document()), describe(whole));
    // Two empty descriptions would be equal as well, so the text must have some length.
    EXPECT_GT(describe(whole).size(), 20u);
    if (path == bundle) {
      // More steps than symbols shows that the reading really paused along the way instead of
      // finishing in one call. The count is held to this for the bundle alone.
      EXPECT_GT(steps, static_cast<int>(whole.symbolCount()));
    }
  }
  fs::remove(bom);
}

// Only a regular file is read: a folder in its place is refused as what it is.
TEST(Document, AFolderInTheDocumentsPlaceIsRefusedAsAFolder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("zl-doc-dir-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  try {
    loadDocumentFile(dir.string());
    FAIL() << "accepted a folder";
  } catch (const DocumentError& e) {
    // The fault lies in the file and not in its text, so the field is (file) and not (json); why
    // holds the reason, which is searched for the word folder.
    EXPECT_EQ(e.field, "(file)") << e.what();
    EXPECT_NE(e.why.find("is a folder"), std::string::npos) << e.what();
    EXPECT_EQ(e.file, dir.string());
  }
  fs::remove_all(dir);
}

// The accepted side of the range checks among the refusals: 100000 frames with a label on the very
// last one, a coordinate of -100000, a scale of -100 and an alpha of 0 must come through exactly,
// neither refused nor clamped.
TEST(Document, ValuesAtTheLimitsAreKept) {
  Document d = parseDocument(withSymbols(
      R"({"class": "R", "kind": "clip", "frames": 100000, "labels": {"end": 100000},
          "placements": [{"symbol": "R", "x": -100000, "scaleX": -100, "alpha": 0}]})"));
  const SymbolDef* r = d.symbol("R");
  EXPECT_EQ(r->frames, 100000);
  EXPECT_EQ(r->labelOf(100000), "end");
  EXPECT_EQ(r->placements()[0].transform.x, -100000);
  EXPECT_EQ(r->placements()[0].transform.scaleX, -100);
}

TEST(Document, RepeatedSymbolsKeepTheLastList) {
  // The first list holds an unknown kind, which is refused when it stands alone (UnknownKind).
  // Here the second list replaces it, so the error goes with it and one symbol is left.
  Document d =
      parseDocument(R"({"root": "R", "symbols": [{"class": "R", "kind": "sprite"}], "symbols": [)" +
                    kClip + "]}");
  ASSERT_NE(d.symbol("R"), nullptr);
  EXPECT_EQ(d.symbolCount(), 1u);
}

// Labels are kept only where a frame has one, looked up both ways; names and frames are in
// different orders so that a mixed-up index shows.
TEST(Document, LabelsAndStopsAnswerForEveryFrame) {
  // By name the labels run a, m, z, but by frame z, m, a (1, 3, 5). The stops are out of order and
  // name 3 twice, so a lookup that expects sorted, unique input has to sort them itself.
  Document d = parseDocument(withSymbols(
      R"({"class": "R", "kind": "clip", "frames": 6, "labels": {"z": 1, "a": 5, "m": 3},
          "stops": [3, 1, 3]})"));
  const SymbolDef* r = d.symbol("R");
  struct Frame {
    int frame;
    const char* label;
    bool stops;
  };
  // Frames 0 and 7 lie just outside the clip's 1 to 6: they must answer with no label and no stop
  // instead of reading past an end.
  for (Frame f :
       {Frame{0, "", false}, Frame{1, "z", true}, Frame{2, "", false}, Frame{3, "m", true},
        Frame{5, "a", false}, Frame{6, "", false}, Frame{7, "", false}}) {
    EXPECT_EQ(r->labelOf(f.frame), f.label) << f.frame;
    EXPECT_EQ(r->stopsAt(f.frame), f.stops) << f.frame;
  }
  // The way back, from label to frame. An unknown or empty label gives 0, which cannot be mistaken
  // for a frame because frames start at 1.
  for (auto [label, frame] : {std::pair{"z", 1}, std::pair{"m", 3}, std::pair{"a", 5},
                              std::pair{"b", 0}, std::pair{"", 0}})
    EXPECT_EQ(r->frameOf(label), frame) << label;
}

TEST(Document, EachNameIsKeptOnce) {
  Document d = parseDocument(withSymbols(
      R"({"class": "R", "kind": "clip", "labels": {"mcA": 1},
          "placements": [{"name": "mcA", "symbol": "A"}, {"name": "mcA", "symbol": "A"}]},
         {"class": "A", "kind": "clip", "placements": [{"name": "mcA", "symbol": "R"}]})"));
  const auto& rp = d.symbol("R")->placements();
  const auto& ap = d.symbol("A")->placements();
  // Equal data() pointers mean the same characters in memory and not just equal text. The four
  // uses of mcA, two in R's placements, one in A's and one as R's label, must share one buffer.
  EXPECT_EQ(rp[0].name.data(), rp[1].name.data());
  EXPECT_EQ(rp[0].name.data(), ap[0].name.data());
  EXPECT_EQ(rp[0].name.data(), d.symbol("R")->labelOf(1).data());
  // R and A place each other, so whichever is read first refers to one still to come; both
  // pointers must be resolved.
  EXPECT_EQ(rp[0].symbol, d.symbol("A"));
  EXPECT_EQ(ap[0].symbol, d.symbol("R"));
}

// A copy outlives its original: its placements point at its own symbols, its names stay.
TEST(Document, ACopyPointsAtItsOwnSymbols) {
  // Held by pointer so that the original can be destroyed before the copies are looked at.
  auto original = std::make_unique<Document>(parseDocument(withSymbols(
      R"({"class": "R", "kind": "clip", "placements": [{"name": "t", "symbol": "T"}]},
         {"class": "B", "kind": "button", "up": [{"symbol": "T"}]},
         {"class": "T", "kind": "text", "text": "hi"})")));
  Document copy = *original;
  // Copy construction and copy assignment are separate functions, and both have to point the
  // placements anew, so each gets a document.
  Document assigned;
  assigned = *original;
  original.reset();
  for (const Document* d : {&copy, &assigned}) {
    const Placement& p = d->symbol("R")->placements()[0];
    EXPECT_EQ(p.symbol, d->symbol("T"));
    EXPECT_EQ(p.name, "t");
    EXPECT_EQ(p.symbol->text().text, "hi");
    // A button's states hold placements apart from a clip's list, so their pointers need the same
    // care in a copy.
    EXPECT_EQ(d->symbol("B")->button().up[0].symbol, d->symbol("T"));
  }
}

}  // namespace
}  // namespace zl
