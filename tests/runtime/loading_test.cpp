// Loading from the install directory: completions arrive between frames, failures as failures.

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/render/compositor.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

// Loads XML and pictures from a small install folder and checks when and how the completion
// callbacks run. A load call only queues its result; advanceTo or runPosted delivers it, unless
// the owner has been destroyed by then.
struct Install : test::Harness {
  // Static because its result is an argument to the base constructor, before Install itself
  // exists.
  static std::string makeDir() {
    std::string dir = test::freshDir("install");
    std::ofstream(dir + "/list.xml") << "<apps><app name=\"a\"/><app name=\"b\"/></apps>";
    std::ofstream(dir + "/broken.xml") << "<apps><app name=";
    Image img{2, 1, {0xffff0000u, 0x8000ff00u}};
    writePng(img, dir + "/dot.png");
    // This file really exists beside the folder, so loading "../secret.txt" fails because the path
    // leaves the folder, not because nothing is there.
    std::ofstream(dir + "/../secret.txt") << "not ours";
    return dir;
  }
  Install() : Harness(test::fixtureDocument(), {}, makeDir()) { rt->start(); }
};

TEST(Loading, CompletionsArriveBetweenFramesNotDuringTheCall) {
  Install h;
  bool done = false;
  int apps = 0;
  h.rt->loadXml("list.xml", h.root(), [&](bool ok, const pugi::xml_document& xml) {
    done = ok;
    // In pugixml empty() is true for a missing attribute, so this counts the elements that have a
    // name.
    for (auto app : xml.child("apps").children("app")) apps += !app.attribute("name").empty();
  });
  EXPECT_FALSE(done);
  // 1 ms is well before the first tick at 41.7 ms, so delivery does not wait for a tick.
  h.rt->advanceTo(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(apps, 2);
}

TEST(Loading, FailuresArriveAsFailures) {
  Install h;
  std::vector<std::string> failed;
  for (const char* path : {"missing.xml", "broken.xml", "../secret.txt", "/etc/hostname"})
    h.rt->loadXml(path, h.root(), [&failed, path](bool ok, const pugi::xml_document&) {
      if (!ok) failed.push_back(path);
    });
  h.rt->runPosted();
  EXPECT_EQ(failed, (std::vector<std::string>{"missing.xml", "broken.xml", "../secret.txt",
                                              "/etc/hostname"}));
  EXPECT_FALSE(h.platform.logLines().empty());
}

TEST(Loading, PicturesDecodeAndADeadOwnerHearsNothing) {
  Install h;
  Image got;
  h.rt->loadImage("dot.png", h.root(), [&](bool ok, const Image& img) {
    if (ok) got = img;
  });
  bool called = false;
  {
    Container owner(*h.rt, "Gone");
    h.rt->loadImage("dot.png", owner, [&](bool, const Image&) { called = true; });
  }
  h.rt->runPosted();
  EXPECT_EQ(got.width, 2);
  EXPECT_EQ(got.height, 1);
  ASSERT_EQ(got.pixels.size(), 2u);
  EXPECT_EQ(got.pixels[0], 0xffff0000u);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace zl
