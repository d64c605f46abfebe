#pragma once
// What each page of the book does when it is entered: one of five kinds, by page number.

#include <optional>

namespace zl {

enum class PageKind {
  First,        // clears the press state, then as a still page
  Still,        // restarts its narration slots
  Scrolling,    // as a still page, and arms the page scroller 50 ms later
  ContentSlot,  // restarts only the narration inside its content
  Last,         // as a still page, and wires the donation buttons
};

// The pages the table has, one per page source.
int bookPages();
// Nothing for a page outside 1..bookPages().
std::optional<PageKind> pageKind(int page);

}  // namespace zl
