// The many-point evaluator and the scan's speed-up on the programs of the relation language:
// every tag, one-operand and two-operand, at every level (on nothing, on x alone, on y alone,
// on both), in programs of any length and stacks of any depth. Each point must get exactly
// what a plain one-point evaluation of the program gives, or fail where it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "BatchEvaluator.h"
#include "Expression.h"
#include "FastPath.h"
#include "Operations.h"
#include "RandomProgram.h"
#include "ScanPlan.h"
#include "ThreadPool.h"

namespace {

using graph2d::TBatchEvaluator;
using graph2d::TPostfixItem;
using graph2d::TStatus;
using testing_support::TRandomProgram;
using TShape = TRandomProgram::TShape;

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// The variables a program reads; T and K read values of their own, the other letters 0.
struct TVariables {
  double x = 0.0, y = 0.0, t = 1.5, r = 0.0, s = 0.0, z = 0.0, k = -2.0, n = 0.0;
  graph2d::TVariableView View() const { return {&x, &y, &t, &r, &s, &z, &k, &n}; }
};

// The plain evaluation: the items one by one on a stack of doubles, the first failure ending it.
bool Reference(std::span<const TPostfixItem> program, const graph2d::TVariableView& variables,
               double& value) {
  std::vector<double> stack;
  stack.reserve(program.size());
  for (const TPostfixItem& item : program) {
    if (item.Tag == graph2d::kTagEnd) break;
    TStatus s = TStatus::Ok;
    if (item.Tag == graph2d::kTagConstant) {
      stack.push_back(item.Value);
    } else if (const double* variable = variables.Of(item.Tag)) {
      stack.push_back(*variable);
    } else if (graph2d::IsBinaryItem(item.Tag)) {
      const double b = stack.back();
      stack.pop_back();
      const double a = stack.back();
      stack.back() = graph2d::ops::WithBinaryTag(
          item.Tag, [&](auto t) { return graph2d::ops::Binary<t.value>(a, b, s); });
    } else {
      const double a = stack.back();
      stack.back() = graph2d::ops::WithUnaryTag(
          item.Tag, [&](auto t) { return graph2d::ops::Unary<t.value>(a, s); });
    }
    if (s != TStatus::Ok) return false;
  }
  value = stack.back();
  return true;
}

struct TCount {
  std::size_t succeeded = 0, failed = 0;
};

// Every x against every y, by lines in blocks of uneven sizes (the parts on x alone, y alone
// and both all meet every point), point by point on an evaluator of its own (alternating with
// another line, as the scan's right-hand corner does) and point by point where the lines have
// worked out the rows, against the plain evaluation.
TCount ExpectSameAsReference(const std::vector<TPostfixItem>& program,
                             const std::vector<double>& xs, const std::vector<double>& ys) {
  TVariables variables;
  TBatchEvaluator batch(program, variables.View());
  batch.SetRows(ys);
  TBatchEvaluator points(program, variables.View());
  points.SetRows(ys);
  TBatchEvaluator::TScratch scratch;
  TBatchEvaluator::TPointCache cache, rows_cache;
  std::vector<double> values(ys.size());
  std::vector<std::uint8_t> failed(ys.size());
  TCount count;
  for (const double x : xs) {
    for (std::size_t from = 0, size = 1; from < ys.size(); from += size, size = size * 3 % 37 + 1)
      batch.EvaluateLine(x, from, std::min(from + size, ys.size()), scratch, values.data() + from,
                         failed.data() + from);
    for (std::size_t k = 0; k < ys.size(); ++k) {
      variables.x = x;
      variables.y = ys[k];
      double expected = 0.0;
      const bool succeeds = Reference(program, variables.View(), expected);
      ++(succeeds ? count.succeeded : count.failed);
      EXPECT_EQ(failed[k] == 0, succeeds) << "at (" << x << ", " << ys[k] << ")";
      double point = 0.0, on_rows = 0.0;
      EXPECT_EQ(points.EvaluatePoint(x, k, cache, point), succeeds)
          << "at (" << x << ", " << ys[k] << "), point by point";
      EXPECT_EQ(batch.EvaluatePoint(x, k, rows_cache, on_rows), succeeds)
          << "at (" << x << ", " << ys[k] << "), point by point on the rows worked out";
      if (succeeds) {
        EXPECT_EQ(Bits(values[k]), Bits(expected))
            << "at (" << x << ", " << ys[k] << "): " << values[k] << " vs " << expected;
        EXPECT_EQ(Bits(point), Bits(expected))
            << "at (" << x << ", " << ys[k] << "), point by point";
        EXPECT_EQ(Bits(on_rows), Bits(expected))
            << "at (" << x << ", " << ys[k] << "), point by point on the rows worked out";
      }
      double other = 0.0;
      points.EvaluatePoint(-x, k, cache, other);
      if (testing::Test::HasFailure()) return count;
    }
  }
  return count;
}

// Coordinates that meet the edges of the new functions (zeros of both signs, the ends of
// acosh's and atanh's domains, poles of cot, sec and csc, atan2's cut) and a grid.
std::vector<double> Coordinates() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.5,
                                -2.0,
                                1.5,
                                3.0,
                                1e-15,
                                1e-16,
                                -1e-16,
                                1e300,
                                -1e300,
                                1.5707963267948966,
                                3.141592653589793,
                                -3.141592653589793,
                                0.9999999999999999,
                                710.0,
                                -711.0,
                                1e-300,
                                2147483647.0};
  for (int i = 0; i <= 24; ++i) values.push_back(-3 + i * 0.25);
  return values;
}

TEST(LongProgramTest, ShortRandomProgramsOfEveryTagAtTheEdges) {
  const std::vector<double> xs = Coordinates(), ys = xs;
  TRandomProgram random(20260529);
  TCount all;
  for (int i = 0; i < 600; ++i) {
    std::vector<TPostfixItem> program;
    random.Any(4, program);
    program.push_back({graph2d::kTagEnd, 0.0});
    const TCount count = ExpectSameAsReference(program, xs, ys);
    all.succeeded += count.succeeded;
    all.failed += count.failed;
    if (HasFailure()) {
      ADD_FAILURE() << "program " << i;
      return;
    }
  }
  // Both outcomes are met, often: otherwise the comparison would say little.
  EXPECT_GT(all.succeeded, all.failed / 4);
  EXPECT_GT(all.failed, all.succeeded / 20);
}

// The items that are operations: neither a number nor a letter nor the end.
std::size_t Operations(const std::vector<TPostfixItem>& program) {
  return std::count_if(program.begin(), program.end(), [](const TPostfixItem& item) {
    return item.Tag != graph2d::kTagConstant && item.Tag != graph2d::kTagEnd &&
           !graph2d::IsVariable(item.Tag);
  });
}

struct TLongCase {
  const char* what;
  std::size_t terms;
  TShape shape;
  std::size_t risky_every;       // every so many terms one that may fail; 0: none
  std::size_t least_operations;  // the program has more than this
};

// Long sums of bounded terms: past the classic 256 items, past 65,536 operations (an index of
// 16 bits), with stacks thousands deep, a few terms failing at some points.
TEST(LongProgramTest, LongProgramsEqualThePlainEvaluation) {
  const TLongCase cases[] = {
      {"over 256 items, chained", 60, TShape::Chain, 0, 200},
      {"a few thousand items, each term on the stack", 500, TShape::Deep, 97, 1500},
      {"a few thousand items, balanced", 500, TShape::Balanced, 131, 1500},
      {"over 65,536 operations, chained", 20000, TShape::Chain, 4700, 65536},
      {"over 65,536 operations, every term on the stack", 20000, TShape::Deep, 6100, 65536},
  };
  std::vector<double> xs, ys;
  for (int i = 0; i < 5; ++i) xs.push_back(-2.7 + i * 1.25);
  for (int j = 0; j < 45; ++j) ys.push_back(-3.3 + j * 0.15);
  ys.push_back(0.0);
  ys.push_back(-0.0);
  TRandomProgram random(65537);
  for (const TLongCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TPostfixItem> program = random.Long(c.terms, c.shape, c.risky_every);
    ASSERT_GT(Operations(program), c.least_operations);
    const TCount count = ExpectSameAsReference(program, xs, ys);
    if (HasFailure()) return;
    EXPECT_GT(count.succeeded, 0u);
    if (c.risky_every != 0) {
      EXPECT_GT(count.failed, 0u);
    }
  }
}

// More parts on y alone read per point than fit kMaxKeptRowValues for the rows: the first are
// kept, the others run per point with everything below them, and no value changes.
TEST(LongProgramTest, PartsOnYAlonePastWhatIsKeptRunPerPoint) {
  constexpr std::size_t kRows = 2048;
  constexpr std::size_t kTerms = graph2d::kMaxKeptRowValues / kRows * 5 / 4;
  std::vector<double> xs = {-1.25}, ys;
  for (std::size_t j = 0; j < kRows; ++j) ys.push_back(-2.0 + static_cast<double>(j) / 512);
  TRandomProgram random(2048);
  const std::vector<TPostfixItem> program = random.KeptParts(kTerms);
  const TCount count = ExpectSameAsReference(program, xs, ys);
  EXPECT_GT(count.succeeded, 0u);
}

// The scan's speed-up on a long program, driven as the scan drives it, over a window whose
// steps are exact, so that the plan holds every point: each value it hands over is the plain
// evaluation's, and it hands over every point whose evaluation succeeds. Blocks when every
// evaluation is cheap; single points, evaluated in the program's order, when a power's
// exponent is computed (its cost is not bounded).
TEST(LongProgramTest, TheScanSpeedUpHandsOverThePlainEvaluationOfALongProgram) {
  TRandomProgram random(7919);
  std::vector<TPostfixItem> cheap = random.Long(400, TShape::Balanced, 61);
  ASSERT_GT(cheap.size(), 2000u);
  // cheap ^ floor(|sin(x)| * 3): the exponent is computed.
  std::vector<TPostfixItem> costly(cheap.begin(), cheap.end() - 1);
  for (const std::uint8_t tag : {std::uint8_t{'X'}, graph2d::kCodeSin, graph2d::kCodeAbs})
    costly.push_back({tag, 0.0});
  costly.push_back({graph2d::kTagConstant, 3.0});
  for (const std::uint8_t tag : {std::uint8_t{'*'}, graph2d::kCodeFloor, std::uint8_t{'^'}})
    costly.push_back({tag, 0.0});
  costly.push_back({graph2d::kTagEnd, 0.0});

  platform::TThreadPool pool;
  using TCorner = controlpanel::TFastPath::TCorner;
  const controlpanel::TScanWindow window{
      .x = -2.0, .x2 = 2.0, .y1 = -2.0, .y2 = 2.0, .dx = 0.125, .dy = 0.125};
  // The scan's points, column by column and row by row, each corner of a row in turn.
  const auto scan = [&](const auto& begin_column, const auto& point) {
    controlpanel::TScanWindow at = window;
    for (double x = window.x; !(x > window.x2); x += window.dx) {
      at.x = x;
      begin_column(at);
      std::size_t row = 0;
      for (double y = window.y1; !(y > window.y2); y += window.dy, ++row) {
        point(row, TCorner::Low, x, y);
        point(row, TCorner::High, x, y + window.dy);
        point(row, TCorner::Right, x + window.dx, y + window.dy);
      }
    }
  };
  for (const auto* program : {&cheap, &costly}) {
    TVariables variables;
    std::vector<std::uint8_t> succeeds;
    std::vector<double> expected;
    scan([](const controlpanel::TScanWindow&) {},
         [&](std::size_t, TCorner, double x, double y) {
           variables.x = x;
           variables.y = y;
           double value = 0.0;
           succeeds.push_back(Reference(*program, variables.View(), value));
           expected.push_back(value);
         });
    const std::size_t succeeded = std::count(succeeds.begin(), succeeds.end(), 1);
    ASSERT_GT(succeeded, 0u);
    for (const unsigned threads : {1u, 2u, 3u}) {
      SCOPED_TRACE((program == &cheap ? "cheap, " : "costly, ") + std::to_string(threads) +
                   " threads");
      controlpanel::TFastPath fast(*program, variables.View(),
                                   {.threads = threads, .pool = &pool, .events = nullptr});
      std::size_t point = 0, found = 0;
      scan([&](const controlpanel::TScanWindow& at) { fast.BeginColumn(at); },
           [&](std::size_t row, TCorner corner, double x, double y) {
             const std::size_t k = point++;
             const double* value = fast.Find(row, corner, x, y);
             if (value == nullptr) return;
             ++found;
             EXPECT_TRUE(succeeds[k]) << "at (" << x << ", " << y << ")";
             if (succeeds[k]) {
               EXPECT_EQ(Bits(*value), Bits(expected[k])) << "at (" << x << ", " << y << ")";
             }
           });
      EXPECT_EQ(found, succeeded);
    }
  }
}

}  // namespace
