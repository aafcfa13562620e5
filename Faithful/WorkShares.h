// How the picture's work (Work.h) is shared out among regions, tiles and pixels, for the
// pictures of curves and of relations alike. Every share depends only on the order of the
// parts and on what those before it left, never on which thread decides what first.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "PictureGeometry.h"
#include "Work.h"

namespace faithful {

inline std::int64_t PixelsOf(const TTile& t) {
  return std::int64_t(t.c1 - t.c0) * std::int64_t(t.r1 - t.r0);
}

// The region's four parts (of the descent to the tiles), the empty ones left out, each given
// its pixels' share of what is left in turn: what a part leaves goes on to the next.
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

// The descent from a region to the tiles: a region that `whole(region, work)` decides (paid
// from work) is done; a region of one tile's size goes out as a tile with what it has; any
// other is cut into quarters on the tiles' grid, which share its work. A region that cannot
// pay for its first evaluation (`cost`) is undecided: its tiles go out with nothing to spend.
template <class Whole>
void DescendToTiles(const TTile& region, TWork cost, std::vector<TTile>& tiles, TWork& work,
                    Whole&& whole) {
  const bool affordable = cost <= work;
  if (whole(region, work)) return;
  if (region.c1 - region.c0 <= kTileColumns && region.r1 - region.r0 <= kTileRows) {
    TTile tile = region;
    tile.work = work;
    tiles.push_back(tile);
    work = 0;
    return;
  }
  if (!affordable) work = 0;
  ShareAmong(QuartersOnTileGrid(region), work, [&](const TTile& part, TWork& share) {
    DescendToTiles(part, cost, tiles, share, whole);
  });
}

// What a tile's first round has left, and how many of its pixels it has not yet reached. The
// regions and pixels of a tile are decided in turn, each drawing from what is left: a part of n
// pixels may take its share of it, or more, as long as what is left after it keeps
// kReservePerPixel for each pixel not yet reached. So a pixel that needs much takes what the
// others will not need where the tile has plenty, and only its share where it has not.
struct TTilePool {
  TWork left = 0;
  std::int64_t pixels = 0;

  TWork AllowanceFor(std::int64_t n) const {
    const TWork share = ShareOf(left, n, pixels);
    const TWork beyond = left - (pixels - n) * kReservePerPixel;
    return std::max(share, beyond);
  }
};

// Gives work and the tiles' own to the tiles that can pay for their first evaluation (`cost`),
// by their pixels; work keeps what is left over.
void ShareByPixels(std::vector<TTile>& tiles, TWork cost, TWork& work);

// A pixel whose first share of work ran out, that share, and the signs its grid's points were
// found to have (PixelDecider.h), kept for its second round.
struct TStarved {
  int column = 0, row = 0;
  TWork had = 0;
  std::array<std::uint8_t, kSubGrid * kSubGrid> signs{};
};

// The second round of each strip of tiles (kTileColumns wide): once every tile of a strip has
// had its first round, what they left goes to the pixels they starved. Tiles are decided on any
// thread, in any order; the one decided last in its strip gets the strip's second round, which
// is the same whichever tile that is, since what the tiles left is summed and their starved
// pixels listed in the tiles' order.
class TSecondRounds {
 public:
  // Numbers the tiles (ordered by strip) in their index.
  void Begin(std::vector<TTile>& tiles);
  // Keeps what tile k spent, left and starved; true when it was the last of its strip, and then
  // left and starved are the strip's.
  bool Finish(int tile, TWork spent, TWork& left, std::vector<TStarved>& starved);
  // Finish, and where tile k was the last of its strip, the strip's second round: each starved
  // pixel in turn takes its share of what the strip's tiles left, and is decided anew
  // (`decide(pixel, work)`) where that share is more than it had.
  template <class Decide>
  void Run(int tile, TWork spent, TWork left, std::vector<TStarved>& starved,
           const std::atomic<bool>& stop, Decide&& decide) {
    if (!Finish(tile, spent, left, starved)) return;
    const TWork pool = left;
    for (std::size_t k = 0; k < starved.size() && !stop.load(std::memory_order_relaxed); ++k) {
      const TWork share = ShareOf(left, 1, std::int64_t(starved.size() - k));
      if (share <= starved[k].had) continue;
      TWork rest = share;
      decide(starved[k], rest);
      left -= share - rest;
    }
    tiles_[std::size_t(tile)].spent += pool - left;
  }
  // What the tiles and their second rounds spent, once every tile has finished.
  TWork Spent() const;

 private:
  struct TTileRound {
    TWork spent = 0, left = 0;
    std::vector<TStarved> starved;
  };
  std::vector<TTileRound> tiles_;
  std::vector<int> strip_of_, first_tile_;
  std::unique_ptr<std::atomic<int>[]> tiles_left_;  // per strip
};

}  // namespace faithful
