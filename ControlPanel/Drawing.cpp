#include "Drawing.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "ColourTable.h"
#include "Parameters.h"

namespace controlpanel {
namespace {

// Entries of the colour cube a single curve never draws with (the cube's black, red, blue and
// light blue lie outside), and the white tail of the table.
constexpr std::uint8_t kFirstFamilyIndex = 6;
constexpr std::uint8_t kFirstFamilyTint = kFirstFamilyIndex + kMaxFamilyMembers;
constexpr std::uint8_t kFirstKeptIndex = 216;
constexpr std::uint8_t kFirstKeptTint = kFirstKeptIndex + kMaxKeptCurves;
// The members' regions fill the entries left of the curve's blue, then those right of it.
constexpr std::uint8_t kFirstFamilyRegion = kFirstFamilyTint + kMaxFamilyMembers;
constexpr int kFamilyRegionsBeforeBlue = graph2d::kIndexBlue - kFirstFamilyRegion;
constexpr std::uint8_t kLastFamilyRegion =
    graph2d::kIndexBlue + kMaxFamilyMembers - kFamilyRegionsBeforeBlue;
constexpr std::uint8_t kFirstKeptRegion = kFirstKeptTint + kMaxKeptCurves;
static_assert(kFirstFamilyRegion < graph2d::kIndexBlue);
static_assert(kLastFamilyRegion < graph2d::kIndexRegion);
static_assert(kFirstKeptRegion + kMaxKeptCurves < graph2d::kIndexWhite);

struct TRgb {
  double r, g, b;
};

// A viridis-like ramp, dark violet through blue and green to yellow-green: its lightness rises
// steadily, so neighbours stay apart also for the common colour-blindnesses. The palest
// yellow of the full ramp is left out: it would hardly show on white.
constexpr std::array<TRgb, 6> kFamilyRamp = {{
    {68, 1, 84},
    {65, 68, 135},
    {42, 120, 142},
    {34, 168, 132},
    {122, 209, 81},
    {189, 223, 38},
}};

// The Okabe-Ito colours that read well on white, then grey and a darker yellow.
constexpr std::array<TRgb, kMaxKeptCurves> kKeptColours = {{
    {230, 159, 0},
    {86, 180, 233},
    {0, 158, 115},
    {213, 94, 0},
    {204, 121, 167},
    {0, 114, 178},
    {120, 120, 120},
    {200, 180, 0},
}};

// How far the undecided pixels' tint lies towards white, and the paler tint of a region.
constexpr double kTintTowardsWhite = 0.65;
constexpr double kRegionTowardsWhite = 0.85;

TRgb RampAt(double t) {
  const double at = t * double(kFamilyRamp.size() - 1);
  const std::size_t i = std::min(std::size_t(at), kFamilyRamp.size() - 2);
  const double f = at - double(i);
  const TRgb& a = kFamilyRamp[i];
  const TRgb& b = kFamilyRamp[i + 1];
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

platform::TRGBQuad Quad(TRgb c) {
  const auto byte = [](double v) { return std::uint8_t(v + 0.5); };
  return {.rgbBlue = byte(c.b), .rgbGreen = byte(c.g), .rgbRed = byte(c.r)};
}

TRgb Tint(TRgb c, double towards_white = kTintTowardsWhite) {
  const auto towards = [&](double v) { return v + (255.0 - v) * towards_white; };
  return {towards(c.r), towards(c.g), towards(c.b)};
}

std::uint8_t FamilyRegion(int member) {
  return std::uint8_t(member < kFamilyRegionsBeforeBlue
                          ? kFirstFamilyRegion + member
                          : graph2d::kIndexBlue + 1 + member - kFamilyRegionsBeforeBlue);
}

}  // namespace

// A region is a paler tint than the undecided pixels', so that the faithful drawing of a
// relation tells them apart.
TLayerColours FamilyColours(int member) {
  return {.curve = std::uint8_t(kFirstFamilyIndex + member),
          .undecided = std::uint8_t(kFirstFamilyTint + member),
          .region = FamilyRegion(member)};
}

TLayerColours KeptColours(std::size_t kept) {
  return {.curve = std::uint8_t(kFirstKeptIndex + kept),
          .undecided = std::uint8_t(kFirstKeptTint + kept),
          .region = std::uint8_t(kFirstKeptRegion + kept)};
}

void SetLayerColours(platform::TBitmap& bitmap, int family_members, std::size_t kept) {
  std::array<platform::TRGBQuad, 256> table = graph2d::StandardColourTable();
  for (int m = 0; m < family_members && m < kMaxFamilyMembers; ++m) {
    const TRgb colour = RampAt(family_members > 1 ? double(m) / (family_members - 1) : 0.0);
    table[FamilyColours(m).curve] = Quad(colour);
    table[FamilyColours(m).undecided] = Quad(Tint(colour));
    table[FamilyColours(m).region] = Quad(Tint(colour, kRegionTowardsWhite));
  }
  for (std::size_t k = 0; k < kept && k < kMaxKeptCurves; ++k) {
    table[KeptColours(k).curve] = Quad(kKeptColours[k]);
    table[KeptColours(k).undecided] = Quad(Tint(kKeptColours[k]));
    table[KeptColours(k).region] = Quad(Tint(kKeptColours[k], kRegionTowardsWhite));
  }
  // As the plane itself does: entry 255 stays the bitmap's own white.
  if (bitmap.SetColorTable(0, 255, table.data()) == 0)
    throw std::runtime_error("A Win32 API function failed");
}

bool IsLayerIndex(std::uint8_t index) {
  return index == graph2d::kIndexBlue || index == graph2d::kIndexLightBlue ||
         (index >= kFirstFamilyIndex && index < kFirstFamilyRegion + kFamilyRegionsBeforeBlue) ||
         (index > graph2d::kIndexBlue && index <= kLastFamilyRegion) ||
         (index >= kFirstKeptIndex && index < kFirstKeptRegion + kMaxKeptCurves);
}

bool IsUndecidedIndex(std::uint8_t index) {
  return index == graph2d::kIndexLightBlue ||
         (index >= kFirstFamilyTint && index < kFirstFamilyTint + kMaxFamilyMembers) ||
         (index >= kFirstKeptTint && index < kFirstKeptTint + kMaxKeptCurves);
}

void MarkProgress(graph2d::TDraw2D& plane, int column) {
  platform::TBitmap* bitmap = plane.Image1.Picture.Bitmap();
  platform::TCanvas& canvas = plane.Image1.Canvas();
  for (int row = 0; row < kProgressRows; ++row) {
    const bool inside =
        bitmap != nullptr && column >= 0 && column < bitmap->Width() && row < bitmap->Height();
    // The current curve is always the last layer: a pixel in its colours was drawn by this
    // very drawing (the scan's running X can move ahead of its column count) or by one that a
    // Start interrupted, and the mark covers it, as it did before there were layers.
    const std::uint8_t index = inside ? std::as_const(*bitmap).ScanLine(row)[column] : 0;
    if (inside && IsLayerIndex(index) && index != kCurrentCurveColours.curve &&
        index != kCurrentCurveColours.undecided)
      continue;
    canvas.SetPixel(column, row, platform::clRed);
  }
}

}  // namespace controlpanel
