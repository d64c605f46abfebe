// The app list read as untrusted input: what is sound is listed, each fault one log line.

#include "links/app_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fixture.h"

namespace zl {
namespace {

// Composes small app lists as text, runs them through parseAppList and checks the rows, the
// readable mark and the logged problems. The helpers build on each other: one writes a row, one
// wraps rows into a whole file, and one searches the problems. The tests move from a sound list to
// faults that refuse the file, then to entities and faults of a single row, and end with the list
// in the bundle.
const std::string kBom = "\xEF\xBB\xBF";

// The arguments go in unescaped, so a case can plant entities or broken bytes. The address sits in
// CDATA and may hold a bare ampersand, but not the CDATA end mark.
std::string app(const std::string& title, const std::string& logo, const std::string& url) {
  return "<app title=\"" + title + "\" type=\"free\" logo=\"" + logo + "\"><app_url><![CDATA[" +
         url + "]]></app_url></app>\n";
}
std::string listOf(const std::string& apps) { return kBom + "<root>\n" + apps + "</root>\n"; }

const std::string kGood = app("Quran", "self_advert/logo/quran.png", "https://a.example/x?id=1");

// True if a single problem line both contains the wanted words and begins with the list's file
// name, so a line that fails to name the file does not count.
bool mentions(const AppList& l, const std::string& what) {
  for (const std::string& p : l.problems)
    if (p.find(what) != std::string::npos && p.find(kAppListFile) == 0) return true;
  return false;
}

// The title's ampersand is escaped in the file and comes out plain. The address loses the two
// spaces at either end.
TEST(AppList, ReadsTitlesLogosAndCdataAddressesInOrder) {
  AppList l = parseAppList(
      listOf(kGood + app("Tasb\xC4\xAB\xE1\xB8\xA5 &amp; more", "self_advert/logo/t-2.png",
                         "  http://b.example/?a=1&b=2  ")));
  ASSERT_TRUE(l.readable);
  EXPECT_TRUE(l.problems.empty());
  ASSERT_EQ(l.apps.size(), 2u);
  EXPECT_EQ(l.apps[0].title, "Quran");
  EXPECT_EQ(l.apps[0].type, "free");
  EXPECT_EQ(l.apps[0].logo, "self_advert/logo/quran.png");
  EXPECT_EQ(l.apps[1].title, "Tasb\xC4\xAB\xE1\xB8\xA5 & more");
  EXPECT_EQ(l.apps[1].url, "http://b.example/?a=1&b=2") << "CDATA keeps the & as it is";
}

// Faults that refuse the whole file: nothing is listed.
TEST(AppList, RefusesAWholeFileThatIsNotASoundList) {
  // Every element is closed again, so the text is well-formed and only its depth can refuse it.
  std::string deep = kBom + "<root>";
  for (int i = 0; i < 10000; ++i) deep += "<a>";
  for (int i = 0; i < 10000; ++i) deep += "</a>";
  deep += "</root>";
  std::string big = listOf(kGood);
  // The closing root tag and its newline are 8 characters, so the spaces land just inside the root
  // element. The text stays well-formed and passes the limit by the length of the original list.
  big.insert(big.size() - 8, std::string(kAppListMaxBytes, ' '));
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  // The malformed case keeps 40 characters: 3 of byte order mark, 7 of root line and 30 of the
  // first row, which ends the text inside the app tag, right after its type.
  const Case cases[] = {
      {"empty", "", "not well-formed"},
      {"malformed", listOf(kGood).substr(0, 40), "not well-formed"},
      {"not UTF-8", listOf(app("Caf\xE9", "self_advert/logo/a.png", "https://a.example/")),
       "not UTF-8"},
      {"overlong UTF-8", listOf(app("\xC0\xAF", "self_advert/logo/a.png", "https://a.example/")),
       "not UTF-8"},
      {"over 1 MB", big, "larger than"},
      {"nested 10,000 deep", deep, "nests deeper"},
      {"wrong top element", kBom + "<apps>" + kGood + "</apps>", "not <root>"},
  };
  for (const Case& c : cases) {
    AppList l = parseAppList(c.text);
    EXPECT_FALSE(l.readable) << c.name;
    EXPECT_TRUE(l.apps.empty()) << c.name;
    EXPECT_TRUE(mentions(l, c.says)) << c.name << ": " << testing::PrintToString(l.problems);
  }
}

// Expanded, c would be 7 times b, b 6 times a, and a 10 letters: 420 characters from a
// three-character title. The file still counts as readable and the row stays listed; only a
// problem is logged.
TEST(AppList, NeverExpandsTheFilesOwnEntities) {
  std::string laughs =
      kBom +
      "<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;\">]>\n<root>" +
      app("&c;", "self_advert/logo/a.png", "https://a.example/") + kGood + "</root>";
  AppList l = parseAppList(laughs);
  ASSERT_TRUE(l.readable);
  EXPECT_TRUE(mentions(l, "entities are not expanded"));
  ASSERT_EQ(l.apps.size(), 2u);
  EXPECT_EQ(l.apps[0].title, "&c;") << "left as written";
}

// Faults of one row: that row is skipped (or loses its picture), the others load.
TEST(AppList, SkipsUnsoundRowsAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::string row;
    bool listed;  // with a picture only when the logo is sound
    const char* says;
  };
  const std::string logo = "self_advert/logo/a.png";
  // A bad address or a missing title drops the row, while a bad logo only costs it the picture.
  // Two of the logos start with the right folder and end in .png, so checking just the start and
  // the end of the path would let them through.
  const Case cases[] = {
      {"javascript: address", app("A", logo, "javascript:alert(1)"), false, "not an http"},
      {"file: address", app("A", logo, "file:///etc/passwd"), false, "not an http"},
      {"data: address", app("A", logo, "data:text/html,hi"), false, "not an http"},
      {"relative address", app("A", logo, "../store/apps"), false, "not an http"},
      {"mailto: address", app("A", logo, "mailto:x@kelvanor.example"), false, "not an http"},
      {"address with a space", app("A", logo, "https://a.example/a b"), false, "not an http"},
      {"no address", "<app title=\"A\" type=\"free\" logo=\"" + logo + "\"/>", false,
       "not an http"},
      {"no title", app("", logo, "https://a.example/"), false, "no title"},
      {"logo leaving the folder", app("A", "self_advert/logo/../../document.json", "https://a/"),
       true, "not a PNG file in"},
      {"absolute logo", app("A", "/etc/passwd", "https://a.example/"), true, "not a PNG file in"},
      {"logo in a sub-folder", app("A", "self_advert/logo/x/a.png", "https://a.example/"), true,
       "not a PNG file in"},
      {"logo not a PNG", app("A", "self_advert/logo/a.svg", "https://a.example/"), true,
       "not a PNG file in"},
  };
  for (const Case& c : cases) {
    // The faulty row stands between two good ones, which shows that reading goes on after it.
    AppList l = parseAppList(listOf(kGood + c.row + kGood));
    ASSERT_TRUE(l.readable) << c.name;
    // Skipped rows are counted here too, so the figure is 3 whether or not the faulty row is
    // listed.
    EXPECT_EQ(l.appElements, 3) << c.name;
    EXPECT_EQ(l.apps.size(), c.listed ? 3u : 2u) << c.name;
    if (c.listed) {
      // Rows keep their file order, so index 1 is the faulty row between its neighbours.
      EXPECT_EQ(l.apps[1].logo, "") << c.name << ": listed without a picture";
    }
    EXPECT_TRUE(mentions(l, c.says)) << c.name << ": " << testing::PrintToString(l.problems);
    EXPECT_EQ(l.apps.back().title, "Quran") << c.name;
  }
}

TEST(AppList, TheShippedListHasFifteenSoundRowsWithTheirLogos) {
  const std::string file = std::string(ZL_BUNDLE) + "/" + kAppListFile;
  const std::string text = test::readFile(file);
  ASSERT_EQ(text.substr(0, 3), kBom);
  EXPECT_EQ(text.find("<?xml"), std::string::npos);
  AppList l = parseAppList(text);
  EXPECT_TRUE(l.problems.empty()) << testing::PrintToString(l.problems);
  // Must stop the test on failure, because the next check reads the first row.
  ASSERT_EQ(l.apps.size(), 15u);
  EXPECT_NE(l.apps[0].url.find("/store/apps/developer?id="), std::string::npos);
  // Starts at 1 because the first row leads to the developer's page and the rest to single apps.
  for (size_t i = 1; i < l.apps.size(); ++i)
    EXPECT_NE(l.apps[i].url.find("/store/apps/details?id="), std::string::npos) << i;
  for (const AppEntry& a : l.apps) {
    // Stricter than the parser, which also lists http addresses. Searching backwards from position
    // 0 tests only the start of the string.
    EXPECT_EQ(a.url.rfind("https://", 0), 0u) << a.title;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(ZL_BUNDLE) + "/" + a.logo)) << a.logo;
  }
}

}  // namespace
}  // namespace zl
