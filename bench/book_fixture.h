#pragma once
// The application on the real bundle, headless, opened at the book; and a compositor used as the
// window uses its own (tracking what it drew, redrawing only what changed where it can).

#include <memory>
#include <string>

#include "app/app_classes.h"
#include "book/mc_con_18.h"
#include "platform/headless/headless_platform.h"
#include "runtime/render/compositor.h"
#include "runtime/runtime.h"
#include "runtime/text/text_engine.h"
#include "shell/zelvaro.h"

namespace bench {

inline const zl::Document& bundle() {
  static const zl::Document doc = zl::loadDocumentFile(std::string(ZL_BUNDLE) + "/document.json");
  return doc;
}

inline std::string fonts() { return std::string(ZL_BUNDLE) + "/fonts"; }

struct Book {
  Book()
      : platform("/tmp/zelvaro-bench-data", ZL_BUNDLE),
        text(std::make_unique<zl::TextEngine>(fonts())) {
    rt = std::make_unique<zl::Runtime>(bundle(), zl::appClasses(), platform.services());
    platform.attach(rt.get());
    rt->setTextEngine(text.get());
    rt->start();
    rt->root()->gotoAndStop("main");
    rt->advanceTo(rt->now() + 100);
  }
  zl::Zelvaro& root() { return *static_cast<zl::Zelvaro*>(rt->root()); }
  zl::mcCon_18& book() { return *static_cast<zl::mcCon_18*>(root().book()); }
  void turnTo(int page) {
    book().gotoAndStop(page);
    root().manageNP();
  }
  zl::HeadlessPlatform platform;
  std::unique_ptr<zl::TextEngine> text;
  std::unique_ptr<zl::Runtime> rt;
};

// One frame as the window composes it, at scale 1.
struct WindowCompose {
  explicit WindowCompose(zl::TextEngine& text) : compositor(ZL_BUNDLE, text) {}
  // Returns whether the whole stage was composed.
  bool operator()(zl::Runtime& rt) {
    zl::Compositor::Redraw plan;
    if (frame.width > 0)
      plan = compositor.plan(rt.takeDamage(), frame.width, frame.height, 1.0);
    else
      rt.takeDamage();
    if (plan.full) {
      compositor.draw(rt.stage(), frame, 750, 1334, 1.0, true);
    } else {
      for (const zl::PixelRect& r : plan.rects) compositor.drawRegion(rt.stage(), frame, 1.0, r);
    }
    return plan.full;
  }
  zl::Compositor compositor;
  zl::Image frame;
};

}  // namespace bench
