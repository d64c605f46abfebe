// Text fields share their symbol's definition until one of them is given a width of its own;
// an input's selection and length limit decide what typing does.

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

TEST(TextField, TypingReplacesASelectionAndStopsAtTheLimit) {
  test::Harness h(parseDocument(R"({"root": "R", "symbols": [
    {"class": "R", "kind": "clip", "placements": [{"name": "in", "symbol": "T"}]},
    {"class": "T", "kind": "text", "width": 120, "input": true, "allowed": "0-9", "text": ""}]})"));
  h.rt->start();
  auto* in = h.at<TextField>("in");
  ASSERT_TRUE(in);
  in->setMaxChars(3);
  in->selectAll();
  EXPECT_FALSE(in->selected()) << "nothing to select in an empty field";
  struct Case {
    const char* start;
    bool select;
    const char* typed;  // '<' is Backspace
    const char* after;
  };
  for (Case c :
       {Case{"59", true, "102", "102"}, Case{"59", false, "102", "591"}, Case{"59", true, "<", ""},
        Case{"59", false, "<", "5"}, Case{"123", false, "4", "123"}, Case{"123", true, "4", "4"},
        Case{"7", true, "x", "7"}}) {
    in->setText(c.start);
    if (c.select) in->selectAll();
    EXPECT_EQ(in->selected(), c.select);
    for (const char* p = c.typed; *p; ++p) {
      if (*p == '<')
        in->backspace();
      else
        in->typeCharacter(static_cast<char32_t>(*p));
    }
    EXPECT_EQ(in->text(), c.after) << c.start << (c.select ? " selected, " : ", ") << c.typed;
    // A refused character leaves the selection; anything that changed the text ends it.
    EXPECT_EQ(in->selected(), c.select && in->text() == c.start) << c.start << " " << c.typed;
  }
}

}  // namespace
}  // namespace zl
