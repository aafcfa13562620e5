// The pool's contract: jobs run and can be waited for, a cancel stops a running job and drops
// a queued one, threads that cannot be started leave a smaller pool (down to none, where jobs
// run on the caller's thread), and the pool ends by stopping and joining its threads. A job
// that sleeps until stopped is woken by any stop, and what a job owns may use the pool as it
// is destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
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

// What a job owns, whose destructor uses the pool, as a closure that cancels further work may.
struct TUsesPoolAtItsEnd {
  TThreadPool& pool;
  std::atomic<int>& destroyed;
  ~TUsesPoolAtItsEnd() {
    pool.Threads();
    ++destroyed;
  }
};

// However a job ends (run on a thread, dropped from the queue by Cancel or CancelAll, run on
// the caller's thread), what it owned is destroyed without the pool's lock held: its closure
// and wake function, each the last owner of something whose destructor uses the pool, go
// without a hang.
TEST(ThreadPoolTest, WhatAJobOwnedMayUseThePoolAsItGoes) {
  enum class TEnd { Runs, CancelledInQueue, AllCancelledInQueue, RunsOnTheCaller };
  for (const TEnd end :
       {TEnd::Runs, TEnd::CancelledInQueue, TEnd::AllCancelledInQueue, TEnd::RunsOnTheCaller}) {
    SCOPED_TRACE(static_cast<int>(end));
    int tried = 0;
    TThreadPool pool(RefusingAfter(end == TEnd::RunsOnTheCaller ? 0 : 1, tried));
    pool.Reserve(1);
    std::atomic<int> started{0};
    // Keeps the one thread busy, so that the next job waits in the queue.
    TThreadPool::TJob blocker;
    const bool queued = end == TEnd::CancelledInQueue || end == TEnd::AllCancelledInQueue;
    if (queued) {
      blocker = pool.Submit([&](const TStopToken& stop) { UntilStopped(stop, started); });
      WaitUntil(started, 1);
    }
    std::atomic<int> destroyed{0};
    TThreadPool::TJob job;
    {
      auto work = std::make_shared<TUsesPoolAtItsEnd>(pool, destroyed);
      auto wake = std::make_shared<TUsesPoolAtItsEnd>(pool, destroyed);
      job = pool.Submit([work](const TStopToken&) {}, [wake] {});
    }
    if (end == TEnd::CancelledInQueue) pool.Cancel(job);
    if (end == TEnd::AllCancelledInQueue) pool.CancelAll();
    pool.Cancel(blocker);
    pool.Wait(blocker);
    pool.Wait(job);
    WaitUntil(destroyed, 2);  // a thread that ran the job lets go of it just after
  }
}

// A job that sleeps without a timeout until it is stopped: its wake function ends the sleep.
TEST(ThreadPoolTest, EveryStopWakesASleepingJob) {
  enum class TStop { Cancel, CancelAll, PoolEnds };
  for (const TStop how : {TStop::Cancel, TStop::CancelAll, TStop::PoolEnds}) {
    SCOPED_TRACE(static_cast<int>(how));
    struct TSleep {
      std::mutex mutex;
      std::condition_variable woken;
    };
    const auto sleep = std::make_shared<TSleep>();
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    {
      TThreadPool pool;
      pool.Reserve(1);
      const auto job = pool.Submit(
          [sleep, &started, &ended](const TStopToken& stop) {
            std::unique_lock lock(sleep->mutex);
            ++started;
            sleep->woken.wait(lock, [&] { return stop.StopRequested(); });
            ++ended;
          },
          [sleep] {
            const std::lock_guard lock(sleep->mutex);
            sleep->woken.notify_all();
          });
      WaitUntil(started, 1);
      if (how == TStop::Cancel) pool.Cancel(job);
      if (how == TStop::CancelAll) pool.CancelAll();
      if (how != TStop::PoolEnds) pool.Wait(job);
    }
    EXPECT_EQ(ended.load(), 1);
  }
}

}  // namespace
