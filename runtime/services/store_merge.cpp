#include "runtime/services/store_merge.h"

#include "runtime/document/json_text.h"

namespace zl {

namespace {

using nlohmann::json;

// nullptr stands for "absent": a key or an entry the value does not have.
std::optional<json> merge(const json* base, const json* ours, const json* theirs, int depth) {
  auto value = [](const json* v) { return v ? std::optional<json>(*v) : std::nullopt; };
  auto same = [](const json* a, const json* b) { return a ? b && *a == *b : !b; };
  if (same(ours, base)) return value(theirs);
  if (same(theirs, base) || same(theirs, ours)) return value(ours);
  // Both changed it. Past the depth any file may have, ours is taken whole.
  if (!ours || !theirs || depth >= kJsonDepthLimit) return value(ours);
  if (ours->is_object() && theirs->is_object()) {
    const json* b = base && base->is_object() ? base : nullptr;
    json out = json::object();
    auto at = [](const json* o, const std::string& k) -> const json* {
      if (!o) return nullptr;
      auto it = o->find(k);
      return it == o->end() ? nullptr : &*it;
    };
    auto add = [&](const std::string& k) {
      if (out.contains(k)) return;
      if (std::optional<json> v = merge(at(b, k), at(ours, k), at(theirs, k), depth + 1))
        out[k] = std::move(*v);
    };
    for (auto it = ours->begin(); it != ours->end(); ++it) add(it.key());
    for (auto it = theirs->begin(); it != theirs->end(); ++it) add(it.key());
    // A key of base that both dropped stays dropped: neither names it.
    return out;
  }
  if (ours->is_array() && theirs->is_array()) {
    const json* b = base && base->is_array() ? base : nullptr;
    const size_t baseSize = b ? b->size() : 0;
    const size_t n = ours->size() != baseSize ? ours->size() : theirs->size();
    auto at = [](const json* a, size_t i) -> const json* {
      return a && i < a->size() ? &(*a)[i] : nullptr;
    };
    json out = json::array();
    for (size_t i = 0; i < n; ++i) {
      std::optional<json> v = merge(at(b, i), at(ours, i), at(theirs, i), depth + 1);
      // An entry cannot be absent inside the list: the one that is there stands.
      if (!v) v = value(at(ours, i) ? at(ours, i) : at(theirs, i));
      out.push_back(v ? std::move(*v) : json());
    }
    return out;
  }
  return value(ours);
}

}  // namespace

json mergeStore(const json& base, const json& ours, const json& theirs) {
  std::optional<json> out = merge(&base, &ours, &theirs, 0);
  return out ? std::move(*out) : json::object();
}

}  // namespace zl
