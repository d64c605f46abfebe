#pragma once
// How the classes of a run are handed their root's state. The root holds a StateOwner as the
// first of its parts: its state is bound to the link before the root's first frame builds any
// child, and unbound only after the last child is gone. Every factory of a class registry holds
// the same link, and a registry belongs to one runtime, so two runtimes never share a state.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/app_state.h"

namespace zl {

class HostLink {
 public:
  // The state for a class built in `rt`: its root's, or where no root of this application is
  // being built or shown, a state of no root (nothing to reach, defaults everywhere).
  AppState& state(const Runtime& rt);

 private:
  friend class StateOwner;
  std::vector<std::pair<const Runtime*, AppState*>> bound_;
  AppState unbound_;
};

class StateOwner {
 public:
  // `learn` fills in what the run learns before its first clip is built (the bundle's settings).
  StateOwner(const Runtime& rt, std::shared_ptr<HostLink> link,
             const std::function<void(AppState&)>& learn);
  ~StateOwner();
  StateOwner(const StateOwner&) = delete;
  StateOwner& operator=(const StateOwner&) = delete;

  AppState& ownState() { return state_; }
  const AppState& ownState() const { return state_; }

 private:
  std::shared_ptr<HostLink> link_;
  AppState state_;
};

}  // namespace zl
