#pragma once
// A timeline clip: frames from 1, labels, an action per frame, children placed per frame.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/display_object.h"

namespace zl {

// Thrown by a go-to a label the clip lacks; the runtime ends the outermost action silently.
struct MissingLabel : std::runtime_error {
  explicit MissingLabel(const std::string& what) : std::runtime_error(what) {}
};

class Clip : public DisplayObject {
 public:
  Clip(Runtime& rt, const SymbolDef& symbol);
  ~Clip() override;

  const SymbolDef& symbol() const { return *sym_; }
  int currentFrame() const { return frame_; }
  int totalFrames() const { return sym_->frames; }
  bool isPlaying() const { return playing_; }
  // The label on the current frame exactly, or empty.
  const std::string& currentLabel() const { return sym_->labelOf(frame_); }
  bool hasLabel(std::string_view label) const;
  int frameOf(std::string_view label) const;  // throws MissingLabel

  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  void play();
  void stop();

  // Behaviour classes attach their frame actions here (usually in their constructor).
  void addFrameScript(int frame, std::function<void()> action);

  // Sound: the stream is heard while playing and armed since the last global stop.
  bool streamArmed() const { return streamArmed_; }
  void disarmStream() { streamArmed_ = false; }
  double frameEnteredAt() const { return frameEnteredAt_; }

  void enterFirstFrame() override;
  void advance();  // one tick of a playing clip

 private:
  void gotoFrame(int frame, bool play);
  void enterFrame(int frame);
  std::vector<Ref<DisplayObject>> reconcile(int frame);
  bool runAction(int frame);  // false when the action destroyed this clip
  void setPlaying(bool p);
  friend class Runtime;
  friend class DisplayObject;

  const SymbolDef* sym_;
  int frame_ = 1;
  bool playing_ = true;
  bool streamArmed_ = false;
  double frameEnteredAt_ = 0;
  std::map<int, std::function<void()>> actions_;
  // Live timeline children by placement index; a child taken off this clip empties its slot
  // (see DisplayObject::placedSlot_), so no handle is checked per placement per frame.
  std::vector<DisplayObject*> placed_;
  int playSlot_ = -1;  // its entry in the runtime's list of playing clips
};

}  // namespace zl
