/*
 * Drives the link classes from one table, each clip keeping a reference to its row. The first
 * frame applies the store flag, then finds and wires the button. A later tap or click looks up the
 * address and hands it to the runtime to open.
 */
#include "links/link_clip.h"

#include "host/const.h"

namespace zl {

const std::vector<LinkRow>& linkTable() {
  // Static, because the registered factories and the clips point into these rows long after this
  // call returns.
  static const std::vector<LinkRow> rows = {
      {"mcStoreLink1", "btnDownload", LinkInput::Tap, true, &Const::strLinkApp1, false},
      {"mcStoreLink2", "btn", LinkInput::Tap, true, &Const::strLinkApp2, false},
      {"mcStoreLink3", "btn", LinkInput::Tap, true, &Const::strLinkApp3, false},
      {"mcStoreLink4", "btnLink", LinkInput::Click, false, &Const::strLinkApp4, false},
      {"mcStoreLink5", "btnLink", LinkInput::Click, true, &Const::strLinkApp5, true},
      {"mcStoreLink6", "btnLink", LinkInput::Click, true, &Const::strLinkApp6, true},
      {"mcChannelLink", "btnChannel", LinkInput::Click, false, &Const::strChannelURL, true},
      {"mcStorePanel", "", LinkInput::None, true, nullptr, false},
  };
  return rows;
}

LinkClip::LinkClip(Runtime& rt, const SymbolDef& symbol, AppState& app, const LinkRow& row)
    : Clip(rt, symbol), Hosted(app), row_(row) {
  addFrameScript(1, [this] { firstFrame(); });
}

void LinkClip::firstFrame() {
  if (row_.storeOnly) setVisible(app_.isGooglePlayStore);
  // The panel's row ends here: its address is null, so nothing below may run for it.
  if (row_.input == LinkInput::None) return;
  if (row_.input == LinkInput::Tap) runtime().setInputMode(InputMode::TouchPoint);
  if (row_.holdsAddress) strURL = *row_.address;
  DisplayObject* button = child(row_.button);
  if (!button) return;
  // Keyed by owner and handler: however often the frame is entered, one tap opens one address.
  button->addListener(row_.input == LinkInput::Tap ? ev::Tap : ev::Click, *this, "linkHandler",
                      [this](Event& e) { linkHandler(e); });
}

// A clip that holds its address returns an empty string until its first frame has copied the
// setting.
const std::string& LinkClip::address() const { return row_.holdsAddress ? strURL : *row_.address; }

void LinkClip::linkHandler(Event&) { runtime().openUrl(address()); }

void addLinkClasses(ClassRegistry& reg, const HostLinkPtr& link) {
  addRowClasses<LinkClip>(reg, link, linkTable());
}

}  // namespace zl
