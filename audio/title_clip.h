#pragma once
// The title clips: on their first frame they speak the page's title, a library sound on the
// root's title channel; their own btnPlay silences everything and starts the page's mcSound1.
// One behaviour driven by the title table.

#include "audio/recitation_tables.h"
#include "host/app_state.h"
#include "host/hosted_classes.h"
#include "runtime/runtime.h"

namespace zl {

class TitleClip : public Clip, protected Hosted {
 public:
  TitleClip(Runtime& rt, const SymbolDef& symbol, AppState& app, const TitleRow& row);

  // The Play handler (authored as clickHandler in one class, cliskHandler in the others).
  void cliskHandler(Event& e);

  Ref<Clip> parents;                  // the book, taken on the first frame
  std::shared_ptr<SoundChannel> snd;  // the title sound started on the first frame

 private:
  void firstFrame();
  const TitleRow& row_;
};

void addTitleClasses(ClassRegistry& reg, const HostLinkPtr& link);

}  // namespace zl
