/*
 * Finds the kind of each pixel by interval bounds, going from the whole plane to tiles to single
 * pixels. The constructor prepares one evaluator per atom; Descend fills the regions whose bounds
 * settle them and shares the remaining work among the tiles it returns. DecideTile then quarters
 * its tile down to pixels and passes those that ran short of work to second_rounds_, which Descend
 * must have begun. Results meet in kinds_, where each step writes just the pixels of its own
 * region.
 */
#include "RelationPicture.h"

#include <algorithm>

namespace faithful {
namespace {

TRelationKind KindOf(relation::TVerdict verdict) {
  return verdict == relation::TVerdict::Curve    ? TRelationKind::Curve
         : verdict == relation::TVerdict::Region ? TRelationKind::Region
                                                 : TRelationKind::Empty;
}

}  // namespace

relation::TRelation WithLettersFixed(const relation::TRelation& relation,
                                     const graph2d::TVariableView& variables) {
  relation::TRelation fixed = relation;
  for (relation::TAtom& atom : fixed.atoms) {
    // This calls the overload for a single program, so it is no recursion.
    atom.program = WithLettersFixed(atom.program, variables);
    atom.program.push_back({});  // the end item that closes an atom's program
  }
  return fixed;
}

TRelationPicture::TRelationPicture(const relation::TRelation& relation, const TWindow& window)
    : relation_(relation),
      window_(window),
      geometry_(window),
      kinds_(std::size_t(window.width) * std::size_t(window.height), TRelationKind::Empty) {
  const std::size_t n = relation.atoms.size();
  const int parts = PartsWithin(window, n);
  evaluators_.resize(n);
  column_parts_.resize(n);
  row_parts_.resize(n);
  sides_.resize(n);
  atoms_.resize(n);
  for (std::size_t a = 0; a < n; ++a) {
    atoms_[a].comparison = relation.atoms[a].comparison;
    // An atom that cannot run keeps its slot and comparison, so indices still match
    // relation.atoms, but has a null evaluator and adds nothing to cost_.
    if (!WellFormed(relation.atoms[a].program)) continue;
    evaluators_[a] = std::make_unique<TSetEvaluator>(relation.atoms[a].program, parts);
    // atoms_ holds plain pointers into objects owned by the vectors of unique_ptr, so those must
    // live as long as it does.
    atoms_[a].evaluator = evaluators_[a].get();
    atoms_[a].costs = CostsOf(relation.atoms[a].program);
    cost_ += atoms_[a].costs.ordinary;
    sides_[a] =
        std::make_unique<TOpenSides>(evaluators_[a]->Program(), atoms_[a].costs, window.x1,
                                     window.x2, window.y1, window.y2, window.width, window.height);
    atoms_[a].sides = sides_[a].get();
    const TAxisParts& split = evaluators_[a]->Parts();
    if (split.x.empty() && split.y.empty()) continue;
    column_parts_[a] = std::make_unique<TAxisCache>(split.x, true, window.width, kLineCacheKeys);
    row_parts_[a] = std::make_unique<TAxisCache>(split.y, false, window.height, kLineCacheKeys);
    atoms_[a].caches = {column_parts_[a].get(), row_parts_[a].get()};
  }
}

bool TRelationPicture::DecidedWhole(const TTile& region, TRelationDecider& decider, TWork& work) {
  const TVerdictBounds bounds =
      decider.RegionBounds(region, BoxOf(region.c0, region.c1, region.r0, region.r1), work);
  // Bounds from False to Region, say, settle nothing: no pixel is written, though the evaluation
  // has still been paid for.
  if (bounds.least != bounds.most) return false;
  // Every pixel starts empty.
  if (bounds.most != relation::TVerdict::False)
    for (int r = region.r0; r < region.r1; ++r)
      std::fill_n(kinds_.begin() + std::ptrdiff_t(Index(region.c0, r)), region.c1 - region.c0,
                  KindOf(bounds.most));
  return true;
}

std::vector<TTile> TRelationPicture::Descend() {
  std::vector<TTile> tiles;
  if (window_.width > 0 && window_.height > 0) {
    const TUpwardRounding upward;
    TRelationDecider decider(atoms_, relation_);
    const TWork all = std::max(kWorkPerPixel * window_.width * window_.height, kWorkPerPicture);
    TWork work = all;
    DescendFrom({0, window_.width, 0, window_.height}, decider, tiles, work);
    ShareByPixels(tiles, std::max<TWork>(cost_, 1), work);
    // With 1000 at the start, 100 left over and 600 handed to tiles, the descent itself cost 300.
    descent_spent_ = all - work;
    for (const TTile& tile : tiles) descent_spent_ -= tile.work;  // the tiles count their own
  }
  std::sort(tiles.begin(), tiles.end(), [](const TTile& a, const TTile& b) {
    return a.c0 != b.c0 ? a.c0 < b.c0 : a.r0 < b.r0;
  });
  second_rounds_.Begin(tiles);
  return tiles;
}

void TRelationPicture::DescendFrom(const TTile& region, TRelationDecider& decider,
                                   std::vector<TTile>& tiles, TWork& work) {
  DescendToTiles(region, cost_, tiles, work, [&](const TTile& part, TWork& share) {
    // The cost is tested first, so a share of 40 against a cost of 50 skips the evaluation and
    // leaves the region undecided.
    return cost_ <= share && DecidedWhole(part, decider, share);
  });
}

void TRelationPicture::DecideTile(const TTile& tile, const std::atomic<bool>& stop) {
  const TUpwardRounding upward;
  // Each call has its own decider, so Starved() never reflects a pixel of another thread's tile.
  TRelationDecider decider(atoms_, relation_);
  TTilePool first{tile.work, PixelsOf(tile)};
  std::vector<TStarved> starved;
  DecideRegion(tile, decider, stop, first, starved);
  second_rounds_.Run(
      tile.index, tile.work - first.left, first.left, starved, stop,
      [&](TStarved& pixel, TWork& work) { DecidePixel(pixel.column, pixel.row, decider, work); });
}

bool TRelationPicture::DecidePixel(int column, int row, TRelationDecider& decider, TWork& work) {
  const TRelationKind kind = decider.Decide(column, row, BoxOf(column, column + 1, row, row + 1),
                                            InnerBoundsOf(column, row), work);
  kinds_[Index(column, row)] = kind;
  // A pixel left undecided although its work sufficed is not reported, so it gets no second round.
  return kind == TRelationKind::Undecided && decider.Starved();
}

// Pixels start as Empty, which claims a proof, so a region given up must be overwritten
// explicitly.
void TRelationPicture::MarkUndecided(const TTile& region) {
  for (int r = region.r0; r < region.r1; ++r)
    std::fill_n(kinds_.begin() + std::ptrdiff_t(Index(region.c0, r)), region.c1 - region.c0,
                TRelationKind::Undecided);
}

void TRelationPicture::DecideRegion(const TTile& region, TRelationDecider& decider,
                                    const std::atomic<bool>& stop, TTilePool& pool,
                                    std::vector<TStarved>& starved) {
  if (stop.load(std::memory_order_relaxed)) return;
  const std::int64_t pixels = PixelsOf(region);
  TWork allowance = pool.AllowanceFor(pixels);
  const TWork given = allowance;
  if (pixels == 1) {
    // The cap keeps one hard pixel from draining the pool early; what it leaves unused stays there
    // for the others.
    allowance = std::min(allowance, kFirstPixelWork);
    const TWork had = allowance;
    if (DecidePixel(region.c0, region.r0, decider, allowance))
      starved.push_back({region.c0, region.r0, had});
    pool.left -= had - allowance;
    pool.pixels -= 1;
    return;
  }
  // Not even one evaluation is affordable here, so the region is given up without being queued as
  // starved.
  if (cost_ > allowance) {
    pool.pixels -= pixels;
    return MarkUndecided(region);
  }
  const bool whole = DecidedWhole(region, decider, allowance);
  // The failed attempt is charged before the split because the quarters draw on the same pool;
  // they also take their own pixels off its count.
  pool.left -= given - allowance;
  if (whole) {
    pool.pixels -= pixels;
    return;
  }
  // A region one pixel wide has quarters of no width, which are skipped.
  for (const TTile& part : Quarters(region))
    if (part.c0 < part.c1 && part.r0 < part.r1) DecideRegion(part, decider, stop, pool, starved);
}

void DecideAll(TRelationPicture& picture, TJobRunner& runner) {
  const std::atomic<bool> stop{false};
  std::vector<TJob> jobs;
  // The tiles' vector dies with this loop, so each job copies its tile; the picture is held by
  // reference and must outlive the run.
  for (const TTile& tile : picture.Descend())
    jobs.push_back(
        [&picture, tile](const std::atomic<bool>& stop) { picture.DecideTile(tile, stop); });
  runner.Run(jobs, stop);
}

}  // namespace faithful
