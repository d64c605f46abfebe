#pragma once
// A chapter menu: a page's content whose buttons `btnN` each move the book to the label "_N",
// the first page of chapter N. The tap menus (`ch2_137`, `ch3_5_menu_523`, `ch3_21_menu_682`)
// and the chapter index (`mcIndex2_48`, answering a touch end unless the page was scrolled)
// are this one behaviour, told apart by their row of the menu table.

#include "book/menu_table.h"
#include "host/app_state.h"
#include "host/hosted_classes.h"
#include "runtime/runtime.h"

namespace zl {

class ChapterMenu : public Clip, protected Hosted {
 public:
  ChapterMenu(Runtime& rt, const SymbolDef& symbol, AppState& app, const MenuRow& row);

  void gotoChapter(Event& e);
  const MenuRow& row() const { return row_; }
  // The book's frames its buttons lead to, in their order: made ready while the menu shows.
  std::vector<int> targets(const Clip& book) const;

  Ref<Clip> parents;  // the book, taken when the buttons are wired

 private:
  void wire();
  const MenuRow& row_;
};

void addMenuClasses(ClassRegistry& reg, const HostLinkPtr& link);

}  // namespace zl
