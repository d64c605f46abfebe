#pragma once
// The scripted driver: one command per line against a running application.

#include <iosfwd>
#include <string>

#include "runtime/runtime.h"
#include "runtime/services/driver_host.h"

namespace zl {

// Runs the script to its end; returns 0, or 2 after a bad line (named on `err`).
int runScript(std::istream& script, Runtime& rt, DriverHost& host, std::ostream& out,
              std::ostream& err);

}  // namespace zl
