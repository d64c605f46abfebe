#pragma once
// Pictures as the frame draws them: decoded, premultiplied and scaled to the size they are drawn
// at, and kept at that size alone, so a redraw of a still page only copies rows and the decoded
// files do not stay beside their copies. Bounded by bytes, least recently used out first.

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "runtime/render/raster.h"

namespace zl {

class BitmapCache {
 public:
  // The bounds, in bytes of pixels, sized for a phone. Each page of the book shows one picture;
  // a drawing (400 by 300 units) takes about 1 MiB at 1.44 pixels a unit (a screen 1080 pixels
  // wide) and 1.8 MiB at 2: the drawn pictures' bound holds the page on show and both its
  // neighbours at either, with the page's band and the controls' icons (a page on show takes
  // 2.4 MiB at 2, the three 6.1 MiB), so a turn either way finds its picture prepared and a
  // redraw of part of the page never decodes. A page's pictures cover well under a third of
  // the frame, so a smaller frame bounds them at its own size (fitFrame): three pages' pictures
  // take 1.5 MiB at 1 pixel a unit, against a 3.8 MiB frame.
  static constexpr size_t kDrawnBytes = 8u << 20;
  // A picture drawn at a size that keeps changing (a zoom) would be decoded again for every
  // size: once asked at a second size its decoded file is kept too, within this.
  static constexpr size_t kSourceBytes = 4u << 20;

  using Ptr = std::shared_ptr<const PremulImage>;
  struct Size {
    int width = 0, height = 0;
  };

  explicit BitmapCache(std::string installDir) : dir_(std::move(installDir)) {}

  // The picture's own size, from its file's header; nullopt for a file that cannot be read,
  // with a warning naming it, once.
  std::optional<Size> size(const std::string& file);
  // The picture decoded at its own size. nullptr for a file that cannot be read; it is not
  // retried.
  Ptr source(const std::string& file);
  // The picture drawn at width by height, decoded and scaled into the cache when it is not there
  // (also how pictures are prepared before they are drawn). Drawn larger than its own file it
  // comes from its twice-size render (NAME@2x.png beside NAME.png) where the bundle has one.
  Ptr scaled(const std::string& file, int width, int height);

  // The drawn pictures' bound for frames of this size: theirs in bytes, at most kDrawnBytes.
  void fitFrame(int width, int height);
  size_t drawnBound() const { return drawn_.maxBytes; }
  // Forgets what is known of a file without its pixels (that it is missing), so it is read
  // again when asked for.
  void forget(const std::string& file) { files_.erase(file); }

  int decodes() const { return decodes_; }
  size_t sourceBytes() const { return sources_.bytes; }
  size_t drawnBytes() const { return drawn_.bytes; }

 private:
  struct Lru {
    size_t maxBytes, bytes = 0;
    std::list<std::pair<std::string, Ptr>> order;  // most recent last
    std::unordered_map<std::string, std::list<std::pair<std::string, Ptr>>::iterator> index;
    Ptr find(const std::string& key);
    void put(const std::string& key, Ptr value);
    void shed();  // down to maxBytes, the newest kept
  };
  // What is known of a file without its pixels.
  struct FileInfo {
    std::optional<Size> size;  // nullopt: cannot be read
    Size lastDrawn;            // the size it was last scaled to, to tell a zoom
  };

  FileInfo& info(const std::string& file, bool quietIfMissing);
  std::string renderFor(const std::string& file, int width, int height);
  Ptr decode(const std::string& file);

  std::string dir_;
  Lru sources_{kSourceBytes};
  Lru drawn_{kDrawnBytes};
  std::unordered_map<std::string, FileInfo> files_;
  int decodes_ = 0;
};

}  // namespace zl
