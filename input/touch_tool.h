#pragma once
// Re-sends the pointer's press, move and release on the whole stage as touch tool events, each
// with a fresh touch point. It draws nothing and is never a target itself.

#include "input/touch_tool_event.h"
#include "runtime/runtime.h"

namespace zl {

class TouchTool : public Container {
 public:
  explicit TouchTool(Runtime& rt) : Container(rt, "TouchTool") {}
  // Starts listening on the stage; the tool must already be on it.
  void InitTouchMode();
  int touchCTR = 0;

 private:
  void send(const std::string& type, const Event& e);
};

}  // namespace zl
