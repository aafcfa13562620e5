/*
 * Adds up reported work and calls the hook, if one is set, when the sum reaches the threshold.
 */
#include "LongWork.h"

namespace platform {
namespace {

TLongWorkHook long_work_hook = nullptr;
std::uint64_t units_since_poll = 0;

}  // namespace

void SetLongWorkHook(TLongWorkHook hook) {
  long_work_hook = hook;
}

void NoteLongWork(std::uint64_t units) {
  units_since_poll += units;
  if (units_since_poll < kLongWorkUnitsPerPoll) return;
  // Cleared before the call, so work reported inside the hook counts from zero.
  units_since_poll = 0;
  if (long_work_hook != nullptr) long_work_hook();
}

}  // namespace platform
