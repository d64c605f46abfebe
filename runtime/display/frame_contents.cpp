#include "runtime/display/frame_contents.h"

namespace zl {
namespace {

// Deeper than any authored tree; a document that nests further is cut off here.
constexpr int kMaxDepth = 64;

// The one walk over what a symbol places on a frame (a button: its up state), each placement
// with the definition it places.
template <class Visit>
void forEachPlaced(const Document&, const SymbolDef& sym, int frame, Visit&& visit) {
  const bool button = sym.kind() == SymbolKind::Button;
  for (const Placement& p : button ? sym.button().up : sym.placements()) {
    if (!button && (frame < p.first || frame > p.last)) continue;
    if (p.symbol) visit(p, *p.symbol);
  }
}

void collect(const Document& doc, const SymbolDef& sym, int frame, const StagePlace& at,
             int shownFrame, int depth, FrameContents& out) {
  if (depth > kMaxDepth) return;
  forEachPlaced(doc, sym, frame, [&](const Placement& p, const SymbolDef& def) {
    if (!p.visible || p.alpha <= 0) return;
    if (shownFrame > 0 && p.first <= shownFrame && shownFrame <= p.last) return;
    const StagePlace here = at.then(p.transform);
    switch (def.kind()) {
      case SymbolKind::Text:
        out.texts.push_back({&def.text(), here});
        break;
      case SymbolKind::Bitmap:
        out.bitmaps.push_back({&def.bitmap(), here});
        break;
      case SymbolKind::Clip:
      case SymbolKind::Button:
        collect(doc, def, 1, here, 0, depth + 1, out);
        break;
      case SymbolKind::Shape:
        break;
    }
  });
}

}  // namespace

FrameContents frameContents(const Document& doc, const SymbolDef& clip, int frame,
                            const StagePlace& at, int shownFrame) {
  FrameContents out;
  collect(doc, clip, frame, at, shownFrame, 0, out);
  return out;
}

bool stagePlaceOf(const DisplayObject& o, StagePlace& out) {
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* p = &o; p; p = p->parent()) chain.push_back(p);
  out = {};
  bool shown = true;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    out = out.then((*it)->transform());
    shown = shown && (*it)->visible() && (*it)->alpha() > 0;
  }
  return shown;
}

}  // namespace zl
