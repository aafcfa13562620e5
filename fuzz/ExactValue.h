// A program's value at a rational point in rationals (Exact.h), item by item as the classic
// evaluator defines them: for the harnesses' checks where long double's rounding could show a
// 0 that is not there (two sums that round alike) or hide one that is.
#pragma once

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "Exact.h"
#include "Expression.h"

namespace fuzz {

// None for an item that has no rational value there (a function, a power that is not whole, a
// division by 0); letters other than x and y are 0.
inline std::optional<faithful::TRational> ExactValue(std::span<const graph2d::TPostfixItem> program,
                                                     const faithful::TRational& x,
                                                     const faithful::TRational& y) {
  using faithful::TRational;
  // A whole exponent up to this size: the numbers stay a few thousand bits long.
  constexpr double kLargestExponent = 64;
  std::vector<TRational> stack;
  for (std::size_t k = 0; k < program.size() && program[k].Tag != graph2d::kTagEnd; ++k) {
    const std::uint8_t tag = program[k].Tag;
    if (tag == graph2d::kTagConstant) {
      stack.push_back(TRational::Of(program[k].Value));
      continue;
    }
    if (graph2d::IsVariable(tag)) {
      stack.push_back(tag == 'X' ? x : tag == 'Y' ? y : TRational(0));
      continue;
    }
    if (graph2d::IsBinaryOperator(tag)) {
      if (stack.size() < 2) return std::nullopt;
      const TRational b = stack.back();
      stack.pop_back();
      TRational& a = stack.back();
      if (tag == '+') a = a + b;
      if (tag == '-') a = a - b;
      if (tag == '*') a = a * b;
      if (tag == '/' && b.Sign() == 0) return std::nullopt;
      if (tag == '/') a = a * b.Inverse();
      if (tag == '^') {
        const double n = program[k - 1].Value;
        if (program[k - 1].Tag != graph2d::kTagConstant || n != std::trunc(n) ||
            std::fabs(n) > kLargestExponent || (n < 0 && a.Sign() == 0))
          return std::nullopt;
        TRational p(1);
        for (int i = 0; i < int(std::fabs(n)); ++i) p = p * a;
        a = n < 0 ? p.Inverse() : p;
      }
      continue;
    }
    if (stack.empty()) return std::nullopt;
    TRational& a = stack.back();
    if (tag == graph2d::kCodeNegate)
      a = -a;
    else if (tag == graph2d::kCodeSqr)
      a = a * a;
    else if (tag == graph2d::kCodeAbs)
      a = a.Sign() < 0 ? -a : a;
    else
      return std::nullopt;
  }
  if (stack.size() != 1) return std::nullopt;
  return stack.back();
}

// Whether a 0 that long double shows for the program at (x, y) may be real: not where its
// rational value there is known and not 0.
inline bool ZeroMayBeReal(std::span<const graph2d::TPostfixItem> program, double x, double y) {
  const auto exact = ExactValue(program, faithful::TRational::Of(x), faithful::TRational::Of(y));
  return !exact || exact->Sign() == 0;
}

}  // namespace fuzz
