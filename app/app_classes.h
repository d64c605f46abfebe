#pragma once
// The application's behaviour classes, wired into a runtime. The run's shared state is its
// root's (shell/zelvaro.h), made fresh when the runtime builds the root: nothing to reset.

#include <memory>

#include "host/host_link.h"
#include "runtime/runtime.h"

namespace zl {

// `link` is how the classes are handed their root's state; a test that registers classes of its
// own beside these passes the same link to them.
ClassRegistry appClasses(const std::shared_ptr<HostLink>& link = std::make_shared<HostLink>());

}  // namespace zl
