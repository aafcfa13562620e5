/*
 * Runs a postfix program on a stack in two ways: over exact rational intervals, giving an
 * enclosure of F's value, and over rounded double intervals, carrying the value and both partial
 * derivatives together. IsRational is the gate for both, because they read a power's exponent
 * straight from the item before it. Operands are pushed, a binary item pops the right operand and
 * overwrites the left in place, and a unary item overwrites the top. Both give up where a
 * divisor's interval touches 0 or mod's quotient spans two whole numbers. The exact run alone
 * draws on a work budget.
 */
#include "ExactProgram.h"

#include <cmath>
#include <vector>

#include "SameSubexpressions.h"

namespace faithful {
namespace {

using graph2d::TPostfixItem;

// Past 2^1022 a value may lie beyond the largest double, where the program's evaluator faults.
constexpr long kLargestMagnitude = 1022;

// The bound rejects infinities, and a NaN fails the comparison with its own truncation, so an
// exponent that passes converts to int exactly: -3 passes, 2.5 fails.
bool WholePower(const TPostfixItem& exponent) {
  return exponent.Tag == graph2d::kTagConstant && exponent.Value == std::trunc(exponent.Value) &&
         std::fabs(exponent.Value) <= kExactPower;
}

bool Fine(const TRational& v) {
  return v.Fits() && v.Magnitude() <= kLargestMagnitude;
}

// Returns a reference to one of its arguments, so a result picked from temporaries must be copied
// within the same expression, as the callers here do.
const TRational& Least(const TRational& a, const TRational& b) {
  return b < a ? b : a;
}
const TRational& Most(const TRational& a, const TRational& b) {
  return a < b ? b : a;
}

// The extremes of a product lie at corners, and the signs decide which: [-2, 3] times [4, 5] has
// the corners -8, -10, 12, 15 and gives [-10, 15].
TExactInterval Times(const TExactInterval& a, const TExactInterval& b) {
  const TRational p[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
  return {Least(Least(p[0], p[1]), Least(p[2], p[3])), Most(Most(p[0], p[1]), Most(p[2], p[3]))};
}

// An end equal to 0 counts. An interval that fails this test has one sign throughout, which is
// what lets its inverse be taken by swapping the inverted ends.
bool HoldsZero(const TExactInterval& v) {
  return v.lo.Sign() <= 0 && v.hi.Sign() >= 0;
}

std::optional<TExactInterval> Power(const TExactInterval& base, int n) {
  if (n == 0) return TExactInterval{TRational(1), TRational(1)};
  if (n < 0 && HoldsZero(base)) return std::nullopt;
  // The product by squaring, over the interval's magnitudes where n is even.
  const auto raise = [](TRational v, int k) {
    // Squares v once per binary digit of k and multiplies in the squares whose digit is 1: k = 5
    // is 101, so r takes v, skips v^2 and takes v^4.
    TRational r(1);
    for (; k > 0; k >>= 1, v = v * v)
      if (k & 1) r = r * v;
    return r;
  };
  const int k = std::abs(n);
  TExactInterval r;
  // An odd power rises everywhere and an even one rises from 0 on, so the ends keep their order.
  if (k % 2 == 1 || base.lo.Sign() >= 0) {
    r = {raise(base.lo, k), raise(base.hi, k)};
  } else if (base.hi.Sign() <= 0) {
    // An even power falls below 0, so the ends swap: [-3, -2] squared is [4, 9].
    r = {raise(base.hi, k), raise(base.lo, k)};
  } else {
    // The base spans 0, where an even power is least, and either end may give the greatest value:
    // [-3, 2] squared is [0, 9], where Times would give [-6, 9].
    r = {TRational(0), Most(raise(base.lo, k), raise(base.hi, k))};
  }
  if (n > 0) return r;
  // The inverse falls on either side of 0, so the ends swap: [2, 4] to the power -1 is [1/4, 1/2].
  return TExactInterval{r.hi.Inverse(), r.lo.Inverse()};
}

}  // namespace

bool IsRational(std::span<const TPostfixItem> program) {
  using namespace graph2d;
  for (std::size_t at = 0; at < program.size() && program[at].Tag != kTagEnd; ++at) {
    const std::uint8_t tag = program[at].Tag;
    const bool plain = tag == kTagConstant || IsVariable(tag) || tag == '+' || tag == '-' ||
                       tag == '*' || tag == '/' || tag == kCodeNegate || tag == kCodeSqr ||
                       tag == kCodeAbs || tag == kCodeFloor || tag == kCodeCeil ||
                       tag == kCodeSign || tag == kCodeMod || tag == kCodeMin || tag == kCodeMax ||
                       tag == kTagZeroOf || tag == kTagMinusAbs || tag == kTagAbsMinus ||
                       tag == kTagPlusAbs;
    // In postfix order a number directly before '^' is the whole exponent. One computed by several
    // items, such as 1 1 +, is turned down even though its value is whole.
    if (!plain && !(tag == '^' && at > 0 && WholePower(program[at - 1]))) return false;
  }
  return true;
}

TExactResult EvaluateExact(std::span<const TPostfixItem> program, const TExactInterval& x,
                           const TExactInterval& y, TWork& work) {
  using namespace graph2d;
  std::vector<TExactInterval> stack;
  for (std::size_t at = 0; at < program.size() && program[at].Tag != kTagEnd; ++at) {
    const TPostfixItem& item = program[at];
    const std::uint8_t tag = item.Tag;
    // Each operation costs by the size of its operands (Work.h).
    std::size_t bits = 0;
    // Looks at the top two entries whatever the item's arity; the size test keeps the unsigned
    // subtraction from wrapping when there are fewer.
    for (std::size_t k = stack.size() >= 2 ? stack.size() - 2 : 0; k < stack.size(); ++k)
      bits = std::max({bits, stack[k].lo.Bits(), stack[k].hi.Bits()});
    // A power's operations are on numbers up to the result's size.
    if (tag == '^') bits *= std::size_t(std::abs(int(program[at - 1].Value)));
    if (tag == kCodeSqr) bits *= 2;
    const TWork cost = ExactWork(bits);
    // Tested before paying, so a refused operation leaves work as it was.
    if (cost > work) return {std::nullopt, true};
    work -= cost;
    if (tag == kTagConstant) {
      const TRational v = TRational::Of(item.Value);
      stack.push_back({v, v});
    } else if (tag == 'X' || tag == 'Y') {
      stack.push_back(tag == 'X' ? x : y);
    } else if (IsVariable(tag)) {
      stack.push_back({TRational(0), TRational(0)});  // a letter left reads as its unset field
    } else if (IsBinaryItem(tag)) {
      // Copied before the pop destroys it; a then refers to the left operand's slot, which
      // receives the result.
      const TExactInterval b = stack.back();
      stack.pop_back();
      TExactInterval& a = stack.back();
      if (tag == kCodeMin || tag == kCodeMax) {
        const bool least = tag == kCodeMin;
        // Min and max never fall in either operand, so like ends combine: min of [1, 5] and [2, 3]
        // is [1, 3].
        a = {least ? Least(a.lo, b.lo) : Most(a.lo, b.lo),
             least ? Least(a.hi, b.hi) : Most(a.hi, b.hi)};
      } else if (tag == kCodeMod) {
        // a - b floor(a / b), where the floor is one whole number all over.
        if (HoldsZero(b)) return {};
        // For a = [7, 8] and b = [3, 3] the quotient is [7/3, 8/3], both floors are 2, and the
        // result is [7 - 6, 8 - 6] = [1, 2].
        const TExactInterval q = Times(a, {b.hi.Inverse(), b.lo.Inverse()});
        TRational kl, kh;
        if (!q.lo.Floor(kl) || !q.hi.Floor(kh) || Compare(kl, kh) != 0) return {};
        const TExactInterval bk = Times(b, {kl, kl});
        a = {a.lo - bk.hi, a.hi - bk.lo};
      } else if (tag == '+') {
        a = {a.lo + b.lo, a.hi + b.hi};
      } else if (tag == '-') {
        // The least difference takes b's greatest value, hence the crossed ends: [1, 2] - [3, 5] =
        // [-4, -1].
        a = {a.lo - b.hi, a.hi - b.lo};
      } else if (tag == '*') {
        a = Times(a, b);
      } else if (tag == '/') {
        if (HoldsZero(b)) return {};
        a = Times(a, {b.hi.Inverse(), b.lo.Inverse()});
      } else {
        // The exponent was the item before: a number.
        const std::optional<TExactInterval> p = Power(a, int(program[at - 1].Value));
        if (!p) return {};
        a = *p;
      }
    } else {
      TExactInterval& a = stack.back();
      if (tag == kCodeNegate) {
        a = {-a.hi, -a.lo};
      } else if (tag == kCodeSqr) {
        // Power returns nothing only for a negative exponent, so this result can be dereferenced.
        a = *Power(a, 2);
      } else if (tag == kCodeFloor || tag == kCodeCeil) {
        // ceil v = -floor(-v)
        const bool up = tag == kCodeCeil;
        TRational lo, hi;
        // For ceil the ends swap as well: [1.2, 2.5] gives lo = floor(-2.5) = -3 and hi =
        // floor(-1.2) = -2, then [2, 3]. Unlike in mod the two floors may differ, since the
        // interval between them still encloses the values.
        if (!(up ? -a.hi : a.lo).Floor(lo) || !(up ? -a.lo : a.hi).Floor(hi)) return {};
        a = up ? TExactInterval{-hi, -lo} : TExactInterval{lo, hi};
      } else if (tag == kCodeSign) {
        a = {TRational(a.lo.Sign()), TRational(a.hi.Sign())};
      } else if (tag == kCodeAbs) {
        if (a.lo.Sign() < 0)
          a = a.hi.Sign() <= 0 ? TExactInterval{-a.hi, -a.lo}
                               : TExactInterval{TRational(0), Most(-a.lo, a.hi)};
      } else if (tag == kTagZeroOf) {  // a - a
        a = {TRational(0), TRational(0)};
      } else if (tag == kTagMinusAbs || tag == kTagAbsMinus || tag == kTagPlusAbs) {
        // a - |a| = min(0, 2a), |a| - a = max(0, -2a), a + |a| = max(0, 2a): monotone in a.
        const TRational two(tag == kTagAbsMinus ? -2 : 2);
        // For a - |a| over [-3, 2], p = -6 and q = 4 give [-6, 0], where separate enclosures of a
        // and |a| would give [-6, 2]. The factor -2 reverses order, so |a| - a starts from the
        // upper end to keep p <= q.
        const TRational p = two * (tag == kTagAbsMinus ? a.hi : a.lo);
        const TRational q = two * (tag == kTagAbsMinus ? a.lo : a.hi);
        const TRational zero(0);
        a = tag == kTagMinusAbs ? TExactInterval{Least(zero, p), Least(zero, q)}
                                : TExactInterval{Most(zero, p), Most(zero, q)};
      } else {
        return {};
      }
    }
    // Numbers and the inputs x and y are tested too, so an oversized one ends the run before any
    // arithmetic uses it.
    if (!Fine(stack.back().lo) || !Fine(stack.back().hi)) return {};
  }
  return {stack.back()};
}

std::optional<TGradient> GradientOver(std::span<const TPostfixItem> program, const TBox& box) {
  using namespace graph2d;
  namespace bn = boost::numeric;
  const TInterval zero(0.0), one(1.0);
  // Strict at both ends: an interval that merely touches 0 fails.
  const auto excludes_zero = [](const TInterval& v) { return v.lower() > 0.0 || v.upper() < 0.0; };
  std::vector<TGradient> stack;
  for (std::size_t at = 0; at < program.size() && program[at].Tag != kTagEnd; ++at) {
    const TPostfixItem& item = program[at];
    const std::uint8_t tag = item.Tag;
    if (tag == kTagConstant) {
      stack.push_back({TInterval(item.Value), zero, zero});
    } else if (tag == 'X') {
      stack.push_back({box.x, one, zero});
    } else if (tag == 'Y') {
      stack.push_back({box.y, zero, one});
    } else if (IsVariable(tag)) {
      stack.push_back({zero, zero, zero});
    } else if (IsBinaryItem(tag)) {
      const TGradient b = stack.back();
      stack.pop_back();
      TGradient& a = stack.back();
      if (tag == kCodeMin || tag == kCodeMax) {
        // The operand that is the least (greatest) all over, else a kink may lie inside.
        const bool a_below = a.value.upper() < b.value.lower();
        const bool b_below = b.value.upper() < a.value.lower();
        if (!a_below && !b_below) return std::nullopt;
        // With a = [1, 2] and b = [3, 4], min keeps a and max copies b, derivatives included.
        if (a_below != (tag == kCodeMin)) a = b;
      } else if (tag == kCodeMod) {
        if (!excludes_zero(b.value)) return std::nullopt;
        const TInterval q = a.value / b.value;
        // With one floor k over the whole box, mod is a - k b there, so k counts as a constant in
        // the derivatives.
        const double k = std::floor(q.lower());
        if (std::floor(q.upper()) != k) return std::nullopt;
        a = {a.value - k * b.value, a.dx - k * b.dx, a.dy - k * b.dy};
      } else if (tag == '+') {
        a = {a.value + b.value, a.dx + b.dx, a.dy + b.dy};
      } else if (tag == '-') {
        a = {a.value - b.value, a.dx - b.dx, a.dy - b.dy};
      } else if (tag == '*') {
        a = {a.value * b.value, a.dx * b.value + a.value * b.dx, a.dy * b.value + a.value * b.dy};
      } else if (tag == '/') {
        if (!excludes_zero(b.value)) return std::nullopt;
        const TInterval q = a.value / b.value;
        // The quotient rule (a'b - ab') / b^2 rearranged as (a' - q b') / b, which reuses the
        // enclosure q.
        a = {q, (a.dx - q * b.dx) / b.value, (a.dy - q * b.dy) / b.value};
      } else {
        const int n = int(program[at - 1].Value);
        // Kept apart so that the slope below never needs the power -1 of a base that may hold 0.
        if (n == 0) {
          a = {one, zero, zero};
        } else {
          if (n < 0 && !excludes_zero(a.value)) return std::nullopt;
          // The chain rule's factor n a^(n-1): 3a^2 for n = 3, and -2a^-3 for n = -2, where the
          // base is known to exclude 0.
          const TInterval slope = n == 1 ? one : double(n) * bn::pow(a.value, n - 1);
          a = {bn::pow(a.value, n), slope * a.dx, slope * a.dy};
        }
      }
    } else {
      TGradient& a = stack.back();
      if (tag == kCodeNegate) {
        a = {-a.value, -a.dx, -a.dy};
      } else if (tag == kCodeSqr) {
        const TInterval twice = 2.0 * a.value;
        // square takes both factors as the same number: [-1, 2] gives [0, 4], where a * a would
        // give [-2, 4].
        a = {bn::square(a.value), twice * a.dx, twice * a.dy};
      } else if (tag == kCodeFloor || tag == kCodeCeil) {
        // Constant where it does not jump.
        const bool up = tag == kCodeCeil;
        const double k = up ? std::ceil(a.value.lower()) : std::floor(a.value.lower());
        // Floor and ceil never fall, so equal values at both ends fix the value in between.
        if ((up ? std::ceil(a.value.upper()) : std::floor(a.value.upper())) != k)
          return std::nullopt;
        a = {TInterval(k), zero, zero};
      } else if (tag == kCodeSign) {
        if (!excludes_zero(a.value)) return std::nullopt;
        a = {TInterval(a.value.lower() > 0.0 ? 1.0 : -1.0), zero, zero};
      } else if (tag == kCodeAbs) {
        if (!excludes_zero(a.value)) return std::nullopt;
        if (a.value.upper() < 0.0) a = {-a.value, -a.dx, -a.dy};
      } else if (tag == kTagZeroOf) {
        a = {zero, zero, zero};
      } else if (tag == kTagMinusAbs || tag == kTagAbsMinus || tag == kTagPlusAbs) {
        // 0 on one side of a = 0, plus or minus 2a on the other; a kink at a = 0.
        if (!excludes_zero(a.value)) return std::nullopt;
        const bool positive = a.value.lower() > 0.0;
        const bool flat = tag == kTagMinusAbs ? positive : !positive;
        const double k = flat ? 0.0 : tag == kTagAbsMinus ? -2.0 : 2.0;
        a = flat ? TGradient{zero, zero, zero} : TGradient{k * a.value, k * a.dx, k * a.dy};
      } else {
        return std::nullopt;
      }
    }
  }
  return stack.back();
}

}  // namespace faithful
