// The relation scan behind "Start" in relation mode: the text read once into atoms, each
// atom's F = A - B evaluated at the corners of every cell on the classic scan's grid, and the
// cell marked by what the relation makes of the atoms' verdicts: the curve in blue, a region
// in its colour over white only.
//
// A point where an atom's F is undefined (any message or fault the classic evaluator would stop
// on) only makes that atom false there: nothing stops the drawing but a text that cannot be
// read, the range errors and the power's designed cost. A relation of inequalities alone needs
// only F at the point itself, one evaluation per grid point; the running sums are the classic
// scan's all the same, so that every point lies where the classic scan puts it.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ControlPanel.h"
#include "Relation.h"
#include "ScanLoop.h"

namespace controlpanel {
namespace {

using TCorner = TFastPath::TCorner;
using relation::TVerdict;

constexpr double kUndefined = __builtin_nan("");
// Atoms whose values the speed-up finds; the others (a relation of many parts) the plain loop
// evaluates, so that the speed-up's memory stays that of a few programs.
constexpr std::size_t kMostSpedUpAtoms = 32;

// Calls f with the comparison as a compile-time constant, so that a run of rows tests one
// comparison without asking which at every row.
template <class F>
void WithComparison(relation::TComparison comparison, F&& f) {
  using relation::TComparison;
  using std::integral_constant;
  switch (comparison) {
    case TComparison::Equal:
      return f(integral_constant<TComparison, TComparison::Equal>{});
    case TComparison::Less:
      return f(integral_constant<TComparison, TComparison::Less>{});
    case TComparison::Greater:
      return f(integral_constant<TComparison, TComparison::Greater>{});
    case TComparison::LessEqual:
      return f(integral_constant<TComparison, TComparison::LessEqual>{});
    case TComparison::GreaterEqual:
      return f(integral_constant<TComparison, TComparison::GreaterEqual>{});
  }
}

class TRelationCells {
 public:
  TRelationCells(relation::TParsed parsed, graph2d::TDraw2D& plane)
      : plane_(plane), parsed_(std::move(parsed)) {
    if (!parsed_.relation) return;
    const relation::TRelation& r = *parsed_.relation;
    region_only_ = r.RegionOnly();
    values_.assign(r.atoms.size() * 3, kUndefined);
    verdicts_.assign(r.atoms.size(), TVerdict::False);
  }

  // An undefined point is a value here (a NaN), not a message for the plain loop to find.
  // Each atom's speed-up has workers of its own for as long as it runs, so the workers are
  // shared out among the atoms: all of them at work at once, none waiting for a thread of the
  // pool that another atom holds. The scan's own thread helps every atom.
  void StartFastPaths(TFastPath::TOptions options) {
    if (!parsed_.relation) return;
    options.failures_are_values = true;
    const std::vector<relation::TAtom>& atoms = parsed_.relation->atoms;
    const std::size_t sped_up = std::min(atoms.size(), kMostSpedUpAtoms);
    const unsigned workers = options.threads - 1;
    for (std::size_t a = 0; a < sped_up; ++a) {
      options.threads = 1 + unsigned(workers / sped_up) + unsigned(a < workers % sped_up);
      fast_.push_back(std::make_unique<TFastPath>(
          std::span<const graph2d::TPostfixItem>(atoms[a].program), plane_.Variables(), options));
    }
  }
  void DropFastPaths() { fast_.clear(); }
  std::uint64_t FastEvaluations() const {
    std::uint64_t n = 0;
    for (const auto& f : fast_) n += f->Evaluations();
    return n;
  }
  void BeginColumn(const TScanWindow& window) {
    for (const auto& f : fast_) f->BeginColumn(window);
  }

  // A text that could not be read stops the scan at its first evaluation, as a classic text
  // that does not compile does.
  bool Corner(TCorner corner, std::size_t row, TControl_Panel::TScanStatistics& statistics) {
    if (!parsed_.relation) return false;
    // Inequalities alone read F at the point only. Their speed-up is still asked for the other
    // corners, which it evaluates anyway (they are the next row's and the next column's
    // points): it lets its workers run ahead as if the scan had had every point of the lines
    // behind it, and a worker still on a point nobody asked for would write it into the line
    // slot's next line.
    const bool unread = region_only_ && corner != TCorner::Low;
    const std::vector<relation::TAtom>& atoms = parsed_.relation->atoms;
    for (std::size_t a = 0; a < atoms.size(); ++a) {
      double& f = values_[a * 3 + static_cast<std::size_t>(corner)];
      if (a < fast_.size())
        if (const double* value = fast_[a]->Find(row, corner, plane_.X, plane_.Y)) {
          f = *value;
          continue;
        }
      if (unread) continue;
      ++statistics.plain;
      if (!relation::EvaluateAtom(atoms[a], plane_.Variables(), f)) f = kUndefined;
    }
    return true;
  }
  TMark Mark() {
    const std::vector<relation::TAtom>& atoms = parsed_.relation->atoms;
    for (std::size_t a = 0; a < atoms.size(); ++a)
      verdicts_[a] = relation::AtomVerdict(atoms[a].comparison, values_[a * 3], values_[a * 3 + 1],
                                           values_[a * 3 + 2]);
    return Of(parsed_.relation->Combine(verdicts_, work_));
  }
  std::string Message() const { return parsed_.error.message; }

  // Rows every atom's speed-up answers for: as many as the one that answers the fewest. Their
  // marks are worked out at once, atom by atom, each with its comparison fixed for the run.
  std::size_t CleanRows(std::size_t row, double x, double y) {
    const std::vector<relation::TAtom>& atoms = parsed_.relation->atoms;
    if (fast_.empty() || fast_.size() < atoms.size()) return 0;
    clean_.resize(fast_.size());
    std::size_t fewest = SIZE_MAX;
    for (std::size_t a = 0; a < fast_.size() && fewest > 0; ++a) {
      clean_[a] = fast_[a]->CleanRows(row, x, y);
      fewest = std::min(fewest, clean_[a].rows.size());
    }
    if (fewest == 0) return 0;
    clean_marks_.resize(fewest);
    if (atoms.size() == 1) {
      WithComparison(atoms[0].comparison, [&](auto comparison) {
        const TCleanRow* rows = clean_[0].rows.data();
        for (std::size_t k = 0; k < fewest; ++k)
          clean_marks_[k] =
              Of(relation::AtomVerdict(comparison.value, rows[k].low, rows[k].high, rows[k].right));
      });
      return fewest;
    }
    clean_verdicts_.resize(atoms.size() * fewest);
    for (std::size_t a = 0; a < atoms.size(); ++a)
      WithComparison(atoms[a].comparison, [&](auto comparison) {
        const TCleanRow* rows = clean_[a].rows.data();
        TVerdict* out = clean_verdicts_.data() + a * fewest;
        for (std::size_t k = 0; k < fewest; ++k)
          out[k] =
              relation::AtomVerdict(comparison.value, rows[k].low, rows[k].high, rows[k].right);
      });
    for (std::size_t k = 0; k < fewest; ++k) {
      for (std::size_t a = 0; a < atoms.size(); ++a) verdicts_[a] = clean_verdicts_[a * fewest + k];
      clean_marks_[k] = Of(parsed_.relation->Combine(verdicts_, work_));
    }
    return fewest;
  }
  TMark CleanMark(std::size_t k) const { return clean_marks_[k]; }
  double CleanDown(std::size_t k) const { return clean_[0].rows[k].down; }
  double CleanX() const { return clean_[0].x; }
  // The row after the last one played back starts one step above where that row plots, by
  // the scan's own sum; where every atom answered for the same rows, the speed-up says where.
  double CleanNext(std::size_t count, double dy) const {
    if (count == clean_[0].rows.size()) return clean_[0].next;
    return ScanSum(clean_[0].rows[count - 1].down, dy);
  }

 private:
  static TMark Of(TVerdict v) {
    return v == TVerdict::Curve    ? TMark::Curve
           : v == TVerdict::Region ? TMark::Region
                                   : TMark::None;
  }

  graph2d::TDraw2D& plane_;
  relation::TParsed parsed_;
  bool region_only_ = false;
  std::vector<double> values_;                    // by atom, then corner; NaN: undefined
  std::vector<TVerdict> verdicts_;                // by atom
  std::vector<TVerdict> work_;                    // by node
  std::vector<std::unique_ptr<TFastPath>> fast_;  // by atom
  std::vector<TFastPath::TCleanRows> clean_;      // by atom
  std::vector<TMark> clean_marks_;                // by row of the clean rows
  std::vector<TVerdict> clean_verdicts_;          // by atom, then row of the clean rows
};

}  // namespace

std::string TControl_Panel::ScanRelation(const std::string& text, TLayerColours colours,
                                         std::optional<TTextSpan>* unread) {
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  plane.X = plane.X1;
  relation::TParsed parsed = relation::ParseRelation(text);
  if (!parsed.relation && unread != nullptr)
    *unread = TTextSpan{.from = parsed.error.position, .length = parsed.error.length};
  TRelationCells cells(std::move(parsed), plane);
  return RunScan(cells, scans_, ScanThreads, LastScan, colours);
}

}  // namespace controlpanel
