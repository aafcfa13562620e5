#include "FaithfulPicture.h"

#include <algorithm>

namespace faithful {

TFaithfulPicture::TFaithfulPicture(TProgramView program, const TWindow& window, bool keep_witnesses)
    : evaluator_(program, PartsWithin(window)),
      window_(window),
      keep_witnesses_(keep_witnesses),
      geometry_(window),
      kinds_(std::size_t(window.width) * std::size_t(window.height), TPixelKind::Empty),
      witnesses_(keep_witnesses ? kinds_.size() : 0) {
  const TAxisParts& parts = evaluator_.Parts();
  if (!parts.x.empty() || !parts.y.empty()) {
    column_parts_ = std::make_unique<TAxisCache>(parts.x, true, window.width, kLineCacheKeys);
    row_parts_ = std::make_unique<TAxisCache>(parts.y, false, window.height, kLineCacheKeys);
  }
}

std::vector<TTile> TFaithfulPicture::Descend() const {
  std::vector<TTile> tiles;
  if (window_.width > 0 && window_.height > 0) {
    const TUpwardRounding upward;
    DescendFrom({0, window_.width, 0, window_.height}, tiles);
  }
  std::sort(tiles.begin(), tiles.end(), [](const TTile& a, const TTile& b) {
    return a.c0 != b.c0 ? a.c0 < b.c0 : a.r0 < b.r0;
  });
  return tiles;
}

bool TFaithfulPicture::RegionEmpty(const TTile& region, const TBox& box) const {
  TPartsRoom room;
  const TLineCaches caches{column_parts_.get(), row_parts_.get()};
  const TPartValues* parts = caches.Over(region.c0, SpanKey(region.c1 - region.c0), box.x,
                                         region.r0, SpanKey(region.r1 - region.r0), box.y, room);
  return evaluator_.Evaluate(box, parts).empty;
}

// Splits keep the tiles' grid: every cut falls on a multiple of the tile's size.
void TFaithfulPicture::DescendFrom(const TTile& region, std::vector<TTile>& tiles) const {
  if (RegionEmpty(region, BoxOf(region.c0, region.c1, region.r0, region.r1))) return;
  if (region.c1 - region.c0 <= kTileColumns && region.r1 - region.r0 <= kTileRows) {
    tiles.push_back(region);
    return;
  }
  for (const TTile& part : QuartersOnTileGrid(region))
    if (part.c0 < part.c1 && part.r0 < part.r1) DescendFrom(part, tiles);
}

void TFaithfulPicture::DecideTile(const TTile& tile, const std::atomic<bool>& stop) {
  const TUpwardRounding upward;
  DecideRegion(tile, stop);
}

void TFaithfulPicture::DecideRegion(const TTile& region, const std::atomic<bool>& stop) {
  if (stop.load(std::memory_order_relaxed)) return;
  const int columns = region.c1 - region.c0, rows = region.r1 - region.r0;
  const TBox box = BoxOf(region.c0, region.c1, region.r0, region.r1);
  if (columns == 1 && rows == 1) {
    TWitness witness;
    const TPixelLines lines{{column_parts_.get(), row_parts_.get()}, region.c0, region.r0};
    const TPixelKind kind =
        TPixelDecider(evaluator_, box, InnerBoundsOf(region.c0, region.r0), lines).Decide(witness);
    kinds_[Index(region.c0, region.r0)] = kind;
    if (keep_witnesses_ && kind == TPixelKind::Curve)
      witnesses_[Index(region.c0, region.r0)] = witness;
    return;
  }
  if (RegionEmpty(region, box)) return;
  for (const TTile& part : Quarters(region))
    if (part.c0 < part.c1 && part.r0 < part.r1) DecideRegion(part, stop);
}

void DecideAll(TFaithfulPicture& picture, TJobRunner& runner) {
  const std::atomic<bool> stop{false};
  std::vector<TJob> jobs;
  for (const TTile& tile : picture.Descend())
    jobs.push_back(
        [&picture, tile](const std::atomic<bool>& stop) { picture.DecideTile(tile, stop); });
  runner.Run(jobs, stop);
}

}  // namespace faithful
