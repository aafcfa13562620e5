#include "FloatFault.h"

#include <cmath>

namespace platform {

const char* EFault::what() const noexcept {
  switch (kind_) {
    case TFaultKind::Overflow:
      return "Floating point overflow";
    case TFaultKind::DivisionByZero:
      return "Floating point division by zero";
    case TFaultKind::InvalidOperation:
      break;
  }
  return "Invalid floating point operation";
}

void RaiseFault(TFaultKind kind) {
  throw EFault(kind);
}

std::int32_t Round(long double value) {
  // nearbyintl follows the current rounding mode, which this program never changes from
  // round-to-nearest-even.
  const long double nearest = std::nearbyintl(value);
  if (!(nearest >= -2147483648.0L && nearest <= 2147483647.0L))
    RaiseFault(TFaultKind::InvalidOperation);
  return static_cast<std::int32_t>(nearest);
}

}  // namespace platform
