#pragma once
// The line-button pages: a page's content whose buttons btnCon1.btnN (and on one page
// btnCon2.btnN) each play line N of the page's recitation clip and choose it for the repeats.
// The eleven classes share one behaviour and differ only in the switches of their table row.

#include <cstdint>
#include <string>
#include <vector>

#include "host/app_state.h"
#include "host/hosted_classes.h"
#include "runtime/runtime.h"

namespace zl {

class mcCon_18;

enum class LineTrace {
  None,
  NameStr,  // "nameStr:" and the number text, once it is known
  Label,    // the label, once the clip has been sent to it
};

struct LineButtonRow {
  const char* className;
  int rows;          // 1, or 2: btnCon2 drives mcSound2
  bool scrollGuard;  // a touch that scrolled the content more than kScrollSlack plays nothing
  bool stopOnEntry;  // the page stays silent after entry
  LineTrace trace;
};

const std::vector<LineButtonRow>& lineButtonTable();

class LineButtonPage : public Clip, protected Hosted {
 public:
  // getDiff up to this is a tap; beyond it the touch ended a scroll.
  static constexpr int kScrollSlack = 5;

  LineButtonPage(Runtime& rt, const SymbolDef& symbol, AppState& app, const LineButtonRow& row);

  void playBtnHandler(Event& e);
  void playBtn2Handler(Event& e);

  Ref<Clip> parents;       // the book, taken on the first frame
  std::int32_t i = 0;      // index while the buttons are wired
  Ref<DisplayObject> btn;  // the button last looked at while wiring
  std::string nameStr;     // the number text of the last accepted tap
  Ref<DisplayObject> targetBtn;

 private:
  void wire();
  void wireRow(const char* container, void (LineButtonPage::*handler)(Event&), const char* key);
  // Steps shared by both rows: stop, guard, number text. False when the touch was a scroll.
  bool acceptTap(Event& e);
  Clip* slot(const char* name) const;
  void trace(const std::string& label) const;

  const LineButtonRow& row_;
};

void addLineButtonClasses(ClassRegistry& reg, const HostLinkPtr& link);

}  // namespace zl
