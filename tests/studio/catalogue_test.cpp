#include "studio/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/studio/scratch.h"

namespace zl::studio {
namespace {

using test::Scratch;

TEST(Catalogue, TakesEachRowsLinesFromItsPage) {
  Scratch s;
  s.write("book/recitations.csv",
          "class,page,slot,lines,ends\r\n"
          "sndAll_1,1,mcSound1,,\r\n"
          "sndSome_2,1,mcSound2,2-3,10 20\r\n"
          "sndOne_3,2,mcSound1,1,\r\n"
          "sndOther_4,2,mcSound2,@001 3,\r\n"
          "sndAway_5,0,mcSound1,,\r\n");
  s.write("book/pages/001.toml",
          "kind = \"still\"\n"
          "roman = [\"not these\"]\n"
          "arabic = [\n  \"اَلْحَمْدُ\",  # a comment with a ] in it\n  \"say \\\"this\\\"\",\n"
          "  \"ثَالِث\",\n]\n");
  s.write("book/pages/002.toml", "arabic = [\"وَاحِد\", \"اِثْنَان\"]\n");
  std::vector<std::string> warnings;
  const auto lines = recitation_lines(s.dir(), warnings);
  EXPECT_TRUE(warnings.empty());
  std::vector<std::string> got;
  for (const auto& l : lines)
    got.push_back(l.name() + " p" + std::to_string(l.page) + " " + l.text);
  const std::vector<std::string> want = {
      "sndAll_1/1 p1 اَلْحَمْدُ",         "sndAll_1/2 p1 say \"this\"", "sndAll_1/3 p1 ثَالِث",
      "sndSome_2/1 p1 say \"this\"", "sndSome_2/2 p1 ثَالِث",        "sndOne_3/1 p2 وَاحِد",
      "sndOther_4/1 p2 ثَالِث",
  };
  EXPECT_EQ(got, want);
}

TEST(Catalogue, BadRowsAreNamedAndLeftOut) {
  Scratch s;
  s.write("book/recitations.csv",
          "class,page,slot,lines,ends\n"
          "sndMissing_1,7,mcSound1,,\n"
          "sndTooFar_2,1,mcSound1,2-9,\n"
          "sndBroken_3,1,mcSound1\n"
          "sndGood_4,1,mcSound2,1,\n");
  s.write("book/pages/001.toml", "arabic = [\"وَاحِد\", \"اِثْنَان\"]\n");
  std::vector<std::string> warnings;
  const auto lines = recitation_lines(s.dir(), warnings);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name(), "sndGood_4/1");
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("007.toml"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("lines 2-9"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("line 4"), std::string::npos) << warnings[2];
}

TEST(Catalogue, ReadsTheWholeBook) {
  std::vector<std::string> warnings;
  const auto lines = recitation_lines(ZL_ASSETS, warnings);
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
  s.write("recitations/sndA_1/2.wav", "x");
  EXPECT_EQ(existing_recording(s.dir(), line), recording_path(s.dir(), line));
}

}  // namespace
}  // namespace zl::studio
