#pragma once
// One copy of every class, instance and label name of a document, however often it is used.

#include <string>
#include <string_view>
#include <unordered_set>

namespace zl {

class NamePool {
 public:
  // The pool's copy of `name`; it stays where it is for the pool's whole life.
  const std::string& intern(std::string_view name);
  size_t size() const { return names_.size(); }

 private:
  std::unordered_set<std::string> names_;  // node-based: a rehash moves no string
};

}  // namespace zl
