// The book's neighbouring pages made ready while the window idles, on the real bundle: a turn to
// a prepared page shapes no text, gathers no authored text's mask and decodes no picture of its
// own, and draws the very pixels a cold turn draws; preparing keeps what the page on show draws,
// and a turn or the book's end in the middle of it leaves nothing stale behind.
// Far turns whose page is known ahead (a menu, the bookmark list, the page dialog) likewise.

#include <gtest/gtest.h>

#include "runtime/display/clip.h"
#include "runtime/display/frame_contents.h"
#include "runtime/render/compositor.h"
#include "runtime/text/text_engine.h"
#include "tests/app/app_fixture.h"

namespace zl::test {
namespace {

// The window's side: a text engine and a compositor that draws the stage with tracking.
struct Window {
  explicit Window(double scale = 1.0)
      : app(App::bundle()),
        text(std::string(ZL_BUNDLE) + "/fonts"),
        compositor(ZL_BUNDLE, text),
        scale(scale) {
    app.rt->setTextEngine(&text);
    app.openBook();
  }
  void show(int page) {
    app.turnTo(page);
    app.rt->advanceTo(app.rt->now() + 100);
    draw();
  }
  void draw() {
    app.rt->takeDamage();
    compositor.draw(app.rt->stage(), frame, 750, 1334, scale, true);
  }
  long prepareAll() {
    long items = 0;
    while (app.rt->preparation().step(compositor)) ++items;
    return items;
  }
  // What drawing costs the caches from here on.
  struct Counts {
    unsigned long layouts;
    Compositor::CacheCounts caches;
  };
  Counts counts() const { return {text.layoutsBuilt(), compositor.cacheCounts()}; }

  App app;
  TextEngine text;
  Compositor compositor;
  double scale;
  Image frame;
};

// Page 30 and both its neighbours show two pictures and about a dozen texts each.
constexpr int kPage = 30;

// What a draw added to the caches: layouts shaped, pictures decoded, bytes of scaled copies,
// glyphs rasterised, texts' masks gathered glyph by glyph.
struct Added {
  unsigned long layouts;
  int decodes;
  long scaledBytes, glyphs, masks;
};
Added added(const Window::Counts& from, const Window::Counts& to) {
  return {to.layouts - from.layouts, to.caches.pictureDecodes - from.caches.pictureDecodes,
          static_cast<long>(to.caches.scaledPictureBytes) -
              static_cast<long>(from.caches.scaledPictureBytes),
          static_cast<long>(to.caches.glyphs) - static_cast<long>(from.caches.glyphs),
          static_cast<long>(to.caches.masksGathered - from.caches.masksGathered)};
}

TEST(PagePreparation, ATurnToAPreparedNeighbourFindsItsTextsGlyphsAndPicturesReady) {
  // At the window's two scales: the twice-size drawings are chosen at two pixels a unit.
  for (double scale : {1.0, 2.0}) {
    for (int neighbour : {kPage + 1, kPage - 1}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + ", to page " + std::to_string(neighbour));
      // Unprepared, the same turn shapes the neighbour's texts, rasterises their glyphs and
      // decodes its pictures: what the prepared turn is measured against.
      Window cold(scale);
      cold.show(kPage);
      const Window::Counts c0 = cold.counts();
      cold.show(neighbour);
      const Added unprepared = added(c0, cold.counts());
      ASSERT_GE(unprepared.layouts, 5u);
      ASSERT_GE(unprepared.decodes, 1);
      ASSERT_GE(unprepared.glyphs, 20);

      Window w(scale);
      w.show(kPage);
      ASSERT_TRUE(w.app.rt->preparation().pending());
      EXPECT_GT(w.prepareAll(), 10);
      EXPECT_FALSE(w.app.rt->preparation().pending());
      const Window::Counts prepared = w.counts();
      // The page on show is still in the caches: redrawing it whole costs them nothing.
      w.draw();
      const Added redraw = added(prepared, w.counts());
      EXPECT_EQ(redraw.layouts, 0u);
      EXPECT_EQ(redraw.decodes, 0);
      EXPECT_EQ(redraw.scaledBytes, 0);
      EXPECT_EQ(redraw.glyphs, 0);

      const Window::Counts beforeTurn = w.counts();
      w.show(neighbour);
      const Added turn = added(prepared, w.counts());
      // Nothing is new to the text engine: the page number the controls write was laid out
      // ahead too, where it shows.
      EXPECT_EQ(turn.layouts, 0u);
      EXPECT_EQ(turn.glyphs, 0);
      EXPECT_EQ(turn.decodes, 0);
      EXPECT_EQ(turn.scaledBytes, 0);
      // The next page, prepared first, has its texts' masks gathered too: only the texts its
      // code writes as it enters are gathered at the turn. The previous page's masks may not fit
      // beside them at two pixels a unit.
      if (neighbour == kPage + 1) {
        const long masks = added(beforeTurn, w.counts()).masks;
        EXPECT_LE(masks, 2);
        EXPECT_LT(masks, unprepared.masks - 4);
      }
    }
  }
}

TEST(PagePreparation, APageDrawnFromMasksGatheredAheadIsTheOneDrawnWithoutThem) {
  // The masks are keyed by the field's exact place and the frame's size: a mask found is the one
  // drawing would gather, so the prepared turn's frame is the cold turn's to the pixel.
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Window prepared(scale), cold(scale);
    prepared.show(kPage);
    prepared.prepareAll();
    const Window::Counts before = prepared.counts();
    prepared.show(kPage + 1);
    ASSERT_LT(added(before, prepared.counts()).masks, 4);
    cold.show(kPage);
    cold.show(kPage + 1);
    ASSERT_EQ(prepared.frame.pixels.size(), cold.frame.pixels.size());
    EXPECT_TRUE(prepared.frame.pixels == cold.frame.pixels);
  }
}

// A page that starts in pieces readies its first frame's texts and pictures before it draws it,
// at the frame's expected size: the first draw then shapes and decodes nothing. Before any frame
// drawn or expected, preparing has no frame to prepare for and leaves the work to the draw.
TEST(PagePreparation, TheStartScreenPreparedAheadOfItsFirstFrameFindsItsWorkDone) {
  for (bool expected : {true, false}) {
    SCOPED_TRACE(expected ? "expected" : "not expected");
    App app = App::bundle();
    TextEngine text(std::string(ZL_BUNDLE) + "/fonts");
    app.rt->setTextEngine(&text);
    Compositor compositor(ZL_BUNDLE, text);
    if (expected) compositor.expectFrame(750, 1334, 1.0);
    const Clip& root = *app.rt->root();
    StagePlace at;
    ASSERT_TRUE(stagePlaceOf(root, at));
    const FrameContents first =
        frameContents(app.rt->document(), root.symbol(), root.currentFrame(), at);
    ASSERT_FALSE(first.texts.empty());
    ASSERT_FALSE(first.bitmaps.empty());
    for (const ShownText& t : first.texts) compositor.prepareText(t);
    for (const ShownBitmap& b : first.bitmaps) compositor.preparePicture(b);
    const Window::Counts before{text.layoutsBuilt(), compositor.cacheCounts()};
    Image frame;
    compositor.draw(app.rt->stage(), frame, 750, 1334, 1.0, true);
    const Added a = added(before, {text.layoutsBuilt(), compositor.cacheCounts()});
    if (expected) {
      EXPECT_EQ(a.layouts, 0u);
      EXPECT_EQ(a.decodes, 0);
      EXPECT_EQ(a.glyphs, 0);
    } else {
      EXPECT_GT(a.decodes, 0);
      EXPECT_GT(a.glyphs, 0);
    }
  }
}

TEST(PagePreparation, EveryPageTurnedForwardAfterPreparingDecodesNothing) {
  // The pictures' bound follows the frame's size: on the desktop window's scale and a phone's,
  // every page's pictures and both its neighbours' still fit, whatever the page.
  for (double scale : {1.0, 1.44}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Window w(scale);
    w.show(2);
    for (int page = 3; page <= 177; ++page) {
      w.prepareAll();
      const Window::Counts prepared = w.counts();
      w.show(page);
      const Added turn = added(prepared, w.counts());
      EXPECT_EQ(turn.decodes, 0) << "turning to page " << page;
      EXPECT_EQ(turn.layouts, 0u) << "turning to page " << page;
    }
  }
}

TEST(PagePreparation, WherePicturesOutgrowTheirCachePreparingLeavesThePageOnShowItsOwn) {
  // At three pixels a unit a drawing takes 4 MiB: the page on show and one neighbour's fill
  // the pictures' bound, so neither neighbour's drawing is prepared; their texts still are.
  Window w(3.0);
  w.show(kPage);
  w.prepareAll();
  const Window::Counts prepared = w.counts();
  w.draw();
  EXPECT_EQ(added(prepared, w.counts()).decodes, 0);
  w.show(kPage + 1);
  EXPECT_EQ(added(prepared, w.counts()).layouts, 0u);
  EXPECT_EQ(added(prepared, w.counts()).decodes, 1);
}

TEST(PagePreparation, ATurnDuringPreparationPreparesTheNewNeighboursInstead) {
  Window w;
  w.show(kPage);
  ASSERT_TRUE(w.app.rt->preparation().step(w.compositor));
  // A tap on Next arrives after one item: the rest of page 31's and all of page 29's items are
  // dropped for those of 32 and 30.
  w.app.run("tap btnNext\n");
  ASSERT_EQ(w.app.page(), kPage + 1);
  w.app.rt->advanceTo(w.app.rt->now() + 100);
  w.draw();
  w.prepareAll();
  const Window::Counts prepared = w.counts();
  w.show(kPage + 2);
  EXPECT_EQ(added(prepared, w.counts()).layouts, 0u);
  EXPECT_EQ(added(prepared, w.counts()).decodes, 0);
  // Page 29 was never prepared: turning back two pages shapes its texts.
  w.show(kPage + 1);
  const Window::Counts back = w.counts();
  w.show(kPage - 1);
  EXPECT_GE(w.counts().layouts - back.layouts, 5u);
}

// A far turn whose page is known while its way there shows: the menu's buttons, the bookmark
// list's rows, the number typed into the page dialog. Prepared while that shows, the turn finds
// the page ready; unprepared, the same turn shapes its texts (the check would not pass there).
TEST(PagePreparation, AFarTurnFindsItsPageReadyOnceItsWayThereShows) {
  struct Case {
    const char* what;
    int from;
    int marked;        // a page marked for the list, 0 for none
    const char* open;  // what shows the way there
    const char* go;    // the turn
    int to;
    bool picturesToo;  // one page prepared: its pictures fit beside the page on show's
  };
  const Case cases[] = {
      {"the chapter index", 1, 0, "", "tap mcCon.clip.mcChaptersBtn.btn2\n", 6, false},
      {"the bookmark list", kPage, 90, "tap mcCon.mcBookMe.btnBookmarks\n",
       "tap mcCon.mcBookMe.mcWinBookList.mcCon.BarBgBookRow.btnOpen\n", 90, true},
      {"the page dialog", kPage, 0, "tap btnPage\ntype mcPageDialog.txtPage 140\n",
       "tap mcPageDialog.btnGo\n", 140, true},
  };
  for (const Case& c : cases) {
    for (bool prepare : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (prepare ? ", prepared" : ", unprepared"));
      Window w;
      if (c.marked) w.app.state().arrBookMe[static_cast<size_t>(c.marked)] = true;
      w.show(c.from);
      w.app.run(c.open);
      w.app.rt->advanceTo(w.app.rt->now() + 100);
      w.draw();
      if (prepare) w.prepareAll();
      const Window::Counts ready = w.counts();
      w.app.run(c.go);
      ASSERT_EQ(w.app.page(), c.to);
      w.app.rt->advanceTo(w.app.rt->now() + 100);
      w.draw();
      const Added turn = added(ready, w.counts());
      if (prepare) {
        // The page number's layout at most, as after a turn to a prepared neighbour.
        EXPECT_LE(turn.layouts, 1u) << "on page " << w.app.page();
        if (c.picturesToo) {
          EXPECT_EQ(turn.decodes, 0);
        }
      } else {
        EXPECT_GE(turn.layouts, 3u) << "on page " << w.app.page();
      }
    }
  }
}

TEST(PagePreparation, TheBookGoingAwayMidPreparationEndsIt) {
  Window w;
  w.show(kPage);
  ASSERT_TRUE(w.app.rt->preparation().step(w.compositor));
  const long done = w.app.rt->preparation().itemsPrepared();
  // Back to the start screen: the book and its pages are destroyed.
  w.app.root().gotoAndStop("start");
  ASSERT_EQ(w.app.book(), nullptr);
  EXPECT_FALSE(w.app.rt->preparation().pending());
  EXPECT_FALSE(w.app.rt->preparation().step(w.compositor));
  EXPECT_EQ(w.app.rt->preparation().itemsPrepared(), done);
}

}  // namespace
}  // namespace zl::test
