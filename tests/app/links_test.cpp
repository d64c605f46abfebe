// Link clips, the more-apps strip and the donation popups on the real bundle, in both builds
// the store flag selects.

#include <filesystem>
#include <fstream>

#include "links/app_icon.h"
#include "links/link_clip.h"
#include "links/mc_app_with_mask_7.h"
#include "links/mc_apps_9.h"
#include "links/mc_icon_1049.h"
#include "links/mc_paypal_1017.h"
#include "runtime/controls/radio_button.h"
#include "runtime/text/text_engine.h"
#include "tests/app/app_fixture.h"
#include "tests/app/other_services.h"
#include "tests/app/store_build.h"

namespace zl {
namespace {

using test::App;

// Exercises the places where the app sends the user to an outside address, in the build picked by
// the store flag. The flag is set in the bundle folder before the app starts, so each build needs
// an app of its own. Tests go to the credits screen, the strip on the start screen or the donation
// forms on page 177, then tap or drag there. Addresses that get opened are added to the dump's
// opened list, so its size and last entries tell which taps counted. items() collects the strip's
// tiles once openStart() has let the list arrive.
App bundleBuild(bool store) {
  return App(test::bundleDocument(), appClasses(), test::bundleForBuild(ZL_BUNDLE, store));
}

// Nested parts of the strip: mcApps is the part whose x changes on scrolling, and app_container
// holds the tiles, its own x being the margin before the first.
const char* kStrip = "mcMoreApps";
const char* kApps = "mcMoreApps.mcApps";
const char* kItems = "mcMoreApps.mcApps.app_container";

void openLastPage(App& app) {
  app.openBook();
  app.turnTo(177);
}

// The start screen holds the strip, where a sideways drag turns no page.
void openStart(App& app) {
  app.root().gotoAndStop("start");
  app.run("wait 10\n");  // the list and the logos arrive between frames
}

// Tiles in child order, which is also left to right. Other children are passed over, and a missing
// container gives an empty result. The tiles still belong to the app, so the pointers must not
// outlive it.
std::vector<AppIcon*> items(App& app) {
  std::vector<AppIcon*> out;
  if (DisplayObject* c = app.at(kItems))
    for (const auto& child : c->children())
      if (auto* item = dynamic_cast<AppIcon*>(child.get())) out.push_back(item);
  return out;
}

TEST(LinkClips, ShowByTheStoreFlagAndEachTapOpensItsOneAddressOnce) {
  for (bool store : {true, false}) {
    App app = bundleBuild(store);
    EXPECT_EQ(app.state().isGooglePlayStore, store) << "read from the bundle";
    app.openBook();
    // Page 2, so that the check after the taps can tell whether one of them also turned a page.
    app.run("tap btnNext\nwait 2000\n");
    for (int visit = 0; visit < 2; ++visit) {  // a second screen wires itself anew, once
      app.run("tap mcHelp.btnHelp\nwait 600\n");
      for (const LinkRow& row : linkTable()) {
        const std::string clip = std::string("CreditsScreen.") + row.className;
        ASSERT_NE(app.at(clip), nullptr) << clip;
        // A store-only row is hidden just in the build without the store; other rows show in both.
        const bool shown = !row.storeOnly || store;
        EXPECT_EQ(app.shown(clip), shown) << clip << " store=" << store;
        // A row without an address is checked for visibility alone.
        if (!row.address) continue;
        // The list keeps growing through rows and visits, so only the difference counts. A handler
        // wired twice on the second visit would add two entries for one tap.
        const size_t before = app.dump()["opened"].size();
        if (shown) app.run("tap " + clip + "." + row.button + "\n");
        nlohmann::json opened = app.dump()["opened"];
        ASSERT_EQ(opened.size(), before + (shown ? 1 : 0)) << clip;
        if (shown) {
          EXPECT_EQ(opened.back(), *row.address) << clip;
          EXPECT_EQ(row.address->rfind("https://", 0), 0u) << clip;
        }
      }
      EXPECT_EQ(app.page(), 2);
      // Back closes the screen and 600 ms outlast its fade, so the next visit gets a new one.
      app.run("key back\nwait 600\n");
    }
  }
}

TEST(LinkClips, TheStoreAddressesHaveTheirForms) {
  EXPECT_NE(Const::strLinkApp5.find("/store/apps/developer?id="), std::string::npos);
  for (const std::string* a : {&Const::strLinkApp1, &Const::strLinkApp2, &Const::strLinkApp3,
                               &Const::strLinkApp4, &Const::strLinkApp6, &Const::strApplicationURL})
    EXPECT_NE(a->find("/store/apps/details?id="), std::string::npos) << *a;
  // 38 is the length of the expected ending, so the two must change together. On an address
  // shorter than that, substr would throw.
  const std::string& channel = Const::strChannelURL;
  EXPECT_EQ(channel.substr(channel.size() - 38), "?view_as=subscriber&sub_confirmation=1");
}

TEST(MoreApps, AnItemIsAsWideAsItsLabelAndCentresItsIcon) {
  struct Case {
    double title, width, iconX;
  };
  // The width is the title's plus 5, but at least 120: 60 gives 120, 115 just meets it, and 200
  // gives 205. The icon is 120 wide, so there it sits at (205 - 120) / 2 = 42.5.
  for (Case c : {Case{60, 120, 0}, Case{114.9, 120, 0}, Case{115, 120, 0}, Case{200, 205, 42.5}}) {
    AppItemLayout l = appItemLayout(c.title);
    EXPECT_DOUBLE_EQ(l.width, c.width) << c.title;
    EXPECT_DOUBLE_EQ(l.iconX, c.iconX) << c.title;
    EXPECT_DOUBLE_EQ(l.labelX, 0) << c.title;
  }
}

TEST(MoreApps, TheStripListsFifteenItemsSideBySideWithTheirLogos) {
  App app = bundleBuild(true);
  TextEngine text(std::string(ZL_BUNDLE) + "/fonts");
  // Set before the start screen is opened, because a tile takes its width from its measured label.
  app.rt->setTextEngine(&text);  // measured as drawn
  openStart(app);
  ASSERT_TRUE(app.shown(kStrip));
  auto* strip = app.at<mcApps_9>(kApps);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->totalObjects, 15);
  std::vector<AppIcon*> list = items(app);
  ASSERT_EQ(list.size(), 15u);
  // Where the next tile's left edge should be, summed up from the widths of those before it.
  double x = 0;
  bool wider = false;
  for (AppIcon* item : list) {
    auto* label = item->childAs<TextField>("txtLabel");
    auto* icon = item->childAs<mcIcon_1049>("mcIcons");
    ASSERT_TRUE(label && icon);
    const double w = label->def().width;
    EXPECT_DOUBLE_EQ(item->x(), x) << label->text();
    // The same rule as in appItemLayout, now with the real title's measured width.
    EXPECT_DOUBLE_EQ(w, std::max(120.0, label->textWidth() + 5)) << label->text();
    EXPECT_DOUBLE_EQ(icon->x(), (w - 120) / 2) << label->text();
    // The background is stretched to the tile's width, so it is compared with a small tolerance.
    EXPECT_NEAR(item->child("mcBg")->subtreeBounds().width, w, 1e-6) << label->text();
    ASSERT_NE(icon->pic(), nullptr);
    EXPECT_TRUE(icon->pic()->loaded()) << label->text();
    EXPECT_EQ(icon->pic()->contentBounds().width, 120);
    EXPECT_TRUE(icon->pic()->smoothing());
    wider = wider || w > 120;
    // Tiles stand 10 apart: one of width 205 at 0 puts the next at 215.
    x += w + 10;
  }
  // Without a wide title the loop would have tried only the 120 minimum.
  EXPECT_TRUE(wider) << "some title is wider than its icon";
  DisplayObject* container = app.at(kItems);
  EXPECT_GT(container->x(), 0) << "a margin before the first item";
  // The background spans the tiles and a margin at each end, which lets the strip come to rest
  // with equal space on both sides.
  EXPECT_NEAR(app.at("mcMoreApps.mcApps.mcBg")->subtreeBounds().width,
              2 * container->x() + container->subtreeBounds().width, 1e-6)
      << "and the same after the last";
  // An empty log means that no row of the bundle's list was reported or skipped.
  EXPECT_EQ(app.dump()["log"], nlohmann::json::array());
}

TEST(MoreApps, APressAndReleaseOpensTheItemOnlyWhenItMovedAtMostHundredUnitsSideways) {
  // dx and dy are the way from press to release, in stage units.
  struct Case {
    const char* what;
    double dx, dy;
    bool opens;
  };
  // The limit is inclusive and counts in both directions: 100 opens, 101 does not. Vertical travel
  // has no say, as the 60 down shows.
  const Case cases[] = {{"a tap", 0, 0, true},           {"100 sideways", 100, 0, true},
                        {"100 back", -100, 0, true},     {"101 sideways", 101, 0, false},
                        {"a long drag", -300, 0, false}, {"60 down", 0, 60, true}};
  for (const Case& c : cases) {
    App app = bundleBuild(true);
    openStart(app);
    std::vector<AppIcon*> list = items(app);
    ASSERT_GE(list.size(), 3u);
    // The press near the third item's left edge, so that the release, with the strip following
    // the finger less than one to one, still lands on an item.
    Rect r = list[2]->boundsIn(nullptr);
    // A leftward drag starts 10 inside the tile's right edge, any other 10 inside its left, which
    // leaves the finger the most room on the tile.
    const double x = r.x + (c.dx < 0 ? r.width - 10 : 10), y = r.y + 70;
    std::ostringstream s;
    // One move at the halfway point, then the release: for -300 the finger goes by -150 to -300.
    s << "press " << x << " " << y << "\nmove " << x + c.dx / 2 << " " << y + c.dy / 2
      << "\nrelease " << x + c.dx << " " << y + c.dy << "\n";
    app.run(s.str());
    nlohmann::json opened = app.dump()["opened"];
    ASSERT_EQ(opened.size(), c.opens ? 1u : 0u) << c.what;
    if (c.opens) {
      // The strip moves under the finger, so the tile at the release need not be the one pressed.
      // The address of any tile will do.
      bool known = false;
      for (AppIcon* item : items(app)) known = known || opened[0] == item->app_url;
      EXPECT_TRUE(known) << c.what << ": " << opened[0];
    }
  }
}

TEST(MoreApps, TheStripFollowsADragAndIgnoresReleasesThatDidNotStartOnIt) {
  App app = bundleBuild(true);
  openStart(app);
  auto* outer = app.at<mcAppWithMask_7>(kStrip);
  ASSERT_TRUE(outer && outer->scroller.kinetic());
  // The strip lies around y 960, so a press at 300 is well outside it and must leave the scroller
  // neither pressed nor dragging.
  app.run("press 375 300\nrelease 375 300\n");  // on the page, not on the strip
  EXPECT_FALSE(outer->scroller.pressed());
  EXPECT_FALSE(outer->scroller.kinetic()->dragging());
  // 400 units leftwards in 300 ms; the wait gives the strip time to come to rest.
  app.run("drag 600 960 200 960 300\nwait 1000\n");
  EXPECT_FALSE(outer->scroller.pressed());
  EXPECT_LT(app.at(kApps)->x(), -100) << "scrolled towards its end";
  EXPECT_TRUE(app.dump()["opened"].empty());
  // Two drags of 600 to the right are more than the first one moved it, so the strip must stop
  // exactly at its start.
  app.run("drag 100 960 700 960 300\ndrag 100 960 700 960 300\nwait 1000\n");
  EXPECT_DOUBLE_EQ(app.at(kApps)->x(), 0) << "rests at its start";
  const double margin = app.at(kItems)->x();
  EXPECT_NEAR(items(app).front()->boundsIn(nullptr).x, margin, 1e-6) << "the first tile whole";
  // How far the strip can travel: at the end its x is minus this value.
  const double overflow = outer->scroller.kinetic()->overflow();
  EXPECT_GT(overflow, 750) << "fifteen items are wider than two screens";
  // Four quick drags of 650 each, to get to the end whatever the exact overflow is.
  for (int i = 0; i < 4; ++i) app.run("drag 700 960 50 960 150\n");
  app.run("wait 1000\n");
  EXPECT_DOUBLE_EQ(app.at(kApps)->x(), -overflow) << "rests at its end, the last item in view";
  const Rect last = items(app).back()->boundsIn(nullptr);
  // The right-hand counterpart of the margin check at the start: the last tile ends one margin
  // before the 750 edge.
  EXPECT_NEAR(last.x + last.width, 750 - margin, 1e-6) << "the last tile whole";
  // Every drag here went far beyond 100 units sideways, so none may count as a tap.
  EXPECT_TRUE(app.dump()["opened"].empty());
}

TEST(MoreApps, OutsideTheStoreBuildTheStripIsHiddenButItsListLoads) {
  App app = bundleBuild(false);
  openStart(app);
  EXPECT_FALSE(app.shown(kStrip));
  EXPECT_EQ(app.at<mcApps_9>(kApps)->totalObjects, 15);
  // The tap goes where the strip would be; being hidden, it must not take it.
  app.run("tap 375 960\n");
  EXPECT_TRUE(app.dump()["opened"].empty());
}

// The real bundle with its own self_advert folder.
std::string bundleWithList(const std::string* list, const std::vector<std::string>& logos) {
  namespace fs = std::filesystem;
  // This folder must be a separate one from ZL_BUNDLE: its self_advert is deleted next, while the
  // logos are copied from there afterwards.
  std::string dir = test::bundleForBuild(ZL_BUNDLE, true);
  fs::remove_all(fs::path(dir) / "self_advert");
  fs::create_directories(fs::path(dir) / "self_advert" / "logo");
  // A null list leaves the file out altogether, which is how a missing list is tried.
  if (list) std::ofstream(fs::path(dir) / "self_advert" / "app_list.xml") << *list;
  for (const std::string& logo : logos)
    fs::copy_file(fs::path(ZL_BUNDLE) / "self_advert" / "logo" / logo,
                  fs::path(dir) / "self_advert" / "logo" / logo);
  // Written for every bundle made here: a logo that exists under a PNG name but cannot be decoded.
  std::ofstream(fs::path(dir) / "self_advert" / "logo" / "broken.png") << "not a picture";
  return dir;
}

TEST(MoreApps, AMissingListLeavesTheStripEmptyWithOneLogLine) {
  App app(test::bundleDocument(), appClasses(), bundleWithList(nullptr, {}));
  openStart(app);
  EXPECT_TRUE(items(app).empty());
  nlohmann::json log = app.dump()["log"];
  // std::find compares whole log entries, so the wording must match exactly.
  EXPECT_NE(std::find(log.begin(), log.end(), "IO Error: Unable to load xml file."), log.end());
}

TEST(MoreApps, UnsoundRowsAreSkippedAndALogoThatDoesNotLoadLeavesNoPicture) {
  // A byte order mark, then five rows: a good one, one whose address is not http or https, and
  // three whose logo is undecodable, absent or outside the logo folder. Only the bad address costs
  // a row its tile.
  const std::string list =
      "\xEF\xBB\xBF<root>"
      "<app title=\"One\" type=\"free\" logo=\"self_advert/logo/quran.png\">"
      "<app_url><![CDATA[https://apps.kelvanor.example/one]]></app_url></app>"
      "<app title=\"Evil\" type=\"free\" logo=\"self_advert/logo/quran.png\">"
      "<app_url><![CDATA[javascript:alert(1)]]></app_url></app>"
      "<app title=\"Broken logo\" type=\"free\" logo=\"self_advert/logo/broken.png\">"
      "<app_url><![CDATA[https://apps.kelvanor.example/two]]></app_url></app>"
      "<app title=\"Missing logo\" type=\"free\" logo=\"self_advert/logo/absent.png\">"
      "<app_url><![CDATA[https://apps.kelvanor.example/three]]></app_url></app>"
      "<app title=\"Escaping logo\" type=\"free\" logo=\"self_advert/logo/../../settings.json\">"
      "<app_url><![CDATA[https://apps.kelvanor.example/four]]></app_url></app>"
      "</root>";
  App app(test::bundleDocument(), appClasses(), bundleWithList(&list, {"quran.png"}));
  openStart(app);
  std::vector<AppIcon*> list2 = items(app);
  ASSERT_EQ(list2.size(), 4u);
  // totalObjects counts the rows of the list, the skipped one included, so it is 5 beside 4 tiles.
  EXPECT_EQ(app.at<mcApps_9>(kApps)->totalObjects, 5);
  // In tile order. The skipped row has no entry, so the three false values are the broken, missing
  // and escaping logos.
  std::vector<bool> pictured;
  for (AppIcon* item : list2)
    pictured.push_back(item->childAs<mcIcon_1049>("mcIcons")->pic()->loaded());
  EXPECT_EQ(pictured, (std::vector<bool>{true, false, false, false}));
  nlohmann::json log = app.dump()["log"];
  std::string all = log.dump();
  // Rows are numbered from 1 in the messages: app 2 is the bad address, app 5 the escaping logo.
  EXPECT_NE(all.find("app 2: its address is not an http or https address; skipped"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("app 5: its logo is not a PNG file in self_advert/logo/"), std::string::npos)
      << all;
  EXPECT_EQ(all.find("javascript"), std::string::npos) << "the address is not echoed";
}

// ---- the donation popups, outside the store build ----

std::string paymentUrl(const std::string& amount) {
  // The amount must come already percent-encoded, such as 10%20USD for 10 USD. The result is
  // compared as a whole string, so the order of the pairs matters too.
  return Const::strPaymentURL + "?cmd=_s-xclick&hosted_button_id=" + Const::strHostedButtonId +
         "&on0=Donate%20amount&os0=" + amount + "&currency_code=USD";
}

TEST(Donation, TheFormSendsTheChosenAmountOrTenDollarsWithTheFivePairsInOrder) {
  App app = bundleBuild(false);
  openLastPage(app);
  ASSERT_TRUE(app.shown("mcCon.btnPaypal"));
  EXPECT_FALSE(app.shown(kStrip));
  auto* form = app.at<mcPaypal_1017>("mcCon.mcPopup");
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->rbGrp);
  EXPECT_EQ(form->rbGrp->name(), "colorGrp");
  EXPECT_EQ(form->rbGrp->size(), 6);
  ASSERT_NE(form->rbGrp->selection(), nullptr);
  EXPECT_EQ(form->rbGrp->selection()->name(), "rb2") << "the authored default";
  EXPECT_EQ(form->strDonate, "10 USD");
  EXPECT_EQ(app.at<TextField>("mcCon.mcPopup.rb4.txtLabel")->text(), "$50");

  // Nothing was chosen, so the default goes out: strDonate is 10 USD and its space becomes %20 in
  // the address.
  app.run("tap mcCon.btnPaypal\ntap mcCon.mcPopup.submit\n");
  EXPECT_EQ(app.dump()["opened"], nlohmann::json::array({paymentUrl("10%20USD")}));
  EXPECT_FALSE(app.shown("mcCon.mcPopup")) << "hidden once the page opened";

  app.run("tap mcCon.btnPaypal\ntap mcCon.mcPopup.rb4\n");
  EXPECT_EQ(form->strDonate, "50 USD");
  // The buttons form one group, so choosing rb4 must clear rb2.
  EXPECT_FALSE(app.at<RadioButton>("mcCon.mcPopup.rb2")->selected());
  app.run("tap mcCon.mcPopup.rb6\ntap mcCon.mcPopup.submit\n");
  // Index 1 is the second submission; the first stays in the list.
  EXPECT_EQ(app.dump()["opened"][1], paymentUrl("250%20USD"));

  app.run("tap mcCon.btnPaypal\ntap mcCon.mcPopup.btnClose\n");
  EXPECT_FALSE(app.shown("mcCon.mcPopup"));
  // Still two: closing the form sends nothing.
  EXPECT_EQ(app.dump()["opened"].size(), 2u);
  EXPECT_EQ(app.page(), 177);
}

TEST(Donation, LeavingTheLastPageResetsTheForm) {
  App app = bundleBuild(false);
  openLastPage(app);
  app.run("tap mcCon.btnPaypal\ntap mcCon.mcPopup.rb5\n");
  ASSERT_EQ(app.at<mcPaypal_1017>("mcCon.mcPopup")->strDonate, "100 USD");
  // One page back and forward again, which leaves page 177 and returns to it.
  app.run("tap btnPrev\nwait 100\ntap btnNext\nwait 100\n");
  EXPECT_FALSE(app.shown("mcCon.mcPopup"));
  // Looked up after the return; no pointer is kept across the page turns.
  auto* form = app.at<mcPaypal_1017>("mcCon.mcPopup");
  EXPECT_EQ(form->strDonate, "10 USD");
  EXPECT_EQ(form->rbGrp->selection()->name(), "rb2");
}

TEST(Donation, ATapAnywhereOnTheBankDetailsHidesThem) {
  App app = bundleBuild(false);
  openLastPage(app);
  // Three points spread over the stage and the popup itself. Each round opens the details anew, so
  // they must also come back after being hidden.
  for (const char* where : {"tap 375 400", "tap 700 200", "tap 60 1100", "tap mcCon.mcPopup2"}) {
    app.run("tap mcCon.btnBankTransfer\n");
    ASSERT_TRUE(app.shown("mcCon.mcPopup2")) << where;
    app.run(std::string(where) + "\n");
    EXPECT_FALSE(app.shown("mcCon.mcPopup2")) << where;
  }
}

// A desktop without an opener: the address is not opened and says so.
struct NoOpener : UrlService {
  // False tells the caller that the address did not open, which is what keeps the form up.
  bool open(const std::string&) override { return false; }
};

TEST(Donation, APaymentPageThatDoesNotOpenLeavesTheFormUp) {
  // Declared before the app, which holds its address, so it is destroyed after it.
  NoOpener opener;
  test::OtherServicesApp app(test::bundleForBuild(ZL_BUNDLE, false),
                             [&](Services& s) { s.url = &opener; });
  // Page 177 is reached through the page dialog here, by typing the number and pressing enter.
  app.run(
      "tap mcPlay.btnPlay\nwait 60\ntap btnPage\nwait 60\ntype mcPageDialog.txtPage 177\n"
      "key enter\ntap mcCon.btnPaypal\ntap mcCon.mcPopup.submit\n");
  DisplayObject* form = app.rt->root()->find("mcCon.mcPopup");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->visible()) << "the user may submit again or close it";
}

TEST(Donation, TheStoreBuildOffersNeitherPopup) {
  App app = bundleBuild(true);
  openLastPage(app);
  EXPECT_FALSE(app.shown("mcCon.btnPaypal"));
  EXPECT_FALSE(app.shown("mcCon.btnBankTransfer"));
}

TEST(BundleSettings, ABrokenSettingsFileIsReportedAndTheStoreBuildKept) {
  // An empty file, JSON cut short, an array where an object belongs, and a string where a boolean
  // belongs. Each must leave the flag true and name the file in the log.
  for (const char* settings : {"", "{", "[]", "{\"isGooglePlayStore\": \"no\"}"}) {
    App app(test::bundleDocument(), appClasses(), test::bundleWithSettings(ZL_BUNDLE, settings));
    EXPECT_TRUE(app.state().isGooglePlayStore) << settings;
    std::string log = app.dump()["log"].dump();
    EXPECT_NE(log.find("settings.json: "), std::string::npos) << settings;
  }
}

}  // namespace
}  // namespace zl
