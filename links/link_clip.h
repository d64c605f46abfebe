#pragma once
// The link clips: one button each that opens one fixed address outside the application, shown
// by the store flag or always. One behaviour, driven by the table of the authored classes; the
// promotion panel only follows the flag.

#include <string>
#include <vector>

#include "host/app_state.h"
#include "host/hosted_classes.h"
#include "runtime/runtime.h"

namespace zl {

enum class LinkInput { Tap, Click, None };

struct LinkRow {
  const char* className;
  const char* button;  // instance name of the button (or clip) inside; "" for the panel
  LinkInput input;
  bool storeOnly;              // shown only when the store flag is true
  const std::string* address;  // a setting of Const; nullptr for the panel
  bool holdsAddress;           // kept in the clip's own strURL, set on its first frame
};

const std::vector<LinkRow>& linkTable();

class LinkClip : public Clip, protected Hosted {
 public:
  LinkClip(Runtime& rt, const SymbolDef& symbol, AppState& app, const LinkRow& row);

  // The address opened: the clip's strURL where it holds one, else its setting.
  const std::string& address() const;
  void linkHandler(Event& e);

  std::string strURL;

 private:
  void firstFrame();
  const LinkRow& row_;
};

void addLinkClasses(ClassRegistry& reg, const HostLinkPtr& link);

}  // namespace zl
