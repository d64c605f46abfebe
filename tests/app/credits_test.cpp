// The credits screen on the real bundle, through the driver: opening from the help button, the
// capture, the fades, its four actions and its closing.

#include "credits/credits_screen.h"
#include "tests/app/app_fixture.h"
#include "tests/app/other_services.h"

namespace zl {
namespace {

using test::App;

// Drives the credits screen by text commands and checks the state they leave. A test builds its
// own app, opens the book, runs taps, keys and waits, then reads the live screen through screen()
// or the JSON of dump(), where creditWindow, log, shares, mails and opened tell what happened. The
// waits carry the meaning: a fade lasts 500 ms, so 600 outlasts it and 400 falls inside it. The
// screen belongs to the root's child list, so a pointer to it is of use only until the fade-out
// ends.
const char* kScreen = "CreditsScreen";

// Gives null when no credits screen is open; the closing tests rely on that.
CreditsScreen* screen(App& app) { return app.at<CreditsScreen>(kScreen); }
// Counts the root's direct children by type, not by name, so a second screen under the same name
// would still be noticed. Each comparison adds 0 or 1.
int screens(App& app) {
  int n = 0;
  for (const auto& c : app.rt->root()->children()) n += dynamic_cast<CreditsScreen*>(c.get()) != 0;
  return n;
}
std::string path(const std::string& element) { return std::string(kScreen) + "." + element; }
// The help button lies under the open screen, out of reach: ask as it would.
void askAgain(App& app) {
  Event again(Const::GO_TO_CREDITS, true, true);
  app.at("mcHelp")->dispatch(again);
}

// Into the book and onto page 3, the credits open and fully shown.
void openCredits(App& app) {
  app.openBook();
  // Two taps on btnNext lead from page 1 to page 3. The 600 ms outlast the 500 ms fade-in, during
  // which the screen takes no taps.
  app.run("tap btnNext\ntap btnNext\ntap mcHelp.btnHelp\nwait 600\n");
}

TEST(Credits, OnlyTheBookScreenOffersTheHelpButton) {
  App app = App::bundle();
  for (const char* label : {"start", "play"}) {
    app.root().gotoAndStop(label);
    EXPECT_EQ(app.at("mcHelp"), nullptr) << label;
  }
  app.root().gotoAndStop(1);
  EXPECT_EQ(app.at("mcHelp"), nullptr);
  // The positive half: without it the null checks above would also pass if the name were simply
  // wrong.
  app.openBook();
  EXPECT_NE(app.at("mcHelp"), nullptr);
}

TEST(Credits, TheHelpButtonOpensOneScreenOnTopThatCapturesThePageBehindIt) {
  App app = App::bundle();
  app.openBook();
  app.run("tap btnNext\nwait 100\n");
  // The reference picture, taken before anything covers the page; the screen's own capture must
  // match it pixel for pixel.
  const Image behind = app.rt->capture(app.rt->root());
  app.run("tap mcHelp.btnHelp\n");
  CreditsScreen* s = screen(app);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(app.dump()["statics"]["creditWindow"], true);
  ASSERT_TRUE(s->capture().has_value());
  EXPECT_EQ(s->capture()->width, 750);
  EXPECT_EQ(s->capture()->height, 1334);
  EXPECT_TRUE(s->capture()->pixels == behind.pixels) << "the page, not the credits screen";
  app.run("wait 600\n");
  EXPECT_FALSE(app.rt->capture(app.rt->root()).pixels == behind.pixels) << "now it shows";
  EXPECT_EQ(app.rt->root()->children().back().get(), s) << "topmost once faded in";

  // A request while the screen is open must neither add a second one nor replace the first, hence
  // both the count and the pointer. The log line is the trace the refusal leaves.
  askAgain(app);
  EXPECT_EQ(screens(app), 1);
  EXPECT_EQ(screen(app), s);
  nlohmann::json log = app.dump()["log"];
  EXPECT_NE(std::find(log.begin(), log.end(), "window is not nulls"), log.end());
}

TEST(Credits, FadesInWithAnElasticEaseInOverHalfASecond) {
  App app = App::bundle();
  app.openBook();
  app.run("tap mcHelp.btnHelp\n");
  CreditsScreen* s = screen(app);
  ASSERT_NE(s, nullptr);
  // Both bounds are inclusive, so equal bounds demand an exact alpha: 0 at the start and 1 at the
  // end.
  struct Step {
    int waitMs;
    double low, high;
  };
  // Elastic ease-in: hardly anything for most of the time, then the snap to full.
  for (Step st : {Step{0, 0, 0}, Step{250, 0, 0.05}, Step{150, 0, 0.3}, Step{100, 1, 1}}) {
    // The waits add up: alpha is read at 0, 250, 400 and 500 ms after the tap.
    app.run("wait " + std::to_string(st.waitMs) + "\n");
    EXPECT_GE(s->alpha(), st.low) << app.rt->now();
    EXPECT_LE(s->alpha(), st.high) << app.rt->now();
  }
  EXPECT_FALSE(s->fading());
}

// Until the fade-in ends (500 ms) no tap reaches the screen: the second tap of a double tap on
// the help button would land on what appeared under it.
TEST(Credits, ShareFeedbackAndOurWorkWorkOnceTheFadeInHasEnded) {
  App app = App::bundle();
  app.openBook();
  app.run("tap mcHelp.btnHelp\nwait 150\n");
  app.run("tap " + path("btnShareToFriends") + "\ntap " + path("btnSendFeedback") + "\ntap " +
          path("btnOurWork") + "\n");
  nlohmann::json d = app.dump();
  EXPECT_TRUE(d["shares"].empty());
  EXPECT_TRUE(d["mails"].empty());
  EXPECT_TRUE(d["opened"].empty());
  EXPECT_TRUE(app.shown(path("txtDebug")));
  // The waits now come to 210 ms: txtDebug, still shown after 150, has gone, but the fade-in goes
  // on.
  app.run("wait 60\n");
  EXPECT_FALSE(app.shown(path("txtDebug")));
  app.run("tap " + path("btnShareToFriends") + "\ntap " + path("btnMail") + "\n");
  EXPECT_TRUE(app.dump()["shares"].empty()) << "still fading in";
  EXPECT_TRUE(app.dump()["opened"].empty());
  // 150 + 60 + 300 makes 510 ms, just past the end of the fade-in, so the same taps now count.
  app.run("wait 300\n");
  app.run("tap " + path("btnShareToFriends") + "\ntap " + path("btnSendFeedback") + "\ntap " +
          path("btnOurWork") + "\ntap " + path("btnMail") + "\nwait 10\n");
  d = app.dump();
  ASSERT_EQ(d["shares"].size(), 1u);
  EXPECT_EQ(d["shares"][0]["subject"], "Zelvaro - A timepass game on android play store!");
  const std::string store = Const::strApplicationURL;
  EXPECT_EQ(d["shares"][0]["message"],
            "Yah namaz ki urdu me ek aasan aap hai. Isme Arabic ayat ki sound hai.Ise yaha se "
            "download kare " +
                store + ", Play 'Zelvaro' on android at " + store);
  EXPECT_EQ(d["shares"][0]["image"], nlohmann::json::array({750, 1334}));
  // One mail for two mail-like taps: btnSendFeedback goes through the mail service, while btnMail
  // opens a mailto address and so shows up under opened, after the address from btnOurWork.
  ASSERT_EQ(d["mails"].size(), 1u);
  EXPECT_EQ(d["mails"][0]["subject"], "Zelvaro");
  EXPECT_EQ(d["mails"][0]["to"], Const::strFeedbackMail);
  EXPECT_EQ(d["mails"][0]["body"], "");
  EXPECT_EQ(d["opened"],
            nlohmann::json::array({Const::FB_APPS_URL, "mailto:" + Const::strFeedbackMail}));
  EXPECT_EQ(app.at<TextField>(path("txtDebug"))->text(), "debug\nMail sent!") << "seen by no one";
  for (const std::string& address : {store, Const::FB_APPS_URL})
    EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
}

TEST(Credits, AClickOnTheCloseButtonTheHeaderTheBackgroundOrAPictureClosesIt) {
  struct Case {
    const char* what;
    std::string tap;
  };
  const Case cases[] = {{"close button", "tap " + path("mcHead.btnClose")},
                        {"header", "tap 375 60"},
                        {"background beside the pictures", "tap 230 190"},
                        {"background under the links", "tap 30 1300"},
                        {"pic", "tap " + path("pic")},
                        {"pic1", "tap " + path("pic1")},
                        {"pic2", "tap " + path("pic2")}};
  for (const Case& c : cases) {
    // A new app for each case, so that no close can profit from an earlier one.
    App app = App::bundle();
    openCredits(app);
    CreditsScreen* first = screen(app);
    // 400 ms is still inside the 500 ms fade-out: the screen and its flag must both last until the
    // fade is over.
    app.run(c.tap + "\nwait 400\n");
    EXPECT_EQ(screen(app), first) << c.what << ": still fading out";
    EXPECT_EQ(app.dump()["statics"]["creditWindow"], true) << c.what;
    app.run("wait 100\n");
    EXPECT_EQ(screen(app), nullptr) << c.what;
    EXPECT_EQ(app.dump()["statics"]["creditWindow"], false) << c.what;
    // The page is unchanged, so the closing tap did not also act on the book underneath.
    EXPECT_EQ(app.page(), 3) << c.what;
    // Opening again shows that the close cleared what makes a request be refused while a screen is
    // open.
    app.run("tap mcHelp.btnHelp\n");
    EXPECT_NE(screen(app), nullptr) << c.what << ": a fresh one opens";
  }
}

TEST(Credits, TheCreditsTextIsTheBundlesFileAndNamesEverySourceAndItsLicence) {
  App app = App::bundle();
  openCredits(app);
  // The text field must equal the file exactly, so the names searched for below are on the screen
  // as well.
  const std::string file = test::readFile(std::string(ZL_BUNDLE) + "/credits.txt");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(app.at<TextField>(path("mcText.txtCredits"))->text(), file);
  for (const char* named :
       {"Noto Nastaliq Urdu", "Noto Naskh Arabic", "Amiri", "SIL Open Font Licence 1.1",
        "quran-json", "CC BY-SA 4.0", "SDL2 - zlib", "FreeType - FreeType Licence",
        "HarfBuzz - MIT", "FriBidi - LGPL 2.1 or later", "libpng",
        "libopusfile, libopus, libogg - BSD", "pugixml - MIT", "nlohmann-json - MIT",
        "CLI11 - BSD 3-clause", "eSpeak NG - GPL 3", "Hanafi", "synthesised"})
    EXPECT_NE(file.find(named), std::string::npos) << named;
}

TEST(Credits, BackClosesOnlyTheScreen) {
  App app = App::bundle();
  openCredits(app);
  // Kept from before the key: page, label and lastTime must all stay as they were, which shows
  // that the root did not handle Back too.
  const auto lastTime = app.root().lastTime;
  app.run("key back\n");
  EXPECT_NE(screen(app), nullptr) << "fading out";
  EXPECT_EQ(app.page(), 3);
  EXPECT_EQ(app.root().currentLabel(), "main");
  EXPECT_EQ(app.root().lastTime, lastTime);
  EXPECT_FALSE(app.dump()["exited"]);
  app.run("wait 500\n");
  EXPECT_EQ(screen(app), nullptr);
  app.run("wait 3000\nkey back\n");
  EXPECT_EQ(app.page(), 2) << "with the screen gone, Back steps back a page again";
}

TEST(Credits, CloseDuringAFadeReplacesItAndTheScreenGoesOnceAtTheEndOfTheLast) {
  App app = App::bundle();
  openCredits(app);
  CreditsScreen* s = screen(app);
  app.run("key back\nwait 300\n");
  const double reached = s->alpha();
  askAgain(app);  // while fading out: ignored
  EXPECT_EQ(screens(app), 1);
  // The second Back comes 300 ms into the first fade-out. After another 300 ms the first would
  // have ended, at 500 of 600 ms, so a screen still there proves that the newer fade replaced it.
  app.run("key back\nwait 300\n");
  EXPECT_EQ(screen(app), s) << "the second fade-out started later";
  // The new fade goes on from the alpha already reached; a jump back to full would break this.
  EXPECT_LE(s->alpha(), reached);
  // 300 + 200 ms completes the second fade-out.
  app.run("wait 200\n");
  EXPECT_EQ(screens(app), 0);
  EXPECT_EQ(app.dump()["statics"]["creditWindow"], false);
  app.run("wait 1000\n");  // nothing completes a second time
  EXPECT_EQ(screens(app), 0);
}

TEST(Credits, WithoutShareOrMailTheirButtonsDoNothing) {
  test::OtherServicesApp app(ZL_BUNDLE, [](Services& s) {
    s.share = nullptr;
    s.mail = nullptr;
  });
  // The script ends in dump and the whole result is parsed, so no other command in it may print
  // anything.
  nlohmann::json d = nlohmann::json::parse(
      app.run("tap mcPlay.btnPlay\nwait 60\ntap mcHelp.btnHelp\nwait 600\n"
              "tap CreditsScreen.btnShareToFriends\ntap CreditsScreen.btnSendFeedback\ndump\n"));
  EXPECT_TRUE(d["shares"].empty());
  EXPECT_TRUE(d["mails"].empty());
  EXPECT_EQ(app.rt->root()->find("CreditsScreen.txtDebug")->visible(), false);
}

TEST(Credits, ADoubleTapOnTheHelpButtonOpensOnlyTheScreen) {
  App app = App::bundle();
  app.openBook();
  // The second tap lands where the screen's mail button appears.
  app.run("tap mcHelp.btnHelp\nwait 150\ntap mcHelp.btnHelp\nwait 1000\n");
  nlohmann::json d = app.dump();
  EXPECT_TRUE(d["opened"].empty()) << d["opened"];
  EXPECT_TRUE(d["mails"].empty());
  EXPECT_EQ(d["statics"]["creditWindow"], true) << "the screen stays open";
}

}  // namespace
}  // namespace zl
