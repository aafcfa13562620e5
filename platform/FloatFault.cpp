#include "FloatFault.h"

#include <cmath>

#include "MessageTable.h"

namespace platform {

const char* EFault::what() const noexcept {
  // The table's texts are whole literals, so each view is a C string.
  switch (kind_) {
    case TFaultKind::Overflow:
      return Text(TMessageId::FaultOverflow, TLanguage::Czech).data();
    case TFaultKind::DivisionByZero:
      return Text(TMessageId::FaultDivisionByZero, TLanguage::Czech).data();
    case TFaultKind::InvalidOperation:
      break;
  }
  return Text(TMessageId::FaultInvalidOperation, TLanguage::Czech).data();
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
