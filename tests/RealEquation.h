// F at one point in long double with each operation's real-number meaning (the relation
// language's functions too), written apart from the interval code so that it can check that
// code: no value where F is undefined, and none
// where the program's own evaluator would fault (a power's exponent or a factorial's argument
// beyond 32 bits, a value beyond the largest double).
//
// Long double's range ends near 1e-4951, far short of the reals: (x^exp(1+y^2))^2 over x in
// 0.3..1, y in 3..4 rounds to 0 though it is positive, down to 1e-311825227. A value that fell
// below the smallest normal long double on the way has lost its digits, so it tells neither 0
// nor a sign: RealF still gives it (a witness's ends only need |F| small), TrustedF does not.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Expression.h"

namespace testing_support {

// F at (x, y); `underflow` is set when some operation's result fell below the smallest normal
// long double, or to 0 where the real result is not 0.
inline std::optional<long double> EvaluateReal(std::span<const graph2d::TPostfixItem> program,
                                               double x, double y, bool& underflow) {
  using namespace graph2d;
  underflow = false;
  // A program's stack is never deeper than it is long.
  std::array<long double, kProgramSize> room;
  std::vector<long double> more(program.size() > kProgramSize ? program.size() : 0);
  long double* const stack = more.empty() ? room.data() : more.data();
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
    if (IsBinaryItem(tag)) {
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
      if (tag == kCodeMod) {
        if (b == 0) return std::nullopt;
        v = std::fmod(a, b);
        if (v != 0 && (v < 0) != (b < 0)) v += b;
      }
      if (tag == kCodeMin) v = std::min(a, b);
      if (tag == kCodeMax) v = std::max(a, b);
      if (tag == kCodeAtan2) {
        if (a == 0 && b == 0) return std::nullopt;
        v = std::atan2(a == 0 ? 0.0L : a, b);  // y = 0 as +0: pi on the negative x axis
      }
      if (tag == kCodeLogBase) {
        if (!(a > 0 && a != 1 && b > 0)) return std::nullopt;
        v = std::log(b) / std::log(a);
      }
      // A product, a quotient and a power of a base other than 0 are 0 only by underflow.
      const bool zero_operand = a == 0 || (tag == '*' && b == 0);
      if (v == 0 && !zero_operand && (tag == '*' || tag == '/' || tag == '^')) underflow = true;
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
          // A product, exact up to 20!: tgamma is not (8! comes out as 40319.99...), and a
          // power then takes the factorial for an exponent that is not whole.
          v = 1;
          for (int k = 2; k <= int(a); ++k) v *= k;
          break;
        case kCodeSinh:
          v = std::sinh(a);
          break;
        case kCodeCosh:
          v = std::cosh(a);
          break;
        case kCodeTanh:
          v = std::tanh(a);
          break;
        case kCodeAsinh:
          v = std::asinh(a);
          break;
        case kCodeAcosh:
          if (!(a >= 1)) return std::nullopt;
          v = std::acosh(a);
          break;
        case kCodeAtanh:
          if (!(std::fabs(a) < 1)) return std::nullopt;
          v = std::atanh(a);
          break;
        case kCodeCot:
        case kCodeCsc:
          if (std::sin(a) == 0) return std::nullopt;
          v = (tag == kCodeCot ? std::cos(a) : 1.0L) / std::sin(a);
          break;
        case kCodeSec:
          if (std::cos(a) == 0) return std::nullopt;
          v = 1 / std::cos(a);
          break;
        case kCodeLog10:
          if (!(a > 0)) return std::nullopt;
          v = std::log10(a);
          break;
        case kCodeCbrt:
          v = std::cbrt(a);
          break;
        case kCodeFloor:
          v = std::floor(a);
          break;
        case kCodeCeil:
          v = std::ceil(a);
          break;
        case kCodeSign:
          v = a > 0 ? 1 : a < 0 ? -1 : 0;
          break;
        default:
          return std::nullopt;
      }
      if (v == 0 && (tag == kCodeExp || (tag == kCodeSqr && a != 0))) underflow = true;
      ++top;
    }
    if (!std::isfinite(v) || std::fabs(v) > 1.7976931348623157e308L) return std::nullopt;
    if (v != 0 && std::fabs(v) < std::numeric_limits<long double>::min()) underflow = true;
    stack[top] = v;
  }
  if (top != 0) return std::nullopt;
  return stack[0];
}

inline std::optional<long double> RealF(std::span<const graph2d::TPostfixItem> program, double x,
                                        double y) {
  bool underflow = false;
  return EvaluateReal(program, x, y, underflow);
}

// F where its long double value tells 0 and sign: nothing where F is undefined or underflowed.
inline std::optional<long double> TrustedF(std::span<const graph2d::TPostfixItem> program, double x,
                                           double y) {
  bool underflow = false;
  const auto v = EvaluateReal(program, x, y, underflow);
  if (underflow) return std::nullopt;
  return v;
}

// Bisects the segment from a point where F > 0 to one where F < 0, down to neighbouring
// doubles: where it closes in on a zero F shrinks towards 0; on a pole it grows, and where F is
// undefined or underflowed nothing is known. It goes all the way since a pole can reach no
// further than the doubles near it: ((x+1)x^22(x/y)+y over x from 0 to 0.01 is about y down to
// |y| = 1e-35, where x^23/y takes over, so 80 halvings took its pole at y = 0 for a zero (found
// by the faithful fuzzer).
inline bool ZeroBetween(std::span<const graph2d::TPostfixItem> program,
                        std::pair<double, double> plus, std::pair<double, double> minus) {
  // From any two doubles to neighbours, through the subnormals.
  constexpr int kHalvings = 2200;
  constexpr long double kNearZero = 1e-6L;
  for (int i = 0; i < kHalvings; ++i) {
    const std::pair<double, double> middle{plus.first / 2 + minus.first / 2,
                                           plus.second / 2 + minus.second / 2};
    if (middle == plus || middle == minus) break;
    const auto v = TrustedF(program, middle.first, middle.second);
    if (!v) return false;
    if (*v == 0) return true;
    (*v > 0 ? plus : minus) = middle;
  }
  const auto a = TrustedF(program, plus.first, plus.second);
  const auto b = TrustedF(program, minus.first, minus.second);
  return a && b && std::min(std::fabs(*a), std::fabs(*b)) <= kNearZero;
}

}  // namespace testing_support
