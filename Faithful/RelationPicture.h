// The faithful drawing of a relation: for each pixel, whether it provably holds a point that
// satisfies the relation through an equality (curve), provably holds points that satisfy it
// and none through an equality (region), provably holds none (empty), or neither could be
// proven (RelationDecider.h).
//
// Each pixel is its exact square (PictureGeometry.h). The work goes from the whole plane down:
// a region over whose box the relation's bounds meet is decided at once, every pixel empty, or
// every pixel region (or curve) since each of its points satisfies the relation; the rest are
// split, down to tiles that are handed out as jobs, then to pixels. Each atom is evaluated by
// an interval evaluator of its own, with its parts kept per column and row (AxisCache.h)
// within the same memory as one curve's. The work is bounded as a curve's (Work.h,
// WorkShares.h), an evaluation of the relation costing its atoms' together.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "AxisCache.h"
#include "IntervalSet.h"
#include "JobRunner.h"
#include "PictureGeometry.h"
#include "Relation.h"
#include "RelationDecider.h"
#include "WorkShares.h"

namespace faithful {

// The relation with every letter of its atoms but x and y replaced by its value in the view, as
// if that number had been typed in its place.
relation::TRelation WithLettersFixed(const relation::TRelation& relation,
                                     const graph2d::TVariableView& variables);

class TRelationPicture {
 public:
  // Every letter in the atoms' programs but x and y must have been replaced by its value
  // (WithLettersFixed). An atom whose program the interval evaluation cannot run is undecided
  // everywhere.
  TRelationPicture(const relation::TRelation& relation, const TWindow& window);
  TRelationPicture(const TRelationPicture&) = delete;
  TRelationPicture& operator=(const TRelationPicture&) = delete;

  // Decides the regions that are decided whole, and returns the tiles left, ordered by column
  // strip (kTileColumns wide), then from the top, each with its share of the plane's work.
  std::vector<TTile> Descend();
  // Decides every pixel of a tile of the last Descend within its work, as a curve's picture
  // does (FaithfulPicture.h); returns early, leaving pixels empty, once stop is set. Tiles may
  // be decided on different threads at once.
  void DecideTile(const TTile& tile, const std::atomic<bool>& stop);
  // The work spent (Work.h), once DecideTile has returned for every tile.
  TWork Spent() const { return descent_spent_ + second_rounds_.Spent(); }

  int Width() const { return window_.width; }
  int Height() const { return window_.height; }
  TRelationKind Kind(int column, int row) const { return kinds_[Index(column, row)]; }
  TBox BoxOf(int c0, int c1, int r0, int r1) const { return geometry_.BoxOf(c0, c1, r0, r1); }
  TInnerBounds InnerBoundsOf(int column, int row) const {
    return geometry_.InnerBoundsOf(column, row);
  }

 private:
  std::size_t Index(int column, int row) const {
    return std::size_t(row) * std::size_t(window_.width) + std::size_t(column);
  }
  // Sets the region's pixels when its bounds decide them all; whether they did.
  bool DecidedWhole(const TTile& region, TRelationDecider& decider, TWork& work);
  void DescendFrom(const TTile& region, TRelationDecider& decider, std::vector<TTile>& tiles,
                   TWork& work);
  void DecideRegion(const TTile& region, TRelationDecider& decider, const std::atomic<bool>& stop,
                    TTilePool& pool, std::vector<TStarved>& starved);
  // Whether the pixel is undecided for want of work.
  bool DecidePixel(int column, int row, TRelationDecider& decider, TWork& work);
  void MarkUndecided(const TTile& region);

  relation::TRelation relation_;
  TWindow window_;
  TPictureGeometry geometry_;
  // By atom: its evaluator (none where it cannot run) and its parts' values per column and row.
  std::vector<std::unique_ptr<TSetEvaluator>> evaluators_;
  std::vector<std::unique_ptr<TAxisCache>> column_parts_, row_parts_;
  std::vector<std::unique_ptr<TOpenSides>> sides_;
  std::vector<TRelationAtom> atoms_;
  TWork cost_ = 0;  // of one evaluation of every atom over a box
  std::vector<TRelationKind> kinds_;
  TSecondRounds second_rounds_;
  TWork descent_spent_ = 0;
};

// The whole picture at once, the tiles run by the runner.
void DecideAll(TRelationPicture& picture, TJobRunner& runner);

}  // namespace faithful
