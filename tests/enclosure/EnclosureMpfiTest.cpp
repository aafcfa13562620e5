// The enclosures against MPFI itself (Linux): the committed reference table is what MPFI
// gives today for its arguments, and the enclosures hold the exact range at arguments and
// intervals drawn anew, beyond the table's.
#include <gtest/gtest.h>

#include <fstream>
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
  for (const TFunction& f : kFunctions) {
    for (int i = 0; i < kEach; ++i) {
      double lo = std::ldexp(1.0 + unit(rng), exponent(rng)) * (rng() & 1 ? -1 : 1);
      // A general draw would mostly fall outside [-1, 1], so these two get 1 - u * 2^-n with n
      // from 0 to 30, crowded towards either end of the domain.
      if (std::string(f.name) == "arcsin" || std::string(f.name) == "arccos")
        lo = (rng() & 1 ? 1 : -1) * (1.0 - std::ldexp(unit(rng), -width(rng) / 2));
      const double hi = i % 2 ? lo : lo + std::ldexp(unit(rng), -width(rng)) * std::fabs(lo);
      const double x_low = std::max(lo, f.domain_low), x_high = std::min(hi, f.domain_high);
      // For ln a draw of [-3, -2] is clipped to [4.9e-324, -2], whose ends have crossed, so it is
      // skipped.
      if (!(x_low <= x_high)) continue;
      const std::optional<TInterval> ours = f.ours(TInterval(x_low, x_high));
      if (!ours) continue;
      double low, high;
      {
        const faithful::TNearestRounding nearest;
        Reference(f.name, x_low, x_high, low, high);
      }
      // The reference is already rounded outward to doubles; an enclosure with double ends that
      // holds the exact range holds this one too.
      ASSERT_TRUE(ours->lower() <= low && high <= ours->upper())
          << f.name << " over [" << x_low << ", " << x_high << "] (" << Bits(x_low) << ", "
          << Bits(x_high) << "): ours [" << ours->lower() << ", " << ours->upper()
          << "], exact within [" << low << ", " << high << "]";
    }
  }
}

}  // namespace
}  // namespace enclosure
