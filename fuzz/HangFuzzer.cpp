// A harness that never returns: it exists only to check that scripts/fuzz reports a hang
// (a run that ends on a timeout) with its full summary and a failing exit status.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
