// A pool of worker threads for work the program does beside its own thread.
//
// Contract:
// - The threads are started by Reserve and live until the pool is destroyed, which cancels
//   every job, waits for the running ones and joins every thread; no thread is ever detached.
//   The pool only grows: asking for fewer threads than it has changes nothing, so the number
//   of threads stays the same however many jobs come and go.
// - A thread that cannot be started (the system refuses) is not an error: the pool keeps the
//   threads it has, down to none. With no thread at all, Submit runs the job at once on the
//   calling thread, so work submitted is always done.
// - A job is a function that receives a stop token. Cancel asks it to stop; a job that has not
//   started yet is dropped, a running one sees the token set and should return soon (jobs
//   check it between pieces of work). The pool never interrupts a job by itself. A job that
//   sleeps waiting for work of its own gives Submit a wake function: a stop asked while the
//   job runs calls it (on the thread that asks, without the pool's lock held), so that the
//   job can sleep without a timeout and still see the stop at once.
// - A job owns what it uses (capture by value or shared pointers): the submitter may unwind
//   while the job still runs. An exception leaving a job is kept and rethrown by Wait. What
//   the job owns is destroyed when it ends or is dropped, never under the pool's lock, so a
//   destructor may use the pool.
// - Jobs run in the order submitted, each on one thread, as threads become free.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// What a job checks to learn that it should stop.
class TStopToken {
 public:
  explicit TStopToken(const std::atomic<bool>* flag) : flag_(flag) {}
  bool StopRequested() const { return flag_->load(std::memory_order_relaxed); }
  // The flag itself, for code that checks it where a token cannot be passed (a long power).
  const std::atomic<bool>* Flag() const { return flag_; }

 private:
  const std::atomic<bool>* flag_;
};

class TThreadPool {
  struct TJobState;

 public:
  using TWork = std::function<void(const TStopToken&)>;
  // Starts one thread running the function; throws (as std::thread does) when it cannot.
  using TStarter = std::function<std::thread(std::function<void()>)>;

  // A submitted job, as its submitter sees it. Copies refer to the same job.
  class TJob {
   public:
    TJob() = default;
    bool Valid() const { return state_ != nullptr; }
    // Whether the job has been asked to stop (by Cancel or CancelAll).
    bool Cancelled() const;

   private:
    friend class TThreadPool;
    explicit TJob(std::shared_ptr<TJobState> state) : state_(std::move(state)) {}
    std::shared_ptr<TJobState> state_;
  };

  explicit TThreadPool(TStarter starter = {});
  ~TThreadPool();
  TThreadPool(const TThreadPool&) = delete;
  TThreadPool& operator=(const TThreadPool&) = delete;

  // Starts threads until there are `threads`, or until one cannot be started.
  void Reserve(unsigned threads);
  unsigned Threads() const;

  TJob Submit(TWork work, std::function<void()> wake = {});
  // Asks the job to stop; returns at once.
  void Cancel(const TJob& job);
  // Asks every job submitted so far to stop.
  void CancelAll();
  // Returns once the job has ended (or was dropped before it started); rethrows what it threw.
  void Wait(const TJob& job);
  // Waits at most the timeout; returns whether the job has ended (then as Wait).
  bool WaitFor(const TJob& job, std::chrono::milliseconds timeout);

 private:
  void Run();
  // Marks the job ended, under the pool's lock; returns what it owned, for the caller to
  // destroy once the lock is released.
  struct TLeftOver {
    TWork work;
    std::function<void()> wake;
  };
  [[nodiscard]] static TLeftOver Finish(TJobState& state, std::exception_ptr error);

  TStarter starter_;
  mutable std::mutex mutex_;
  std::condition_variable work_;      // a job was queued, or the pool ends
  std::condition_variable finished_;  // a job ended
  std::deque<std::shared_ptr<TJobState>> queue_;
  std::vector<std::shared_ptr<TJobState>> running_;
  std::vector<std::thread> threads_;
  bool ending_ = false;
};

// The program's one pool, made on first use and joined when the program ends normally.
TThreadPool& ProgramPool();

}  // namespace platform
