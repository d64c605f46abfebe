#pragma once
// The authored document: stage, frame rate and the symbols every display object is built from.
// Held compactly: one copy of each name (NamePool), each kind's data only on symbols of that
// kind, labels only where a frame carries one, and every placement pointing at the definition
// it places, resolved once when the document is read.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "runtime/document/name_pool.h"

namespace zl {

struct Transform {
  double x = 0, y = 0, scaleX = 1, scaleY = 1;
};

struct SymbolDef;

// One timeline placement: an instance that lives on frames first..last of its parent.
struct Placement {
  const SymbolDef* symbol = nullptr;  // the placed symbol; never null in a document read
  std::string_view name;              // instance name (the document's copy), may be empty
  int first = 1, last = 1;
  Transform transform;
  int depth = 0;
  double alpha = 1;
  bool visible = true;
};

// In the order of SymbolDef's kinds of data.
enum class SymbolKind { Clip, Button, Text, Bitmap, Shape };
const char* kindName(SymbolKind k);

enum class TextAlign { Left, Center, Right };
enum class TextDirection { Ltr, Rtl };

struct TextDef {
  std::string font = "nastaliq";  // nastaliq | amiri | naskh | latin
  double size = 24;
  uint32_t color = 0xff000000;  // ARGB
  TextAlign align = TextAlign::Right;
  TextDirection direction = TextDirection::Rtl;
  double width = 100;
  double height = 0;      // 0: as tall as the laid-out lines
  double lineHeight = 0;  // 0: the font's natural line height
  bool wrap = true;
  bool input = false;
  std::string allowed;  // input only: characters that may be typed, empty allows all
  std::string text;
};

struct BitmapDef {
  std::string file;  // relative to the bundle
  double width = 0, height = 0;
};

struct ShapeRect {
  double x = 0, y = 0, width = 0, height = 0, radius = 0;
  uint32_t fill = 0xff000000;  // ARGB, alpha 0 for none
  uint32_t stroke = 0;         // ARGB, alpha 0 for none
  double strokeWidth = 0;
};

struct ShapeDef {
  std::vector<ShapeRect> rects;
};

struct ButtonDef {
  std::vector<Placement> up, over, down, hit;  // hit empty: the up state is the hit area
};

struct StreamDef {
  std::string file;  // encoded audio in the bundle; frame k starts at (k-1)/rate seconds
  double seconds = 0;
};

struct FrameLabel {
  int frame;
  const std::string* name;  // the document's copy
};

// What only a clip has.
struct ClipDef {
  std::vector<FrameLabel> labels;      // sorted by frame, one a frame at most
  std::vector<uint32_t> labelsByName;  // indices into labels, sorted by name
  std::vector<int> stops;              // authored stop frames, sorted, each once
  std::optional<StreamDef> stream;
  std::vector<Placement> placements;  // sorted by depth
};

struct SymbolDef {
  SymbolDef() = default;
  SymbolDef(std::string_view className, SymbolKind kind);

  std::string_view className;  // the document's copy (or its owner's, for one made alone)
  int frames = 1;
  int index = -1;  // its place in its document; -1 for one made alone

  SymbolKind kind() const { return static_cast<SymbolKind>(data_.index()); }

  // Clip fields; a symbol of another kind has none of them.
  const std::string& labelOf(int frame) const;  // the label on `frame` exactly, or empty
  int frameOf(std::string_view label) const;    // the frame carrying `label`, or 0
  bool stopsAt(int frame) const;
  // Read by every frame entry of every playing clip: kept inline.
  const std::vector<Placement>& placements() const { return clip().placements; }
  const std::optional<StreamDef>& stream() const;

  // Each kind's data. Read on a symbol of another kind it is that kind's defaults; written, the
  // symbol must be of that kind (std::bad_variant_access otherwise).
  const ClipDef& clip() const {
    const ClipDef* own = std::get_if<ClipDef>(&data_);
    return own ? *own : noClip();
  }
  const ButtonDef& button() const;
  const TextDef& text() const;
  const BitmapDef& bitmap() const;
  const ShapeDef& shape() const;
  ClipDef& clip() { return std::get<ClipDef>(data_); }
  ButtonDef& button() { return std::get<ButtonDef>(data_); }
  TextDef& text() { return std::get<TextDef>(data_); }
  BitmapDef& bitmap() { return std::get<BitmapDef>(data_); }
  ShapeDef& shape() { return std::get<ShapeDef>(data_); }

  // Every list of placements the symbol holds (a clip's timeline, a button's four states) with
  // its field name, in the order they are checked.
  template <class F>
  void forEachPlacementList(F&& f) {
    if (auto* c = std::get_if<ClipDef>(&data_)) f("placements", c->placements);
    if (auto* b = std::get_if<ButtonDef>(&data_)) {
      f("up", b->up);
      f("over", b->over);
      f("down", b->down);
      f("hit", b->hit);
    }
  }

 private:
  static const ClipDef& noClip();  // the defaults a symbol of another kind reads
  std::variant<ClipDef, ButtonDef, TextDef, BitmapDef, ShapeDef> data_;
};

struct LibrarySound {
  std::string file;
  double seconds = 0;
};

class Document {
 public:
  double width = 750, height = 1334;
  double frameRate = 24;
  std::string root;
  std::map<std::string, LibrarySound, std::less<>> sounds;

  Document();
  // A copy shares the original's names (they never change once interned) and points its
  // placements at its own symbols.
  Document(const Document& other);
  Document& operator=(const Document& other);
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;

  const SymbolDef* symbol(std::string_view className) const;
  size_t symbolCount() const { return symbols_.size(); }
  const SymbolDef& symbolAt(size_t index) const { return symbols_[index]; }

  // A new symbol, for documents built in code and by the parser; its address stays put. A class
  // already defined is refused with DocumentError (symbol, "class", "defined twice").
  SymbolDef& add(SymbolDef symbol);
  SymbolDef& add(std::string_view className, SymbolKind kind);
  // The document's copy of a name.
  std::string_view intern(std::string_view name);
  const std::string& internString(std::string_view name);

 private:
  std::shared_ptr<NamePool> names_;
  std::deque<SymbolDef> symbols_;
  std::unordered_map<std::string_view, uint32_t> byName_;  // keys view the pool's copies
};

// A refused document: names the symbol (empty for the document itself) and the field, and the
// file when it came from one.
class DocumentError : public std::runtime_error {
 public:
  DocumentError(std::string symbol, std::string field, std::string why, std::string file = {});
  const std::string symbol, field, why, file;
};

Document parseDocument(std::string_view json);  // throws DocumentError
Document loadDocumentFile(const std::string& path);

// A document file read a part at a time, for a thread that must stay responsive (a page's): the
// same document and the same refusals as loadDocumentFile's, in steps between which the caller
// does other work.
class DocumentReading {
 public:
  explicit DocumentReading(const std::string& path);  // reads the text; throws DocumentError
  ~DocumentReading();
  DocumentReading(const DocumentReading&) = delete;
  DocumentReading& operator=(const DocumentReading&) = delete;

  // Reads on until the document is read (true) or `pause` says to stop for now (false), asked
  // between two symbols. Throws DocumentError, naming the file, when the document is refused.
  bool step(const std::function<bool()>& pause);
  Document& document() { return document_; }  // once step() said true

 private:
  struct Reading;
  std::string path_;
  std::unique_ptr<Reading> reading_;  // until read
  Document document_;
};

}  // namespace zl
