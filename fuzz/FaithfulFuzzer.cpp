// Window bytes and an equation text -> the faithful drawing of a small plane, checked against
// F in long double (tests/RealEquation.h), which knows nothing of intervals.
//
// Input: three bytes for the window (centre x, centre y, width), then the equation text.
// Invariants: a pixel proven empty holds no sampled point of its half-open square
// (PictureGeometry.h) where F is 0, and where samples of both signs lie in it, bisecting between
// them finds a pole or an undefined point, never a zero (a sample where long double underflows
// tells nothing, nor a 0 it shows where F's rational value is not 0); each proven pixel's witness
// lies in the pixel, F is defined at its ends and has opposite signs there (or is 0), and a zero at
// the pixel's lower left corner is 0 there in rationals.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Exact.h"
#include "ExactValue.h"
#include "FaithfulPicture.h"
#include "FuzzSupport.h"
#include "Graph2d_256_2005.h"
#include "RealEquation.h"

namespace {

constexpr int kSide = 12;
constexpr int kSamples = 3;
// Long double values this close to 0 may have either sign through rounding alone.
constexpr long double kSignTolerance = 1e-9L;
constexpr std::size_t kWindowBytes = 3;

faithful::TWindow WindowOf(const std::uint8_t* data) {
  constexpr double kCentreStep = 1.0 / 16;  // centres from -8 to 8
  constexpr int kWidths = 64;               // widths from 1e-3 to about 2e3
  const double cx = std::int8_t(data[0]) * kCentreStep, cy = std::int8_t(data[1]) * kCentreStep;
  const double half = std::pow(10.0, (data[2] % kWidths) / 10.0 - 3);
  return {cx - half, cx + half, cy - half, cy + half, kSide, kSide};
}

// F exactly at pixel (c, r)'s lower left corner, X1 + (2c - 1) (X2 - X1) / 2W and
// Y2 - (2r + 1) (Y2 - Y1) / 2H (ExactValue.h).
std::optional<faithful::TRational> ExactAtCorner(const graph2d::TPostfixProgram& program,
                                                 const faithful::TWindow& w, int c, int r) {
  using faithful::TRational;
  const auto at = [](double from, double to, std::int64_t k, int n) {
    return TRational::Of(from) +
           TRational(k) * (TRational::Of(to) - TRational::Of(from)) * TRational(2 * n).Inverse();
  };
  return fuzz::ExactValue(program, at(w.x1, w.x2, 2 * c - 1, w.width),
                          at(w.y2, w.y1, 2 * r + 1, w.height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kWindowBytes) return -1;
  const std::string text(reinterpret_cast<const char*>(data + kWindowBytes), size - kWindowBytes);
  static graph2d::TDraw2D plane;
  graph2d::TPostfixProgram program;
  std::string message;
  plane.CompilePostfix(text, message, program);
  if (!message.empty() || !faithful::WellFormed(program)) return -1;
  const faithful::TWindow window = WindowOf(data);
  faithful::TFaithfulPicture picture(program, window, /*keep_witnesses=*/true);
  faithful::TPoolRunner runner(1);
  faithful::DecideAll(picture, runner);

  using testing_support::RealF;
  for (int c = 0; c < kSide; ++c)
    for (int r = 0; r < kSide; ++r) {
      const faithful::TBox box = picture.BoxOf(c, c + 1, r, r + 1);
      const faithful::TPixelKind kind = picture.Kind(c, r);
      if (kind == faithful::TPixelKind::Curve) {
        const faithful::TWitness& w = picture.WitnessOf(c, r);
        // Inside the pixel's half-open square, not merely its box rounded outward; a zero at
        // the lower left corner, exact in rationals, lies within a double of it.
        const faithful::TInnerBounds inner = picture.InnerBoundsOf(c, r);
        for (const auto& [x, y] : {std::pair{w.x1, w.y1}, std::pair{w.x2, w.y2}})
          if (w.at_corner ? !(std::nextafter(box.x.lower(), -INFINITY) <= x &&
                              x <= std::nextafter(inner.x_low, INFINITY) &&
                              std::nextafter(box.y.lower(), -INFINITY) <= y &&
                              y <= std::nextafter(inner.y_low, INFINITY))
                          : !(inner.x_low <= x && x <= inner.x_high && inner.y_low <= y &&
                              y <= inner.y_high))
            fuzz::Fail("witness outside its pixel", text);
        if (w.at_corner) {
          const auto exact = ExactAtCorner(program, window, c, r);
          if (!exact || exact->Sign() != 0) fuzz::Fail("F is not 0 at the corner witnessed", text);
          continue;
        }
        const auto a = RealF(program, w.x1, w.y1), b = RealF(program, w.x2, w.y2);
        if (!a || !b) fuzz::Fail("witness where F is undefined", text);
        const bool zero = std::fabs(*a) <= kSignTolerance || std::fabs(*b) <= kSignTolerance;
        if (!zero && (*a > 0) == (*b > 0)) fuzz::Fail("witness without a sign change", text);
      }
      if (kind != faithful::TPixelKind::Empty) continue;
      // Samples of the half-open square: within its inner bounds (none where it holds no double).
      const faithful::TInnerBounds inner = picture.InnerBoundsOf(c, r);
      if (inner.Empty()) continue;
      std::pair<double, double> plus{}, minus{};
      bool have_plus = false, have_minus = false;
      for (int i = 0; i <= kSamples; ++i)
        for (int j = 0; j <= kSamples; ++j) {
          // Rounding may carry the last sample past the inner bound onto the edge that belongs
          // to the next pixel: it is kept within.
          const double x =
              std::min(inner.x_low + (inner.x_high - inner.x_low) * i / kSamples, inner.x_high);
          const double y =
              std::min(inner.y_low + (inner.y_high - inner.y_low) * j / kSamples, inner.y_high);
          // A sample whose long double value underflowed tells neither a zero nor a sign: a
          // positive F would read 0 there, as (x^exp(1+y^2))^2 does over x 0.33..1, y 3..4,
          // which is rightly proven empty (kept as a seed in the corpus).
          const auto v = testing_support::TrustedF(program, x, y);
          if (!v) continue;
          // A 0 of two sums that round alike is no zero where the rational value is known.
          if (*v == 0 && fuzz::ZeroMayBeReal(program, x, y))
            fuzz::Fail("F is 0 in a pixel proven empty", text);
          if (std::fabs(*v) <= kSignTolerance) continue;
          if (*v > 0 && !have_plus) have_plus = true, plus = {x, y};
          if (*v < 0 && !have_minus) have_minus = true, minus = {x, y};
        }
      if (have_plus && have_minus && testing_support::ZeroBetween(program, plus, minus))
        fuzz::Fail("a zero in a pixel proven empty", text);
    }
  return 0;
}
