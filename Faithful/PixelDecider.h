// Decides one pixel: proven to hold a point of the curve, proven to hold none, or undecided.
//
// The pixel's box is halved kSubPixelDepth times in each direction along a grid of
// (2^kSubPixelDepth + 1)^2 points, computed once by the same halvings, so that the corners of
// every sub-box are grid points inside it; the smallest boxes left undecided may be decided
// again below it, each on a grid of its own (kZoomLevels). A sub-box whose enclosure of F excludes 0 (or on
// which F is nowhere defined) is empty; the pixel is empty when all of its sub-boxes are. A
// sub-box on which F is defined and continuous proves the pixel when F has opposite signs at
// two of its corners or its centre (a segment between them lies in the sub-box, so F is 0 on
// it), or is exactly 0 at one of them, or at a point of an axis through the sub-box. F at a
// grid point is evaluated once, when it is first needed.
//
// The pixel's box is its half-open square (OpenSides.h) rounded outward, so it reaches up to
// an ulp beyond the square; a zero found there, or on the right or upper side, may belong to
// the neighbour. So every point a witness uses is taken inside the square's inner bounds
// (within the square, short of its open sides): a grid point is moved onto them, and a
// sub-box that does not reach them offers no witness. A pixel narrower than the doubles
// around it has no inner bounds at all: only the exact proofs can show it holds the curve.
//
// For a rational program two more proofs come in where the boxes leave the pixel undecided
// (OpenSides.h): a box not split further that reaches an open side, while every box so far is
// empty, is empty where F is monotone across the side and of one sign along it; and a pixel
// whose undecided boxes are all the smallest on its closed sides holds the curve where F is
// exactly 0 at its lower left corner.
//
// Boxes are proven empty by the set evaluation where a pole or a jump lies inside
// (IntervalSet.h). Subdivision stops early where it cannot make progress, so that the work per
// pixel stays small even where no pixel can be decided: when F's enclosure holds 0 (or the
// evaluator faults) at the corners and the centre of a box, since every quarter holds the
// centre and a corner; and when two halvings have shrunk a box's enclosure of F by less than
// kNoShrink, as where rounding, not the box, makes its width (one halving tells too little:
// where a sine or a cosine is saturated its enclosure is [-1, 1] at two sizes in turn, and
// shrinks at the next). And every evaluation is paid from the pixel's work (Work.h), each
// quarter of a box taking its share of what the box has left: what cannot be paid is not
// done. Such pixels are undecided, unless F is not continuous on the pixel (a pole or a jump
// inside) and a line through it shows a zero beside the pole (LineWitness.h), that search paid
// from what the boxes left.
#pragma once

#include <array>
#include <cstdint>

#include "AxisCache.h"
#include "Expression.h"
#include "IntervalSet.h"
#include "OpenSides.h"
#include "Work.h"

namespace faithful {

enum class TPixelKind : std::uint8_t { Empty, Curve, Undecided };

// What proved a curve pixel: F is defined and continuous on a box of the pixel that holds
// both points, and has opposite signs at them; or the two points are one at which F is 0.
struct TWitness {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  // F is exactly 0 at the pixel's lower left corner, which (x1, y1) only comes near
  // (OpenSides.h).
  bool at_corner = false;
};

// Levels of halving of the grid below a pixel: 8 by 8 boxes at most.
inline constexpr int kSubPixelDepth = 3;
// Where a grid leaves a pixel undecided only on some of its smallest boxes (every other box
// settled), each of them is decided again on a grid of its own (without the lines' caches or
// the proofs that read the whole pixel), and so on kZoomLevels times: so a curve that passes
// within a 512th of a pixel's side or corner, or clips it there, is still settled where the
// work allows. Below the pixel's own grid this goes on only where at most kZoomedBoxes are
// left, as where what is undecided shrinks to a corner: a curve that crosses a box undecided
// (a double root, F within rounding of 0 along it) leaves more, and is not followed down.
inline constexpr int kZoomLevels = 2;
inline constexpr int kZoomedBoxes = 2;
// Two levels of halving that leave a box's enclosure wider than this share of the one two
// levels up are no progress.
inline constexpr double kNoShrink = 0.75;

// Bounds that lie inside the pixel's exact square; empty along an axis where low > high.
struct TInnerBounds {
  double x_low = 0.0, x_high = 0.0, y_low = 0.0, y_high = 0.0;
  bool Empty() const { return !(x_low <= x_high && y_low <= y_high); }
};

// Points of the grid along each axis of a pixel. Along one axis the grid has 2 (kSubGrid - 1) - 1
// sub-intervals (the whole, its halves, and so on down to single steps) and kSubGrid points:
// the keys of a line's cache.
inline constexpr int kSubGrid = (1 << kSubPixelDepth) + 1;
inline constexpr int kLineKeys = 2 * (kSubGrid - 1) - 1 + kSubGrid;

// Where the values of F's parts (AxisParts.h) are kept for the pixel's column and row: every
// pixel of a column has the same grid along x, and of a row along y. Without caches every
// evaluation runs the whole program.
struct TPixelLines {
  TLineCaches caches;
  int column = 0, row = 0;
};

class TPixelDecider {
 public:
  // pixel encloses the exact square, inner lies within it; both depend on the column alone
  // along x and on the row alone along y, as the lines' caches need. The processor must round
  // upward (TUpwardRounding) while this is used.
  // costs: what an evaluation of the evaluator's program costs; sides: the exact sides of the
  // picture's pixels, where the program is rational (the lines give the pixel's column and row).
  TPixelDecider(const TSetEvaluator& evaluator, const TWorkCosts& costs, const TBox& pixel,
                const TInnerBounds& inner, const TPixelLines& lines = {},
                const TOpenSides* sides = nullptr);
  // work: what the pixel may spend; on return, what it left.
  TPixelKind Decide(TWitness& witness, TWork& work);
  // Whether Decide left an evaluation undone for want of work.
  bool Starved() const { return starved_; }
  // The signs found at the grid's points, paid for already: a decider of the same pixel given
  // them (Recall, before Decide) takes them as they are.
  std::array<std::uint8_t, kSubGrid * kSubGrid> Signs() const;
  void Recall(const std::array<std::uint8_t, kSubGrid * kSubGrid>& signs);

 private:
  // Unresolved: F is defined there but its enclosure holds 0; Fault: the evaluator faults.
  enum class TSign : std::uint8_t { Unknown, Positive, Negative, Zero, None, Unresolved, Fault };

  // parent and grandparent: the widths of the enclosures of the boxes one and two levels up.
  // work: as for Decide.
  TPixelKind DecideBox(int i0, int i1, int j0, int j1, double parent, double grandparent,
                       TWitness& witness, TWork& work);
  // The grid's boxes, then the smallest ones left undecided zoomed (kZoomBoxes); parent and
  // grandparent as for DecideBox.
  TPixelKind DecideGrid(double parent, double grandparent, TWitness& witness, TWork& work);
  // A smallest box decided on a grid of its own; arguments as for DecideBox.
  TPixelKind Zoom(int i0, int j0, double parent, double grandparent, TWitness& witness,
                  TWork& work);
  // A box not split further (v: F over it): empty where it reaches an open side, every part so
  // far being empty, and the side proves it (OpenSides.h); otherwise undecided.
  TPixelKind Leaf(const TBox& box, const TValue& v, int i0, int i1, int j0, int j1, TWork& work);
  // A box left undecided: the pixel can no longer be proven empty, and unless the box is one
  // of the smallest on the closed sides, its corner is not tried.
  TPixelKind Undecided(int i0, int i1, int j0);
  bool Hopeless(int i0, int i1, int j0, int j1, TWork& work);
  bool FindWitness(int i0, int i1, int j0, int j1, TWitness& witness, TWork& work);
  // Takes units from work when that many are left; otherwise the pixel is starved.
  bool Pay(TWork& work, TWork units);
  // Unknown where the work left cannot pay for the evaluation.
  TSign SignAt(double x, double y, const TPartValues* parts, TWork& work);
  TSign GridSign(int i, int j, TWork& work);
  // The parts' values over a box or a point of the grid, given by the keys and intervals of
  // its column and row; null where they are not kept.
  const TPartValues* PartsOver(int x_key, const TInterval& x, int y_key, const TInterval& y);

  const TSetEvaluator& evaluator_;
  TWorkCosts costs_;
  TInnerBounds inner_;
  TPixelLines lines_;
  TPartsRoom room_;
  std::array<double, kSubGrid> xs_, ys_;
  // The grid points moved onto the inner bounds: where witnesses are sought.
  std::array<double, kSubGrid> wxs_, wys_;
  std::array<TSign, kSubGrid * kSubGrid> signs_{};
  const TOpenSides* sides_;
  // F's decoration over the whole pixel, once paid for; Fault until then.
  TDecoration whole_ = TDecoration::Fault;
  bool starved_ = false;
  bool can_be_empty_ = true;
  bool off_closed_sides_ = false;
  // Levels of zoom left below this grid; whether this grid is a box's, not a pixel's.
  int zooms_left_ = kZoomLevels;
  bool zoomed_ = false;
  // The smallest boxes left undecided (their lower left grid points and the widths of F's
  // enclosures one and two levels up), and the boxes of any size left undecided.
  struct TZoomBox {
    int i0, j0;
    double parent, grandparent;
  };
  std::array<TZoomBox, (kSubGrid - 1) * (kSubGrid - 1)> zoom_boxes_{};
  int zoom_count_ = 0;
  int undecided_boxes_ = 0;
};

}  // namespace faithful
