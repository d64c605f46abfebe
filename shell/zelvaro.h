#pragma once
// The root document: the application itself. Its timeline holds the screens (the start-up frame,
// "start", "play" and "main"); its static fields are the shared state every clip reaches.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/swipe.h"
#include "runtime/runtime.h"
#include "shell/place_keeper.h"

namespace zl {

class CreditsScreen;
class TouchToolEvent;
struct TouchPoint;

class Zelvaro : public Clip {
 public:
  Zelvaro(Runtime& rt, const SymbolDef& symbol);
  ~Zelvaro() override;

  // ---- shared state, one copy per run (resetStatics starts a run afresh) ----
  static inline Ref<Zelvaro> ROOT;  // the display root
  static inline Ref<Zelvaro> THIS;  // the same object
  static inline Ref<CreditsScreen> creditWindow;
  static inline std::string lang = "ur";
  static inline std::shared_ptr<SoundChannel> sndChannel;  // never empty: silent at start
  static inline std::string FRAME_STR = "_1";
  static inline bool LOOPING = true;
  static inline LocalStore* so_Bookmark = nullptr;
  static inline std::vector<bool> arrBookMe;
  static void resetStatics();
  static nlohmann::json staticsForDump();

  // ---- sound control (audio/sound_control.cpp) ----
  static void stopAllSounds();
  void playPageSound(Event& e);
  void stopAllHandler(Event& e);

  // ---- page controls (shell/page_controls.cpp) ----
  static std::string getPageNumber(int page, int count);
  void dilayCall();  // the authored name ("delay call"), kept as spelt (docs/names.md)
  void prevHandler(Event& e);
  void nextHandler(Event& e);
  void backHandler(Event& e);
  void openPagePopup(Event& e);
  void manageNP();
  // Every move of the book by the controls, swipes and keys: hide Play, go to the page and
  // stop there, then refresh the controls.
  void turnBookTo(int page);

  // The book on "main", the root's Play button; nullptr where absent.
  Clip* book() const;
  DisplayObject* playButton() const;

  // ---- touch, swipes and hardware keys (shell/zelvaro_input.cpp and input/) ----
  void touchDown(TouchToolEvent& e);
  void touchUp(TouchToolEvent& e);
  void gotoLeft();   // next page
  void gotoRight();  // previous page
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
