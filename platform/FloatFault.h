// The floating-point fault model of the run-time.
//
// The program computes with x87 extended precision and treats overflow, division by zero and
// invalid operations as faults that end the event handler in progress. The faults are tested
// in software at exactly the operations that would trap, and raised as EFault; underflow and
// inexact results pass silently.
#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <string>

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 extended type with a 64-bit significand");

namespace platform {

enum class TFaultKind { Overflow, DivisionByZero, InvalidOperation };

// The one exception type for arithmetic faults; what() is its text in the message table (the
// same in both languages), which the places that show it pass through Localized.
class EFault : public std::exception {
 public:
  explicit EFault(TFaultKind kind) : kind_(kind) {}
  TFaultKind Kind() const noexcept { return kind_; }
  const char* what() const noexcept override;

 private:
  TFaultKind kind_;
};

[[noreturn]] void RaiseFault(TFaultKind kind);

// The one rule for storing an extended value: it is rounded to the nearest double, and since
// every operand in this program is finite, an infinite result is always an overflow. False
// for an overflow.
inline bool StoresAsDouble(long double value, double& stored) {
  stored = static_cast<double>(value);
  return !__builtin_isinf(stored);
}

// Stores as above, the overflow raised as the fault.
inline double StoreDouble(long double value) {
  double stored;
  if (!StoresAsDouble(value, stored)) [[unlikely]]
    RaiseFault(TFaultKind::Overflow);
  return stored;
}

// Extended division with the platform's faults: x / 0 for x != 0 is division by zero, 0 / 0
// an invalid operation.
inline long double Divide(long double a, long double b) {
  if (b == 0.0L) [[unlikely]]
    RaiseFault(a == 0.0L || __builtin_isnan(a) ? TFaultKind::InvalidOperation
                                               : TFaultKind::DivisionByZero);
  return a / b;
}

// Rounds to the nearest 32-bit signed integer, halves to the even neighbour. A nearest
// integer outside the 32-bit range, or a NaN, is the invalid-operation fault.
std::int32_t Round(long double value);

}  // namespace platform
