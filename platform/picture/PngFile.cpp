// The PNG format written and read directly over zlib, which every system here has (Debian's
// zlib1g and its MinGW build), so that Linux and Windows share one encoder and get the same
// bytes. The settings are libpng's defaults for a palette image, so files match those earlier
// versions of this program wrote with libpng: no row filter, zlib's default level, a window no
// larger than the image needs, and IDAT chunks of 8192 bytes.
#include "PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "AtomicFile.h"

namespace platform::picture {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColorTypePalette = 3;
constexpr std::size_t kPaletteEntries = 256;
constexpr std::size_t kIdatChunkSize = 8192;
constexpr std::size_t kIhdrSize = 13;
constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC
constexpr int kLargestWindowBits = 15;
constexpr std::size_t kSmallImageBytes = 16384;  // below this the window shrinks to fit
constexpr std::size_t kDeflateLookahead = 262;   // zlib's MIN_LOOKAHEAD
constexpr int kZlibMemLevel = 8;
// The largest picture read back, twice the renderer's largest side: a file claiming more is
// not one of ours, and must not make the reader allocate gigabytes.
constexpr std::uint32_t kLargestSide = 1u << 13;

enum class TFilter : std::uint8_t { None, Sub, Up, Average, Paeth };

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

std::uint32_t GetU32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
         std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data,
              std::size_t size) {
  PutU32(out, std::uint32_t(size));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0L, out.data() + type_at, uInt(out.size() - type_at));
  PutU32(out, std::uint32_t(crc));
}

// libpng's window for a stream of data_size bytes: the smallest that still holds it.
int WindowBits(std::size_t data_size) {
  int bits = kLargestWindowBits;
  if (data_size <= kSmallImageBytes) {
    std::size_t half_window = std::size_t(1) << (bits - 1);
    while (data_size + kDeflateLookahead <= half_window) {
      half_window >>= 1;
      --bits;
    }
  }
  return bits;
}

// The zlib header names the smallest window that holds the whole data, as libpng writes it
// (the compressed data is the same; only the header's window size and its check bits change).
void NameSmallestWindow(std::vector<std::uint8_t>& compressed, std::size_t data_size) {
  constexpr std::uint8_t kMethodMask = 0x0f;
  constexpr std::uint8_t kFlagLevelMask = 0xe0;
  constexpr unsigned kHeaderCheck = 31;  // the header read as a 16-bit number is a multiple
  constexpr int kSmallestWindowBits = 8;
  if (data_size > kSmallImageBytes || compressed.size() < 2) return;
  unsigned info = 0;
  while ((std::size_t(1) << (info + kSmallestWindowBits)) < data_size) ++info;
  const unsigned method = compressed[0] & kMethodMask;
  const unsigned cmf = method | info << 4;
  unsigned flags = compressed[1] & kFlagLevelMask;
  flags += kHeaderCheck - ((cmf << 8) + flags) % kHeaderCheck;
  compressed[0] = std::uint8_t(cmf);
  compressed[1] = std::uint8_t(flags);
}

bool Deflate(const std::vector<std::uint8_t>& raw, std::vector<std::uint8_t>& compressed,
             std::string& error) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, WindowBits(raw.size()),
                   kZlibMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    error = "cannot start the compression";
    return false;
  }
  compressed.resize(deflateBound(&stream, uLong(raw.size())));
  stream.next_in = const_cast<Bytef*>(raw.data());
  stream.avail_in = uInt(raw.size());
  stream.next_out = compressed.data();
  stream.avail_out = uInt(compressed.size());
  const int result = deflate(&stream, Z_FINISH);
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    error = "cannot compress the picture";
    return false;
  }
  NameSmallestWindow(compressed, raw.size());
  return true;
}

bool Inflate(const std::vector<std::uint8_t>& compressed, std::vector<std::uint8_t>& raw,
             std::string& error) {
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
      default:
        return false;
    }
  }
  return true;
}

struct TPngChunks {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> palette;  // red, green, blue per entry
  std::vector<std::uint8_t> data;     // the IDAT chunks joined
};

// Splits a PNG file into the parts a palette picture needs, checking each chunk's CRC.
bool ReadChunks(const std::vector<std::uint8_t>& file, TPngChunks& chunks, std::string& error) {
  if (file.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    error = "not a PNG file";
    return false;
  }
  std::size_t at = kSignature.size();
  bool have_header = false;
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
    const std::uint8_t* data = type + 4;
    if (GetU32(data + size) != crc32(0L, type, uInt(size + 4))) {
      error = "damaged PNG file (CRC error)";
      return false;
    }
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    at += size + kChunkOverhead;
    if (name == "IHDR" && size == kIhdrSize) {
      chunks.width = GetU32(data);
      chunks.height = GetU32(data + 4);
      if (data[8] != kBitDepth || data[9] != kColorTypePalette || data[12] != 0) {
        error = "not an 8-bit palette PNG";
        return false;
      }
      have_header = true;
    } else if (name == "PLTE" && size % 3 == 0) {
      chunks.palette.assign(data, data + size);
    } else if (name == "IDAT") {
      chunks.data.insert(chunks.data.end(), data, data + size);
    } else if (name == "IEND") {
      break;
    }
  }
  if (!have_header || chunks.width == 0 || chunks.height == 0 || chunks.width > kLargestSide ||
      chunks.height > kLargestSide) {
    error = "not an 8-bit palette PNG";
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  // The path is UTF-8 on every system; Windows opens it through its wide name.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read the file";
    return false;
  }
  return true;
}

}  // namespace

bool EncodePalettePng(const platform::TBitmap& bitmap, std::vector<std::uint8_t>& png,
                      std::string& error) {
  const std::size_t width = std::size_t(bitmap.Width());
  std::vector<std::uint8_t> raw;
  raw.reserve((width + 1) * std::size_t(bitmap.Height()));
  for (int row = 0; row < bitmap.Height(); ++row) {
    raw.push_back(std::uint8_t(TFilter::None));
    raw.insert(raw.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + width);
  }
  std::vector<std::uint8_t> compressed;
  if (!Deflate(raw, compressed, error)) return false;

  png.assign(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  PutU32(header, std::uint32_t(bitmap.Width()));
  PutU32(header, std::uint32_t(bitmap.Height()));
  header.insert(header.end(), {kBitDepth, kColorTypePalette, 0, 0, 0});
  PutChunk(png, "IHDR", header.data(), header.size());
  std::vector<std::uint8_t> palette;
  for (const platform::TRGBQuad& q : bitmap.ColorTable())
    palette.insert(palette.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
  PutChunk(png, "PLTE", palette.data(), palette.size());
  for (std::size_t at = 0; at < compressed.size(); at += kIdatChunkSize)
    PutChunk(png, "IDAT", compressed.data() + at, std::min(kIdatChunkSize, compressed.size() - at));
  PutChunk(png, "IEND", nullptr, 0);
  return true;
}

namespace {

// The frame control of APNG: where a frame goes, how long it shows, what becomes of it after.
constexpr std::uint16_t kDelayDenominator = 1000;  // delays in milliseconds
constexpr std::uint8_t kDisposeNone = 0;
constexpr std::uint8_t kBlendSource = 0;
constexpr std::uint32_t kPlayForever = 0;

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(std::uint8_t(value >> 8));
  out.push_back(std::uint8_t(value));
}

}  // namespace

bool TApngEncoder::AddFrame(const platform::TBitmap& frame, std::string& error) {
  if (frames_ > 0 && (frame.Width() != width_ || frame.Height() != height_)) {
    error = "a frame of another size";
    return false;
  }
  const std::size_t width = std::size_t(frame.Width());
  std::vector<std::uint8_t> raw;
  raw.reserve((width + 1) * std::size_t(frame.Height()));
  for (int row = 0; row < frame.Height(); ++row) {
    raw.push_back(std::uint8_t(TFilter::None));
    raw.insert(raw.end(), frame.ScanLine(row), frame.ScanLine(row) + width);
  }
  std::vector<std::uint8_t> compressed;
  if (!Deflate(raw, compressed, error)) return false;

  std::vector<std::uint8_t> control;
  PutU32(control, sequence_++);
  PutU32(control, std::uint32_t(frame.Width()));
  PutU32(control, std::uint32_t(frame.Height()));
  PutU32(control, 0);  // at the top left corner
  PutU32(control, 0);
  PutU16(control, std::uint16_t(delay_ms_));
  PutU16(control, kDelayDenominator);
  control.insert(control.end(), {kDisposeNone, kBlendSource});
  PutChunk(chunks_, "fcTL", control.data(), control.size());
  // The first frame is the PNG's own image; the others go into frame data chunks.
  for (std::size_t at = 0; at < compressed.size(); at += kIdatChunkSize) {
    const std::size_t size = std::min(kIdatChunkSize, compressed.size() - at);
    if (frames_ == 0) {
      PutChunk(chunks_, "IDAT", compressed.data() + at, size);
      continue;
    }
    std::vector<std::uint8_t> data;
    PutU32(data, sequence_++);
    data.insert(data.end(), compressed.begin() + std::ptrdiff_t(at),
                compressed.begin() + std::ptrdiff_t(at + size));
    PutChunk(chunks_, "fdAT", data.data(), data.size());
  }
  width_ = frame.Width();
  height_ = frame.Height();
  table_ = frame.ColorTable();
  ++frames_;
  return true;
}

bool TApngEncoder::Finish(std::vector<std::uint8_t>& png, std::string& error) const {
  if (frames_ == 0 || delay_ms_ < 1 || delay_ms_ > 0xFFFF) {
    error = "no frames, or a frame time out of range";
    return false;
  }
  png.assign(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  PutU32(header, std::uint32_t(width_));
  PutU32(header, std::uint32_t(height_));
  header.insert(header.end(), {kBitDepth, kColorTypePalette, 0, 0, 0});
  PutChunk(png, "IHDR", header.data(), header.size());
  std::vector<std::uint8_t> control;
  PutU32(control, frames_);
  PutU32(control, kPlayForever);
  PutChunk(png, "acTL", control.data(), control.size());
  std::vector<std::uint8_t> palette;
  for (const platform::TRGBQuad& q : table_)
    palette.insert(palette.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
  PutChunk(png, "PLTE", palette.data(), palette.size());
  png.insert(png.end(), chunks_.begin(), chunks_.end());
  PutChunk(png, "IEND", nullptr, 0);
  return true;
}

bool WritePalettePng(const platform::TBitmap& bitmap, const std::string& path, std::string& error) {
  std::vector<std::uint8_t> png;
  return EncodePalettePng(bitmap, png, error) && WriteFileAtomically(path, png, error);
}

bool ReadPalettePng(const std::string& path, platform::TBitmap& bitmap, std::string& error) {
  std::vector<std::uint8_t> file;
  TPngChunks chunks;
  if (!ReadWholeFile(path, file, error) || !ReadChunks(file, chunks, error)) return false;
  const std::size_t width = chunks.width;
  const std::size_t stride = width + 1;
  std::vector<std::uint8_t> raw(stride * chunks.height);
  if (!Inflate(chunks.data, raw, error)) return false;

  bitmap.SetPixelFormat(platform::TPixelFormat::pf8bit);
  bitmap.SetWidth(int(chunks.width));
  bitmap.SetHeight(int(chunks.height));
  const std::vector<std::uint8_t> zeros(width, 0);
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
  for (std::size_t i = 0; i < kPaletteEntries && 3 * i + 2 < chunks.palette.size(); ++i)
    table[i] = {chunks.palette[3 * i + 2], chunks.palette[3 * i + 1], chunks.palette[3 * i], 0};
  bitmap.SetColorTable(0, kPaletteEntries, table.data());
  return true;
}

}  // namespace platform::picture
