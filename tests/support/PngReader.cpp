#include "PngReader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "PngFormat.h"

namespace tests {
namespace {

using namespace platform::picture::png;

using TBytes = std::vector<std::uint8_t>;

// How much of a file is read at a time, so that its length is checked as it grows.
constexpr std::size_t kReadBlock = 1 << 16;

std::uint32_t GetU32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
         std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

// Reads at most largest bytes; a longer file, or one that cannot be read, is refused. The
// length is never taken from the file system, so a pipe or a growing file is bounded too.
bool ReadWholeFile(const std::string& path, std::uint64_t largest, TBytes& bytes,
                   std::string& error) {
  // The path is UTF-8 on every system; Windows opens it through its wide name.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  bytes.clear();
  while (in) {
    if (bytes.size() > largest) {
      error = "the file is too long for a picture";
      return false;
    }
    const std::size_t at = bytes.size();
    bytes.resize(at + kReadBlock);
    in.read(reinterpret_cast<char*>(bytes.data() + at), std::streamsize(kReadBlock));
    bytes.resize(at + std::size_t(in.gcount()));
  }
  if (in.bad()) {
    error = "cannot read the file";
    return false;
  }
  if (bytes.size() > largest) {
    error = "the file is too long for a picture";
    return false;
  }
  return true;
}

struct TPngChunks {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TBytes palette;  // red, green, blue per entry
  TBytes data;     // the IDAT chunks joined
};

// The header's fields; false with a reason for any picture but an 8-bit palette one that is
// not interlaced and within the limits.
bool ReadHeader(const std::uint8_t* data, std::size_t size, const TPngLimits& limits,
                TPngChunks& chunks, std::string& error) {
  if (size != kHeaderSize) {
    error = "damaged PNG header";
    return false;
  }
  chunks.width = GetU32(data);
  chunks.height = GetU32(data + 4);
  const std::uint8_t depth = data[8], color_type = data[9], compression = data[10],
                     filter_method = data[11], interlace = data[12];
  if (depth != kBitDepth || color_type != kColorTypePalette) {
    error = "not an 8-bit palette PNG";
  } else if (compression != kCompressionDeflate || filter_method != kFilterMethodAdaptive) {
    error = "unknown PNG compression or filter method";
  } else if (interlace != kInterlaceNone) {
    error = "interlaced PNG";
  } else if (chunks.width == 0 || chunks.height == 0) {
    error = "empty picture";
  } else if (std::uint64_t(chunks.width) * chunks.height > limits.largest_pixels) {
    error = "the picture is too large";
  } else {
    return true;
  }
  return false;
}

// Splits a PNG file into the parts a palette picture needs, checking each chunk's CRC and the
// order the format sets: the header first, the palette before the data.
bool ReadChunks(const TBytes& file, const TPngLimits& limits, TPngChunks& chunks,
                std::string& error) {
  if (file.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    error = "not a PNG file";
    return false;
  }
  std::size_t at = kSignature.size();
  bool first = true;
  while (true) {
    if (file.size() - at < kChunkOverhead) {
      error = "the PNG file is cut short";
      return false;
    }
    const std::size_t size = GetU32(&file[at]);
    if (size > file.size() - at - kChunkOverhead) {
      error = "the PNG file is cut short";
      return false;
    }
    const std::uint8_t* type = &file[at + 4];
    const std::uint8_t* data = type + kChunkTypeSize;
    if (GetU32(data + size) != crc32(0L, type, uInt(size + kChunkTypeSize))) {
      error = "damaged PNG file (CRC error)";
      return false;
    }
    const std::string_view name(reinterpret_cast<const char*>(type), kChunkTypeSize);
    at += size + kChunkOverhead;
    if (first != (name == "IHDR")) {
      error = first ? "the PNG file does not start with its header" : "two PNG headers";
      return false;
    }
    first = false;
    if (name == "IHDR") {
      if (!ReadHeader(data, size, limits, chunks, error)) return false;
    } else if (name == "PLTE") {
      if (size % kBytesPerPaletteEntry != 0 || size > kPaletteEntries * kBytesPerPaletteEntry ||
          !chunks.data.empty()) {
        error = "damaged PNG palette";
        return false;
      }
      chunks.palette.assign(data, data + size);
    } else if (name == "IDAT") {
      chunks.data.insert(chunks.data.end(), data, data + size);
    } else if (name == "IEND") {
      break;
    }
  }
  if (chunks.palette.empty()) {
    error = "a palette PNG without its palette";
    return false;
  }
  return true;
}

bool Inflate(const TBytes& compressed, TBytes& raw, std::string& error) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    error = "cannot start the decompression";
    return false;
  }
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = uInt(compressed.size());
  stream.next_out = raw.data();
  stream.avail_out = uInt(raw.size());
  const int result = inflate(&stream, Z_FINISH);
  const bool whole = result == Z_STREAM_END && stream.total_out == raw.size();
  inflateEnd(&stream);
  if (!whole) error = "damaged picture data";
  return whole;
}

std::uint8_t Paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return std::uint8_t(left);
  return std::uint8_t(to_up <= to_up_left ? up : up_left);
}

// Undoes a row's filter in place; previous is the row above, already undone (zeros for the
// first row). One byte per pixel, so the "left" byte is the previous byte.
bool Unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* previous,
              std::size_t width) {
  if (filter > std::uint8_t(TFilter::Paeth)) return false;
  for (std::size_t i = 0; i < width; ++i) {
    const int left = i > 0 ? row[i - 1] : 0;
    const int up = previous[i];
    const int up_left = i > 0 ? previous[i - 1] : 0;
    switch (TFilter(filter)) {
      case TFilter::None:
        return true;
      case TFilter::Sub:
        row[i] = std::uint8_t(row[i] + left);
        break;
      case TFilter::Up:
        row[i] = std::uint8_t(row[i] + up);
        break;
      case TFilter::Average:
        row[i] = std::uint8_t(row[i] + (left + up) / 2);
        break;
      case TFilter::Paeth:
        row[i] = std::uint8_t(row[i] + Paeth(left, up, up_left));
        break;
    }
  }
  return true;
}

}  // namespace

bool ReadPalettePng(const std::string& path, platform::TBitmap& bitmap, std::string& error,
                    const TPngLimits& limits) {
  TBytes file;
  TPngChunks chunks;
  if (!ReadWholeFile(path, limits.largest_file_bytes, file, error) ||
      !ReadChunks(file, limits, chunks, error))
    return false;
  // Within the limits: the header was checked against them before anything was allocated.
  const std::size_t width = chunks.width;
  const std::size_t stride = width + 1;
  TBytes raw(stride * chunks.height);
  if (!Inflate(chunks.data, raw, error)) return false;

  bitmap.SetPixelFormat(platform::TPixelFormat::pf8bit);
  bitmap.SetWidth(int(chunks.width));
  bitmap.SetHeight(int(chunks.height));
  const TBytes zeros(width, 0);
  for (std::size_t row = 0; row < chunks.height; ++row) {
    std::uint8_t* line = &raw[row * stride];
    const std::uint8_t* previous = row > 0 ? &raw[(row - 1) * stride + 1] : zeros.data();
    if (!Unfilter(line[0], line + 1, previous, width)) {
      error = "damaged picture data (unknown row filter)";
      return false;
    }
    std::memcpy(bitmap.ScanLine(int(row)), line + 1, width);
  }
  std::array<platform::TRGBQuad, kPaletteEntries> table{};
  for (std::size_t i = 0; 3 * i + 2 < chunks.palette.size(); ++i)
    table[i] = {chunks.palette[3 * i + 2], chunks.palette[3 * i + 1], chunks.palette[3 * i], 0};
  bitmap.SetColorTable(0, kPaletteEntries, table.data());
  return true;
}

}  // namespace tests
