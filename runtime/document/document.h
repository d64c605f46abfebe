#pragma once
// The authored document: stage, frame rate and the symbols every display object is built from.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct Transform {
  double x = 0, y = 0, scaleX = 1, scaleY = 1;
};

// One timeline placement: an instance that lives on frames first..last of its parent.
struct Placement {
  std::string name;    // instance name, may be empty
  std::string symbol;  // class name of the placed symbol
  int first = 1, last = 1;
  Transform transform;
  int depth = 0;
  double alpha = 1;
  bool visible = true;
};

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

struct SymbolDef {
  std::string className;
  SymbolKind kind = SymbolKind::Clip;
  int frames = 1;
  std::map<std::string, int, std::less<>> labels;  // label -> frame
  std::vector<std::string> frameLabels;            // index frame-1, empty for none
  std::vector<Placement> placements;               // sorted by depth
  std::set<int> stops;                             // authored stop frames
  std::optional<StreamDef> stream;
  TextDef text;
  BitmapDef bitmap;
  ShapeDef shape;
  ButtonDef button;

  const std::string& labelOf(int frame) const;
};

struct LibrarySound {
  std::string file;
  double seconds = 0;
};

struct Document {
  double width = 750, height = 1334;
  double frameRate = 24;
  std::string root;
  std::map<std::string, SymbolDef, std::less<>> symbols;
  std::map<std::string, LibrarySound, std::less<>> sounds;

  const SymbolDef* symbol(std::string_view className) const;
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

}  // namespace zl
