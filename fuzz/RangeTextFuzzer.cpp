// Range box text -> Val: a finite value, or the overflow fault.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "Decimal.h"
#include "FloatFault.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const double value = platform::Val(text);
    if (!std::isfinite(value)) fuzz::Fail("non-finite value", text);
    // The box is read again at every Start: the same text must give the same bits.
    const double again = platform::Val(text);
    if (std::signbit(value) != std::signbit(again) || !(value == again))
      fuzz::Fail("value differs on a second reading", text);
  } catch (const platform::EFault& fault) {
    if (fault.Kind() != platform::TFaultKind::Overflow)
      fuzz::Fail("fault other than overflow", text);
  }
  return 0;
}
