#include "IntervalSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>

#include "IntervalOps.h"
#include "Operations.h"
#include "Transcendental.h"

namespace faithful {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// An interval narrower than this (less than pi) holds at most one pole of tan.
constexpr double kTanSplitWidth = 3.0;
// The exponents whose nearest integer fits 32 bits, as the evaluator takes them.
constexpr double kLowestWhole = -2147483648.0;
constexpr double kHighestWhole = 2147483647.0;

// What a split remembers: which subexpression, which kind of split, which side.
enum class TSplit : std::uint32_t { Sign = 0, TanPole = 1 };
constexpr std::uint32_t ChoiceOf(std::uint16_t id, TSplit kind, int side) {
  return ((std::uint32_t(id) << 1 | std::uint32_t(kind)) << 1) | std::uint32_t(side);
}
constexpr std::uint32_t SplitOf(std::uint32_t choice) {
  return choice >> 1;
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
  std::uint16_t id, abs_of;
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

  void Into(TSet& set, std::uint16_t id, std::uint16_t abs_of) {
    set.id = id;
    set.abs_of = abs_of;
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
    default:
      return NonZero(a);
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
      return NonZero(x);
    default:
      return false;
  }
}

// tan over a piece that may hold a pole: on an interval narrower than pi there is at most
// one, and tan increases on either side of it, so the values lie in [tan(lo), inf) left of
// the pole and in (-inf, tan(hi)] right of it (both, where there is none).
void TanPieces(const TPiece& p, std::uint16_t id, TBuilder& out) {
  const TValue v = ValueOf(p);
  TInterval whole_range;
  if (TanOf(v.range, whole_range) || !(p.hi - p.lo < kTanSplitWidth)) {
    out.Add(UnaryOf(graph2d::kCodeTan, v), false, p, nullptr);
    return;
  }
  TInterval at_lo, at_hi;
  const double left_lo = TanOf(TInterval(p.lo), at_lo) ? at_lo.lower() : -kInf;
  const double right_hi = TanOf(TInterval(p.hi), at_hi) ? at_hi.upper() : kInf;
  const TDecoration d = Weaker(p.decoration, TDecoration::Trivial);
  out.Add({TInterval(left_lo, kInf), d}, false, p, nullptr, ChoiceOf(id, TSplit::TanPole, 0), true);
  out.Add({TInterval(-kInf, right_hi), d}, false, p, nullptr, ChoiceOf(id, TSplit::TanPole, 1),
          true);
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

// One operand piece cut at 0 where it holds 0 inside, each part remembering its side.
template <class F>
void SplitAtZero(const TPiece& p, std::uint16_t id, F&& each) {
  if (!(p.lo < 0.0 && 0.0 < p.hi)) return each(p);
  TPiece part = p;
  part.hi = 0.0;
  AddChoice(part, ChoiceOf(id, TSplit::Sign, 0));
  each(part);
  part = p;
  part.lo = 0.0;
  AddChoice(part, ChoiceOf(id, TSplit::Sign, 1));
  each(part);
}

void Binary(std::uint8_t tag, const TSet& a, const TSet& b, std::uint16_t id, TSet& result) {
  TBuilder out;
  if (tag == '/' && ((b.abs_of != 0 && b.abs_of == a.id) || (a.abs_of != 0 && a.abs_of == b.id))) {
    SignPieces(b.abs_of == a.id ? a : b, out);
    return out.Into(result, id, 0);
  }
  for (int i = 0; i < a.count; ++i)
    for (int j = 0; j < b.count; ++j) {
      const TPiece& pa = a.piece[i];
      const TPiece& pb = b.piece[j];
      if (!Consistent(pa, pb)) continue;
      const auto apply = [&](const TPiece& x, const TPiece& y) {
        out.Add(BinaryOf(tag, ValueOf(x), ValueOf(y)), NonzeroBinary(tag, x, y), x, &y);
      };
      if (tag == '/') {
        SplitAtZero(pb, b.id, [&](const TPiece& part) { apply(pa, part); });
      } else if (tag == '^' && pa.lo == 0.0 && pa.hi == 0.0 && pb.lo < pb.hi) {
        ZeroBasePieces(pa, pb, out);
      } else if (tag == '^' && pb.lo == pb.hi && pb.lo < 0.0) {
        // A negative power has a pole where its base is 0.
        SplitAtZero(pa, a.id, [&](const TPiece& part) { apply(part, pb); });
      } else {
        apply(pa, pb);
      }
    }
  out.Into(result, id, 0);
}

void Unary(std::uint8_t tag, const TSet& x, std::uint16_t id, std::uint16_t abs_of, TSet& result) {
  TBuilder out;
  for (int i = 0; i < x.count; ++i) {
    const TPiece& p = x.piece[i];
    if (tag == graph2d::kCodeTan)
      TanPieces(p, id, out);
    else
      out.Add(UnaryOf(tag, ValueOf(p)), NonzeroUnary(tag, p), p, nullptr);
  }
  out.Into(result, id, abs_of);
}

}  // namespace

TSetEvaluator::TSetEvaluator(const graph2d::TPostfixProgram& program, int max_parts)
    : program_(program), parts_(SplitByAxis(program, max_parts)) {
  // Equal subexpressions get equal numbers: a number for each distinct (item, operands).
  std::map<std::tuple<std::uint8_t, std::uint64_t, std::uint16_t, std::uint16_t>, std::uint16_t>
      known;
  std::vector<TItemInfo> operands;
  for (const graph2d::TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == graph2d::kTagEnd) break;
    std::uint64_t bits = 0;
    TItemInfo left, right, info;
    if (tag == graph2d::kTagConstant) {
      std::memcpy(&bits, &item.Value, sizeof bits);
    } else if (graph2d::IsBinaryOperator(tag)) {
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
                  : known.emplace(key, std::uint16_t(known.size() + 1)).first->second;
    operands.push_back(info);
    items_.push_back(info);
  }
}

TSetSigns TSetEvaluator::SetsSigns(const TBox& box) const {
  std::array<TSet, graph2d::kProgramSize> stack;
  int top = -1;
  std::size_t k = 0;
  for (const graph2d::TPostfixItem& item : program_) {
    const std::uint8_t tag = item.Tag;
    if (tag == graph2d::kTagEnd) break;
    const TItemInfo& info = items_[k++];
    if (tag == graph2d::kTagConstant || graph2d::IsVariable(tag)) {
      TSet& s = stack[++top];
      s.id = info.id;
      s.abs_of = 0;
      s.fault = false;
      s.count = 1;
      // T, R, S, Z, K and N are fields nothing writes: always 0.
      s.piece[0] = Single(tag == graph2d::kTagConstant ? TInterval(item.Value)
                          : tag == 'X'                 ? box.x
                          : tag == 'Y'                 ? box.y
                                                       : TInterval(0.0));
    } else if (graph2d::IsBinaryOperator(tag)) {
      const TSet b = stack[top--];
      const TSet a = stack[top];
      Binary(tag, a, b, info.id, stack[top]);
    } else {
      const TSet x = stack[top];
      Unary(tag, x, info.id, info.abs_of, stack[top]);
    }
    if (stack[top].fault) return {.fault = true};
    // No piece left: F is nowhere defined on the box.
    if (stack[top].count == 0) return {};
  }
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

bool TSetEvaluator::SetsMayHelp(const TValue& v) const {
  // Sets help where the ordinary evaluation met a pole, a jump or a domain's edge, where an
  // underflowing exp brought a bound to 0, and wherever a sign S / abs(S) is taken, which
  // they know to be exactly 1 or -1.
  if (v.decoration == TDecoration::Fault) return false;
  const bool touches_zero = v.range.lower() == 0.0 || v.range.upper() == 0.0;
  return v.decoration == TDecoration::Trivial || has_sign_ || (has_exp_ && touches_zero);
}

TBoxResult TSetEvaluator::Evaluate(const TBox& box, const TPartValues* parts) const {
  const TValue v = EvaluateOrdinary(box, parts);
  if (ProvenEmpty(v)) return {v, true};
  return {v, SetsMayHelp(v) && SetsProveEmpty(box)};
}

}  // namespace faithful
