#include "Decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "FloatFault.h"

namespace platform {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether a number of the accepted form that no double can hold lies beyond the largest double
// (rather than below the smallest denormal): its decimal order of magnitude is positive.
bool BeyondLargest(std::string_view text) {
  constexpr long kExponentCap = 1'000'000;  // far beyond any double, far from overflowing long
  long leading = 0;                         // digits before the first nonzero one, after the point
  long integer = 0;                         // digits of the integer part from the first nonzero one
  bool nonzero = false;
  bool after_point = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      after_point = true;
    } else if (IsDigit(c)) {
      if (c != '0') nonzero = true;
      if (!after_point && nonzero) ++integer;
      if (after_point && !nonzero) ++leading;
    }
  }
  long exponent = 0;
  bool negative = false;
  if (i < text.size()) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    for (; i < text.size() && IsDigit(text[i]); ++i)
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - '0');
  }
  return (negative ? -exponent : exponent) + (integer > 0 ? integer : -leading) > 0;
}

// Val's reading of a text: where its number starts, whether the whole text has the accepted
// form, and the mantissa's digits met before the form broke.
struct TValForm {
  std::size_t number_start = 0;
  bool well_formed = false;
  std::string mantissa_digits;
};

TValForm ReadValForm(std::string_view text) {
  TValForm form;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  form.number_start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;

  bool seen_point = false;
  bool has_mantissa = false;
  while (i < n) {
    if (IsDigit(text[i])) {
      form.mantissa_digits += text[i];
    } else if (text[i] == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
    has_mantissa = true;
    ++i;
  }
  form.well_formed = has_mantissa;
  if (form.well_formed && i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i == exponent_start) form.well_formed = false;
  }
  if (i != n) form.well_formed = false;
  return form;
}

}  // namespace

std::optional<double> DecimalToDouble(std::string_view text) {
  bool has_digit = false;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (IsDigit(c)) {
      has_digit = true;
      break;
    }
  }
  if (!has_digit) return (!text.empty() && text.front() == '-') ? -0.0 : 0.0;
  // std::from_chars reads with '.' whatever the process locale (Qt sets it from the
  // environment) and rounds correctly to the nearest double on every system.
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (BeyondLargest(text)) return std::nullopt;
    return text.front() == '-' ? -0.0 : 0.0;
  }
  return value;
}

double Val(std::string_view text) {
  const TValForm form = ReadValForm(text);
  std::string_view number = text.substr(form.number_start);
  if (!form.well_formed) {
    if (form.mantissa_digits.empty()) return 0.0;
    number = form.mantissa_digits;
  }
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  const std::optional<double> value = DecimalToDouble(number);
  if (!value) RaiseFault(TFaultKind::Overflow);
  return *value;
}

bool ValReadsAsTyped(std::string_view text) {
  return ReadValForm(text).well_formed;
}

std::string ShortestDecimal(double value) {
  // std::to_chars gives the shortest text that a correctly rounded reading maps back to the
  // value, as Val's own reading is; its forms are all ones Val accepts.
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? std::string(text.data(), end) : std::string();
}

std::string ShortestDecimalWithin(double value, long double tolerance) {
  const std::string exact = ShortestDecimal(value);
  if (!(tolerance > 0) || !std::isfinite(value)) return exact;
  const auto near = [&](double candidate) {
    return std::fabs(static_cast<long double>(candidate) - value) <= tolerance;
  };
  if (near(0.0)) return "0";
  // The interval is symmetric about the value, so if any decimal of n significant digits lies
  // in it, the one nearest the value does: the value rounded to n digits.
  constexpr int kMostDigits = 17;  // enough for any double
  for (int digits = 1; digits < kMostDigits; ++digits) {
    std::array<char, 40> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::scientific, digits - 1);
    if (error != std::errc()) break;
    const std::optional<double> candidate = DecimalToDouble(std::string_view(text.data(), end));
    if (candidate && near(*candidate)) {
      std::string shorter = ShortestDecimal(*candidate);
      return shorter.size() < exact.size() ? shorter : exact;
    }
  }
  return exact;
}

}  // namespace platform
