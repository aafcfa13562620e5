// The faithful drawing's arithmetic on the system it was built for: every elementary function's
// enclosure, and every function of the relation language's, holds the exact range of the
// reference table (made with MPFI on Linux:
// tests/enclosure/), and the rounding the arithmetic sets holds for doubles and long doubles
// alike. The same test runs in the Windows build under Wine, against the same table.
#include <gtest/gtest.h>

#include <cfenv>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "Interval.h"
#include "IntervalOps.h"
#include "enclosure/Enclosures.h"

namespace enclosure {
namespace {

std::vector<TRow> ReadTable() {
  std::ifstream in(SOURCE_DIR "/tests/enclosure/reference.tsv");
  EXPECT_TRUE(in) << "the reference table is missing";
  std::vector<TRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string f;
    fields >> f;
    const TFunction* function = FunctionNamed(f);
    EXPECT_TRUE(function) << "bad row: " << line;
    if (!function) continue;
    // The arguments' bounds (two more for a function of two), then the range's.
    std::optional<double> numbers[6];
    const int count = function->arguments == 2 ? 6 : 4;
    bool read = true;
    for (int k = 0; k < count; ++k) {
      std::string bits;
      fields >> bits;
      numbers[k] = FromBits(bits);
      read = read && numbers[k];
    }
    EXPECT_TRUE(read) << "bad row: " << line;
    if (!read) continue;
    TRow row{f, *numbers[0], *numbers[1], *numbers[count - 2], *numbers[count - 1]};
    if (count == 6) row.b_low = *numbers[2], row.b_high = *numbers[3];
    rows.push_back(row);
  }
  return rows;
}

TEST(Enclosures, HoldTheExactRangeOfEveryReferenceRow) {
  const std::vector<TRow> rows = ReadTable();
  ASSERT_FALSE(rows.empty());
  std::map<std::string, int> checked;
  const faithful::TUpwardRounding upward;
  for (const TRow& row : rows) {
    const std::optional<TInterval> ours =
        FunctionNamed(row.function)
            ->ours(TInterval(row.a_low, row.a_high), TInterval(row.b_low, row.b_high));
    if (!ours) continue;  // tan beside a pole claims nothing
    ++checked[row.function];
    EXPECT_TRUE(ours->lower() <= row.low && row.high <= ours->upper())
        << row.function << " over [" << Bits(row.a_low) << ", " << Bits(row.a_high) << "] = ["
        << row.a_low << ", " << row.a_high << "] and [" << row.b_low << ", " << row.b_high
        << "]: ours [" << ours->lower() << ", " << ours->upper() << "], exact within [" << row.low
        << ", " << row.high << "]";
  }
  for (const TFunction& f : kFunctions) EXPECT_GT(checked[f.name], 0) << f.name;
}

// A third in each precision, computed in each unit while the arithmetic rounds one way: the
// compiler may compute a double's square root or quotient with SSE and a long double's with
// x87, and both must follow the mode set.
TEST(Rounding, HoldsForDoublesAndLongDoublesAlike) {
  volatile double one = 1.0, three = 3.0, two = 2.0;
  volatile long double one_l = 1.0L, three_l = 3.0L;
  const auto third = [&] { return one / three; };
  const auto third_l = [&] { return one_l / three_l; };
  const auto root = [&] { return std::sqrt(two); };
  const int previous = std::fegetround();
  faithful::TRoundingControl::downward();
  const double third_down = third(), root_down = root();
  const long double third_l_down = third_l();
  faithful::TRoundingControl::upward();
  const double third_up = third(), root_up = root();
  const long double third_l_up = third_l();
  faithful::SetRounding(previous);
  EXPECT_LT(third_down, third_up);
  EXPECT_LT(root_down, root_up);
  EXPECT_LT(third_l_down, third_l_up);
  // And the square root's enclosure is the tightest, with no switch of the mode inside it (the
  // compiler took Boost's two square roots of one point, rounded down and up, for one).
  {
    const faithful::TUpwardRounding upward;
    const TInterval r = faithful::SqrtOf(TInterval(2.0));
    EXPECT_EQ(r.lower(), root_down);
    EXPECT_EQ(r.upper(), root_up);
  }
  EXPECT_EQ(std::fegetround(), previous);
}

// The long double functions' error bounds take x87's 64-bit significand: while the arithmetic
// rounds upward, 1 + 2^-63 is kept apart from 1 and from 1 + 2^-62, on the main thread and on
// one started afresh (a system may start a thread at 53 bits).
TEST(Rounding, KeepsLongDoublesFullSignificandOnEveryThread) {
  const auto full = [] {
    const faithful::TUpwardRounding upward;
    volatile long double one = 1.0L, unit = 0x1p-63L;
    const long double sum = one + unit;
    return sum > 1.0L && sum < 1.0L + 0x1p-62L;
  };
  EXPECT_TRUE(full());
  bool on_thread = false;
  std::thread([&] { on_thread = full(); }).join();
  EXPECT_TRUE(on_thread);
}

}  // namespace
}  // namespace enclosure
