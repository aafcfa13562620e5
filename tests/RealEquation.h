// F at one point in long double with each operation's real-number meaning, written apart from
// the interval code so that it can check that code: no value where F is undefined, and none
// where the program's own evaluator would fault (a power's exponent or a factorial's argument
// beyond 32 bits, a value beyond the largest double).
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "Expression.h"

namespace testing_support {

inline std::optional<long double> RealF(const graph2d::TPostfixProgram& program, double x,
                                        double y) {
  using namespace graph2d;
  long double stack[kProgramSize];
  int top = -1;
  const long double kThreshold = 1e-15L;  // the evaluator's, for a power's base
  for (const TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == kTagEnd) break;
    long double v = 0;
    if (tag == kTagConstant) {
      stack[++top] = item.Value;
      continue;
    }
    if (IsVariable(tag)) {
      stack[++top] = tag == 'X' ? x : tag == 'Y' ? y : 0.0;
      continue;
    }
    if (IsBinaryOperator(tag)) {
      if (top < 1) return std::nullopt;
      const long double b = stack[top--], a = stack[top];
      if (tag == '+') v = a + b;
      if (tag == '-') v = a - b;
      if (tag == '*') v = a * b;
      if (tag == '/') {
        if (b == 0) return std::nullopt;
        v = a / b;
      }
      if (tag == '^') {
        const long double n = std::nearbyint(b);
        if (!(n >= -2147483648.0L && n <= 2147483647.0L)) return std::nullopt;
        if (n == b) {
          if (a == 0 && n < 0) return std::nullopt;
          v = std::pow(a, n);
        } else {
          if (!(a > kThreshold)) return std::nullopt;
          v = std::pow(a, b);
        }
      }
    } else {
      if (top < 0) return std::nullopt;
      const long double a = stack[top--];
      switch (tag) {
        case kCodeNegate:
          v = -a;
          break;
        case kCodeSin:
          v = std::sin(a);
          break;
        case kCodeCos:
          v = std::cos(a);
          break;
        case kCodeExp:
          v = std::exp(a);
          break;
        case kCodeLn:
          if (!(a > 0)) return std::nullopt;
          v = std::log(a);
          break;
        case kCodeArctan:
          v = std::atan(a);
          break;
        case kCodeTan:
          v = std::tan(a);
          break;
        case kCodeSqr:
          v = a * a;
          break;
        case kCodeSqrt:
          if (a < 0) return std::nullopt;
          v = std::sqrt(a);
          break;
        case kCodeAbs:
          v = std::fabs(a);
          break;
        case kCodeArcsin:
          if (std::fabs(a) > 1) return std::nullopt;
          v = std::asin(a);
          break;
        case kCodeArccos:
          if (std::fabs(a) > 1) return std::nullopt;
          v = std::acos(a);
          break;
        case kCodeFactorial:
          if (a < 0 || a != std::nearbyint(a) || a > 170) return std::nullopt;
          v = std::tgamma(a + 1);
          break;
        default:
          return std::nullopt;
      }
      ++top;
    }
    if (!std::isfinite(v) || std::fabs(v) > 1.7976931348623157e308L) return std::nullopt;
    stack[top] = v;
  }
  if (top != 0) return std::nullopt;
  return stack[0];
}

// Bisects the segment from a point where F > 0 to one where F < 0: where it closes in on a
// zero F shrinks towards 0; on a pole it grows, and where F is undefined nothing is known.
inline bool ZeroBetween(const graph2d::TPostfixProgram& program, std::pair<double, double> plus,
                        std::pair<double, double> minus) {
  constexpr int kHalvings = 80;
  constexpr long double kNearZero = 1e-6L;
  for (int i = 0; i < kHalvings; ++i) {
    const std::pair<double, double> middle{plus.first / 2 + minus.first / 2,
                                           plus.second / 2 + minus.second / 2};
    const auto v = RealF(program, middle.first, middle.second);
    if (!v) return false;
    if (*v == 0) return true;
    (*v > 0 ? plus : minus) = middle;
  }
  const auto a = RealF(program, plus.first, plus.second);
  const auto b = RealF(program, minus.first, minus.second);
  return a && b && std::min(std::fabs(*a), std::fabs(*b)) <= kNearZero;
}

}  // namespace testing_support
