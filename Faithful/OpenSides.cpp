#include "OpenSides.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace faithful {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Past 0 by at most this share of its size, an enclosure of F along a side may be rounding's.
constexpr double kRoundingShare = 0x1p-30;

// from + (2k - 1) half_step: the edge half a step before the centre of line k.
TRational Edge(const TRational& from, const TRational& half_step, int k) {
  return from + TRational(2 * std::int64_t(k) - 1) * half_step;
}

// An interval of doubles that holds the rational: Approximate is within a unit in the last
// place of it.
TInterval EnclosureOf(const TRational& v) {
  const double a = v.Approximate();
  return TInterval(std::nextafter(a, -kInf), std::nextafter(a, kInf));
}

TExactInterval Point(const TRational& v) {
  return {v, v};
}

// [max(lo, a), min(hi, b)] of the box's bounds and the square's.
TExactInterval Within(double lo, double hi, const TRational& a, const TRational& b) {
  const TRational l = TRational::Of(lo), h = TRational::Of(hi);
  return {l < a ? a : l, b < h ? b : h};
}

}  // namespace

TOpenSides::TOpenSides(std::span<const graph2d::TPostfixItem> program, const TWorkCosts& costs,
                       double x1, double x2, double y1, double y2, int width, int height)
    : costs_(costs), rational_(IsRational(program)) {
  if (!rational_) return;
  left_ = TRational::Of(x1);
  top_ = TRational::Of(y2);
  // Row r is centred on y2 - r (y2 - y1) / height: its upper side is half a step above.
  column_half_step_ = (TRational::Of(x2) - left_) * TRational(2 * std::int64_t(width)).Inverse();
  row_half_step_ = (TRational::Of(y1) - top_) * TRational(2 * std::int64_t(height)).Inverse();
}

TRational TOpenSides::ColumnEdge(int column) const {
  return Edge(left_, column_half_step_, column);
}

TRational TOpenSides::RowEdge(int row) const {
  return Edge(top_, row_half_step_, row);
}

TSideProof TOpenSides::SignAlong(const TSetEvaluator& f, const TExactInterval& x,
                                 const TExactInterval& y, int sign, TWork& work) const {
  if (y.hi < y.lo || x.hi < x.lo) return TSideProof::NotProven;
  const auto holds = [sign](int lo_sign, int hi_sign) {
    return sign < 0 ? hi_sign <= 0 : lo_sign >= 0;
  };
  if (costs_.ordinary > work) return TSideProof::Unpaid;
  work -= costs_.ordinary;
  const TBox thin{TInterval(EnclosureOf(x.lo).lower(), EnclosureOf(x.hi).upper()),
                  TInterval(EnclosureOf(y.lo).lower(), EnclosureOf(y.hi).upper())};
  const TValue v = f.EvaluateOrdinary(thin);
  if (v.decoration != TDecoration::Continuous) return TSideProof::NotProven;
  const auto sign_of = [](double d) { return (d > 0.0) - (d < 0.0); };
  if (holds(sign_of(v.range.lower()), sign_of(v.range.upper()))) return TSideProof::Proven;
  // Exact values settle what rounding leaves open, F on the side touching 0: where the
  // enclosure passes 0 by more than rounding, F most likely does, and they are not sought.
  const double beyond = sign < 0 ? v.range.upper() : -v.range.lower();
  const double scale = std::max({1.0, std::fabs(v.range.lower()), std::fabs(v.range.upper())});
  if (!(beyond <= kRoundingShare * scale)) return TSideProof::NotProven;
  // Where an end of the segment has the other sign, nothing exact can help.
  for (const auto& end : {std::pair{x.lo, y.lo}, std::pair{x.hi, y.hi}}) {
    if (costs_.ordinary > work) return TSideProof::Unpaid;
    work -= costs_.ordinary;
    const TValue at = f.EvaluateOrdinary({EnclosureOf(end.first), EnclosureOf(end.second)});
    if (at.decoration == TDecoration::Continuous &&
        !holds(sign_of(at.range.lower()), sign_of(at.range.upper())) &&
        (at.range.lower() > 0.0 || at.range.upper() < 0.0))
      return TSideProof::NotProven;
  }
  const TExactResult exact = EvaluateExact(f.Program(), x, y, work);
  if (!exact.value) return exact.unpaid ? TSideProof::Unpaid : TSideProof::NotProven;
  return holds(exact.value->lo.Sign(), exact.value->hi.Sign()) ? TSideProof::Proven
                                                               : TSideProof::NotProven;
}

TSideProof TOpenSides::EmptyBeside(const TSetEvaluator& f, const TBox& box, int column, int row,
                                   bool right, bool top, TWork& work, int* sign) const {
  if (!rational_ || (!right && !top)) return TSideProof::NotProven;
  if (costs_.gradient > work) return TSideProof::Unpaid;
  work -= costs_.gradient;
  const std::optional<TGradient> g = GradientOver(f.Program(), box);
  if (!g) return TSideProof::NotProven;
  const TRational x0 = ColumnEdge(column), x1 = ColumnEdge(column + 1);
  const TRational y1 = RowEdge(row), y0 = RowEdge(row + 1);
  // Rising towards the side, F must not be above 0 on it; falling, not below.
  const auto across = [](const TInterval& d) {
    return d.lower() > 0.0 ? -1 : d.upper() < 0.0 ? 1 : 0;
  };
  TSideProof result = TSideProof::NotProven;
  if (right && across(g->dx) != 0) {
    result =
        SignAlong(f, Point(x1), Within(box.y.lower(), box.y.upper(), y0, y1), across(g->dx), work);
    if (sign) *sign = across(g->dx);
    if (result != TSideProof::NotProven) return result;
  }
  if (top && across(g->dy) != 0) {
    result =
        SignAlong(f, Within(box.x.lower(), box.x.upper(), x0, x1), Point(y1), across(g->dy), work);
    if (sign) *sign = across(g->dy);
  }
  return result;
}

TSideProof TOpenSides::ZeroAtCorner(const TSetEvaluator& f, int column, int row,
                                    TWork& work) const {
  if (!rational_) return TSideProof::NotProven;
  if (costs_.ordinary > work) return TSideProof::Unpaid;
  work -= costs_.ordinary;
  const TRational x0 = ColumnEdge(column), y0 = RowEdge(row + 1);
  // Where intervals show F away from 0 at the corner, there is nothing to compute.
  if (ProvenEmpty(f.EvaluateOrdinary(CornerBox(column, row)))) return TSideProof::NotProven;
  const TExactResult v = EvaluateExact(f.Program(), Point(x0), Point(y0), work);
  if (!v.value) return v.unpaid ? TSideProof::Unpaid : TSideProof::NotProven;
  return v.value->lo.Sign() == 0 ? TSideProof::Proven : TSideProof::NotProven;
}

TBox TOpenSides::CornerBox(int column, int row) const {
  return {EnclosureOf(ColumnEdge(column)), EnclosureOf(RowEdge(row + 1))};
}

std::pair<double, double> TOpenSides::CornerNear(int column, int row) const {
  return {ColumnEdge(column).Approximate(), RowEdge(row + 1).Approximate()};
}

}  // namespace faithful
