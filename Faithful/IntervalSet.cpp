#include "IntervalSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "EvaluationStack.h"
#include "IntervalOps.h"
#include "Operations.h"
#include "SameSubexpressions.h"
#include "Transcendental.h"

namespace faithful {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// An interval narrower than this (less than pi) holds at most one pole of tan, cot, sec or csc.
constexpr double kPoleSplitWidth = 3.0;
// The exponents whose nearest integer fits 32 bits, as the evaluator takes them.
constexpr double kLowestWhole = -2147483648.0;
constexpr double kHighestWhole = 2147483647.0;

// What a split remembers: which subexpression, which kind of split, which side. Sign: the
// side of 0 of a divisor or a power's base; Pole: the side of the pole of tan, cot, sec or csc;
// BaseOne: the side of 1 of a logarithm's base; Jump: the value of floor, ceil or sign, the
// floor of a mod's quotient, or the side of the negative x axis of atan2. A side is held in
// kSideBits bits: two values that agree there count as one side, which only lets pieces
// combine more.
enum class TSplit : std::uint32_t { Sign = 0, Pole = 1, BaseOne = 2, Jump = 3 };
constexpr int kSideBits = 5, kKindBits = 3;
static_assert(kMaxSubexpressions < std::uint32_t(1) << (32 - kSideBits - kKindBits));
constexpr std::uint32_t ChoiceOf(std::uint32_t id, TSplit kind, std::uint32_t side) {
  return ((id << kKindBits | std::uint32_t(kind)) << kSideBits) |
         (side & ((std::uint32_t(1) << kSideBits) - 1));
}
constexpr std::uint32_t SplitOf(std::uint32_t choice) {
  return choice >> kSideBits;
}
// The side a whole number names, a jump's value or a quotient's floor.
std::uint32_t SideOf(double whole) {
  const double wrapped = std::fmod(whole, double(1 << kSideBits));
  return std::uint32_t(std::int32_t(wrapped) + (1 << kSideBits));
}

// Plain data, so that an evaluation's stack costs nothing to set up.
struct TPiece {
  double lo, hi;
  TDecoration decoration;
  bool nonzero;  // F is nowhere 0 on this piece, even where lo or hi is 0
  std::uint8_t choices;
  std::array<std::uint32_t, kMaxChoices> choice;
};

struct TSet {
  // Its subexpression's number, and for abs, floor, ceil and sign its argument's, with the tag.
  std::uint32_t id, argument;
  std::uint8_t tag;
  std::uint8_t count;
  bool fault;
  std::array<TPiece, kMaxPieces> piece;
};

TValue ValueOf(const TPiece& p) {
  return {TInterval(p.lo, p.hi), p.decoration};
}

bool PieceEmpty(const TPiece& p) {
  return p.nonzero || p.lo > 0.0 || p.hi < 0.0;
}
bool Positive(const TPiece& p) {
  return p.lo > 0.0 || (p.lo >= 0.0 && p.nonzero);
}
bool Negative(const TPiece& p) {
  return p.hi < 0.0 || (p.hi <= 0.0 && p.nonzero);
}
bool NonZero(const TPiece& p) {
  return PieceEmpty(p);
}

bool Consistent(const TPiece& a, const TPiece& b) {
  for (int i = 0; i < a.choices; ++i)
    for (int j = 0; j < b.choices; ++j)
      if (SplitOf(a.choice[i]) == SplitOf(b.choice[j]) && a.choice[i] != b.choice[j]) return false;
  return true;
}

// Remembers one more choice; a piece that has no room left forgets it, which only lets it
// combine with more pieces.
void AddChoice(TPiece& p, std::uint32_t c) {
  for (int i = 0; i < p.choices; ++i)
    if (p.choice[i] == c) return;
  if (p.choices < kMaxChoices) p.choice[p.choices++] = c;
}

bool IsStep(std::uint8_t tag) {
  return tag == graph2d::kCodeFloor || tag == graph2d::kCodeCeil || tag == graph2d::kCodeSign;
}

// Narrows a piece of S to where floor, ceil or sign of S takes the value of `step` (a single
// value, or nothing is narrowed): false where no point is left.
bool Narrow(TPiece& s, std::uint8_t tag, const TPiece& step) {
  if (step.lo != step.hi) return true;
  const double k = step.lo;
  double lo = -kInf, hi = kInf;
  if (tag == graph2d::kCodeFloor) {
    lo = k, hi = k + 1.0;  // rounded upward, so at or above k + 1
  } else if (tag == graph2d::kCodeCeil) {
    lo = -(1.0 - k), hi = k;  // k - 1 rounded downward
  } else {
    lo = k < 0.0 ? -kInf : 0.0;
    hi = k > 0.0 ? kInf : 0.0;
  }
  s.lo = std::max(s.lo, lo);
  s.hi = std::min(s.hi, hi);
  return s.lo <= s.hi;
}

// The pieces one operation makes, at most every pair of operand pieces split in two.
class TBuilder {
 public:
  // Adds the result of an operation on pieces with the given choices (b may be null).
  void Add(const TValue& v, bool nonzero, const TPiece& a, const TPiece* b, std::uint32_t extra = 0,
           bool has_extra = false) {
    if (v.decoration == TDecoration::Nowhere) return;
    if (v.decoration == TDecoration::Fault) {
      fault_ = true;
      return;
    }
    if (count_ == kCapacity) Reduce(kMaxPieces);
    TPiece& p = pieces_[count_++];
    p.lo = v.range.lower();
    p.hi = v.range.upper();
    p.decoration = v.decoration;
    p.nonzero = nonzero;
    p.choices = a.choices;
    p.choice = a.choice;
    if (b)
      for (int i = 0; i < b->choices; ++i) AddChoice(p, b->choice[i]);
    if (has_extra) AddChoice(p, extra);
  }
  void Fault() { fault_ = true; }

  void Into(TSet& set, std::uint32_t id, std::uint32_t argument = 0, std::uint8_t tag = 0) {
    set.id = id;
    set.argument = argument;
    set.tag = tag;
    set.fault = fault_;
    if (count_ > kMaxPieces) Reduce(kMaxPieces);
    set.count = std::uint8_t(count_);
    std::copy(pieces_.begin(), pieces_.begin() + count_, set.piece.begin());
  }

 private:
  static constexpr int kCapacity = 2 * kMaxPieces * kMaxPieces;

  // Merges the two pieces nearest each other until at most `limit` are left.
  void Reduce(int limit) {
    std::sort(pieces_.begin(), pieces_.begin() + count_,
              [](const TPiece& a, const TPiece& b) { return a.lo < b.lo; });
    while (count_ > limit) {
      int best = 0;
      for (int i = 1; i + 1 < count_; ++i)
        if (pieces_[i + 1].lo - pieces_[i].hi < pieces_[best + 1].lo - pieces_[best].hi) best = i;
      TPiece& a = pieces_[best];
      const TPiece& b = pieces_[best + 1];
      a.lo = std::min(a.lo, b.lo);
      a.hi = std::max(a.hi, b.hi);
      a.decoration = Weaker(a.decoration, b.decoration);
      a.nonzero = a.nonzero && b.nonzero;
      // Only the choices both made still hold for every point of the hull's pieces.
      std::uint8_t kept = 0;
      for (int i = 0; i < a.choices; ++i)
        if (std::find(b.choice.begin(), b.choice.begin() + b.choices, a.choice[i]) !=
            b.choice.begin() + b.choices)
          a.choice[kept++] = a.choice[i];
      a.choices = kept;
      std::copy(pieces_.begin() + best + 2, pieces_.begin() + count_, pieces_.begin() + best + 1);
      --count_;
    }
  }

  std::array<TPiece, kCapacity> pieces_;
  int count_ = 0;
  bool fault_ = false;
};

TPiece Single(const TInterval& range) {
  TPiece p;
  p.lo = range.lower();
  p.hi = range.upper();
  p.decoration = TDecoration::Continuous;
  p.nonzero = false;
  p.choices = 0;
  return p;
}

// Whether a result is nowhere 0 because its operands are not: exact for products, quotients,
// powers and the functions that vanish only at 0, and for sums of terms of one sign. "Nowhere
// 0" means more: |F| stays above some positive bound on the piece. Where an operand is
// unbounded, F may come as near 0 as one likes beside a point where it is undefined, and
// change sign there (((x/y)^6+y-x)^x*(x/y) beside y = 0, for x < -1/6): no sampled check can tell
// that from a zero, so such a pixel is left to the enclosure.
bool Bounded(const TPiece& p) {
  return std::isfinite(p.lo) && std::isfinite(p.hi);
}

bool NonzeroBinary(std::uint8_t tag, const TPiece& a, const TPiece& b) {
  switch (tag) {
    case '+':
      return (Positive(a) && b.lo >= 0.0) || (a.lo >= 0.0 && Positive(b)) ||
             (Negative(a) && b.hi <= 0.0) || (a.hi <= 0.0 && Negative(b));
    case '-':
      return (Positive(a) && b.hi <= 0.0) || (a.lo >= 0.0 && Negative(b)) ||
             (Negative(a) && b.lo >= 0.0) || (a.hi <= 0.0 && Positive(b));
    case '*':
      return NonZero(a) && NonZero(b);
    case '/':
      // Over an unbounded divisor the quotient comes as near 0 as one likes (y/tan(x) beside
      // a pole of tan).
      return NonZero(a) && Bounded(b);
    case '^':
      // A bounded exponent keeps a^b away from 0, and so does an unbounded base when the
      // exponent is not negative.
      return NonZero(a) && Bounded(b) && (Bounded(a) || b.lo >= 0.0);
    case graph2d::kCodeMin:
      return (Positive(a) && Positive(b)) || Negative(a) || Negative(b);
    case graph2d::kCodeMax:
      return (Negative(a) && Negative(b)) || Positive(a) || Positive(b);
    default:
      return false;
  }
}

bool NonzeroUnary(std::uint8_t tag, const TPiece& x) {
  using namespace graph2d;
  switch (tag) {
    case kCodeExp:
      return std::isfinite(x.lo);  // exp comes near 0 only where its argument is unbounded below
    case kCodeFactorial:
      return true;
    case kCodeNegate:
    case kCodeAbs:
    case kCodeSqr:
    case kCodeSqrt:
    case kCodeArctan:
    case kCodeArcsin:
    case kCodeSinh:
    case kCodeTanh:
    case kCodeAsinh:
    case kCodeAtanh:
    case kCodeCbrt:
    case kCodeSign:
      return NonZero(x);
    case kCodeCosh:
    case kCodeSec:
    case kCodeCsc:
      return true;  // at least 1 in magnitude
    default:
      return false;
  }
}

// tan over a piece that may hold a pole: on an interval narrower than pi there is at most
// one, and tan increases on either side of it, so the values lie in [tan(lo), inf) left of
// the pole and in (-inf, tan(hi)] right of it (both, where there is none).
void TanPieces(const TPiece& p, std::uint32_t id, TBuilder& out) {
  const TValue v = ValueOf(p);
  TInterval whole_range;
  if (TanOf(v.range, whole_range) || !(p.hi - p.lo < kPoleSplitWidth)) {
    out.Add(UnaryOf(graph2d::kCodeTan, v), false, p, nullptr);
    return;
  }
  TInterval at_lo, at_hi;
  const double left_lo = TanOf(TInterval(p.lo), at_lo) ? at_lo.lower() : -kInf;
  const double right_hi = TanOf(TInterval(p.hi), at_hi) ? at_hi.upper() : kInf;
  const TDecoration d = Weaker(p.decoration, TDecoration::Trivial);
  out.Add({TInterval(left_lo, kInf), d}, false, p, nullptr, ChoiceOf(id, TSplit::Pole, 0), true);
  out.Add({TInterval(-kInf, right_hi), d}, false, p, nullptr, ChoiceOf(id, TSplit::Pole, 1), true);
}

// cot over a piece that may hold a pole, as tan's but decreasing: (-inf, cot(lo)] left of the
// pole and [cot(hi), inf) right of it.
void CotPieces(const TPiece& p, std::uint32_t id, TBuilder& out) {
  const TValue v = ValueOf(p);
  const TValue whole = UnaryOf(graph2d::kCodeCot, v);
  if (whole.decoration != TDecoration::Trivial || !(p.hi - p.lo < kPoleSplitWidth)) {
    out.Add(whole, false, p, nullptr);
    return;
  }
  TInterval at_lo, at_hi;
  const double left_hi = CotOf(TInterval(p.lo), at_lo) ? at_lo.upper() : kInf;
  const double right_lo = CotOf(TInterval(p.hi), at_hi) ? at_hi.lower() : -kInf;
  const TDecoration d = Weaker(p.decoration, TDecoration::Trivial);
  out.Add({TInterval(-kInf, left_hi), d}, false, p, nullptr, ChoiceOf(id, TSplit::Pole, 0), true);
  out.Add({TInterval(right_lo, kInf), d}, false, p, nullptr, ChoiceOf(id, TSplit::Pole, 1), true);
}

// sec = 1 / cos and csc = 1 / sin over a piece that may hold a pole: at least 1 / max |cos| in
// magnitude everywhere, with the sign of cos (sin) on either side of the pole; where the sides'
// signs are not certain, both signs without a side.
void ReciprocalPieces(std::uint8_t tag, const TPiece& p, std::uint32_t id, TBuilder& out) {
  const TValue v = ValueOf(p);
  const TValue whole = UnaryOf(tag, v);
  if (whole.decoration != TDecoration::Trivial) {
    out.Add(whole, true, p, nullptr);
    return;
  }
  const auto of = [tag](const TInterval& x) {
    return tag == graph2d::kCodeSec ? CosOf(x) : SinOf(x);
  };
  const TInterval over = of(v.range);
  const double largest = std::max(std::fabs(over.lower()), std::fabs(over.upper()));
  // 1 / largest rounded down, the processor rounding upward.
  const double magnitude = largest > 0.0 ? -(-1.0 / largest) : kInf;
  const TDecoration d = Weaker(p.decoration, TDecoration::Trivial);
  const TInterval positive(magnitude, kInf), negative(-kInf, -magnitude);
  const TInterval left = of(TInterval(p.lo)), right = of(TInterval(p.hi));
  const auto certain = [](const TInterval& c) { return c.lower() > 0.0 || c.upper() < 0.0; };
  if (p.hi - p.lo < kPoleSplitWidth && certain(left) && certain(right) &&
      (left.lower() > 0.0) != (right.lower() > 0.0)) {
    out.Add({left.lower() > 0.0 ? positive : negative, d}, true, p, nullptr,
            ChoiceOf(id, TSplit::Pole, 0), true);
    out.Add({right.lower() > 0.0 ? positive : negative, d}, true, p, nullptr,
            ChoiceOf(id, TSplit::Pole, 1), true);
    return;
  }
  out.Add({negative, d}, true, p, nullptr);
  out.Add({positive, d}, true, p, nullptr);
}

// floor, ceil and sign over a piece: one piece for each of at most kMaxPieces values, each
// remembering its value, since every point of the box has one.
void StepPieces(std::uint8_t tag, const TPiece& p, std::uint32_t id, TBuilder& out) {
  const TValue whole = UnaryOf(tag, ValueOf(p));
  const double low = whole.range.lower(), high = whole.range.upper();
  if (low == high || !(high - low < kMaxPieces)) {
    out.Add(whole, NonzeroUnary(tag, p), p, nullptr);
    return;
  }
  for (double k = low; k <= high; ++k)
    out.Add({TInterval(k, k), whole.decoration}, k != 0.0, p, nullptr,
            ChoiceOf(id, TSplit::Jump, SideOf(k)), true);
}

// S / abs(S) and abs(S) / S are the sign of S: -1 where S < 0, 1 where S > 0.
void SignPieces(const TSet& s, TBuilder& out) {
  for (int i = 0; i < s.count; ++i) {
    const TPiece& p = s.piece[i];
    const bool both = p.lo < 0.0 && p.hi > 0.0;
    const TDecoration d =
        p.lo <= 0.0 && p.hi >= 0.0 ? Weaker(p.decoration, TDecoration::Trivial) : p.decoration;
    if (p.lo < 0.0)
      out.Add({TInterval(-1.0, -1.0), d}, true, p, nullptr, ChoiceOf(s.id, TSplit::Sign, 0), both);
    if (p.hi > 0.0)
      out.Add({TInterval(1.0, 1.0), d}, true, p, nullptr, ChoiceOf(s.id, TSplit::Sign, 1), both);
  }
}

// 0 to an exponent that varies: defined at the whole exponents from 0 up only, 0^0 being 1.
void ZeroBasePieces(const TPiece& a, const TPiece& b, TBuilder& out) {
  if (!(b.lo >= kLowestWhole && b.hi <= kHighestWhole)) return out.Fault();
  const double n_lo = std::ceil(b.lo), n_hi = std::floor(b.hi);
  const TDecoration d = Weaker(Weaker(a.decoration, b.decoration), TDecoration::Trivial);
  if (n_lo <= 0.0 && 0.0 <= n_hi) out.Add({TInterval(1.0, 1.0), d}, true, a, &b);
  if (n_hi >= 1.0) out.Add({TInterval(0.0, 0.0), d}, false, a, &b);
}

// One operand piece cut at `at` where it holds it inside, each part remembering its side.
template <class F>
void SplitAt(const TPiece& p, double at, TSplit kind, std::uint32_t id, F&& each) {
  if (!(p.lo < at && at < p.hi)) return each(p);
  TPiece part = p;
  part.hi = at;
  AddChoice(part, ChoiceOf(id, kind, 0));
  each(part);
  part = p;
  part.lo = at;
  AddChoice(part, ChoiceOf(id, kind, 1));
  each(part);
}

// mod(a, b): b cut at 0 as a divisor is, then one piece for each of at most kMaxPieces floors
// of a / b, each remembering its floor.
void ModPieces(const TPiece& pa, const TPiece& pb, std::uint32_t b_id, std::uint32_t id,
               TBuilder& out) {
  SplitAt(pb, 0.0, TSplit::Sign, b_id, [&](const TPiece& part) {
    const TValue a = ValueOf(pa), b = ValueOf(part);
    const TValue whole = BinaryOf(graph2d::kCodeMod, a, b);
    const bool point = pa.lo == pa.hi && part.lo == part.hi;
    if (whole.decoration == TDecoration::Fault || point || !(part.lo > 0.0 || part.hi < 0.0)) {
      out.Add(whole, false, pa, &part);
      return;
    }
    const TInterval floors = ModFloors(a.range, b.range);
    const double low = floors.lower(), high = floors.upper();
    if (low == high || !(high - low < kMaxPieces)) {
      out.Add(whole, false, pa, &part);
      return;
    }
    for (double k = low; k <= high; ++k)
      if (const std::optional<TInterval> r = ModWhereFloorIs(a.range, b.range, k))
        out.Add({*r, whole.decoration}, false, pa, &part, ChoiceOf(id, TSplit::Jump, SideOf(k)),
                true);
  });
}

// atan2(y, x) over a piece that meets the negative x axis: near -pi below it, pi on it and near
// pi above it.
void Atan2Pieces(const TPiece& py, const TPiece& px, std::uint32_t id, TBuilder& out) {
  const TInterval y(py.lo, py.hi), x(px.lo, px.hi);
  const TValue whole = BinaryOf(graph2d::kCodeAtan2, ValueOf(py), ValueOf(px));
  if (!Atan2MeetsCut(y, x)) {
    out.Add(whole, false, py, &px);
    return;
  }
  const TInterval pi = PiEnclosure();
  const TInterval below = Atan2Of(TInterval(py.lo), x), above = Atan2Of(TInterval(py.hi), x);
  out.Add({TInterval(-pi.upper(), below.upper()), whole.decoration}, false, py, &px,
          ChoiceOf(id, TSplit::Jump, 0), true);
  out.Add({TInterval(above.lower(), pi.upper()), whole.decoration}, false, py, &px,
          ChoiceOf(id, TSplit::Jump, 1), true);
}

void Binary(std::uint8_t tag, const TSet& a, const TSet& b, std::uint32_t id, TSet& result) {
  TBuilder out;
  const auto of = [](const TSet& outer, std::uint8_t function, const TSet& inner) {
    return outer.tag == function && outer.argument == inner.id;
  };
  if (tag == '/' && (of(b, graph2d::kCodeAbs, a) || of(a, graph2d::kCodeAbs, b))) {
    SignPieces(of(b, graph2d::kCodeAbs, a) ? a : b, out);
    return out.Into(result, id);
  }
  // An operand beside floor, ceil or sign of itself: where the step has the value k, the
  // operand lies where the step takes k (x - floor(x) is in [0, 1)).
  const bool a_stepped = IsStep(b.tag) && b.argument == a.id;
  const bool b_stepped = IsStep(a.tag) && a.argument == b.id;
  for (int i = 0; i < a.count; ++i)
    for (int j = 0; j < b.count; ++j) {
      TPiece pa = a.piece[i];
      TPiece pb = b.piece[j];
      if (!Consistent(pa, pb)) continue;
      if ((a_stepped && !Narrow(pa, b.tag, pb)) || (b_stepped && !Narrow(pb, a.tag, pa))) continue;
      const auto apply = [&](const TPiece& x, const TPiece& y) {
        out.Add(BinaryOf(tag, ValueOf(x), ValueOf(y)), NonzeroBinary(tag, x, y), x, &y);
      };
      if (tag == '/') {
        SplitAt(pb, 0.0, TSplit::Sign, b.id, [&](const TPiece& part) { apply(pa, part); });
      } else if (tag == graph2d::kCodeLogBase) {
        // ln of the base is 0 where the base is 1: a pole, as a divisor's 0 is.
        SplitAt(pa, 1.0, TSplit::BaseOne, a.id, [&](const TPiece& part) { apply(part, pb); });
      } else if (tag == graph2d::kCodeMod) {
        ModPieces(pa, pb, b.id, id, out);
      } else if (tag == graph2d::kCodeAtan2) {
        Atan2Pieces(pa, pb, id, out);
      } else if (tag == '^' && pa.lo == 0.0 && pa.hi == 0.0 && pb.lo < pb.hi) {
        ZeroBasePieces(pa, pb, out);
      } else if (tag == '^' && pb.lo == pb.hi && pb.lo < 0.0) {
        // A negative power has a pole where its base is 0.
        SplitAt(pa, 0.0, TSplit::Sign, a.id, [&](const TPiece& part) { apply(part, pb); });
      } else {
        apply(pa, pb);
      }
    }
  out.Into(result, id);
}

void Unary(std::uint8_t tag, const TSet& x, std::uint32_t id, TSet& result) {
  TBuilder out;
  for (int i = 0; i < x.count; ++i) {
    const TPiece& p = x.piece[i];
    switch (tag) {
      case graph2d::kCodeTan:
        TanPieces(p, id, out);
        break;
      case graph2d::kCodeCot:
        CotPieces(p, id, out);
        break;
      case graph2d::kCodeSec:
      case graph2d::kCodeCsc:
        ReciprocalPieces(tag, p, id, out);
        break;
      case graph2d::kCodeFloor:
      case graph2d::kCodeCeil:
      case graph2d::kCodeSign:
        StepPieces(tag, p, id, out);
        break;
      default:
        out.Add(UnaryOf(tag, ValueOf(p)), NonzeroUnary(tag, p), p, nullptr);
    }
  }
  const bool remembered = tag == graph2d::kCodeAbs || IsStep(tag);
  out.Into(result, id, remembered ? x.id : 0, remembered ? tag : 0);
}

}  // namespace

TSetEvaluator::TSetEvaluator(TProgramView program, int max_parts)
    : program_(WithSameSubexpressionsJoined(program)), parts_(SplitByAxis(program_, max_parts)) {
  // Equal subexpressions get equal numbers: a number for each distinct (item, operands).
  std::map<std::tuple<std::uint8_t, std::uint64_t, std::uint32_t, std::uint32_t>, std::uint32_t>
      known;
  std::vector<TItemInfo> operands;
  for (const graph2d::TPostfixItem& item : program_) {
    const std::uint8_t tag = item.Tag;
    std::uint64_t bits = 0;
    TItemInfo left, right, info;
    if (tag == graph2d::kTagConstant) {
      std::memcpy(&bits, &item.Value, sizeof bits);
    } else if (graph2d::IsBinaryItem(tag)) {
      right = operands.back();
      operands.pop_back();
      left = operands.back();
      operands.pop_back();
      if (tag == '/' && ((right.abs_of != 0 && right.abs_of == left.id) ||
                         (left.abs_of != 0 && left.abs_of == right.id)))
        has_sign_ = true;
    } else if (!graph2d::IsVariable(tag)) {
      left = operands.back();
      operands.pop_back();
      if (tag == graph2d::kCodeAbs) info.abs_of = left.id;
      if (tag == graph2d::kCodeExp) has_exp_ = true;
    }
    const auto key = std::make_tuple(tag, bits, left.id, right.id);
    const auto found = known.find(key);
    info.id = found != known.end()
                  ? found->second
                  : known.emplace(key, std::uint32_t(known.size() + 1)).first->second;
    if (known.size() > kMaxSubexpressions) sets_apply_ = false;
    operands.push_back(info);
    items_.push_back(info);
  }
}

TSetSigns TSetEvaluator::SetsSigns(const TBox& box) const {
  if (!sets_apply_) return {.fault = true};
  TEvaluationStack<TSet, graph2d::kProgramSize> stack;
  int top = -1;
  std::size_t k = 0;
  for (const graph2d::TPostfixItem& item : program_) {
    const std::uint8_t tag = item.Tag;
    const TItemInfo& info = items_[k++];
    if (tag == graph2d::kTagConstant || graph2d::IsVariable(tag)) {
      TSet& s = stack.Push(++top);
      s.id = info.id;
      s.argument = 0;
      s.tag = 0;
      s.fault = false;
      s.count = 1;
      // T, R, S, Z, K and N are fields nothing writes: always 0.
      s.piece[0] = Single(tag == graph2d::kTagConstant ? TInterval(item.Value)
                          : tag == 'X'                 ? box.x
                          : tag == 'Y'                 ? box.y
                                                       : TInterval(0.0));
    } else if (graph2d::IsBinaryItem(tag)) {
      const TSet b = stack[top--];
      const TSet a = stack[top];
      Binary(tag, a, b, info.id, stack[top]);
    } else {
      const TSet x = stack[top];
      Unary(tag, x, info.id, stack[top]);
    }
    if (stack[top].fault) return {.fault = true};
    // No piece left: F is nowhere defined on the box.
    if (stack[top].count == 0) return {};
  }
  if (top != 0) [[unlikely]]
    return {.fault = true};
  TSetSigns signs;
  const TSet& f = stack[0];
  for (int i = 0; i < f.count; ++i) {
    const TPiece& p = f.piece[i];
    signs.negative = signs.negative || !(p.lo >= 0.0);
    signs.zero = signs.zero || !PieceEmpty(p);
    signs.positive = signs.positive || !(p.hi <= 0.0);
  }
  return signs;
}

bool TSetEvaluator::SetsProveEmpty(const TBox& box) const {
  const TSetSigns signs = SetsSigns(box);
  return !signs.fault && !signs.zero;
}

bool TSetEvaluator::WorthSets(const TValue& v) const {
  // Sets help where the ordinary evaluation met a pole, a jump (where F is defined but not
  // continuous) or a domain's edge, where an underflowing exp brought a bound to 0, and
  // wherever a sign S / abs(S) is taken, which they know to be exactly 1 or -1.
  if (v.decoration == TDecoration::Fault) return false;
  const bool touches_zero = v.range.lower() == 0.0 || v.range.upper() == 0.0;
  return v.decoration == TDecoration::Trivial || v.decoration == TDecoration::Defined ||
         has_sign_ || (has_exp_ && touches_zero);
}

TBoxResult TSetEvaluator::Evaluate(const TBox& box, const TPartValues* parts) const {
  const TValue v = EvaluateOrdinary(box, parts);
  if (ProvenEmpty(v)) return {v, true};
  return {v, WorthSets(v) && SetsProveEmpty(box)};
}

}  // namespace faithful
