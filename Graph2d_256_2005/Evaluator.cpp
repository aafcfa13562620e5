// The postfix evaluator. Each operation works in extended precision and rounds its result to
// a double once, when it lands on the stack; domain errors become messages, overflow and the
// like are faults.
#include <cmath>

#include "Graph2d_256_2005.h"

namespace graph2d {
namespace {

using platform::StoreDouble;

// The threshold below which divisors, logarithm arguments and cosines count as zero. As an
// extended constant it lies just below the double nearest to 1e-15, so that double passes.
constexpr long double kEpsilon = 1e-15L;
constexpr long double kHalfPi = 1.57079632679489661923132169163975144L;
constexpr double kHalfPiDouble = 1.5707963267948966;
constexpr double kPiDouble = 3.141592653589793;
// The x87 sine and cosine give up at 2^63 and this program reads that as 0.
constexpr long double kTrigLimit = 9223372036854775808.0L;

long double Sine(long double x) {
  return std::fabs(x) >= kTrigLimit ? 0.0L : std::sin(x);
}
long double Cosine(long double x) {
  return std::fabs(x) >= kTrigLimit ? 0.0L : std::cos(x);
}

// arctan(x / sqrt(1 - x*x)), for |x| < 1.
long double ArcsinCore(double x) {
  const long double lx = x;
  return std::atan(lx / std::sqrt(1.0L - lx * lx));
}

}  // namespace

double TDraw2D::EvaluatePostfix(const TPostfixProgram& program, std::string& message) const {
  if (message == kBadExpression || message == kBadNumber) return 0.0;
  message.clear();

  double stack[kProgramSize];
  int top = -1;
  const auto fail = [&message](std::string_view text) {
    message = text;
    return 0.0;
  };

  for (const TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == kTagEnd) break;
    switch (tag) {
      case kTagConstant:
        stack[++top] = item.Value;
        continue;
      case 'X':
        stack[++top] = X;
        continue;
      case 'Y':
        stack[++top] = Y;
        continue;
      case 'T':
        stack[++top] = T;
        continue;
      case 'R':
        stack[++top] = R;
        continue;
      case 'S':
        stack[++top] = S;
        continue;
      case 'Z':
        stack[++top] = Z;
        continue;
      case 'K':
        stack[++top] = K;
        continue;
      case 'N':
        stack[++top] = N;
        continue;
      case '+':
      case '-':
      case '*':
      case '/':
      case '^': {
        if (top < 1) return fail(kEvalBadExpression);
        const double b = stack[top--];
        const long double a = stack[top];
        double& result = stack[top];
        if (tag == '+') {
          result = StoreDouble(a + b);
        } else if (tag == '-') {
          result = StoreDouble(a - b);
        } else if (tag == '*') {
          result = StoreDouble(a * b);
        } else if (tag == '/') {
          if (std::fabs(static_cast<long double>(b)) < kEpsilon) return fail(kDivisionByZero);
          result = StoreDouble(a / b);
        } else {
          const std::int32_t whole = platform::Round(b);
          if (whole == b) {
            result = IntPower(whole, double(a));
          } else if (a > kEpsilon) {
            result = StoreDouble(std::exp(b * std::log(a)));
          } else {
            return fail(kBadPowerBase);
          }
        }
        continue;
      }
      default:
        break;
    }
    // One-operand items replace the top value.
    if (top < 0 || (tag != kCodeNegate && !IsFunctionCode(tag))) return fail(kEvalBadExpression);
    double& x = stack[top];
    const long double lx = x;
    switch (tag) {
      case kCodeNegate:
        x = -x;
        break;
      case kCodeSin:
        x = double(Sine(lx));
        break;
      case kCodeCos:
        x = double(Cosine(lx));
        break;
      case kCodeExp:
        x = StoreDouble(std::exp(lx));
        break;
      case kCodeLn:
        if (lx <= kEpsilon) return fail(kBadLogArgument);
        x = double(std::log(lx));
        break;
      case kCodeArctan:
        x = double(std::atan(lx));
        break;
      case kCodeTan: {
        const long double c = Cosine(lx);
        if (std::fabs(c) <= kEpsilon) return fail(kUndefinedTangent);
        x = StoreDouble(Sine(lx) / c);
        break;
      }
      case kCodeSqr:
        x = StoreDouble(lx * lx);
        break;
      case kCodeSqrt:
        if (x < 0.0) return fail(kNegativeRoot);
        x = double(std::sqrt(lx));
        break;
      case kCodeAbs:
        x = std::fabs(x);
        break;
      case kCodeArcsin:
        if (std::fabs(x) > 1.0) return fail(kBadArcsin);
        x = x == 1.0 ? kHalfPiDouble : x == -1.0 ? -kHalfPiDouble : double(ArcsinCore(x));
        break;
      case kCodeArccos:
        if (std::fabs(x) > 1.0) return fail(kBadArccos);
        x = x == 1.0 ? 0.0 : x == -1.0 ? kPiDouble : double(kHalfPi - ArcsinCore(x));
        break;
      case kCodeFactorial: {
        if (x < 0.0) return fail(kBadFactorial);
        const std::int32_t n = platform::Round(lx);
        if (n != x) return fail(kBadFactorial);
        x = Factorial(n);
        break;
      }
    }
  }
  // Exactly one value must be left; none or several mean operands and operators don't match.
  if (top != 0) return fail(kEvalBadExpression);
  return stack[0];
}

}  // namespace graph2d
