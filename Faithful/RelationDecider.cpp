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
  return relation_.Combine(verdicts, nodes_);
}

const TPartValues* TRelationDecider::PartsOver(const TRelationAtom& atom, int x_key,
                                               const TInterval& x, int y_key, const TInterval& y) {
  // The caches key on the pixel's grid, which a zoomed grid's boxes are not.
  if (zoomed_) return nullptr;
  return atom.caches.Over(column_, x_key, x, row_, y_key, y, room_);
}

TVerdictBounds TRelationDecider::AtomBounds(const TRelationAtom& atom, const TBox& box,
                                            const TPartValues* parts, TValue& v, TWork& work) {
  if (atom.evaluator == nullptr || atom.costs.ordinary > work) {
    starved_ = starved_ || atom.evaluator != nullptr;
    v = {TInterval::whole(), TDecoration::Fault};
    return {TVerdict::False, Strongest(atom.comparison)};
  }
  work -= atom.costs.ordinary;
  v = atom.evaluator->EvaluateOrdinary(box, parts);
  TVerdictBounds bounds = BoundsOf(atom.comparison, v);
  if (bounds.least == bounds.most || !atom.evaluator->WorthSets(v)) return bounds;
  if (atom.costs.sets > work) {
    starved_ = true;
    return bounds;
  }
  work -= atom.costs.sets;
  bounds.most = std::min(bounds.most, MostOf(atom.comparison, atom.evaluator->SetsSigns(box)));
  return bounds;
}

TVerdictBounds TRelationDecider::RegionBounds(const TTile& region, const TBox& box, TWork& work) {
  const std::size_t n = atoms_.size();
  for (std::size_t a = 0; a < n; ++a) {
    const TRelationAtom& atom = atoms_[a];
    const TPartValues* parts =
        atom.caches.Over(region.c0, SpanKey(region.c1 - region.c0), box.x, region.r0,
                         SpanKey(region.r1 - region.r0), box.y, room_);
    TValue v;
    box_bounds_[a] = AtomBounds(atom, box, parts, v, work);
  }
  for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[a].least;
  const TVerdict least = Combine(verdicts_);
  for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[a].most;
  return {least, Combine(verdicts_)};
}

TRelationDecider::TPoint TRelationDecider::PointOf(const TRelationAtom& atom, double x, double y,
                                                   const TPartValues* parts, TWork& work) {
  if (atom.evaluator == nullptr) return {{TVerdict::False, Strongest(atom.comparison)}};
  if (atom.costs.ordinary > work) {
    starved_ = true;
    return {{TVerdict::False, Strongest(atom.comparison)}};
  }
  work -= atom.costs.ordinary;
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

TRelationDecider::TPoint TRelationDecider::GridPoint(std::size_t atom, int i, int j, TWork& work) {
  const std::size_t index = atom * kGridPoints + std::size_t(i * kSubGrid + j);
  if (known_[index]) return points_[index];
  const TRelationAtom& a = atoms_[atom];
  if (a.evaluator != nullptr && a.costs.ordinary > work) {
    // Unknown, and not kept: a later box may pay for it.
    starved_ = true;
    return {{TVerdict::False, Strongest(a.comparison)}};
  }
  const TInterval x(wxs_[i]), y(wys_[j]);
  points_[index] = PointOf(a, wxs_[i], wys_[j], PartsOver(a, PointKey(i), x, PointKey(j), y), work);
  known_[index] = 1;
  return points_[index];
}

TVerdict TRelationDecider::GridLeast(int i, int j, TWork& work) {
  std::uint8_t& least = grid_least_[std::size_t(i * kSubGrid + j)];
  if (least != kUnknownLeast) return TVerdict(least);
  bool all_known = true;
  for (std::size_t a = 0; a < atoms_.size(); ++a) {
    verdicts_[a] = GridPoint(a, i, j, work).bounds.least;
    all_known = all_known && known_[a * kGridPoints + std::size_t(i * kSubGrid + j)];
  }
  const TVerdict combined = Combine(verdicts_);
  if (all_known) least = std::uint8_t(combined);
  return combined;
}

bool TRelationDecider::Reaches(int i0, int i1, int j0, int j1) const {
  return !inner_.Empty() && !(xs_[i1] < inner_.x_low || xs_[i0] > inner_.x_high ||
                              ys_[j1] < inner_.y_low || ys_[j0] > inner_.y_high);
}

void TRelationDecider::Begin(const TBox& box, const TInnerBounds& inner) {
  starved_ = false;
  can_be_settled_ = true;
  off_closed_sides_ = false;
  inner_ = inner;
  LayGrid(box, inner_, xs_, ys_, wxs_, wys_);
  std::fill(known_.begin(), known_.end(), 0);
  grid_least_.fill(kUnknownLeast);
  zoom_count_ = 0;
  undecided_boxes_ = 0;
  settled_most_ = TVerdict::False;
}

TRelationKind TRelationDecider::Decide(int column, int row, const TBox& pixel,
                                       const TInnerBounds& inner, TWork& work) {
  column_ = column;
  row_ = row;
  Begin(pixel, inner);
  const TFound result = DecideGrid(work);
  if (result.found != result.most)
    return (!off_closed_sides_ && ZeroAtCorner(work)) || ZeroBesideAPole(work)
               ? TRelationKind::Curve
               : TRelationKind::Undecided;
  return result.found == TVerdict::Curve    ? TRelationKind::Curve
         : result.found == TVerdict::Region ? TRelationKind::Region
                                            : TRelationKind::Empty;
}

TRelationDecider::TFound TRelationDecider::Settled(TVerdict found, TVerdict most) {
  settled_most_ = std::max(settled_most_, most);
  return {found, most};
}

// The boxes whose bounds the grid settled, with the zoomed ones, cover the grid: the greatest
// of their bounds bounds it.
TRelationDecider::TFound TRelationDecider::DecideGrid(TWork& work) {
  const TFound grid = DecideBox(0, kSubGrid - 1, 0, kSubGrid - 1, 0, work);
  // Where work ran out the next round decides the pixel again, with more.
  if (grid.found >= grid.most || starved_ || zoom_count_ == 0 || undecided_boxes_ != zoom_count_ ||
      (zoomed_ && zoom_count_ > kZoomedBoxes))
    return grid;
  TFound zoomed{grid.found, settled_most_};
  for (int k = 0; k < zoom_count_; ++k) {
    const TZoomBox& z = zoom_boxes_[std::size_t(k)];
    const TWork share = ShareOf(work, 1, zoom_count_ - k);
    TWork left = share;
    const TFound part = Zoom(z.i0, z.j0, left);
    work -= share - left;
    zoomed.found = std::max(zoomed.found, part.found);
    zoomed.most = std::max(zoomed.most, std::min(z.bounds.most, part.most));
    if (zoomed.found >= grid.most) return {zoomed.found, zoomed.found};
  }
  return zoomed;
}

TRelationDecider::TFound TRelationDecider::DecideZoomed(const TBox& box, const TInnerBounds& inner,
                                                        TWork& work) {
  Begin(box, inner);
  return DecideGrid(work);
}

// The zoomed grid's points lie in the box, moved onto the pixel's inner bounds as the pixel's
// are, so what it proves at them holds for the pixel.
TRelationDecider::TFound TRelationDecider::Zoom(int i0, int j0, TWork& work) {
  const int i1 = i0 + 1, j1 = j0 + 1;
  if (!zoom_) {
    zoom_ = std::make_unique<TRelationDecider>(atoms_, relation_);
    zoom_->zooms_left_ = zooms_left_ - 1;
    zoom_->zoomed_ = true;
  }
  const TBox box{TInterval(xs_[i0], xs_[i1]), TInterval(ys_[j0], ys_[j1])};
  const TFound found = zoom_->DecideZoomed(box, inner_, work);
  starved_ = starved_ || zoom_->starved_;
  return found;
}

bool TRelationDecider::ZeroBesideAPole(TWork& work) {
  const auto zero_of = [this, &work](std::uint32_t node) {
    const relation::TNode& n = relation_.nodes[node];
    if (n.kind != relation::TNode::TKind::Atom) return false;
    const TRelationAtom& atom = atoms_[n.atom];
    if (!atom.evaluator || Strongest(atom.comparison) != TVerdict::Curve || continuous_[n.atom])
      return false;
    TWitness witness;
    const TLineSearch line = FindWitnessOnLines(*atom.evaluator, atom.costs, inner_, witness, work);
    if (line == TLineSearch::Unpaid) starved_ = true;
    return line == TLineSearch::Found;
  };
  const relation::TNode& root = relation_.nodes[relation_.root];
  if (root.kind == relation::TNode::TKind::Or)
    return std::any_of(root.children.begin(), root.children.end(), zero_of);
  return zero_of(relation_.root);
}

TRelationDecider::TFound TRelationDecider::DecideBox(int i0, int i1, int j0, int j1, int level,
                                                     TWork& work) {
  const std::size_t n = atoms_.size(), at = std::size_t(level) * n;
  const TBox box{TInterval(xs_[i0], xs_[i1]), TInterval(ys_[j0], ys_[j1])};
  for (std::size_t a = 0; a < n; ++a) {
    const TRelationAtom& atom = atoms_[a];
    TValue v;
    const bool paid = atom.costs.ordinary <= work;
    box_bounds_[at + a] = AtomBounds(
        atom, box,
        paid ? PartsOver(atom, IntervalKey(i0, i1), box.x, IntervalKey(j0, j1), box.y) : nullptr, v,
        work);
    widths_[at + a] = v.range.upper() - v.range.lower();
    continuous_[at + a] = v.decoration == TDecoration::Continuous;
  }
  for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[at + a].most;
  TVerdict most = Combine(verdicts_);
  if (most == TVerdict::False) return {TVerdict::False, TVerdict::False};
  const bool reaches = Reaches(i0, i1, j0, j1);
  TVerdict found = TVerdict::False;
  // The pixel's box holds its whole square, a sub-box reaching the inner bounds part of it (a
  // zoomed grid's whole box is only a sub-box).
  const bool whole = level == 0 && !zoomed_;
  if (whole || reaches) {
    for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[at + a].least;
    found = Combine(verdicts_);
  }
  if (found < most && reaches)
    found = std::max(found, FromPoints(i0, i1, j0, j1, level, most, work));
  if (found >= most) return Settled(found, most);
  const bool smallest = i1 - i0 < 2;
  if (smallest || !Promising(i0, i1, j0, j1, level, work)) {
    // A box not split further, as the curve's decider settles one (PixelDecider.h: Leaf).
    if (can_be_settled_ && SettleAlongOpenSides(box, i0, i1, j0, j1, at, work)) {
      for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[at + a].most;
      most = std::min(most, Combine(verdicts_));
      if (whole || reaches) {
        for (std::size_t a = 0; a < n; ++a) verdicts_[a] = box_bounds_[at + a].least;
        found = std::max(found, Combine(verdicts_));
      }
    }
    if (found >= most) return Settled(found, most);
    can_be_settled_ = false;
    if (i1 - i0 > 1 || (i0 > 0 && j0 > 0)) off_closed_sides_ = true;
    ++undecided_boxes_;
    if (smallest && zooms_left_ > 0 && Promising(i0, i1, j0, j1, level, work))
      zoom_boxes_[std::size_t(zoom_count_++)] = {i0, j0, {found, most}};
    return {found, most};
  }
  const int im = (i0 + i1) / 2, jm = (j0 + j1) / 2;
  TVerdict parts_most = TVerdict::False;
  int quarters_left = 4;
  for (const auto& [a0, a1] : {std::pair{i0, im}, std::pair{im, i1}})
    for (const auto& [b0, b1] : {std::pair{j0, jm}, std::pair{jm, j1}}) {
      const TWork share = ShareOf(work, 1, quarters_left--);
      TWork left = share;
      const TFound part = DecideBox(a0, a1, b0, b1, level + 1, left);
      work -= share - left;
      found = std::max(found, part.found);
      parts_most = std::max(parts_most, part.most);
      if (found >= most) return Settled(found, most);
    }
  return {found, std::min(most, parts_most)};
}

// The sub-box reaches the inner bounds, and each point used lies within them and within the
// sub-box (a point of the sub-box moved onto bounds that it reaches stays in it), so the
// segment between two of them does too.
// As the curve's decider tries it (PixelDecider.h): an equality atom exactly 0 at the pixel's
// lower left corner, where the other atoms' least verdicts over a box around the corner make
// the relation's verdict Curve.
bool TRelationDecider::ZeroAtCorner(TWork& work) {
  for (std::size_t a = 0; a < atoms_.size(); ++a) {
    const TRelationAtom& atom = atoms_[a];
    if (!HasEquality(atom.comparison) || !atom.sides || !atom.sides->Apply()) continue;
    const TSideProof zero = atom.sides->ZeroAtCorner(*atom.evaluator, column_, row_, work);
    if (zero == TSideProof::Unpaid) starved_ = true;
    if (zero != TSideProof::Proven) continue;
    const TBox corner = atom.sides->CornerBox(column_, row_);
    for (std::size_t b = 0; b < atoms_.size(); ++b) {
      TValue v;
      verdicts_[b] =
          b == a ? TVerdict::Curve : AtomBounds(atoms_[b], corner, nullptr, v, work).least;
    }
    if (Combine(verdicts_) == TVerdict::Curve) return true;
  }
  return false;
}

// Where an atom is not settled on the box but shows one sign all over the box's part of the
// pixel's half-open square, its verdict there is known (OpenSides.h); tried, as by the curve's
// decider, where the box's lower left corner and centre show one sign. Those bounds hold for
// the points of the square in the box, the only ones the pixel's kind and its proofs read.
// Whether any atom was settled.
bool TRelationDecider::SettleAlongOpenSides(const TBox& box, int i0, int i1, int j0, int j1,
                                            std::size_t at, TWork& work) {
  const bool right = i1 == kSubGrid - 1, top = j1 == kSubGrid - 1;
  if (zoomed_ || (!right && !top)) return false;
  bool settled = false;
  for (std::size_t a = 0; a < atoms_.size(); ++a) {
    const TRelationAtom& atom = atoms_[a];
    TVerdictBounds& bounds = box_bounds_[at + a];
    if (bounds.least == bounds.most || !continuous_[at + a] || !atom.sides || !atom.sides->Apply())
      continue;
    const TSign corner = GridPoint(a, i0, j0, work).sign;
    if ((corner != TSign::Positive && corner != TSign::Negative) ||
        (i1 - i0 >= 2 && GridPoint(a, (i0 + i1) / 2, (j0 + j1) / 2, work).sign != corner))
      continue;
    int sign = 0;
    const TSideProof proof =
        atom.sides->EmptyBeside(*atom.evaluator, box, column_, row_, right, top, work, &sign);
    if (proof == TSideProof::Unpaid) starved_ = true;
    if (proof != TSideProof::Proven) continue;
    const TSetSigns signs{.negative = sign<0, .zero = false, .positive = sign> 0};
    bounds = {LeastOf(atom.comparison, signs), MostOf(atom.comparison, signs)};
    settled = true;
  }
  return settled;
}

TVerdict TRelationDecider::FromPoints(int i0, int i1, int j0, int j1, int level, TVerdict most,
                                      TWork& work) {
  const std::size_t n = atoms_.size(), at = std::size_t(level) * n;
  const int im = (i0 + i1) / 2, jm = (j0 + j1) / 2;
  std::array<std::pair<int, int>, 5> grid{{{i0, j0}, {i1, j0}, {i0, j1}, {i1, j1}, {im, jm}}};
  const int grid_count = i1 - i0 >= 2 ? 5 : 4;
  TVerdict best = TVerdict::False;
  for (int k = 0; k < grid_count; ++k) {
    best = std::max(best, GridLeast(grid[k].first, grid[k].second, work));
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
          PointOf(atoms_[a], axis[k].first, axis[k].second, nullptr, work);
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
    for (int k = 0; k < grid_count; ++k)
      see(GridPoint(a, grid[k].first, grid[k].second, work).sign);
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
bool TRelationDecider::Promising(int i0, int i1, int j0, int j1, int level, TWork& work) {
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
      const TVerdictBounds at_point = GridPoint(a, i, j, work).bounds;
      if (at_point.least == at_point.most) return true;
    }
  }
  return false;
}

}  // namespace faithful
