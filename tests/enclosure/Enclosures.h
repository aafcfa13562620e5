// The faithful drawing's enclosures of the elementary functions and the relation language's
// functions, by name, as the enclosure tests compare them with a correctly rounded reference:
// each function with its domain, the way the reference table names it, and one line of that
// table.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Expression.h"
#include "Interval.h"
#include "IntervalOps.h"
#include "Transcendental.h"

namespace enclosure {

using faithful::TInterval;

struct TFunction {
  const char* name;
  // 1, or 2 for a function of two arguments (a the first, b the second).
  int arguments;
  // The enclosure over a (and b), which lie within the domain; nothing where it claims none
  // (tan over an interval that may hold a pole). The processor must round upward.
  std::optional<TInterval> (*ours)(const TInterval& a, const TInterval& b);
  double a_low, a_high;  // the domain, closed, except ln's 0 and the like
  double b_low = 0.0, b_high = 0.0;
};

constexpr double kMax = 1.7976931348623157e308;
constexpr double kLeast = 4.9406564584124654e-324;

// One argument's enclosure from Transcendental.h, always claimed.
template <TInterval (*F)(const TInterval&)>
std::optional<TInterval> Claimed(const TInterval& a, const TInterval&) {
  return F(a);
}
// One that claims nothing where a pole may lie.
template <bool (*F)(const TInterval&, TInterval&)>
std::optional<TInterval> Unless(const TInterval& a, const TInterval&) {
  TInterval r;
  if (!F(a, r)) return std::nullopt;
  return r;
}
// An item of the program as the interval evaluation takes it (IntervalOps.h): its range,
// nothing where it is nowhere defined.
template <std::uint8_t Tag>
std::optional<TInterval> Item(const TInterval& a, const TInterval& b) {
  const faithful::TValue v = graph2d::IsBinaryItem(Tag)
                                 ? faithful::BinaryOf(Tag, {a, faithful::TDecoration::Continuous},
                                                      {b, faithful::TDecoration::Continuous})
                                 : faithful::UnaryOf(Tag, {a, faithful::TDecoration::Continuous});
  if (v.decoration == faithful::TDecoration::Nowhere) return std::nullopt;
  return v.range;
}

inline const TFunction kFunctions[] = {
    {"exp", 1, Claimed<faithful::ExpOf>, -kMax, kMax},
    {"ln", 1, Claimed<faithful::LnOf>, kLeast, kMax},
    {"arctan", 1, Claimed<faithful::ArctanOf>, -kMax, kMax},
    {"arcsin", 1, Claimed<faithful::ArcsinOf>, -1.0, 1.0},
    {"arccos", 1, Claimed<faithful::ArccosOf>, -1.0, 1.0},
    {"sin", 1, Claimed<faithful::SinOf>, -kMax, kMax},
    {"cos", 1, Claimed<faithful::CosOf>, -kMax, kMax},
    {"tan", 1, Unless<faithful::TanOf>, -kMax, kMax},
    {"sqrt", 1, Claimed<faithful::SqrtOf>, 0.0, kMax},
    {"sinh", 1, Claimed<faithful::SinhOf>, -kMax, kMax},
    {"cosh", 1, Claimed<faithful::CoshOf>, -kMax, kMax},
    {"tanh", 1, Claimed<faithful::TanhOf>, -kMax, kMax},
    {"asinh", 1, Claimed<faithful::AsinhOf>, -kMax, kMax},
    {"acosh", 1, Claimed<faithful::AcoshOf>, 1.0, kMax},
    {"atanh", 1, Claimed<faithful::AtanhOf>, -1.0, 1.0},
    {"cbrt", 1, Claimed<faithful::CbrtOf>, -kMax, kMax},
    {"log10", 1, Claimed<faithful::Log10Of>, kLeast, kMax},
    {"cot", 1, Unless<faithful::CotOf>, -kMax, kMax},
    {"sec", 1, Unless<faithful::SecOf>, -kMax, kMax},
    {"csc", 1, Unless<faithful::CscOf>, -kMax, kMax},
    {"floor", 1, Item<graph2d::kCodeFloor>, -kMax, kMax},
    {"ceil", 1, Item<graph2d::kCodeCeil>, -kMax, kMax},
    {"sign", 1, Item<graph2d::kCodeSign>, -kMax, kMax},
    // atan2(a = y, b = x), whose reference takes y = 0 as +0 (the angle pi on the negative x
    // axis), as the program does.
    {"atan2", 2,
     [](const TInterval& y, const TInterval& x) -> std::optional<TInterval> {
       return faithful::Atan2Of(y, x);
     },
     -kMax, kMax, -kMax, kMax},
    // log(a = base, b), a pole where the base is 1.
    {"logbase", 2, Item<graph2d::kCodeLogBase>, kLeast, kMax, kLeast, kMax},
    // mod(a, b) for b other than 0; the reference takes b at one point.
    {"mod", 2, Item<graph2d::kCodeMod>, -kMax, kMax, -kMax, kMax},
    {"min", 2, Item<graph2d::kCodeMin>, -kMax, kMax, -kMax, kMax},
    {"max", 2, Item<graph2d::kCodeMax>, -kMax, kMax, -kMax, kMax},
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

// One row of the reference table: the function, the arguments' bounds (a's, then b's for a
// function of two) and the reference enclosure's (the exact range rounded outward to doubles),
// tab-separated.
struct TRow {
  std::string function;
  double a_low, a_high, low, high;
  double b_low = 0.0, b_high = 0.0;
};

}  // namespace enclosure
