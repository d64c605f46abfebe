#include "runtime/text/layout_text.h"

#include <fribidi.h>
#include <hb-ot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/text/shaped_run.h"
#include "runtime/text/utf8.h"

namespace zl {
namespace {

// Faces tried, in order, for a character the style's own face lacks.
std::vector<FontId> fallbacksOf(FontId primary) {
  switch (primary) {
    case FontId::Nastaliq:
      return {FontId::Latin, FontId::Naskh};
    case FontId::Naskh:
      return {FontId::Latin, FontId::Amiri};
    case FontId::Amiri:
      return {FontId::Naskh, FontId::Latin};
    case FontId::Latin:
      return {FontId::Naskh, FontId::Amiri};
  }
  return {};
}

bool isParagraphBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

bool isBreakingSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200B && c != 0x2007);
}

bool isMarkLike(hb_unicode_funcs_t* uf, char32_t c) {
  switch (hb_unicode_general_category(uf, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return true;
    default:
      return false;
  }
}

bool isNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// One paragraph's characters with everything the line pass needs.
struct Paragraph {
  const char32_t* chars = nullptr;
  const uint32_t* offsets = nullptr;  // byte offsets into the caller's text
  size_t n = 0;
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiLevel> levels;
  std::vector<FontId> font;
  std::vector<hb_script_t> script;
  std::vector<double> advance;  // per character, the cluster's advance on its first character
  std::vector<bool> clusterStart;
  std::vector<ShapedRun> runs;  // the whole paragraph shaped, in logical order
};

class Builder {
 public:
  Builder(FontSet& fonts, const TextDef& def, LineShaping lineShaping, ShapingCount& count)
      : fonts_(fonts),
        def_(def),
        primary_(fontIdFor(def.font)),
        fallbacks_(fallbacksOf(primary_)),
        uf_(hb_unicode_funcs_get_default()),
        buf_(hb_buffer_create()),
        rtl_(def.direction == TextDirection::Rtl),
        reuse_(lineShaping == LineShaping::ReuseParagraph),
        count_(count),
        wrapWidth_(def.wrap && def.width > 0 ? def.width
                                             : std::numeric_limits<double>::infinity()) {}
  ~Builder() { hb_buffer_destroy(buf_); }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  TextLayout build(std::string_view text);

 private:
  double scaleOf(FontId f) {
    const Face* face = fonts_.face(f);
    return face ? def_.size / face->upem : 0;
  }
  FontId pick(char32_t c) {
    if (fonts_.covers(primary_, c)) return primary_;
    for (FontId f : fallbacks_)
      if (fonts_.covers(f, c)) return f;
    return primary_;
  }
  void prepare(Paragraph& p);
  void shape(const Paragraph& p, size_t ctxBegin, size_t ctxEnd, size_t begin, size_t end,
             int level, FontId font, hb_script_t script, Shaped& out);
  std::vector<std::pair<size_t, size_t>> breakLines(const Paragraph& p);
  bool reuseParagraphGlyphs(const Paragraph& p, size_t begin, size_t end, int level, Shaped& out);
  void placeLine(const Paragraph& p, size_t begin, size_t end, double top, TextLayout& out,
                 double& trailing);

  FontSet& fonts_;
  const TextDef& def_;
  FontId primary_;
  std::vector<FontId> fallbacks_;
  hb_unicode_funcs_t* uf_;
  hb_buffer_t* buf_;
  bool rtl_;
  bool reuse_;
  ShapingCount& count_;
  double wrapWidth_;
};

void Builder::prepare(Paragraph& p) {
  size_t n = p.n;
  p.types.resize(n);
  p.levels.resize(n);
  p.font.assign(n, primary_);
  p.script.assign(n, HB_SCRIPT_COMMON);
  p.advance.assign(n, 0);
  p.clusterStart.assign(n, false);
  if (n == 0) return;

  std::vector<FriBidiChar> fc(p.chars, p.chars + n);
  std::vector<FriBidiBracketType> brackets(n);
  fribidi_get_bidi_types(fc.data(), static_cast<FriBidiStrIndex>(n), p.types.data());
  fribidi_get_bracket_types(fc.data(), static_cast<FriBidiStrIndex>(n), p.types.data(),
                            brackets.data());
  FriBidiParType base = rtl_ ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(p.types.data(), brackets.data(),
                                           static_cast<FriBidiStrIndex>(n), &base,
                                           p.levels.data())) {
    std::fill(p.levels.begin(), p.levels.end(), rtl_ ? 1 : 0);
  }

  // Letters choose their face; neutrals (spaces, digits, punctuation) keep the face of the
  // letters around them so a Latin word's spaces and an Urdu sentence's digits match their text.
  std::vector<bool> strong(n, false);
  for (size_t i = 0; i < n; ++i) {
    char32_t c = p.chars[i];
    hb_script_t s = hb_unicode_script(uf_, c);
    if (!isNeutralScript(s) && !isMarkLike(uf_, c)) {
      strong[i] = true;
      p.font[i] = pick(c);
      p.script[i] = s;
    }
  }
  std::vector<long> nextStrong(n + 1, -1);
  for (size_t i = n; i-- > 0;) nextStrong[i] = strong[i] ? static_cast<long>(i) : nextStrong[i + 1];
  long lastStrong = -1;
  for (size_t i = 0; i < n; ++i) {
    if (strong[i]) {
      lastStrong = static_cast<long>(i);
      continue;
    }
    char32_t c = p.chars[i];
    long next = nextStrong[i];
    if (i > 0 && isMarkLike(uf_, c)) {
      // A mark or joiner belongs to the cluster before it.
      p.font[i] = p.font[i - 1];
      p.script[i] = p.script[i - 1];
      continue;
    }
    p.script[i] = lastStrong >= 0 ? p.script[lastStrong]
                  : next >= 0     ? p.script[next]
                                  : HB_SCRIPT_COMMON;
    if (lastStrong >= 0 && fonts_.covers(p.font[lastStrong], c))
      p.font[i] = p.font[lastStrong];
    else if (next >= 0 && fonts_.covers(p.font[next], c))
      p.font[i] = p.font[next];
    else
      p.font[i] = pick(c);
  }
  for (size_t i = 0; i < n; ++i) {
    if (p.script[i] == HB_SCRIPT_COMMON)
      p.script[i] = p.font[i] == FontId::Latin ? HB_SCRIPT_LATIN : HB_SCRIPT_ARABIC;
  }

  // Shape the whole paragraph once, run by run, for the advances the line breaker needs; the
  // lines reuse these glyphs where they can.
  size_t i = 0;
  while (i < n) {
    size_t j = i + 1;
    while (j < n && p.levels[j] == p.levels[i] && p.font[j] == p.font[i] &&
           p.script[j] == p.script[i])
      ++j;
    ShapedRun& run = p.runs.emplace_back();
    run.begin = i;
    run.end = j;
    run.level = p.levels[i];  // NOLINT(bugprone-signed-char-misuse): levels are 0 to 125
    shape(p, 0, n, i, j, p.levels[i], p.font[i], p.script[i], run.shaped);
    double s = scaleOf(p.font[i]);
    for (size_t g = 0; g < run.shaped.info.size(); ++g) {
      size_t c = run.shaped.info[g].cluster;
      p.advance[c] += run.shaped.pos[g].x_advance * s;
      p.clusterStart[c] = true;
    }
    i = j;
  }
}

void Builder::shape(const Paragraph& p, size_t ctxBegin, size_t ctxEnd, size_t begin, size_t end,
                    int level, FontId font, hb_script_t script, Shaped& out) {
  out.info.clear();
  out.pos.clear();
  const Face* face = fonts_.face(font);
  if (!face) return;
  hb_buffer_clear_contents(buf_);
  hb_buffer_add_utf32(buf_, reinterpret_cast<const uint32_t*>(p.chars + ctxBegin),
                      static_cast<int>(ctxEnd - ctxBegin), static_cast<unsigned>(begin - ctxBegin),
                      static_cast<int>(end - begin));
  hb_buffer_set_direction(buf_, (level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buf_, script);
  const char* lang = script == HB_SCRIPT_ARABIC ? (primary_ == FontId::Amiri ? "ar" : "ur") : "en";
  hb_buffer_set_language(buf_, hb_language_from_string(lang, -1));
  hb_shape(face->hb, buf_, nullptr, 0);
  ++count_.shaped;
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf_, &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf_, &count);
  out.info.assign(info, info + count);
  out.pos.assign(pos, pos + count);
  // Clusters come back relative to the context passed in; make them paragraph indices.
  for (auto& g : out.info) g.cluster += static_cast<uint32_t>(ctxBegin);
}

std::vector<std::pair<size_t, size_t>> Builder::breakLines(const Paragraph& p) {
  std::vector<std::pair<size_t, size_t>> lines;
  size_t n = p.n;
  if (!std::isfinite(wrapWidth_)) {
    lines.emplace_back(0, n);
    return lines;
  }
  const double limit = wrapWidth_ + 1e-6;
  size_t start = 0;
  size_t lastBreak = 0;  // a line may start here (just after a run of spaces); 0: none yet
  double total = 0;      // advance from start through the current character, spaces included
  for (size_t i = 0; i < n; ++i) {
    char32_t c = p.chars[i];
    double w = p.advance[i];
    if (isBreakingSpace(c)) {
      // Spaces hang past the edge; a line may break after them.
      total += w;
      lastBreak = i + 1;
      continue;
    }
    while (total + w > limit && i > start) {
      if (lastBreak > start) {
        lines.emplace_back(start, lastBreak);
        start = lastBreak;
      } else {
        // One word wider than the field: cut it after the last whole cluster that fits, or
        // after its first cluster when not even that fits.
        size_t cut = 0;
        double acc = 0;
        for (size_t k = start; k <= i; ++k) {
          if (k > start && p.clusterStart[k] && acc <= limit) cut = k;
          if (k < i) acc += p.advance[k];
        }
        if (cut == 0) {
          for (size_t k = start + 1; k <= i && cut == 0; ++k)
            if (p.clusterStart[k]) cut = k;
        }
        if (cut == 0) break;  // one cluster so far: nothing to cut, let it overflow
        lines.emplace_back(start, cut);
        start = cut;
      }
      total = 0;
      for (size_t k = start; k < i; ++k) total += p.advance[k];
    }
    total += w;
  }
  lines.emplace_back(start, n);
  return lines;
}

// The paragraph's own glyphs for characters [begin, end) of a line, when they lie in one of its
// runs at the same level and HarfBuzz marks the cuts safe.
bool Builder::reuseParagraphGlyphs(const Paragraph& p, size_t begin, size_t end, int level,
                                   Shaped& out) {
  auto after = std::upper_bound(p.runs.begin(), p.runs.end(), begin,
                                [](size_t c, const ShapedRun& r) { return c < r.begin; });
  if (after == p.runs.begin()) return false;
  const ShapedRun& run = *std::prev(after);
  if (run.level != level || !sliceShaped(run, begin, end, out)) return false;
  ++count_.reused;
  return true;
}

void Builder::placeLine(const Paragraph& p, size_t begin, size_t end, double top, TextLayout& out,
                        double& trailing) {
  LayoutLine line;
  line.top = top;
  const int base = rtl_ ? 1 : 0;

  // L1: trailing whitespace takes the paragraph's level, so it sits at the line's far end.
  std::vector<FriBidiLevel> levels(p.levels.begin() + begin, p.levels.begin() + end);
  size_t trailStart = end;
  while (trailStart > begin) {
    FriBidiCharType t = p.types[trailStart - 1];
    if (t != FRIBIDI_TYPE_WS && !FRIBIDI_IS_EXPLICIT_OR_BN(t) && t != FRIBIDI_TYPE_SS) break;
    --trailStart;
  }
  for (size_t i = trailStart; i < end; ++i) levels[i - begin] = static_cast<FriBidiLevel>(base);

  struct Run {
    size_t begin, end;
    int level;
    FontId font;
    Shaped shaped;
  };
  // A line shaped alone sees no text beyond its ends; the paragraph's glyphs saw the text there.
  // They are the same where a space stands at each end (spaces join nothing), as they are at
  // every break but a long word's cut.
  const bool ownEnds = (begin == 0 || isBreakingSpace(p.chars[begin - 1])) &&
                       (end == p.n || isBreakingSpace(p.chars[end - 1]));
  std::vector<Run> runs;
  for (size_t i = begin; i < end;) {
    size_t j = i + 1;
    while (j < end && levels[j - begin] == levels[i - begin] && p.font[j] == p.font[i] &&
           p.script[j] == p.script[i])
      ++j;
    Run r{i, j, levels[i - begin], p.font[i], {}};
    if (!(reuse_ && ownEnds && reuseParagraphGlyphs(p, r.begin, r.end, r.level, r.shaped)))
      shape(p, begin, end, i, j, r.level, r.font, p.script[i], r.shaped);
    runs.push_back(std::move(r));
    i = j;
  }

  // L2: from the highest level down to the lowest odd one, reverse every stretch at or above it.
  int maxLevel = base, minOdd = 1000;
  for (auto& r : runs) {
    maxLevel = std::max(maxLevel, r.level);
    if (r.level & 1) minOdd = std::min(minOdd, r.level);
  }
  for (int lv = maxLevel; lv >= minOdd && lv > 0; --lv) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < lv) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= lv) ++j;
      std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
      i = j;
    }
  }

  // Vertical metrics: the style's face, grown by any fallback face on the line.
  const Face* pf = fonts_.face(primary_);
  double asc = pf ? pf->ascender * scaleOf(primary_) : def_.size * 0.8;
  double desc = pf ? pf->descender * scaleOf(primary_) : def_.size * 0.2;
  double gap = pf ? pf->lineGap * scaleOf(primary_) : 0;
  for (auto& r : runs) {
    if (const Face* f = fonts_.face(r.font)) {
      asc = std::max(asc, f->ascender * scaleOf(r.font));
      desc = std::max(desc, f->descender * scaleOf(r.font));
    }
  }
  if (def_.lineHeight > 0) {
    line.height = def_.lineHeight;
    line.baseline = top + (line.height - (asc + desc)) / 2 + asc;
  } else {
    line.height = asc + desc + gap;
    line.baseline = top + gap / 2 + asc;
  }

  double pen = 0;
  trailing = 0;
  for (auto& r : runs) {
    const Face* face = fonts_.face(r.font);
    double s = scaleOf(r.font);
    for (size_t g = 0; g < r.shaped.info.size(); ++g) {
      const auto& gi = r.shaped.info[g];
      const auto& gp = r.shaped.pos[g];
      PlacedGlyph pg;
      pg.glyph = gi.codepoint;
      pg.font = r.font;
      pg.mark =
          hb_ot_layout_get_glyph_class(face->hbFace, gi.codepoint) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
      pg.x = static_cast<float>(pen + gp.x_offset * s);
      pg.y = static_cast<float>(line.baseline - gp.y_offset * s);
      pg.cluster = p.offsets[gi.cluster];
      if (gi.cluster >= trailStart) trailing += gp.x_advance * s;
      pen += gp.x_advance * s;
      line.glyphs.push_back(pg);
    }
  }
  line.width = pen - trailing;
  // Right to left, the trailing spaces were ordered to the left end: start the content at 0.
  double shift = rtl_ ? -trailing : 0;
  for (auto& g : line.glyphs) g.x += static_cast<float>(shift);
  out.lines.push_back(std::move(line));
}

TextLayout Builder::build(std::string_view text) {
  TextLayout out;
  out.size = def_.size;
  DecodedText d = decodeUtf8(text);
  const size_t n = d.chars.size();
  std::vector<double> trailing;
  double top = 0;
  size_t i = 0;
  while (true) {
    size_t j = i;
    while (j < n && !isParagraphBreak(d.chars[j])) ++j;
    Paragraph p;
    p.chars = d.chars.data() + i;
    p.offsets = d.offsets.data() + i;
    p.n = j - i;
    prepare(p);
    for (auto [b, e] : breakLines(p)) {
      double tr = 0;
      placeLine(p, b, e, top, out, tr);
      auto& line = out.lines.back();
      line.begin =
          static_cast<uint32_t>(b < p.n ? p.offsets[b] : (j < n ? d.offsets[j] : text.size()));
      line.end =
          static_cast<uint32_t>(e < p.n ? p.offsets[e] : (j < n ? d.offsets[j] : text.size()));
      top += line.height;
      trailing.push_back(tr);
    }
    if (j >= n) break;
    // "\r\n" is one break.
    if (d.chars[j] == U'\r' && j + 1 < n && d.chars[j + 1] == U'\n') ++j;
    i = j + 1;
  }

  double widest = 0;
  for (auto& l : out.lines) widest = std::max(widest, l.width);
  const double boxWidth = def_.width > 0 ? def_.width : widest;
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
  for (auto& l : out.lines) {
    double x = 0;
    switch (def_.align) {
      case TextAlign::Left:
        x = 0;
        break;
      case TextAlign::Center:
        x = (boxWidth - l.width) / 2;
        break;
      case TextAlign::Right:
        x = boxWidth - l.width;
        break;
    }
    l.x = x;
    for (auto& g : l.glyphs) g.x += static_cast<float>(x);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + l.width);
  }
  if (def_.wrap && def_.width > 0)
    out.box = {0, 0, def_.width, top};
  else
    out.box = {minX, 0, maxX - minX, top};

  // Ink: the union of every glyph's outline box, for margins and dirty areas.
  bool any = false;
  double ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  for (auto& l : out.lines) {
    for (auto& g : l.glyphs) {
      const Face* face = fonts_.face(g.font);
      hb_glyph_extents_t e;
      if (!face || !hb_font_get_glyph_extents(face->hb, g.glyph, &e) || e.width == 0) continue;
      double s = scaleOf(g.font);
      double x0 = g.x + e.x_bearing * s, x1 = x0 + e.width * s;
      double y0 = g.y - e.y_bearing * s, y1 = y0 - e.height * s;
      if (!any) {
        ix0 = x0, iy0 = y0, ix1 = x1, iy1 = y1, any = true;
      } else {
        ix0 = std::min(ix0, x0), iy0 = std::min(iy0, y0);
        ix1 = std::max(ix1, x1), iy1 = std::max(iy1, y1);
      }
    }
  }
  out.ink = any ? Rect{ix0, iy0, ix1 - ix0, iy1 - iy0} : Rect{};

  // The caret follows the last line's logical end, on the paragraph's trailing side.
  const auto& last = out.lines.back();
  const Face* pf = fonts_.face(primary_);
  double asc = pf ? pf->ascender * scaleOf(primary_) : def_.size * 0.8;
  double desc = pf ? pf->descender * scaleOf(primary_) : def_.size * 0.2;
  out.caretX = rtl_ ? last.x - trailing.back() : last.x + last.width + trailing.back();
  out.caretTop = last.baseline - asc;
  out.caretHeight = asc + desc;
  return out;
}

}  // namespace

// placeLine's height with every face the style may use on one line.
double tallestLine(FontSet& fonts, const TextDef& def) {
  if (def.lineHeight > 0) return def.lineHeight;
  const FontId primary = fontIdFor(def.font);
  const Face* pf = fonts.face(primary);
  const double ps = pf ? def.size / pf->upem : 0;
  double asc = pf ? pf->ascender * ps : def.size * 0.8;
  double desc = pf ? pf->descender * ps : def.size * 0.2;
  double gap = pf ? pf->lineGap * ps : 0;
  for (FontId id : fallbacksOf(primary)) {
    if (const Face* f = fonts.face(id)) {
      asc = std::max(asc, f->ascender * (def.size / f->upem));
      desc = std::max(desc, f->descender * (def.size / f->upem));
    }
  }
  return asc + desc + gap;
}

TextLayout layoutText(FontSet& fonts, const TextDef& def, std::string_view text,
                      LineShaping lineShaping, ShapingCount* count) {
  ShapingCount ignored;
  Builder b(fonts, def, lineShaping, count ? *count : ignored);
  return b.build(text);
}

}  // namespace zl
