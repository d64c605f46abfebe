/*
 * Gives pages of line buttons their behaviour from a table of switches. Frame 1 hooks a tap
 * listener onto each button and takes hold of the book; a later tap stops the sound, passes the
 * shared checks in acceptTap, and sends one of the book's clips to the label made from the
 * button's name. The label then goes into the application's shared state as FRAME_STR.
 */
#include "audio/line_button_page.h"

#include "audio/segment_clip.h"
#include "book/mc_con_18.h"
#include "host/book_host.h"
#include "host/hosted_classes.h"

namespace zl {

// Static because each page keeps a reference to its row, which must stay valid as long as the page
// lives.
const std::vector<LineButtonRow>& lineButtonTable() {
  static const std::vector<LineButtonRow> rows = {
      {"_5_amliyaat_556", 1, true, false, LineTrace::None},
      {"ch1_6_100", 1, true, false, LineTrace::None},
      {"ch1_8_1_122", 1, true, false, LineTrace::NameStr},
      {"ch3_16_649", 2, true, false, LineTrace::None},
      {"ch3_20_679", 1, true, false, LineTrace::None},
      {"ch3_21_687", 1, true, false, LineTrace::Label},
      {"ch3_22_693", 1, true, false, LineTrace::Label},
      {"ch3_26_732", 1, true, false, LineTrace::None},
      {"ch3_42_1_850", 1, true, true, LineTrace::Label},
      {"kalima1_966", 1, false, false, LineTrace::None},
      {"mcAqika_937", 1, true, true, LineTrace::None},
  };
  return rows;
}

LineButtonPage::LineButtonPage(Runtime& rt, const SymbolDef& symbol, AppState& app,
                               const LineButtonRow& row)
    : Clip(rt, symbol), Hosted(app), row_(row) {
  // Only registers the wiring; the parent and the buttons are looked up when frame 1's script
  // runs.
  addFrameScript(1, [this] { wire(); });
}

void LineButtonPage::wire() {
  runtime().setInputMode(InputMode::TouchPoint);
  // Runs after the book's entry action has restarted the narration: these pages stay silent.
  if (row_.stopOnEntry) app_.stopAllSounds();
  parents = Ref<Clip>(parentClip());
  wireRow("btnCon1", &LineButtonPage::playBtnHandler, "playBtnHandler");
  if (row_.rows > 1) wireRow("btnCon2", &LineButtonPage::playBtn2Handler, "playBtn2Handler");
}

// Looks at direct children only and skips a missing container silently. `i` and `btn` are members,
// so they keep their last values after the loop, and `btn` may then be a child that is no button.
void LineButtonPage::wireRow(const char* container, void (LineButtonPage::*handler)(Event&),
                             const char* key) {
  DisplayObject* con = child(container);
  if (!con) return;
  const auto& kids = con->children();
  for (i = 0; i < static_cast<std::int32_t>(kids.size()); ++i) {
    DisplayObject* b = kids[static_cast<size_t>(i)].get();
    btn = Ref<DisplayObject>(b);
    if (b->kind() != DisplayKind::Button) continue;
    b->addListener(ev::Tap, *this, key, [this, handler](Event& e) { (this->*handler)(e); });
  }
}

// Null when the book is gone or has no such clip, so callers test the result.
Clip* LineButtonPage::slot(const char* name) const {
  Clip* book = parents.get();
  return book ? book->childAs<Clip>(name) : nullptr;
}

void LineButtonPage::trace(const std::string& label) const {
  if (row_.trace == LineTrace::Label) runtime().log(label);
}

// Sound stops before the guard, so even a touch that turns out to be a scroll silences the page. A
// refused tap leaves nameStr and targetBtn as they were.
bool LineButtonPage::acceptTap(Event& e) {
  app_.stopAllSounds();
  if (row_.scrollGuard) {
    auto* book = dynamic_cast<mcCon_18*>(parents.get());
    // A difference of 5 still plays, 6 does not. If the parent is not an mcCon_18, the tap goes
    // through unguarded.
    if (book && book->getDiff() > kScrollSlack) return false;
  }
  DisplayObject* tapped = e.currentTarget();
  if (!tapped) return false;
  // "btn12" becomes "12", from which the handlers make the label "_12".
  std::string number = tapped->name();
  // Only the first "btn" goes, wherever it stands.
  if (auto at = number.find("btn"); at != std::string::npos) number.erase(at, 3);
  nameStr = number;
  targetBtn = Ref<DisplayObject>(tapped);
  if (row_.trace == LineTrace::NameStr) runtime().log("nameStr:" + nameStr);
  return true;
}

// If mcSound1 is absent, the handler still goes on and stores the label.
void LineButtonPage::playBtnHandler(Event& e) {
  if (!acceptTap(e)) return;
  const std::string label = "_" + nameStr;
  // A label the clip lacks ends the handler here: FRAME_STR keeps its value.
  if (Clip* one = slot("mcSound1")) SegmentClip::playLine(*one, label);
  trace(label);
  if (row_.rows > 1)
    if (Clip* two = slot("mcSound2")) two->gotoAndStop(1);
  app_.FRAME_STR = label;
}

void LineButtonPage::playBtn2Handler(Event& e) {
  if (!acceptTap(e)) return;
  const std::string label = "_" + nameStr;
  // The other clip is rewound before the line starts, the reverse of playBtnHandler, so mcSound1
  // is back on frame 1 even when mcSound2 lacks the label.
  if (Clip* one = slot("mcSound1")) one->gotoAndStop(1);
  if (Clip* two = slot("mcSound2")) SegmentClip::playLine(*two, label);
  trace(label);
  app_.FRAME_STR = label;
}

void addLineButtonClasses(ClassRegistry& reg, const HostLinkPtr& link) {
  addRowClasses<LineButtonPage>(reg, link, lineButtonTable());
}

}  // namespace zl
