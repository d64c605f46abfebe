// Files the bundle names stay inside it, and a missing or broken asset is said on standard error.

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "runtime/render/bitmap_cache.h"
#include "runtime/render/compositor.h"
#include "runtime/services/bundle_file.h"
#include "runtime/text/font_set.h"
#include "tests/render/test_fonts.h"
#include "tests/support/fixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// Two dots inside a longer part, as in a..b.png, belong to the name, while ".." as a whole part is
// refused even in pictures/.., which ends at the bundle folder itself. An empty name is refused
// too.
TEST(BundleFile, NamesResolveOnlyInsideTheBundle) {
  struct Case {
    const char* name;
    bool inside;
  };
  for (Case c : {Case{"pictures/a.png", true}, Case{"audio/x.opus", true}, Case{"a..b.png", true},
                 Case{"./a.png", true}, Case{"", false}, Case{"/etc/passwd", false},
                 Case{"../../etc/passwd", false}, Case{"pictures/../../x", false},
                 Case{"pictures/..", false}, Case{"//etc/passwd", false}}) {
    std::optional<std::string> p = bundleFile("/b", c.name);
    EXPECT_EQ(p.has_value(), c.inside) << c.name;
    if (p) {
      // rfind with a start of 0 can match at the front alone, so this asks that the path begin
      // with /b/; the closing slash keeps a neighbour such as /bc from passing.
      EXPECT_EQ(p->rfind("/b/", 0), 0u) << *p;
    }
  }
  // The length is given because a plain C string would end at the NUL and leave the acceptable
  // a.png; 15 takes in the 14 characters written and the literal's closing NUL.
  EXPECT_FALSE(bundleFile("/b", std::string("a.png\0/../../x", 15)));
}

// A real picture file whose header claims width by height.
void writeClaimingPng(const std::string& path, uint32_t width, uint32_t height) {
  Image one{1, 1, {0xff00ff00u}};
  ASSERT_TRUE(writePng(one, path));
  std::string bytes = test::readFile(path);
  // IHDR's data starts at byte 16, after the signature, the length and the chunk type.
  auto put = [&](size_t at, uint32_t v) {
    // PNG numbers are big-endian: i = 0 writes the top byte (shift 24), i = 3 the lowest (shift
    // 0).
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  // The checksum is patched last because it covers the new sides: 4 bytes of chunk type and 13 of
  // data, 17 from byte 12, so it is stored at 29. Left stale, it would be a second fault beside
  // the claimed size.
  put(29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17)));
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Pictures, BrokenOrOversizedFilesAreRefusedWithAWarningNamingThem) {
  std::string dir = test::freshDir("pics");
  writeClaimingPng(dir + "/huge.png", 16384, 16384);
  // One past the limit on one side; AFileAtTheSizeLimitStillReads takes the limit itself, so the
  // two tests hold the bound from both sides.
  writeClaimingPng(dir + "/wide.png", kMaxPictureSide + 1, 1);
  std::string good = test::readFile(dir + "/huge.png");
  std::ofstream(dir + "/cut.png", std::ios::binary) << good.substr(0, good.size() / 2);
  std::ofstream(dir + "/junk.png") << "not a picture at all";
  // This file exists one level above the cache's folder, so ../outside.png is not just another
  // missing file.
  std::ofstream(dir + "/../outside.png") << "";
  for (const char* name : {"huge.png", "wide.png", "cut.png", "junk.png", "missing.png",
                           "../outside.png", "/etc/hostname"}) {
    BitmapCache cache(dir);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(cache.source(name), nullptr) << name;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("warning"), std::string::npos) << name;
    EXPECT_NE(err.find(fs::path(name).filename().string()), std::string::npos) << err;
  }
}

TEST(Pictures, ABrokenTwiceSizeRenderLeavesThePictureDrawnFromItsOwnFile) {
  std::string dir = test::freshDir("pics");
  Image own{20, 10, std::vector<uint32_t>(200, 0xff102030u)};
  ASSERT_TRUE(writePng(own, dir + "/art.png"));
  std::string good = test::readFile(dir + "/art.png");
  // Its header reads, its pixels are cut off.
  ASSERT_GT(good.size(), 33u + 20);
  // The closing IEND chunk takes 12 of these 20 bytes, so the cut reaches 8 bytes into the chunk
  // before it. The size check above keeps more than 33 bytes, where the signature (8) and the IHDR
  // chunk (25) end.
  std::ofstream(dir + "/art@2x.png", std::ios::binary) << good.substr(0, good.size() - 20);
  BitmapCache cache(dir);
  ::testing::internal::CaptureStderr();
  auto img = cache.scaled("art.png", 40, 20);
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 40);
  // Row 10, column 20 is the middle of the 40 by 20 result; the source is one flat colour, so
  // scaling must leave it unchanged.
  EXPECT_EQ(img->pixels[10 * 40 + 20], 0xff102030u);
  EXPECT_NE(err.find("art@2x.png"), std::string::npos) << err;
}

TEST(Pictures, AFileAtTheSizeLimitStillReads) {
  std::string dir = test::freshDir("pics");
  Image edge{static_cast<int>(kMaxPictureSide), 1, {}};
  edge.pixels.assign(kMaxPictureSide, 0xff102030u);
  ASSERT_TRUE(writePng(edge, dir + "/edge.png"));
  BitmapCache cache(dir);
  auto img = cache.source("edge.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, static_cast<int>(kMaxPictureSide));
}

TEST(Fonts, MissingOrBrokenFacesAreListedAndWarned) {
  EXPECT_TRUE(unreadableFonts(testing::testFontDir()).empty());

  std::string dir = test::freshDir("fonts");
  for (int i = 0; i < kFontCount; ++i)
    fs::create_hard_link(fs::path(testing::testFontDir()) / fontFileName(static_cast<FontId>(i)),
                         fs::path(dir) / fontFileName(static_cast<FontId>(i)));
  fs::remove(fs::path(dir) / fontFileName(FontId::Amiri));
  // The link goes before a file of that name is written: opening the link for writing would
  // truncate the font it shares with the test fonts folder, and the system's copy if that is a
  // link as well.
  fs::remove(fs::path(dir) / fontFileName(FontId::Latin));
  std::ofstream(fs::path(dir) / fontFileName(FontId::Latin)) << "garbage, not a font";
  std::vector<std::string> bad = unreadableFonts(dir);
  ASSERT_EQ(bad.size(), 2u);
  // The order counts too: Latin is listed before Amiri, though Amiri was removed first.
  EXPECT_NE(bad[0].find(fontFileName(FontId::Latin)), std::string::npos);
  EXPECT_NE(bad[1].find(fontFileName(FontId::Amiri)), std::string::npos);

  FontSet set(dir);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(set.face(FontId::Amiri), nullptr);
  EXPECT_NE(set.face(FontId::Nastaliq), nullptr);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(fontFileName(FontId::Amiri)), std::string::npos) << err;
  EXPECT_EQ(err.find(fontFileName(FontId::Nastaliq)), std::string::npos) << err;
}

// A font that still opens but whose glyphs are gone (cut short, zeroed) would draw every text in
// it blank: it is refused like a missing one, naming it.
TEST(Fonts, AFaceThatCannotShapeItsScriptIsRefused) {
  const fs::path good = fs::path(testing::testFontDir()) / fontFileName(FontId::Nastaliq);
  const std::string bytes = test::readFile(good.string());
  // The size also keeps the subtraction of 1024 below from wrapping round.
  ASSERT_GT(bytes.size(), 100000u);
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"zeroed", std::string(bytes.size(), '\0')},
      {"truncated", bytes.substr(0, bytes.size() / 3)},
      // The header and table directory kept, so the face itself still opens.
      {"zeroed after its header", bytes.substr(0, 1024) + std::string(bytes.size() - 1024, '\0')},
  };
  for (const Case& c : cases) {
    // The folder must come back empty for each case, since create_hard_link throws when the name
    // already exists.
    std::string dir = test::freshDir("fonts");
    for (int i = 0; i < kFontCount; ++i)
      fs::create_hard_link(fs::path(testing::testFontDir()) / fontFileName(static_cast<FontId>(i)),
                           fs::path(dir) / fontFileName(static_cast<FontId>(i)));
    fs::remove(fs::path(dir) / fontFileName(FontId::Nastaliq));
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the fonts are read.
    std::ofstream(fs::path(dir) / fontFileName(FontId::Nastaliq), std::ios::binary) << c.content;
    std::vector<std::string> bad = unreadableFonts(dir);
    ASSERT_EQ(bad.size(), 1u) << c.name;
    EXPECT_NE(bad[0].find(fontFileName(FontId::Nastaliq)), std::string::npos) << bad[0];
    FontSet set(dir);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(set.face(FontId::Nastaliq), nullptr) << c.name;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(fontFileName(FontId::Nastaliq)), std::string::npos) << err;
    EXPECT_NE(set.face(FontId::Latin), nullptr) << c.name;
  }
}

}  // namespace
}  // namespace zl
