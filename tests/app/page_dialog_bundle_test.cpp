// The page dialog of the real bundle through the driver: used twice, as a reader does, and the
// hint it shows for a number that is no page.

#include <string>

#include "tests/app/app_fixture.h"

namespace zl {
namespace {

using test::App;

TEST(BundlePageDialog, ASecondUseReplacesTheNumberTypedFirst) {
  App app = App::bundle();
  app.openBook();
  app.run("tap btnPage\nkey 5\nkey 9\nkey enter\n");
  EXPECT_EQ(app.page(), 59);
  app.run("tap btnPage\nkey 1\nkey 0\nkey 2\nkey enter\n");
  EXPECT_EQ(app.page(), 102);
  EXPECT_EQ(app.pageText(), "102");
  EXPECT_FALSE(app.shown("mcPageDialog"));
}

TEST(BundlePageDialog, ANumberOutsideTheBookShowsAHintUntilTheNextKey) {
  App app = App::bundle();
  app.openBook();
  app.run("tap btnPage\n");
  auto* hint = app.at<TextField>("mcPageDialog.txtHint");
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->visible());
  for (const char* typed : {"", "0", "178", "999"}) {
    app.at<TextField>("mcPageDialog.txtPage")->setText("");
    for (const char* c = typed; *c; ++c) app.run(std::string("key ") + *c + "\n");
    app.run("key enter\n");
    EXPECT_TRUE(app.shown("mcPageDialog")) << typed;
    EXPECT_TRUE(hint->visible()) << "typed '" << typed << "'";
    EXPECT_NE(hint->text().find("177"), std::string::npos) << hint->text();
    EXPECT_EQ(app.page(), 1);
    app.run("key backspace\n");
    EXPECT_FALSE(hint->visible()) << "a key begins a new number";
  }
  app.run("tap btnPage\ntap btnPage\n");
  EXPECT_FALSE(hint->visible()) << "a new opening starts without it";
  // The field keeps one line: a fourth digit is refused rather than wrapped behind the button.
  app.run("key 1\nkey 2\nkey 3\nkey 4\n");
  EXPECT_EQ(app.at<TextField>("mcPageDialog.txtPage")->text(), "123");
}

}  // namespace
}  // namespace zl
