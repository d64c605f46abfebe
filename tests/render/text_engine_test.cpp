// Text layout: measurement, breaking, alignment, bidi order, faces and the layout cache.

#include "runtime/text/text_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text/text_layout.h"
#include "tests/render/test_fonts.h"

namespace zl {
namespace {

// A right-to-left, right-aligned Nastaliq field. Wrapping, line height and colour stay at
// TextDef's defaults, and the tests lean on that: text wraps at width unless a test turns wrap
// off, and lines take the font's own height unless lineHeight is set.
TextDef urdu(double width = 300, double size = 24) {
  TextDef d;
  d.font = "nastaliq";
  d.size = size;
  d.width = width;
  d.align = TextAlign::Right;
  d.direction = TextDirection::Rtl;
  return d;
}

// The left-to-right counterpart of urdu(), with a smaller default size, 20 against 24; a test that
// compares heights across the two passes the same size to both.
TextDef latin(double width = 300, double size = 20) {
  TextDef d;
  d.font = "latin";
  d.size = size;
  d.width = width;
  d.align = TextAlign::Left;
  d.direction = TextDirection::Ltr;
  return d;
}

// Clusters of the glyphs showing bytes [from, to) of the text, left to right, repeats folded
// (a cluster may be drawn by several glyphs).
std::vector<uint32_t> visualClusters(const LayoutLine& line, size_t from, size_t to) {
  // Only neighbouring repeats are folded: glyph clusters 5, 5, 4 give 5, 4, but 5, 4, 5 stays as
  // it is, so a cluster split around another one fails the strict order checks below.
  std::vector<uint32_t> out;
  for (const auto& g : line.glyphs) {
    // Clusters are byte offsets into the laid-out text, so the range is in bytes as well, with the
    // end left out.
    if (g.cluster < from || g.cluster >= to) continue;
    if (out.empty() || out.back() != g.cluster) out.push_back(g.cluster);
  }
  return out;
}

// An empty list or a single cluster passes, so callers that need real proof of order also check
// that there are at least three clusters.
bool strictlyAscending(const std::vector<uint32_t>& v) {
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i] <= v[i - 1]) return false;
  return true;
}

// Right-to-left text read off from left to right shows its last bytes first, so correct order
// means falling offsets. Equal neighbours fail here too.
bool strictlyDescending(const std::vector<uint32_t>& v) {
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i] >= v[i - 1]) return false;
  return true;
}

// GoogleTest builds a new fixture object for each test, so no layout cached by one test reaches
// another. Within a test all cases share this one engine and its cache.
class TextEngineTest : public ::testing::Test {
 protected:
  TextEngine engine{testing::testFontDir()};
};

const std::string kPrayer = "نماز کا طریقہ";  // "the way of prayer"
// The words are parted by single plain spaces and there is no newline, so the byte before each
// wrapped line can be checked to be a space.
const std::string kLong =
    "نماز دین کا ستون ہے اور ہر مسلمان پر دن میں پانچ وقت فرض ہے، اس لیے اس کا طریقہ "
    "سیکھنا ضروری ہے";

TEST_F(TextEngineTest, LongerUrduMeasuresWiderOnOneLine) {
  TextDef d = urdu();
  // With wrapping on, the box is as wide as the field whatever the text, so growth would not show;
  // unwrapped, the width is the text's own.
  d.wrap = false;
  double previous = 0, height = 0;
  for (const char* text : {"نماز", "نماز کا", "نماز کا طریقہ", "نماز کا طریقہ سیکھیں"}) {
    Rect r = engine.measure(d, text);
    EXPECT_GT(r.width, previous) << text;
    // Zero means nothing has been measured yet, so the first text sets the height that the others
    // must match.
    if (height > 0) {
      EXPECT_DOUBLE_EQ(r.height, height) << text;
    }
    previous = r.width;
    height = r.height;
  }
}

TEST_F(TextEngineTest, NarrowerFieldsWrapIntoMoreLinesThatFitAndBreakAtSpaces) {
  size_t previousLines = 0;
  // Widths go from wide to narrow, so the line count may stay or grow from one pass to the next
  // but never drop.
  for (double width : {2000.0, 600.0, 300.0, 150.0}) {
    TextDef d = urdu(width);
    const TextLayout& l = engine.layout(d, kLong);
    SCOPED_TRACE(width);
    EXPECT_GE(l.lines.size(), previousLines);
    previousLines = l.lines.size();
    double heights = 0;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      const auto& line = l.lines[i];
      EXPECT_GE(line.x, -1e-6);
      EXPECT_LE(line.x + line.width, width + 1e-6);
      // Lines are stacked without gaps: each top equals the sum of the heights above it, and the
      // box height at the end is the whole sum.
      EXPECT_NEAR(line.top, heights, 1e-9);
      heights += line.height;
      // Lines follow the text in order, each new one starting just after a space.
      if (i > 0) {
        // The lines share out the text's bytes with no gap or overlap. The space at a break
        // belongs to the line it ends, which is why it sits at begin - 1 of the next one.
        EXPECT_EQ(line.begin, l.lines[i - 1].end);
        EXPECT_EQ(kLong[line.begin - 1], ' ');
      }
    }
    EXPECT_EQ(l.lines.front().begin, 0u);
    EXPECT_EQ(l.lines.back().end, kLong.size());
    EXPECT_NEAR(l.box.height, heights, 1e-9);
    // A wrapped layout reports the field's width, not that of its longest line.
    EXPECT_DOUBLE_EQ(l.box.width, width);
  }
  EXPECT_EQ(engine.layout(urdu(2000), kLong).lines.size(), 1u);
  EXPECT_GE(engine.layout(urdu(150), kLong).lines.size(), 4u);
}

TEST_F(TextEngineTest, EachLineOfAWrappedParagraphIsDrawnAsItsOwnTextWouldBe) {
  // Breaks fall between Latin words too, where the space ending the line must go to the line's
  // far end (the paragraph's direction) and not stay inside the Latin run.
  const std::string text =
      "یہ Zelvaro prayer app ہے اور Zelvaro open source app سے نماز 2024 سیکھیں";
  for (double width : {120.0, 160.0, 220.0}) {
    TextDef d = urdu(width);
    const TextLayout& l = engine.layout(d, text);
    ASSERT_GT(l.lines.size(), 2u);
    // Copied, because the loop asks the same engine for more layouts while walking these lines.
    const std::vector<LayoutLine> lines = l.lines;
    for (const auto& line : lines) {
      // The line's own bytes without its trailing spaces, laid out again as a separate text; the
      // same words should land on the same positions either way.
      std::string own = text.substr(line.begin, line.end - line.begin);
      while (!own.empty() && own.back() == ' ') own.pop_back();
      const TextLayout& alone = engine.layout(d, own);
      SCOPED_TRACE(std::to_string(width) + ": " + own);
      ASSERT_EQ(alone.lines.size(), 1u);
      // Clusters count from the start of whichever text was laid out, so the paragraph's glyphs
      // are looked up in text and the separate line's in own: for a line beginning at byte 20,
      // byte 25 of text is byte 5 of own. Spaces are left out of both lists, since own has lost
      // its trailing ones.
      std::vector<float> inParagraph, byItself;
      for (const auto& g : line.glyphs)
        if (text[g.cluster] != ' ') inParagraph.push_back(g.x);
      for (const auto& g : alone.lines[0].glyphs)
        if (own[g.cluster] != ' ') byItself.push_back(g.x);
      ASSERT_EQ(inParagraph.size(), byItself.size());
      for (size_t i = 0; i < byItself.size(); ++i) EXPECT_NEAR(inParagraph[i], byItself[i], 1e-3);
    }
  }
}

TEST_F(TextEngineTest, WordWiderThanTheFieldIsCutBetweenClusters) {
  const std::string word = "Supercalifragilisticexpialidocious";
  // There is no space to break at, so at a width of 100 the word itself must be cut.
  const TextLayout& l = engine.layout(latin(100), word);
  ASSERT_GT(l.lines.size(), 2u);
  size_t next = 0;
  for (const auto& line : l.lines) {
    // Each line starts where the one before ended, and the last ends at the word's size, so
    // cutting neither drops nor repeats a byte.
    EXPECT_EQ(line.begin, next);
    EXPECT_LE(line.width, 100 + 1e-6);
    // A line without glyphs would mean a cut that made no progress through the word.
    EXPECT_FALSE(line.glyphs.empty());
    next = line.end;
  }
  EXPECT_EQ(next, word.size());
}

TEST_F(TextEngineTest, WithoutWrappingTheTextStaysOnOneLineAndOverflows) {
  TextDef d = urdu(150);
  d.wrap = false;
  const TextLayout& l = engine.layout(d, kLong);
  EXPECT_EQ(l.lines.size(), 1u);
  // Without wrapping the box takes the text's width, which may exceed the field's.
  EXPECT_GT(l.box.width, 150);
  // Still right-aligned to the field's edge: it overflows to the left.
  EXPECT_NEAR(l.box.x + l.box.width, 150, 1e-6);
}

TEST_F(TextEngineTest, ExplicitBreaksStartNewLinesInOrder) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A line's range leaves out the break bytes, and a carriage return with its newline counts as
  // one break. Two newlines in a row give an empty line between the words, and a newline at the
  // end opens an empty last line.
  const std::vector<Case> cases = {
      {"نماز\nوضو", {"نماز", "وضو"}},
      {"نماز\r\nوضو", {"نماز", "وضو"}},
      {"نماز\n\nوضو", {"نماز", "", "وضو"}},
      {"نماز\n", {"نماز", ""}},
  };
  for (const auto& c : cases) {
    const TextLayout& l = engine.layout(urdu(), c.text);
    ASSERT_EQ(l.lines.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const auto& line = l.lines[i];
      EXPECT_EQ(c.text.substr(line.begin, line.end - line.begin), c.lines[i]) << c.text;
      EXPECT_EQ(line.glyphs.empty(), c.lines[i].empty()) << c.text;
      if (i > 0) {
        // An empty line has no glyphs but still takes up height, so the tops rise strictly even
        // across it.
        EXPECT_GT(line.top, l.lines[i - 1].top);
      }
    }
  }
}

TEST_F(TextEngineTest, EachLineIsPlacedPerAlignmentIgnoringTrailingSpaces) {
  struct Case {
    TextDef def;
    std::string text;  // ends in a space, which must move nothing
  };
  const double w = 400;
  const std::vector<Case> cases = {
      {urdu(w), "نماز کا طریقہ "},
      {urdu(w), "یہ Zelvaro "},  // the space follows a left-to-right run
      {latin(w), "The prayer "},
      {latin(w), "Prayer نماز "},
  };
  for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
    for (const Case& c : cases) {
      TextDef d = c.def;
      d.align = align;
      const TextLayout& l = engine.layout(d, c.text);
      ASSERT_EQ(l.lines.size(), 1u);
      // The line and its ink box are copied before the trimmed text is laid out by the same
      // engine.
      const LayoutLine line = l.lines[0];
      const Rect ink = l.ink;
      double expected = align == TextAlign::Left     ? 0
                        : align == TextAlign::Center ? (w - line.width) / 2
                                                     : w - line.width;
      SCOPED_TRACE(c.text + " align " + std::to_string(static_cast<int>(align)));
      EXPECT_NEAR(line.x, expected, 1e-6);
      // Ink need not fill the advance width exactly and may reach past it, so its edges are
      // allowed 0.3 of the size: 7.2 units for the Urdu cases and 6 for the Latin ones.
      EXPECT_NEAR(ink.x, line.x, d.size * 0.3);
      EXPECT_NEAR(ink.x + ink.width, line.x + line.width, d.size * 0.3);

      // Only the final one-byte space is cut, so every remaining byte keeps its offset and c.text
      // can be indexed with the clusters of both layouts.
      const TextLayout& trimmed = engine.layout(d, c.text.substr(0, c.text.size() - 1));
      EXPECT_NEAR(trimmed.lines[0].width, line.width, 1e-6);
      EXPECT_NEAR(trimmed.ink.x, ink.x, 1e-4);
      std::vector<float> with, without;
      for (const auto& g : line.glyphs)
        if (c.text[g.cluster] != ' ') with.push_back(g.x);
      for (const auto& g : trimmed.lines[0].glyphs)
        if (c.text[g.cluster] != ' ') without.push_back(g.x);
      ASSERT_EQ(with.size(), without.size());
      for (size_t i = 0; i < with.size(); ++i) EXPECT_NEAR(with[i], without[i], 1e-3) << i;
    }
  }
}

TEST_F(TextEngineTest, NumbersInsideUrduKeepTheirOrder) {
  struct Case {
    std::string text, number;
  };
  const std::vector<Case> cases = {
      {"سال 2024 میں", "2024"},
      {"سال ۲۰۲۴ میں", "۲۰۲۴"},
      {"قیمت 12.50 روپے", "12.50"},
      {"آیت 255 پڑھیں", "255"},
  };
  for (const auto& c : cases) {
    const TextLayout& l = engine.layout(urdu(600), c.text);
    ASSERT_EQ(l.lines.size(), 1u);
    const auto& line = l.lines[0];
    // Both the position and number.size() are in bytes. The Urdu digits take two bytes each in
    // UTF-8, so their four digits span eight bytes but start only four clusters.
    size_t at = c.text.find(c.number);
    std::vector<uint32_t> digits = visualClusters(line, at, at + c.number.size());
    SCOPED_TRACE(c.text);
    // The order check passes trivially on short lists, so at least three clusters are required;
    // the shortest number, 255, has exactly three digits.
    EXPECT_GE(digits.size(), 3u);
    EXPECT_TRUE(strictlyAscending(digits));
    // The words around the number read right to left.
    EXPECT_TRUE(strictlyDescending(visualClusters(line, 0, at)));
    EXPECT_TRUE(strictlyDescending(visualClusters(line, at + c.number.size(), c.text.size())));
    // And the number sits between them: left of the first word, right of the last.
    double numberLeft = 1e9, firstWordLeft = 1e9, lastWordRight = -1e9;
    // Three extremes are gathered from glyph origins: the leftmost of the number, the leftmost of
    // the text before it and the rightmost of the text after it. The starting values lie far
    // outside the field, so the first matching glyph replaces them.
    for (const auto& g : line.glyphs) {
      if (g.cluster >= at && g.cluster < at + c.number.size())
        numberLeft = std::min<double>(numberLeft, g.x);
      if (g.cluster < at) firstWordLeft = std::min<double>(firstWordLeft, g.x);
      if (g.cluster >= at + c.number.size()) lastWordRight = std::max<double>(lastWordRight, g.x);
    }
    EXPECT_LT(numberLeft, firstWordLeft);
    EXPECT_GT(numberLeft, lastWordRight);
  }
}

TEST_F(TextEngineTest, MixedScriptsTakeAFaceThatHasTheirGlyphsAndReadInTheirOwnDirection) {
  struct Case {
    TextDef def;
    std::string text, embedded;
    FontId embeddedFont;
    bool embeddedLtr;
  };
  // The embedded word runs against its field's direction in every case. Arabic script inside a
  // Latin field is expected in Naskh, not in the Nastaliq face the Urdu fields use.
  const std::vector<Case> cases = {
      {urdu(600), "یہ Zelvaro ایپ ہے", "Zelvaro", FontId::Latin, true},
      {urdu(600), "ای میل info@example.org پر", "info@example.org", FontId::Latin, true},
      {latin(600), "Prayer نماز time", "نماز", FontId::Naskh, false},
  };
  for (const auto& c : cases) {
    const TextLayout& l = engine.layout(c.def, c.text);
    ASSERT_EQ(l.lines.size(), 1u);
    const auto& line = l.lines[0];
    size_t at = c.text.find(c.embedded);
    SCOPED_TRACE(c.text);
    for (const auto& g : line.glyphs) {
      // Glyph 0 is the font's missing-glyph box, so it must not appear, whichever face was picked.
      EXPECT_NE(g.glyph, 0u) << "missing glyph at byte " << g.cluster;
      // Inside the embedded word the fallback face is required, elsewhere the field's own. Spaces
      // outside it are exempt, so the test does not depend on which run they are shaped with.
      bool inside = g.cluster >= at && g.cluster < at + c.embedded.size();
      if (inside) {
        EXPECT_EQ(g.font, c.embeddedFont) << "byte " << g.cluster;
      } else if (c.text[g.cluster] != ' ') {
        EXPECT_EQ(g.font, fontIdFor(c.def.font)) << "byte " << g.cluster;
      }
    }
    std::vector<uint32_t> order = visualClusters(line, at, at + c.embedded.size());
    EXPECT_GE(order.size(), 3u);
    EXPECT_TRUE(c.embeddedLtr ? strictlyAscending(order) : strictlyDescending(order));
  }
}

TEST_F(TextEngineTest, AmiriVowelMarksBecomeMarkGlyphs) {
  TextDef d = urdu(600, 32);
  d.font = "amiri";
  // Counts the glyphs flagged as marks on the first line and checks on the way that none is
  // missing from the face. at(0) throws if the layout has no line at all.
  auto marks = [&](const std::string& text) {
    int n = 0;
    for (const auto& g : engine.layout(d, text).lines.at(0).glyphs) {
      EXPECT_NE(g.glyph, 0u);
      n += g.mark ? 1 : 0;
    }
    return n;
  };
  EXPECT_EQ(marks("بسم الله"), 0);
  EXPECT_GE(marks("بِسْمِ"), 3);  // kasra, sukun, kasra
  // The phrase carries sixteen marks; the lower bound leaves room for a face that draws two of
  // them, such as shadda and fatha, as one glyph.
  EXPECT_GE(marks("بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ"), 10);
}

// The content compiler closes each verse with the end-of-ayah mark followed by the verse's number;
// Amiri draws the digits inside the mark, so the pair is about as wide as the mark alone, not the
// mark and then the digits.
TEST_F(TextEngineTest, AVerseEndMarkDrawsItsNumberInsideItself) {
  TextDef d = urdu(600, 34);
  d.font = "amiri";
  // Needed for the widths below: a wrapping field would report 600 for every text.
  d.wrap = false;
  const double mark = engine.measure(d, "\u06dd").width;
  ASSERT_GT(mark, 0);
  for (const char* number : {"\u0661", "\u0661\u0662", "\u0662\u0665\u0665"}) {
    const double digits = engine.measure(d, number).width;
    const double together = engine.measure(d, std::string("\u06dd") + number).width;
    // With a mark 30 wide and digits 20 wide, the pair must stay under 40, while digits set after
    // the mark would give 50.
    EXPECT_LT(together, mark + 0.5 * digits)
        << "the digits follow the mark instead of sitting in it";
    EXPECT_GE(together, mark * 0.9);
  }
  // held to the verse's last word by a no-break space, the mark never starts a line: where the
  // line must break, the word goes down with its mark
  const std::string words = "\u0642\u064f\u0644\u0652 \u0647\u064f\u0648\u064e ";  // qul huwa
  const std::string word = "\u0627\u064e\u062d\u064e\u062f\u064c";                 // ahadun
  const std::string mark1 = "\u06dd\u0661";
  TextDef field = d;
  field.wrap = true;
  // Room for all the words plus 2 units of slack, too little for a space and the verse mark as
  // well, so exactly one break is forced.
  field.width = engine.measure(d, words + word).width + 2;
  const TextLayout& plain = engine.layout(field, words + word + " " + mark1);
  ASSERT_EQ(plain.lines.size(), 2u);
  // The extra 1 is the plain space's single byte, which stays on the first line.
  EXPECT_EQ(plain.lines[1].begin, words.size() + word.size() + 1)
      << "a plain space lets the mark go down alone";
  // Only the joining character differs from the text above, so the moved break comes from the
  // no-break space alone.
  const TextLayout& held = engine.layout(field, words + word + "\u00a0" + mark1);
  ASSERT_EQ(held.lines.size(), 2u);
  EXPECT_EQ(held.lines[1].begin, words.size()) << "the word goes down with its mark";
}

TEST_F(TextEngineTest, LineHeightIsTheFontsOwnOrTheStyles) {
  TextDef d = urdu(150, 20);
  // This reference is read again after the second layout is built, so the test counts on cached
  // layouts staying where they are when another one is added.
  const TextLayout& natural = engine.layout(d, kLong);
  ASSERT_GT(natural.lines.size(), 1u);
  // Nastaliq's lines are tall: about two and a half times the size.
  EXPECT_NEAR(natural.lines[0].height, 2.5 * 20, 0.3 * 20);
  EXPECT_GE(natural.lines[0].baseline - natural.lines[0].top, 20);

  d.lineHeight = 33;
  const TextLayout& fixed = engine.layout(d, kLong);
  // Line height moves lines vertically only; where the text breaks must not change.
  ASSERT_EQ(fixed.lines.size(), natural.lines.size());
  EXPECT_NEAR(fixed.box.height, 33.0 * fixed.lines.size(), 1e-9);
  // 33 is well below the natural height of about 50, yet the baseline must still fall inside each
  // line.
  for (const auto& line : fixed.lines) {
    EXPECT_GT(line.baseline, line.top);
    EXPECT_LT(line.baseline, line.top + line.height);
  }

  EXPECT_LT(engine.measure(latin(300, 20), "Prayer").height,
            engine.measure(urdu(300, 20), "نماز").height);
}

TEST_F(TextEngineTest, EmptyTextIsOneLineTall) {
  Rect empty = engine.measure(urdu(), "");
  Rect word = engine.measure(urdu(), "نماز");
  // An empty field keeps the height of one line of its font, the same as a field with a word in
  // it.
  EXPECT_DOUBLE_EQ(empty.height, word.height);
  EXPECT_DOUBLE_EQ(empty.width, 300);
}

TEST_F(TextEngineTest, CaretFollowsTheEndOfTheText) {
  // Right to left the end of the text is its left edge, and typing moves it further left.
  TextDef d = urdu();
  // Taken as a number rather than a layout reference, so later layouts cannot affect it. With no
  // text the caret waits at the right edge, x = 300.
  double emptyCaret = engine.layout(d, "").caretX;
  EXPECT_NEAR(emptyCaret, 300, 1e-6);
  double one = engine.layout(d, "نم").caretX;
  double two = engine.layout(d, "نماز").caretX;
  double spaced = engine.layout(d, "نماز ").caretX;
  EXPECT_LT(one, emptyCaret);
  EXPECT_LT(two, one);
  // A trailing space does not count towards the line's width or alignment, but the caret must
  // still move past it, or typing a space would show nothing.
  EXPECT_LT(spaced, two);
  EXPECT_NEAR(two, engine.layout(d, "نماز").lines[0].x, 1e-6);

  TextDef l = latin();
  // The mirror image: left to right, the caret sits at the line's right end and a trailing space
  // pushes it further right.
  const TextLayout& ab = engine.layout(l, "ab");
  EXPECT_NEAR(ab.caretX, ab.lines[0].x + ab.lines[0].width, 1e-6);
  EXPECT_GT(engine.layout(l, "ab ").caretX, ab.caretX);
  // On the last line when there are several.
  const TextLayout& twoLines = engine.layout(l, "one\ntwo");
  const auto& last = twoLines.lines[1];
  // The caret must lie wholly within the second line; the bound on its height keeps a collapsed
  // caret from passing.
  EXPECT_GE(twoLines.caretTop, last.top - 1e-6);
  EXPECT_LE(twoLines.caretTop + twoLines.caretHeight, last.top + last.height + 1e-6);
  EXPECT_GT(twoLines.caretHeight, l.size * 0.8);
}

TEST_F(TextEngineTest, LayoutsAreCachedByStyleAndText) {
  TextDef d = urdu();
  unsigned long before = engine.layoutsBuilt();
  const TextLayout* first = &engine.layout(d, kPrayer);
  EXPECT_EQ(engine.layoutsBuilt(), before + 1);
  // The same address, not just an equal layout: a repeated request returns the stored object.
  EXPECT_EQ(&engine.layout(d, kPrayer), first);
  engine.measure(d, kPrayer);
  d.color = 0xffff0000;  // colour is a drawing matter
  engine.layout(d, kPrayer);
  // Four requests, one of them through measure and one in another colour, have built a single
  // layout.
  EXPECT_EQ(engine.layoutsBuilt(), before + 1);

  TextDef narrower = urdu(200);
  engine.layout(narrower, kPrayer);
  engine.layout(d, kPrayer + " ");
  // Two more builds: one for the narrower width and one for the text with a space added. Trailing
  // spaces therefore count as part of the key.
  EXPECT_EQ(engine.layoutsBuilt(), before + 3);
}

TEST_F(TextEngineTest, MalformedUtf8StillLaysOut) {
  // 0xff and 0xfe never occur in UTF-8, and the text ends with the first two bytes of a three-byte
  // sequence.
  const std::string bad = "ab\xff\xfe c\xe2\x82";
  const TextLayout& l = engine.layout(latin(), bad);
  ASSERT_EQ(l.lines.size(), 1u);
  // The four readable characters, a, b, the space and c, plus at least one glyph for the bad
  // bytes.
  EXPECT_GE(l.lines[0].glyphs.size(), 5u);
  // Callers index the text by cluster, as these tests do, so no cluster may point past its end.
  for (const auto& g : l.lines[0].glyphs) EXPECT_LT(g.cluster, bad.size());
}

// Uses its own engine instead of the fixture, whose font folder holds working faces.
TEST(TextEngineFonts, MissingFontsGiveEmptyButSizedLayouts) {
  TextEngine engine("/nonexistent-font-dir");
  TextDef d = urdu();
  const TextLayout& l = engine.layout(d, "نماز");
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_TRUE(l.lines[0].glyphs.empty());
  // Height must survive without any face, so that a field does not collapse to nothing.
  EXPECT_GT(l.box.height, 0);
}

}  // namespace
}  // namespace zl
