/*
 * Checks how a book folder becomes a list of recited lines and how a line's recording is found.
 * Small books written to a Scratch folder pass through recitation_lines, which returns the lines
 * and fills in a warning for each bad row; the same call then reads the real assets. The last test
 * puts recording files in place and asks existing_recording which one counts.
 */
#include "studio/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/studio/scratch.h"

namespace zl::studio {
namespace {

using test::Scratch;

// Each case a small book: its recitation list, its pages, the lines taken ("name pPAGE text", in
// order) and what each warning names, in order.
TEST(Catalogue, TakesEachRowsLinesFromItsPageAndNamesBadRows) {
  struct Case {
    const char* what;
    const char* csv;
    std::vector<std::pair<const char*, const char*>> pages;
    std::vector<std::string> lines, warned;
  };
  const std::vector<Case> cases = {
      {"rows of every kind of line choice, with CRLF line ends",
       "class,page,slot,lines,ends\r\n"
       "sndAll_1,1,mcSound1,,\r\n"
       "sndSome_2,1,mcSound2,2-3,10 20\r\n"
       "sndOne_3,2,mcSound1,1,\r\n"
       "sndOther_4,2,mcSound2,@001 3,\r\n"
       "sndAway_5,0,mcSound1,,\r\n",
       {{"book/pages/001.toml",
         "kind = \"still\"\n"
         "roman = [\"not these\"]\n"
         "arabic = [\n  \"اَلْحَمْدُ\",  # a comment with a ] in it\n  \"say \\\"this\\\"\",\n"
         "  \"ثَالِث\",\n]\n"},
        {"book/pages/002.toml", "arabic = [\"وَاحِد\", \"اِثْنَان\"]\n"}},
       {"sndAll_1/1 p1 اَلْحَمْدُ", "sndAll_1/2 p1 say \"this\"", "sndAll_1/3 p1 ثَالِث",
        "sndSome_2/1 p1 say \"this\"", "sndSome_2/2 p1 ثَالِث", "sndOne_3/1 p2 وَاحِد",
        "sndOther_4/1 p2 ثَالِث"},
       {}},
      {"a missing page, lines past the page's end and a short row are left out",
       "class,page,slot,lines,ends\n"
       "sndMissing_1,7,mcSound1,,\n"
       "sndTooFar_2,1,mcSound1,2-9,\n"
       "sndBroken_3,1,mcSound1\n"
       "sndGood_4,1,mcSound2,1,\n",
       {{"book/pages/001.toml", "arabic = [\"وَاحِد\", \"اِثْنَان\"]\n"}},
       {"sndGood_4/1 p1 وَاحِد"},
       {"007.toml", "lines 2-9", "line 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch s;
    s.write("book/recitations.csv", c.csv);
    for (const auto& [path, text] : c.pages) s.write(path, text);
    std::vector<std::string> warnings;
    std::vector<std::string> got;
    for (const auto& l : recitation_lines(s.dir(), warnings))
      got.push_back(l.name() + " p" + std::to_string(l.page) + " " + l.text);
    EXPECT_EQ(got, c.lines);
    // The loop below indexes `c.warned` by warning, so a differing count has to end the test here.
    ASSERT_EQ(warnings.size(), c.warned.size());
    for (size_t i = 0; i < warnings.size(); ++i)
      EXPECT_NE(warnings[i].find(c.warned[i]), std::string::npos) << warnings[i];
  }
}

TEST(Catalogue, ReadsTheWholeBook) {
  std::vector<std::string> warnings;
  const auto lines = recitation_lines(ZL_ASSETS, warnings);
  // `front()` is evaluated only when the check fails, and then there is a warning to show.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  const auto fatiha = std::count_if(lines.begin(), lines.end(),
                                    [](const Line& l) { return l.cls == "sndfatiha_691"; });
  EXPECT_EQ(fatiha, 7);
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [](const Line& l) { return l.name() == "sndfatiha_691/1"; });
  ASSERT_NE(first, lines.end());
  EXPECT_EQ(first->page, 102);
  EXPECT_EQ(first->text.rfind("بِسْمِ", 0), 0u) << first->text;
  EXPECT_TRUE(
      std::none_of(lines.begin(), lines.end(), [](const Line& l) { return l.text.empty(); }));
}

TEST(Catalogue, FindsEitherKindOfRecording) {
  Scratch s;
  const Line line{"sndA_1", 2, 1, "x"};
  EXPECT_TRUE(existing_recording(s.dir(), line).empty());
  s.write("recitations/sndA_1/2.flac", "x");
  EXPECT_EQ(existing_recording(s.dir(), line).filename(), "2.flac");
  // With both files present the .wav is the one returned, at the path recording_path gives.
  s.write("recitations/sndA_1/2.wav", "x");
  EXPECT_EQ(existing_recording(s.dir(), line), recording_path(s.dir(), line));
}

}  // namespace
}  // namespace zl::studio
