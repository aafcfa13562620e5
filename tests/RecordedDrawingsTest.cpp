// Random equations drawn the same by every build, on every system: a table recorded once
// (tests/golden/random-drawings.tsv) holds each case's inputs with a checksum of the picture
// (size, colour table, pixels) and the error the drawing ended with, and each build must
// reproduce every row. The Windows build runs this under Wine, so its arithmetic is checked
// against the Linux build's without a Linux program at hand.
//
// UPDATE_GOLDEN=1 records a new table from the random cases instead of comparing; do that
// only after a deliberate change to the drawing, on Linux.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Graphics.h"
#include "RandomEquation.h"
#include "Render.h"

namespace headless {
namespace {

using controlpanel::TPanelInputs;

constexpr int kCases = 300;
constexpr int kEquationDepth = 3;
constexpr int kSide = 96;  // small pictures: many cases, little time
constexpr unsigned kSeed = 20261216;

struct TRecorded {
  std::string checksum;
  std::string error;
  TPanelInputs inputs;
  unsigned threads = 1;
};

std::string TablePath() {
  return std::string(GOLDEN_DIR) + "/random-drawings.tsv";
}

// FNV-1a over the picture's size, colour table and pixels, as 16 hex digits.
std::string Checksum(const platform::TBitmap& bitmap) {
  constexpr std::uint64_t kOffset = 14695981039346656037ull;
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t hash = kOffset;
  const auto add = [&hash](std::uint8_t byte) { hash = (hash ^ byte) * kPrime; };
  for (int value : {bitmap.Width(), bitmap.Height()})
    for (int shift = 0; shift < 32; shift += 8) add(std::uint8_t(value >> shift));
  for (const platform::TRGBQuad& q : bitmap.ColorTable())
    for (std::uint8_t byte : {q.rgbBlue, q.rgbGreen, q.rgbRed}) add(byte);
  for (int row = 0; row < bitmap.Height(); ++row)
    for (int col = 0; col < bitmap.Width(); ++col) add(bitmap.ScanLine(row)[col]);
  std::ostringstream text;
  text << std::hex;
  text.width(16);
  text.fill('0');
  text << hash;
  return text.str();
}

// The cases' inputs: random equations over windows of several scales, 1 or 2 threads. Most
// random equations have no zero in a window; set against y or x*y, most draw a curve.
std::vector<TRecorded> RandomCases() {
  static const std::array<std::array<const char*, 4>, 5> windows = {{{"-2", "1.5", "-2", "1.5"},
                                                                     {"-10", "10", "-10", "10"},
                                                                     {"-0.5", "0.5", "0", "1"},
                                                                     {"-100", "3", "-7", "250"},
                                                                     {"1e-3", "2e-3", "-1", "1"}}};
  std::mt19937 rng(kSeed);
  std::vector<TRecorded> cases(kCases);
  for (int i = 0; i < kCases; ++i) {
    TRecorded& c = cases[std::size_t(i)];
    const auto& window = windows[std::size_t(i) % windows.size()];
    static const char* const against[] = {"", "-y", "-x*y"};
    c.inputs = {testing_support::RandomEquation(rng, kEquationDepth) + against[i % 3],
                window[0],
                window[1],
                window[2],
                window[3],
                i % 4 != 0};
    c.threads = 1 + unsigned(i % 2);
  }
  return cases;
}

// One row: checksum, error, threads, axes, x1, x2, y1, y2, equation, separated by tabs.
std::string Row(const TRecorded& c) {
  const TPanelInputs& in = c.inputs;
  return c.checksum + "\t" + c.error + "\t" + std::to_string(c.threads) + "\t" +
         (in.axes ? "1" : "0") + "\t" + in.x1 + "\t" + in.x2 + "\t" + in.y1 + "\t" + in.y2 + "\t" +
         in.equation;
}

bool ParseRow(const std::string& line, TRecorded& c) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  if (fields.size() != 9) return false;
  c.checksum = fields[0];
  c.error = fields[1];
  c.threads = unsigned(std::stoul(fields[2]));
  c.inputs = {fields[8], fields[4], fields[5], fields[6], fields[7], fields[3] == "1"};
  return true;
}

void Draw(TRecorded& c) {
  const TRenderResult result = RenderPlane(c.inputs, c.threads, kSide);
  c.checksum = Checksum(*result.bitmap);
  c.error = result.error;
}

TEST(RecordedDrawingsTest, RandomEquationsDrawAsRecorded) {
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(TablePath(), std::ios::binary);
    for (TRecorded& c : RandomCases()) {
      Draw(c);
      out << Row(c) << "\n";
    }
    ASSERT_TRUE(out.good()) << TablePath();
    return;
  }
  std::ifstream in(TablePath(), std::ios::binary);
  ASSERT_TRUE(in.good()) << TablePath();
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    TRecorded recorded;
    ASSERT_TRUE(ParseRow(line, recorded)) << "bad row: " << line;
    TRecorded drawn = recorded;
    Draw(drawn);
    EXPECT_EQ(Row(drawn), Row(recorded));
    ++rows;
  }
  EXPECT_EQ(rows, kCases) << "the table is incomplete";
}

}  // namespace
}  // namespace headless
