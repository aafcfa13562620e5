#include "ScanTasks.h"

#include <algorithm>
#include <array>
#include <limits>

namespace controlpanel {

void TPlan::Schedule() {
  const std::size_t count = lines.line_x.size();
  blocks = static_cast<std::uint32_t>((rows.ys.size() + task_points - 1) / task_points);
  task_of.assign(count * blocks, 0);
  first_task.assign(count, 0);
  std::vector<std::uint32_t> scheduled(count, 0);
  task_line.reserve(count * blocks);
  task_block.reserve(count * blocks);
  // In the order the scan needs them: task by task down each column, left line first.
  for (const TColumnLines& column : lines.columns)
    for (std::uint32_t b = 0; b < blocks; ++b)
      for (const std::uint32_t line : {column.left, column.right})
        while (scheduled[line] <= b) {
          if (scheduled[line] == 0) first_task[line] = Tasks();
          task_of[std::size_t(line) * blocks + scheduled[line]] = Tasks();
          task_line.push_back(line);
          task_block.push_back(scheduled[line]++);
        }
  values.assign(kLineSlots, TLineValues(rows.ys.size()));
  state = std::make_unique<std::atomic<std::uint8_t>[]>(Tasks());
  evaluator.SetRows(rows.ys, task_points);
}

namespace {

// A task's values into `out`, a NaN where a point fails; false when stopped first.
bool Compute(const TPlan& plan, std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch,
             const std::atomic<bool>* stop, double* out) {
  const std::size_t from = plan.From(task);
  const std::size_t size = plan.Size(task);
  std::array<std::uint8_t, kBlockPoints> failed;
  if (!plan.evaluator.EvaluateLine(plan.lines.line_x[plan.task_line[task]], from, from + size,
                                   scratch, out, failed.data(), stop))
    return false;
  for (std::size_t k = 0; k < size; ++k)
    if (failed[k] != 0) out[k] = kFailed;
  return true;
}

}  // namespace

void TPlan::Evaluate(std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch) {
  Compute(*this, task, scratch, nullptr, Slot(task));
  evaluated.fetch_add(Size(task), std::memory_order_relaxed);
  Publish(task);
}

bool TPlan::EvaluateAside(std::uint32_t task, graph2d::TBatchEvaluator::TScratch& scratch,
                          const std::atomic<bool>* stop) {
  std::array<double, kBlockPoints> values;
  if (!Compute(*this, task, scratch, stop, values.data())) return false;
  std::uint8_t taken = kTaken;
  if (!state[task].compare_exchange_strong(taken, kWriting)) return true;  // stolen
  std::copy_n(values.data(), Size(task), Slot(task));
  evaluated.fetch_add(Size(task), std::memory_order_relaxed);
  Publish(task);
  return true;
}

// Marks the task done and wakes the scan's thread if it sleeps waiting. The store and the
// load below are sequentially consistent, as are the scan's in Wait: one of the two threads
// always sees the other's.
void TPlan::Publish(std::uint32_t task) {
  state[task].store(kDone);
  if (waiting.load()) {
    const std::lock_guard lock(mutex);
    finished.notify_all();
  }
}

void TPlan::Work(const std::shared_ptr<TPlan>& plan, const platform::TStopToken& stop) {
  const graph2d::ops::TPowerWatch watch{.stop = stop.Flag()};
  const graph2d::ops::TScopedPowerWatch watching(&watch);
  graph2d::TBatchEvaluator::TScratch scratch;
  ++plan->started;
  const auto has_work = [&] { return stop.StopRequested() || plan->Available(); };
  while (!stop.StopRequested()) {
    std::uint32_t task;
    if (plan->Take(task)) {
      try {
        if (!plan->EvaluateAside(task, scratch, stop.Flag())) return;
      } catch (...) {
        // Out of memory: the task's points are unknown, so the scan's thread evaluates
        // them itself, and this worker stops helping.
        std::uint8_t taken = kTaken;
        if (plan->state[task].compare_exchange_strong(taken, kWriting)) {
          std::fill_n(plan->Slot(task), plan->Size(task), kUnknown);
          plan->Publish(task);
        }
        throw;
      }
      continue;
    }
    // Nothing to take: the scan is about to allow more, usually within microseconds.
    bool found = false;
    for (int spin = 0; spin < kSpins && !found; ++spin) {
      found = has_work();
      Spin(spin);
    }
    if (found) continue;
    // Then sleeps: the scan wakes it when it allows more (Advance) or gives the plan up
    // (Abandon), and so does a stop (Wake, through the pool).
    std::unique_lock lock(plan->mutex);
    ++plan->idle;
    plan->work.wait(lock, has_work);
    --plan->idle;
  }
}

void TPlan::Wake() {
  const std::lock_guard lock(mutex);
  work.notify_all();
}

}  // namespace controlpanel
