// Exact rational numbers, and intervals of them, for the few values the faithful drawing needs
// with no rounding at all: F at a pixel's corner and along its sides, whose coordinates
// X1 + (c +- 1/2) (X2 - X1) / W are rationals that are seldom doubles. Every double is a
// rational, so a program of + - * / and whole powers has an exact value there.
//
// The numbers are kept as a numerator and a positive denominator without common factors of 2
// (doubles have only those), and grow with each operation; a number of more than kExactBits
// bits is refused (Fits), and whoever computes gives up there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace faithful {

inline constexpr std::size_t kExactBits = 4096;

// A signed integer of any size.
class TBigInt {
 public:
  TBigInt() = default;
  explicit TBigInt(std::int64_t v);

  int Sign() const { return limbs_.empty() ? 0 : negative_ ? -1 : 1; }
  std::size_t Bits() const;
  // The number of factors of 2 (0 for 0).
  std::size_t TrailingZeros() const;
  // Times 2^bits; a right shift (bits < 0) drops the low bits of the magnitude.
  TBigInt Shifted(int bits) const;
  // The leading 64 bits as a long double, to be scaled by 2^exponent.
  long double Leading(long& exponent) const;
  TBigInt operator-() const;

  friend TBigInt operator+(const TBigInt& a, const TBigInt& b);
  friend TBigInt operator-(const TBigInt& a, const TBigInt& b) { return a + -b; }
  friend TBigInt operator*(const TBigInt& a, const TBigInt& b);
  // -1, 0 or 1 as a is below, equal to or above b.
  friend int Compare(const TBigInt& a, const TBigInt& b);

 private:
  static int CompareMagnitudes(const TBigInt& a, const TBigInt& b);
  void Trim();

  std::vector<std::uint32_t> limbs_;  // the magnitude, least significant first, no leading 0
  bool negative_ = false;
};

class TRational {
 public:
  TRational() : den_(1) {}
  explicit TRational(std::int64_t v) : num_(v), den_(1) {}
  // The double's exact value; it must be finite.
  static TRational Of(double v);

  int Sign() const { return num_.Sign(); }
  bool Fits() const { return Bits() <= kExactBits; }
  std::size_t Bits() const { return std::max(num_.Bits(), den_.Bits()); }
  // The bits of the magnitude's integer part, roughly: the numerator's less the denominator's.
  long Magnitude() const { return long(num_.Bits()) - long(den_.Bits()); }
  // The nearest double or one beside it (for tests and witnesses); within range only.
  double Approximate() const;
  TRational operator-() const;
  // The reciprocal; this must not be 0.
  TRational Inverse() const;
  // The greatest whole number not above this one, where it lies within 2^50 of 0.
  bool Floor(TRational& whole) const;

  friend TRational operator+(const TRational& a, const TRational& b);
  friend TRational operator-(const TRational& a, const TRational& b) { return a + -b; }
  friend TRational operator*(const TRational& a, const TRational& b);
  friend int Compare(const TRational& a, const TRational& b);
  friend bool operator<(const TRational& a, const TRational& b) { return Compare(a, b) < 0; }

 private:
  TRational(TBigInt num, TBigInt den);

  TBigInt num_, den_;
};

// The closed interval [lo, hi] of rationals, lo <= hi.
struct TExactInterval {
  TRational lo, hi;
  bool Fits() const { return lo.Fits() && hi.Fits(); }
};

}  // namespace faithful
