/*
 * Keeps the menu rows in one static vector, filled on first use, and finds a row by exact class
 * name, or null.
 */
#include "book/menu_table.h"

namespace zl {

const std::vector<MenuRow>& menuTable() {
  static const std::vector<MenuRow> rows = {
#include "book/menu_rows.inc"
  };
  return rows;
}

const MenuRow* findMenu(std::string_view className) {
  for (const MenuRow& r : menuTable())
    if (className == r.className) return &r;
  return nullptr;
}

}  // namespace zl
