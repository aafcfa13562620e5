// What every harness shares: the texts a user may legitimately see, and the one input filter.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Expression.h"

namespace fuzz {

inline constexpr std::string_view kFaultTexts[] = {
    "Floating point overflow",
    "Floating point division by zero",
    "Invalid floating point operation",
};

inline constexpr std::string_view kEngineTexts[] = {
    graph2d::kBadExpression,    graph2d::kBadNumber,    graph2d::kEvalBadExpression,
    graph2d::kDivisionByZero,   graph2d::kBadPowerBase, graph2d::kBadLogArgument,
    graph2d::kUndefinedTangent, graph2d::kNegativeRoot, graph2d::kBadArcsin,
    graph2d::kBadArccos,        graph2d::kBadFactorial,
};

template <std::size_t N>
bool OneOf(std::string_view text, const std::string_view (&texts)[N]) {
  for (const std::string_view known : texts)
    if (text == known) return true;
  return false;
}

// A broken invariant: say which and crash, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "invariant broken: %s: '%.*s'\n", what, int(detail.size()), detail.data());
  std::abort();
}

// The power operator multiplies |n| times by design, so a base near 1 raised to 1234567 costs
// seconds per evaluation. Inputs that only rediscover that cost are skipped: a compiled
// program with a power and a number of seven or more digits (1e6 and up) that could reach an
// exponent. Any literal counts, not only one written right after "^", because juxtaposition
// reorders the operands: in "(x+1)2222222/y" the 2222222 is the exponent of x+1.
inline constexpr double kHugeExponent = 1e6;

inline bool HasPower(const graph2d::TPostfixProgram& program) {
  for (const graph2d::TPostfixItem& item : program) {
    if (item.Tag == graph2d::kTagEnd) return false;
    if (item.Tag == '^') return true;
  }
  return false;
}

inline bool HasHugeLiteral(const graph2d::TPostfixProgram& program) {
  for (const graph2d::TPostfixItem& item : program) {
    if (item.Tag == graph2d::kTagEnd) return false;
    if (item.Tag == graph2d::kTagConstant && std::fabs(item.Value) >= kHugeExponent) return true;
  }
  return false;
}

inline bool HasHugeExponentLiteral(const graph2d::TPostfixProgram& program) {
  return HasPower(program) && HasHugeLiteral(program);
}

}  // namespace fuzz
