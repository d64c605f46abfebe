#pragma once
// Two copies of the app may write one store. Each save writes what this copy changed since it
// last read or wrote the file on top of what the file holds now, so neither loses the other's
// changes: a three-way merge, key by key and, in lists, entry by entry.

#include <nlohmann/json.hpp>

namespace zl {

// `base`: the file as this copy last saw it; `ours`: this copy's values; `theirs`: the file now.
// Whatever ours left as it was in base takes theirs; whatever ours changed keeps ours. Objects
// merge by key, lists of one length by entry; a list whose length ours changed takes ours'
// length, one whose length only theirs changed takes theirs'. Anything else ours changed is
// taken whole.
nlohmann::json mergeStore(const nlohmann::json& base, const nlohmann::json& ours,
                          const nlohmann::json& theirs);

}  // namespace zl
