#include "runtime/render/bitmap_cache.h"

#include "runtime/render/compositor.h"
#include "runtime/services/bundle_file.h"
#include "runtime/services/warning.h"

namespace zl {

BitmapCache::Ptr BitmapCache::Lru::find(const std::string& key) {
  auto it = index.find(key);
  if (it == index.end()) return nullptr;
  order.splice(order.end(), order, it->second);
  return it->second->second;
}

void BitmapCache::Lru::put(const std::string& key, Ptr value) {
  bytes += value->bytes();
  order.emplace_back(key, std::move(value));
  index[key] = std::prev(order.end());
  // Keep at least the newest entry, however large.
  while (bytes > maxBytes && order.size() > 1) {
    bytes -= order.front().second->bytes();
    index.erase(order.front().first);
    order.pop_front();
  }
}

BitmapCache::Ptr BitmapCache::source(const std::string& file) {
  if (Ptr p = sources_.find(file)) return p;
  if (unreadable_.count(file)) return nullptr;
  std::optional<std::string> path = bundleFile(dir_, file);
  if (!path) warn("refused the picture " + file + ": not a file inside the bundle");
  ++decodes_;
  std::optional<Image> img = path ? readPng(*path) : std::nullopt;
  if (!img) {
    unreadable_[file] = true;
    return nullptr;
  }
  auto p = std::make_shared<const PremulImage>(premultiply(*img));
  sources_.put(file, p);
  return p;
}

BitmapCache::Ptr BitmapCache::scaled(const std::string& file, int width, int height) {
  Ptr src = source(file);
  if (!src) return nullptr;
  if (src->width == width && src->height == height) return src;
  std::string key = file + '\n' + std::to_string(width) + 'x' + std::to_string(height);
  if (Ptr p = scaled_.find(key)) return p;
  auto p = std::make_shared<const PremulImage>(scaleBilinear(*src, width, height));
  scaled_.put(key, p);
  return p;
}

}  // namespace zl
