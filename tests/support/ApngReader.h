// An animated PNG read back for the tests: its frames' pixels and controls, and the chunks'
// order checked as the APNG format wants it. Only what the program writes is read: 8-bit
// palette frames without row filters.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Reads an animated PNG from memory or a path into plain structs. One pass walks the chunks,
// checks each CRC and the order, and gathers every frame's compressed bytes; a second pass, run
// only after IEND and a matching frame count, inflates them and strips the filter bytes. The first
// problem ends the reading and leaves its reason in the error field, with whatever was filled in
// by then still in the result.
struct TApngFrame {
  std::uint32_t width = 0, height = 0, x = 0, y = 0;
  std::uint16_t delay_num = 0, delay_den = 0;
  std::uint8_t dispose = 0, blend = 0;
  std::vector<std::uint8_t> pixels;  // row by row
};

struct TApng {
  std::uint32_t width = 0, height = 0;
  std::uint32_t frames_announced = 0, plays = 0;
  std::vector<std::uint8_t> palette;  // RGB triples
  std::vector<TApngFrame> frames;
  std::string error;  // empty when the file was read whole
};

inline std::uint32_t ApngU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The size must be exact: zlib takes length as the room in out and gives back the bytes written,
// so a stream that is too long or too short fails.
inline bool ApngInflate(const std::vector<std::uint8_t>& in, std::size_t size,
                        std::vector<std::uint8_t>& out) {
  out.resize(size);
  uLongf length = uLongf(size);
  return uncompress(out.data(), &length, in.data(), uLong(in.size())) == Z_OK && length == size;
}

inline TApng ReadApng(const std::vector<std::uint8_t>& file) {
  TApng apng;
  const auto fail = [&](std::string why) {
    apng.error = std::move(why);
    return apng;
  };
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin()))
    return fail("no PNG signature");
  // Kept in step with apng.frames: each fcTL adds one entry to both, so data[f] belongs to
  // frames[f].
  std::vector<std::vector<std::uint8_t>> data;  // each frame's compressed data
  // Shared by fcTL and fdAT, while IDAT carries no number: two frames run fcTL 0, IDAT, fcTL 1,
  // fdAT 2.
  std::uint32_t expected_sequence = 0;
  bool seen_idat = false, seen_end = false;
  // A chunk has 12 bytes besides its body: length, type and CRC, four each.
  for (std::size_t at = 8; at + 12 <= file.size() && !seen_end;) {
    const std::uint32_t length = ApngU32(&file[at]);
    if (at + 12 + length > file.size()) return fail("a chunk runs past the end");
    const std::string type(file.begin() + std::ptrdiff_t(at + 4),
                           file.begin() + std::ptrdiff_t(at + 8));
    const std::uint8_t* body = &file[at + 8];
    // The CRC covers the type and the body but not the length field, hence the start at + 4 and
    // the 4 extra bytes.
    const uLong crc = crc32(0L, &file[at + 4], uInt(length + 4));
    if (ApngU32(body + length) != std::uint32_t(crc)) return fail("bad CRC in " + type);
    if (type == "IHDR") {
      apng.width = ApngU32(body);
      apng.height = ApngU32(body + 4);
      if (body[8] != 8 || body[9] != 3) return fail("not 8-bit palette");
    } else if (type == "acTL") {
      if (seen_idat) return fail("acTL after IDAT");
      apng.frames_announced = ApngU32(body);
      apng.plays = ApngU32(body + 4);
    } else if (type == "PLTE") {
      apng.palette.assign(body, body + length);
    } else if (type == "fcTL") {
      if (ApngU32(body) != expected_sequence++) return fail("fcTL out of sequence");
      TApngFrame frame;
      frame.width = ApngU32(body + 4);
      frame.height = ApngU32(body + 8);
      frame.x = ApngU32(body + 12);
      frame.y = ApngU32(body + 16);
      frame.delay_num = std::uint16_t(body[20] << 8 | body[21]);
      frame.delay_den = std::uint16_t(body[22] << 8 | body[23]);
      frame.dispose = body[24];
      frame.blend = body[25];
      apng.frames.push_back(frame);
      data.emplace_back();
    } else if (type == "IDAT") {
      // Exactly one fcTL must have come before, which also ensures that data.back() exists.
      if (apng.frames.size() != 1) return fail("IDAT is not the first frame's");
      seen_idat = true;
      data.back().insert(data.back().end(), body, body + length);
    } else if (type == "fdAT") {
      if (apng.frames.size() < 2) return fail("fdAT before a second fcTL");
      if (ApngU32(body) != expected_sequence++) return fail("fdAT out of sequence");
      // The first four bytes are the sequence number, not part of the compressed stream.
      data.back().insert(data.back().end(), body + 4, body + length);
    } else if (type == "IEND") {
      seen_end = true;
    }
    // Chunks of other types get here too, passed over once their CRC matches.
    at += 12 + length;
  }
  if (!seen_end) return fail("no IEND");
  if (apng.frames.size() != apng.frames_announced) return fail("frame count differs from acTL");
  for (std::size_t f = 0; f < apng.frames.size(); ++f) {
    TApngFrame& frame = apng.frames[f];
    // Each row starts with a filter byte: a 3 by 2 frame inflates to 8 bytes, with pixels at 1 to
    // 3 and 5 to 7.
    const std::size_t stride = std::size_t(frame.width) + 1;
    std::vector<std::uint8_t> raw;
    if (!ApngInflate(data[f], stride * frame.height, raw)) return fail("frame data damaged");
    for (std::size_t row = 0; row < frame.height; ++row) {
      if (raw[row * stride] != 0) return fail("a row filter this reader does not know");
      frame.pixels.insert(frame.pixels.end(), raw.begin() + std::ptrdiff_t(row * stride + 1),
                          raw.begin() + std::ptrdiff_t((row + 1) * stride));
    }
  }
  return apng;
}

// A file that cannot be opened yields no bytes, so it is reported as "no PNG signature".
inline TApng ReadApngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return ReadApng(bytes);
}

}  // namespace testsupport
