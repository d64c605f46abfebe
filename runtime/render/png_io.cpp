// PNG files through libpng's simplified API, which converts every colour type and bit depth to
// 8-bit RGBA for us. Bytes are packed into 0xAARRGGBB by hand so byte order never matters.

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "runtime/render/compositor.h"
#include "runtime/services/folder_file.h"
#include "runtime/services/warning.h"

namespace zl {

namespace {

// A PNG being read: the checked file, as a stream libpng reads.
struct PngRead {
  png_image img{};
  FILE* fp = nullptr;
  std::string path;
  ~PngRead() {
    png_image_free(&img);
    if (fp) std::fclose(fp);
  }
};

// Opens the file and checks the size its header claims before anything is allocated for it: a
// small file may claim a picture of gigabytes. false, warned, for a file refused.
bool beginRead(PngRead& r, const std::string& folder, const std::string& name) {
  std::memset(&r.img, 0, sizeof r.img);
  r.img.version = PNG_IMAGE_VERSION;
  FolderFile f = openFolderFile(folder, name, kMaxPictureBytes);
  r.path = f.path();
  if (!f.ok()) {
    warn("cannot read the picture " + r.path + ": it " + f.problem());
    return false;
  }
  r.fp = ::fdopen(f.fd(), "rb");
  if (!r.fp) {
    warn("cannot read the picture " + r.path);
    return false;
  }
  f.release();
  if (!png_image_begin_read_from_stdio(&r.img, r.fp)) {
    warn("cannot read the picture " + r.path + ": " + r.img.message);
    return false;
  }
  if (r.img.width == 0 || r.img.height == 0 || r.img.width > kMaxPictureSide ||
      r.img.height > kMaxPictureSide) {
    warn("refused the picture " + r.path + ": " + std::to_string(r.img.width) + " by " +
         std::to_string(r.img.height) + " is larger than " + std::to_string(kMaxPictureSide) +
         " on a side");
    return false;
  }
  return true;
}

}  // namespace

bool readPngSize(const std::string& folder, const std::string& name, int& width, int& height) {
  PngRead r;
  if (!beginRead(r, folder, name)) return false;
  width = static_cast<int>(r.img.width);
  height = static_cast<int>(r.img.height);
  return true;
}

std::optional<Image> readPng(const std::string& path) {
  std::filesystem::path p(path);
  return readPng(p.has_parent_path() ? p.parent_path().string() : std::string("."),
                 p.filename().string());
}

std::optional<Image> readPng(const std::string& folder, const std::string& name) {
  PngRead r;
  if (!beginRead(r, folder, name)) return std::nullopt;
  r.img.format = PNG_FORMAT_RGBA;
  Image out;
  out.width = static_cast<int>(r.img.width);
  out.height = static_cast<int>(r.img.height);
  // Decoded straight into the picture's own pixels and repacked in place, four bytes a pixel
  // either way, so a large picture is never held twice.
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  static_assert(sizeof(uint32_t) == 4);
  if (!png_image_finish_read(&r.img, nullptr, out.pixels.data(), 0, nullptr)) {
    warn("cannot read the picture " + r.path + ": " + r.img.message);
    return std::nullopt;
  }
  for (uint32_t& px : out.pixels) {
    unsigned char p[4];
    std::memcpy(p, &px, 4);
    px = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
  return out;
}

bool writePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    return false;
  std::vector<unsigned char> bytes(image.pixels.size() * 4);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    uint32_t p = image.pixels[i];
    unsigned char* b = bytes.data() + i * 4;
    b[0] = static_cast<unsigned char>(p >> 16);
    b[1] = static_cast<unsigned char>(p >> 8);
    b[2] = static_cast<unsigned char>(p);
    b[3] = static_cast<unsigned char>(p >> 24);
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  img.format = PNG_FORMAT_RGBA;
  bool ok = png_image_write_to_file(&img, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

}  // namespace zl
