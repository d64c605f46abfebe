/*
 * Builds the JSON the driver prints, from a single node up to the whole state. dumpState uses
 * dumpNode for the tree and pathOf to name the clips that stream sound, then adds what the host
 * recorded. Nothing is kept between calls.
 */
#include "app/dump.h"

#include <vector>

#include "runtime/services/drawn_dialog.h"

namespace zl {

using nlohmann::json;

// Width and height span the node's whole subtree, while x and y are its own position, so the four
// need not describe one rectangle.
json dumpNode(const DisplayObject& node) {
  Rect b = node.subtreeBounds();
  json j{{"name", node.name()},
         {"class", node.className()},
         {"kind", kindName(node.kind())},
         {"visible", node.visible()},
         {"alpha", node.alpha()},
         {"x", node.x()},
         {"y", node.y()},
         {"width", b.width},
         {"height", b.height}};
  if (node.kind() == DisplayKind::Clip) {
    const auto& c = static_cast<const Clip&>(node);
    j["frame"] = c.currentFrame();
    j["frames"] = c.totalFrames();
    // A frame without a label gives null, not an empty string.
    j["label"] = c.currentLabel().empty() ? json(nullptr) : json(c.currentLabel());
    j["playing"] = c.isPlaying();
  }
  if (node.kind() == DisplayKind::Text) j["text"] = static_cast<const TextField&>(node).text();
  // A leaf still gets an empty array, so readers need not test for the key.
  json kids = json::array();
  for (const auto& c : node.children()) kids.push_back(dumpNode(*c));
  j["children"] = std::move(kids);
  return j;
}

// Climbs to the root, then reads the chain backwards. The root is left out: a button in `book`
// under the root gives "book.button", and the root itself gives "". An object without a parent
// also ends the climb unnamed.
std::string pathOf(const DisplayObject& node) {
  std::vector<const DisplayObject*> chain;
  const Runtime& rt = node.runtime();
  for (const DisplayObject* o = &node; o && o != rt.root() && o->parent(); o = o->parent())
    chain.push_back(o);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '.';
    path += (*it)->pathName();
  }
  return path;
}

json dumpState(Runtime& rt, const DriverHost& host) {
  json streams = json::array();
  // A stream whose clip is gone is left out.
  for (const StreamState& s : rt.sound().streams())
    if (Clip* c = s.clip.get())
      streams.push_back({{"path", pathOf(*c)},
                         {"class", c->className()},
                         {"frame", c->currentFrame()},
                         {"audible", s.audible}});
  json channels = json::array();
  for (const ChannelState& c : rt.sound().channels())
    channels.push_back({{"sound", c.channel->linkage()}, {"playing", c.playing}});
  json rec = host.recorded();
  json out{{"time", rt.now()},
           {"tick", rt.tickCount()},
           {"tree", rt.root() ? dumpNode(*rt.root()) : json(nullptr)},
           {"statics", rt.statics()},
           {"sound", {{"streams", streams}, {"channels", channels}}}};
  // Keys the host did not record become null, so they are present in each dump. This must run
  // before the drawn dialog is stored, or it would overwrite it.
  for (const char* k : {"log", "opened", "shares", "mails", "dialog", "exited", "store"})
    out[k] = rec.contains(k) ? rec[k] : json(nullptr);
  // The dialog the application draws itself; the platform records only its own box.
  if (json drawn = rt.dialogs().state(); !drawn.is_null()) out["dialog"] = std::move(drawn);
  return out;
}

}  // namespace zl
