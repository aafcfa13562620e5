// What every harness shares: the texts a user may legitimately see, and how to report a fault.
#pragma once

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

}  // namespace fuzz
