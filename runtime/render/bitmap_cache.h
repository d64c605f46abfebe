#pragma once
// Pictures decoded once and kept premultiplied, and their copies scaled to the sizes they are
// drawn at, so a redraw of a still page only copies rows. Both are bounded by bytes, least
// recently used out first.

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "runtime/render/raster.h"

namespace zl {

class BitmapCache {
 public:
  // The bundle's pictures decode to about 1 MiB in all and a page draws them at a few sizes:
  // these hold every one many times over and still keep a window's memory small.
  static constexpr size_t kSourceBytes = 16u << 20;
  static constexpr size_t kScaledBytes = 24u << 20;

  explicit BitmapCache(std::string installDir) : dir_(std::move(installDir)) {}

  // nullptr for a file that cannot be read; it is not retried.
  std::shared_ptr<const PremulImage> source(const std::string& file);
  std::shared_ptr<const PremulImage> scaled(const std::string& file, int width, int height);

  int decodes() const { return decodes_; }
  size_t sourceBytes() const { return sources_.bytes; }
  size_t scaledBytes() const { return scaled_.bytes; }

 private:
  using Ptr = std::shared_ptr<const PremulImage>;
  struct Lru {
    size_t maxBytes, bytes = 0;
    std::list<std::pair<std::string, Ptr>> order;  // most recent last
    std::unordered_map<std::string, std::list<std::pair<std::string, Ptr>>::iterator> index;
    Ptr find(const std::string& key);
    void put(const std::string& key, Ptr value);
  };

  std::string dir_;
  Lru sources_{kSourceBytes};
  Lru scaled_{kScaledBytes};
  std::unordered_map<std::string, bool> unreadable_;
  int decodes_ = 0;
};

}  // namespace zl
