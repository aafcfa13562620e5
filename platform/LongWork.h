// Long computations report their work here. Every so often a hook set by the window backend
// runs, so that the windows can still take "Exit" and the closing of a window in the middle of
// a computation that takes seconds; without a backend that wants it, this does nothing.
#pragma once

#include <cstdint>

namespace platform {

using TLongWorkHook = void (*)();

void SetLongWorkHook(TLongWorkHook hook);

// Units are elementary steps such as one multiplication; the hook runs about every
// kLongWorkUnitsPerPoll of them.
inline constexpr std::uint64_t kLongWorkUnitsPerPoll = std::uint64_t(1) << 22;
void NoteLongWork(std::uint64_t units);

}  // namespace platform
