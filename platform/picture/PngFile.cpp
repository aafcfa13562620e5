// The PNG format written directly over zlib, which every system here has (Debian's
// zlib1g and its MinGW build), so that Linux and Windows share one encoder and get the same
// bytes. The settings are libpng's defaults for a palette image, so files match those earlier
// versions of this program wrote with libpng: no row filter, zlib's default level, a window no
// larger than the image needs, and IDAT chunks of 8192 bytes.
#include "PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "AtomicFile.h"
#include "PngFormat.h"

namespace platform::picture {
namespace {

using namespace png;

constexpr std::size_t kIdatChunkSize = 8192;
// Room for the chunks other than IDAT: IHDR, the palette and IEND with their overheads.
constexpr std::size_t kPngHeadRoom = 1024;
constexpr int kLargestWindowBits = 15;
constexpr std::size_t kSmallImageBytes = 16384;  // below this the window shrinks to fit
constexpr std::size_t kDeflateLookahead = 262;   // zlib's MIN_LOOKAHEAD
constexpr int kZlibMemLevel = 8;
// The compressed data's first room; it doubles as needed.
constexpr std::size_t kFirstOutputSpace = 4096;
// Rows are handed to the compressor this many bytes at a time (at least one row).
constexpr std::size_t kStagingBytes = 65536;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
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

// Runs deflate over the input it has been given (with Z_FINISH, to the end of the stream),
// growing the output as it comes: a drawing compresses to a small part of its size, so the
// output is never made (and cleared) at the bound of the worst case.
int Compress(z_stream& stream, std::vector<std::uint8_t>& compressed, int flush) {
  int result = Z_OK;
  while (result == Z_OK && (stream.avail_in > 0 || flush == Z_FINISH)) {
    if (stream.avail_out == 0) {
      const std::size_t written = stream.total_out;
      compressed.resize(written + std::max(written, kFirstOutputSpace));  // doubles the room
      stream.next_out = compressed.data() + written;
      stream.avail_out = uInt(compressed.size() - written);
    }
    result = deflate(&stream, flush);
  }
  return result;
}

// The picture's rows, each behind its filter byte, as one zlib stream. The rows go in through
// a small buffer rather than a copy of the whole picture; zlib writes the same stream however
// its input and output are split.
bool Deflate(const platform::TBitmap& bitmap, std::vector<std::uint8_t>& compressed,
             std::string& error) {
  const std::size_t width = std::size_t(bitmap.Width());
  const std::size_t data_size = (width + 1) * std::size_t(bitmap.Height());
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, WindowBits(data_size), kZlibMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    error = "cannot start the compression";
    return false;
  }
  compressed.clear();
  std::vector<std::uint8_t> rows;
  rows.reserve(std::max(kStagingBytes, width + 1));
  int result = Z_OK;
  int row = 0;
  do {
    rows.clear();
    while (row < bitmap.Height() && (rows.empty() || rows.size() + width + 1 <= rows.capacity())) {
      rows.push_back(std::uint8_t(TFilter::None));
      rows.insert(rows.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + width);
      ++row;
    }
    stream.next_in = rows.data();
    stream.avail_in = uInt(rows.size());
    const bool last = row >= bitmap.Height();
    result = Compress(stream, compressed, last ? Z_FINISH : Z_NO_FLUSH);
    if (last) break;
  } while (result == Z_OK);
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    error = "cannot compress the picture";
    return false;
  }
  NameSmallestWindow(compressed, data_size);
  return true;
}

}  // namespace

bool EncodePalettePng(const platform::TBitmap& bitmap, std::vector<std::uint8_t>& png,
                      std::string& error) {
  std::vector<std::uint8_t> compressed;
  if (!Deflate(bitmap, compressed, error)) return false;

  png.clear();
  png.reserve(kSignature.size() + compressed.size() + kPngHeadRoom +
              kChunkOverhead * (compressed.size() / kIdatChunkSize + 1));
  // Byte by byte: an insert into the just-emptied vector makes GCC 12 warn of an overflow at -O3.
  for (const std::uint8_t byte : kSignature) png.push_back(byte);
  std::vector<std::uint8_t> header;
  PutU32(header, std::uint32_t(bitmap.Width()));
  PutU32(header, std::uint32_t(bitmap.Height()));
  header.insert(header.end(), {kBitDepth, kColorTypePalette, kCompressionDeflate,
                               kFilterMethodAdaptive, kInterlaceNone});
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
  std::vector<std::uint8_t> compressed;
  if (!Deflate(frame, compressed, error)) return false;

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
  header.insert(header.end(), {kBitDepth, kColorTypePalette, kCompressionDeflate,
                               kFilterMethodAdaptive, kInterlaceNone});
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

}  // namespace platform::picture
