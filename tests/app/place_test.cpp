// The reader's place: the book reopens at the page last shown, after a restart in the same data
// folder and after two quick Backs; Home still leads to page 1; a broken place opens page 1.

#include <fstream>
#include <string>

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

// Into the book and to `page` through the page dialog, as a reader goes there.
void goTo(App& app, int page) {
  app.run("tap btnPage\n");
  for (char c : std::to_string(page)) app.run(std::string("key ") + c + "\n");
  app.run("key enter\n");
  ASSERT_EQ(app.page(), page);
}

TEST(Place, ARestartOpensThePageLastShown) {
  const std::string dir = test::freshDir("place");
  {
    App first = App::bundleIn(dir);
    first.openBook();
    goTo(first, 59);
    // Ends at once, before the delayed write would have run.
  }
  App second = App::bundleIn(dir);
  second.openBook();
  EXPECT_EQ(second.dump()["store"][Const::SHARED_OBJ_NAME]["lastPage"], 59);
  EXPECT_EQ(second.page(), 59);
  EXPECT_EQ(second.pageText(), "59");
  EXPECT_TRUE(second.shown("btnPrev")) << "the buttons follow the page reopened";
  EXPECT_TRUE(second.shown("btnNext"));
}

TEST(Place, TwoQuickBacksKeepThePlaceAndHomeStillLeadsToPageOne) {
  const std::string dir = test::freshDir("place");
  App app = App::bundleIn(dir);
  app.openBook();
  goTo(app, 40);
  app.run("wait 3000\nkey back\nkey back\n");
  EXPECT_EQ(app.root().currentLabel(), "play");
  app.openBook();
  EXPECT_EQ(app.page(), 39) << "the page the first Back showed";
  app.run("tap btnBack\n");
  EXPECT_EQ(app.page(), 1);
  app.run("wait 1500\n");
  App again = App::bundleIn(dir);
  again.openBook();
  EXPECT_EQ(again.page(), 1);
}

TEST(Place, AKeptValueThatIsNoPageOpensPageOneAndSaysSo) {
  struct Case {
    const char* stored;
    int page;
  };
  for (Case c :
       {Case{"12", 12}, Case{"177", 177}, Case{"0", 1}, Case{"178", 1}, Case{"-3", 1},
        Case{"2.5", 1}, Case{"\"12\"", 1}, Case{"true", 1}, Case{"[5]", 1}, Case{"null", 1}}) {
    const std::string dir = test::freshDir("place");
    std::ofstream(dir + "/" + Const::SHARED_OBJ_NAME + ".json")
        << R"({"arrBookMe": [], "lastPage": )" << c.stored << "}";
    App app = App::bundleIn(dir);
    app.openBook();
    EXPECT_EQ(app.page(), c.page) << c.stored;
    bool warned = false;
    for (const std::string& line : app.platform.logLines())
      warned = warned || line.find("lastPage") != std::string::npos;
    EXPECT_EQ(warned, c.page == 1) << c.stored;
  }
}

}  // namespace
}  // namespace zl
