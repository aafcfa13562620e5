// The faithful drawing's picture: for each pixel, whether it provably holds a point of the
// curve F = 0, provably holds none, or neither could be proven.
//
// Pixel (c, r) covers the world points that the plane maps to it: x within half a step of
// X1 + c (X2 - X1) / W, y within half a step of Y2 - r (Y2 - Y1) / H. The work goes from the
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
#include "PixelDecider.h"
#include "Work.h"

namespace faithful {

// The world window and the picture's size in pixels.
struct TWindow {
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  int width = 0, height = 0;
};

// The jobs: regions of the plane at most this many columns wide and rows high.
inline constexpr int kTileColumns = 8;
inline constexpr int kTileRows = 32;

struct TTile {
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;  // columns [c0, c1), rows [r0, r1)
  TWork work = 0;                      // what its first round may spend
  int index = 0;                       // its place in Descend's list
};

// The keys of the caches of F's parts, per column and per row: a pixel's grid (PixelDecider.h),
// then a region's span of lines from that one, by the span's length: one key for each power of
// two, the few spans that share one being computed each time they are met. A span of one line
// is the pixel's whole interval.
inline constexpr int kSpanKeys = 13;  // spans of 2 to 2^14 - 1 lines
inline constexpr int kLineCacheKeys = kLineKeys + kSpanKeys;
// The memory the values of one axis's parts may take: at the largest sizes, fewer parts are
// kept.
inline constexpr std::size_t kPartsCacheBytes = std::size_t(8) << 20;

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
  TBox BoxOf(int c0, int c1, int r0, int r1) const;
  // Bounds within the pixel's exact square, where its witnesses lie.
  TInnerBounds InnerBoundsOf(int column, int row) const;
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
  // Each pixel takes at most kFirstPixelWork of its share; those it starves are listed.
  void DecideRegion(const TTile& region, const std::atomic<bool>& stop, TWork& work,
                    std::vector<TStarved>& starved);
  // Whether the pixel is undecided for want of work.
  bool DecidePixel(int column, int row, TWork& work);
  void MarkUndecided(const TTile& region);

  TSetEvaluator evaluator_;
  TWorkCosts costs_;
  TWindow window_;
  bool keep_witnesses_;
  std::vector<TInterval>
      column_edges_;  // world x of the left edge of each column, and the last's right
  std::vector<TInterval> row_edges_;  // world y of the top edge of each row, and the last's bottom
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
