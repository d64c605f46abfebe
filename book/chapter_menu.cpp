/*
 * Turns the name of a tapped button into a page of the book. Frame 1 wires the buttons lying
 * directly in the row's container; the handler derives a label from the button's name, finds its
 * frame in the parent clip and passes that to the root host, which turns the page. The list of
 * reachable pages uses the same naming rule, so the pages made ready match those the buttons open.
 */
#include "book/chapter_menu.h"

#include "book/mc_con_18.h"
#include "host/book_host.h"
#include "host/hosted_classes.h"

namespace zl {

ChapterMenu::ChapterMenu(Runtime& rt, const SymbolDef& symbol, AppState& app, const MenuRow& row)
    : Clip(rt, symbol), Hosted(app), row_(row) {
  addFrameScript(1, [this] { wire(); });
}

void ChapterMenu::wire() {
  parents = Ref<Clip>(parentClip());
  DisplayObject* holder = child(row_.container);
  if (!holder) return;
  const char* type = row_.answers == MenuAnswers::TouchEnd ? ev::TouchEnd : ev::Tap;
  for (const auto& c : holder->children()) {
    if (c->kind() != DisplayKind::Button) continue;
    // Keyed: wiring again on a later showing adds nothing.
    c->addListener(type, *this, "gotoChapter", [this](Event& e) { gotoChapter(e); });
  }
}

namespace {
// "btn7" leads to the label "_7".
std::string labelOf(const std::string& buttonName) {
  // A name without "btn" is kept whole: "next" gives "_next", which counts only if the book has
  // that label.
  std::string number = buttonName;
  if (auto at = number.find("btn"); at != std::string::npos) number.erase(at, 3);
  return "_" + number;
}
}  // namespace

// Two buttons with one label give the frame twice; the book drops repeats when it queues pages.
std::vector<int> ChapterMenu::targets(const Clip& book) const {
  std::vector<int> out;
  const DisplayObject* holder = child(row_.container);
  if (!holder) return out;
  for (const auto& c : holder->children()) {
    if (c->kind() != DisplayKind::Button) continue;
    if (const std::string label = labelOf(c->name()); book.hasLabel(label))
      out.push_back(book.frameOf(label));
  }
  return out;
}

void ChapterMenu::gotoChapter(Event& e) {
  Clip* book = parents ? parents.get() : parentClip();
  if (!book) return;
  // A negative guard skips this check. With a guard of 10, content 12 units from its place at the
  // press ignores the touch; exactly 10 still turns.
  if (row_.guard >= 0) {
    auto* pages = dynamic_cast<mcCon_18*>(book);
    if (pages && pages->getDiff() > row_.guard) return;  // the touch ended a scroll
  }
  DisplayObject* button = e.currentTarget();
  if (!button) return;
  std::string label = labelOf(button->name());
  if (!book->hasLabel(label)) {
    runtime().log("chapter menu " + className() + ": the book has no label " + label);
    return;
  }
  // This menu is the page's content: the move destroys it, so nothing after it uses `this`.
  const int page = book->frameOf(label);
  if (BookHost* root = app_.ROOT.get()) root->turnBookTo(page);
}

void addMenuClasses(ClassRegistry& reg, const HostLinkPtr& link) {
  addRowClasses<ChapterMenu>(reg, link, menuTable());
}

}  // namespace zl
