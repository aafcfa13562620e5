#include <cfenv>

#include "Interval.h"

namespace faithful {

#if defined(__MINGW32__) && defined(__x86_64__)
// MinGW's fesetround asks the processor with cpuid, at every call, whether it has SSE; every
// x86-64 processor has, and cpuid is slow where it traps to a hypervisor (tens of
// microseconds, which made the faithful drawing six times slower on Windows than on Linux).
// The same two control words are set here directly: the x87 rounding bits (10-11) and SSE's
// MXCSR (13-14), the FE_ values being the x87 bits on both systems. The x87 precision (bits
// 8-9) is set to the full 64-bit significand on the way, which the long double arithmetic's
// error bounds take for granted: Windows may start a thread at 53 bits.
static_assert(FE_UPWARD == 0x800 && FE_DOWNWARD == 0x400 && FE_TOWARDZERO == 0xc00);
void SetRounding(int mode) {
  constexpr unsigned kX87Rounding = 0xc00, kX87FullPrecision = 0x300, kSseShift = 3;
  unsigned short control;
  asm volatile("fnstcw %0" : "=m"(control));
  control =
      static_cast<unsigned short>((control & ~kX87Rounding) | kX87FullPrecision | unsigned(mode));
  asm volatile("fldcw %0" : : "m"(control) : "memory");
  unsigned int status;
  asm volatile("stmxcsr %0" : "=m"(status));
  status = (status & ~(kX87Rounding << kSseShift)) | (unsigned(mode) << kSseShift);
  asm volatile("ldmxcsr %0" : : "m"(status) : "memory");
}
#else
void SetRounding(int mode) {
  std::fesetround(mode);
}
#endif

}  // namespace faithful
