#include "host/host_link.h"

#include <algorithm>

namespace zl {

AppState& HostLink::state(const Runtime& rt) {
  // The latest bound wins: a root built inside another one's run (a test's) hands out its own.
  for (auto it = bound_.rbegin(); it != bound_.rend(); ++it)
    if (it->first == &rt) return *it->second;
  return unbound_;
}

StateOwner::StateOwner(const Runtime& rt, std::shared_ptr<HostLink> link,
                       const std::function<void(AppState&)>& learn)
    : link_(std::move(link)) {
  if (learn) learn(state_);
  link_->bound_.emplace_back(&rt, &state_);
}

StateOwner::~StateOwner() {
  auto& bound = link_->bound_;
  bound.erase(std::remove_if(bound.begin(), bound.end(),
                             [this](const auto& b) { return b.second == &state_; }),
              bound.end());
}

}  // namespace zl
