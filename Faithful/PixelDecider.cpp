#include "PixelDecider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "LineWitness.h"
#include "PixelGrid.h"

namespace faithful {

TPixelDecider::TPixelDecider(const TSetEvaluator& evaluator, const TWorkCosts& costs,
                             const TBox& pixel, const TInnerBounds& inner, const TPixelLines& lines,
                             const TOpenSides* sides)
    : evaluator_(evaluator), costs_(costs), inner_(inner), lines_(lines), sides_(sides) {
  // Without inner bounds no witness is sought, but the grid's signs still show where halving
  // cannot help (Hopeless).
  LayGrid(pixel, inner_, xs_, ys_, wxs_, wys_);
}

std::array<std::uint8_t, kSubGrid * kSubGrid> TPixelDecider::Signs() const {
  std::array<std::uint8_t, kSubGrid * kSubGrid> signs;
  for (std::size_t k = 0; k < signs.size(); ++k) signs[k] = std::uint8_t(signs_[k]);
  return signs;
}

void TPixelDecider::Recall(const std::array<std::uint8_t, kSubGrid * kSubGrid>& signs) {
  for (std::size_t k = 0; k < signs.size(); ++k) signs_[k] = TSign(signs[k]);
}

TPixelKind TPixelDecider::Decide(TWitness& witness, TWork& work) {
  constexpr double kUnknownWidth = std::numeric_limits<double>::infinity();
  const TPixelKind kind = DecideGrid(kUnknownWidth, kUnknownWidth, witness, work);
  if (kind != TPixelKind::Undecided) return kind;
  // What no box settles on the closed sides: F exactly 0 at the corner they share. Tried only
  // where every part left undecided is a smallest box on those sides.
  if (!off_closed_sides_ && sides_ && sides_->Apply()) {
    const TSideProof corner = sides_->ZeroAtCorner(evaluator_, lines_.column, lines_.row, work);
    if (corner == TSideProof::Unpaid) starved_ = true;
    if (corner == TSideProof::Proven) {
      const auto [x, y] = sides_->CornerNear(lines_.column, lines_.row);
      witness = {x, y, x, y, true};
      return TPixelKind::Curve;
    }
  }
  // A pole or a jump inside: the curve may lie closer to it than the grid's boxes reach.
  if (whole_ != TDecoration::Trivial && whole_ != TDecoration::Defined) return kind;
  const TLineSearch line = FindWitnessOnLines(evaluator_, costs_, inner_, witness, work);
  if (line == TLineSearch::Unpaid) starved_ = true;
  return line == TLineSearch::Found ? TPixelKind::Curve : kind;
}

TPixelKind TPixelDecider::Leaf(const TBox& box, const TValue& v, int i0, int i1, int j0, int j1,
                               TWork& work) {
  const bool right = i1 == kSubGrid - 1, top = j1 == kSubGrid - 1;
  // The proof needs F of one sign all over the box's part of the square: where its lower left
  // corner and its centre show no such sign, it is not tried.
  const auto one_sign = [&] {
    const TSign corner = GridSign(i0, j0, work);
    return (corner == TSign::Positive || corner == TSign::Negative) &&
           (i1 - i0 < 2 || GridSign((i0 + i1) / 2, (j0 + j1) / 2, work) == corner);
  };
  if (can_be_empty_ && (right || top) && v.decoration == TDecoration::Continuous && sides_ &&
      sides_->Apply() && one_sign()) {
    const TSideProof side =
        sides_->EmptyBeside(evaluator_, box, lines_.column, lines_.row, right, top, work);
    if (side == TSideProof::Proven) return TPixelKind::Empty;
    if (side == TSideProof::Unpaid) starved_ = true;
  }
  return Undecided(i0, i1, j0);
}

TPixelKind TPixelDecider::Undecided(int i0, int i1, int j0) {
  ++undecided_boxes_;
  can_be_empty_ = false;
  if (i1 - i0 > 1 || (i0 > 0 && j0 > 0)) off_closed_sides_ = true;
  return TPixelKind::Undecided;
}

TPixelKind TPixelDecider::DecideBox(int i0, int i1, int j0, int j1, double parent,
                                    double grandparent, TWitness& witness, TWork& work) {
  if (!Pay(work, costs_.ordinary)) return Undecided(i0, i1, j0);
  const TBox box{TInterval(xs_[i0], xs_[i1]), TInterval(ys_[j0], ys_[j1])};
  const TValue v = evaluator_.EvaluateOrdinary(
      box, PartsOver(IntervalKey(i0, i1), box.x, IntervalKey(j0, j1), box.y));
  if (i1 - i0 == kSubGrid - 1 && j1 - j0 == kSubGrid - 1) whole_ = v.decoration;
  if (ProvenEmpty(v)) return TPixelKind::Empty;
  if (evaluator_.WorthSets(v) && Pay(work, costs_.sets) && evaluator_.SetsProveEmpty(box))
    return TPixelKind::Empty;
  if (v.decoration == TDecoration::Continuous && FindWitness(i0, i1, j0, j1, witness, work))
    return TPixelKind::Curve;
  if (i1 - i0 < 2) {
    const TPixelKind kind = Leaf(box, v, i0, i1, j0, j1, work);
    if (kind == TPixelKind::Undecided)
      zoom_boxes_[std::size_t(zoom_count_++)] = {i0, j0, parent, grandparent};
    return kind;
  }
  const double width = v.range.upper() - v.range.lower();
  if (std::isfinite(width) && std::isfinite(grandparent) && width > kNoShrink * grandparent)
    return Leaf(box, v, i0, i1, j0, j1, work);
  if (Hopeless(i0, i1, j0, j1, work)) return Leaf(box, v, i0, i1, j0, j1, work);
  const int im = (i0 + i1) / 2, jm = (j0 + j1) / 2;
  bool all_empty = true;
  int quarters_left = 4;
  for (const auto& [a0, a1] : {std::pair{i0, im}, std::pair{im, i1}})
    for (const auto& [b0, b1] : {std::pair{j0, jm}, std::pair{jm, j1}}) {
      const TWork share = ShareOf(work, 1, quarters_left--);
      TWork left = share;
      const TPixelKind kind = DecideBox(a0, a1, b0, b1, width, parent, witness, left);
      work -= share - left;
      if (kind == TPixelKind::Curve) return kind;
      all_empty = all_empty && kind == TPixelKind::Empty;
    }
  return all_empty ? TPixelKind::Empty : TPixelKind::Undecided;
}

TPixelKind TPixelDecider::DecideGrid(double parent, double grandparent, TWitness& witness,
                                     TWork& work) {
  const TPixelKind kind =
      DecideBox(0, kSubGrid - 1, 0, kSubGrid - 1, parent, grandparent, witness, work);
  // Where work ran out the next round decides the pixel again, with more.
  if (kind != TPixelKind::Undecided || starved_ || zooms_left_ == 0 ||
      undecided_boxes_ != zoom_count_ || (zoomed_ && zoom_count_ > kZoomedBoxes))
    return kind;
  bool all_empty = true;
  for (int k = 0; k < zoom_count_; ++k) {
    const TZoomBox& z = zoom_boxes_[std::size_t(k)];
    const TWork share = ShareOf(work, 1, zoom_count_ - k);
    TWork left = share;
    const TPixelKind part = Zoom(z.i0, z.j0, z.parent, z.grandparent, witness, left);
    work -= share - left;
    if (part == TPixelKind::Curve) return part;
    all_empty = all_empty && part == TPixelKind::Empty;
  }
  return all_empty ? TPixelKind::Empty : TPixelKind::Undecided;
}

// The zoomed grid's points lie in the box, moved onto the pixel's inner bounds as the pixel's
// are, so its witnesses are the pixel's; it has no open sides of its own to settle, and its
// first box, this one, is halved by what two levels up showed.
TPixelKind TPixelDecider::Zoom(int i0, int j0, double parent, double grandparent, TWitness& witness,
                               TWork& work) {
  const TBox box{TInterval(xs_[i0], xs_[i0 + 1]), TInterval(ys_[j0], ys_[j0 + 1])};
  TPixelDecider zoomed(evaluator_, costs_, box, inner_);
  zoomed.zooms_left_ = zooms_left_ - 1;
  zoomed.zoomed_ = true;
  const TPixelKind kind = zoomed.DecideGrid(parent, grandparent, witness, work);
  starved_ = starved_ || zoomed.starved_;
  return kind;
}

// Every quarter of the box holds its centre and one of its corners: where F's enclosure
// holds 0 (or the evaluator faults) at all of these points, a quarter's enclosure, which
// holds theirs, cannot exclude 0 either, and none of these points shows a sign. Halving
// further would only search finer grids for a sign where rounding hides it.
bool TPixelDecider::Hopeless(int i0, int i1, int j0, int j1, TWork& work) {
  const int im = (i0 + i1) / 2, jm = (j0 + j1) / 2;
  for (const auto& [i, j] : {std::pair{im, jm}, std::pair{i0, j0}, std::pair{i1, j0},
                             std::pair{i0, j1}, std::pair{i1, j1}}) {
    const TSign s = GridSign(i, j, work);
    if (s != TSign::Unresolved && s != TSign::Fault) return false;
  }
  return true;
}

const TPartValues* TPixelDecider::PartsOver(int x_key, const TInterval& x, int y_key,
                                            const TInterval& y) {
  return lines_.caches.Over(lines_.column, x_key, x, lines_.row, y_key, y, room_);
}

bool TPixelDecider::Pay(TWork& work, TWork units) {
  if (units > work) {
    starved_ = true;
    return false;
  }
  work -= units;
  return true;
}

TPixelDecider::TSign TPixelDecider::SignAt(double x, double y, const TPartValues* parts,
                                           TWork& work) {
  if (!Pay(work, costs_.ordinary)) return TSign::Unknown;
  const TValue v = evaluator_.EvaluateOrdinary({TInterval(x), TInterval(y)}, parts);
  if (v.decoration == TDecoration::Fault) return TSign::Fault;
  if (v.decoration != TDecoration::Continuous && v.decoration != TDecoration::Defined)
    return TSign::None;
  if (v.range.lower() == 0.0 && v.range.upper() == 0.0) return TSign::Zero;
  if (v.range.lower() > 0.0) return TSign::Positive;
  if (v.range.upper() < 0.0) return TSign::Negative;
  return TSign::Unresolved;
}

TPixelDecider::TSign TPixelDecider::GridSign(int i, int j, TWork& work) {
  TSign& sign = signs_[i * kSubGrid + j];
  if (sign == TSign::Unknown) {
    // The parts are looked up only once the evaluation can be paid for.
    if (costs_.ordinary > work) {
      starved_ = true;
      return sign;
    }
    const TInterval x(wxs_[i]), y(wys_[j]);
    sign = SignAt(wxs_[i], wys_[j], PartsOver(PointKey(i), x, PointKey(j), y), work);
  }
  return sign;
}

// F is defined and continuous on the sub-box. Each point lies in the sub-box's part inside
// the inner bounds (a point of the sub-box moved onto bounds that it reaches stays in it), so
// the segment between two of them does too.
bool TPixelDecider::FindWitness(int i0, int i1, int j0, int j1, TWitness& witness, TWork& work) {
  if (inner_.Empty() || xs_[i1] < inner_.x_low || xs_[i0] > inner_.x_high ||
      ys_[j1] < inner_.y_low || ys_[j0] > inner_.y_high)
    return false;
  const int im = (i0 + i1) / 2, jm = (j0 + j1) / 2;
  std::array<std::pair<double, double>, 8> points;
  std::array<TSign, 8> signs;
  int n = 0;
  const auto grid = [&](int i, int j) {
    points[n] = {wxs_[i], wys_[j]};
    signs[n++] = GridSign(i, j, work);
  };
  grid(i0, j0);
  grid(i1, j0);
  grid(i0, j1);
  grid(i1, j1);
  if (i1 - i0 >= 2) grid(im, jm);
  // Many equations are exactly 0 somewhere on an axis (x^2, x*y), where no sign changes.
  const auto holds_zero = [](double low, double high, double inner_low, double inner_high) {
    return low < 0.0 && 0.0 < high && inner_low <= 0.0 && 0.0 <= inner_high;
  };
  if (holds_zero(xs_[i0], xs_[i1], inner_.x_low, inner_.x_high)) {
    points[n] = {0.0, wys_[jm]};
    signs[n++] = SignAt(0.0, wys_[jm], nullptr, work);
  }
  if (holds_zero(ys_[j0], ys_[j1], inner_.y_low, inner_.y_high)) {
    points[n] = {wxs_[im], 0.0};
    signs[n++] = SignAt(wxs_[im], 0.0, nullptr, work);
  }
  int positive = -1, negative = -1;
  for (int k = 0; k < n; ++k) {
    if (signs[k] == TSign::Zero) {
      witness = {points[k].first, points[k].second, points[k].first, points[k].second};
      return true;
    }
    if (signs[k] == TSign::Positive && positive < 0) positive = k;
    if (signs[k] == TSign::Negative && negative < 0) negative = k;
  }
  if (positive < 0 || negative < 0) return false;
  witness = {points[positive].first, points[positive].second, points[negative].first,
             points[negative].second};
  return true;
}

}  // namespace faithful
