#include "links/mc_apps_9.h"

#include <cmath>

#include "links/app_icon.h"
#include "links/mc_icon_1049.h"

namespace zl {

namespace {
constexpr const char* kItemSymbol = "AppIcon";

// Stretches a clip along x to a width, from its drawing's own width.
void setWidth(DisplayObject& o, double width) {
  Transform t = o.transform();
  // Reset first, so that the width measured is the drawing's own and not an already stretched one.
  // A drawing 50 wide that should be 120 gets a scale of 2.4.
  t.scaleX = 1;
  o.setTransform(t);
  const double natural = o.subtreeBounds().width;
  if (natural <= 0) return;
  t.scaleX = width / natural;
  o.setTransform(t);
}
}  // namespace

mcApps_9::mcApps_9(Runtime& rt, const SymbolDef& symbol) : Clip(rt, symbol) {
  addFrameScript(1, [this] { firstFrame(); });
}

void mcApps_9::firstFrame() {
  totalObjects = 0;
  _xx = 0;
  // The callback tests a Ref instead of using a bare pointer, as the clip may be gone when the
  // load ends.
  Ref<mcApps_9> self(this);
  runtime().loadText(kAppListFile, *this, [self](bool ok, const std::string& text) {
    if (!self) return;
    if (ok)
      self->xmlLoaded(text);
    else
      self->xml_IO_Loaded();
  });
}

// The runtime reads only inside the install directory and the path is fixed, so a load fails
// only as an input/output error; there is no security error to report.
void mcApps_9::xml_IO_Loaded() { runtime().log("IO Error: Unable to load xml file."); }

void mcApps_9::xmlLoaded(const std::string& text) {
  AppList list = parseAppList(text);
  for (const std::string& p : list.problems) runtime().log(p);
  totalObjects = list.appElements;
  double x = 0;
  for (const AppEntry& app : list.apps) addItem(app, x);
  DisplayObject* container = child("app_container");
  DisplayObject* bg = child("mcBg");
  // The container's margin again after the last item: scrolled to either end, the strip shows
  // its end tile whole with room beside it.
  if (container && bg) setWidth(*bg, 2 * container->x() + container->subtreeBounds().width);
}

void mcApps_9::addItem(const AppEntry& app, double& x) {
  DisplayObject* container = child("app_container");
  if (!container) return;
  std::unique_ptr<DisplayObject> made = runtime().create(kItemSymbol);
  auto* item = dynamic_cast<AppIcon*>(made.get());
  if (!item) return;
  auto* icon = item->childAs<mcIcon_1049>("mcIcons");
  if (icon) icon->load(app.logo);
  // An item without a label is as wide as its icon.
  double w = mcIcon_1049::kSize;
  if (auto* label = item->childAs<TextField>("txtLabel")) {
    label->setText(app.title);
    AppItemLayout l = appItemLayout(label->textWidth());
    w = l.width;
    label->setWidth(w);
    label->setX(l.labelX);
    if (icon) icon->setX(l.iconX);
  } else if (icon) {
    icon->setX(0);
  }
  if (DisplayObject* bg = item->child("mcBg")) setWidth(*bg, w);
  item->setX(x);
  // The next item starts after the gap: one 120 wide at 0 puts it at 130.
  x += w + kGap;
  item->app_type = app.type;
  item->app_url = app.url;
  item->addListener(ev::PointerDown, *this, "appDownHandler",
                    [this](Event& e) { appDownHandler(e); });
  Ref<AppIcon> ref(item);
  item->addListener(ev::PointerUp, *this, "appUpHandler", [this, ref](Event& e) {
    if (AppIcon* it = ref.get()) appUpHandler(*it, e);
  });
  container->addChild(std::move(made));
}

void mcApps_9::appDownHandler(Event& e) {
  auto* p = dynamic_cast<PointerEvent*>(&e);
  if (p) _xx = static_cast<int>(std::trunc(p->stageX));
}

void mcApps_9::appUpHandler(AppIcon& item, Event& e) {
  auto* p = dynamic_cast<PointerEvent*>(&e);
  // After a press at 300, a release at 400 still opens the address and one at 401 does not.
  if (!p || std::abs(p->stageX - _xx) > kDragLimit) return;  // a drag, not a tap
  runtime().openUrl(item.app_url);
}

}  // namespace zl
