#pragma once
// Non-owning handles that know when their object is gone: ownership flows down the display
// tree, everything else watches a token the owner drops when it dies.

#include <memory>

namespace zl {

class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() = default;

  std::weak_ptr<const void> watch() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p) {  // NOLINT: implicit on purpose, a Ref is a safer pointer
    if (p) life_ = p->watch();
  }
  T* get() const { return life_.expired() ? nullptr : p_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }

 private:
  T* p_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace zl
