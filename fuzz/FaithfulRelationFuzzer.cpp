// Window bytes and a relation text -> the faithful drawing of a small plane, each pixel's claim
// checked against the atoms' F in long double (tests/RealEquation.h), which knows nothing of
// intervals.
//
// Input: three bytes for the window (centre x, centre y, width), then the relation text; any
// letter but x and y stands for 0.
// Invariants, sampled on a grid over each pixel's inner bounds (within its exact square), an
// atom's value counting only where it is trusted and clear of 0 (a value nearer 0 may have
// either sign through rounding, an underflowed one tells nothing, and a 0 of two sums that
// round alike is none where the atom's rational value there is not 0), an undefined side
// holding no atom:
// - empty: no sample satisfies the relation, and where an equality atom's F changes sign
//   between neighbouring samples, bisecting finds a pole or an undefined point, or a zero at
//   which the rest of the relation does not hold;
// - region or curve: no sampling can refute these soundly in general (a line of zeros between
//   samples is missed), so only atoms whose F is plainly monotone along each axis count: such
//   an F lies between its values at the box's corners, and where those are defined and clear
//   of 0 with one sign, it keeps that side over the whole square. The claim is refuted where
//   the relation, those atoms taken at their sides and every other at its strongest, cannot
//   reach it: no point for a region pixel, no zero of an equality where the rest holds for a
//   curve pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ExactValue.h"
#include "FuzzSupport.h"
#include "RealEquation.h"
#include "Relation.h"
#include "RelationPicture.h"

namespace {

using relation::TComparison;
using relation::TVerdict;

constexpr int kSide = 12;
constexpr int kSamples = 4;  // steps per axis of the samples of an empty pixel
// Long double values this close to 0 may have either sign through rounding alone.
constexpr long double kSignTolerance = 1e-9L;
// Where a bisection ends on neighbouring doubles with |F| this small at both, and shrunk this
// much from the samples it started from, it found a zero. At a jump one end keeps the jump's
// height: floor(y) - x^21 at x = -0.46 goes from -1 to 9e-8 across y = 0, and has no zero.
constexpr long double kNearZero = 1e-6L;
constexpr long double kShrink = 1e-3L;
constexpr int kHalvings = 2200;  // from any two doubles to neighbours, through the subnormals
constexpr std::size_t kWindowBytes = 3;

faithful::TWindow WindowOf(const std::uint8_t* data) {
  constexpr double kCentreStep = 1.0 / 16;  // centres from -8 to 8
  constexpr int kWidths = 64;               // widths from 1e-3 to about 2e3
  const double cx = std::int8_t(data[0]) * kCentreStep, cy = std::int8_t(data[1]) * kCentreStep;
  const double half = std::pow(10.0, (data[2] % kWidths) / 10.0 - 3);
  return {cx - half, cx + half, cy - half, cy + half, kSide, kSide};
}

// F of one atom at a point, as far as long double tells it.
struct TSample {
  enum class TKind : std::uint8_t { Undefined, Unclear, Value } kind = TKind::Unclear;
  long double value = 0;
};

TSample SampleOf(const relation::TAtom& atom, double x, double y) {
  bool underflow = false;
  const auto v = testing_support::EvaluateReal(atom.program, x, y, underflow);
  if (underflow) return {};
  if (!v) return {TSample::TKind::Undefined};
  if (*v != 0 && std::fabs(*v) <= kSignTolerance) return {};
  // Two sums that round alike show a 0 that is not there (81 + x^2 - (81 + y^2) beside y = x).
  if (*v == 0 && !fuzz::ZeroMayBeReal(atom.program, x, y)) return {};
  return {TSample::TKind::Value, *v};
}

bool HasEquality(TComparison op) {
  return op == TComparison::Equal || op == TComparison::LessEqual ||
         op == TComparison::GreaterEqual;
}

// The least verdict the atom surely has at the sample.
TVerdict LeastAt(TComparison op, const TSample& s) {
  if (s.kind != TSample::TKind::Value) return TVerdict::False;
  if (s.value == 0) return HasEquality(op) ? TVerdict::Curve : TVerdict::False;
  const bool below = s.value < 0;
  switch (op) {
    case TComparison::Less:
    case TComparison::LessEqual:
      return below ? TVerdict::Region : TVerdict::False;
    case TComparison::Greater:
    case TComparison::GreaterEqual:
      return below ? TVerdict::False : TVerdict::Region;
    case TComparison::Equal:
      break;
  }
  return TVerdict::False;
}

// The greatest verdict of an atom whose F keeps the sign of `value` over a square.
TVerdict MostWithSign(TComparison op, long double value) {
  const bool below = value < 0;
  switch (op) {
    case TComparison::Less:
    case TComparison::LessEqual:
      return below ? TVerdict::Region : TVerdict::False;
    case TComparison::Greater:
    case TComparison::GreaterEqual:
      return below ? TVerdict::False : TVerdict::Region;
    case TComparison::Equal:
      break;
  }
  return TVerdict::False;
}

double At(double low, double high, int i, int steps) {
  return i == steps ? high : low + (high - low) * i / steps;
}

// How F changes along x and along y over the whole plane, where its program tells it plainly:
// each of them +1 (never decreasing), -1 (never increasing), 0 (constant) or kUnknown. Only an
// F monotone along both axes is used to refute a claim: over a box it lies between its values
// at two corners, whatever it does between them (jumps of floor, ceil and sign included), where
// any sampling misses a line such as y = 0 in -9 |6561 x tanh(y) - y^2|, 0 there and far below
// on either side. A side undefined somewhere in the box is undefined at a corner, since every
// operation allowed is monotone and its domain an interval.
constexpr int kUnknown = 2;

struct TTrend {
  int x = 0, y = 0;
  // For a literal constant (or its negation): its sign, which a product may take, and value.
  int constant_sign = kUnknown;
  double value = 0;
  bool Constant() const { return x == 0 && y == 0; }
};

int Joined(int a, int b) {
  return a == 0 ? b : b == 0 || a == b ? a : kUnknown;
}
int Flipped(int a) {
  return a == kUnknown ? a : -a;
}

std::optional<TTrend> TrendOf(const relation::TAtom& atom) {
  using namespace graph2d;
  std::vector<TTrend> stack;
  const auto scaled = [](TTrend t, int sign) {
    if (sign == kUnknown) return TTrend{kUnknown, kUnknown};
    return TTrend{sign == 0  ? 0
                  : sign > 0 ? t.x
                             : Flipped(t.x),
                  sign == 0  ? 0
                  : sign > 0 ? t.y
                             : Flipped(t.y)};
  };
  for (const TPostfixItem& item : atom.program) {
    const std::uint8_t tag = item.Tag;
    if (tag == kTagEnd) break;
    if (tag == kTagConstant) {
      stack.push_back({0, 0, item.Value > 0 ? 1 : item.Value < 0 ? -1 : 0, item.Value});
      continue;
    }
    if (IsVariable(tag)) {
      stack.push_back(tag == 'X' ? TTrend{1, 0} : tag == 'Y' ? TTrend{0, 1} : TTrend{});
      continue;
    }
    if (IsBinaryItem(tag)) {
      if (stack.size() < 2) return std::nullopt;
      const TTrend b = stack.back();
      stack.pop_back();
      const TTrend a = stack.back();
      TTrend v{kUnknown, kUnknown};
      if (a.Constant() && b.Constant()) {
        v = {0, 0};
      } else if (tag == '+' || tag == kCodeMin || tag == kCodeMax) {
        v = {Joined(a.x, b.x), Joined(a.y, b.y)};
      } else if (tag == '-') {
        v = {Joined(a.x, Flipped(b.x)), Joined(a.y, Flipped(b.y))};
      } else if (tag == '*') {
        v = a.Constant()   ? scaled(b, a.constant_sign)
            : b.Constant() ? scaled(a, b.constant_sign)
                           : v;
      } else if (tag == '/') {
        if (b.Constant()) v = scaled(a, b.constant_sign);
      } else if (tag == '^' && b.Constant() && b.constant_sign > 0) {
        // An odd whole exponent, or one that is not whole (the base then positive): rising.
        const double n = std::nearbyint(b.value);
        if (n != b.value || std::fmod(n, 2.0) != 0) v = {a.x, a.y};
      }
      stack.back() = v;
      continue;
    }
    if (stack.empty()) return std::nullopt;
    TTrend& a = stack.back();
    if (tag == kCodeNegate && a.constant_sign != kUnknown) {
      a = {0, 0, -a.constant_sign, -a.value};
      continue;
    }
    if (a.Constant()) {
      a = {0, 0};
      continue;
    }
    switch (tag) {
      case kCodeNegate:
        a = {Flipped(a.x), Flipped(a.y)};
        break;
      case kCodeArccos:
        a = {Flipped(a.x), Flipped(a.y)};
        break;
      case kCodeExp:
      case kCodeLn:
      case kCodeArctan:
      case kCodeSqrt:
      case kCodeArcsin:
      case kCodeSinh:
      case kCodeTanh:
      case kCodeAsinh:
      case kCodeAcosh:
      case kCodeAtanh:
      case kCodeLog10:
      case kCodeCbrt:
      case kCodeFloor:
      case kCodeCeil:
      case kCodeSign:
        break;
      default:
        a = {kUnknown, kUnknown};
    }
  }
  if (stack.size() != 1 || stack[0].x == kUnknown || stack[0].y == kUnknown) return std::nullopt;
  return stack[0];
}

// The sign F keeps over the box, from its values at the box's corners, where F is monotone along
// both axes: +1 or -1, or 0 where it does not surely keep one.
int KeptSign(const relation::TAtom& atom, const faithful::TBox& box) {
  if (!TrendOf(atom)) return 0;
  int sign = 0;
  for (const double x : {box.x.lower(), box.x.upper()})
    for (const double y : {box.y.lower(), box.y.upper()}) {
      const TSample s = SampleOf(atom, x, y);
      if (s.kind != TSample::TKind::Value || s.value == 0) return 0;
      const int here = s.value < 0 ? -1 : 1;
      if (sign != 0 && here != sign) return 0;
      sign = here;
    }
  return sign;
}

// Bisects from a sample where F > 0 to one where F < 0 down to neighbouring doubles; the point
// it ends on where it closed in on a zero (not a pole, a jump, an undefined point or an
// underflow).
std::optional<std::pair<double, double>> ZeroBetween(const relation::TAtom& atom,
                                                     std::pair<double, double> plus,
                                                     std::pair<double, double> minus) {
  const auto at_plus = testing_support::TrustedF(atom.program, plus.first, plus.second);
  const auto at_minus = testing_support::TrustedF(atom.program, minus.first, minus.second);
  if (!at_plus || !at_minus) return std::nullopt;
  const long double start = std::min(std::fabs(*at_plus), std::fabs(*at_minus));
  for (int i = 0; i < kHalvings; ++i) {
    const std::pair<double, double> middle{plus.first / 2 + minus.first / 2,
                                           plus.second / 2 + minus.second / 2};
    if (middle == plus || middle == minus) break;
    const auto v = testing_support::TrustedF(atom.program, middle.first, middle.second);
    if (!v) return std::nullopt;
    if (*v == 0) {
      if (fuzz::ZeroMayBeReal(atom.program, middle.first, middle.second)) return middle;
      return std::nullopt;
    }
    (*v > 0 ? plus : minus) = middle;
  }
  const auto a = testing_support::TrustedF(atom.program, plus.first, plus.second);
  const auto b = testing_support::TrustedF(atom.program, minus.first, minus.second);
  if (!a || !b) return std::nullopt;
  const long double end = std::max(std::fabs(*a), std::fabs(*b));
  if (!(end <= kNearZero && end <= kShrink * start)) return std::nullopt;
  return std::fabs(*a) < std::fabs(*b) ? plus : minus;
}

class TChecker {
 public:
  TChecker(const relation::TRelation& relation, const std::string& text)
      : relation_(relation), text_(text), verdicts_(relation.atoms.size()) {}

  void Empty(const faithful::TInnerBounds& in) {
    const std::size_t n = relation_.atoms.size();
    constexpr int kPoints = (kSamples + 1) * (kSamples + 1);
    std::vector<TSample> samples(n * kPoints);
    const auto point = [&](int s) {
      return std::pair{At(in.x_low, in.x_high, s / (kSamples + 1), kSamples),
                       At(in.y_low, in.y_high, s % (kSamples + 1), kSamples)};
    };
    for (int s = 0; s < kPoints; ++s) {
      const auto [x, y] = point(s);
      for (std::size_t a = 0; a < n; ++a) {
        samples[a * kPoints + std::size_t(s)] = SampleOf(relation_.atoms[a], x, y);
        verdicts_[a] =
            LeastAt(relation_.atoms[a].comparison, samples[a * kPoints + std::size_t(s)]);
      }
      if (relation_.Combine(verdicts_, work_) != TVerdict::False)
        fuzz::Fail("a sample satisfies the relation in a pixel proven empty", text_);
    }
    // An equality's sign change between neighbouring samples.
    for (std::size_t a = 0; a < n; ++a) {
      if (!HasEquality(relation_.atoms[a].comparison)) continue;
      for (int s = 0; s < kPoints; ++s)
        for (const int t : {s + 1, s + kSamples + 1}) {
          if (t >= kPoints || (t == s + 1 && t % (kSamples + 1) == 0)) continue;
          const TSample &p = samples[a * kPoints + std::size_t(s)],
                        &q = samples[a * kPoints + std::size_t(t)];
          if (p.kind != TSample::TKind::Value || q.kind != TSample::TKind::Value) continue;
          if (p.value == 0 || q.value == 0 || (p.value > 0) == (q.value > 0)) continue;
          const auto zero = p.value > 0 ? ZeroBetween(relation_.atoms[a], point(s), point(t))
                                        : ZeroBetween(relation_.atoms[a], point(t), point(s));
          if (!zero) continue;
          for (std::size_t b = 0; b < n; ++b)
            verdicts_[b] = b == a
                               ? TVerdict::Curve
                               : LeastAt(relation_.atoms[b].comparison,
                                         SampleOf(relation_.atoms[b], zero->first, zero->second));
          if (relation_.Combine(verdicts_, work_) != TVerdict::False)
            fuzz::Fail("a zero where the relation holds in a pixel proven empty", text_);
        }
    }
  }

  // A region or curve pixel: what the relation can reach over the square when every atom that
  // keeps a side by a wide margin on a grid of `steps` is taken at that side.
  TVerdict Most(const faithful::TBox& box) {
    for (std::size_t a = 0; a < relation_.atoms.size(); ++a) {
      const relation::TAtom& atom = relation_.atoms[a];
      const int sign = KeptSign(atom, box);
      verdicts_[a] =
          sign == 0 ? faithful::Strongest(atom.comparison) : MostWithSign(atom.comparison, sign);
    }
    return relation_.Combine(verdicts_, work_);
  }

  void Proven(const faithful::TBox& box, faithful::TRelationKind kind) {
    const TVerdict claim =
        kind == faithful::TRelationKind::Curve ? TVerdict::Curve : TVerdict::Region;
    // A region pixel needs some point that satisfies the relation, a curve pixel a zero.
    if (Most(box) >= claim) return;
    fuzz::Fail(kind == faithful::TRelationKind::Curve
                   ? "a curve pixel where no equality can be 0 with the rest holding"
                   : "a region pixel where no point can satisfy the relation",
               text_);
  }

 private:
  const relation::TRelation& relation_;
  const std::string& text_;
  std::vector<TVerdict> verdicts_;
  std::vector<TVerdict> work_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kWindowBytes) return -1;
  const std::string text(reinterpret_cast<const char*>(data + kWindowBytes), size - kWindowBytes);
  const relation::TParsed parsed = relation::ParseRelation(text);
  if (!parsed.relation) return -1;
  // Every letter but x and y as 0, as the long double reference reads them.
  const double zero = 0.0;
  const graph2d::TVariableView letters(&zero, &zero, &zero, &zero, &zero, &zero, &zero, &zero);
  const relation::TRelation fixed = faithful::WithLettersFixed(*parsed.relation, letters);
  const faithful::TWindow window = WindowOf(data);
  faithful::TRelationPicture picture(fixed, window);
  faithful::TPoolRunner runner(1);
  faithful::DecideAll(picture, runner);

  TChecker check(fixed, text);
  for (int c = 0; c < kSide; ++c)
    for (int r = 0; r < kSide; ++r) {
      const faithful::TInnerBounds inner = picture.InnerBoundsOf(c, r);
      if (inner.Empty()) continue;
      switch (picture.Kind(c, r)) {
        case faithful::TRelationKind::Empty:
          check.Empty(inner);
          break;
        case faithful::TRelationKind::Region:
        case faithful::TRelationKind::Curve:
          check.Proven(picture.BoxOf(c, c + 1, r, r + 1), picture.Kind(c, r));
          break;
        case faithful::TRelationKind::Undecided:
          break;
      }
    }
  return 0;
}
