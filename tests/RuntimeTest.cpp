#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Decimal.h"
#include "FloatFault.h"
#include "PastedText.h"

namespace platform {
namespace {

// Runs f and checks that it raises the fault of the given kind with the platform's text.
template <typename F>
void ExpectFault(F&& f, TFaultKind kind, std::string_view text) {
  try {
    f();
    ADD_FAILURE() << "no fault raised, expected \"" << text << "\"";
  } catch (const EFault& fault) {
    EXPECT_EQ(fault.Kind(), kind);
    EXPECT_EQ(std::string_view(fault.what()), text);
  }
}

constexpr std::string_view kOverflowText = "Floating point overflow";
constexpr std::string_view kDivisionText = "Floating point division by zero";
constexpr std::string_view kInvalidText = "Invalid floating point operation";

TEST(RuntimeFaultTest, EachKindCarriesThePlatformText) {
  struct Case {
    TFaultKind kind;
    std::string_view text;
  };
  const Case cases[] = {
      {TFaultKind::Overflow, kOverflowText},
      {TFaultKind::DivisionByZero, kDivisionText},
      {TFaultKind::InvalidOperation, kInvalidText},
  };
  for (const Case& c : cases) {
    ExpectFault([&] { RaiseFault(c.kind); }, c.kind, c.text);
    // The application's error handling catches faults as std::exception.
    const EFault fault(c.kind);
    const std::exception& base = fault;
    EXPECT_EQ(std::string_view(base.what()), c.text);
  }
}

// Range boxes: a well-formed number gives its value, as typed; anything else the mantissa
// digits read before the form breaks, as one whole number, or 0.
TEST(RuntimeValTest, ConvertsRangeTexts) {
  struct Case {
    std::string_view text;
    double expected;
    bool as_typed;  // the text has the accepted form, so the box shows no note after Start
  };
  const Case cases[] = {
      {"1.5", 1.5, true},
      {"  -2", -2.0, true},
      {"1e2", 100.0, true},
      {"1E2", 100.0, true},
      {"1e+2", 100.0, true},
      {"1e-2", 0.01, true},
      {"+3", 3.0, true},
      {".5", 0.5, true},
      {"5.", 5.0, true},
      {".", 0.0, true},
      {"0.1", 0.1, true},
      {"-1.5e3", -1500.0, true},
      {"1e-400", 0.0, true},
      // Malformed: no message, the digits met so far without point, sign or exponent.
      {"1,5", 1.0, false},
      {"-2 ", 2.0, false},
      {"1.25x", 125.0, false},
      {"1.5.2", 15.0, false},
      {"-1.5e3x", 15.0, false},
      {"3e+", 3.0, false},
      {"3e", 3.0, false},
      {"abc", 0.0, false},
      {"-", 0.0, false},
      {"", 0.0, false},
      {"   ", 0.0, false},
      {"\t5", 0.0, false},
      {"e5", 0.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Val(c.text), c.expected) << "text '" << c.text << "'";
    EXPECT_EQ(ValReadsAsTyped(c.text), c.as_typed) << "text '" << c.text << "'";
  }
}

TEST(RuntimeValTest, ValueTooLargeForADoubleIsTheOverflowFault) {
  const std::string digits_then_junk = "1" + std::string(400, '0') + "x";
  for (const std::string& text : {std::string("1e400"), std::string("-1e400"), digits_then_junk}) {
    SCOPED_TRACE(text);
    ExpectFault([&] { Val(text); }, TFaultKind::Overflow, kOverflowText);
  }
}

TEST(RuntimeDecimalTest, ConvertsToTheNearestDoubleOrNothingWhenTooLarge) {
  EXPECT_EQ(DecimalToDouble("0.1"), 0.1);
  EXPECT_EQ(DecimalToDouble("2.5"), 2.5);
  EXPECT_EQ(DecimalToDouble("007"), 7.0);
  EXPECT_EQ(DecimalToDouble("1e-400"), 0.0);
  EXPECT_EQ(DecimalToDouble("1e400"), std::nullopt);
  EXPECT_EQ(DecimalToDouble("1" + std::string(400, '0')), std::nullopt);
}

// The texts the plane writes into the range boxes: Val must read back the very same double
// (sign of zero included), and no shorter text of the same form may do so.
TEST(RuntimeShortestDecimalTest, ValReadsBackTheSameDoubleFromTheShortestText) {
  const struct {
    double value;
    std::string_view text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {-2.0, "-2"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {1e-7, "1e-07"},
      {1e300, "1e+300"},
      {-1.0 + 0.007 * 3, "-0.979"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {DBL_TRUE_MIN, "5e-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShortestDecimal(c.value), c.text);
  }
  // Round trip over doubles of every scale, bit for bit.
  std::uint64_t bits = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 6364136223846793005u + 1442695040888963407u;
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = ShortestDecimal(value);
    SCOPED_TRACE(text);
    const double back = Val(text);
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0);
    // No text with an exponent that reads back as the value is shorter.
    for (int precision = 0; precision < 17; ++precision) {
      char scientific[40];
      std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
      if (DecimalToDouble(scientific) != value) continue;
      ASSERT_LE(text.size(), std::strlen(scientific)) << scientific;
      break;
    }
  }
}

TEST(RuntimeRoundTest, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    long double value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {2.5L, 2},
      {3.5L, 4},
      {-0.5L, 0},
      {-1.5L, -2},
      {0.49999999999999994L, 0},
      {2.6L, 3},
      {-2.6L, -3},
      {2147483647.4L, 2147483647},
      {-2147483648.0L, -2147483648},
      // The tie goes to the even neighbour, which is still in range.
      {-2147483648.5L, -2147483648},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Round(c.value), c.expected) << "value " << static_cast<double>(c.value);
  }
}

TEST(RuntimeRoundTest, NearestIntegerOutsideTheInt32RangeIsAnInvalidOperation) {
  const long double cases[] = {
      2147483647.5L,  // ties to 2147483648
      2147483648.0L,
      -2147483649.0L,
      -2147483648.6L,
      3e9L,
      std::numeric_limits<long double>::quiet_NaN(),
      std::numeric_limits<long double>::infinity(),
      -std::numeric_limits<long double>::infinity(),
  };
  for (const long double value : cases) {
    SCOPED_TRACE(static_cast<double>(value));
    ExpectFault([&] { Round(value); }, TFaultKind::InvalidOperation, kInvalidText);
  }
}

TEST(RuntimeStoreTest, StoringAnInfiniteResultIsTheOverflowFault) {
  const long double max = DBL_MAX;
  EXPECT_EQ(StoreDouble(max), DBL_MAX);
  EXPECT_EQ(StoreDouble(-max), -DBL_MAX);
  // Underflow is silent.
  EXPECT_EQ(StoreDouble(1e-4000L), 0.0);
  EXPECT_EQ(StoreDouble(0x1p-1074L), 0x1p-1074);
  for (const long double value : {max * 2, -max * 2, 1e4000L}) {
    SCOPED_TRACE(static_cast<double>(value));
    ExpectFault([&] { StoreDouble(value); }, TFaultKind::Overflow, kOverflowText);
  }
}

TEST(RuntimeDivideTest, ZeroDivisorFaultsByTheKindOfDividend) {
  EXPECT_EQ(Divide(1.0L, 4.0L), 0.25L);
  EXPECT_EQ(Divide(0.0L, -4.0L), 0.0L);
  ExpectFault([] { Divide(1.0L, 0.0L); }, TFaultKind::DivisionByZero, kDivisionText);
  ExpectFault([] { Divide(-1e-300L, 0.0L); }, TFaultKind::DivisionByZero, kDivisionText);
  ExpectFault([] { Divide(0.0L, 0.0L); }, TFaultKind::InvalidOperation, kInvalidText);
}

// Numbers a person would type for a place known to within a tolerance (half a pixel): the
// fewest digits whose value lies that close, the nearest of those; never further away.
TEST(RuntimeShortestDecimalTest, WithinATolerance) {
  const struct {
    double value;
    long double tolerance;
    std::string_view text;
  } cases[] = {
      {-1.4800959999999999, 0.0035L, "-1.48"},
      {1.2574079999999999, 1e-5L, "1.2574"},
      {1.2574079999999999, 0.0L, "1.2574079999999999"},  // no tolerance: the exact value
      {0.96, 0.05L, "1"},
      {99.4, 5.0L, "100"},
      {99.0, 5.0L, "99"},     // no text is shorter than the exact one
      {0.0012, 0.002L, "0"},  // zero is the shortest number of all
      {-0.25, 0.0035L, "-0.25"},
      {1e-300, 1e-310L, "1e-300"},
      {1.0000000000000002, 1e-20L, "1.0000000000000002"},  // finer than a double: exact
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = ShortestDecimalWithin(c.value, c.tolerance);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(std::fabs(static_cast<long double>(Val(text)) - c.value), c.tolerance);
  }
}

// A pasted text keeps what comes before its first line break, of whatever kind.
TEST(RuntimePastedTextTest, KeepsTheFirstLine) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1.5", "1.5"},
      {"1.5\n", "1.5"},
      {"2\r\n3", "2"},
      {"4\r5", "4"},
      {"\n6", ""},
      {"7\xc2\x85"
       "8",
       "7"},
      {"9\xe2\x80\xa8"
       "0",
       "9"},
      {"a\xe2\x80\xa9"
       "b",
       "a"},
      {"\xc4\x9b\tx", "\xc4\x9b\tx"},
  };
  for (const auto& [pasted, kept] : cases) {
    SCOPED_TRACE(pasted);
    EXPECT_EQ(FirstLine(pasted), kept);
  }
}

}  // namespace
}  // namespace platform
