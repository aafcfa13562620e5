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

namespace platform::picture {
namespace {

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

TEST_F(PngFileTest, RefusesDamagedAndForeignFiles) {
  std::mt19937 rng(11);
  TBitmap bitmap;
  FillRandom(bitmap, 40, 40, rng, 256);
  TBytes good;
  std::string error;
  ASSERT_TRUE(EncodePalettePng(bitmap, good, error));

  struct TCase {
    const char* what;
    TBytes bytes;
  };
  TBytes bad_crc = good;
  bad_crc[40] ^= 1;  // inside PLTE
  TBytes rgb = good;
  rgb[25] = 2;  // the colour type: RGB, with the CRC made right again
  const uLong ihdr_crc = crc32(0, rgb.data() + 12, 17);
  for (int i = 0; i < 4; ++i) rgb[29 + i] = std::uint8_t(ihdr_crc >> (24 - 8 * i));
  TBytes huge = good;
  huge[16] = 0x7f;  // a width of about two thousand million
  const uLong huge_crc = crc32(0, huge.data() + 12, 17);
  for (int i = 0; i < 4; ++i) huge[29 + i] = std::uint8_t(huge_crc >> (24 - 8 * i));
  const TCase cases[] = {
      {"empty", {}},
      {"not a PNG", TBytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
      {"cut short", TBytes(good.begin(), good.begin() + good.size() / 2)},
      {"no IEND", TBytes(good.begin(), good.end() - 12)},
      {"CRC error", bad_crc},
      {"RGB", rgb},
      {"huge size", huge},
      {"damaged data", FilteredPng(bitmap, 5)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap back;
    error.clear();
    EXPECT_FALSE(ReadPalettePng(Write(c.bytes), back, error));
    EXPECT_FALSE(error.empty());
  }
  TBitmap back;
  EXPECT_FALSE(ReadPalettePng((path_ / "missing.png").string(), back, error));
}

}  // namespace
}  // namespace platform::picture
