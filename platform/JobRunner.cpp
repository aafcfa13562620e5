#include "JobRunner.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace faithful {

void TPoolRunner::Run(std::span<const TJob> jobs, const std::atomic<bool>& stop) {
  if (jobs.empty()) return;
  std::atomic<std::size_t> next{0};
  // Takes jobs until none is left or a stop is asked; `own` is the flag the taker's jobs see.
  const auto take = [&jobs, &stop, &next](const std::atomic<bool>& own) {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      if (stop.load(std::memory_order_relaxed) || own.load(std::memory_order_relaxed)) return;
      jobs[i](own);
    }
  };

  const bool live = static_cast<bool>(while_waiting_);
  std::size_t helpers = std::min<std::size_t>(live ? threads_ : threads_ - 1, jobs.size());
  if (helpers > 0) {
    pool_.Reserve(static_cast<unsigned>(helpers));
    helpers = std::min<std::size_t>(helpers, pool_.Threads());
  }
  std::vector<platform::TThreadPool::TJob> submitted;
  // The helpers use this frame: every one has ended before it unwinds, however it unwinds.
  struct TJoin {
    platform::TThreadPool& pool;
    std::vector<platform::TThreadPool::TJob>& jobs;
    ~TJoin() {
      for (const auto& job : jobs) {
        pool.Cancel(job);
        try {
          pool.Wait(job);
        } catch (...) {  // already unwinding, or reported by the first Wait below
        }
      }
    }
  } join{pool_, submitted};
  for (std::size_t i = 0; i < helpers; ++i)
    submitted.push_back(
        pool_.Submit([&take](const platform::TStopToken& token) { take(*token.Flag()); }));

  if (!live || submitted.empty()) {
    take(stop);
  } else {
    for (const auto& job : submitted)
      while (!pool_.WaitFor(job, kRunnerPollInterval)) {
        while_waiting_();
        // A stop asked meanwhile ends the jobs already running too, through their own flags.
        if (stop.load(std::memory_order_relaxed))
          for (const auto& running : submitted) pool_.Cancel(running);
      }
  }
  // Every job is waited for; the first thing one threw comes out once all have ended, and the
  // guard then has nothing left to wait for.
  std::exception_ptr error;
  for (const auto& job : submitted) {
    try {
      pool_.Wait(job);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  submitted.clear();
  if (error) std::rethrow_exception(error);
}

}  // namespace faithful
