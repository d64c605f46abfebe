#pragma once
// The credits screen: an overlay above everything that shows the makers' credits and the sources
// the application uses, shares the application with a picture of the screen under it, writes a
// feedback e-mail and opens the maker's pages. It fades in and out (elastic ease-in, 0.5 s).

#include <optional>

#include "host/app_state.h"
#include "runtime/runtime.h"
#include "runtime/scroll/scroll_area.h"
#include "runtime/tween/alpha_tween.h"

namespace zl {

class BookHost;

class CreditsScreen : public Clip, protected Hosted {
 public:
  static constexpr double kFadeMs = 500;
  static constexpr double kWiringDelayMs = 200;
  static constexpr int kShareAnchor = 800;  // the two numbers the share call passes
  // Where the screen's sources text comes from: the same file ships in the bundle.
  static constexpr const char* kCreditsFile = "credits.txt";
  // The card `mcText` (the statements, the licences in Urdu and the sources text) scrolls in a
  // window from the stage's top to the buttons; covers hide it above 250, under the pictures.
  static constexpr double kCardWidth = 670;
  static constexpr double kCardHeight = 890;

  CreditsScreen(Runtime& rt, const SymbolDef& symbol, AppState& app);
  ~CreditsScreen() override;

  Ref<BookHost> rootClip;

  void addListeners();
  void showHandler();
  void closeHandler();
  void completeHandler();
  void shareHandler();
  void sendFeedbackHandler();
  void ourWorkHandler();
  void mailHandler();

  const std::optional<Image>& capture() const { return capture_; }
  bool fading() const { return fade_.running(); }
  KineticScroller* cardScroller() const { return card_.kinetic(); }

 private:
  void firstFrame();
  void showCredits(bool ok, const std::string& text);
  void appendDebug(const std::string& line);
  TextField* creditsText() const;

  std::optional<Image> capture_;
  AlphaTween fade_;
  bool removed_ = false;
  ScrollArea card_;
};

}  // namespace zl
