// The faithful drawing's picture: for each pixel, whether it provably holds a point of the
// curve F = 0, provably holds none, or neither could be proven.
//
// Each pixel is its half-open square (PictureGeometry.h, OpenSides.h). The work goes from the
// whole plane down: regions whose enclosure of F excludes 0 (or where F is nowhere defined)
// are empty at once; the rest are split, down to tiles that are handed out as jobs, then to
// pixels, then below pixels to kSubPixelDepth levels. A box on which F is defined and
// continuous proves its pixel when F has opposite signs at two of its points (a segment
// between them lies in the box, so F is 0 somewhere on it) or is exactly 0 at one
// (PixelDecider.h). The work is bounded (Work.h): the plane has kWorkPerPixel per pixel, which
// each region shares out among its parts down to the pixels; a region that cannot pay for its
// evaluation is undecided.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "AxisCache.h"
#include "Expression.h"
#include "IntervalEvaluator.h"
#include "IntervalSet.h"
#include "JobRunner.h"
#include "OpenSides.h"
#include "PictureGeometry.h"
#include "PixelDecider.h"
#include "Work.h"
#include "WorkShares.h"

namespace faithful {

class TFaithfulPicture {
 public:
  // The program must be well formed (WellFormed). Witnesses are kept for tests.
  TFaithfulPicture(TProgramView program, const TWindow& window, bool keep_witnesses = false);

  // From the whole plane down to the tiles that are not proven empty, ordered by column
  // strip (kTileColumns wide), then from the top, each with its share of the plane's work.
  std::vector<TTile> Descend();
  // Decides every pixel of a tile of the last Descend within the tile's work, each pixel
  // taking at most kFirstPixelWork at first; the last tile of a strip to be decided then
  // gives what the strip's tiles left to the pixels that ran out (Work.h). Returns early,
  // leaving pixels empty, once stop is set. Tiles may be decided on different threads at once.
  void DecideTile(const TTile& tile, const std::atomic<bool>& stop);

  int Width() const { return window_.width; }
  int Height() const { return window_.height; }
  TPixelKind Kind(int column, int row) const { return kinds_[Index(column, row)]; }
  // Kept only with keep_witnesses; meaningful for curve pixels.
  const TWitness& WitnessOf(int column, int row) const { return witnesses_[Index(column, row)]; }
  // The world box of columns [c0, c1) and rows [r0, r1), enclosed outward.
  TBox BoxOf(int c0, int c1, int r0, int r1) const { return geometry_.BoxOf(c0, c1, r0, r1); }
  // Bounds within the pixel's exact square, where its witnesses lie.
  TInnerBounds InnerBoundsOf(int column, int row) const {
    return geometry_.InnerBoundsOf(column, row);
  }
  // The work spent (Work.h), once DecideTile has returned for every tile.
  TWork Spent() const { return descent_spent_ + second_rounds_.Spent(); }

 private:
  std::size_t Index(int column, int row) const {
    return std::size_t(row) * std::size_t(window_.width) + std::size_t(column);
  }
  // work: what the region may spend; on return, what it left.
  void DescendFrom(const TTile& region, std::vector<TTile>& tiles, TWork& work) const;
  // Whether the region's box holds no point of the curve; false, spending nothing, where the
  // work cannot pay for the evaluation.
  bool RegionEmpty(const TTile& region, const TBox& box, TWork& work) const;
  // Each part draws from the tile's pool in turn, a pixel at most kFirstPixelWork; the pixels
  // that run out are listed.
  void DecideRegion(const TTile& region, const std::atomic<bool>& stop, TTilePool& pool,
                    std::vector<TStarved>& starved);
  // Whether the pixel is undecided for want of work. signs, where given, receives the signs
  // found at its grid's points, or with recall gives those of an earlier decision of it.
  bool DecidePixel(int column, int row, TWork& work,
                   std::array<std::uint8_t, kSubGrid* kSubGrid>* signs = nullptr,
                   bool recall = false);
  void MarkUndecided(const TTile& region);

  TSetEvaluator evaluator_;
  TWorkCosts costs_;
  TWindow window_;
  bool keep_witnesses_;
  TPictureGeometry geometry_;
  // The values of F's parts for each column's and each row's grid; none where F has no parts.
  std::unique_ptr<TAxisCache> column_parts_, row_parts_;
  std::unique_ptr<TOpenSides> sides_;
  std::vector<TPixelKind> kinds_;
  std::vector<TWitness> witnesses_;
  TSecondRounds second_rounds_;
  TWork descent_spent_ = 0;
};

// The whole picture at once, the tiles run by the runner.
void DecideAll(TFaithfulPicture& picture, TJobRunner& runner);

}  // namespace faithful
