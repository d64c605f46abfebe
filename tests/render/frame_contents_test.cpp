// What a frame not on show would draw, read from the document: the texts it would lay out and the
// pictures it would draw, where; and when a platform may prepare them.

#include "runtime/display/frame_contents.h"

#include <gtest/gtest.h>

#include "runtime/render/frame_preparation.h"

namespace zl {
namespace {

// Frame 1 shows Caption; frame 2 adds a page (a picture, a text, a button with a hit picture,
// a text only on the page's own frame 2) and a hidden picture; Caption goes on.
const char* kDoc = R"({
  "stage": {"width": 750, "height": 1334}, "frameRate": 24, "root": "Book",
  "symbols": [
    {"class": "Book", "kind": "clip", "frames": 3, "placements": [
       {"name": "txtCaption", "symbol": "Caption", "first": 1, "last": 3},
       {"name": "clip", "symbol": "Page", "first": 2, "last": 2, "x": 10, "y": 20},
       {"name": "mcHidden", "symbol": "Pic", "first": 2, "last": 2, "visible": false},
       {"name": "clip", "symbol": "Other", "first": 3, "last": 3}]},
    {"class": "Page", "kind": "clip", "frames": 2, "placements": [
       {"symbol": "Body", "first": 1, "last": 2},
       {"symbol": "Pic", "first": 1, "last": 2, "x": 100, "y": 200, "scaleX": 2},
       {"symbol": "Late", "first": 2, "last": 2},
       {"name": "btnGo", "symbol": "Go", "first": 1, "last": 2, "x": 1}]},
    {"class": "Go", "kind": "button", "up": [{"symbol": "Label"}], "down": [{"symbol": "Late"}],
     "hit": [{"symbol": "Pic"}]},
    {"class": "Other", "kind": "clip", "placements": [{"symbol": "Late"}]},
    {"class": "Caption", "kind": "text", "width": 300, "text": "caption"},
    {"class": "Body", "kind": "text", "width": 300, "text": "body"},
    {"class": "Late", "kind": "text", "width": 300, "text": "late"},
    {"class": "Label", "kind": "text", "width": 80, "text": "go"},
    {"class": "Pic", "kind": "bitmap", "file": "pictures/pic.png", "width": 50, "height": 40}]
})";

TEST(FrameContents, AFrameShowsWhatItBuildsOnItsFirstFrameWhereItStands) {
  const Document doc = parseDocument(kDoc);
  const SymbolDef& book = *doc.symbol("Book");
  const StagePlace half{0.5, 0.5, 4, 6};
  const FrameContents c = frameContents(doc, book, 2, half, 1);
  // Caption is live already, the hidden picture shows nothing, the page's frame-2 text is not
  // built on entry, and of the button only its up state is drawn.
  ASSERT_EQ(c.texts.size(), 2u);
  EXPECT_EQ(c.texts[0].def, &doc.symbol("Body")->text());
  EXPECT_EQ(c.texts[1].def, &doc.symbol("Label")->text());
  EXPECT_DOUBLE_EQ(c.texts[1].at.tx, 4 + 0.5 * (10 + 1));  // in the button at x 1
  ASSERT_EQ(c.bitmaps.size(), 1u);
  EXPECT_EQ(c.bitmaps[0].def, &doc.symbol("Pic")->bitmap());
  const StagePlace& at = c.bitmaps[0].at;
  EXPECT_DOUBLE_EQ(at.sx, 1.0);  // 0.5 of the stage, twice the picture
  EXPECT_DOUBLE_EQ(at.sy, 0.5);
  EXPECT_DOUBLE_EQ(at.tx, 4 + 0.5 * (10 + 100));
  EXPECT_DOUBLE_EQ(at.ty, 6 + 0.5 * (20 + 200));

  // Without a frame on show everything the frame places counts; another frame, its own.
  EXPECT_EQ(frameContents(doc, book, 2, {}).texts.size(), 3u);
  const FrameContents third = frameContents(doc, book, 3, {}, 2);
  ASSERT_EQ(third.texts.size(), 1u);
  EXPECT_EQ(third.texts[0].def, &doc.symbol("Late")->text());
  EXPECT_TRUE(third.bitmaps.empty());
}

TEST(FramePreparation, AnItemIsBegunOnlyOnAPresentedStillFrameWithTimeBeforeTheNextDue) {
  const double m = FramePreparation::kDueMarginMs;
  struct Case {
    const char* what;
    bool presented, eventWaiting, animating;
    double untilDue;
    bool may;
  } cases[] = {
      {"a still page, nothing due", true, false, false, 1e300, true},
      {"a narration ticking, its next tick a frame away", true, false, false, 41.7, true},
      {"the next tick just at the margin", true, false, false, m, true},
      {"the next tick within the margin", true, false, false, m - 0.01, false},
      {"a tick overdue", true, false, false, -3, false},
      {"the new frame not presented yet", false, false, false, 1e300, false},
      {"an input waiting", true, true, false, 1e300, false},
      {"a glide or fade redrawing every refresh", true, false, true, 1e300, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FramePreparation::mayPrepare(c.presented, c.eventWaiting, c.animating, c.untilDue),
              c.may)
        << c.what;
}

}  // namespace
}  // namespace zl
