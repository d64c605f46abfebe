#include "runtime/document/document.h"

#include <gtest/gtest.h>

namespace zl {
namespace {

std::string withSymbols(const std::string& symbols, const std::string& root = "R") {
  return R"({"root": ")" + root + R"(", "symbols": [)" + symbols + "]}";
}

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
  EXPECT_EQ(r->stops.count(3), 1u);
  ASSERT_EQ(r->placements.size(), 1u);
  EXPECT_EQ(r->placements[0].transform.x, 5);
  EXPECT_EQ(d.symbol("T")->text.color, 0xff112233u);
  EXPECT_EQ(d.frameRate, 24);
}

struct Refusal {
  const char* name;
  std::string json;
  std::string symbol, field;
};

// Test listings name the case, not its bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class DocumentRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(DocumentRefusal, NamesSymbolAndField) {
  const Refusal& c = GetParam();
  try {
    parseDocument(c.json);
    FAIL() << "accepted a broken document";
  } catch (const DocumentError& e) {
    EXPECT_EQ(e.symbol, c.symbol) << e.what();
    EXPECT_EQ(e.field, c.field) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos);
  }
}

const std::string kClip = R"({"class": "R", "kind": "clip"})";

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
                "stream.file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zl
