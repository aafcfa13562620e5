#include "RelationDecider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "LineWitness.h"
#include "PixelGrid.h"

namespace faithful {
namespace {

using relation::TComparison;
using relation::TVerdict;

constexpr std::uint8_t kUnknownLeast = 0xFF;

// At every point of the box, F is defined there.
bool DefinedEverywhere(TDecoration d) {
  return d == TDecoration::Continuous || d == TDecoration::Defined;
}

bool HasEquality(TComparison comparison) {
  return comparison == TComparison::Equal || comparison == TComparison::LessEqual ||
         comparison == TComparison::GreaterEqual;
}

// The least verdict of the points of a box on which F is defined everywhere and takes values
// of these signs only.
TVerdict LeastOf(TComparison comparison, const TSetSigns& s) {
  switch (comparison) {
    case TComparison::Equal:
      return !s.negative && !s.positive ? TVerdict::Curve : TVerdict::False;
    case TComparison::Less:
      return !s.zero && !s.positive ? TVerdict::Region : TVerdict::False;
    case TComparison::Greater:
      return !s.zero && !s.negative ? TVerdict::Region : TVerdict::False;
    case TComparison::LessEqual:
      return s.positive ? TVerdict::False : s.negative ? TVerdict::Region : TVerdict::Curve;
    case TComparison::GreaterEqual:
      return s.negative ? TVerdict::False : s.positive ? TVerdict::Region : TVerdict::Curve;
  }
  return TVerdict::False;
}

}  // namespace

TVerdict Strongest(TComparison comparison) {
  return HasEquality(comparison) ? TVerdict::Curve : TVerdict::Region;
}

TVerdict MostOf(TComparison comparison, const TSetSigns& s) {
  if (s.fault) return Strongest(comparison);
  switch (comparison) {
    case TComparison::Equal:
      return s.zero ? TVerdict::Curve : TVerdict::False;
    case TComparison::Less:
      return s.negative ? TVerdict::Region : TVerdict::False;
    case TComparison::Greater:
      return s.positive ? TVerdict::Region : TVerdict::False;
    case TComparison::LessEqual:
      return s.zero ? TVerdict::Curve : s.negative ? TVerdict::Region : TVerdict::False;
    case TComparison::GreaterEqual:
      return s.zero ? TVerdict::Curve : s.positive ? TVerdict::Region : TVerdict::False;
  }
  return TVerdict::Curve;
}

TVerdictBounds BoundsOf(TComparison comparison, const TValue& v) {
  if (v.decoration == TDecoration::Fault) return {TVerdict::False, Strongest(comparison)};
  if (v.decoration == TDecoration::Nowhere) return {TVerdict::False, TVerdict::False};
  const double lo = v.range.lower(), hi = v.range.upper();
  // Written so that a NaN bound allows every sign.
  const TSetSigns signs{
      .negative = !(lo >= 0.0), .zero = !(lo > 0.0 || hi < 0.0), .positive = !(hi <= 0.0)};
  return {DefinedEverywhere(v.decoration) ? LeastOf(comparison, signs) : TVerdict::False,
          MostOf(comparison, signs)};
}

TRelationDecider::TRelationDecider(std::span<const TRelationAtom> atoms,
                                   const relation::TRelation& relation)
    : atoms_(atoms),
      relation_(relation),
      box_bounds_(std::size_t(kLevels) * atoms.size()),
      widths_(std::size_t(kLevels) * atoms.size()),
      continuous_(std::size_t(kLevels) * atoms.size()),
      points_(std::size_t(kGridPoints) * atoms.size()),
      known_(points_.size()),
      verdicts_(atoms.size()) {}

TVerdict TRelationDecider::Combine(std::span<const TVerdict> verdicts) {
  return relation_.Combine(verdicts, work_);
}

const TPartValues* TRelationDecider::PartsOver(const TRelationAtom& atom, int x_key,
                                               const TInterval& x, int y_key, const TInterval& y) {
  return atom.caches.Over(column_, x_key, x, row_, y_key, y, room_);
}

TVerdictBounds TRelationDecider::AtomBounds(const TRelationAtom& atom, const TBox& box,
                                            const TPartValues* parts, TValue& v) const {
  if (atom.evaluator == nullptr) {
    v = {TInterval::whole(), TDecoration::Fault};
    return {TVerdict::False, Strongest(atom.comparison)};
  }
  v = atom.evaluator->EvaluateOrdinary(box, parts);
  TVerdictBounds bounds = BoundsOf(atom.comparison, v);
  if (bounds.least != bounds.most && atom.evaluator->WorthSets(v))
    bounds.most = std::min(bounds.most, MostOf(atom.comparison, atom.evaluator->SetsSigns(box)));
  return bounds;
}

TVerdictBounds TRelationDecider::RegionBounds(const TTile& region, const TBox& box) {
  const std::size_t n = atoms_.size();
  for (std::size_t a = 0; a < n; ++a) {
    const TRelationAtom& atom = atoms_[a];
    const TPartValues* parts =
        atom.caches.Over(region.c0, SpanKey(region.c1 - region.c0), box.x, region.r0,
                         SpanKey(region.r1 - region.r0), box.y, room_);
    TValue v;
    box_bounds_[a] = AtomBounds(atom, box, parts, v);
  }
  for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[a].least;
  const TVerdict least = Combine(verdicts_);
  for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[a].most;
  return {least, Combine(verdicts_)};
}

TRelationDecider::TPoint TRelationDecider::PointOf(const TRelationAtom& atom, double x, double y,
                                                   const TPartValues* parts) const {
  if (atom.evaluator == nullptr) return {{TVerdict::False, Strongest(atom.comparison)}};
  const TValue v = atom.evaluator->EvaluateOrdinary({TInterval(x), TInterval(y)}, parts);
  TPoint point{BoundsOf(atom.comparison, v)};
  if (v.decoration == TDecoration::Fault)
    point.sign = TSign::Fault;
  else if (!DefinedEverywhere(v.decoration))
    point.sign = TSign::None;
  else if (v.range.lower() == 0.0 && v.range.upper() == 0.0)
    point.sign = TSign::Zero;
  else if (v.range.lower() > 0.0)
    point.sign = TSign::Positive;
  else if (v.range.upper() < 0.0)
    point.sign = TSign::Negative;
  else
    point.sign = TSign::Unresolved;
  return point;
}

const TRelationDecider::TPoint& TRelationDecider::GridPoint(std::size_t atom, int i, int j) {
  const std::size_t index = atom * kGridPoints + std::size_t(i * kSubGrid + j);
  if (!known_[index]) {
    const TInterval x(wxs_[i]), y(wys_[j]);
    const TRelationAtom& a = atoms_[atom];
    points_[index] = PointOf(a, wxs_[i], wys_[j], PartsOver(a, PointKey(i), x, PointKey(j), y));
    known_[index] = 1;
  }
  return points_[index];
}

TVerdict TRelationDecider::GridLeast(int i, int j) {
  std::uint8_t& least = grid_least_[std::size_t(i * kSubGrid + j)];
  if (least == kUnknownLeast) {
    for (std::size_t a = 0; a < atoms_.size(); ++a) verdicts_[a] = GridPoint(a, i, j).bounds.least;
    least = std::uint8_t(Combine(verdicts_));
  }
  return TVerdict(least);
}

bool TRelationDecider::Reaches(int i0, int i1, int j0, int j1) const {
  return !inner_.Empty() && !(xs_[i1] < inner_.x_low || xs_[i0] > inner_.x_high ||
                              ys_[j1] < inner_.y_low || ys_[j0] > inner_.y_high);
}

TRelationKind TRelationDecider::Decide(int column, int row, const TBox& pixel,
                                       const TInnerBounds& inner) {
  column_ = column;
  row_ = row;
  inner_ = inner;
  xs_.front() = pixel.x.lower();
  xs_.back() = pixel.x.upper();
  ys_.front() = pixel.y.lower();
  ys_.back() = pixel.y.upper();
  Halve(xs_, 0, kSubGrid - 1);
  Halve(ys_, 0, kSubGrid - 1);
  // As the curve's decider moves them: each axis onto its own inner bounds, where it has them.
  wxs_ = xs_;
  wys_ = ys_;
  for (int i = 0; i < kSubGrid; ++i) {
    if (inner_.x_low <= inner_.x_high) wxs_[i] = std::clamp(xs_[i], inner_.x_low, inner_.x_high);
    if (inner_.y_low <= inner_.y_high) wys_[i] = std::clamp(ys_[i], inner_.y_low, inner_.y_high);
  }
  std::fill(known_.begin(), known_.end(), 0);
  grid_least_.fill(kUnknownLeast);
  const TFound result = DecideBox(0, kSubGrid - 1, 0, kSubGrid - 1, 0);
  if (result.found != result.most)
    return ZeroBesideAPole() ? TRelationKind::Curve : TRelationKind::Undecided;
  return result.found == TVerdict::Curve    ? TRelationKind::Curve
         : result.found == TVerdict::Region ? TRelationKind::Region
                                            : TRelationKind::Empty;
}

bool TRelationDecider::ZeroBesideAPole() {
  const auto zero_of = [this](std::uint32_t node) {
    const relation::TNode& n = relation_.nodes[node];
    if (n.kind != relation::TNode::TKind::Atom) return false;
    const TRelationAtom& atom = atoms_[n.atom];
    TWitness witness;
    return atom.evaluator && Strongest(atom.comparison) == TVerdict::Curve &&
           !continuous_[n.atom] && FindWitnessOnLines(*atom.evaluator, inner_, witness);
  };
  const relation::TNode& root = relation_.nodes[relation_.root];
  if (root.kind == relation::TNode::TKind::Or)
    return std::any_of(root.children.begin(), root.children.end(), zero_of);
  return zero_of(relation_.root);
}

TRelationDecider::TFound TRelationDecider::DecideBox(int i0, int i1, int j0, int j1, int level) {
  const std::size_t n = atoms_.size(), at = std::size_t(level) * n;
  const TBox box{TInterval(xs_[i0], xs_[i1]), TInterval(ys_[j0], ys_[j1])};
  for (std::size_t a = 0; a < n; ++a) {
    const TRelationAtom& atom = atoms_[a];
    TValue v;
    box_bounds_[at + a] = AtomBounds(
        atom, box, PartsOver(atom, IntervalKey(i0, i1), box.x, IntervalKey(j0, j1), box.y), v);
    widths_[at + a] = v.range.upper() - v.range.lower();
    continuous_[at + a] = v.decoration == TDecoration::Continuous;
  }
  for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[at + a].most;
  const TVerdict most = Combine(verdicts_);
  if (most == TVerdict::False) return {TVerdict::False, TVerdict::False};
  const bool reaches = Reaches(i0, i1, j0, j1);
  TVerdict found = TVerdict::False;
  // The pixel's box holds its whole square, a sub-box reaching the inner bounds part of it.
  if (level == 0 || reaches) {
    for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[at + a].least;
    found = Combine(verdicts_);
  }
  if (found < most && reaches) found = std::max(found, FromPoints(i0, i1, j0, j1, level, most));
  if (found >= most || i1 - i0 < 2 || !Promising(i0, i1, j0, j1, level)) return {found, most};
  const int im = (i0 + i1) / 2, jm = (j0 + j1) / 2;
  TVerdict parts_most = TVerdict::False;
  for (const auto& [a0, a1] : {std::pair{i0, im}, std::pair{im, i1}})
    for (const auto& [b0, b1] : {std::pair{j0, jm}, std::pair{jm, j1}}) {
      const TFound part = DecideBox(a0, a1, b0, b1, level + 1);
      found = std::max(found, part.found);
      parts_most = std::max(parts_most, part.most);
      if (found >= most) return {found, most};
    }
  return {found, std::min(most, parts_most)};
}

// The sub-box reaches the inner bounds, and each point used lies within them and within the
// sub-box (a point of the sub-box moved onto bounds that it reaches stays in it), so the
// segment between two of them does too.
TVerdict TRelationDecider::FromPoints(int i0, int i1, int j0, int j1, int level, TVerdict most) {
  const std::size_t n = atoms_.size(), at = std::size_t(level) * n;
  const int im = (i0 + i1) / 2, jm = (j0 + j1) / 2;
  std::array<std::pair<int, int>, 5> grid{{{i0, j0}, {i1, j0}, {i0, j1}, {i1, j1}, {im, jm}}};
  const int grid_count = i1 - i0 >= 2 ? 5 : 4;
  TVerdict best = TVerdict::False;
  for (int k = 0; k < grid_count; ++k) {
    best = std::max(best, GridLeast(grid[k].first, grid[k].second));
    if (best >= most) return best;
  }
  // Many atoms are exactly 0 somewhere on an axis (x^2 = 0, x*y >= 0), where no sign changes.
  const auto holds_zero = [](double low, double high, double inner_low, double inner_high) {
    return low < 0.0 && 0.0 < high && inner_low <= 0.0 && 0.0 <= inner_high;
  };
  std::array<std::pair<double, double>, 2> axis;
  int axis_count = 0;
  if (holds_zero(xs_[i0], xs_[i1], inner_.x_low, inner_.x_high))
    axis[axis_count++] = {0.0, wys_[jm]};
  if (holds_zero(ys_[j0], ys_[j1], inner_.y_low, inner_.y_high))
    axis[axis_count++] = {wxs_[im], 0.0};
  std::vector<TPoint> axis_points(std::size_t(axis_count) * n);
  for (int k = 0; k < axis_count; ++k) {
    for (std::size_t a = 0; a < n; ++a) {
      axis_points[std::size_t(k) * n + a] =
          PointOf(atoms_[a], axis[k].first, axis[k].second, nullptr);
      verdicts_[a] = axis_points[std::size_t(k) * n + a].bounds.least;
    }
    best = std::max(best, Combine(verdicts_));
    if (best >= most) return best;
  }
  // A zero of one equality atom, with the other atoms as they are all over the sub-box.
  for (std::size_t a = 0; a < n; ++a) {
    if (!HasEquality(atoms_[a].comparison) || !continuous_[at + a] ||
        box_bounds_[at + a].most != TVerdict::Curve)
      continue;
    bool positive = false, negative = false, zero = false;
    const auto see = [&](TSign s) {
      positive = positive || s == TSign::Positive;
      negative = negative || s == TSign::Negative;
      zero = zero || s == TSign::Zero;
    };
    for (int k = 0; k < grid_count; ++k) see(GridPoint(a, grid[k].first, grid[k].second).sign);
    for (int k = 0; k < axis_count; ++k) see(axis_points[std::size_t(k) * n + a].sign);
    if (!zero && !(positive && negative)) continue;
    for (std::size_t b = 0; b < n; ++b) verdicts_[b] = box_bounds_[at + b].least;
    verdicts_[a] = TVerdict::Curve;
    best = std::max(best, Combine(verdicts_));
    if (best >= most) return best;
  }
  return best;
}

// Every quarter of the box holds its centre and one of its corners: an atom whose enclosure
// cannot be decided at any of these points cannot be decided on a quarter either, and one whose
// enclosure two halvings have not shrunk is held by rounding, not by the box (PixelDecider.h).
bool TRelationDecider::Promising(int i0, int i1, int j0, int j1, int level) {
  const std::size_t n = atoms_.size(), at = std::size_t(level) * n;
  const int im = (i0 + i1) / 2, jm = (j0 + j1) / 2;
  for (std::size_t a = 0; a < n; ++a) {
    const TVerdictBounds& bounds = box_bounds_[at + a];
    if (atoms_[a].evaluator == nullptr || bounds.least == bounds.most) continue;
    const double width = widths_[at + a];
    const double grandparent =
        level >= 2 ? widths_[at - 2 * n + a] : std::numeric_limits<double>::infinity();
    if (std::isfinite(width) && std::isfinite(grandparent) && width > kNoShrink * grandparent)
      continue;
    for (const auto& [i, j] : {std::pair{im, jm}, std::pair{i0, j0}, std::pair{i1, j0},
                               std::pair{i0, j1}, std::pair{i1, j1}}) {
      const TVerdictBounds& at_point = GridPoint(a, i, j).bounds;
      if (at_point.least == at_point.most) return true;
    }
  }
  return false;
}

}  // namespace faithful
