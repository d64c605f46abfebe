#pragma once
// Registering the classes that are handed their run's state (host/host_link.h): one class by
// name, or a family (one behaviour driven by a table with a row per authored class) row by row.

#include <memory>
#include <string>
#include <vector>

#include "host/host_link.h"
#include "runtime/class_rows.h"
#include "runtime/runtime.h"

namespace zl {

using HostLinkPtr = std::shared_ptr<HostLink>;

// Builds `T(rt, symbol, state)`.
template <class T>
void addHosted(ClassRegistry& reg, const HostLinkPtr& link, const std::string& className) {
  reg.add(className, [link](Runtime& rt, const SymbolDef& s) {
    return std::make_unique<T>(rt, s, link->state(rt));
  });
}

// The families handed the state (runtime/class_rows.h registers those that need none): builds
// `Behaviour(rt, symbol, state, row)` for each row. The rows must outlive the registry:
// the tables are static.
template <class Behaviour, class Row>
void addRowClasses(ClassRegistry& reg, const HostLinkPtr& link, const std::vector<Row>& table) {
  for (const Row& row : table) {
    const Row* r = &row;
    reg.add(row.className, [link, r](Runtime& rt, const SymbolDef& s) {
      return std::make_unique<Behaviour>(rt, s, link->state(rt), *r);
    });
  }
}

}  // namespace zl
