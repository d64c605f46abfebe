// Capture draws the tree with the window's own drawing code, at the stage's size.

#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zl {
namespace {

TEST(Capture, DrawsTheStageOrOneSubtreeAtStageSize) {
  test::Harness h(test::fixtureDocument());
  h.rt->start();
  Image all = h.rt->capture();
  ASSERT_EQ(all.width, 750);
  ASSERT_EQ(all.height, 1334);
  // Pixels are stored row by row, so (10, 10) in an image 750 wide is index 7510.
  auto px = [](const Image& img, int x, int y) {
    return img.pixels[static_cast<size_t>(y) * img.width + x];
  };
  EXPECT_EQ(px(all, 10, 10), 0xffff3366u) << "the root's background box";
  EXPECT_EQ(px(all, 120, 630), 0xffff3366u) << "the button's box at 100, 600";
  EXPECT_EQ(px(all, 600, 1200), 0xffffffffu) << "nothing drawn there";

  // The subtree's image is as large as the stage, so the same coordinates can be compared in both
  // captures, and pixels outside the button stay white.
  Image button = h.rt->capture(h.at("btnGo"));
  EXPECT_EQ(px(button, 120, 630), 0xffff3366u) << "a subtree keeps its place on the stage";
  EXPECT_EQ(px(button, 10, 10), 0xffffffffu) << "and draws nothing else";
}

}  // namespace
}  // namespace zl
