#pragma once
// The page narration clips: two families, each one behaviour driven by the narration table.
// Both hide the root's Play button on frame 2 and show it at the Play frame; a narration clip
// waits there for Play and at its end rests on "s", a list narration clip plays on and stops.

#include "audio/narration_table.h"
#include "host/app_state.h"
#include "host/hosted_classes.h"
#include "runtime/runtime.h"

namespace zl {

class NarrationClip : public Clip, protected Hosted {
 public:
  NarrationClip(Runtime& rt, const SymbolDef& symbol, AppState& app, const NarrationRow& row);
  int playFrame() const { return play_; }
  int endFrame() const { return end_; }

 private:
  int play_, end_;
};

class ListNarrationClip : public Clip, protected Hosted {
 public:
  ListNarrationClip(Runtime& rt, const SymbolDef& symbol, AppState& app, const NarrationRow& row);
  int playFrame() const { return play_; }
  int endFrame() const { return end_; }

 private:
  int play_, end_;
};

void addNarrationClasses(ClassRegistry& reg, const HostLinkPtr& link);

}  // namespace zl
