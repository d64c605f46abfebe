#pragma once
// The bookmark flags as the local store keeps them: a list of booleans under "arrBookMe", one
// entry per page and an unused entry 0. Reading brings any stored list to the book's length;
// writing never lets a failed flush lose what is in memory, nor another copy's marks: the store
// merges each mark this copy set or cleared into what the file holds.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/services/services.h"

namespace zl {

inline constexpr const char* kBookmarkKey = "arrBookMe";

enum class StoredFlags {
  Fitting,   // a list of booleans of the right length: nothing to write
  Resized,   // a list of booleans of another length, cut or padded with false at its end
  Absent,    // nothing under the key (first run, or the store was cleared)
  NotAList,  // something that is not a list of booleans: treated as absent
};

struct LoadedFlags {
  std::vector<bool> flags;  // pages + 1 entries
  StoredFlags found = StoredFlags::Absent;
  bool mustSave() const { return found != StoredFlags::Fitting; }
};

// What a stored value means for a book of `pages` pages.
LoadedFlags readFlags(const std::optional<nlohmann::json>& stored, int pages);

// Reads and writes the flags of one store. Every failure is logged with the store's name and
// leaves the flags in memory as they are; the next save writes the whole list again. A save of
// the user's change that fails is told to `told` too, once for each kind of failure until a save
// succeeds again.
class BookmarkFlagStore {
 public:
  using Log = std::function<void(const std::string&)>;
  using Told = std::function<void(StoreFailure)>;
  BookmarkFlagStore(LocalStore* store, std::string storeName, Log log, Told told = nullptr);

  // Loads and brings the list to pages + 1 entries; writes it back when it changed. A value
  // that is not a list of booleans is copied aside before the fresh list replaces it.
  std::vector<bool> load(int pages);
  // Sets the list under the key and flushes; false (and logged) when it did not reach the disk.
  // On success `flags` becomes what was written: this copy's changes on top of the marks other
  // copies made meanwhile.
  bool save(std::vector<bool>& flags);
  // Takes in the marks another copy wrote since the last load, save or refresh; this copy's
  // unsaved changes stay on top. True when `flags` changed.
  bool refresh(std::vector<bool>& flags);
  // A save failed and no later one has succeeded yet.
  bool unsaved() const { return unsaved_; }

 private:
  std::optional<StoreFailure> write(std::vector<bool>& flags);  // nothing when written

  LocalStore* store_;
  std::string name_;
  Log log_;
  Told told_;
  std::set<StoreFailure> toldOf_;  // since the last save that succeeded
  bool unsaved_ = false;
  std::vector<bool> seen_;  // the flags as this copy last read or wrote them
};

}  // namespace zl
