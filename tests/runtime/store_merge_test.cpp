// The three-way merge two copies of the app write a store by: what this copy changed since it
// last saw the file goes on top of what the file holds now, and nothing else of ours does.

#include "runtime/services/store_merge.h"

#include <gtest/gtest.h>

namespace zl {
namespace {

using nlohmann::json;

struct MergeCase {
  const char* name;
  const char* base;
  const char* ours;
  const char* theirs;
  const char* merged;
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, KeepsEachSidesChanges) {
  const MergeCase& c = GetParam();
  EXPECT_EQ(mergeStore(json::parse(c.base), json::parse(c.ours), json::parse(c.theirs)),
            json::parse(c.merged));
}

const MergeCase kCases[] = {
    {"OnlyOursChanged", R"({"a": [false, false]})", R"({"a": [true, false]})",
     R"({"a": [false, false]})", R"({"a": [true, false]})"},
    {"OnlyTheirsChanged", R"({"a": [false, false]})", R"({"a": [false, false]})",
     R"({"a": [false, true]})", R"({"a": [false, true]})"},
    // A marks 9, B marks 20: both stay.
    {"MarksOnDifferentPagesBothStay", R"({"a": [false, false, false]})",
     R"({"a": [false, true, false]})", R"({"a": [false, false, true]})",
     R"({"a": [false, true, true]})"},
    // A clears a mark B never touched: cleared; B's new mark stays.
    {"AClearedMarkIsAChange", R"({"a": [true, false]})", R"({"a": [false, false]})",
     R"({"a": [true, true]})", R"({"a": [false, true]})"},
    {"BothChangedOneEntryOursWins", R"({"a": [false]})", R"({"a": [true]})", R"({"a": [false]})",
     R"({"a": [true]})"},
    {"ConflictingScalarOursWins", R"({"k": 1})", R"({"k": 2})", R"({"k": 3})", R"({"k": 2})"},
    // Another key (the page last shown) written by the other copy is kept, ours by us too.
    {"KeysMergeOneByOne", R"({"a": [false], "p": 1})", R"({"a": [true], "p": 1})",
     R"({"a": [false], "p": 7})", R"({"a": [true], "p": 7})"},
    {"NewKeysOfEachSideStay", R"({})", R"({"a": [true]})", R"({"p": 4})",
     R"({"a": [true], "p": 4})"},
    {"AKeyOnlyTheirsDroppedGoes", R"({"a": 1, "b": 2})", R"({"a": 1, "b": 2})", R"({"a": 1})",
     R"({"a": 1})"},
    {"AKeyTheyDroppedButWeChangedStays", R"({"b": 2})", R"({"b": 3})", R"({})", R"({"b": 3})"},
    // A list this copy brought to the book's length keeps that length, with their marks.
    {"OurResizedListKeepsTheirMarks", R"({"a": [false, false]})", R"({"a": [false, false, false]})",
     R"({"a": [false, true]})", R"({"a": [false, true, false]})"},
    {"TheirResizedListIsTaken", R"({"a": [false, false]})", R"({"a": [true, false]})",
     R"({"a": [false, false, false]})", R"({"a": [true, false, false]})"},
    // A value that changed kind is taken whole from the side that changed it.
    {"OurNewKindIsTakenWhole", R"({"a": {"x": 1}})", R"({"a": [true]})", R"({"a": {"x": 2}})",
     R"({"a": [true]})"},
    {"NothingOnDiskYet", R"({})", R"({"a": [false, true]})", R"({})", R"({"a": [false, true]})"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Merge, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Merging is what every save does, so it must not recurse without bound on what a file holds.
TEST(MergeDepth, DeepValuesChangedOnBothSidesTakeOursWhole) {
  json base = json::array(), ours = json::array({1}), theirs = json::array({2});
  for (int i = 0; i < 200; ++i) {
    base = json::array({base});
    ours = json::array({ours});
    theirs = json::array({theirs});
  }
  json merged = mergeStore(json{{"k", base}}, json{{"k", ours}}, json{{"k", theirs}});
  EXPECT_EQ(merged.at("k"), ours);
}

}  // namespace
}  // namespace zl
