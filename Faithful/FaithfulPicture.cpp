#include "FaithfulPicture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace faithful {
namespace {

TInterval HullOf(const TInterval& a, const TInterval& b) {
  return TInterval(std::min(a.lower(), b.lower()), std::max(a.upper(), b.upper()));
}

// The numbers certainly between two edges, each known to lie within its interval, the lower
// edge included and the upper left out (OpenSides.h): empty (low > high) where the intervals
// meet or overlap. An edge's bound equals the edge only where every step computing it was
// exact, and then both bounds do: so the upper edge's lower bound lies below it unless that
// edge is a double, which the number before it leaves out.
void InnerBetween(const TInterval& a, const TInterval& b, double& low, double& high) {
  const bool increasing = a.upper() <= b.lower();
  low = increasing ? a.upper() : b.upper();
  const TInterval& upper = increasing ? b : a;
  high = upper.lower() < upper.upper()
             ? upper.lower()
             : std::nextafter(upper.lower(), -std::numeric_limits<double>::infinity());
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

std::int64_t PixelsOf(const TTile& t) {
  return std::int64_t(t.c1 - t.c0) * std::int64_t(t.r1 - t.r0);
}

// The region's four parts, the empty ones left out, each given its share of work in turn
// (Work.h): what a part leaves goes on to the next.
template <class F>
void ShareAmong(const std::array<TTile, 4>& parts, TWork& work, F&& decide) {
  std::int64_t remaining = 0;
  for (const TTile& part : parts) remaining += PixelsOf(part);
  for (const TTile& part : parts) {
    if (part.c0 >= part.c1 || part.r0 >= part.r1) continue;
    const TWork share = ShareOf(work, PixelsOf(part), remaining);
    TWork left = share;
    decide(part, left);
    work -= share - left;
    remaining -= PixelsOf(part);
  }
}

int SpanKey(int lines) {
  return lines == 1 ? 0 : kLineKeys + int(std::bit_width(unsigned(lines))) - 2;
}

}  // namespace

TFaithfulPicture::TFaithfulPicture(TProgramView program, const TWindow& window, bool keep_witnesses)
    : evaluator_(program, PartsWithin(window)),
      costs_(CostsOf(program)),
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
  sides_ = std::make_unique<TOpenSides>(program, costs_, window.x1, window.x2, window.y1, window.y2,
                                        window.width, window.height);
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

std::vector<TTile> TFaithfulPicture::Descend() {
  std::vector<TTile> tiles;
  if (window_.width > 0 && window_.height > 0) {
    const TUpwardRounding upward;
    const TWork all = std::max(kWorkPerPixel * window_.width * window_.height, kWorkPerPicture);
    TWork work = all;
    DescendFrom({0, window_.width, 0, window_.height}, tiles, work);
    // What the regions proven empty left goes to the tiles, by their pixels; a tile that cannot
    // pay for its own evaluation stays undecided.
    std::int64_t remaining = 0;
    for (const TTile& tile : tiles)
      if (tile.work >= costs_.ordinary) work += tile.work, remaining += PixelsOf(tile);
    descent_spent_ = all - work;
    for (TTile& tile : tiles) {
      if (tile.work < costs_.ordinary) continue;
      tile.work = ShareOf(work, PixelsOf(tile), remaining);
      work -= tile.work;
      remaining -= PixelsOf(tile);
    }
  }
  std::sort(tiles.begin(), tiles.end(), [](const TTile& a, const TTile& b) {
    return a.c0 != b.c0 ? a.c0 < b.c0 : a.r0 < b.r0;
  });
  std::vector<int> strip_of;
  for (TTile& tile : tiles) {
    tile.index = int(strip_of.size());
    strip_of.push_back(tile.c0 / kTileColumns);
  }
  second_rounds_.Begin(strip_of);
  return tiles;
}

bool TFaithfulPicture::RegionEmpty(const TTile& region, const TBox& box, TWork& work) const {
  if (costs_.ordinary > work) return false;
  work -= costs_.ordinary;
  TPartsRoom room;
  const TLineCaches caches{column_parts_.get(), row_parts_.get()};
  const TPartValues* parts = caches.Over(region.c0, SpanKey(region.c1 - region.c0), box.x,
                                         region.r0, SpanKey(region.r1 - region.r0), box.y, room);
  const TValue v = evaluator_.EvaluateOrdinary(box, parts);
  if (ProvenEmpty(v)) return true;
  if (!evaluator_.WorthSets(v) || costs_.sets > work) return false;
  work -= costs_.sets;
  return evaluator_.SetsProveEmpty(box);
}

// Splits keep the tiles' grid: every cut falls on a multiple of the tile's size.
void TFaithfulPicture::DescendFrom(const TTile& region, std::vector<TTile>& tiles,
                                   TWork& work) const {
  const int columns = region.c1 - region.c0, rows = region.r1 - region.r0;
  const bool affordable = costs_.ordinary <= work;
  if (RegionEmpty(region, BoxOf(region.c0, region.c1, region.r0, region.r1), work)) return;
  if (columns <= kTileColumns && rows <= kTileRows) {
    tiles.push_back({region.c0, region.c1, region.r0, region.r1, work});
    work = 0;
    return;
  }
  const auto cut = [](int from, int count, int grid) {
    return count <= grid ? from + count : from + std::max(grid, count / 2 / grid * grid);
  };
  const int cm = cut(region.c0, columns, kTileColumns), rm = cut(region.r0, rows, kTileRows);
  const std::array<TTile, 4> parts{
      TTile{region.c0, cm, region.r0, rm}, TTile{cm, region.c1, region.r0, rm},
      TTile{region.c0, cm, rm, region.r1}, TTile{cm, region.c1, rm, region.r1}};
  // A region the work cannot pay for is undecided: its tiles go out with nothing to spend.
  if (!affordable) work = 0;
  ShareAmong(parts, work,
             [&](const TTile& part, TWork& share) { DescendFrom(part, tiles, share); });
}

void TFaithfulPicture::DecideTile(const TTile& tile, const std::atomic<bool>& stop) {
  const TUpwardRounding upward;
  TWork work = tile.work;
  std::vector<TStarved> starved;
  DecideRegion(tile, stop, work, starved);
  if (!second_rounds_.Finish(tile.index, tile.work - work, work, starved)) return;
  // The strip's second round: each starved pixel in turn takes its share of what the strip's
  // tiles left, and is decided anew where that share is the larger.
  const TWork pool = work;
  for (std::size_t k = 0; k < starved.size() && !stop.load(std::memory_order_relaxed); ++k) {
    const TWork share = ShareOf(work, 1, std::int64_t(starved.size() - k));
    if (share <= starved[k].had) continue;
    TWork left = share;
    DecidePixel(starved[k].column, starved[k].row, left);
    work -= share - left;
  }
  second_rounds_.AddSpent(tile.index, pool - work);
}

bool TFaithfulPicture::DecidePixel(int column, int row, TWork& work) {
  TWitness witness;
  const TPixelLines lines{{column_parts_.get(), row_parts_.get()}, column, row};
  TPixelDecider decider(evaluator_, costs_, BoxOf(column, column + 1, row, row + 1),
                        InnerBoundsOf(column, row), lines, sides_.get());
  const TPixelKind kind = decider.Decide(witness, work);
  kinds_[Index(column, row)] = kind;
  if (keep_witnesses_ && kind == TPixelKind::Curve) witnesses_[Index(column, row)] = witness;
  return kind == TPixelKind::Undecided && decider.Starved();
}

void TFaithfulPicture::MarkUndecided(const TTile& region) {
  for (int c = region.c0; c < region.c1; ++c)
    for (int r = region.r0; r < region.r1; ++r) kinds_[Index(c, r)] = TPixelKind::Undecided;
}

void TFaithfulPicture::DecideRegion(const TTile& region, const std::atomic<bool>& stop, TWork& work,
                                    std::vector<TStarved>& starved) {
  if (stop.load(std::memory_order_relaxed)) return;
  const int columns = region.c1 - region.c0, rows = region.r1 - region.r0;
  if (columns == 1 && rows == 1) {
    const TWork had = std::min(work, kFirstPixelWork);
    TWork left = had;
    if (DecidePixel(region.c0, region.r0, left)) starved.push_back({region.c0, region.r0, had});
    work -= had - left;
    return;
  }
  if (costs_.ordinary > work) return MarkUndecided(region);
  if (RegionEmpty(region, BoxOf(region.c0, region.c1, region.r0, region.r1), work)) return;
  const int cm = region.c0 + (columns + 1) / 2, rm = region.r0 + (rows + 1) / 2;
  const std::array<TTile, 4> parts{
      TTile{region.c0, cm, region.r0, rm}, TTile{cm, region.c1, region.r0, rm},
      TTile{region.c0, cm, rm, region.r1}, TTile{cm, region.c1, rm, region.r1}};
  ShareAmong(parts, work,
             [&](const TTile& part, TWork& share) { DecideRegion(part, stop, share, starved); });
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
