// Decides one pixel of a relation (Relation.h): it holds a point that satisfies the relation
// through an equality (curve), or holds points that satisfy it and none through an equality
// (region), or holds no point that satisfies it (empty), or none of these could be proven.
//
// Verdicts. At a point, an atom A op B is False where F = A - B is undefined or the comparison
// fails; Curve where op is `=`, `<=` or `>=` and F is 0; Region where it holds otherwise. The
// relation's verdict is its atoms' combined as the scan combines them (TRelation::Combine:
// `or` the greatest, `and` False when a part is, else the greatest), so a point is Curve where
// it is a zero of an equation at which the rest of its `and` holds. A pixel's kind is the
// greatest verdict of the points of its exact square.
//
// Bounds. Over a box (or at one point), an atom's interval evaluation bounds the verdicts of
// every point of it: at most Region for `<` unless F's enclosure is nowhere below 0 (or F is
// nowhere defined), and so on; at least Region where F is defined at every point and its
// enclosure lies below 0. `and` and `or` are monotone in the verdicts (False < Region <
// Curve), so the relation's bounds over the box are its atoms' bounds combined.
//
// Proofs that a point of the square reaches a verdict: a box that holds the square, or a
// sub-box that reaches into its inner bounds, whose least verdict it is; a grid point within
// the inner bounds whose least verdict it is; and a zero of an equality atom, proven as a
// curve's is (PixelDecider.h: F continuous on a sub-box and opposite signs, or 0, at points of
// it within the inner bounds), together with the other atoms' least verdicts over that
// sub-box, which hold at the zero too. So an `and` of two equations is proven only where a
// box shows one of them 0 all over; where either is proven to have no zero, it is empty. A
// relation that is one equality (or <=, >=), or an `or` of atoms, undecided on a pixel where
// such an atom is not continuous (a pole or a jump inside), is proven where a line through the
// pixel shows that atom's zero (LineWitness.h), the search paid from what the boxes left.
//
// The pixel is halved as the curve's decider halves it, down to kSubPixelDepth levels and
// below them on grids of their own where only smallest boxes are left (PixelDecider.h:
// kZoomLevels; without the lines' caches, the open sides or the proofs that read the whole
// pixel), while
// its least and greatest verdicts differ and some atom that is not decided on the box can
// still be (its enclosure shrinks and its points are not all undecided). Along the pixel's open
// sides an atom of a rational program may be settled as the curve's decider settles it there
// (OpenSides.h). Every evaluation is paid from the pixel's work (Work.h), each quarter of a
// box taking its share of what the box has left; what cannot be paid is not known.
//
// Must run with the processor rounding upward (TUpwardRounding).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "AxisCache.h"
#include "IntervalSet.h"
#include "OpenSides.h"
#include "PictureGeometry.h"
#include "PixelDecider.h"
#include "Relation.h"
#include "Work.h"

namespace faithful {

enum class TRelationKind : std::uint8_t { Empty, Region, Curve, Undecided };

// Every point of a box has a verdict between least and most.
struct TVerdictBounds {
  relation::TVerdict least = relation::TVerdict::False;
  relation::TVerdict most = relation::TVerdict::Curve;
};

// The greatest verdict an atom of this comparison gives anywhere.
relation::TVerdict Strongest(relation::TComparison comparison);
// What an atom's ordinary value over a box (or at a point) says of its points' verdicts.
TVerdictBounds BoundsOf(relation::TComparison comparison, const TValue& v);
// The greatest verdict the signs that the sets found allow.
relation::TVerdict MostOf(relation::TComparison comparison, const TSetSigns& signs);

// One atom as the decider evaluates it: with no evaluator, nothing is known of it anywhere
// (its program is one the interval evaluation cannot run).
struct TRelationAtom {
  relation::TComparison comparison = relation::TComparison::Equal;
  const TSetEvaluator* evaluator = nullptr;
  TLineCaches caches;
  TWorkCosts costs;                   // of one evaluation of the atom's program
  const TOpenSides* sides = nullptr;  // for its program, of the picture's pixels
};

// A workspace for the pixels and regions of one tile, used on one thread.
class TRelationDecider {
 public:
  TRelationDecider(std::span<const TRelationAtom> atoms, const relation::TRelation& relation);

  // The bounds of the relation over a region's box, its lines' caches keyed by its spans; an
  // atom that work cannot pay for bounds nothing.
  TVerdictBounds RegionBounds(const TTile& region, const TBox& box, TWork& work);
  // pixel encloses the pixel's half-open square, inner lies within it (PictureGeometry.h).
  // work: what the pixel may spend; on return, what it left.
  TRelationKind Decide(int column, int row, const TBox& pixel, const TInnerBounds& inner,
                       TWork& work);
  // Whether the last Decide left an evaluation undone for want of work.
  bool Starved() const { return starved_; }

 private:
  enum class TSign : std::uint8_t { Positive, Negative, Zero, None, Unresolved, Fault };
  struct TPoint {
    TVerdictBounds bounds;
    TSign sign = TSign::Fault;
  };
  struct TFound {
    relation::TVerdict found, most;
  };

  // The atom's bounds over a box (sets refining the ordinary value where they may help); its
  // ordinary value into v.
  // Each evaluation is paid from work: what cannot be paid bounds nothing (F faulting).
  TVerdictBounds AtomBounds(const TRelationAtom& atom, const TBox& box, const TPartValues* parts,
                            TValue& v, TWork& work);
  TPoint PointOf(const TRelationAtom& atom, double x, double y, const TPartValues* parts,
                 TWork& work);
  // Kept for the pixel once paid for.
  TPoint GridPoint(std::size_t atom, int i, int j, TWork& work);
  // The least verdict of the relation at grid point (i, j).
  relation::TVerdict GridLeast(int i, int j, TWork& work);
  TFound DecideBox(int i0, int i1, int j0, int j1, int level, TWork& work);
  // A box's bounds once settled (found reaching most), kept for the grid's.
  TFound Settled(relation::TVerdict found, relation::TVerdict most);
  // The grid's boxes, then the smallest ones left undecided zoomed (PixelDecider.h:
  // kZoomLevels).
  TFound DecideGrid(TWork& work);
  // A smallest box of the grid decided on a grid of its own, by a decider kept for it.
  TFound Zoom(int i0, int j0, TWork& work);
  // The whole grid's box, for the decider a zoom keeps.
  TFound DecideZoomed(const TBox& box, const TInnerBounds& inner, TWork& work);
  void Begin(const TBox& box, const TInnerBounds& inner);
  // Whether the pixel holds a point of verdict Curve at its lower left corner.
  bool ZeroAtCorner(TWork& work);
  // Whether a zero of an equality atom that alone makes the relation's greatest verdict (the
  // relation itself, or an atom its root `or` joins) is found on lines through the pixel,
  // where the pixel's box holds a pole or a jump of the atom; the search paid from work.
  bool ZeroBesideAPole(TWork& work);
  // Atoms settled along the open sides that the box reaches; whether any was.
  bool SettleAlongOpenSides(const TBox& box, int i0, int i1, int j0, int j1, std::size_t at,
                            TWork& work);
  relation::TVerdict FromPoints(int i0, int i1, int j0, int j1, int level, relation::TVerdict most,
                                TWork& work);
  bool Promising(int i0, int i1, int j0, int j1, int level, TWork& work);
  bool Reaches(int i0, int i1, int j0, int j1) const;
  relation::TVerdict Combine(std::span<const relation::TVerdict> verdicts);
  const TPartValues* PartsOver(const TRelationAtom& atom, int x_key, const TInterval& x, int y_key,
                               const TInterval& y);

  static constexpr int kLevels = kSubPixelDepth + 1;
  static constexpr int kGridPoints = kSubGrid * kSubGrid;

  std::span<const TRelationAtom> atoms_;
  const relation::TRelation& relation_;
  int column_ = 0, row_ = 0;
  TInnerBounds inner_;
  std::array<double, kSubGrid> xs_, ys_;
  // The grid points moved onto the inner bounds: where witnesses are sought.
  std::array<double, kSubGrid> wxs_, wys_;
  TPartsRoom room_;
  // By level, then atom: the bounds over the box of that level being decided (level 0 also
  // a region's), the width of its enclosure, and whether F is continuous on it.
  std::vector<TVerdictBounds> box_bounds_;
  std::vector<double> widths_;
  std::vector<std::uint8_t> continuous_;
  // By atom, then grid point; known_ marks the points evaluated for this pixel.
  std::vector<TPoint> points_;
  std::vector<std::uint8_t> known_;
  // By grid point: the relation's least verdict there, once known.
  std::array<std::uint8_t, kGridPoints> grid_least_;
  std::vector<relation::TVerdict> verdicts_;  // by atom
  std::vector<relation::TVerdict> nodes_;     // by node, for Combine
  bool starved_ = false;
  // No box of the pixel has been left undecided yet (PixelDecider.h: can_be_empty_).
  bool can_be_settled_ = true;
  // Some box left undecided is not one of the smallest on the closed sides.
  bool off_closed_sides_ = false;
  // Levels of zoom left below this grid; whether this grid is a box's, not a pixel's; the
  // decider of the next level, made when first needed.
  int zooms_left_ = kZoomLevels;
  bool zoomed_ = false;
  std::unique_ptr<TRelationDecider> zoom_;
  // The smallest boxes left undecided that may be zoomed, with their bounds; the boxes of any
  // size left undecided; the greatest bound of the boxes settled.
  struct TZoomBox {
    int i0, j0;
    TFound bounds;
  };
  std::array<TZoomBox, (kSubGrid - 1) * (kSubGrid - 1)> zoom_boxes_{};
  int zoom_count_ = 0;
  int undecided_boxes_ = 0;
  relation::TVerdict settled_most_ = relation::TVerdict::False;
};

}  // namespace faithful
