// Sharing on a desktop: the picture saved as PNG under the data folder, the text beside it (and
// on the clipboard where there is one), and a notice naming the folder that the user is shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/window_services.h"
#include "runtime/render/compositor.h"
#include "runtime/services/drawn_dialog.h"
#include "tests/support/fixture.h"

namespace zl::sdl {
namespace {

// One request goes through two WindowServices that differ only in the modal notice setting: with
// it on, a dialog is left pending; with it off, the notice appears only in the recorded log.
TEST(WindowShare, SavesThePictureAndTellsTheUserWhere) {
  namespace fs = std::filesystem;
  const std::string data = test::freshDir("share");
  WindowServices services(data, ZL_BUNDLE, false);
  services.setModalNotices(true);
  ShareRequest r;
  r.subject = "Zelvaro - A timepass game on android play store!";
  r.message = "Play 'Zelvaro'";
  // The pixel vector holds width times height entries, here 3 * 2 = 6.
  r.image = Image{3, 2, std::vector<uint32_t>(6, 0xff336699u)};
  services.share(r);

  const fs::path folder = fs::path(data) / "shared";
  std::vector<fs::path> pngs, texts;
  // Everything without a .png extension lands in texts, so a stray file of another kind breaks the
  // count of one below.
  for (const auto& e : fs::directory_iterator(folder))
    (e.path().extension() == ".png" ? pngs : texts).push_back(e.path());
  ASSERT_EQ(pngs.size(), 1u);
  ASSERT_EQ(texts.size(), 1u);
  std::optional<Image> saved = readPng(pngs[0].string());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 3);
  EXPECT_EQ(saved->pixels, r.image->pixels);
  EXPECT_EQ(test::readFile(texts[0].string()), r.subject + "\n\n" + r.message + "\n");

  ASSERT_TRUE(services.dialogPending()) << "a box the user dismisses";
  nlohmann::json rec = services.recorded();
  EXPECT_EQ(rec["dialog"]["buttons"], nlohmann::json::array({"OK"}));
  const std::string notice = rec["dialog"]["message"];
  EXPECT_NE(notice.find(folder.string()), std::string::npos) << notice;
  // The record keeps the picture's width and height, not its pixels.
  EXPECT_EQ(rec["shares"][0]["image"], nlohmann::json::array({3, 2}));

  WindowServices scripted(test::freshDir("share"), ZL_BUNDLE, false);
  scripted.setModalNotices(false);
  scripted.share(r);
  EXPECT_FALSE(scripted.dialogPending()) << "nobody to click it away";
  EXPECT_NE(
      scripted.recorded()["log"].dump().find("notice: The picture and the text are saved in "),
      std::string::npos);
}

TEST(WindowShare, AFolderThatCannotBeMadeIsToldToo) {
  const std::string data = test::freshDir("share");
  // The temporary stream closes at the end of this statement, so a regular file already holds the
  // name "shared" when share() needs a directory there.
  std::ofstream(data + "/shared") << "a file where the folder would go";
  WindowServices services(data, ZL_BUNDLE, false);
  services.setModalNotices(true);
  ShareRequest r;
  r.image = Image{1, 1, {0xffffffffu}};
  services.share(r);
  ASSERT_TRUE(services.dialogPending());
  const std::string notice = services.recorded()["dialog"]["message"];
  // rfind with position 0 can match only at the start, which makes this a prefix test; the text
  // after the prefix is left open and printed on failure.
  EXPECT_EQ(notice.rfind("Could not save the picture and the text: cannot create ", 0), 0u)
      << notice;
}

TEST(WindowShare, WithTheApplicationRunningTheNoticeIsItsOwnInUrdu) {
  WindowServices services(test::freshDir("share"), ZL_BUNDLE, false);
  services.setModalNotices(true);
  // The runtime is declared after the services it uses, so it is destroyed before them.
  Runtime rt(loadDocumentFile(std::string(ZL_BUNDLE) + "/document.json"), {}, services.services());
  // Attaching must come before share(): with a runtime attached, the notice goes to its dialogs
  // instead of the pending box seen in the tests above.
  services.attach(&rt);
  ShareRequest r;
  r.image = Image{1, 1, {0xffffffffu}};
  services.share(r);
  EXPECT_FALSE(services.dialogPending()) << "no system box";
  nlohmann::json notice = rt.dialogs().state();
  ASSERT_FALSE(notice.is_null());
  EXPECT_EQ(notice["buttons"], nlohmann::json::array({"OK"}));
  EXPECT_NE(notice["message"].get<std::string>().find("/shared"), std::string::npos) << notice;
  // The last child of the stage is the dialog just opened; the pointer is borrowed and the stage
  // keeps ownership.
  DisplayObject* drawn = rt.stage().children().back().get();
  auto* urdu = drawn->childAs<TextField>("txtMessageUr");
  ASSERT_NE(urdu, nullptr);
  EXPECT_NE(urdu->text().find("محفوظ"), std::string::npos) << urdu->text();
}

}  // namespace
}  // namespace zl::sdl
