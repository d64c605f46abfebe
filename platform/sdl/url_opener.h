#pragma once
// Hands an address to the desktop's opener (xdg-open) without a shell and learns later whether
// it failed. SDL's own opener returns before xdg-open has decided, so an address nothing can
// open (no mail application for mailto:) would fail unseen.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zl::sdl {

class UrlOpener {
 public:
  UrlOpener();
  ~UrlOpener();  // openers still running are left to finish; their outcome is dropped
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  // Starts the opener; false (with why) when it could not be started at all.
  bool start(const std::string& url, std::string& why);
  // The addresses whose opener ended in failure since the last call. Each failure also wakes
  // the window's event loop, so the user hears of it at once.
  std::vector<std::string> takeFailures();

 private:
  struct Shared {
    std::mutex m;
    std::vector<std::string> failed;
    bool closed = false;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace zl::sdl
