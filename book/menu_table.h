#pragma once
// The chapter menus, one row per authored class: which clip holds its chapter buttons, what a
// button answers and the scroll guard. Generated from the book's menu list.

#include <string_view>
#include <vector>

namespace zl {

enum class MenuAnswers {
  Tap,       // the runtime's tap on the button
  TouchEnd,  // a touch that ends on the button, wherever it began
};

struct MenuRow {
  const char* className;
  int page;               // the page whose content the menu is
  const char* container;  // instance name of the clip holding the buttons `btnN`
  MenuAnswers answers;
  int guard;  // the largest getDiff that still counts as a touch; -1: no guard
};

const std::vector<MenuRow>& menuTable();
const MenuRow* findMenu(std::string_view className);

}  // namespace zl
