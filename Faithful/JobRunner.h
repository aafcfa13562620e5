// Runs a batch of independent jobs, each owning its data, and returns once every one has
// ended. A job that sees the stop flag set returns early; jobs not yet begun when it is set
// are skipped. The drawing is written against this interface so that any pool can run it.
#pragma once

#include <atomic>
#include <functional>
#include <span>

namespace faithful {

using TJob = std::function<void()>;

class TJobRunner {
 public:
  virtual ~TJobRunner() = default;
  virtual void Run(std::span<const TJob> jobs, const std::atomic<bool>& stop) = 0;
};

// Starts its threads for each batch and joins them before returning; the calling thread
// takes its share of the jobs too.
class TJoinedThreadRunner final : public TJobRunner {
 public:
  explicit TJoinedThreadRunner(unsigned threads) : threads_(threads < 1 ? 1 : threads) {}
  void Run(std::span<const TJob> jobs, const std::atomic<bool>& stop) override;

 private:
  unsigned threads_;
};

}  // namespace faithful
