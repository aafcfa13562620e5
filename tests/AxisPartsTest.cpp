// F split into its parts of x alone and of y alone: which parts a table of equations has, the
// rest with the parts' values in their places giving what the whole program gives, bit for
// bit, on random equations, random relation programs of every tag and boxes; and the cache of
// the parts' values per line.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "AxisCache.h"
#include "AxisParts.h"
#include "CompiledEquation.h"
#include "IntervalEvaluator.h"
#include "RandomEquation.h"
#include "RandomProgram.h"

namespace faithful {
namespace {

int Items(TProgramView program) {
  return int(ItemsOf(program).size());
}

TEST(AxisPartsTest, SplitsOffEachLargestSubexpressionOfOneLetter) {
  struct TCase {
    const char* text;
    int x_parts, y_parts, rest_items;
    int max_parts = kMaxAxisParts;
  };
  const TCase cases[] = {
      {"sin(x)^2+cos(y)^3-exp(x/2)*ln(y^2+1)-0.5", 2, 2, 9},
      {"x*y", 0, 0, 3},  // single letters stay as they are
      {"sin(x*y)+ln(abs(x)+1)", 1, 0, 6},
      {"sin(x)", 1, 0, 1},  // the whole program is one part
      {"y-2^0.5", 0, 1, 1},
      {"2^0.5*x*y", 1, 0, 3},  // constants join the part beside them
      {"2^0.5+x*y", 1, 0, 5},  // a part of no letter counts as x's
      // Only the kMaxAxisParts largest are kept; sin(x+1) stays in the rest.
      {"sin(x+1)*y+sin(x+2)^2*y+sin(x+3)^2*y+sin(x+4)^2*y+sin(x+5)^2*y+sin(x+6)^2*y+"
       "sin(x+7)^2*y+sin(x+8)^2*y+sin(x+9)^2*y",
       kMaxAxisParts, 0, 8 * 3 + 6 + 8},
      // Fewer where fewer are asked for: the largest, sin(x)^2, then none at all.
      {"sin(x)^2*y+exp(x)*y+cos(y)", 1, 1, 10, 1},
      {"sin(x)^2*y+exp(x)*y+cos(y)", 0, 0, 14, 0},
  };
  for (const TCase& c : cases) {
    const TAxisParts split = SplitByAxis(testing_support::CompiledEquation(c.text), c.max_parts);
    EXPECT_EQ(int(split.x.size()), c.x_parts) << c.text;
    EXPECT_EQ(int(split.y.size()), c.y_parts) << c.text;
    EXPECT_EQ(Items(split.rest), c.rest_items) << c.text;
  }
}

bool Same(const TValue& a, const TValue& b) {
  const double bounds_a[] = {a.range.lower(), a.range.upper()};
  const double bounds_b[] = {b.range.lower(), b.range.upper()};
  return a.decoration == b.decoration && std::memcmp(bounds_a, bounds_b, sizeof bounds_a) == 0;
}

// The rest with the parts' values in their places, over random boxes and points, gives what
// the whole program gives, bit for bit.
void ExpectRestAsWhole(TProgramView program, std::mt19937& rng, const std::string& label) {
  std::uniform_real_distribution<double> coordinate(-6.0, 6.0), width(0.0, 2.0);
  const TAxisParts split = SplitByAxis(program);
  for (int k = 0; k < 8; ++k) {
    const double x = coordinate(rng), y = coordinate(rng);
    // Points as well as boxes: the witnesses are evaluated at points.
    const double w = k % 2 ? width(rng) : 0.0, h = k % 2 ? width(rng) : 0.0;
    const TBox box{TInterval(x, x + w), TInterval(y, y + h)};
    // Each part over its own axis alone, as the caches evaluate it: a part that held the
    // other letter would read 0 there.
    std::vector<TValue> xs, ys;
    for (const auto& part : split.x) xs.push_back(EvaluateBox(part, {box.x, TInterval(0.0)}));
    for (const auto& part : split.y) ys.push_back(EvaluateBox(part, {TInterval(0.0), box.y}));
    const TValue whole = EvaluateBox(program, box);
    const TValue rest = EvaluateBox(split.rest, box, {xs.data(), ys.data()});
    ASSERT_TRUE(Same(whole, rest))
        << label << " over x " << x << " + " << w << ", y " << y << " + " << h;
  }
}

TEST(AxisPartsTest, TheRestWithThePartsValuesGivesWhatTheWholeProgramGives) {
  std::mt19937 rng(20261231);
  const TUpwardRounding upward;
  for (int n = 0; n < 400; ++n) {
    const std::string text = testing_support::RandomEquation(rng, 5);
    const graph2d::TPostfixProgram program = testing_support::CompiledEquation(text);
    if (!WellFormed(program)) continue;
    ExpectRestAsWhole(program, rng, text);
  }
}

// The relation language's programs: every tag, two-operand functions among them, and long
// programs of many parts and stacks thousands deep.
TEST(AxisPartsTest, RelationProgramsOfEveryTagAlike) {
  using TShape = testing_support::TRandomProgram::TShape;
  std::mt19937 rng(20260104);
  testing_support::TRandomProgram random(31);
  const TUpwardRounding upward;
  for (int n = 0; n < 400; ++n) {
    testing_support::TRandomProgram::TItems program;
    random.Any(5, program);
    if (!WellFormed(program)) continue;
    ExpectRestAsWhole(program, rng, "program " + std::to_string(n));
  }
  for (const TShape shape : {TShape::Chain, TShape::Deep, TShape::Balanced}) {
    const testing_support::TRandomProgram::TItems program = random.Long(2000, shape, 7);
    ASSERT_TRUE(WellFormed(program));
    ExpectRestAsWhole(program, rng, "a long program of shape " + std::to_string(int(shape)));
  }
}

TEST(AxisPartsTest, TheCacheKeepsAnEntryForTheIntervalItWasComputedFor) {
  const TAxisParts split = SplitByAxis(testing_support::CompiledEquation("sin(x)*y+exp(x)*y"));
  ASSERT_EQ(split.x.size(), 2u);
  const TUpwardRounding upward;
  TAxisCache cache(split.x, /*along_x=*/true, /*lines=*/4, /*keys=*/3);
  TValue scratch[kMaxAxisParts];
  const TInterval at(0.5, 0.75), other(0.5, 0.7500000000000001);
  const TValue* first = cache.Values(2, 1, at, scratch);
  EXPECT_NE(first, scratch);
  EXPECT_EQ(cache.Values(2, 1, at, scratch), first);
  EXPECT_TRUE(Same(first[0], EvaluateBox(split.x[0], {at, TInterval(0.0)})));
  EXPECT_TRUE(Same(first[1], EvaluateBox(split.x[1], {at, TInterval(0.0)})));
  // Asked under the same key for another interval, it computes that one and keeps the first.
  const TValue* again = cache.Values(2, 1, other, scratch);
  EXPECT_EQ(again, scratch);
  EXPECT_TRUE(Same(again[1], EvaluateBox(split.x[1], {other, TInterval(0.0)})));
  EXPECT_EQ(cache.Values(2, 1, at, scratch), first);
  EXPECT_NE(cache.Values(3, 1, other, scratch), first);
}

}  // namespace
}  // namespace faithful
