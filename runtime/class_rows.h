#pragma once
// A family of authored classes is one behaviour driven by a table with a row per class: finding
// a row by class name, and registering every row's class with its row.

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace zl {

template <class Row>
const Row* findRow(const std::vector<Row>& table, std::string_view className) {
  for (const Row& r : table)
    if (className == r.className) return &r;
  return nullptr;
}

// The rows must outlive the registry: the tables are static.
template <class Behaviour, class Row>
void addRowClasses(ClassRegistry& reg, const std::vector<Row>& table) {
  for (const Row& row : table) {
    const Row* r = &row;
    reg.add(row.className, [r](Runtime& rt, const SymbolDef& s) {
      return std::make_unique<Behaviour>(rt, s, *r);
    });
  }
}

}  // namespace zl
