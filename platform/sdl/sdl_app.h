#pragma once
// The window platform: SDL2 window, input, audio device and services. The same code runs on
// Android phones through SDL.

#include <functional>
#include <memory>
#include <string>

#include "runtime/runtime.h"
#include "runtime/services/driver_host.h"

namespace zl::sdl {

struct WindowOptions {
  std::string bundleDir;
  std::string dataDir;   // empty: SDL's per-user preference folder
  bool verbose = false;  // debug log on standard error
  // The audio device closes after this long without sound (its thread would wake every buffer
  // for nothing) and opens again for the next sound.
  double audioIdleCloseMs = 10000;
  // The stage size the window is made for while the document is still being read (the
  // renderer's start is most of start-up); refitted before it shows if the document differs.
  double expectedStageWidth = 750, expectedStageHeight = 1334;
};

// How the window gets its runtime. `load` runs first, before the window system starts, and may
// start a thread that reads what `make` needs: SDL_Init takes a few milliseconds longer beside it
// (Xlib reads its start-up files through stdio, which locks per character once the process has
// a second thread) but the reading no longer waits for it. `make` runs on another thread while
// the window and what presents it are made, still hidden, and may wait for what `load` began.
struct RuntimeFactory {
  std::function<void()> load;
  std::function<std::unique_ptr<Runtime>(Services)> make;
};
// Runs a script against the window platform through a DriverHost; returns the exit status.
using ScriptRunner = std::function<int(Runtime&, DriverHost&)>;

// Opens the window and runs until the application exits or the window closes. With a script
// runner, the script drives the application in the window on the real clock.
int runWindow(const WindowOptions& options, const RuntimeFactory& make,
              const ScriptRunner& script = nullptr);

}  // namespace zl::sdl
