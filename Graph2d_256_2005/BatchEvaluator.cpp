#include "BatchEvaluator.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <type_traits>
#include <utility>

namespace graph2d {
namespace {

// Where an operation reads an operand: a run of values, one per point, or one value for all.
struct TArray {
  const double* p;
  double operator[](std::size_t k) const { return p[k]; }
};
struct TScalar {
  double v;
  double operator[](std::size_t) const { return v; }
};
struct TInput {
  const double* p = nullptr;  // null: the scalar v
  double v = 0.0;
};

template <class F>
void WithInput(TInput a, F&& f) {
  if (a.p != nullptr)
    f(TArray{a.p});
  else
    f(TScalar{a.v});
}

template <class F>
void WithInputs(TInput a, TInput b, F&& f) {
  WithInput(a, [&](auto av) { WithInput(b, [&](auto bv) { f(av, bv); }); });
}

// A point whose evaluation failed keeps failing; its value from then on is whatever the
// operations make of the 0 that a failed operation returns, and is never used.
inline void Note(TStatus s, std::uint8_t& failed) {
  failed |= static_cast<std::uint8_t>(s != TStatus::Ok);
}

template <std::uint8_t Tag, class A, class B>
void BinaryLoop(A a, B b, double* out, std::uint8_t* failed, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    TStatus s = TStatus::Ok;
    out[k] = ops::Binary<Tag>(a[k], b[k], s);
    Note(s, failed[k]);
  }
}

// A power can cost up to 2^31 multiplications: points that already failed are skipped.
template <class TPower>
void PowerLoop(double* out, std::uint8_t* failed, std::size_t n, TPower&& power) {
  for (std::size_t k = 0; k < n; ++k) {
    if (failed[k] != 0) {
      out[k] = 0.0;
      continue;
    }
    TStatus s = TStatus::Ok;
    out[k] = power(k, s);
    Note(s, failed[k]);
  }
}

// a to a constant power: the exponent is classified once, and the common small whole powers
// run as the same rounded products with their count fixed at compile time.
template <class A>
void ConstantPower(A a, double b, double* out, std::uint8_t* failed, std::size_t n) {
  const ops::TExponent e = ops::ClassifyExponent(b);
  const auto small = [&](auto count) {
    for (std::size_t k = 0; k < n; ++k) {
      TStatus s = TStatus::Ok;
      out[k] = ops::SmallIntPower<count.value>(a[k], s);
      Note(s, failed[k]);
    }
  };
  if (e.whole) {
    switch (e.n) {
      case 2:
        return small(std::integral_constant<std::int32_t, 2>{});
      case 3:
        return small(std::integral_constant<std::int32_t, 3>{});
      case 4:
        return small(std::integral_constant<std::int32_t, 4>{});
      case -1:
        return small(std::integral_constant<std::int32_t, -1>{});
      case -2:
        return small(std::integral_constant<std::int32_t, -2>{});
      default:
        break;
    }
  }
  PowerLoop(out, failed, n,
            [&](std::size_t k, TStatus& s) { return ops::PowerWith(e, a[k], b, s); });
}

template <std::uint8_t Tag, class A>
void UnaryLoop(A a, double* out, std::uint8_t* failed, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    TStatus s = TStatus::Ok;
    out[k] = ops::Unary<Tag>(a[k], s);
    Note(s, failed[k]);
  }
}

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// Whole powers up to this exponent cost at most this many multiplications: short.
constexpr std::int32_t kMaxShortPower = 4096;

// A thread waiting for a chunk another works out sees a stop within this.
constexpr auto kChunkWaitSlice = std::chrono::milliseconds(2);

// Numbers each evaluator's layout, for the caches of parts to tell it from any other.
std::uint64_t NewSerial() {
  static std::atomic<std::uint64_t> serials{0};
  return ++serials;
}

// Where a chunk of rows' parts on y alone stand.
constexpr std::uint8_t kChunkEmpty = 0;
constexpr std::uint8_t kChunkBusy = 1;
constexpr std::uint8_t kChunkReady = 2;

}  // namespace

// Where one pass over some points reads its inputs and writes its results.
struct TBatchEvaluator::TPass {
  std::size_t n = 1;
  double x = 0.0;
  const double* ys = nullptr;    // the rows of this pass
  std::size_t from = 0;          // the first of them
  const double* x_in = nullptr;  // results of the operations on x alone, by operation
  double* scalar_out = nullptr;  // results of a one-value pass, by operation
  double* y_passing = nullptr;   // a pass on y alone: the values not kept, by slot, n each
  double* both = nullptr;        // results of the per-point pass: by slot, capacity each
  std::size_t capacity = 0;
  std::uint8_t* failed = nullptr;
};

TBatchEvaluator::TBatchEvaluator(std::span<const TPostfixItem> program,
                                 const TVariableView& variables) {
  serial_ = NewSerial();
  Plan(program, variables);
  Layout(0);
  constant_values_.assign(operations_.size(), 0.0);
  std::uint8_t failed = 0;
  TPass pass;
  pass.scalar_out = constant_values_.data();
  pass.failed = &failed;
  Run(TLevel::Constant, pass);
  constant_failed_ = failed != 0;
}

TBatchEvaluator::TLevel TBatchEvaluator::LevelOf(const TOperand& operand) const {
  switch (operand.source) {
    case TSource::Constant:
      return TLevel::Constant;
    case TSource::X:
      return TLevel::X;
    case TSource::Y:
      return TLevel::Y;
    case TSource::Result:
      return operations_[operand.op].planned;
  }
  return TLevel::Both;
}

void TBatchEvaluator::Plan(std::span<const TPostfixItem> program, const TVariableView& variables) {
  // Simulates the evaluator's stack with operands in place of values.
  std::vector<TOperand> stack;
  bool matched = true;
  for (const TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    if (tag == kTagEnd) break;
    TOperand operand;
    if (tag == kTagConstant) {
      operand.value = item.Value;
    } else if (tag == 'X') {
      operand.source = TSource::X;
    } else if (tag == 'Y') {
      operand.source = TSource::Y;
    } else if (const double* variable = variables.Of(tag)) {
      operand.value = *variable;
    } else {
      const bool binary = IsBinaryItem(tag);
      const std::size_t arity = binary ? 2 : 1;
      if (stack.size() < arity) {
        matched = false;
        break;
      }
      TOperation op;
      op.tag = tag;
      op.binary = binary;
      if (binary) {
        op.b = stack.back();
        stack.pop_back();
      }
      op.a = stack.back();
      stack.pop_back();
      if (tag == '^') {
        const ops::TExponent e = ops::ClassifyExponent(op.b.value);
        if (op.b.source != TSource::Constant ||
            (e.whole && (e.n > kMaxShortPower || e.n < -kMaxShortPower)))
          bounded_ = false;
      }
      op.planned = static_cast<TLevel>(static_cast<int>(LevelOf(op.a)) |
                                       (binary ? static_cast<int>(LevelOf(op.b)) : 0));
      operand.source = TSource::Result;
      operand.op = static_cast<std::uint32_t>(operations_.size());
      for (const TOperand* read : {&op.a, &op.b})
        if ((read == &op.a || binary) && read->source == TSource::Result)
          operations_[read->op].consumer = operand.op;
      operations_.push_back(op);
    }
    stack.push_back(operand);
  }
  // Exactly one value must be left, and no operator may have found too few: otherwise no
  // point succeeds, and nothing is run.
  if (!matched || stack.size() != 1) {
    structural_error_ = true;
    operations_.clear();
    return;
  }
  result_ = stack.front();
  // The way from each part on y alone to the first that a part on both reads (or that is F).
  for (std::size_t i = operations_.size(); i-- > 0;) {
    TOperation& op = operations_[i];
    if (op.planned != TLevel::Y) continue;
    const bool read_per_point =
        op.consumer == kNone || operations_[op.consumer].planned != TLevel::Y;
    op.root = read_per_point ? static_cast<std::uint32_t>(i) : operations_[op.consumer].root;
  }
}

void TBatchEvaluator::Layout(std::size_t rows) {
  // The parts on y alone that a part on both reads are kept for every row, in the program's
  // order while they fit; the others run per point, and with them everything below them on y
  // alone, so that nothing new is read per point.
  const std::size_t keepable = rows == 0 ? operations_.size() : kMaxKeptRowValues / rows;
  std::size_t roots = 0;
  for (std::size_t i = 0; i < operations_.size(); ++i) {
    TOperation& op = operations_[i];
    op.kept = op.planned == TLevel::Y && op.root == i && roots++ < keepable;
  }
  for (TOperation& op : operations_)
    op.level = op.planned == TLevel::Y && !operations_[op.root].kept ? TLevel::Both : op.planned;

  // In postfix order every value is read once, by an operation whose operands are the top of
  // the stack; so the values of one kind on the stack are a stack too, and a value's place
  // is its depth among them: the result takes the place of its first operand.
  for (auto& ops : by_level_) ops.clear();
  y_kept_ = 0;
  std::uint32_t depth[2] = {0, 0};  // values on y alone not kept; values on both
  std::uint32_t most[2] = {0, 0};
  const auto kind = [](const TOperation& op) {
    return op.level == TLevel::Both ? 1 : op.level == TLevel::Y && !op.kept ? 0 : -1;
  };
  for (std::size_t i = 0; i < operations_.size(); ++i) {
    TOperation& op = operations_[i];
    for (const TOperand* read : {&op.a, &op.b}) {
      if ((read != &op.a && !op.binary) || read->source != TSource::Result) continue;
      const int k = kind(operations_[read->op]);
      if (k >= 0) --depth[k];
    }
    const int k = kind(op);
    if (op.kept) {
      op.slot = y_kept_++;
    } else if (k >= 0) {
      op.slot = depth[k]++;
      most[k] = std::max(most[k], depth[k]);
    }
    by_level_[static_cast<int>(op.level)].push_back(static_cast<std::uint32_t>(i));
  }
  y_passing_ = most[0];
  both_slots_ = most[1];
  y_values_.assign(y_kept_, {});
}

void TBatchEvaluator::Run(TLevel level, const TPass& pass) const {
  const auto input = [&](const TOperand& operand) {
    TInput in;
    switch (operand.source) {
      case TSource::Constant:
        in.v = operand.value;
        break;
      case TSource::X:
        in.v = pass.x;
        break;
      case TSource::Y:
        in.p = pass.ys;
        break;
      case TSource::Result: {
        const TOperation& from = operations_[operand.op];
        switch (from.level) {
          case TLevel::Constant:
            in.v = level == TLevel::Constant ? pass.scalar_out[operand.op]
                                             : constant_values_[operand.op];
            break;
          case TLevel::X:
            in.v = level == TLevel::X ? pass.scalar_out[operand.op] : pass.x_in[operand.op];
            break;
          case TLevel::Y:
            in.p = from.kept ? y_values_[from.slot].data() + pass.from
                             : pass.y_passing + std::size_t(from.slot) * pass.n;
            break;
          case TLevel::Both:
            in.p = pass.both + std::size_t(from.slot) * pass.capacity;
            break;
        }
        break;
      }
    }
    return in;
  };
  for (const std::uint32_t i : by_level_[static_cast<int>(level)]) {
    const TOperation& op = operations_[i];
    double* out = level == TLevel::Y      ? op.kept ? y_values_[op.slot].data() + pass.from
                                                    : pass.y_passing + std::size_t(op.slot) * pass.n
                  : level == TLevel::Both ? pass.both + std::size_t(op.slot) * pass.capacity
                                          : pass.scalar_out + i;
    const TInput a = input(op.a);
    if (!op.binary) {
      WithInput(a, [&](auto av) {
        ops::WithUnaryTag(op.tag,
                          [&](auto t) { UnaryLoop<t.value>(av, out, pass.failed, pass.n); });
      });
      continue;
    }
    const TInput b = input(op.b);
    if (op.tag == '^' && b.p == nullptr) {
      WithInput(a, [&](auto av) { ConstantPower(av, b.v, out, pass.failed, pass.n); });
    } else if (op.tag == '^') {
      WithInputs(a, b, [&](auto av, auto bv) {
        PowerLoop(out, pass.failed, pass.n,
                  [&](std::size_t k, TStatus& s) { return ops::Binary<'^'>(av[k], bv[k], s); });
      });
    } else {
      WithInputs(a, b, [&](auto av, auto bv) {
        ops::WithBinaryTag(op.tag,
                           [&](auto t) { BinaryLoop<t.value>(av, bv, out, pass.failed, pass.n); });
      });
    }
  }
}

void TBatchEvaluator::SetRows(std::vector<double> ys, std::size_t chunk) {
  ys_ = std::move(ys);
  chunk_ = chunk != 0 ? chunk : std::max<std::size_t>(ys_.size(), 1);
  y_failed_.assign(ys_.size(), 0);
  Layout(ys_.size());
  for (std::vector<double>& values : y_values_) values.assign(ys_.size(), 0.0);
  chunk_state_ = std::make_unique<std::atomic<std::uint8_t>[]>((ys_.size() + chunk_ - 1) / chunk_);
  serial_ = NewSerial();  // what a cache holds for the layout before is not this one's
}

void TBatchEvaluator::EndChunk(std::atomic<std::uint8_t>& state, std::uint8_t to) const {
  {
    // Under the lock, so that a thread between seeing the chunk busy and sleeping cannot
    // miss the wake-up.
    const std::lock_guard lock(chunk_mutex_);
    state.store(to, std::memory_order_release);
  }
  chunk_done_.notify_all();
}

bool TBatchEvaluator::EnsureRows(std::size_t from, std::size_t to,
                                 const std::atomic<bool>* stop) const {
  const auto stopped = [stop] { return stop != nullptr && stop->load(); };
  for (std::size_t c = from / chunk_; c * chunk_ < to; ++c) {
    std::atomic<std::uint8_t>& state = chunk_state_[c];
    for (;;) {
      std::uint8_t seen = state.load(std::memory_order_acquire);
      if (seen == kChunkReady) break;
      if (stopped()) return false;
      if (seen == kChunkBusy) {
        // Another thread works these rows out; they take as long there as here. Sleeps until
        // it is done, looking at the stop now and then, since the holder may be a scan's
        // thread that is held up in a nested scan.
        std::unique_lock lock(chunk_mutex_);
        chunk_done_.wait_for(lock, kChunkWaitSlice,
                             [&] { return state.load() != kChunkBusy || stopped(); });
        continue;
      }
      if (!state.compare_exchange_strong(seen, kChunkBusy)) continue;
      const std::size_t first = c * chunk_;
      TPass pass;
      pass.n = std::min(first + chunk_, ys_.size()) - first;
      pass.ys = ys_.data() + first;
      pass.from = first;
      std::vector<double> passing(std::size_t(y_passing_) * pass.n);
      pass.y_passing = passing.data();
      pass.failed = y_failed_.data() + first;
      std::fill_n(pass.failed, pass.n, std::uint8_t{0});  // a stopped try may have left marks
      try {
        Run(TLevel::Y, pass);
      } catch (...) {
        EndChunk(state, kChunkEmpty);
        throw;
      }
      // Rows cut short by a stop are left for another time.
      EndChunk(state, stopped() ? kChunkEmpty : kChunkReady);
    }
  }
  return true;
}

bool TBatchEvaluator::EvaluatePoint(double x, std::size_t row, TPointCache& cache,
                                    double& value) const {
  if (NeverSucceeds()) return false;
  const std::size_t count = operations_.size();
  if (cache.owner_ != serial_) {
    cache.owner_ = serial_;
    for (TPointCache::TLine& line : cache.lines_) {
      line.key = Bits(x);
      line.values.assign(count, 0.0);
      line.known.assign(count, 0);
    }
    cache.y_values_.assign(std::size_t(y_kept_) * ys_.size(), 0.0);
    cache.y_known_.assign(cache.y_values_.size(), 0);
    cache.point_.assign(count, 0.0);
  }
  TPointCache::TLine* line = nullptr;
  for (TPointCache::TLine& candidate : cache.lines_)
    if (candidate.key == Bits(x)) line = &candidate;
  if (line == nullptr) {
    cache.newest_ = 1 - cache.newest_;
    line = &cache.lines_[cache.newest_];
    line->key = Bits(x);
    std::fill(line->known.begin(), line->known.end(), std::uint8_t{0});
  }
  const double y = ys_[row];
  // Rows worked out for EvaluateLine, where every part on y alone succeeded.
  const bool rows_known =
      chunk_state_ != nullptr &&
      chunk_state_[row / chunk_].load(std::memory_order_acquire) == kChunkReady &&
      y_failed_[row] == 0;
  double* point = cache.point_.data();
  const auto operand = [&](const TOperand& o) {
    switch (o.source) {
      case TSource::Constant:
        return o.value;
      case TSource::X:
        return x;
      case TSource::Y:
        return y;
      case TSource::Result:
        break;
    }
    return point[o.op];
  };
  const auto run = [&](const TOperation& op, double& out) {
    TStatus s = TStatus::Ok;
    const double a = operand(op.a);
    if (op.binary) {
      const double b = operand(op.b);
      out = ops::WithBinaryTag(op.tag, [&](auto t) { return ops::Binary<t.value>(a, b, s); });
    } else {
      out = ops::WithUnaryTag(op.tag, [&](auto t) { return ops::Unary<t.value>(a, s); });
    }
    return s == TStatus::Ok;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const TOperation& op = operations_[i];
    switch (op.level) {
      case TLevel::Constant:
        point[i] = constant_values_[i];
        break;
      case TLevel::X:
        if (line->known[i] == 0) {
          if (!run(op, line->values[i])) return false;
          line->known[i] = 1;
        }
        point[i] = line->values[i];
        break;
      case TLevel::Y: {
        // Only the kept parts' values are kept: where the one this part leads to is known,
        // the part itself is not needed.
        const TOperation& root = operations_[op.root];
        if (rows_known) {
          if (op.kept) point[i] = y_values_[op.slot][row];
          break;
        }
        const std::size_t at = std::size_t(root.slot) * ys_.size() + row;
        if (cache.y_known_[at] != 0) {
          if (op.kept) point[i] = cache.y_values_[at];
          break;
        }
        if (!run(op, point[i])) return false;
        if (op.kept) {
          cache.y_values_[at] = point[i];
          cache.y_known_[at] = 1;
        }
        break;
      }
      case TLevel::Both:
        if (!run(op, point[i])) return false;
        break;
    }
  }
  value = operand(result_);
  return true;
}

bool TBatchEvaluator::EvaluateLine(double x, std::size_t from, std::size_t to, TScratch& scratch,
                                   double* values, std::uint8_t* failed,
                                   const std::atomic<bool>* stop) const {
  const std::size_t n = to - from;
  scratch.evaluations_ += n;
  if (NeverSucceeds()) {
    std::fill_n(failed, n, std::uint8_t{1});
    return true;
  }

  // The parts on x alone, once per line.
  const std::uint64_t key = Bits(x);
  TScratch::TLine* line = nullptr;
  for (TScratch::TLine& candidate : scratch.lines_)
    if (candidate.owner == serial_ && candidate.key == key) line = &candidate;
  if (line == nullptr) {
    scratch.newest_ = 1 - scratch.newest_;
    line = &scratch.lines_[scratch.newest_];
    line->owner = 0;
    line->values.resize(operations_.size());
    std::uint8_t x_failed = 0;
    TPass pass;
    pass.x = x;
    pass.scalar_out = line->values.data();
    pass.failed = &x_failed;
    Run(TLevel::X, pass);
    if (stop != nullptr && stop->load()) return false;
    line->owner = serial_;
    line->key = key;
    line->failed = x_failed != 0;
  }

  // Whatever failed on x alone or on y alone fails every point it is part of; the parts on y
  // alone are worked out only for lines that get that far.
  if (line->failed) {
    std::fill_n(failed, n, std::uint8_t{1});
    return true;
  }
  if (!EnsureRows(from, to, stop)) return false;
  std::copy_n(y_failed_.data() + from, n, failed);
  if (n > scratch.capacity_ ||
      scratch.both_.size() < std::size_t(both_slots_) * scratch.capacity_) {
    scratch.capacity_ = std::max(n, scratch.capacity_);
    scratch.both_.assign(std::size_t(both_slots_) * scratch.capacity_, 0.0);
  }
  TPass pass;
  pass.n = n;
  pass.x = x;
  pass.ys = ys_.data() + from;
  pass.from = from;
  pass.x_in = line->values.data();
  pass.both = scratch.both_.data();
  pass.capacity = scratch.capacity_;
  pass.failed = failed;
  Run(TLevel::Both, pass);

  switch (result_.source) {
    case TSource::Constant:
      std::fill_n(values, n, result_.value);
      return true;
    case TSource::X:
      std::fill_n(values, n, x);
      return true;
    case TSource::Y:
      std::copy_n(pass.ys, n, values);
      return true;
    case TSource::Result:
      break;
  }
  const std::size_t op = result_.op;
  switch (operations_[op].level) {
    case TLevel::Constant:
      std::fill_n(values, n, constant_values_[op]);
      break;
    case TLevel::X:
      std::fill_n(values, n, line->values[op]);
      break;
    case TLevel::Y:
      std::copy_n(y_values_[operations_[op].slot].data() + from, n, values);
      break;
    case TLevel::Both:
      std::copy_n(pass.both + std::size_t(operations_[op].slot) * pass.capacity, n, values);
      break;
  }
  return stop == nullptr || !stop->load();
}

}  // namespace graph2d
