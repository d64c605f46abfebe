#pragma once
// One copy of every class, instance and label name of a document, however often it is used.

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zl {

class NamePool {
 public:
  // The pool's copy of `name`; it stays where it is for the pool's whole life.
  const std::string& intern(std::string_view name);
  size_t size() const { return names_.size(); }

 private:
  std::deque<std::string> names_;  // a deque never moves what it holds
  // Keyed by views of names_, so a name is looked up without a copy of it.
  std::unordered_map<std::string_view, const std::string*> index_;
};

}  // namespace zl
