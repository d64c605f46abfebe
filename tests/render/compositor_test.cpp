// Drawing the display tree: transforms and alpha down the tree, visibility, shapes, pictures,
// texts against their measured boxes, the caret, and PNG files.

#include "runtime/render/compositor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/runtime.h"
#include "runtime/text/text_engine.h"
#include "runtime/text/text_layout.h"
#include "tests/render/test_fonts.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

bool inked(uint32_t p) { return (p & 0xffffff) != 0xffffff; }
int red(uint32_t p) { return (p >> 16) & 0xff; }
int green(uint32_t p) { return (p >> 8) & 0xff; }
int blue(uint32_t p) { return p & 0xff; }
// How far a pixel is from white, the largest of its channels.
int contrast(uint32_t p) { return 255 - std::min({red(p), green(p), blue(p)}); }

uint32_t at(const Image& img, int x, int y) {
  return img.pixels[static_cast<size_t>(y) * img.width + x];
}

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive pixel bounds
  bool empty() const { return x1 < 0; }
};

Box inkBox(const Image& img) {
  Box b;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (inked(at(img, x, y))) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

int maxContrast(const Image& img) {
  int m = 0;
  for (uint32_t p : img.pixels) m = std::max(m, contrast(p));
  return m;
}

// A scene built in code: each test adds the symbols it needs, then places them on the stage.
class Scene : public ::testing::Test {
 protected:
  Scene()
      : dir_(fs::temp_directory_path() /
             ("zl-render-" + std::to_string(getpid()) + "-" + std::to_string(serial_++))) {
    fs::create_directories(dir_);
  }
  ~Scene() override {
    compositor_.reset();
    rt_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void addShape(const std::string& name, std::vector<ShapeRect> rects) {
    add(name, SymbolKind::Shape).shape().rects = std::move(rects);
  }
  void addText(const std::string& name, const TextDef& def) {
    add(name, SymbolKind::Text).text() = def;
  }
  void addBitmap(const std::string& name, const std::string& file, double w, double h) {
    add(name, SymbolKind::Bitmap).bitmap() = {file, w, h};
  }
  void addButton(const std::string& name, const std::string& upSymbol,
                 const std::string& downSymbol = "") {
    Placement p;
    p.symbol = doc_.symbol(upSymbol);
    EXPECT_TRUE(p.symbol) << "the up state's symbol is added first";
    SymbolDef& b = add(name, SymbolKind::Button);
    b.button().up = {p};
    if (!downSymbol.empty()) {
      Placement d;
      d.symbol = doc_.symbol(downSymbol);
      EXPECT_TRUE(d.symbol) << "the down state's symbol is added first";
      b.button().down = {d};
    }
  }
  void addClip(const std::string& name) { add(name, SymbolKind::Clip); }

  Runtime& rt() {
    if (!rt_) {
      Services services;
      services.installDir = dir_.string();
      rt_ = std::make_unique<Runtime>(doc_, ClassRegistry{}, services);
      rt_->setTextEngine(&text_);
      compositor_ = std::make_unique<Compositor>(dir_.string(), text_);
    }
    return *rt_;
  }

  // Places an instance of `symbol` under `parent` (the stage by default).
  DisplayObject* place(const std::string& symbol, Transform t = {},
                       DisplayObject* parent = nullptr) {
    std::unique_ptr<DisplayObject> o = rt().create(symbol);
    EXPECT_TRUE(o) << symbol;
    o->setTransform(t);
    return (parent ? parent : &rt().stage())->addChild(std::move(o));
  }

  Image draw(double w = 200, double h = 150, double scale = 1, const DisplayObject* top = nullptr) {
    Image img;
    drawInto(img, w, h, scale, top);
    return img;
  }
  // Into a frame that may hold an earlier picture, as the window's does.
  void drawInto(Image& img, double w = 200, double h = 150, double scale = 1,
                const DisplayObject* top = nullptr) {
    rt();
    compositor_->draw(top ? *top : rt().stage(), img, w, h, scale);
  }

  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  TextEngine& text() { return text_; }

 private:
  SymbolDef& add(const std::string& name, SymbolKind kind) {
    EXPECT_FALSE(rt_) << "symbols must be added before the runtime is built";
    return doc_.add(name, kind);
  }

  static inline int serial_ = 0;
  fs::path dir_;
  Document doc_;
  TextEngine text_{testing::testFontDir()};
  std::unique_ptr<Runtime> rt_;
  std::unique_ptr<Compositor> compositor_;
};

ShapeRect solid(double x, double y, double w, double h, uint32_t fill = 0xff000000) {
  ShapeRect r;
  r.x = x, r.y = y, r.width = w, r.height = h, r.fill = fill;
  return r;
}

TEST_F(Scene, EmptyStageIsWhiteAtTheScaledSize) {
  Image img = draw(200, 150, 0.5);
  EXPECT_EQ(img.width, 100);
  EXPECT_EQ(img.height, 75);
  ASSERT_EQ(img.pixels.size(), 100u * 75u);
  EXPECT_TRUE(inkBox(img).empty());
  EXPECT_EQ(img.pixels[0], 0xffffffffu);
}

TEST_F(Scene, ShapesLandWhereTheTransformChainPutsThem) {
  struct Case {
    Transform parent, child;
    double scale;
    Box expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1, 1}, {0, 0, 1, 1}, 1, {0, 0, 9, 9}},
      {{10, 20, 1, 1}, {5, 5, 1, 1}, 1, {15, 25, 24, 34}},
      {{10, 20, 2, 2}, {5, 5, 1, 1}, 1, {20, 30, 39, 49}},
      {{10, 20, 2, 3}, {5, 5, 0.5, 1}, 1, {20, 35, 29, 64}},
      {{10, 20, 1, 1}, {5, 5, 1, 1}, 2, {30, 50, 49, 69}},
  };
  addClip("Holder");
  addShape("Square", {solid(0, 0, 10, 10)});
  for (const auto& c : cases) {
    Runtime& r = rt();
    DisplayObject* holder = place("Holder", c.parent);
    place("Square", c.child, holder);
    Image img = draw(200, 150, c.scale);
    Box b = inkBox(img);
    SCOPED_TRACE(std::to_string(&c - cases.data()));
    EXPECT_EQ(b.x0, c.expected.x0);
    EXPECT_EQ(b.y0, c.expected.y0);
    EXPECT_EQ(b.x1, c.expected.x1);
    EXPECT_EQ(b.y1, c.expected.y1);
    // Whole-pixel edges are solid, with no fringe.
    EXPECT_EQ(at(img, b.x0, b.y0), 0xff000000u);
    EXPECT_EQ(at(img, b.x1, b.y1), 0xff000000u);

    // Drawing the child alone puts it in the same place: its ancestors still apply.
    Image alone = draw(200, 150, c.scale, holder->children().front().get());
    EXPECT_EQ(alone.pixels, img.pixels);
    r.stage().removeChild(holder);
  }
}

TEST_F(Scene, AlphaMultipliesDownTheTree) {
  addClip("Holder");
  addShape("Square", {solid(0, 0, 20, 20)});
  addShape("HalfRed", {solid(0, 0, 20, 20, 0x80ff0000)});
  struct Case {
    double parentAlpha, childAlpha;
    const char* symbol;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {1, 1, "Square", 0xff000000},    {0.5, 1, "Square", 0xff7f7f7f},
      {1, 0.5, "Square", 0xff7f7f7f},  {0.5, 0.5, "Square", 0xffbfbfbf},
      {1, 1, "HalfRed", 0xffff7f7f},  // the colour's own alpha counts too
      {0.5, 1, "HalfRed", 0xffffbfbf},
  };
  for (const auto& c : cases) {
    DisplayObject* holder = place("Holder");
    holder->setAlpha(c.parentAlpha);
    place(c.symbol, {}, holder)->setAlpha(c.childAlpha);
    uint32_t p = at(draw(), 10, 10);
    SCOPED_TRACE(std::to_string(&c - cases.data()));
    EXPECT_NEAR(red(p), red(c.expected), 1);
    EXPECT_NEAR(green(p), green(c.expected), 1);
    EXPECT_NEAR(blue(p), blue(c.expected), 1);
    rt().stage().removeChild(holder);
  }
}

TEST_F(Scene, HiddenSubtreesAndZeroAlphaDrawNothing) {
  addClip("Holder");
  addShape("Left", {solid(0, 0, 20, 20)});
  addShape("Right", {solid(50, 0, 20, 20)});
  DisplayObject* holder = place("Holder");
  DisplayObject* left = place("Left", {}, holder);
  place("Right", {}, holder);

  EXPECT_TRUE(inked(at(draw(), 10, 10)));
  left->setVisible(false);
  Image img = draw();
  EXPECT_FALSE(inked(at(img, 10, 10)));
  EXPECT_TRUE(inked(at(img, 60, 10)));
  left->setVisible(true);
  left->setAlpha(0);
  EXPECT_FALSE(inked(at(draw(), 10, 10)));
  holder->setVisible(false);
  EXPECT_TRUE(inkBox(draw()).empty());
}

TEST_F(Scene, LaterChildrenDrawOnTop) {
  addShape("Red", {solid(0, 0, 30, 30, 0xffff0000)});
  addShape("Blue", {solid(10, 10, 30, 30, 0xff0000ff)});
  place("Red");
  place("Blue");
  Image img = draw();
  EXPECT_EQ(at(img, 5, 5), 0xffff0000u);
  EXPECT_EQ(at(img, 20, 20), 0xff0000ffu);
  EXPECT_EQ(at(img, 35, 35), 0xff0000ffu);
}

TEST_F(Scene, AFrameIsClearedWhereverNoOpaqueFillSetsAPixelOutright) {
  // A frame holding an old picture, drawn over, against the same drawn over a white frame. The
  // compositor leaves uncleared only what an opaque fill at full alpha covers whole, whether it
  // comes first or later: no old pixel may show.
  struct Case {
    const char* what;
    ShapeRect cover;
    double alpha = 1, scale = 1;
    bool coverLater = false;  // the mark is drawn first, the cover over it
  };
  const uint32_t teal = 0xff336699;
  ShapeRect rounded = solid(0, 0, 200, 150, teal);
  rounded.radius = 4;
  ShapeRect card = solid(20.3, 30.6, 150.2, 60.5, teal);
  card.radius = 16;
  const std::vector<Case> cases = {
      {"exactly the stage", solid(0, 0, 200, 150, teal)},
      {"past every edge", solid(-0.4, -0.6, 201.2, 151, teal)},
      {"exactly the stage, scaled", solid(0, 0, 200, 150, teal), 1, 1.5},
      {"a quarter pixel short on the right", solid(0, 0, 199.75, 150, teal)},
      {"half a pixel short at the bottom", solid(0, 0, 200, 149.5, teal)},
      {"short at the top", solid(0, 0.5, 200, 149.5, teal)},
      {"translucent colour", solid(0, 0, 200, 150, 0xfe336699)},
      {"translucent element", solid(0, 0, 200, 150, teal), 0.99},
      {"rounded corners", rounded},
      {"a rounded card drawn later, at fractional edges", card, 1, 1, true},
      {"the card scaled", card, 1, 1.44, true},
      {"the card translucent", card, 0.999, 1.44, true},
  };
  addClip("Holder");
  addShape("Mark", {solid(20, 20, 10, 10)});
  for (size_t i = 0; i < cases.size(); ++i) addShape("Cover" + std::to_string(i), {cases[i].cover});
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    DisplayObject* holder = place("Holder");
    if (c.coverLater) place("Mark", {}, holder);
    place("Cover" + std::to_string(i), {}, holder)->setAlpha(c.alpha);
    if (!c.coverLater) place("Mark", {}, holder);
    const int w = static_cast<int>(std::lround(200 * c.scale));
    const int h = static_cast<int>(std::lround(150 * c.scale));
    Image old, reference;
    old.width = reference.width = w;
    old.height = reference.height = h;
    old.pixels.assign(static_cast<size_t>(w) * h, 0xffee1122u);
    reference.pixels.assign(old.pixels.size(), 0xffffffffu);
    drawInto(old, 200, 150, c.scale, holder);
    drawInto(reference, 200, 150, c.scale, holder);
    EXPECT_EQ(old.pixels, reference.pixels);
    EXPECT_EQ(std::count(old.pixels.begin(), old.pixels.end(), 0xffee1122u), 0);
    rt().stage().removeChild(holder);
  }
}

TEST_F(Scene, RoundedCornersAndStrokes) {
  ShapeRect rounded = solid(10, 10, 60, 40);
  rounded.radius = 12;
  ShapeRect ring = solid(100, 10, 60, 40, 0);
  ring.stroke = 0xff000000;
  ring.strokeWidth = 4;
  addShape("Shapes", {rounded, ring});
  place("Shapes");
  Image img = draw();
  // The rounded fill: corners stay empty, the middle and the edges' middles are solid, and the
  // arc is anti-aliased.
  EXPECT_FALSE(inked(at(img, 10, 10)));
  EXPECT_FALSE(inked(at(img, 69, 49)));
  EXPECT_EQ(at(img, 40, 30), 0xff000000u);
  EXPECT_EQ(at(img, 40, 10), 0xff000000u);
  EXPECT_EQ(at(img, 10, 30), 0xff000000u);
  int partial = 0;
  for (int y = 10; y < 22; ++y)
    for (int x = 10; x < 22; ++x)
      partial += contrast(at(img, x, y)) > 20 && contrast(at(img, x, y)) < 235;
  EXPECT_GE(partial, 4);
  // The stroke: a band centred on the edge, hollow inside.
  EXPECT_FALSE(inked(at(img, 130, 30)));
  EXPECT_EQ(at(img, 100, 30), 0xff000000u);
  EXPECT_EQ(at(img, 98, 30), 0xff000000u);
  EXPECT_FALSE(inked(at(img, 96, 30)));
  EXPECT_FALSE(inked(at(img, 104, 30)));
  EXPECT_EQ(at(img, 130, 50), 0xff000000u);
}

TEST_F(Scene, AButtonDrawsItsUpState) {
  addShape("Face", {solid(0, 0, 30, 20, 0xff00ff00)});
  addButton("Btn", "Face");
  place("Btn", {40, 40, 1, 1});
  Image img = draw();
  EXPECT_EQ(at(img, 50, 50), 0xff00ff00u);
  EXPECT_FALSE(inked(at(img, 20, 50)));
}

// Held down, a button draws its down state, or darker without one; so does a clip that answers
// taps itself, and nothing else.
TEST_F(Scene, WhatIsHeldDownIsDrawnPressedUntilItIsLetGo) {
  addShape("Face", {solid(0, 0, 30, 20, 0xff00c000)});
  addShape("Sunk", {solid(0, 4, 30, 20, 0xff0000c0)});
  addButton("Plain", "Face");
  addButton("Authored", "Face", "Sunk");
  addClip("Tile");
  Runtime& r = rt();
  DisplayObject* plain = place("Plain", {10, 10, 1, 1});
  DisplayObject* authored = place("Authored", {60, 10, 1, 1});
  DisplayObject* tapped = place("Tile", {110, 10, 1, 1});
  DisplayObject* still = place("Tile", {150, 10, 1, 1});
  for (DisplayObject* tile : {tapped, still}) place("Face", {}, tile);
  tapped->addListener(ev::Tap, *tapped, "t", [](Event&) {});
  const Image up = draw();
  struct Case {
    const char* what;
    double x, y;
    uint32_t at11, at12;  // pixels (x, y + 1) and (x, y + 22), the up face's top and below it
  };
  const std::vector<Case> cases = {
      {"a button without a down state, darker", 12, 12, 0xff008a00, 0xffffffff},
      {"a button's own down state", 62, 12, 0xffffffff, 0xff0000c0},
      {"a clip that answers taps, darker", 112, 12, 0xff008a00, 0xffffffff},
      {"a clip that answers nothing, as it was", 152, 12, 0xff00c000, 0xffffffff},
  };
  for (const Case& c : cases) {
    r.pointerDown(c.x, c.y);
    const Image held = draw();
    EXPECT_EQ(at(held, static_cast<int>(c.x), 11), c.at11) << c.what;
    EXPECT_EQ(at(held, static_cast<int>(c.x), 32), c.at12) << c.what;
    r.pointerUp(c.x, c.y);
    const Image after = draw();
    EXPECT_EQ(after.pixels, up.pixels) << c.what << ": let go, it is as before";
  }
  EXPECT_FALSE(plain->pressed() || authored->pressed() || tapped->pressed() || still->pressed());
}

// Each text field below is measured, drawn alone, and its ink compared with the box.
struct TextCase {
  const char* name;
  TextDef def;
  std::string text;
};

TextDef field(const char* font, TextAlign align, TextDirection dir, double width, double size) {
  TextDef d;
  d.font = font;
  d.align = align;
  d.direction = dir;
  d.width = width;
  d.size = size;
  return d;
}

const std::vector<TextCase>& textCases() {
  static const std::vector<TextCase> cases = {
      {"urdu right", field("nastaliq", TextAlign::Right, TextDirection::Rtl, 300, 24),
       "نماز کا طریقہ"},
      {"urdu wrapped", field("nastaliq", TextAlign::Right, TextDirection::Rtl, 220, 20),
       "نماز دین کا ستون ہے اور ہر مسلمان پر فرض ہے"},
      {"amiri centred", field("amiri", TextAlign::Center, TextDirection::Rtl, 300, 28),
       "بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ"},
      {"latin left", field("latin", TextAlign::Left, TextDirection::Ltr, 300, 20),
       "Learn the prayer"},
  };
  return cases;
}

TEST_F(Scene, TextInkLiesInsideItsMeasuredBoxAndFollowsTheAlignment) {
  for (const auto& c : textCases()) addText(c.name, c.def);
  const double ox = 40, oy = 30;
  for (double scale : {1.0, 2.0}) {
    for (const auto& c : textCases()) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      auto* t = static_cast<TextField*>(place(c.name, {ox, oy, 1, 1}));
      t->setText(c.text);
      Rect box = text().measure(c.def, c.text);
      Image img = draw(400, 300, scale);
      Box ink = inkBox(img);
      ASSERT_FALSE(ink.empty());
      // Inside the box, give or take a fraction of the size (Nastaliq's ink overhangs a little).
      const double slack = c.def.size * 0.35;
      const double left = (ox + box.x) * scale, right = (ox + box.x + box.width) * scale;
      const double top = (oy + box.y) * scale, bottom = (oy + box.y + box.height) * scale;
      EXPECT_GE(ink.x0, left - slack * scale);
      EXPECT_LE(ink.x1 + 1, right + slack * scale);
      EXPECT_GE(ink.y0, top - slack * scale);
      EXPECT_LE(ink.y1 + 1, bottom + slack * scale);
      // Where the box says the lines are, the ink is: each line's own edges, aligned.
      const TextLayout& layout = text().layout(c.def, c.text);
      double lineLeft = 1e9, lineRight = -1e9;
      for (const auto& l : layout.lines) {
        lineLeft = std::min(lineLeft, l.x);
        lineRight = std::max(lineRight, l.x + l.width);
      }
      EXPECT_NEAR(ink.x0, (ox + lineLeft) * scale, slack * scale);
      EXPECT_NEAR(ink.x1 + 1, (ox + lineRight) * scale, slack * scale);
      switch (c.def.align) {
        case TextAlign::Right:
          EXPECT_NEAR(ink.x1 + 1, (ox + c.def.width) * scale, slack * scale);
          break;
        case TextAlign::Left:
          EXPECT_NEAR(ink.x0, ox * scale, slack * scale);
          break;
        case TextAlign::Center:
          EXPECT_NEAR((ink.x0 + ink.x1 + 1) / 2.0, (ox + c.def.width / 2) * scale, slack * scale);
          break;
      }
      rt().stage().removeChild(t);
    }
  }
}

TEST_F(Scene, TextIsDrawnInItsColourAndAlphaScalesItsContrast) {
  TextDef d = field("nastaliq", TextAlign::Right, TextDirection::Rtl, 300, 30);
  addText("Black", d);
  d.color = 0xffff0000;
  addText("Red", d);
  auto* black = static_cast<TextField*>(place("Black", {20, 20, 1, 1}));
  black->setText("نماز");
  int full = maxContrast(draw(400, 200));
  EXPECT_GE(full, 250);
  black->setAlpha(0.5);
  int half = maxContrast(draw(400, 200));
  EXPECT_NEAR(half, full / 2.0, 3);

  rt().stage().removeChild(black);
  static_cast<TextField*>(place("Red", {20, 20, 1, 1}))->setText("نماز");
  Image img = draw(400, 200);
  int reddest = 0;
  for (uint32_t p : img.pixels) {
    EXPECT_EQ(red(p), 255);  // red over white only ever takes green and blue away
    reddest = std::max(reddest, 255 - green(p));
  }
  EXPECT_GE(reddest, 250);
}

TEST_F(Scene, AFocusedInputShowsACaretAtTheEndOfItsText) {
  TextDef d = field("nastaliq", TextAlign::Right, TextDirection::Rtl, 200, 24);
  d.input = true;
  addText("Input", d);
  auto* t = static_cast<TextField*>(place("Input", {50, 20, 1, 1}));
  t->setText("نام");
  Image unfocused = draw(400, 200);
  rt().focus(t);
  Image focused = draw(400, 200);
  // The caret is the only difference: a thin upright bar at the text's left (its end).
  Box diff;
  for (int y = 0; y < focused.height; ++y)
    for (int x = 0; x < focused.width; ++x)
      if (at(focused, x, y) != at(unfocused, x, y)) {
        diff.x0 = std::min(diff.x0, x), diff.y0 = std::min(diff.y0, y);
        diff.x1 = std::max(diff.x1, x), diff.y1 = std::max(diff.y1, y);
      }
  ASSERT_FALSE(diff.empty());
  EXPECT_LE(diff.x1 - diff.x0, 3);
  EXPECT_GE(diff.y1 - diff.y0, 20);
  Box ink = inkBox(unfocused);
  EXPECT_NEAR(diff.x0, ink.x0, 4);
}

TEST_F(Scene, RedrawingReusesTheLayouts) {
  TextDef d = field("nastaliq", TextAlign::Right, TextDirection::Rtl, 300, 24);
  addText("Line", d);
  for (int i = 0; i < 3; ++i)
    static_cast<TextField*>(place("Line", {0, 60.0 * i, 1, 1}))
        ->setText("سطر " + std::to_string(i));
  Image first = draw(400, 300);
  unsigned long built = text().layoutsBuilt();
  Image second = draw(400, 300);
  EXPECT_EQ(text().layoutsBuilt(), built);
  EXPECT_EQ(first.pixels, second.pixels);
}

TEST_F(Scene, TextsBelowTheFrameAreLaidOutOnlyWhenTheirInkCouldReachIt) {
  // A line height far below the face's own, so the Nastaliq ink stands above each line's box.
  TextDef d = field("nastaliq", TextAlign::Right, TextDirection::Rtl, 300, 30);
  d.lineHeight = 12;
  addText("Line", d);
  auto* far = static_cast<TextField*>(place("Line", {0, 2000, 1, 1}));
  far->setText("وضو کا طریقہ");
  const unsigned long before = text().layoutsBuilt();
  EXPECT_TRUE(inkBox(draw(400, 300)).empty());
  EXPECT_EQ(text().layoutsBuilt(), before);

  // Its box just below the foot of the frame, its ink reaching five pixels into it.
  const std::string words = "نماز کا طریقہ";
  const double inkTop = text().layout(d, words).ink.y;
  ASSERT_LT(inkTop, 0);
  auto* near = static_cast<TextField*>(place("Line", {0, 295 - inkTop, 1, 1}));
  near->setText(words);
  EXPECT_GT(near->y(), 300);
  Box ink = inkBox(draw(400, 300));
  EXPECT_FALSE(ink.empty());
  EXPECT_GE(ink.y0, 294);
}

// Writes a picture in the install folder: 4 x 2, left half red, right half blue, bottom right
// pixel half-transparent black.
Image quadrants() {
  Image img;
  img.width = 4, img.height = 2;
  img.pixels = {0xffff0000, 0xffff0000, 0xff0000ff, 0xff0000ff,
                0xffff0000, 0xffff0000, 0xff0000ff, 0x80000000};
  return img;
}

TEST_F(Scene, PicturesAreScaledToTheirSizeAndDecodedOnce) {
  ASSERT_TRUE(writePng(quadrants(), file("pic.png")));
  addBitmap("Pic", "pic.png", 40, 20);
  addBitmap("Natural", "pic.png", 0, 0);
  addBitmap("Missing", "nothere.png", 10, 10);
  place("Pic", {10, 10, 1, 1});
  place("Natural", {100, 100, 1, 1});
  place("Missing", {150, 10, 1, 1});
  Image img = draw();
  EXPECT_EQ(at(img, 12, 12), 0xffff0000u);
  EXPECT_EQ(at(img, 47, 12), 0xff0000ffu);
  // Bilinear: across the red-blue seam the colours mix.
  uint32_t seam = at(img, 30, 12);
  EXPECT_GT(red(seam), 60);
  EXPECT_GT(blue(seam), 60);
  // The half-transparent corner lets white through.
  uint32_t corner = at(img, 49, 29);
  EXPECT_GT(contrast(corner), 60);
  EXPECT_LT(contrast(corner), 200);
  EXPECT_FALSE(inked(at(img, 51, 15)));
  // Natural size when the symbol gives none.
  EXPECT_EQ(at(img, 100, 100), 0xffff0000u);
  EXPECT_EQ(at(img, 103, 100), 0xff0000ffu);
  EXPECT_FALSE(inked(at(img, 104, 100)));
  // A missing picture draws nothing.
  EXPECT_FALSE(inked(at(img, 155, 15)));

  // The decoded picture is kept: the file can go and the page still draws the same.
  fs::remove(file("pic.png"));
  EXPECT_EQ(draw().pixels, img.pixels);
}

Image solidImage(int w, int h, uint32_t colour) {
  Image img;
  img.width = w, img.height = h;
  img.pixels.assign(static_cast<size_t>(w) * h, colour);
  return img;
}

// The render is chosen by the pixels the picture is drawn at, window and placement scales
// together: its own file where that has enough, the twice-size one (told apart by its colour)
// where it is drawn larger. Its own size never changes the layout, and a picture with no
// twice-size render is drawn from its file at any scale, without a word.
TEST_F(Scene, PicturesDrawnLargerThanTheirFileUseTheTwiceSizeRenderWhereThereIsOne) {
  ASSERT_TRUE(writePng(solidImage(20, 10, 0xffff0000), file("art.png")));
  ASSERT_TRUE(writePng(solidImage(40, 20, 0xff00ff00), file("art@2x.png")));
  ASSERT_TRUE(writePng(solidImage(20, 10, 0xff0000ff), file("plain.png")));
  addBitmap("Art", "art.png", 0, 0);
  addBitmap("Plain", "plain.png", 20, 10);
  DisplayObject* art = place("Art");
  place("Plain", {70, 10, 1, 1});
  constexpr uint32_t kOwn = 0xffff0000u, kTwice = 0xff00ff00u;
  struct Case {
    double scale, placed;  // the window's pixels a unit, the picture's own scale
    uint32_t art;
  };
  for (Case c : {Case{1, 1, kOwn}, Case{1.5, 1, kTwice}, Case{2, 1, kTwice}, Case{3, 1, kTwice},
                 Case{2, 0.5, kOwn}, Case{3, 0.5, kTwice}, Case{1, 2, kTwice}}) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", placed at " << c.placed);
    art->setTransform({10, 10, c.placed, c.placed});
    ::testing::internal::CaptureStderr();
    Image img = draw(100, 40, c.scale);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    auto px = [&](double x, double y) {
      return at(img, static_cast<int>(x * c.scale), static_cast<int>(y * c.scale));
    };
    const double right = 10 + 20 * c.placed, bottom = 10 + 10 * c.placed;
    EXPECT_EQ(px(11, 11), c.art);
    EXPECT_EQ(px(right - 1, bottom - 1), c.art);  // the picture keeps its 20 by 10 units
    EXPECT_FALSE(inked(px(right + 1, 11)));
    EXPECT_EQ(px(75, 15), 0xff0000ffu);
  }
}

// Scales that multiply down nested clips carry shapes, pictures and texts far past the frame
// and past int: they are drawn where they show, or not at all, and nothing else suffers.
TEST_F(Scene, NestedScalesFarPastTheFrameDrawSafely) {
  ASSERT_TRUE(writePng(quadrants(), file("pic.png")));
  addBitmap("Pic", "pic.png", 750, 500);
  addShape("Wide", {{-100000, 0, 200000, 10, 0, 0xff00ff00u, 0xff000000u, 2}});
  TextDef t;
  t.font = "latin";
  t.size = 20;
  t.width = 700;
  t.text = "far away";
  addText("Far", t);
  addShape("Dot", {{0, 0, 10, 10, 0, 0xffff0000u}});
  addClip("Deep");
  DisplayObject* parent = nullptr;
  for (int level = 0; level < 8; ++level)
    parent = place("Deep", {level == 0 ? 0.0 : 1.0, 0, 100, 100}, parent);
  place("Pic", {}, parent);
  place("Wide", {}, parent);
  place("Far", {0, 0.0001}, parent);
  // One level is enough for a picture whose scaled copy would take 15 GB.
  place("Pic", {0, 0, 100, 100});
  place("Dot", {20, 20, 1, 1});
  Image img = draw();
  EXPECT_EQ(at(img, 25, 25), 0xffff0000u) << "the plain shape beside them is drawn";
}

TEST_F(Scene, AFlippedPictureIsMirrored) {
  ASSERT_TRUE(writePng(quadrants(), file("pic.png")));
  addBitmap("Pic", "pic.png", 40, 20);
  place("Pic", {50, 10, -1, 1});  // spans x 10..50, mirrored
  Image img = draw();
  EXPECT_EQ(at(img, 12, 12), 0xff0000ffu);
  EXPECT_EQ(at(img, 47, 12), 0xffff0000u);
}

TEST(Png, RoundTripKeepsEveryPixelAndAlpha) {
  Image img;
  img.width = 7, img.height = 3;
  for (int i = 0; i < img.width * img.height; ++i)
    img.pixels.push_back(static_cast<uint32_t>(i * 37 % 256) << 24 |
                         0x00123456u * (i + 1) % 0x1000000);
  fs::path p = fs::temp_directory_path() / ("zl-png-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(writePng(img, p.string()));
  std::optional<Image> back = readPng(p.string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->pixels, img.pixels);

  // Not a PNG, or no file at all.
  { std::ofstream(p, std::ios::binary) << "not a picture"; }
  EXPECT_FALSE(readPng(p.string()));
  fs::remove(p);
  EXPECT_FALSE(readPng(p.string()));
  EXPECT_FALSE(writePng(Image{}, p.string()));
}

}  // namespace
}  // namespace zl
