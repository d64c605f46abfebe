#pragma once
// One entry of the document's "symbols" list, read from its own small JSON value (freed once
// read) into the compact definition.

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "runtime/document/document.h"

namespace zl {

struct ReadSymbol {
  SymbolDef def;  // its placements' symbols not resolved yet
  // The class each placement names, list by list in SymbolDef::forEachPlacementList's order.
  std::vector<std::string_view> placed;
};

// Throws DocumentError naming the symbol and field. Names are interned in `doc`.
ReadSymbol readSymbol(const nlohmann::json& j, int index, Document& doc);

}  // namespace zl
