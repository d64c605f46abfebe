#include "platform/sdl/url_opener.h"

// Linux desktops only: elsewhere SDL hands addresses to the system, which says no itself.
#if defined(__linux__) && !defined(__ANDROID__)

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace zl::sdl {

UrlOpener::UrlOpener() : shared_(std::make_shared<Shared>()) {}

UrlOpener::~UrlOpener() {
  std::lock_guard<std::mutex> lock(shared_->m);
  shared_->closed = true;
}

bool UrlOpener::start(const std::string& url, std::string& why) {
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // The address is one argument of the opener: nothing in it is read by a shell.
  int err = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    why = std::strerror(err);
    return false;
  }
  // xdg-open may wait for the application it started: a thread of its own waits for it.
  std::thread([pid, url, shared = shared_] {
    int status = 0;
    pid_t got;
    do {
      got = ::waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    const bool failed = got == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0;
    if (!failed) return;
    std::lock_guard<std::mutex> lock(shared->m);
    if (shared->closed) return;
    shared->failed.push_back(url);
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  }).detach();
  return true;
}

std::vector<std::string> UrlOpener::takeFailures() {
  std::lock_guard<std::mutex> lock(shared_->m);
  std::vector<std::string> out;
  out.swap(shared_->failed);
  return out;
}

}  // namespace zl::sdl

#endif
