// Runs a batch of independent jobs and returns once every one has ended. A job is given the
// flag that tells it to stop; jobs not yet begun once a stop is asked are skipped. The drawing
// is written against this interface, so that tests can run it however they like.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <span>

#include "ThreadPool.h"

namespace faithful {

using TJob = std::function<void(const std::atomic<bool>& stop)>;

class TJobRunner {
 public:
  virtual ~TJobRunner() = default;
  virtual void Run(std::span<const TJob> jobs, const std::atomic<bool>& stop) = 0;
};

// How often a caller that stays live lets events through while the pool works.
inline constexpr auto kRunnerPollInterval = std::chrono::milliseconds(10);

// Runs the jobs on a pool (the program's one by default), at most `threads` at once. The
// caller's thread takes its share of the jobs, unless while_waiting is given: then the pool
// takes them all and the caller calls while_waiting every kRunnerPollInterval until they have
// ended, so that a window stays live however long a job takes. Once the batch's stop is asked
// no further job begins; a job already running on the pool is handed the pool's own stop flag,
// which a new drawing or the program's end sets, and which the runner itself sets when the
// batch's stop is found set after while_waiting (a close handled there ends the batch at once).
// The batch never outlives Run: its jobs are waited for even when the caller's share throws.
class TPoolRunner final : public TJobRunner {
 public:
  explicit TPoolRunner(unsigned threads, std::function<void()> while_waiting = {},
                       platform::TThreadPool& pool = platform::ProgramPool())
      : threads_(threads < 1 ? 1 : threads),
        while_waiting_(std::move(while_waiting)),
        pool_(pool) {}
  void Run(std::span<const TJob> jobs, const std::atomic<bool>& stop) override;

 private:
  unsigned threads_;
  std::function<void()> while_waiting_;
  platform::TThreadPool& pool_;
};

}  // namespace faithful
