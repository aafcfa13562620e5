// The enclosures against MPFI itself (Linux): the committed reference table is what MPFI
// gives today for its arguments, and the enclosures hold the exact range at arguments and
// intervals drawn anew, beyond the table's, for every function of both languages.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

#include "MpfiReference.h"

namespace enclosure {
namespace {

// The texts are compared whole, so a changed bit or a moved row counts as stale, and a table that
// cannot be opened reads as empty and fails too. EXPECT_TRUE keeps both long texts out of the
// failure message.
TEST(EnclosureTable, IsWhatMpfiGives) {
  std::ifstream in(SOURCE_DIR "/tests/enclosure/reference.tsv");
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_TRUE(committed.str() == TableText(TableArguments()))
      << "tests/enclosure/reference.tsv is stale: remake it with enclosure_table";
}

TEST(EnclosuresAgainstMpfi, HoldAtFreshArguments) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> exponent(-60, 70), width(0, 60);
  constexpr int kEach = 3000;
  const faithful::TUpwardRounding upward;
  // An argument of every magnitude, or near the ends of a domain such as [-1, 1].
  const auto argument = [&](double low, double high) {
    if (low == -1.0 && high == 1.0)
      return (rng() & 1 ? 1 : -1) * (1.0 - std::ldexp(unit(rng), -width(rng) / 2));
    const double v = std::ldexp(1.0 + unit(rng), exponent(rng)) * (rng() & 1 ? -1 : 1);
    if (low == 1.0) return 1.0 + std::fabs(v) * (rng() & 1 ? 1.0 : 0x1p-60);
    return low >= 0.0 ? std::fabs(v) : v;
  };
  const auto widened = [&](int i, double v) {
    return i % 2 ? v : v + std::ldexp(unit(rng), -width(rng)) * std::fabs(v);
  };
  for (const TFunction& f : kFunctions) {
    const bool two = f.arguments == 2;
    for (int i = 0; i < kEach; ++i) {
      const double a = argument(f.a_low, f.a_high), b = two ? argument(f.b_low, f.b_high) : 0.0;
      const double a_low = std::max(a, f.a_low), a_high = std::min(widened(i, a), f.a_high);
      // mod's reference takes b at one point.
      const double b_high = std::string(f.name) == "mod" ? b : widened(i / 2, b);
      const double b_low = std::max(b, f.b_low), b_top = std::min(b_high, f.b_high);
      if (!(a_low <= a_high) || (two && !(b_low <= b_top))) continue;
      const std::optional<TInterval> ours =
          f.ours(TInterval(a_low, a_high), two ? TInterval(b_low, b_top) : TInterval(0.0));
      if (!ours) continue;
      double low, high;
      {
        const faithful::TNearestRounding nearest;
        Reference(f.name, a_low, a_high, low, high, b_low, b_top);
      }
      ASSERT_TRUE(ours->lower() <= low && high <= ours->upper())
          << f.name << " over [" << a_low << ", " << a_high << "] (" << Bits(a_low) << ", "
          << Bits(a_high) << ")"
          << (two ? " and [" + std::to_string(b_low) + ", " + std::to_string(b_top) + "] (" +
                        Bits(b_low) + ", " + Bits(b_top) + ")"
                  : std::string())
          << ": ours [" << ours->lower() << ", " << ours->upper() << "], exact within [" << low
          << ", " << high << "]";
    }
  }
}

// sin, cos and the functions built on them near multiples of pi/4 up to the largest argument
// they reduce in long double: near the multiples of pi/2 the reduced argument is all
// cancellation, and between them the multiple taken changes; as points and as intervals.
TEST(EnclosuresAgainstMpfi, HoldNearMultiplesOfAQuarterPi) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> magnitude(0.0, 24.4);
  std::uniform_int_distribution<int> ulps(-4, 4), width(0, 60);
  constexpr int kEach = 3000;
  const faithful::TUpwardRounding upward;
  for (const char* name : {"sin", "cos", "tan", "cot", "sec", "csc"}) {
    const TFunction& f = *FunctionNamed(name);
    for (int i = 0; i < kEach; ++i) {
      const double k = std::floor(std::exp2(magnitude(rng))) * (rng() & 1 ? 1 : -1);
      const double near = k * std::numbers::pi / 4;
      const double a_low = near + ulps(rng) * std::fabs(near) * 0x1p-52;
      const double a_high = i % 2 ? a_low : a_low + std::ldexp(1.0, -width(rng)) * std::fabs(a_low);
      const std::optional<TInterval> ours = f.ours(TInterval(a_low, a_high), TInterval(0.0));
      if (!ours) continue;
      double low, high;
      {
        const faithful::TNearestRounding nearest;
        Reference(name, a_low, a_high, low, high, 0.0, 0.0);
      }
      ASSERT_TRUE(ours->lower() <= low && high <= ours->upper())
          << name << " over [" << a_low << ", " << a_high << "] (" << Bits(a_low) << ", "
          << Bits(a_high) << "): ours [" << ours->lower() << ", " << ours->upper()
          << "], exact within [" << low << ", " << high << "]";
    }
  }
}

}  // namespace
}  // namespace enclosure
