/*
 * Threads claim jobs by incrementing one shared atomic index, so no job in a batch runs twice.
 */
#include "JobRunner.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace faithful {

void TJoinedThreadRunner::Run(std::span<const TJob> jobs, const std::atomic<bool>& stop) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < jobs.size() && !stop.load(std::memory_order_relaxed);
         i = next++)
      jobs[i]();
  };
  // Three jobs on 8 threads need 2 helpers beside the caller; an empty batch subtracts 0, as 0 - 1
  // would wrap.
  const std::size_t helpers = std::min<std::size_t>(threads_, jobs.size()) - (jobs.empty() ? 0 : 1);
  std::vector<std::jthread> threads;
  threads.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  work();
}  // the jthreads join here

}  // namespace faithful
