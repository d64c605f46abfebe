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
  explicit BitmapCache(std::string installDir) : dir_(std::move(installDir)) {}

  // nullptr for a file that cannot be read; it is not retried.
  std::shared_ptr<const PremulImage> source(const std::string& file);
  std::shared_ptr<const PremulImage> scaled(const std::string& file, int width, int height);

  int decodes() const { return decodes_; }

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
  Lru sources_{128u << 20};
  Lru scaled_{96u << 20};
  std::unordered_map<std::string, bool> unreadable_;
  int decodes_ = 0;
};

}  // namespace zl
