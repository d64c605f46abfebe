#include "runtime/document/name_pool.h"

namespace zl {

const std::string& NamePool::intern(std::string_view name) { return *names_.emplace(name).first; }

}  // namespace zl
