// The pool's contract: jobs run and can be waited for, a cancel stops a running job and drops
// a queued one, threads that cannot be started leave a smaller pool (down to none, where jobs
// run on the caller's thread), and the pool ends by stopping and joining its threads.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "ThreadPool.h"

namespace {

using platform::TStopToken;
using platform::TThreadPool;

// A job that runs until it is asked to stop.
void UntilStopped(const TStopToken& stop, std::atomic<int>& started) {
  ++started;
  while (!stop.StopRequested()) std::this_thread::yield();
}

void WaitUntil(const std::atomic<int>& value, int wanted) {
  while (value.load() < wanted) std::this_thread::yield();
}

// A starter that refuses after `allowed` threads, as a system out of threads does.
TThreadPool::TStarter RefusingAfter(int allowed, int& tried) {
  return [allowed, &tried](std::function<void()> body) {
    if (tried++ >= allowed)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
}

TEST(ThreadPoolTest, ThreadsThatCannotStartLeaveASmallerPool) {
  struct TCase {
    int allowed;
    unsigned expected;
  };
  for (const TCase c : {TCase{8, 3}, TCase{2, 2}, TCase{0, 0}}) {
    SCOPED_TRACE(c.allowed);
    int tried = 0;
    TThreadPool pool(RefusingAfter(c.allowed, tried));
    pool.Reserve(3);
    pool.Reserve(1);  // never shrinks
    EXPECT_EQ(pool.Threads(), c.expected);
    // Work submitted is done whatever the pool could start, on the caller's thread at worst.
    std::atomic<int> runs{0};
    std::vector<TThreadPool::TJob> jobs;
    for (int i = 0; i < 5; ++i) jobs.push_back(pool.Submit([&runs](const TStopToken&) { ++runs; }));
    for (const auto& job : jobs) pool.Wait(job);
    EXPECT_EQ(runs.load(), 5);
  }
}

TEST(ThreadPoolTest, CancelStopsARunningJobAndDropsAQueuedOne) {
  TThreadPool pool;
  pool.Reserve(1);
  std::atomic<int> started{0};
  const auto running = pool.Submit([&](const TStopToken& stop) { UntilStopped(stop, started); });
  WaitUntil(started, 1);
  bool queued_ran = false;
  const auto queued = pool.Submit([&](const TStopToken&) { queued_ran = true; });
  pool.Cancel(queued);
  pool.Cancel(running);
  pool.Wait(running);
  pool.Wait(queued);
  EXPECT_TRUE(running.Cancelled());
  EXPECT_FALSE(queued_ran);
}

TEST(ThreadPoolTest, CancelAllStopsEveryJobAndTheThreadsStay) {
  TThreadPool pool;
  pool.Reserve(2);
  std::atomic<int> started{0};
  std::vector<TThreadPool::TJob> jobs;
  for (int i = 0; i < 2; ++i)
    jobs.push_back(pool.Submit([&](const TStopToken& stop) { UntilStopped(stop, started); }));
  WaitUntil(started, 2);
  pool.CancelAll();
  for (const auto& job : jobs) pool.Wait(job);
  EXPECT_EQ(pool.Threads(), 2u);
  // The same threads take the next jobs.
  std::atomic<int> runs{0};
  pool.Wait(pool.Submit([&runs](const TStopToken&) { ++runs; }));
  EXPECT_EQ(runs.load(), 1);
}

TEST(ThreadPoolTest, WaitRethrowsWhatAJobThrew) {
  TThreadPool pool;
  pool.Reserve(1);
  const auto job = pool.Submit([](const TStopToken&) { throw std::runtime_error("job"); });
  EXPECT_THROW(pool.Wait(job), std::runtime_error);
}

// The end of the pool stops the jobs still running and joins the threads: no thread is left.
TEST(ThreadPoolTest, DestroyingThePoolStopsAndJoins) {
  std::atomic<int> started{0};
  std::atomic<int> ended{0};
  {
    TThreadPool pool;
    pool.Reserve(3);
    for (int i = 0; i < 3; ++i)
      pool.Submit([&](const TStopToken& stop) {
        UntilStopped(stop, started);
        ++ended;
      });
    WaitUntil(started, 3);
  }
  EXPECT_EQ(ended.load(), 3);
}

}  // namespace
