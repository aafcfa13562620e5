/*
 * Does sign-and-magnitude arithmetic on 32-bit limbs and builds fractions on top of it. Sums,
 * products and shifts end in Trim, so zero has one form, no limbs and no sign, and lengths can be
 * compared directly. Fractions are normalised in one private constructor, which keeps the
 * denominator positive and strips shared twos. The size limit is not applied here, so numbers grow
 * until the caller asks Fits.
 */
#include "Exact.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace faithful {

TBigInt::TBigInt(std::int64_t v) : negative_(v < 0) {
  // Negated as unsigned, because the magnitude of the lowest value, 2^63, does not fit the signed
  // type.
  std::uint64_t m = v < 0 ? ~std::uint64_t(v) + 1 : std::uint64_t(v);
  while (m != 0) {
    limbs_.push_back(std::uint32_t(m));
    m >>= 32;
  }
}

void TBigInt::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  if (limbs_.empty()) negative_ = false;
}

std::size_t TBigInt::Bits() const {
  if (limbs_.empty()) return 0;
  return (limbs_.size() - 1) * 32 + std::size_t(std::bit_width(limbs_.back()));
}

std::size_t TBigInt::TrailingZeros() const {
  for (std::size_t k = 0; k < limbs_.size(); ++k)
    if (limbs_[k] != 0) return k * 32 + std::size_t(std::countr_zero(limbs_[k]));
  return 0;
}

TBigInt TBigInt::Shifted(int bits) const {
  TBigInt r;
  r.negative_ = negative_;
  if (limbs_.empty() || bits == 0) return *this;
  if (bits >= 0) {
    const std::size_t whole = std::size_t(bits) / 32, part = std::size_t(bits) % 32;
    r.limbs_.assign(whole, 0);
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : limbs_) {
      // A shift by 33 puts one zero limb below and moves the rest up by 1 bit. Part 0 is handled
      // apart, since shifting a 32-bit limb by 32 is undefined.
      r.limbs_.push_back(part == 0 ? limb : (limb << part) | carry);
      carry = part == 0 ? 0 : limb >> (32 - part);
    }
    if (carry != 0) r.limbs_.push_back(carry);
  } else {
    const std::size_t whole = std::size_t(-bits) / 32, part = std::size_t(-bits) % 32;
    for (std::size_t k = whole; k < limbs_.size(); ++k) {
      // Each result limb is cut from a 64-bit window of two neighbours, so the next limb's low
      // bits come down into it.
      const std::uint64_t next = k + 1 < limbs_.size() ? limbs_[k + 1] : 0;
      r.limbs_.push_back(std::uint32_t(((next << 32 | limbs_[k]) >> part) & 0xFFFFFFFFu));
    }
  }
  r.Trim();
  return r;
}

TBigInt TBigInt::operator-() const {
  TBigInt r = *this;
  if (!r.limbs_.empty()) r.negative_ = !r.negative_;
  return r;
}

int TBigInt::CompareMagnitudes(const TBigInt& a, const TBigInt& b) {
  // With no leading zero limbs, the longer number is the larger.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t k = a.limbs_.size(); k-- > 0;)
    if (a.limbs_[k] != b.limbs_[k]) return a.limbs_[k] < b.limbs_[k] ? -1 : 1;
  return 0;
}

TBigInt operator+(const TBigInt& a, const TBigInt& b) {
  TBigInt r;
  if (a.negative_ == b.negative_) {
    r.negative_ = a.negative_;
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < std::max(a.limbs_.size(), b.limbs_.size()); ++k) {
      carry += std::uint64_t(k < a.limbs_.size() ? a.limbs_[k] : 0) +
               (k < b.limbs_.size() ? b.limbs_[k] : 0);
      r.limbs_.push_back(std::uint32_t(carry));
      carry >>= 32;
    }
    if (carry != 0) r.limbs_.push_back(std::uint32_t(carry));
  } else {
    // The smaller magnitude from the larger, with the larger's sign.
    const bool a_larger = TBigInt::CompareMagnitudes(a, b) >= 0;
    const TBigInt& big = a_larger ? a : b;
    const TBigInt& small = a_larger ? b : a;
    // Equal magnitudes leave only zero limbs here, and Trim then clears a negative sign.
    r.negative_ = big.negative_;
    std::int64_t borrow = 0;
    for (std::size_t k = 0; k < big.limbs_.size(); ++k) {
      std::int64_t d =
          std::int64_t(big.limbs_[k]) - (k < small.limbs_.size() ? small.limbs_[k] : 0) - borrow;
      borrow = d < 0;
      if (d < 0) d += std::int64_t(1) << 32;
      r.limbs_.push_back(std::uint32_t(d));
    }
  }
  r.Trim();
  return r;
}

TBigInt operator*(const TBigInt& a, const TBigInt& b) {
  TBigInt r;
  if (a.limbs_.empty() || b.limbs_.empty()) return r;
  r.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      // This cannot overflow: at most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1.
      carry += std::uint64_t(a.limbs_[i]) * b.limbs_[j] + r.limbs_[i + j];
      r.limbs_[i + j] = std::uint32_t(carry);
      carry >>= 32;
    }
    // No earlier row has reached this limb, so the carry is stored, not added.
    r.limbs_[i + b.limbs_.size()] = std::uint32_t(carry);
  }
  r.negative_ = a.negative_ != b.negative_;
  r.Trim();
  return r;
}

int Compare(const TBigInt& a, const TBigInt& b) {
  if (a.Sign() != b.Sign()) return a.Sign() < b.Sign() ? -1 : 1;
  const int m = TBigInt::CompareMagnitudes(a, b);
  return a.negative_ ? -m : m;
}

TRational::TRational(TBigInt num, TBigInt den) : num_(std::move(num)), den_(std::move(den)) {
  if (num_.Sign() == 0) {
    den_ = TBigInt(1);
    return;
  }
  if (den_.Sign() < 0) num_ = -num_, den_ = -den_;
  const int twos = int(std::min(num_.TrailingZeros(), den_.TrailingZeros()));
  if (twos > 0) num_ = num_.Shifted(-twos), den_ = den_.Shifted(-twos);
}

TRational TRational::Of(double v) {
  int e = 0;
  const double fraction = std::frexp(v, &e);  // v = fraction 2^e, |fraction| in [0.5, 1)
  // A double has at most 53 significant bits, so this is whole. For 0.75 it is 3 * 2^51 over 2^53,
  // which the constructor reduces to 3/4.
  const auto m = std::int64_t(std::ldexp(fraction, 53));
  e -= 53;
  const TBigInt one(1);
  return e >= 0 ? TRational(TBigInt(m).Shifted(e), one) : TRational(TBigInt(m), one.Shifted(-e));
}

long double TBigInt::Leading(long& exponent) const {
  // A 100-bit number gives exponent 36 and keeps its top 64 bits; one of 64 bits or fewer is taken
  // whole.
  exponent = std::max(0L, long(Bits()) - 64);
  const TBigInt top = Shifted(-int(exponent));
  long double v = 0;
  for (std::size_t k = top.limbs_.size(); k-- > 0;) v = v * 4294967296.0L + top.limbs_[k];
  return negative_ ? -v : v;
}

double TRational::Approximate() const {
  long en = 0, ed = 0;
  const long double n = num_.Leading(en), d = den_.Leading(ed);
  // Only the difference of the exponents is applied, so two huge numbers with a moderate quotient
  // do not overflow on the way.
  return double(std::ldexp(n / d, int(en - ed)));
}

TRational TRational::operator-() const {
  return TRational(-num_, den_);
}

TRational TRational::Inverse() const {
  // For a negative number the constructor moves the sign back to the numerator.
  return TRational(den_, num_);
}

bool TRational::Floor(TRational& whole) const {
  constexpr long kLargest = 50;
  // A magnitude of at most 50 puts the value below 2^51, where doubles still resolve fractions and
  // k fits its type. On false, whole is left untouched.
  if (Magnitude() > kLargest) return false;
  // A value just under 3 may approximate to 3.0; k then starts at 3 and the first loop brings it
  // to 2.
  auto k = std::int64_t(std::floor(Approximate()));
  // The approximation is within a unit of the value: step to the whole number below it.
  while (*this < TRational(k)) --k;
  while (!(*this < TRational(k + 1))) ++k;
  whole = TRational(k);
  return true;
}

TRational operator+(const TRational& a, const TRational& b) {
  return TRational(a.num_ * b.den_ + b.num_ * a.den_, a.den_ * b.den_);
}

TRational operator*(const TRational& a, const TRational& b) {
  return TRational(a.num_ * b.num_, a.den_ * b.den_);
}

int Compare(const TRational& a, const TRational& b) {
  // Cross multiplying keeps the order because both denominators are positive, and finds 3/9 equal
  // to 1/3 although neither is reduced by 3.
  return Compare(a.num_ * b.den_, b.num_ * a.den_);
}

}  // namespace faithful
