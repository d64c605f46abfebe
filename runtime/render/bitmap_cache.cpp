/*
 * Serves pictures scaled to the size they are drawn at, from two least-recently-used caches: drawn
 * copies and, for pictures whose size keeps changing, decoded files. A request picks the file or
 * its twice-size render, looks for the drawn copy, and only then decodes and scales. A separate
 * record per file remembers its size or that it cannot be read, so failures are not retried until
 * the record is forgotten.
 */
#include "runtime/render/bitmap_cache.h"

#include <algorithm>
#include <filesystem>

#include "runtime/render/compositor.h"
#include "runtime/services/bundle_file.h"
#include "runtime/services/warning.h"

namespace zl {

BitmapCache::Ptr BitmapCache::Lru::find(const std::string& key) {
  auto it = index.find(key);
  if (it == index.end()) return nullptr;
  // splice relinks the node without moving it, so the iterator in `index` stays valid.
  order.splice(order.end(), order, it->second);
  return it->second->second;
}

void BitmapCache::Lru::put(const std::string& key, Ptr value) {
  if (auto it = index.find(key); it != index.end()) {
    bytes -= it->second->second->bytes();
    order.erase(it->second);
  }
  bytes += value->bytes();
  order.emplace_back(key, std::move(value));
  index[key] = std::prev(order.end());
  shed();
}

void BitmapCache::Lru::shed() {
  // Keep at least the newest entry, however large.
  while (bytes > maxBytes && order.size() > 1) {
    bytes -= order.front().second->bytes();
    // The key is read from the front entry, so this must come before pop_front.
    index.erase(order.front().first);
    order.pop_front();
  }
}

void BitmapCache::fitFrame(int width, int height) {
  // Four bytes a pixel: a 360 by 640 frame bounds the cache at 921,600 bytes, a 1080 by 2400 one
  // at kDrawnBytes.
  const size_t frame = static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4;
  drawn_.maxBytes = std::min(kDrawnBytes, frame);
  drawn_.shed();
}

BitmapCache::FileInfo& BitmapCache::info(const std::string& file, bool quietIfMissing) {
  auto it = files_.find(file);
  if (it != files_.end()) return it->second;
  // Recorded before any check, so each early return below leaves an entry without a size and the
  // warning is not repeated.
  FileInfo& f = files_[file];
  std::optional<std::string> path = bundleFile(dir_, file);
  if (!path) {
    warn("refused the picture " + file + ": not a file inside the bundle");
    return f;
  }
  std::error_code ec;
  if (quietIfMissing && !std::filesystem::exists(*path, ec)) return f;
  Size s;
  if (readPngSize(dir_, file, s.width, s.height)) f.size = s;
  return f;
}

std::optional<BitmapCache::Size> BitmapCache::size(const std::string& file) {
  return info(file, false).size;
}

// The twice-size render serves only a picture drawn larger than its own file: smaller, the file
// itself has every pixel needed and decodes to a quarter of the bytes.
std::string BitmapCache::renderFor(const std::string& file, int width, int height) {
  std::optional<Size> own = size(file);
  if (!own || (width <= own->width && height <= own->height)) return file;
  size_t dot = file.rfind('.');
  if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return file;
  std::string hi = file.substr(0, dot) + "@2x" + file.substr(dot);
  return info(hi, true).size ? hi : file;
}

BitmapCache::Ptr BitmapCache::decode(const std::string& file) {
  FileInfo& f = info(file, false);
  if (!f.size) return nullptr;
  ++decodes_;
  std::optional<Image> img = readPng(dir_, file);
  if (!img) {
    // A good header with bad pixels: dropping the size marks the file unreadable, so later calls
    // stop above, and renderFor no longer picks it if it is a twice-size render.
    f.size.reset();
    return nullptr;
  }
  return std::make_shared<const PremulImage>(premultiply(std::move(*img)));
}

BitmapCache::Ptr BitmapCache::source(const std::string& file) {
  // A decoded file is not stored here; only scaled() does that, once it sees a zoom.
  if (Ptr p = sources_.find(file)) return p;
  return decode(file);
}

BitmapCache::Ptr BitmapCache::scaled(const std::string& file, int width, int height) {
  const std::string render = renderFor(file, width, height);
  std::string key = render + '\n' + std::to_string(width) + 'x' + std::to_string(height);
  if (Ptr p = drawn_.find(key)) return p;
  Ptr src = source(render);
  // A twice-size render that does not decode is not asked again: the file itself serves.
  if (!src) return render == file ? nullptr : scaled(file, width, height);
  Ptr out = src->width == width && src->height == height
                ? src
                : std::make_shared<const PremulImage>(scaleBilinear(*src, width, height));
  drawn_.put(key, out);
  FileInfo& f = files_[render];
  // A file first drawn at 400x300 and then at 500x375 counts as zooming, so its decoded pixels are
  // kept and a third size needs no decode.
  const bool zooming =
      f.lastDrawn.width > 0 && (f.lastDrawn.width != width || f.lastDrawn.height != height);
  f.lastDrawn = {width, height};
  // When `out` is `src` itself, the drawn cache already holds those pixels.
  if (zooming && out != src) sources_.put(render, std::move(src));
  return out;
}

}  // namespace zl
