/*
 * Decides pixels by spending a bounded budget from the whole window downward. Descend drops the
 * regions proven empty and shares the remaining work among the other tiles; DecideTile then
 * quarters a tile down to single pixels, which draw on the tile's pool. Pixels that run out are
 * listed with the signs they found and tried again in the second rounds. Descend must come first,
 * since it prepares those rounds. Pixels start as Empty, so a region proven empty needs no
 * writing.
 */
#include "FaithfulPicture.h"

#include <algorithm>
#include <array>

namespace faithful {

// Members are initialised in their declared order, and this relies on it: witnesses_ takes its
// size from kinds_, and the sides are built from the finished evaluator_.
TFaithfulPicture::TFaithfulPicture(TProgramView program, const TWindow& window, bool keep_witnesses)
    : evaluator_(program, PartsWithin(window)),
      costs_(CostsOf(program)),
      window_(window),
      keep_witnesses_(keep_witnesses),
      geometry_(window),
      kinds_(std::size_t(window.width) * std::size_t(window.height), TPixelKind::Empty),
      witnesses_(keep_witnesses ? kinds_.size() : 0) {
  // The sides evaluate the evaluator's program, its pairs of one subexpression joined.
  sides_ = std::make_unique<TOpenSides>(evaluator_.Program(), costs_, window.x1, window.x2,
                                        window.y1, window.y2, window.width, window.height);
  const TAxisParts& parts = evaluator_.Parts();
  // Without parts both pointers stay null and are handed on that way to the evaluations.
  if (!parts.x.empty() || !parts.y.empty()) {
    column_parts_ = std::make_unique<TAxisCache>(parts.x, true, window.width, kLineCacheKeys);
    row_parts_ = std::make_unique<TAxisCache>(parts.y, false, window.height, kLineCacheKeys);
  }
}

std::vector<TTile> TFaithfulPicture::Descend() {
  std::vector<TTile> tiles;
  if (window_.width > 0 && window_.height > 0) {
    const TUpwardRounding upward;
    const TWork all = std::max(kWorkPerPixel * window_.width * window_.height, kWorkPerPicture);
    TWork work = all;
    DescendFrom({0, window_.width, 0, window_.height}, tiles, work);
    // What the regions proven empty left goes to the tiles, by their pixels; a tile that cannot
    // pay for its own evaluation stays undecided.
    ShareByPixels(tiles, costs_.ordinary, work);
    // If all is 1000, the tiles hold 700 and 50 stays unshared, the descent itself spent 250.
    descent_spent_ = all - work;
    for (const TTile& tile : tiles) descent_spent_ -= tile.work;  // the tiles count their own
  }
  std::sort(tiles.begin(), tiles.end(), [](const TTile& a, const TTile& b) {
    return a.c0 != b.c0 ? a.c0 < b.c0 : a.r0 < b.r0;
  });
  second_rounds_.Begin(tiles);
  return tiles;
}

// True is a proof, while false only means that none was found.
bool TFaithfulPicture::RegionEmpty(const TTile& region, const TBox& box, TWork& work) const {
  if (costs_.ordinary > work) return false;
  work -= costs_.ordinary;
  TPartsRoom room;
  const TLineCaches caches{column_parts_.get(), row_parts_.get()};
  const TPartValues* parts = caches.Over(region.c0, SpanKey(region.c1 - region.c0), box.x,
                                         region.r0, SpanKey(region.r1 - region.r0), box.y, room);
  const TValue v = evaluator_.EvaluateOrdinary(box, parts);
  if (ProvenEmpty(v)) return true;
  // The sets are a second attempt, paid for separately from what the first left; the ordinary cost
  // stays spent either way.
  if (!evaluator_.WorthSets(v) || costs_.sets > work) return false;
  work -= costs_.sets;
  return evaluator_.SetsProveEmpty(box);
}

// Splits keep the tiles' grid: every cut falls on a multiple of the tile's size.
void TFaithfulPicture::DescendFrom(const TTile& region, std::vector<TTile>& tiles,
                                   TWork& work) const {
  DescendToTiles(region, costs_.ordinary, tiles, work, [this](const TTile& part, TWork& share) {
    return RegionEmpty(part, BoxOf(part.c0, part.c1, part.r0, part.r1), share);
  });
}

void TFaithfulPicture::DecideTile(const TTile& tile, const std::atomic<bool>& stop) {
  // The rounding mode belongs to the thread, so each job sets it for itself.
  const TUpwardRounding upward;
  TTilePool first{tile.work, PixelsOf(tile)};
  std::vector<TStarved> starved;
  DecideRegion(tile, stop, first, starved);
  // Called even when no pixel starved, so that this tile's spending and remainder are still
  // counted for its strip.
  second_rounds_.Run(tile.index, tile.work - first.left, first.left, starved, stop,
                     [this](TStarved& pixel, TWork& work) {
                       DecidePixel(pixel.column, pixel.row, work, &pixel.signs, true);
                     });
}

// With recall, signs must not be null, as it is read without a test.
bool TFaithfulPicture::DecidePixel(int column, int row, TWork& work,
                                   std::array<std::uint8_t, kSubGrid * kSubGrid>* signs,
                                   bool recall) {
  TWitness witness;
  const TPixelLines lines{{column_parts_.get(), row_parts_.get()}, column, row};
  TPixelDecider decider(evaluator_, costs_, BoxOf(column, column + 1, row, row + 1),
                        InnerBoundsOf(column, row), lines, sides_.get());
  if (recall) decider.Recall(*signs);
  const TPixelKind kind = decider.Decide(witness, work);
  if (signs && !recall) *signs = decider.Signs();
  kinds_[Index(column, row)] = kind;
  if (keep_witnesses_ && kind == TPixelKind::Curve) witnesses_[Index(column, row)] = witness;
  // A pixel left undecided for another reason is not reported, so it gets no second round.
  return kind == TPixelKind::Undecided && decider.Starved();
}

void TFaithfulPicture::MarkUndecided(const TTile& region) {
  for (int r = region.r0; r < region.r1; ++r)
    std::fill_n(kinds_.begin() + std::ptrdiff_t(Index(region.c0, r)), region.c1 - region.c0,
                TPixelKind::Undecided);
}

void TFaithfulPicture::DecideRegion(const TTile& region, const std::atomic<bool>& stop,
                                    TTilePool& pool, std::vector<TStarved>& starved) {
  if (stop.load(std::memory_order_relaxed)) return;
  const std::int64_t pixels = PixelsOf(region);
  TWork allowance = pool.AllowanceFor(pixels);
  const TWork given = allowance;
  if (pixels == 1) {
    // had records the capped amount, so had - allowance is what the pixel spent.
    allowance = std::min(allowance, kFirstPixelWork);
    TStarved pixel{region.c0, region.r0, allowance};
    if (DecidePixel(region.c0, region.r0, allowance, &pixel.signs)) starved.push_back(pixel);
    pool.left -= pixel.had - allowance;
    pool.pixels -= 1;
    return;
  }
  // The pixels leave the pool but their work stays in it, for the parts still to come.
  if (costs_.ordinary > allowance) {
    pool.pixels -= pixels;
    return MarkUndecided(region);
  }
  const bool empty =
      RegionEmpty(region, BoxOf(region.c0, region.c1, region.r0, region.r1), allowance);
  // Takes only what was spent, not the whole allowance; the quarters ask the pool afresh.
  pool.left -= given - allowance;
  if (empty) {
    pool.pixels -= pixels;
    return;
  }
  // A quarter without pixels must be skipped, since it would never reach the single-pixel case
  // that ends the recursion.
  for (const TTile& part : Quarters(region))
    if (part.c0 < part.c1 && part.r0 < part.r1) DecideRegion(part, stop, pool, starved);
}

void DecideAll(TFaithfulPicture& picture, TJobRunner& runner) {
  const std::atomic<bool> stop{false};
  std::vector<TJob> jobs;
  // Each job copies its tile because the vector from Descend is gone after the loop; the picture
  // is held by reference and must outlive the run.
  for (const TTile& tile : picture.Descend())
    jobs.push_back(
        [&picture, tile](const std::atomic<bool>& stop) { picture.DecideTile(tile, stop); });
  runner.Run(jobs, stop);
}

}  // namespace faithful
