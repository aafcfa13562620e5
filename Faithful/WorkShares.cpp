/*
 * Shares work among tiles by pixel count, then gathers what each strip's tiles leave. Begin sizes
 * the per-tile records and per-strip countdowns, so it must precede every Finish. Finish runs once
 * per tile, and Spent sums the records.
 */
#include "WorkShares.h"

namespace faithful {

void ShareByPixels(std::vector<TTile>& tiles, TWork cost, TWork& work) {
  std::int64_t remaining = 0;
  for (const TTile& tile : tiles)
    if (tile.work >= cost) work += tile.work, remaining += PixelsOf(tile);
  for (TTile& tile : tiles) {
    if (tile.work < cost) continue;
    // The last paying tile takes the whole remainder, so rounding loses nothing: 10 units over
    // three equal tiles go out as 3, 3 and 4.
    tile.work = ShareOf(work, PixelsOf(tile), remaining);
    work -= tile.work;
    remaining -= PixelsOf(tile);
  }
}

void TSecondRounds::Begin(std::vector<TTile>& tiles) {
  strip_of_.clear();
  for (TTile& tile : tiles) {
    tile.index = int(strip_of_.size());
    strip_of_.push_back(tile.c0 / kTileColumns);
  }
  tiles_.assign(tiles.size(), {});
  const int strips = strip_of_.empty() ? 0 : strip_of_.back() + 1;
  first_tile_.assign(std::size_t(strips) + 1, int(strip_of_.size()));
  tiles_left_ = std::make_unique<std::atomic<int>[]>(std::size_t(strips));
  for (int k = int(strip_of_.size()) - 1; k >= 0; --k) first_tile_[std::size_t(strip_of_[k])] = k;
  for (int s = strips - 1; s >= 0; --s) {
    // A strip without tiles takes the next strip's start, already settled by the descending order,
    // so its count is 0.
    if (first_tile_[s] > first_tile_[s + 1]) first_tile_[s] = first_tile_[s + 1];
    tiles_left_[s].store(first_tile_[s + 1] - first_tile_[s], std::memory_order_relaxed);
  }
}

bool TSecondRounds::Finish(int tile, TWork spent, TWork& left, std::vector<TStarved>& starved) {
  TTileRound& round = tiles_[std::size_t(tile)];
  round.spent = spent;
  round.left = left;
  round.starved = std::move(starved);
  const int strip = strip_of_[std::size_t(tile)];
  // Each decrement publishes its tile's record; the thread that finds 1 sees them all.
  if (tiles_left_[strip].fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
  left = 0;
  starved.clear();
  for (int k = first_tile_[strip]; k < first_tile_[strip + 1]; ++k) {
    left += tiles_[std::size_t(k)].left;
    starved.insert(starved.end(), tiles_[std::size_t(k)].starved.begin(),
                   tiles_[std::size_t(k)].starved.end());
  }
  return true;
}

TWork TSecondRounds::Spent() const {
  TWork spent = 0;
  for (const TTileRound& round : tiles_) spent += round.spent;
  return spent;
}

}  // namespace faithful
