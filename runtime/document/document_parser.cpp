// The document read as a stream of JSON events: each symbol is built as a small JSON value,
// converted the moment it closes and freed, so the whole tree never exists. Refusals are those
// of reading the whole tree first: a syntax error anywhere wins, then the document's own fields
// in their fixed order, then the first broken symbol, then the references.

#include <locale.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "runtime/document/document.h"
#include "runtime/document/field_reader.h"
#include "runtime/document/json_events.h"
#include "runtime/document/json_text.h"
#include "runtime/document/symbol_reader.h"
#include "runtime/services/folder_file.h"

namespace zl {

using nlohmann::json;

namespace {

// Builds one JSON value from its events; the library's own tree semantics (a repeated key keeps
// its last value).
// NOLINTNEXTLINE(bugprone-exception-escape): only an allocation can throw, and it ends the read
class ValueBuilder {
 public:
  void start(json container) { open_.push_back(put(std::move(container))); }
  void key(std::string& k) { key_ = std::move(k); }
  void scalar(json v) { put(std::move(v)); }
  bool end() {  // true when the value is complete
    open_.pop_back();
    return open_.empty();
  }
  json take() { return std::move(value_); }

 private:
  json* put(json v) {
    if (open_.empty()) {
      value_ = std::move(v);
      return &value_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();  // the open child is the last element until it closes
    }
    json& slot = parent[key_];
    slot = std::move(v);
    return &slot;
  }
  json value_;
  std::vector<json*> open_;
  std::string key_;
};

// A placement whose symbol is looked up once every symbol is known.
struct Reference {
  Placement* placement;
  std::string_view symbol;
  uint32_t owner;  // the placing symbol's index
  int list;        // its place in forEachPlacementList's order
  const char* field;
  uint32_t index;
};

class DocumentEvents : public json::json_sax_t {
 public:
  bool null() override { return scalar(nullptr); }
  bool boolean(bool v) override { return scalar(v); }
  bool number_integer(number_integer_t v) override { return scalar(v); }
  bool number_unsigned(number_unsigned_t v) override { return scalar(v); }
  bool number_float(number_float_t v, const string_t&) override { return scalar(v); }
  bool string(string_t& v) override { return scalar(std::move(v)); }
  bool binary(binary_t& v) override { return scalar(json::binary(v)); }
  bool start_object(std::size_t) override { return start(json::object()); }
  bool start_array(std::size_t) override { return start(json::array()); }
  bool key(string_t& k) override {
    if (skip_ == 0 && building_)
      value_.key(k);
    else if (skip_ == 0)
      topKey_ = std::move(k);
    return true;
  }
  bool end_object() override { return end(); }
  bool end_array() override { return end(); }
  bool parse_error(std::size_t, const std::string&, const json::exception&) override {
    return false;  // parseJsonEvents throws its own error first
  }

  Document finish();

 private:
  enum class Slot { Top, TopField, Symbols, Symbol, Ignored };

  // Where the value that begins now belongs; only asked outside skipped and built values.
  Slot slot() const {
    if (!begun_) return Slot::Top;
    if (inSymbols_) return Slot::Symbol;
    if (topKey_ == "symbols") return Slot::Symbols;
    if (topKey_ == "stage" || topKey_ == "frameRate" || topKey_ == "root" || topKey_ == "sounds")
      return Slot::TopField;
    return Slot::Ignored;
  }

  bool scalar(json v) {
    if (skip_ > 0) return true;
    if (building_) {
      value_.scalar(std::move(v));
      return true;
    }
    switch (slot()) {
      case Slot::Top:
        begun_ = true;  // not an object
        break;
      case Slot::TopField:
        top_[topKey_] = std::move(v);
        break;
      case Slot::Symbols:
        restartSymbols(false);
        break;
      case Slot::Symbol:
        convert(v);
        break;
      case Slot::Ignored:
        break;
    }
    return true;
  }

  bool start(json container) {
    if (skip_ > 0) {
      ++skip_;
      return true;
    }
    if (building_) {
      value_.start(std::move(container));
      return true;
    }
    bool list = container.is_array();
    switch (slot()) {
      case Slot::Top:
        begun_ = true;
        topIsObject_ = !list;
        if (list) skip_ = 1;
        break;
      case Slot::TopField:
        building_ = true;
        builtSymbol_ = false;
        value_.start(std::move(container));
        break;
      case Slot::Symbols:
        restartSymbols(list);
        if (list)
          inSymbols_ = true;
        else
          skip_ = 1;
        break;
      case Slot::Symbol:
        if (symbolError_) {
          skip_ = 1;  // only the first broken symbol is reported
        } else {
          building_ = true;
          builtSymbol_ = true;
          value_.start(std::move(container));
        }
        break;
      case Slot::Ignored:
        skip_ = 1;
        break;
    }
    return true;
  }

  bool end() {
    if (skip_ > 0) {
      --skip_;
    } else if (building_) {
      if (value_.end()) {
        building_ = false;
        if (builtSymbol_)
          convert(value_.take());
        else
          top_[topKey_] = value_.take();
      }
    } else if (inSymbols_) {
      inSymbols_ = false;
    }
    return true;
  }

  // A repeated "symbols" keeps only its last value, as in the tree.
  void restartSymbols(bool list) {
    symbolsSeen_ = true;
    symbolsList_ = list;
    doc_ = Document();
    references_.clear();
    symbolError_.reset();
    index_ = 0;
  }

  void convert(const json& value) {
    int index = index_++;
    if (symbolError_) return;
    try {
      ReadSymbol read = readSymbol(value, index, doc_);
      SymbolDef& s = doc_.add(std::move(read.def));
      size_t next = 0;
      int list = 0;
      s.forEachPlacementList([&](const char* field, std::vector<Placement>& ps) {
        for (size_t i = 0; i < ps.size(); ++i)
          references_.push_back({&ps[i], read.placed[next++], static_cast<uint32_t>(s.index), list,
                                 field, static_cast<uint32_t>(i)});
        ++list;
      });
    } catch (const DocumentError& e) {
      symbolError_.emplace(e);
    }
  }

  void resolve();

  Document doc_;
  json top_ = json::object();  // the document's own small fields
  std::string topKey_;
  bool begun_ = false, topIsObject_ = false;
  bool symbolsSeen_ = false, symbolsList_ = false, inSymbols_ = false;
  int skip_ = 0;  // open containers of a value nobody reads
  bool building_ = false, builtSymbol_ = false;
  ValueBuilder value_;
  int index_ = 0;
  std::optional<DocumentError> symbolError_;
  std::vector<Reference> references_;
};

// A missing symbol is reported for the placing class first by name, then by list and place.
void DocumentEvents::resolve() {
  const Reference* missing = nullptr;
  auto before = [this](const Reference& a, const Reference& b) {
    std::string_view an = doc_.symbolAt(a.owner).className, bn = doc_.symbolAt(b.owner).className;
    if (an != bn) return an < bn;
    if (a.list != b.list) return a.list < b.list;
    return a.index < b.index;
  };
  for (const Reference& r : references_) {
    r.placement->symbol = doc_.symbol(r.symbol);
    if (!r.placement->symbol && (!missing || before(r, *missing))) missing = &r;
  }
  if (missing)
    throw DocumentError(
        std::string(doc_.symbolAt(missing->owner).className),
        std::string(missing->field) + "[" + std::to_string(missing->index) + "].symbol",
        "no symbol named '" + std::string(missing->symbol) + "'");
}

Document DocumentEvents::finish() {
  if (!topIsObject_) throw DocumentError("", "(json)", "not an object");
  static const std::string none;
  FieldReader r{top_, none};
  Document& d = doc_;
  if (const json* stage = r.at("stage")) {
    if (!stage->is_object()) r.fail("stage", "not an object");
    FieldReader sr{*stage, none, "stage."};
    d.width = sr.number("width", 750, 1, kMaxStage);
    d.height = sr.number("height", 1334, 1, kMaxStage);
  }
  d.frameRate = r.number("frameRate", 24, 1, 240);
  d.root = r.text("root", "");
  if (d.root.empty()) r.fail("root", "missing");
  if (!symbolsSeen_ || !symbolsList_) r.fail("symbols", "missing or not a list");
  if (symbolError_) throw *symbolError_;
  if (const json* sounds = r.at("sounds")) {
    if (!sounds->is_object()) r.fail("sounds", "not an object");
    for (auto& [linkage, sj] : sounds->items()) {
      if (!sj.is_object()) r.fail("sounds." + linkage, "not an object");
      FieldReader sr{sj, none, "sounds." + linkage + "."};
      LibrarySound ls;
      ls.file = sr.text("file", "");
      if (ls.file.empty()) sr.fail("file", "missing");
      ls.seconds = sr.number("seconds", 0, 0, kMaxSeconds);
      d.sounds[linkage] = ls;
    }
  }
  const SymbolDef* root = d.symbol(d.root);
  if (!root) r.fail("root", "no symbol named '" + d.root + "'");
  if (root->kind() != SymbolKind::Clip)
    throw DocumentError(d.root, "kind", "the root must be a clip");
  resolve();
  return std::move(doc_);
}

}  // namespace

namespace {
// Numbers are read in the C locale on this thread, whatever the process's: the document is read
// while SDL starts, which sets the user's locale for a moment (a decimal comma would cut "0.5"
// to 0).
class CLocaleHere {
 public:
  CLocaleHere() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_) before_ = uselocale(c_);
  }
  ~CLocaleHere() {
    if (!c_) return;
    uselocale(before_);
    freelocale(c_);
  }
  CLocaleHere(const CLocaleHere&) = delete;
  CLocaleHere& operator=(const CLocaleHere&) = delete;

 private:
  locale_t c_;
  locale_t before_ = static_cast<locale_t>(nullptr);
};

// A text the fast reader declined: the library reads it afresh, or refuses it with its own
// message.
Document readDeclined(std::string_view text) {
  DocumentEvents events;
  try {
    parseJsonEvents(text, events);
  } catch (const JsonTextError& e) {
    throw DocumentError("", "(json)", e.what());
  }
  return events.finish();
}

}  // namespace

Document parseDocument(std::string_view text) {
  CLocaleHere c;
  {
    DocumentEvents events;
    if (readPlainJsonEvents(text, events)) return events.finish();
  }
  return readDeclined(text);
}

namespace {
std::string readDocumentText(const std::string& path) {
  std::filesystem::path p(path);
  FolderRead file = readFolderFile(p.has_parent_path() ? p.parent_path().string() : ".",
                                   p.filename().string(), kMaxDocumentBytes);
  if (!file.bytes)
    throw DocumentError("", "(file)", file.missing ? "cannot be read" : file.problem, path);
  return std::move(*file.bytes);
}
}  // namespace

Document loadDocumentFile(const std::string& path) {
  const std::string text = readDocumentText(path);
  try {
    return parseDocument(text);
  } catch (const DocumentError& e) {
    throw DocumentError(e.symbol, e.field, e.why, path);
  }
}

struct DocumentReading::Reading {
  explicit Reading(std::string t) : text(std::move(t)), plain(text, events) {}
  std::string text;
  DocumentEvents events;
  PlainJsonReader plain;
};

DocumentReading::DocumentReading(const std::string& path)
    : path_(path), reading_(std::make_unique<Reading>(readDocumentText(path))) {}

DocumentReading::~DocumentReading() = default;

bool DocumentReading::step(const std::function<bool()>& pause) {
  if (!reading_) return true;
  CLocaleHere c;
  try {
    switch (reading_->plain.read(pause)) {
      case PlainJsonReader::State::Paused:
        return false;
      case PlainJsonReader::State::Done:
        document_ = reading_->events.finish();
        break;
      case PlainJsonReader::State::Declined:
        document_ = readDeclined(reading_->text);
        break;
    }
  } catch (const DocumentError& e) {
    reading_.reset();
    throw DocumentError(e.symbol, e.field, e.why, path_);
  }
  reading_.reset();
  return true;
}

}  // namespace zl
