// The faithful drawing's enclosures of the elementary functions, by name, as the enclosure
// tests compare them with a correctly rounded reference: each function with its domain, the
// way the reference table names it, and one line of that table.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Interval.h"
#include "Transcendental.h"

namespace enclosure {

using faithful::TInterval;

struct TFunction {
  const char* name;
  // The enclosure over x, which lies within the domain; nothing where it claims none (tan
  // over an interval that may hold a pole). The processor must round upward.
  std::optional<TInterval> (*ours)(const TInterval& x);
  double domain_low, domain_high;  // closed, except ln's 0
};

inline const TFunction kFunctions[] = {
    {"exp", [](const TInterval& x) -> std::optional<TInterval> { return faithful::ExpOf(x); },
     -1.7976931348623157e308, 1.7976931348623157e308},
    {"ln", [](const TInterval& x) -> std::optional<TInterval> { return faithful::LnOf(x); },
     4.9406564584124654e-324, 1.7976931348623157e308},
    {"arctan", [](const TInterval& x) -> std::optional<TInterval> { return faithful::ArctanOf(x); },
     -1.7976931348623157e308, 1.7976931348623157e308},
    {"arcsin", [](const TInterval& x) -> std::optional<TInterval> { return faithful::ArcsinOf(x); },
     -1.0, 1.0},
    {"arccos", [](const TInterval& x) -> std::optional<TInterval> { return faithful::ArccosOf(x); },
     -1.0, 1.0},
    {"sin", [](const TInterval& x) -> std::optional<TInterval> { return faithful::SinOf(x); },
     -1.7976931348623157e308, 1.7976931348623157e308},
    {"cos", [](const TInterval& x) -> std::optional<TInterval> { return faithful::CosOf(x); },
     -1.7976931348623157e308, 1.7976931348623157e308},
    {"tan",
     [](const TInterval& x) -> std::optional<TInterval> {
       TInterval r;
       if (!faithful::TanOf(x, r)) return std::nullopt;
       return r;
     },
     -1.7976931348623157e308, 1.7976931348623157e308},
    {"sqrt", [](const TInterval& x) -> std::optional<TInterval> { return faithful::SqrtOf(x); },
     0.0, 1.7976931348623157e308},
};

inline const TFunction* FunctionNamed(const std::string& name) {
  for (const TFunction& f : kFunctions)
    if (name == f.name) return &f;
  return nullptr;
}

// A double as the 16 hexadecimal digits of its bits: read back alike by every C library.
inline std::string Bits(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  static const char kDigits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, u >>= 4) s[i] = kDigits[u & 0xf];
  return s;
}
inline std::optional<double> FromBits(const std::string& s) {
  if (s.size() != 16) return std::nullopt;
  std::uint64_t u = 0;
  for (char c : s) {
    const char* at = std::strchr("0123456789abcdef", c);
    if (c == '\0' || at == nullptr) return std::nullopt;
    u = u << 4 | std::uint64_t(at - "0123456789abcdef");
  }
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// One row of the reference table: the function, the argument's bounds and the reference
// enclosure's (the exact range rounded outward to doubles), tab-separated.
struct TRow {
  std::string function;
  double x_low, x_high, low, high;
};

}  // namespace enclosure
