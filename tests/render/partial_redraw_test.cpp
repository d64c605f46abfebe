// Redrawing only what changed: after each change on a real page, the rectangles the window's
// compositor redraws leave the frame exactly as a full compose of the same tree draws it.

#include <gtest/gtest.h>

#include <functional>

#include "runtime/render/compositor.h"
#include "runtime/text/text_engine.h"
#include "tests/app/app_fixture.h"

namespace zl {
namespace {

// The constructor leaves a turned page already composed into frame, with its damage taken, so a
// test's first change is judged against a complete picture. Tests then alternate a change to app's
// tree with compose(), and compare frame with reference().
struct Window {
  explicit Window(double scale) : scale(scale), compositor(ZL_BUNDLE, text) {
    app.rt->setTextEngine(&text);
    app.openBook();
    app.turnTo(12);
    app.rt->advanceTo(app.rt->now() + 100);
    compose();
  }
  // What the window does for one frame; returns the plan it followed.
  Compositor::Redraw compose() {
    // On the first call frame has no width, so no plan is asked for and this default one decides.
    // It has to be full, or nothing would be drawn.
    Compositor::Redraw plan;
    if (frame.width > 0)
      plan = compositor.plan(app.rt->takeDamage(), frame.width, frame.height, scale);
    else
      app.rt->takeDamage();
    // Damage is taken on both paths above, so changes that this frame already shows are not listed
    // again for the next.
    if (plan.full)
      compositor.draw(app.rt->stage(), frame, 750, 1334, scale, true);
    else
      for (const PixelRect& r : plan.rects) compositor.drawRegion(app.rt->stage(), frame, scale, r);
    return plan;
  }
  // The same tree composed whole by a compositor of its own.
  Image reference() {
    Compositor fresh(ZL_BUNDLE, text);
    Image img;
    fresh.draw(app.rt->stage(), img, 750, 1334, scale);
    return img;
  }
  double scale;
  test::App app = test::App::bundle();
  // Must stay declared above compositor, which is built from it: members are built in declaration
  // order.
  TextEngine text{std::string(ZL_BUNDLE) + "/fonts"};
  Compositor compositor;
  // Kept from one compose() to the next, since a partial redraw writes only its rectangles and
  // relies on the older pixels around them.
  Image frame;
};

// Counts unequal pixels. A size mismatch gives -1, so a check against 0 fails for that as well.
long differing(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

struct Change {
  const char* what;
  std::function<void(test::App&)> apply;
  bool partial;  // whether it may be redrawn in parts
};

TEST(PartialRedraw, EachChangeRedrawsToTheFullComposeOfTheSameTree) {
  // The changes build up on one window, so their order matters: btnNext is hidden before it is
  // shown again, and btnPrev is removed only after the entries that move and fade it.
  const std::vector<Change> changes = {
      {"the page number", [](test::App& a) { a.at<TextField>("txtPage")->setText("99 / 177"); },
       true},
      {"a longer page number",
       [](test::App& a) { a.at<TextField>("txtPage")->setText("123456789 / 177"); }, true},
      {"a control hidden", [](test::App& a) { a.at("btnNext")->setVisible(false); }, true},
      {"the control shown again", [](test::App& a) { a.at("btnNext")->setVisible(true); }, true},
      {"a control moved by a fraction",
       [](test::App& a) { a.at("btnPrev")->setX(a.at("btnPrev")->x() + 7.25); }, true},
      {"a control half transparent", [](test::App& a) { a.at("btnPrev")->setAlpha(0.5); }, true},
      {"a button pressed",
       [](test::App& a) {
         // Only direct children of the root are pressed, and the kind check is what makes the cast
         // valid.
         for (const auto& c : a.root().children())
           if (c->kind() == DisplayKind::Button) static_cast<Button*>(c.get())->setPressed(true);
       },
       true},
      {"a control removed", [](test::App& a) { a.root().removeChild(a.at("btnPrev")); }, true},
      {"two changes far apart",
       [](test::App& a) {
         a.at<TextField>("txtPage")->setText("7");
         a.at("btnNext")->setY(a.at("btnNext")->y() - 30);
       },
       true},
      {"a page turn", [](test::App& a) { a.turnTo(40); }, false},
      {"the page number after the turn",
       [](test::App& a) { a.at<TextField>("txtPage")->setText("40 / 177"); }, true},
  };
  // At 0.7 element edges fall between pixels: the 7.25 move becomes 5.075 pixels, so a rectangle
  // rounded too tightly would leave stale pixels.
  for (double scale : {1.0, 0.7}) {
    Window w(scale);
    for (const Change& c : changes) {
      c.apply(w.app);
      Compositor::Redraw plan = w.compose();
      // The pixel comparison alone would also pass if every plan were full, so the kind of plan is
      // checked too.
      EXPECT_EQ(!plan.full, c.partial) << c.what << " at scale " << scale;
      EXPECT_EQ(differing(w.frame, w.reference()), 0) << c.what << " at scale " << scale;
    }
  }
}

TEST(PartialRedraw, APageNumberRedrawsLittleAndNothingRedrawsNothing) {
  Window w(1.0);
  Compositor::Redraw idle = w.compose();
  EXPECT_FALSE(idle.full);
  EXPECT_TRUE(idle.rects.empty()) << "no change, no rectangle";

  w.app.at<TextField>("txtPage")->setText("5 / 177");
  Compositor::Redraw plan = w.compose();
  ASSERT_FALSE(plan.full);
  // Overlapping rectangles count twice, so the sum never understates the pixels covered. The bound
  // below is 1000500 / 20 = 50025 pixels.
  long area = 0;
  for (const PixelRect& r : plan.rects) area += r.area();
  EXPECT_GT(area, 0);
  EXPECT_LT(area, 750L * 1334 / 20) << "a page number is a small part of the stage";
}

// Every element below the stage: a change to any of them is listed as damage.
void elementsBelow(DisplayObject& o, std::vector<DisplayObject*>& out) {
  for (const auto& c : o.children()) {
    out.push_back(c.get());
    elementsBelow(*c, out);
  }
}

TEST(PartialRedraw, ManyChangesOrAnUnplacedOneRedrawTheWholeStage) {
  Window w(1.0);
  // One pass more than the limit, yet all on one element, so counting changes instead of elements
  // would make this plan full.
  for (size_t i = 0; i <= Runtime::kDamageLimit; ++i)
    w.app.at<TextField>("txtPage")->setText(std::to_string(i));  // one element: listed once
  EXPECT_FALSE(w.compose().full);

  std::vector<DisplayObject*> all;
  elementsBelow(w.app.rt->stage(), all);
  // The last loop indexes all[kDamageLimit], so the list needs at least one element more than the
  // limit.
  ASSERT_GT(all.size(), Runtime::kDamageLimit) << "the page has enough elements to pass the limit";
  for (size_t i = 0; i < Runtime::kDamageLimit; ++i) all[i]->setAlpha(0.5);
  Damage listed = w.app.rt->takeDamage();
  EXPECT_FALSE(listed.full) << "as many changed elements as the limit are listed one by one";
  EXPECT_EQ(listed.changed.size(), Runtime::kDamageLimit);
  // 0.25 differs from the 0.5 just set, so each element really changes again.
  for (size_t i = 0; i <= Runtime::kDamageLimit; ++i) all[i]->setAlpha(0.25);
  EXPECT_TRUE(w.app.rt->takeDamage().full) << "one more than the limit";
  // The damage taken directly above was never drawn, so frame lags behind the tree. Marking a
  // change with no element forces the full redraw that catches up.
  w.app.rt->markChanged();
  EXPECT_TRUE(w.compose().full);
  EXPECT_EQ(differing(w.frame, w.reference()), 0);

  // Nothing else has changed since the last compose, so a full plan here can come only from this
  // call.
  w.app.rt->markChanged();
  EXPECT_TRUE(w.compose().full) << "a change with no element behind it";
  EXPECT_EQ(differing(w.frame, w.reference()), 0);
}

}  // namespace
}  // namespace zl
