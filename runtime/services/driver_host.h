#pragma once
// What the scripted driver needs from the platform it runs on: how time passes, how a native
// dialog is answered, and what the services recorded.

#include <nlohmann/json.hpp>
#include <string>

namespace zl {

class DriverHost {
 public:
  virtual ~DriverHost() = default;
  virtual void waitMs(double ms) = 0;  // let ms pass (virtual clock, or real time in a window)
  virtual void frames(int n) = 0;      // exactly n ticks
  // Dismisses the open native dialog with the button label; false if none is open.
  virtual bool answer(const std::string& label) = 0;
  // The dump's service fields: "log", "opened", "shares", "mails", "dialog", "exited", "store".
  virtual nlohmann::json recorded() const = 0;
};

}  // namespace zl
