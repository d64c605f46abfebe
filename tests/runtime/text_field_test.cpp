// Text fields share their symbol's definition until one of them is given a width of its own.

#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zl {
namespace {

TEST(TextField, AWidthOfItsOwnLeavesTheSymbolAndTheOtherInstances) {
  test::Harness h(parseDocument(R"({"root": "R", "symbols": [
    {"class": "R", "kind": "clip", "placements": [{"name": "a", "symbol": "T"},
                                                 {"name": "b", "symbol": "T"}]},
    {"class": "T", "kind": "text", "width": 120, "size": 30, "text": "hi"}]})"));
  h.rt->start();
  auto* a = h.at<TextField>("a");
  auto* b = h.at<TextField>("b");
  ASSERT_TRUE(a && b);
  a->setWidth(300);
  EXPECT_EQ(a->def().width, 300);
  EXPECT_EQ(a->def().size, 30) << "the rest of the definition comes along";
  EXPECT_EQ(a->contentBounds().width, 300);
  EXPECT_EQ(b->def().width, 120);
  EXPECT_EQ(h.rt->document().symbol("T")->text().width, 120);
  a->setWidth(200);
  EXPECT_EQ(a->def().width, 200);
  EXPECT_EQ(b->contentBounds().width, 120);
}

}  // namespace
}  // namespace zl
