#pragma once
// The driver's view of the state: the tree, the shared statics, sound and what services saw.

#include <nlohmann/json.hpp>

#include "runtime/runtime.h"
#include "runtime/services/driver_host.h"

namespace zl {

nlohmann::json dumpNode(const DisplayObject& node);
std::string pathOf(const DisplayObject& node);  // dotted names from the root document
nlohmann::json dumpState(Runtime& rt, const DriverHost& host);

}  // namespace zl
