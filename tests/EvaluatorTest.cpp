#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FloatFault.h"
#include "Graph2d_256_2005.h"

namespace graph2d {
namespace {

using platform::EFault;
using platform::TFaultKind;

// The evaluator's own texts, byte for byte as the user reads them.
constexpr std::string_view kBadExpressionText = "Chybný výraz";
constexpr std::string_view kDivisionText = "Dělení nulou";
constexpr std::string_view kPowerBaseText = "Nepřípustný základ reálné mocniny";
constexpr std::string_view kLogText = "Nepřípustný argument logaritmu";
constexpr std::string_view kTangentText = "Nedefinovaný tangens";
constexpr std::string_view kRootText = "Záporný argument odmocniny";
constexpr std::string_view kArcsinText = "Nepřípustný argument arcsin";
constexpr std::string_view kArccosText = "Nepřípustný argument arccos";
constexpr std::string_view kFactorialText = "Nepřípustný argument faktoriálu";

constexpr double kHalfPi = 1.5707963267948966;  // the double nearest to pi/2
constexpr double kPi = 3.141592653589793;
constexpr double kNear1e15 = 1e-15;  // the double nearest to 1e-15, just above the threshold
constexpr double kBelow1e15 = 9.99e-16;

std::string_view FaultText(TFaultKind kind) {
  switch (kind) {
    case TFaultKind::Overflow:
      return "Floating point overflow";
    case TFaultKind::DivisionByZero:
      return "Floating point division by zero";
    case TFaultKind::InvalidOperation:
      return "Invalid floating point operation";
  }
  return "";
}

std::uint64_t Bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

struct Outcome {
  double value = 0.0;
  std::string message;
};

class EvaluatorTest : public ::testing::Test {
 protected:
  TPostfixProgram Compile(std::string_view text) {
    TPostfixProgram program;
    std::string message;
    plane_.CompilePostfix(text, message, program);
    EXPECT_EQ(message, "") << "compiling '" << text << "'";
    return program;
  }

  // F(x, y) for the text, with whatever message the evaluation leaves.
  Outcome Run(std::string_view text, double x, double y = 0.0) {
    const TPostfixProgram program = Compile(text);
    plane_.X = x;
    plane_.Y = y;
    Outcome outcome;
    outcome.value = plane_.EvaluatePostfix(program, outcome.message);
    return outcome;
  }

  // Whether evaluating text at (x, y) raises the given fault with the platform's text.
  void ExpectFault(std::string_view text, double x, double y, TFaultKind kind) {
    const TPostfixProgram program = Compile(text);
    plane_.X = x;
    plane_.Y = y;
    std::string message;
    try {
      const double value = plane_.EvaluatePostfix(program, message);
      ADD_FAILURE() << "no fault; value " << value << ", message '" << message << "'";
    } catch (const EFault& fault) {
      EXPECT_EQ(fault.Kind(), kind);
      EXPECT_EQ(std::string_view(fault.what()), FaultText(kind));
      // A fault is no domain error: the message stays empty.
      EXPECT_EQ(message, "");
    }
  }

  TDraw2D plane_;
};

struct ValueCase {
  std::string_view text;
  double x;
  double y;
  double expected;
};

std::string Describe(std::string_view text, double x, double y) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "'%.*s' at x=%.17g, y=%.17g", int(text.size()), text.data(),
                x, y);
  return buffer;
}

TEST_F(EvaluatorTest, ComputesExactResults) {
  const ValueCase cases[] = {
      {"x+y", 1.5, 2.25, 3.75},
      {"x-y", 1.5, 2.25, -0.75},
      {"x*y", 1.5, 2.25, 3.375},
      {"x/y", 1.0, 4.0, 0.25},
      {"-x", 2.0, 0.0, -2.0},
      {"x^2+y^2-1", 3.0, 4.0, 24.0},
      {"((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", 1.0, 1.0, 0.0},
      {"((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", 2.0, -1.0, 38.0},
      {"2^3^2", 0.0, 0.0, 64.0},
      {"-x^2", 3.0, 0.0, -9.0},
      {"pi", 0.0, 0.0, kPi},
      {"1,5*x", 2.0, 0.0, 3.0},
      // Only X and Y are ever set; the other six letters read the plane's zeroes.
      {"x+t", 2.5, 7.0, 2.5},
      {"x+r", 2.5, 7.0, 2.5},
      {"x+s", 2.5, 7.0, 2.5},
      {"x+z", 2.5, 7.0, 2.5},
      {"x+k", 2.5, 7.0, 2.5},
      {"x+n", 2.5, 7.0, 2.5},
      {"t+r+s+z+k+n", 2.5, 7.0, 0.0},
      {"sqr(x)", -3.0, 0.0, 9.0},
      {"abs(x)", -2.0, 0.0, 2.0},
      {"exp(x)", 0.0, 0.0, 1.0},
      {"exp(x)", -1e6, 0.0, 0.0},
      {"ln(x)", 1.0, 0.0, 0.0},
      {"sqrt(x)", 2.25, 0.0, 1.5},
      {"sqrt(x)", 0.0, 0.0, 0.0},
      {"sin(x)", 0.0, 0.0, 0.0},
      {"cos(x)", 0.0, 0.0, 1.0},
      {"tan(x)", 0.0, 0.0, 0.0},
      {"arctan(x)", 0.0, 0.0, 0.0},
      // Beyond 2^63 the sine and cosine are read as 0.
      {"sin(x)", 1e19, 0.0, 0.0},
      {"cos(x)", 1e19, 0.0, 0.0},
      {"cos(x)", -1e19, 0.0, 0.0},
      {"arcsin(x)", 1.0, 0.0, kHalfPi},
      {"arcsin(x)", -1.0, 0.0, -kHalfPi},
      {"arcsin(x)", 0.0, 0.0, 0.0},
      {"arccos(x)", 1.0, 0.0, 0.0},
      {"arccos(x)", -1.0, 0.0, kPi},
      {"arccos(x)", 0.0, 0.0, kHalfPi},
      {"fa(x)", 0.0, 0.0, 1.0},
      {"fa(x)", 1.0, 0.0, 1.0},
      {"fa(x)", 5.0, 0.0, 120.0},
      {"fa(x)", 12.0, 0.0, 479001600.0},
      // Past the 32-bit range: the true factorial, exact up to 22!.
      {"fa(x)", 13.0, 0.0, 6227020800.0},
      {"fa(x)", 22.0, 0.0, 1124000727777607680000.0},
      // Whole exponents take any base.
      {"x^y", 0.0, 0.0, 1.0},
      {"x^y", 5.0, 0.0, 1.0},
      {"x^y", -2.0, 3.0, -8.0},
      {"x^y", -2.0, -2.0, 0.25},
      {"x^y", 2.0, 10.0, 1024.0},
      {"x^y", 0.5, 1074.0, 0x1p-1074},
      // The divisor nearest to 1e-15 is not zero.
      {"x/y", 1e-15, kNear1e15, 1.0},
      {"x/y", 1e-15, -kNear1e15, -1.0},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(Describe(c.text, c.x, c.y));
    const Outcome outcome = Run(c.text, c.x, c.y);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(outcome.value, c.expected);
  }
}

// Functions away from their edge points, so that each code is told from the others.
TEST_F(EvaluatorTest, FunctionsAgreeWithTheMathLibrary) {
  const ValueCase cases[] = {
      {"sin(x)", 0.5, 0.0, std::sin(0.5)},       {"cos(x)", 0.5, 0.0, std::cos(0.5)},
      {"tan(x)", 0.5, 0.0, std::tan(0.5)},       {"tan(x)", -2.0, 0.0, std::tan(-2.0)},
      {"exp(x)", 0.5, 0.0, std::exp(0.5)},       {"ln(x)", 0.5, 0.0, std::log(0.5)},
      {"arctan(x)", 0.5, 0.0, std::atan(0.5)},   {"arcsin(x)", 0.5, 0.0, std::asin(0.5)},
      {"arcsin(x)", -0.9, 0.0, std::asin(-0.9)}, {"arccos(x)", 0.5, 0.0, std::acos(0.5)},
      {"arccos(x)", -0.9, 0.0, std::acos(-0.9)}, {"sqrt(x)", 2.0, 0.0, std::sqrt(2.0)},
      {"x^y", 3.0, 0.25, std::pow(3.0, 0.25)},   {"x^y", 0.5, -2.5, std::pow(0.5, -2.5)},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(Describe(c.text, c.x, c.y));
    const Outcome outcome = Run(c.text, c.x, c.y);
    EXPECT_EQ(outcome.message, "");
    EXPECT_DOUBLE_EQ(outcome.value, c.expected);
  }
}

TEST_F(EvaluatorTest, ComputesTranscendentalResultsToDoublePrecision) {
  const Outcome root = Run("x^y", 2.0, 0.5);
  EXPECT_EQ(root.message, "");
  EXPECT_EQ(root.value, std::sqrt(2.0));

  const Outcome log = Run("ln(x)", kNear1e15);
  EXPECT_EQ(log.message, "");
  EXPECT_NEAR(log.value, -34.539, 1e-3);

  // Just short of pi/2 the cosine is above the threshold.
  const Outcome tangent = Run("tan(x)", 1.5707963);
  EXPECT_EQ(tangent.message, "");
  EXPECT_TRUE(std::isfinite(tangent.value));
  EXPECT_GT(tangent.value, 1e7);

  // A base just above the threshold still takes a fractional exponent.
  const Outcome small_base = Run("x^y", kNear1e15, 0.5);
  EXPECT_EQ(small_base.message, "");
  EXPECT_NEAR(small_base.value, std::sqrt(1e-15), 1e-20);

  const Outcome largest = Run("fa(x)", 170.0);
  EXPECT_EQ(largest.message, "");
  long double product = 1.0L;
  for (int i = 2; i <= 170; ++i) product *= i;
  EXPECT_DOUBLE_EQ(largest.value, static_cast<double>(product));
}

struct MessageCase {
  std::string_view text;
  double x;
  double y;
  std::string_view message;
};

TEST_F(EvaluatorTest, DomainErrorsReportTheirText) {
  const MessageCase cases[] = {
      {"x/y", 1.0, kBelow1e15, kDivisionText},
      {"x/y", 1.0, -kBelow1e15, kDivisionText},
      {"x/y", 1.0, 0.0, kDivisionText},
      {"x/y", 0.0, -0.0, kDivisionText},
      {"x/y", 1.0, 1e-300, kDivisionText},
      {"x^y", 0.0, 0.5, kPowerBaseText},
      {"x^(1/3)", -8.0, 0.0, kPowerBaseText},
      {"x^y", -1.0, 0.5, kPowerBaseText},
      {"x^y", kBelow1e15, 0.5, kPowerBaseText},
      {"ln(x)", 0.0, 0.0, kLogText},
      {"ln(x)", -1.0, 0.0, kLogText},
      {"ln(x)", kBelow1e15, 0.0, kLogText},
      {"tan(x)", kHalfPi, 0.0, kTangentText},
      {"tan(x)", -kHalfPi, 0.0, kTangentText},
      {"tan(x)", 1e19, 0.0, kTangentText},
      {"sqrt(x)", -1e-300, 0.0, kRootText},
      {"sqrt(x)", -0x1p-1074, 0.0, kRootText},
      {"sqrt(x)", -4.0, 0.0, kRootText},
      {"arcsin(x)", 1.0000001, 0.0, kArcsinText},
      {"arcsin(x)", -1.0000001, 0.0, kArcsinText},
      {"arcsin(x)", 1.0000000000000002, 0.0, kArcsinText},
      {"arccos(x)", -1.0000001, 0.0, kArccosText},
      {"arccos(x)", 1.0000001, 0.0, kArccosText},
      {"arccos(x)", -1.0000000000000002, 0.0, kArccosText},
      {"fa(x)", 2.5, 0.0, kFactorialText},
      {"fa(x)", 0.5, 0.0, kFactorialText},
      {"fa(x)", -1.0, 0.0, kFactorialText},
      {"fa(x)", -3e9, 0.0, kFactorialText},
      {"fa(x)", 12.000001, 0.0, kFactorialText},
      // The first failing item ends the evaluation.
      {"ln(x)+x/y", 0.0, 0.0, kLogText},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(Describe(c.text, c.x, c.y));
    EXPECT_EQ(Run(c.text, c.x, c.y).message, c.message);
  }
}

// Operands and operators that do not match: left over, missing, or no program at all.
TEST_F(EvaluatorTest, UnbalancedProgramsAreBadExpressions) {
  const std::string_view cases[] = {"2x", "x(y)", "pi(x)", "x+",    "*x",
                                    "-",  "+",    "()",    "sin()", "x^"};
  for (const std::string_view text : cases) {
    SCOPED_TRACE(std::string("text '") + std::string(text) + "'");
    EXPECT_EQ(Run(text, 1.0, 2.0).message, kBadExpressionText);
  }
}

struct FaultCase {
  std::string_view text;
  double x;
  double y;
  TFaultKind kind;
};

TEST_F(EvaluatorTest, ArithmeticFaultsRaiseAndLeaveTheMessageEmpty) {
  const FaultCase cases[] = {
      {"x+y", DBL_MAX, DBL_MAX, TFaultKind::Overflow},
      {"x-y", -DBL_MAX, DBL_MAX, TFaultKind::Overflow},
      {"x*y", 1e300, 1e300, TFaultKind::Overflow},
      {"x/y", DBL_MAX, 0.5, TFaultKind::Overflow},
      {"sqr(x)", 1e200, 0.0, TFaultKind::Overflow},
      {"exp(x)", 710.0, 0.0, TFaultKind::Overflow},
      {"x^y", 10.0, 400.5, TFaultKind::Overflow},
      // The positive power is formed first, then its reciprocal.
      {"x^y", 0.0, -1.0, TFaultKind::DivisionByZero},
      {"x^y", 2.0, -1100.0, TFaultKind::Overflow},
      {"x^y", 0.5, -1100.0, TFaultKind::DivisionByZero},
      {"x^2147483647", 2.0, 0.0, TFaultKind::Overflow},
      // An exponent outside the 32-bit range faults whatever the base.
      {"x^3000000000", 1.0, 0.0, TFaultKind::InvalidOperation},
      {"x^3000000000", -2.0, 0.0, TFaultKind::InvalidOperation},
      {"x^3000000000", 0.0, 0.0, TFaultKind::InvalidOperation},
      {"x^3000000000", 2.0, 0.0, TFaultKind::InvalidOperation},
      {"x^(-3000000000)", 1.0, 0.0, TFaultKind::InvalidOperation},
      {"x^y", 1.0, 2147483648.0, TFaultKind::InvalidOperation},
      {"x^y", 1.0, 2147483647.5, TFaultKind::InvalidOperation},
      {"fa(x)", 171.0, 0.0, TFaultKind::Overflow},
      {"fa(x)", 1000.0, 0.0, TFaultKind::Overflow},
      {"fa(x)", 3e9, 0.0, TFaultKind::InvalidOperation},
      {"fa(x)", 2147483648.0, 0.0, TFaultKind::InvalidOperation},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(Describe(c.text, c.x, c.y));
    ExpectFault(c.text, c.x, c.y, c.kind);
  }
}

// The scan evaluates 750,000 times per drawing; an exponent or factorial argument near 2^31
// must not cost billions of steps when the outcome is already settled. Without that shortcut
// these cases take minutes and the test run's own time limit stops them.
TEST_F(EvaluatorTest, HugeWholeExponentsAndFactorialsReturnQuickly) {
  const ValueCase cases[] = {
      {"x^2147483647", 1.0, 0.0, 1.0},     {"x^2147483647", -1.0, 0.0, -1.0},
      {"x^2147483647", 0.0, 0.0, 0.0},     {"x^2147483647", 0.5, 0.0, 0.0},
      {"x^2147483647", -0.5, 0.0, -0.0},   {"x^2147483646", -1.0, 0.0, 1.0},
      {"x^(-2147483648)", -1.0, 0.0, 1.0}, {"x^(-2147483647)", -1.0, 0.0, -1.0},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(Describe(c.text, c.x, c.y));
    const Outcome outcome = Run(c.text, c.x, c.y);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(Bits(outcome.value), Bits(c.expected)) << "value " << outcome.value;
  }
  ExpectFault("fa(x)", 2147483647.0, 0.0, TFaultKind::Overflow);
}

TEST_F(EvaluatorTest, CompilerTextsOnEntryPassThroughWithoutEvaluating) {
  // This program would raise the division-by-zero fault if it ran.
  const TPostfixProgram program = Compile("x^y");
  plane_.X = 0.0;
  plane_.Y = -1.0;
  for (const std::string_view text : {"Chybny vyraz", "Chybne cislo"}) {
    std::string message(text);
    EXPECT_NO_THROW(plane_.EvaluatePostfix(program, message));
    EXPECT_EQ(message, text);
  }
}

TEST_F(EvaluatorTest, AnyOtherTextOnEntryIsCleared) {
  const TPostfixProgram program = Compile("x+y");
  plane_.X = 1.0;
  plane_.Y = 2.0;
  // Only the compiler's exact texts pass through; near misses and the evaluator's own
  // "Chybný výraz" are stale messages.
  for (const std::string_view text :
       {"Dělení nulou", "Chybný výraz", "Chybny vyraz ", "chybny vyraz", "Chybne", "x"}) {
    SCOPED_TRACE(text);
    std::string message(text);
    EXPECT_EQ(plane_.EvaluatePostfix(program, message), 3.0);
    EXPECT_EQ(message, "");
  }
}

TEST_F(EvaluatorTest, EvaluationLeavesTheProgramReusable) {
  const TPostfixProgram program = Compile("x*y+sin(x)-t");
  const TPostfixProgram copy = program;
  std::string message;
  plane_.X = 1.0;
  plane_.Y = 2.0;
  const double first = plane_.EvaluatePostfix(program, message);
  plane_.X = -3.0;
  plane_.Y = 0.5;
  const double other = plane_.EvaluatePostfix(program, message);
  plane_.X = 1.0;
  plane_.Y = 2.0;
  const double again = plane_.EvaluatePostfix(program, message);
  EXPECT_EQ(message, "");
  EXPECT_EQ(Bits(first), Bits(again));
  EXPECT_NE(first, other);
  for (std::size_t i = 0; i < program.size(); ++i) {
    EXPECT_EQ(program[i].Tag, copy[i].Tag) << "item " << i;
    EXPECT_EQ(Bits(program[i].Value), Bits(copy[i].Value)) << "item " << i;
  }
}

// Each operation carries its intermediate in extended precision and rounds once to a double.
// 1 + (2^-53 + 2^-78) rounds in extended to 1 + 2^-53, a tie that goes to 1, whereas plain
// double arithmetic rounds the exact sum straight up to 1 + 2^-52.
TEST_F(EvaluatorTest, SumIsRoundedOnceFromExtendedPrecision) {
  const double x = 1.0;
  const double y = 0x1p-53 + 0x1p-78;
  volatile double plain_x = x;  // keeps the comparison value in plain double arithmetic
  const double plain = plain_x + y;
  ASSERT_EQ(plain, 1.0 + 0x1p-52);
  const Outcome outcome = Run("x+y", x, y);
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(outcome.value, 1.0);
}

// The compiler never writes such programs; the evaluator must still stay within 256 items.
TEST_F(EvaluatorTest, ProgramsWithoutEndItemStayWithinTheirItems) {
  TPostfixProgram constants;
  constants.fill(TPostfixItem{'$', 1.0});
  TPostfixProgram sums = constants;
  for (std::size_t i = 2; i < sums.size(); i += 2) sums[i] = TPostfixItem{'+', 0.0};
  TPostfixProgram unknown;
  unknown.fill(TPostfixItem{'?', 0.0});
  for (const TPostfixProgram* program : {&constants, &sums, &unknown}) {
    std::string message;
    plane_.EvaluatePostfix(*program, message);
  }
}

}  // namespace
}  // namespace graph2d
