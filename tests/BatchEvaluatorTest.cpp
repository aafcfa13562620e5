// The many-point evaluator must give every point exactly what the one-point evaluator gives:
// the same bits, the same message, the same fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "BatchEvaluator.h"
#include "Graph2d_256_2005.h"
#include "RandomEquation.h"

namespace {

using graph2d::TBatchEvaluator;
using graph2d::TDraw2D;
using graph2d::TPostfixProgram;
using graph2d::TStatus;

// What the one-point evaluator makes of a point, in the batch evaluator's terms.
TStatus ScalarStatus(TDraw2D& plane, const TPostfixProgram& program, double x, double y,
                     double& value) {
  plane.X = x;
  plane.Y = y;
  std::string message;
  try {
    value = plane.EvaluatePostfix(program, message);
  } catch (const platform::EFault& fault) {
    value = 0.0;
    return fault.Kind() == platform::TFaultKind::Overflow         ? TStatus::Overflow
           : fault.Kind() == platform::TFaultKind::DivisionByZero ? TStatus::ZeroDivideFault
                                                                  : TStatus::InvalidOperation;
  }
  if (message.empty()) return TStatus::Ok;
  for (int s = 1; s <= int(TStatus::BadExpression); ++s)
    if (graph2d::MessageOf(TStatus(s)) == message) return TStatus(s);
  ADD_FAILURE() << "unknown message " << message;
  return TStatus::BadExpression;
}

// Evaluates every x against every y, line by line in blocks of uneven sizes, so that the
// parts on x alone, on y alone and on both all meet every point.
void ExpectSameAsScalar(const std::string& text, const std::vector<double>& xs,
                        const std::vector<double>& ys) {
  TDraw2D plane;
  TPostfixProgram program;
  std::string message;
  plane.CompilePostfix(text, message, program);
  if (!message.empty()) return;  // nothing to evaluate
  TBatchEvaluator batch(program, plane.Variables());
  batch.SetRows(ys);
  TBatchEvaluator::TScratch scratch;
  // Point by point on an evaluator of its own, whose rows no line has worked out.
  TBatchEvaluator points(program, plane.Variables());
  points.SetRows(ys);
  TBatchEvaluator::TPointCache cache;
  std::vector<double> values(ys.size());
  std::vector<std::uint8_t> failed(ys.size());
  for (const double x : xs) {
    for (std::size_t from = 0, size = 1; from < ys.size(); from += size, size = size * 3 % 37 + 1)
      batch.EvaluateLine(x, from, std::min(from + size, ys.size()), scratch, values.data() + from,
                         failed.data() + from);
    for (std::size_t k = 0; k < ys.size(); ++k) {
      double expected = 0.0;
      const TStatus expected_status = ScalarStatus(plane, program, x, ys[k], expected);
      ASSERT_EQ(failed[k] != 0, expected_status != TStatus::Ok)
          << text << " at (" << x << ", " << ys[k] << ")";
      // One point in the program's order, its parts kept in a cache that alternates lines.
      double point = 0.0;
      ASSERT_EQ(points.EvaluatePoint(x, k, cache, point), expected_status == TStatus::Ok)
          << text << " at (" << x << ", " << ys[k] << "), point by point";
      if (expected_status == TStatus::Ok) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(values[k]), std::bit_cast<std::uint64_t>(expected))
            << text << " at (" << x << ", " << ys[k] << "): " << values[k] << " vs " << expected;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(point), std::bit_cast<std::uint64_t>(expected))
            << text << " at (" << x << ", " << ys[k] << "), point by point";
      }
      double other = 0.0;  // another line in between, as the scan's right-hand corner
      points.EvaluatePoint(-x, k, cache, other);
    }
  }
}

// Coordinates that meet every kind of outcome: zeros, signs, near-singular and huge values,
// and a grid like a scan's.
std::vector<double> Coordinates() {
  std::vector<double> values = {
      0.0,   -0.0,   1.0,   -1.0,   0.5,         -2.0,   1.5,
      3.0,   1e-15,  1e-16, -1e-16, 1e300,       -1e300, 1.5707963267948966,
      12.0,  13.0,   2.5,   171.0,  1e19,        700.0,  -1100.0,
      0.007, 1e-300, 3e9,   -3e9,   2147483647.0};
  for (int i = 0; i <= 40; ++i) values.push_back(-2 + i * 0.0875);
  return values;
}

TEST(BatchEvaluatorTest, MatchesTheOnePointEvaluatorOnEveryKindOfItem) {
  const std::vector<double> xs = Coordinates(), ys = xs;
  const std::string texts[] = {
      "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2",
      "sin(x*y)-cos(x+y)^2+ln(abs(x)+1)",
      "sqrt(x^2+y^2)-arctan(y)",
      "x",
      "7",
      "pi",
      "-x",
      "x/y",
      "1/x-y",
      "x^y",
      "x^-1",
      "(x)^(-3)",
      "x^0+y^16-x^17",
      "2^x",
      "x^2147483647",
      "fa(x)+fa(y)",
      "ln(x)*exp(y)",
      "tan(x)-tan(y)",
      "arcsin(x)+arccos(y)",
      "sqr(x)*sqr(y)",
      "sqrt(x)-sqrt(-y)",
      "x+t+r+s+z+k+n",
      "sin(2)+cos(pi)+y",
      "exp(700)*x",
      "x*y*" + std::string("1") + std::string(300, '0'),  // the equation has no exponent notation
      "x+y",
      "x-y",
      "x/0.5",
      "x/y",
      "x^2+y^3",
      "x+",
      "*x",
      "-",
      "+",
      "()",
      "2x",
      "x(y)",
      "ln(0)+x",
      "x/0+ln(-1)",
      "-x^2",
      "2^3^2-x",
      "abs(-x)/y",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ExpectSameAsScalar(text, xs, ys);
  }
}

TEST(BatchEvaluatorTest, MatchesTheOnePointEvaluatorOnRandomEquations) {
  const std::vector<double> xs = Coordinates(), ys = xs;
  std::mt19937 rng(20261215);
  for (int i = 0; i < 400; ++i) {
    const std::string text = testing_support::RandomEquation(rng, 4);
    SCOPED_TRACE(text);
    ExpectSameAsScalar(text, xs, ys);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
