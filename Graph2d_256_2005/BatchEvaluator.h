// Evaluates one compiled program along lines of points that share their x.
//
// The program is planned once. Each operation is sorted by what it depends on: nothing
// (worked out here, once), y alone (once per y, in SetRows), x alone (once per line) or both
// (once per point, in one tight loop over a block of points with the item's tag fixed at
// compile time). Every value comes from the operations of Operations.h, and an operation's
// result depends only on its operands, so a point that the one-point evaluator finishes
// without a message or a fault gets exactly that evaluator's value here. Any other point is
// only marked as failed: which message or fault it ends in is for the one-point evaluator
// to find.
//
// Programs of any length: every part of the storage grows with the program. The values of the
// operations on both x and y live only while the program needs them, in as many rows of a
// block as the program holds such values on its stack at once, and so do the values on y
// alone that only other parts on y alone read. The values on y alone that the parts on both
// read are kept for every row, within kMaxKeptRowValues values in all: the parts past that
// count as parts on both, worked out per point.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "Expression.h"
#include "Operations.h"

namespace graph2d {

// Values on y alone kept per row at most, for the evaluator and for each point cache: 16 MB
// each. A classic program keeps fewer than a hundred parts of at most 4096 rows.
inline constexpr std::size_t kMaxKeptRowValues = std::size_t{1} << 21;

class TBatchEvaluator {
 public:
  // Plans the program, read up to its end item (or the span's end); the program need not
  // outlive the evaluator. Variables other than X and Y are read now, once: nothing changes
  // them while a program is being evaluated.
  TBatchEvaluator(std::span<const TPostfixItem> program, const TVariableView& variables);

  // Working storage of one thread: its blocks and the parts on x alone of its latest lines,
  // which belong to the evaluator that worked them out.
  class TScratch {
   public:
    // Points evaluated with this scratch, for the scan's statistics.
    std::uint64_t Evaluations() const { return evaluations_; }

   private:
    friend class TBatchEvaluator;
    struct TLine {
      std::uint64_t owner = 0;  // the serial number of the evaluator; 0: nothing here
      std::uint64_t key = 0;
      bool failed = false;
      std::vector<double> values;
    };
    std::array<TLine, 2> lines_;  // the latest two, since the scan alternates between two
    std::size_t newest_ = 0;
    std::vector<double> both_;
    std::size_t capacity_ = 0;
    std::uint64_t evaluations_ = 0;
  };

  // The y values of the points to come, before any point is evaluated. The parts of F that
  // depend on y alone are worked out once for each, chunk by chunk of `chunk` rows (0: all
  // rows as one chunk), when a line first needs that chunk.
  void SetRows(std::vector<double> ys, std::size_t chunk = 0);
  std::size_t Rows() const { return ys_.size(); }
  double RowY(std::size_t k) const { return ys_[k]; }

  // F at (x, RowY(k)) for from <= k < to into values[k - from], with failed[k - from] set to
  // 1 where that evaluation ends in a message or a fault and 0 where it succeeds. Many
  // threads may call this at once, each with a scratch of its own. When `stop` (may be null)
  // is set meanwhile, returns false, and nothing it wrote may be used.
  bool EvaluateLine(double x, std::size_t from, std::size_t to, TScratch& scratch, double* values,
                    std::uint8_t* failed, const std::atomic<bool>* stop = nullptr) const;

  // What one thread keeps for EvaluatePoint: the parts on x alone of its latest line and the
  // parts on y alone of the rows, each worked out when first needed, for this evaluator.
  class TPointCache {
   private:
    friend class TBatchEvaluator;
    std::uint64_t owner_ = 0;  // the evaluator's serial number; 0 for none
    struct TLine {
      std::uint64_t key = 0;
      std::vector<double> values;  // by operation
      std::vector<std::uint8_t> known;
    };
    std::array<TLine, 2> lines_;  // the latest two, since the scan alternates between two
    std::size_t newest_ = 0;
    std::vector<double> y_values_;  // by kept part on y alone, then by row
    std::vector<std::uint8_t> y_known_;
    std::vector<double> point_;  // this point's results, by operation
  };

  // F at (x, RowY(row)) operation by operation in the program's order, as the one-point
  // evaluator runs it, stopping at the first failure (false): a point that fails costs here
  // no more than there. The parts on x alone and on y alone come from the cache, or from
  // rows already worked out for EvaluateLine, when they are known.
  bool EvaluatePoint(double x, std::size_t row, TPointCache& cache, double& value) const;

  // True when no point can succeed: the operands and operators do not match, or a part that
  // depends on nothing fails.
  bool NeverSucceeds() const { return structural_error_ || constant_failed_; }

  // True when no evaluation of the program can take long: every power has a constant
  // exponent that is not a large whole number (a whole power costs as many multiplications
  // as its exponent). The one-point evaluator runs the same operations.
  bool CostIsBounded() const { return bounded_; }

 private:
  enum class TLevel : std::uint8_t { Constant = 0, X = 1, Y = 2, Both = 3 };
  enum class TSource : std::uint8_t { Constant, X, Y, Result };
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct TOperand {
    TSource source = TSource::Constant;
    std::uint32_t op = 0;  // for a result: the operation that produces it
    double value = 0.0;    // for a constant
  };
  struct TOperation {
    std::uint8_t tag = 0;
    bool binary = false;
    TOperand a, b;
    TLevel planned = TLevel::Constant;  // what its operands make it
    TLevel level = TLevel::Constant;    // where it runs: a part on y alone may run per point
    std::uint32_t consumer = kNone;     // the operation that reads its value; none: it is F
    // On y alone: the part it is worked out for, the first on its way to the consumers that
    // run per point (itself when it is one of those, kept).
    std::uint32_t root = 0;
    bool kept = false;       // on y alone, read per point: its values are kept for every row
    std::uint32_t slot = 0;  // kept: its row of values; else, on y alone or both: its place
                             // among the values a pass holds at once
  };
  struct TPass;

  TLevel LevelOf(const TOperand& operand) const;
  void Plan(std::span<const TPostfixItem> program, const TVariableView& variables);
  // Where each value lives, for `rows` rows (0: none yet).
  void Layout(std::size_t rows);
  void Run(TLevel level, const TPass& pass) const;

  std::uint64_t serial_ = 0;  // tells this evaluator's cached parts from another's
  std::vector<TOperation> operations_;
  std::array<std::vector<std::uint32_t>, 4> by_level_;  // the operations of each level, in order
  TOperand result_;
  bool structural_error_ = false;
  bool constant_failed_ = false;
  bool bounded_ = true;
  std::vector<double> constant_values_;  // by operation
  std::uint32_t y_kept_ = 0;             // kept parts on y alone
  std::uint32_t y_passing_ = 0;          // values on y alone a pass holds at once, kept aside
  std::uint32_t both_slots_ = 0;         // values on both a pass holds at once
  bool EnsureRows(std::size_t from, std::size_t to, const std::atomic<bool>* stop) const;

  std::vector<double> ys_;
  std::size_t chunk_ = 1;
  // Worked out on first need, by whichever thread needs them first; a chunk's state says
  // whether its rows are in (kChunkReady) and is what publishes them to the other threads.
  mutable std::vector<std::vector<double>> y_values_;  // by kept part, then by row
  mutable std::vector<std::uint8_t> y_failed_;         // by row
  mutable std::unique_ptr<std::atomic<std::uint8_t>[]> chunk_state_;
  // Where a thread sleeps while another works out a chunk it needs.
  mutable std::mutex chunk_mutex_;
  mutable std::condition_variable chunk_done_;
  void EndChunk(std::atomic<std::uint8_t>& state, std::uint8_t to) const;
};

}  // namespace graph2d
