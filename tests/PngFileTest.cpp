// The PNG module over zlib: what it writes reads back as the same picture, it reads every row
// filter other writers use, and a damaged or foreign file is refused with a reason, never a
// crash or a huge allocation.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Graphics.h"
#include "PngFile.h"
#include "PngReader.h"

namespace platform::picture {
namespace {

using tests::ReadPalettePng;
using tests::TPngLimits;
using TBytes = std::vector<std::uint8_t>;

// Fills the bitmap with random pixels of the first colours entries of a random palette.
void FillRandom(TBitmap& bitmap, int width, int height, std::mt19937& rng, int colours) {
  bitmap.SetPixelFormat(TPixelFormat::pf8bit);
  bitmap.SetWidth(width);
  bitmap.SetHeight(height);
  std::array<TRGBQuad, 256> table{};
  for (TRGBQuad& q : table) q = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), 0};
  bitmap.SetColorTable(0, 256, table.data());
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) bitmap.ScanLine(row)[col] = std::uint8_t(rng() % colours);
}

::testing::AssertionResult SamePicture(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return ::testing::AssertionFailure() << "sizes differ";
  if (a.ColorTable() != b.ColorTable()) return ::testing::AssertionFailure() << "palettes differ";
  for (int row = 0; row < a.Height(); ++row)
    if (!std::equal(a.ScanLine(row), a.ScanLine(row) + a.Width(), b.ScanLine(row)))
      return ::testing::AssertionFailure() << "row " << row << " differs";
  return ::testing::AssertionSuccess();
}

class PngFileTest : public ::testing::Test {
 protected:
  std::string Write(const TBytes& bytes) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path_.string();
  }
  void TearDown() override { std::filesystem::remove(path_); }

  std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                ("png-file-test-" + std::to_string(std::random_device()()));
};

TEST_F(PngFileTest, WhatIsWrittenReadsBackAsTheSamePicture) {
  std::mt19937 rng(2026);
  // Sides around the sizes where the compression window and the IDAT chunking change.
  const std::array<std::array<int, 3>, 6> cases = {
      {{16, 16, 256}, {17, 23, 2}, {500, 16, 256}, {500, 500, 3}, {127, 300, 256}, {4096, 3, 9}}};
  for (const auto& [width, height, colours] : cases) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    TBitmap bitmap;
    FillRandom(bitmap, width, height, rng, colours);
    std::string error;
    ASSERT_TRUE(WritePalettePng(bitmap, path_.string(), error)) << error;
    TBitmap back;
    ASSERT_TRUE(ReadPalettePng(path_.string(), back, error)) << error;
    EXPECT_TRUE(SamePicture(bitmap, back));
  }
}

// A PNG as another program might write it: each row with the given filter (5 is no filter).
TBytes FilteredPng(const TBitmap& bitmap, std::uint8_t filter) {
  std::string error;
  TBytes png;
  EXPECT_TRUE(EncodePalettePng(bitmap, png, error));
  const std::size_t width = std::size_t(bitmap.Width());
  TBytes raw;
  TBytes above(width, 0);
  for (int row = 0; row < bitmap.Height(); ++row) {
    const std::uint8_t* line = bitmap.ScanLine(row);
    raw.push_back(filter);
    for (std::size_t i = 0; i < width; ++i) {
      const int left = i > 0 ? line[i - 1] : 0, up = above[i], up_left = i > 0 ? above[i - 1] : 0;
      const int p = left + up - up_left;
      const int paeth =
          std::abs(p - left) <= std::abs(p - up) && std::abs(p - left) <= std::abs(p - up_left)
              ? left
          : std::abs(p - up) <= std::abs(p - up_left) ? up
                                                      : up_left;
      const int predictor[] = {0, left, up, (left + up) / 2, paeth};
      raw.push_back(std::uint8_t(line[i] - (filter < 5 ? predictor[filter] : 0)));
    }
    above.assign(line, line + width);
  }
  uLongf size = compressBound(uLong(raw.size()));
  TBytes data(size);
  compress(data.data(), &size, raw.data(), uLong(raw.size()));
  data.resize(size);
  // Signature, IHDR and PLTE as written; one IDAT with the filtered rows; IEND.
  constexpr std::size_t kHeadEnd = 8 + 25 + 12 + 768;
  TBytes out(png.begin(), png.begin() + kHeadEnd);
  const auto put_chunk = [&out](const char* type, const TBytes& body) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(body.size() >> shift));
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uLong crc = crc32(0, out.data() + at, uInt(out.size() - at));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(crc >> shift));
  };
  put_chunk("IDAT", data);
  put_chunk("IEND", {});
  return out;
}

TEST_F(PngFileTest, ReadsEveryRowFilter) {
  std::mt19937 rng(7);
  TBitmap bitmap;
  FillRandom(bitmap, 37, 29, rng, 256);
  for (std::uint8_t filter = 0; filter <= 4; ++filter) {
    SCOPED_TRACE("filter " + std::to_string(filter));
    TBitmap back;
    std::string error;
    ASSERT_TRUE(ReadPalettePng(Write(FilteredPng(bitmap, filter)), back, error)) << error;
    EXPECT_TRUE(SamePicture(bitmap, back));
  }
}

// Where the header's fields lie in a file: after the signature, the header's length and type.
constexpr std::size_t kWidthAt = 16, kHeightAt = 20, kDepthAt = 24, kColorTypeAt = 25,
                      kCompressionAt = 26, kFilterMethodAt = 27, kInterlaceAt = 28;
constexpr std::size_t kHeaderChunkAt = 8, kHeaderChunkSize = 25;

// The file with a header field changed, and the header's CRC made right again, so that only the
// field's value can refuse it.
TBytes WithHeaderField(TBytes png, std::size_t at, std::uint32_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) png[at + i] = std::uint8_t(value >> 8 * (bytes - 1 - i));
  const uLong crc = crc32(0, png.data() + kHeaderChunkAt + 4, 17);
  for (int i = 0; i < 4; ++i) png[kHeaderChunkAt + 21 + i] = std::uint8_t(crc >> (24 - 8 * i));
  return png;
}

// The file with the chunk that starts at `at` and is `size` bytes long moved to the front, right
// after the signature.
TBytes ChunkFirst(const TBytes& png, std::size_t at, std::size_t size) {
  TBytes out(png.begin(), png.begin() + 8);
  out.insert(out.end(), png.begin() + std::ptrdiff_t(at), png.begin() + std::ptrdiff_t(at + size));
  out.insert(out.end(), png.begin() + 8, png.begin() + std::ptrdiff_t(at));
  out.insert(out.end(), png.begin() + std::ptrdiff_t(at + size), png.end());
  return out;
}

TBytes Without(const TBytes& png, std::size_t at, std::size_t size) {
  TBytes out(png.begin(), png.begin() + std::ptrdiff_t(at));
  out.insert(out.end(), png.begin() + std::ptrdiff_t(at + size), png.end());
  return out;
}

TEST_F(PngFileTest, RefusesDamagedForeignAndHugeFiles) {
  std::mt19937 rng(11);
  TBitmap bitmap;
  FillRandom(bitmap, 40, 40, rng, 256);
  TBytes good;
  std::string error;
  ASSERT_TRUE(EncodePalettePng(bitmap, good, error));
  constexpr std::size_t kPaletteChunkAt = kHeaderChunkAt + kHeaderChunkSize;
  constexpr std::size_t kPaletteChunkSize = 12 + 768;

  struct TCase {
    const char* what;
    TBytes bytes;
    TPngLimits limits = {};
  };
  TBytes bad_crc = good;
  bad_crc[40] ^= 1;  // inside PLTE
  const TCase cases[] = {
      {"empty", {}},
      {"not a PNG", TBytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
      {"cut short", TBytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
      {"no IEND", TBytes(good.begin(), good.end() - 12)},
      {"CRC error", bad_crc},
      {"damaged data", FilteredPng(bitmap, 5)},
      // The header's fields, each refused alone.
      {"RGB", WithHeaderField(good, kColorTypeAt, 2, 1)},
      {"4 bits per pixel", WithHeaderField(good, kDepthAt, 4, 1)},
      {"unknown compression method", WithHeaderField(good, kCompressionAt, 1, 1)},
      {"unknown filter method", WithHeaderField(good, kFilterMethodAt, 1, 1)},
      {"interlaced", WithHeaderField(good, kInterlaceAt, 1, 1)},
      {"no width", WithHeaderField(good, kWidthAt, 0, 4)},
      {"no height", WithHeaderField(good, kHeightAt, 0, 4)},
      // Sizes refused before anything is allocated for them.
      {"huge width", WithHeaderField(good, kWidthAt, 0x7fffffff, 4)},
      {"the largest width and height",
       WithHeaderField(WithHeaderField(good, kWidthAt, 0xffffffff, 4), kHeightAt, 0xffffffff, 4)},
      {"each side plausible, too many pixels",
       WithHeaderField(WithHeaderField(good, kWidthAt, 4097, 4), kHeightAt, 4096, 4)},
      {"one pixel over a lower limit", good, {.largest_pixels = 40 * 40 - 1}},
      {"one byte over the file limit", good, {.largest_file_bytes = good.size() - 1}},
      // The order the format sets.
      {"palette before the header", ChunkFirst(good, kPaletteChunkAt, kPaletteChunkSize)},
      {"no palette", Without(good, kPaletteChunkAt, kPaletteChunkSize)},
      {"two headers",
       [&] {
         TBytes twice = good;
         twice.insert(twice.begin() + std::ptrdiff_t(kPaletteChunkAt),
                      good.begin() + std::ptrdiff_t(kHeaderChunkAt),
                      good.begin() + std::ptrdiff_t(kPaletteChunkAt));
         return twice;
       }()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap back;
    error.clear();
    EXPECT_FALSE(ReadPalettePng(Write(c.bytes), back, error, c.limits));
    EXPECT_FALSE(error.empty());
  }
  TBitmap back;
  EXPECT_FALSE(ReadPalettePng((path_ / "missing.png").string(), back, error));
  // The limits themselves are read: a picture exactly at them is read.
  EXPECT_TRUE(ReadPalettePng(Write(good), back, error,
                             {.largest_pixels = 40 * 40, .largest_file_bytes = good.size()}))
      << error;
}

}  // namespace
}  // namespace platform::picture
