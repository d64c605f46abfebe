#pragma once
// The marks the crash test's child toggles, change after change: both sides compute the same
// sequence, so the parent knows the flags before and after any change the child announced.

#include <vector>

namespace zl::test {

inline constexpr int kToggledPages = 177;

// Change j (from 1) flips this page; 37 is prime to 177, so every page comes round.
inline int toggledPage(long j) { return 1 + static_cast<int>((j * 37) % kToggledPages); }

inline void applyChanges(std::vector<bool>& flags, long from, long to) {
  for (long j = from; j <= to; ++j) flags[static_cast<size_t>(toggledPage(j))].flip();
}

}  // namespace zl::test
