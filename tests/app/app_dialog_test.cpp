// The application's own dialog on the real bundle: the exit confirmation drawn on the stage in
// the book's style, answered by its buttons and keys, modal over the book (presses, keys and the
// wheel reach nothing under it); notices of addresses that could not be opened, waiting behind
// an open dialog.

#include <string>

#include "runtime/services/drawn_dialog.h"
#include "tests/app/app_fixture.h"
#include "tests/app/other_services.h"

namespace zl {
namespace {

using test::App;

// The drawn dialog: the stage's topmost child when one shows.
DisplayObject* overlay(Runtime& rt) {
  DisplayObject* top = rt.stage().children().back().get();
  return top == rt.root() ? nullptr : top;
}

std::string tapOn(Runtime& rt, const char* button) {
  DisplayObject* o = overlay(rt);
  DisplayObject* b = o ? o->child(button) : nullptr;
  if (!b || !b->visibleOnStage()) return "tap 0 0\n";
  Rect r = b->boundsIn(nullptr);
  return "tap " + std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2) +
         "\n";
}

TEST(AppDialog, TheExitConfirmationIsDrawnAndItsButtonsAnswerIt) {
  App app = App::bundle();
  app.run("wait 500\n");
  const Image before = app.rt->capture();
  app.run("key search\n");
  nlohmann::json d = app.dump();
  EXPECT_EQ(d["dialog"], nlohmann::json({{"title", "Confirmation"},
                                         {"message", "Do you really want to exit?"},
                                         {"buttons", {"YES!", "NO!"}}}));
  EXPECT_TRUE(app.platform.recorded()["dialog"].is_null()) << "the system's box is not used";
  ASSERT_NE(overlay(*app.rt), nullptr);
  EXPECT_NE(app.rt->capture().pixels, before.pixels) << "it is drawn on the stage";
  auto* urdu = overlay(*app.rt)->childAs<TextField>("txtMessageUr");
  ASSERT_NE(urdu, nullptr);
  EXPECT_TRUE(urdu->visible());
  EXPECT_NE(urdu->text().find("بند"), std::string::npos) << "the reader is asked in Urdu";

  app.run(tapOn(*app.rt, "btn1"));
  EXPECT_FALSE(app.dump()["dialog"].is_null()) << "a tap as it appears is the asking tap's twin";
  app.run("wait 500\n" + tapOn(*app.rt, "btn2"));
  d = app.dump();
  EXPECT_TRUE(d["dialog"].is_null());
  EXPECT_FALSE(d["exited"]) << "NO! stays";
  EXPECT_EQ(overlay(*app.rt), nullptr);

  app.run("key search\nwait 500\n");
  app.run(tapOn(*app.rt, "btn1"));
  EXPECT_TRUE(app.dump()["exited"]) << "YES! leaves";
}

TEST(AppDialog, WhileItShowsTheKeysTheWheelAndPressesReachNothingUnderIt) {
  App app = App::bundle();
  app.openBook();
  app.turnTo(110);  // a long page, which the wheel and the arrows scroll
  app.run("wait 3000\nkey search\n");
  app.run("drag 600 700 100 700\ntap 375 100\nkey menu\nkey 5\n");
  // On the box, on the scrim beside it, and past the stage's edge (a window's letterbox).
  for (Point at : {Point{375, 700}, Point{375, 1200}, Point{-40, 600}})
    app.rt->wheel(at.x, at.y, 3);
  for (Key k : {Key::Down, Key::PageDown, Key::Left}) app.rt->keyDown(k);
  app.run("wait 700\n");
  EXPECT_EQ(app.at("mcCon.clip")->y(), 0) << "the page under it did not scroll";
  EXPECT_EQ(app.page(), 110) << "no swipe, key or wheel turned the page under it";
  EXPECT_FALSE(app.dump()["dialog"].is_null()) << "a press beside the box answers nothing";
  app.run("key back\n");
  nlohmann::json d = app.dump();
  EXPECT_TRUE(d["dialog"].is_null()) << "Back dismisses it";
  EXPECT_FALSE(d["exited"]);
  EXPECT_EQ(app.page(), 110) << "and turns no page";
  app.rt->wheel(375, 700, 3);
  app.run("wait 700\n");
  EXPECT_LT(app.at("mcCon.clip")->y(), 0) << "with the dialog gone, the wheel scrolls the page";
  EXPECT_EQ(app.root().currentLabel(), "main");
  app.run("key search\nkey enter\n");
  EXPECT_TRUE(app.dump()["exited"]) << "Enter chooses the first button";
}

// A desktop whose opener cannot open anything.
struct NoOpener : UrlService {
  bool open(const std::string&) override { return false; }
};

TEST(AppDialog, AnAddressThatDoesNotOpenIsToldInANoticeThatWaitsItsTurn) {
  NoOpener opener;
  test::OtherServicesApp app(ZL_BUNDLE, [&](Services& s) { s.url = &opener; });
  Runtime& rt = *app.rt;
  app.run("wait 500\nkey search\n");
  EXPECT_FALSE(rt.openUrl("mailto:" + Const::strFeedbackMail));
  EXPECT_EQ(rt.dialogs().state()["title"], "Confirmation") << "the notice waits";
  app.run("answer NO!\n");
  nlohmann::json notice = rt.dialogs().state();
  ASSERT_FALSE(notice.is_null());
  EXPECT_EQ(notice["buttons"], nlohmann::json::array({"OK"}));
  EXPECT_NE(notice["message"].get<std::string>().find(Const::strFeedbackMail), std::string::npos)
      << notice;
  auto* urdu = overlay(rt)->childAs<TextField>("txtMessageUr");
  ASSERT_NE(urdu, nullptr);
  EXPECT_NE(urdu->text().find("ای میل"), std::string::npos) << urdu->text();
  EXPECT_EQ(overlay(rt)->child("btn2")->visible(), false) << "one button";

  app.run("answer OK\n");
  EXPECT_FALSE(rt.openUrl(Const::FB_APPS_URL));
  notice = rt.dialogs().state();
  EXPECT_EQ(notice["message"], "Could not open " + Const::FB_APPS_URL);
  EXPECT_NE(overlay(rt)->childAs<TextField>("txtMessageUr")->text().find("لنک"), std::string::npos);
  app.run("answer OK\n");
  EXPECT_TRUE(rt.dialogs().state().is_null());
}

}  // namespace
}  // namespace zl
