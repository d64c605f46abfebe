#pragma once
// The root document: the application itself. Its timeline holds the screens (the start-up frame,
// "start", "play" and "main"); it owns the run's shared state, which every clip is handed.

#include <cstdint>
#include <memory>
#include <string>

#include "host/book_host.h"
#include "host/host_link.h"
#include "input/swipe.h"
#include "runtime/runtime.h"
#include "shell/place_keeper.h"

namespace zl {

class TouchToolEvent;
struct TouchPoint;

// The root is handed its registry's link by its factory; it holds its state first of all its
// parts, so the children its first frame builds are handed the state, and the state outlives
// them all.
class Zelvaro : private StateOwner, public BookHost {
 public:
  Zelvaro(Runtime& rt, const SymbolDef& symbol, std::shared_ptr<HostLink> link);
  ~Zelvaro() override;

  // The run's shared state (ROOT, FRAME_STR, arrBookMe, ...: host/app_state.h).
  AppState& state() { return ownState(); }

  // ---- sound control (shell/sound_control.cpp) ----
  void stopAllSounds() override;
  void playPageSound(Event& e);
  void stopAllHandler(Event& e);

  // ---- page controls (shell/page_controls.cpp) ----
  static std::string getPageNumber(int page, int count);
  void dilayCall();  // the authored name ("delay call"), kept as spelt (docs/names.md)
  void prevHandler(Event& e);
  void nextHandler(Event& e);
  void backHandler(Event& e);
  void openPagePopup(Event& e);
  // Refreshes the page buttons and number for the page shown (after a move: turnBookTo).
  void manageNP();
  void turnBookTo(int page) override;  // its Play-button rule: host/book_host.h

  Clip* book() const override;
  DisplayObject* playButton() const override;

  // ---- touch, swipes and hardware keys (shell/zelvaro_input.cpp and input/) ----
  void touchDown(TouchToolEvent& e);
  void touchUp(TouchToolEvent& e);
  void gotoLeft() override;   // next page
  void gotoRight() override;  // previous page
  void checkKeypress(KeyEvent& e);
  void showCloseAlert();

  // ---- the credits screen (shell/zelvaro_credits.cpp) ----
  void gotoCreditsHandler(Event& e);
  // For `ms`, presses anywhere reach nothing placed under the root (a screen fading in).
  void guardNewScreen(double ms);

  std::int64_t lastTime = 0;  // ms since start, of the last Back press handled on the book
  // Swipe state (_objTouchOrigin, _iMouseStartX, ... _strTouchDirection), reset by the start-up
  // action.
  SwipeState swipe;

  // Whether the platform offers them; found at start-up.
  bool dialogAvailable() const { return dialogAvailable_; }
  bool shareAvailable() const { return shareAvailable_; }
  // The page last shown, kept between runs.
  PlaceKeeper& place() { return place_; }

 private:
  void startUp();
  void enterMain();
  void checkStartClip();
  void resetSwipeState();
  // Start-up steps 2 and 10: the touch tool and the key listener.
  void startTouchTool();
  void listenForKeys();
  // Entering "main": the book goes back to the page last shown.
  void restorePlace();
  // Leaving "main" for another screen: the book goes, its place is written first.
  void leaveBook(const char* screen);

  bool dialogAvailable_ = false, shareAvailable_ = false;
  Ref<Container> touchTool_;  // one per run however often the start-up frame is entered
  PlaceKeeper place_;
};

}  // namespace zl
