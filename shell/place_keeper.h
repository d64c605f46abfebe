#pragma once
// The page last shown, kept beside the bookmark flags in their store so that the book reopens
// where the reader left it. A move is written a little later, so paging quickly costs one
// write, and at once when the book goes away.

#include <optional>
#include <string>

#include "runtime/runtime.h"

namespace zl {

class PlaceKeeper : public Lifetime {
 public:
  static constexpr const char* kKey = "lastPage";
  static constexpr double kSaveDelayMs = 1000;

  explicit PlaceKeeper(Runtime& rt);
  ~PlaceKeeper() override;  // a place not yet written is written now

  // The kept page for a book of `pages` pages: 1 when none is kept, or when the value kept is
  // no page of this book (said on the log and standard error).
  int load(int pages);
  // A page is on show: it is written kSaveDelayMs later unless another comes first.
  void shown(int page);
  // Writes the place now if it is not yet written (the book is about to go).
  void saveNow();

 private:
  LocalStore* store();

  Runtime& rt_;
  std::optional<int> page_;  // known once loaded or shown
  bool dirty_ = false;
  int timer_ = 0;
};

}  // namespace zl
