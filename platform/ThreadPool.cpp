/*
 * Hands submitted jobs to worker threads through a queue. One mutex guards the queue, the running
 * list, the thread list and each job's end, while the stop flag is atomic so that work can poll it
 * without the lock. Submit queues a state shared with the returned handle, Run moves it to
 * running_, and Finish marks it ended and gives back its functions for release after unlocking.
 * Waiters sleep on finished_, signalled whenever a job leaves the queue unrun or the running list.
 */
#include "ThreadPool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace platform {

struct TThreadPool::TJobState {
  TWork work;
  std::function<void()> wake;  // guarded by the pool's mutex; called outside it
  std::atomic<bool> stop{false};
  bool finished = false;  // guarded by the pool's mutex
  std::exception_ptr error;
};

bool TThreadPool::TJob::Cancelled() const {
  return state_ != nullptr && state_->stop.load();
}

TThreadPool::TThreadPool(TStarter starter) : starter_(std::move(starter)) {
  if (!starter_) starter_ = [](std::function<void()> body) { return std::thread(std::move(body)); };
}

TThreadPool::~TThreadPool() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, so that a worker between its check and its sleep cannot miss the notify
    // below.
    ending_ = true;
  }
  CancelAll();
  work_.notify_all();
  // Joined without the lock, which the workers need in order to leave Run.
  for (std::thread& thread : threads_) thread.join();
}

void TThreadPool::Reserve(unsigned threads) {
  const std::lock_guard lock(mutex_);
  while (threads_.size() < threads) {
    try {
      // A new thread blocks at the start of Run until Reserve lets the mutex go.
      threads_.push_back(starter_([this] { Run(); }));
    } catch (const std::system_error&) {
      return;  // the program goes on with the threads it has
    }
  }
}

unsigned TThreadPool::Threads() const {
  const std::lock_guard lock(mutex_);
  return static_cast<unsigned>(threads_.size());
}

TThreadPool::TJob TThreadPool::Submit(TWork work, std::function<void()> wake) {
  auto state = std::make_shared<TJobState>();
  state->work = std::move(work);
  state->wake = std::move(wake);
  {
    const std::lock_guard lock(mutex_);
    if (!threads_.empty()) {
      queue_.push_back(state);
      work_.notify_one();
      return TJob(state);
    }
  }
  // No thread to run it: it runs here.
  std::exception_ptr error;
  // Runs without the lock, so the job may use the pool itself. No handle exists until Submit
  // returns, so nobody can be waiting and no notify follows.
  try {
    state->work(TStopToken(&state->stop));
  } catch (...) {
    error = std::current_exception();
  }
  TLeftOver left;
  {
    const std::lock_guard lock(mutex_);
    left = Finish(*state, error);
  }
  return TJob(state);
}

// What the job owned goes when it ends, not with the last handle; its destruction is left to
// the caller, after the lock, since a destructor may use the pool.
TThreadPool::TLeftOver TThreadPool::Finish(TJobState& state, std::exception_ptr error) {
  state.finished = true;
  state.error = std::move(error);
  return TLeftOver{std::exchange(state.work, nullptr), std::exchange(state.wake, nullptr)};
}

void TThreadPool::Cancel(const TJob& job) {
  if (!job.Valid()) return;
  job.state_->stop.store(true);
  TLeftOver left;
  std::function<void()> wake;
  {
    const std::lock_guard lock(mutex_);
    const auto queued = std::find(queue_.begin(), queue_.end(), job.state_);
    if (queued == queue_.end()) {
      wake = job.state_->wake;  // running (a copy: the job may end meanwhile), or ended
    } else {
      left = Finish(**queued, nullptr);
      queue_.erase(queued);
      finished_.notify_all();
    }
  }
  // For an ended job the copy is empty, as Finish took the function.
  if (wake) wake();
}

void TThreadPool::CancelAll() {
  std::vector<TLeftOver> dropped;
  std::vector<std::function<void()>> wakes;
  {
    const std::lock_guard lock(mutex_);
    for (const auto& state : running_) {
      state->stop.store(true);
      if (state->wake) wakes.push_back(state->wake);
    }
    for (const auto& state : queue_) {
      state->stop.store(true);
      dropped.push_back(Finish(*state, nullptr));
    }
    queue_.clear();
    finished_.notify_all();
  }
  for (const auto& wake : wakes) wake();
}

void TThreadPool::Wait(const TJob& job) {
  if (!job.Valid()) return;
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return job.state_->finished; });
  // The first wait takes the error; a later one, through this handle or a copy, returns normally.
  if (job.state_->error) std::rethrow_exception(std::exchange(job.state_->error, nullptr));
}

bool TThreadPool::WaitFor(const TJob& job, std::chrono::milliseconds timeout) {
  if (!job.Valid()) return true;
  std::unique_lock lock(mutex_);
  if (!finished_.wait_for(lock, timeout, [&] { return job.state_->finished; })) return false;
  if (job.state_->error) std::rethrow_exception(std::exchange(job.state_->error, nullptr));
  return true;
}

void TThreadPool::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return ending_ || !queue_.empty(); });
    if (queue_.empty()) return;  // ending, and nothing left to run
    std::shared_ptr<TJobState> state = std::move(queue_.front());
    queue_.pop_front();
    // Popped and listed under one lock, so CancelAll finds the job in one list or the other.
    running_.push_back(state);
    lock.unlock();
    std::exception_ptr error;
    try {
      state->work(TStopToken(&state->stop));
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    running_.erase(std::find(running_.begin(), running_.end(), state));
    TLeftOver left = Finish(*state, error);
    finished_.notify_all();
    state.reset();
    lock.unlock();
    // Emptied here because left goes out of scope only after relocking, when a destructor calling
    // the pool would deadlock.
    left = {};
    lock.lock();
  }
}

TThreadPool& ProgramPool() {
  static TThreadPool pool;
  return pool;
}

}  // namespace platform
