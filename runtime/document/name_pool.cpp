/*
 * Finds a name's pooled copy, or stores one on first use.
 */
#include "runtime/document/name_pool.h"

namespace zl {

const std::string& NamePool::intern(std::string_view name) {
  if (auto it = index_.find(name); it != index_.end()) return *it->second;
  const std::string& kept = names_.emplace_back(name);
  // The key must view `kept`, since the caller's buffer may not outlive this call.
  index_.emplace(kept, &kept);
  return kept;
}

}  // namespace zl
