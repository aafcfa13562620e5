#include "FaithfulPicture.h"

#include <algorithm>
#include <bit>

namespace faithful {
namespace {

TInterval HullOf(const TInterval& a, const TInterval& b) {
  return TInterval(std::min(a.lower(), b.lower()), std::max(a.upper(), b.upper()));
}

// The numbers certainly between two edges, each known to lie within its interval: empty
// (low > high) where the intervals meet or overlap.
void InnerBetween(const TInterval& a, const TInterval& b, double& low, double& high) {
  const bool increasing = a.upper() <= b.lower();
  low = increasing ? a.upper() : b.upper();
  high = increasing ? b.lower() : a.lower();
  if (!increasing && !(b.upper() <= a.lower())) low = 1.0, high = 0.0;
}

// The parts per axis whose values fit the budget, for the longer axis.
int PartsWithin(const TWindow& window) {
  const std::size_t each = std::size_t(std::max({window.width, window.height, 1})) *
                           std::size_t(kLineCacheKeys) * sizeof(TValue);
  return int(std::min(kPartsCacheBytes / each, std::size_t(kMaxAxisParts)));
}

// A picture long enough to have spans beyond the last key keeps no parts, so has no caches.
static_assert(kPartsCacheBytes / (std::size_t(kLineCacheKeys) * sizeof(TValue)) <
              std::size_t(1) << (kSpanKeys + 1));

int SpanKey(int lines) {
  return lines == 1 ? 0 : kLineKeys + int(std::bit_width(unsigned(lines))) - 2;
}

}  // namespace

TFaithfulPicture::TFaithfulPicture(TProgramView program, const TWindow& window, bool keep_witnesses)
    : evaluator_(program, PartsWithin(window)),
      window_(window),
      keep_witnesses_(keep_witnesses),
      kinds_(std::size_t(window.width) * std::size_t(window.height), TPixelKind::Empty),
      witnesses_(keep_witnesses ? kinds_.size() : 0) {
  const TUpwardRounding upward;
  // Pixel c is centred on X1 + c (X2 - X1) / W, so its edges lie half a step either side.
  const TInterval step_x = (TInterval(window.x2) - window.x1) / double(window.width);
  const TInterval step_y = (TInterval(window.y2) - window.y1) / double(window.height);
  for (int c = 0; c <= window.width; ++c)
    column_edges_.push_back(TInterval(window.x1) + (TInterval(double(c)) - 0.5) * step_x);
  for (int r = 0; r <= window.height; ++r)
    row_edges_.push_back(TInterval(window.y2) - (TInterval(double(r)) - 0.5) * step_y);
  const TAxisParts& parts = evaluator_.Parts();
  if (!parts.x.empty() || !parts.y.empty()) {
    column_parts_ = std::make_unique<TAxisCache>(parts.x, true, window.width, kLineCacheKeys);
    row_parts_ = std::make_unique<TAxisCache>(parts.y, false, window.height, kLineCacheKeys);
  }
}

TBox TFaithfulPicture::BoxOf(int c0, int c1, int r0, int r1) const {
  return {HullOf(column_edges_[c0], column_edges_[c1]), HullOf(row_edges_[r0], row_edges_[r1])};
}

TInnerBounds TFaithfulPicture::InnerBoundsOf(int column, int row) const {
  TInnerBounds inner;
  InnerBetween(column_edges_[column], column_edges_[column + 1], inner.x_low, inner.x_high);
  InnerBetween(row_edges_[row], row_edges_[row + 1], inner.y_low, inner.y_high);
  return inner;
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
  const int columns = region.c1 - region.c0, rows = region.r1 - region.r0;
  if (columns <= kTileColumns && rows <= kTileRows) {
    tiles.push_back(region);
    return;
  }
  const auto cut = [](int from, int count, int grid) {
    return count <= grid ? from + count : from + std::max(grid, count / 2 / grid * grid);
  };
  const int cm = cut(region.c0, columns, kTileColumns), rm = cut(region.r0, rows, kTileRows);
  for (const TTile& part :
       {TTile{region.c0, cm, region.r0, rm}, TTile{cm, region.c1, region.r0, rm},
        TTile{region.c0, cm, rm, region.r1}, TTile{cm, region.c1, rm, region.r1}})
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
  const int cm = region.c0 + (columns + 1) / 2, rm = region.r0 + (rows + 1) / 2;
  for (const TTile& part :
       {TTile{region.c0, cm, region.r0, rm}, TTile{cm, region.c1, region.r0, rm},
        TTile{region.c0, cm, rm, region.r1}, TTile{cm, region.c1, rm, region.r1}})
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
