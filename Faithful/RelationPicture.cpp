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
  atoms_.resize(n);
  for (std::size_t a = 0; a < n; ++a) {
    atoms_[a].comparison = relation.atoms[a].comparison;
    if (!WellFormed(relation.atoms[a].program)) continue;
    evaluators_[a] = std::make_unique<TSetEvaluator>(relation.atoms[a].program, parts);
    atoms_[a].evaluator = evaluators_[a].get();
    const TAxisParts& split = evaluators_[a]->Parts();
    if (split.x.empty() && split.y.empty()) continue;
    column_parts_[a] = std::make_unique<TAxisCache>(split.x, true, window.width, kLineCacheKeys);
    row_parts_[a] = std::make_unique<TAxisCache>(split.y, false, window.height, kLineCacheKeys);
    atoms_[a].caches = {column_parts_[a].get(), row_parts_[a].get()};
  }
}

bool TRelationPicture::DecidedWhole(const TTile& region, TRelationDecider& decider) {
  const TVerdictBounds bounds =
      decider.RegionBounds(region, BoxOf(region.c0, region.c1, region.r0, region.r1));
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
    DescendFrom({0, window_.width, 0, window_.height}, decider, tiles);
  }
  std::sort(tiles.begin(), tiles.end(), [](const TTile& a, const TTile& b) {
    return a.c0 != b.c0 ? a.c0 < b.c0 : a.r0 < b.r0;
  });
  return tiles;
}

void TRelationPicture::DescendFrom(const TTile& region, TRelationDecider& decider,
                                   std::vector<TTile>& tiles) {
  if (DecidedWhole(region, decider)) return;
  if (region.c1 - region.c0 <= kTileColumns && region.r1 - region.r0 <= kTileRows) {
    tiles.push_back(region);
    return;
  }
  for (const TTile& part : QuartersOnTileGrid(region))
    if (part.c0 < part.c1 && part.r0 < part.r1) DescendFrom(part, decider, tiles);
}

void TRelationPicture::DecideTile(const TTile& tile, const std::atomic<bool>& stop) {
  const TUpwardRounding upward;
  TRelationDecider decider(atoms_, relation_);
  DecideRegion(tile, decider, stop);
}

void TRelationPicture::DecideRegion(const TTile& region, TRelationDecider& decider,
                                    const std::atomic<bool>& stop) {
  if (stop.load(std::memory_order_relaxed)) return;
  if (region.c1 - region.c0 == 1 && region.r1 - region.r0 == 1) {
    kinds_[Index(region.c0, region.r0)] =
        decider.Decide(region.c0, region.r0, BoxOf(region.c0, region.c1, region.r0, region.r1),
                       InnerBoundsOf(region.c0, region.r0));
    return;
  }
  if (DecidedWhole(region, decider)) return;
  for (const TTile& part : Quarters(region))
    if (part.c0 < part.c1 && part.r0 < part.r1) DecideRegion(part, decider, stop);
}

void DecideAll(TRelationPicture& picture, TJobRunner& runner) {
  const std::atomic<bool> stop{false};
  std::vector<TJob> jobs;
  for (const TTile& tile : picture.Descend())
    jobs.push_back(
        [&picture, tile](const std::atomic<bool>& stop) { picture.DecideTile(tile, stop); });
  runner.Run(jobs, stop);
}

}  // namespace faithful
