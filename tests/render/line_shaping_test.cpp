// Lines that take the paragraph's glyphs lay out exactly as lines shaped afresh: every text of
// the real bundle and a few made to cut where reuse is unsafe, compared glyph by glyph.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/document/document.h"
#include "runtime/text/font_set.h"
#include "runtime/text/layout_text.h"

namespace zl {
namespace {

::testing::AssertionResult sameLayout(const TextLayout& a, const TextLayout& b) {
  auto differ = [](const char* what, size_t line, size_t glyph) {
    return ::testing::AssertionFailure()
           << what << " differs, line " << line << (glyph == SIZE_MAX ? "" : ", glyph ")
           << (glyph == SIZE_MAX ? std::string() : std::to_string(glyph));
  };
  if (a.lines.size() != b.lines.size())
    return ::testing::AssertionFailure()
           << "lines: " << a.lines.size() << " against " << b.lines.size();
  for (size_t l = 0; l < a.lines.size(); ++l) {
    const LayoutLine &x = a.lines[l], &y = b.lines[l];
    if (x.x != y.x || x.width != y.width) return differ("x or width", l, SIZE_MAX);
    if (x.top != y.top || x.height != y.height || x.baseline != y.baseline)
      return differ("vertical metrics", l, SIZE_MAX);
    if (x.begin != y.begin || x.end != y.end) return differ("text range", l, SIZE_MAX);
    if (x.glyphs.size() != y.glyphs.size()) return differ("glyph count", l, SIZE_MAX);
    for (size_t g = 0; g < x.glyphs.size(); ++g) {
      const PlacedGlyph &p = x.glyphs[g], &q = y.glyphs[g];
      if (p.glyph != q.glyph || p.font != q.font || p.mark != q.mark) return differ("glyph", l, g);
      if (p.x != q.x || p.y != q.y) return differ("position", l, g);
      if (p.cluster != q.cluster) return differ("cluster", l, g);
    }
  }
  if (a.box.x != b.box.x || a.box.y != b.box.y || a.box.width != b.box.width ||
      a.box.height != b.box.height)
    return ::testing::AssertionFailure() << "box differs";
  if (a.ink.x != b.ink.x || a.ink.y != b.ink.y || a.ink.width != b.ink.width ||
      a.ink.height != b.ink.height)
    return ::testing::AssertionFailure() << "ink differs";
  if (a.caretX != b.caretX || a.caretTop != b.caretTop || a.caretHeight != b.caretHeight)
    return ::testing::AssertionFailure() << "caret differs";
  return ::testing::AssertionSuccess();
}

struct BothWays {
  ::testing::AssertionResult same;
  ShapingCount reusing, reference;
  TextLayout layout;
};

BothWays layOutBothWays(FontSet& fonts, const TextDef& def, const std::string& text) {
  ShapingCount reusing, reference;
  TextLayout a = layoutText(fonts, def, text, LineShaping::ReuseParagraph, &reusing);
  TextLayout b = layoutText(fonts, def, text, LineShaping::ShapeEachLine, &reference);
  return {sameLayout(a, b), reusing, reference, std::move(a)};
}

TEST(LineShaping, EveryTextOfTheBundleLaysOutAsWhenEachLineIsShapedAfresh) {
  const Document doc = loadDocumentFile(std::string(ZL_BUNDLE) + "/document.json");
  FontSet fonts(std::string(ZL_BUNDLE) + "/fonts");
  unsigned texts = 0, shaped = 0, reshapedEachLine = 0, reused = 0;
  for (size_t i = 0; i < doc.symbolCount(); ++i) {
    const SymbolDef& s = doc.symbolAt(i);
    if (s.kind() != SymbolKind::Text || s.text().text.empty()) continue;
    ++texts;
    // The authored width, and narrower ones: more lines, and words cut where none fits.
    for (double share : {1.0, 0.5, 0.2}) {
      if (share < 1 && !(s.text().wrap && s.text().width > 0)) continue;
      TextDef def = s.text();
      def.width *= share;
      BothWays r = layOutBothWays(fonts, def, def.text);
      EXPECT_TRUE(r.same) << s.className << " at width " << def.width;
      // The compositor leaves a field below the frame unshaped on this bound.
      const double tallest = tallestLine(fonts, def);
      for (const LayoutLine& line : r.layout.lines) EXPECT_LE(line.height, tallest) << s.className;
      shaped += r.reusing.shaped;
      reshapedEachLine += r.reference.shaped;
      reused += r.reusing.reused;
    }
  }
  EXPECT_GT(texts, 1000u);  // the whole book, not an empty document
  // The comparison means something only if most lines took the paragraph's glyphs.
  EXPECT_GT(reused, shaped / 2);
  EXPECT_LT(shaped, reshapedEachLine * 2 / 3);
}

FontSet& bundleFonts() {
  static FontSet fonts(std::string(ZL_BUNDLE) + "/fonts");
  return fonts;
}

TextDef style(const char* font, double width, bool wrap, TextDirection dir) {
  TextDef d;
  d.font = font;
  d.size = 26;
  d.width = width;
  d.wrap = wrap;
  d.direction = dir;
  d.align = dir == TextDirection::Rtl ? TextAlign::Right : TextAlign::Left;
  return d;
}

// What reuse saves: one call per run of a one-line text, some calls on lines broken at spaces;
// lines cut inside a word are what the comparison is for.
enum class Saves { OneCallPerRun, Some, CutInsideWords };

struct Case {
  const char* name;
  TextDef def;
  std::string text;
  Saves saves;
  unsigned runs = 0;  // OneCallPerRun: the paragraph's runs
};

TEST(LineShaping, TextsCutWhereReuseIsUnsafeLayOutTheSame) {
  const auto rtl = TextDirection::Rtl, ltr = TextDirection::Ltr;
  const std::vector<Case> cases = {
      {"one Urdu line", style("nastaliq", 700, false, rtl), "نماز کا طریقہ", Saves::OneCallPerRun,
       1},
      {"one Latin line", style("latin", 700, true, ltr), "Prayer, step by step",
       Saves::OneCallPerRun, 1},
      {"Urdu with a Latin word and digits", style("nastaliq", 700, true, rtl),
       "یہ Zelvaro ایپ 2024 میں", Saves::OneCallPerRun, 6},
      // Joined letters cut where no word fits: the lines start and end inside a word.
      {"a long Urdu word cut", style("nastaliq", 40, true, rtl), "مستحباتومکروہات",
       Saves::CutInsideWords},
      {"a long Latin word cut", style("latin", 60, true, ltr), "Supercalifragilistic",
       Saves::CutInsideWords},
      {"vowelled Arabic wrapped", style("amiri", 160, true, rtl),
       "بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ الْحَمْدُ لِلَّهِ رَبِّ الْعَالَمِينَ", Saves::Some},
      // A Latin run broken between its words: the line's trailing space changes level.
      {"Latin inside Urdu, wrapped", style("nastaliq", 150, true, rtl),
       "یہ Zelvaro prayer app ہے اور Zelvaro open source app سے نماز سیکھیں", Saves::Some},
      {"paragraphs, spaces at the ends", style("nastaliq", 120, true, rtl),
       "  نماز کا طریقہ  \r\nوضو کا طریقہ\n\n   ", Saves::Some},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BothWays r = layOutBothWays(bundleFonts(), c.def, c.text);
    EXPECT_TRUE(r.same);
    switch (c.saves) {
      case Saves::OneCallPerRun:
        EXPECT_EQ(r.reusing.shaped, c.runs);
        EXPECT_EQ(r.reference.shaped, 2 * c.runs);
        break;
      case Saves::Some:
        EXPECT_LT(r.reusing.shaped, r.reference.shaped);
        EXPECT_GT(r.reusing.reused, 0u);
        break;
      case Saves::CutInsideWords:
        EXPECT_LE(r.reusing.shaped, r.reference.shaped);
        EXPECT_GT(r.reference.shaped, 2u);  // cut at least once
        break;
    }
  }
}

}  // namespace
}  // namespace zl
