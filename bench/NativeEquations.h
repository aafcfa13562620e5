// The benchmark equations written by hand in C++, computing exactly as the evaluator must:
// every operation in extended precision, rounded to a double once when its result is stored.
#pragma once

#include <cmath>

namespace bench {

// Marks each point where a result is stored as a double. Callers widen an operand first, so the
// operation itself runs in long double. Where that type has 64 mantissa bits, 1e16 + 1 is held
// exactly and becomes 1e16 only here.
inline double D(long double v) {
  return static_cast<double>(v);
}

// ((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2
inline double NativeDefault(double x, double y) {
  const double s = D(static_cast<long double>(x) + y);
  // The inner square is rounded before the second multiplication, so the cube takes two roundings;
  // one long double product could differ in the last bit.
  const double s3 = D(static_cast<long double>(D(static_cast<long double>(s) * s)) * s);
  const double d = D(static_cast<long double>(y) - x);
  const double d2 = D(static_cast<long double>(d) * d);
  const double a = D(static_cast<long double>(s3) + d2);
  const double x2 = D(static_cast<long double>(x) * x);
  const double b = D(static_cast<long double>(a) * x2);
  const double s2 = D(static_cast<long double>(s) * s);
  const double c = D(2.0L * s2);
  // For x = 1, y = 2: s3 = 27, d2 = 1, a = 28, b = 28, c = 18, and the result is 10.
  return D(static_cast<long double>(b) - c);
}

// sin(x*y)-cos(x+y)^2+ln(abs(x)+1)
inline double NativeTrig(double x, double y) {
  const double p = D(static_cast<long double>(x) * y);
  const double s = D(std::sin(static_cast<long double>(p)));
  const double q = D(static_cast<long double>(x) + y);
  const double c = D(std::cos(static_cast<long double>(q)));
  const double c2 = D(static_cast<long double>(c) * c);
  const double t = D(static_cast<long double>(s) - c2);
  // The sum is at least 1 for any number x, so the logarithm gets no zero or negative argument.
  const double a1 = D(static_cast<long double>(std::fabs(x)) + 1.0L);
  const double l = D(std::log(static_cast<long double>(a1)));
  return D(static_cast<long double>(t) + l);
}

// sin(x)^2+cos(y)^3-exp(x/2)*ln(y^2+1)-0.5
inline double NativeWaves(double x, double y) {
  const double s = D(std::sin(static_cast<long double>(x)));
  const double s2 = D(static_cast<long double>(s) * s);
  const double c = D(std::cos(static_cast<long double>(y)));
  const double c3 = D(static_cast<long double>(D(static_cast<long double>(c) * c)) * c);
  const double a = D(static_cast<long double>(s2) + c3);
  const double h = D(static_cast<long double>(x) / 2.0L);
  const double e = D(std::exp(static_cast<long double>(h)));
  const double y2 = D(static_cast<long double>(y) * y);
  // The sum is rounded before the logarithm: for y = 1e-9 it becomes exactly 1 and l is 0.
  const double l = D(std::log(static_cast<long double>(D(static_cast<long double>(y2) + 1.0L))));
  const double p = D(static_cast<long double>(e) * l);
  return D(static_cast<long double>(D(static_cast<long double>(a) - p)) - 0.5L);
}

// sqrt(x^2+y^2)-arctan(y)
inline double NativeRoot(double x, double y) {
  const double x2 = D(static_cast<long double>(x) * x);
  const double y2 = D(static_cast<long double>(y) * y);
  // Squares and sum are each rounded before the root, which std::hypot would not reproduce. For 3
  // and 4: 9, 16, 25, then r = 5.
  const double s = D(static_cast<long double>(x2) + y2);
  const double r = D(std::sqrt(static_cast<long double>(s)));
  const double a = D(std::atan(static_cast<long double>(y)));
  return D(static_cast<long double>(r) - a);
}

}  // namespace bench
