// The parts of the PNG format that the writer and the tests' reader share: the signature, the
// header's fixed fields for an 8-bit palette picture, and the chunk layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::picture::png {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC
constexpr std::size_t kChunkTypeSize = 4;

// IHDR: width and height (4 bytes each), then these five bytes.
constexpr std::size_t kHeaderSize = 13;
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColorTypePalette = 3;
constexpr std::uint8_t kCompressionDeflate = 0;    // the only compression method PNG has
constexpr std::uint8_t kFilterMethodAdaptive = 0;  // the only filter method PNG has
constexpr std::uint8_t kInterlaceNone = 0;

constexpr std::size_t kPaletteEntries = 256;
constexpr std::size_t kBytesPerPaletteEntry = 3;  // red, green, blue

// The filter byte that starts each row.
enum class TFilter : std::uint8_t { None, Sub, Up, Average, Paeth };

}  // namespace platform::picture::png
