// The faithful drawing's runner on the pool: a caller that stays live lets events through
// while the pool decides, however long a job takes, and takes no job itself; a cancel by the
// pool (a new drawing), or a stop of the batch asked while waiting (a close), reaches a
// running job; the batch has ended when Run returns, also when a job throws.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "JobRunner.h"

namespace {

using faithful::TJob;
using faithful::TPoolRunner;
using platform::TThreadPool;

constexpr auto kPatience = std::chrono::seconds(20);

// Spins until the condition holds; false when it never came.
template <class TCondition>
bool Eventually(TCondition condition) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!condition())
    if (std::chrono::steady_clock::now() > give_up) return false;
  return true;
}

TEST(JobRunnerTest, AStayingLiveCallerLetsEventsThroughWhileTheJobRuns) {
  TThreadPool pool;
  std::atomic<int> rounds{0};
  std::atomic<bool> job_saw_rounds{false};
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> ran_on_caller{false};
  // The job ends only once events have gone through a few times: a caller that worked on the
  // job itself instead would never let them through.
  const std::vector<TJob> jobs = {[&](const std::atomic<bool>&) {
    ran_on_caller = std::this_thread::get_id() == caller;
    job_saw_rounds = Eventually([&] { return rounds.load() >= 3; });
  }};
  TPoolRunner runner(
      1, [&] { ++rounds; }, pool);
  const std::atomic<bool> stop{false};
  runner.Run(jobs, stop);
  EXPECT_TRUE(job_saw_rounds);
  EXPECT_FALSE(ran_on_caller);
}

TEST(JobRunnerTest, APoolCancelStopsARunningJobAndTheRestAreSkipped) {
  TThreadPool pool;
  std::atomic<int> started{0};
  std::atomic<bool> stopped{false};
  std::vector<TJob> jobs(4, [&](const std::atomic<bool>& stop) {
    ++started;
    stopped = Eventually([&] { return stop.load(); });
  });
  // While the caller waits, a new drawing cancels everything on the pool.
  TPoolRunner runner(
      1,
      [&] {
        if (started.load() > 0) pool.CancelAll();
      },
      pool);
  const std::atomic<bool> stop{false};
  runner.Run(jobs, stop);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(started.load(), 1);
}

// A close handled while the caller waits sets the batch's stop: the running jobs see their
// own flags set at once, rather than running to their end, and the rest are skipped.
TEST(JobRunnerTest, AStopAskedWhileWaitingStopsTheRunningJobs) {
  TThreadPool pool;
  std::atomic<int> started{0};
  std::atomic<bool> stopped{false};
  std::vector<TJob> jobs(4, [&](const std::atomic<bool>& own) {
    ++started;
    stopped = Eventually([&] { return own.load(); });
  });
  std::atomic<bool> stop{false};
  TPoolRunner runner(
      1,
      [&] {
        if (started.load() > 0) stop = true;
      },
      pool);
  runner.Run(jobs, stop);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(started.load(), 1);
}

TEST(JobRunnerTest, AJobThatThrowsEndsTheBatchBeforeRunReturns) {
  TThreadPool pool;
  std::atomic<int> running{0};
  std::vector<TJob> jobs(8, [&](const std::atomic<bool>&) {
    ++running;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --running;
  });
  jobs[3] = [](const std::atomic<bool>&) { throw std::runtime_error("out of memory"); };
  TPoolRunner runner(3, {}, pool);
  const std::atomic<bool> stop{false};
  EXPECT_THROW(runner.Run(jobs, stop), std::runtime_error);
  EXPECT_EQ(running.load(), 0);  // no job of the batch outlives Run
}

}  // namespace
