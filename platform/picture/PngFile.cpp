#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "AtomicFile.h"

namespace platform::picture {
namespace {

// libpng reports errors by longjmp; these functions keep only trivially destructible state
// between setjmp and the calls that may jump, and everything else outside.
struct TPngMessage {
  char text[256] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* out = static_cast<TPngMessage*>(png_get_error_ptr(png));
  std::snprintf(out->text, sizeof out->text, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

bool WriteRows(std::vector<std::uint8_t>& out, int width, int height, const png_color* palette,
               png_bytepp rows, TPngMessage& message) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadRows(std::FILE* file, platform::TBitmap& bitmap, std::vector<platform::TRGBQuad>& table,
              TPngMessage& message) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8) {
    std::snprintf(message.text, sizeof message.text, "not an 8-bit palette PNG");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_colorp palette = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &palette, &entries);
  for (int i = 0; i < entries && i < int(table.size()); ++i)
    table[std::size_t(i)] = {palette[i].blue, palette[i].green, palette[i].red, 0};
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  bitmap.SetWidth(int(width));
  bitmap.SetHeight(int(height));
  for (png_uint_32 row = 0; row < height; ++row)
    png_read_row(png, bitmap.ScanLine(int(row)), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool EncodePalettePng(const platform::TBitmap& bitmap, std::vector<std::uint8_t>& png,
                      std::string& error) {
  std::vector<png_color> palette(256);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const platform::TRGBQuad& q = bitmap.ColorTable()[i];
    palette[i] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
  }
  std::vector<png_bytep> rows(std::size_t(bitmap.Height()));
  for (int row = 0; row < bitmap.Height(); ++row)
    rows[std::size_t(row)] = const_cast<png_bytep>(bitmap.ScanLine(row));

  png.clear();
  TPngMessage message;
  if (!WriteRows(png, bitmap.Width(), bitmap.Height(), palette.data(), rows.data(), message)) {
    error = message.text;
    return false;
  }
  return true;
}

bool WritePalettePng(const platform::TBitmap& bitmap, const std::string& path, std::string& error) {
  std::vector<std::uint8_t> png;
  return EncodePalettePng(bitmap, png, error) && WriteFileAtomically(path, png, error);
}

bool ReadPalettePng(const std::string& path, platform::TBitmap& bitmap, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  bitmap.SetPixelFormat(platform::TPixelFormat::pf8bit);
  std::vector<platform::TRGBQuad> table(256);
  TPngMessage message;
  const bool read = ReadRows(file, bitmap, table, message);
  std::fclose(file);
  if (!read) {
    error = message.text;
    return false;
  }
  bitmap.SetColorTable(0, 256, table.data());
  return true;
}

}  // namespace platform::picture
