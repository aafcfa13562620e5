// Decimal text to double, the run-time's conversions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Converts a plain decimal number (optional sign, digits with at most one '.', optional
// exponent) to the nearest double, independent of the process locale. Returns nothing when
// the value is too large for a double; values too small round to 0 or a denormal silently.
// The caller guarantees the form; a text with no digit at all converts to 0 with its sign.
std::optional<double> DecimalToDouble(std::string_view text);

// The range boxes' number(text): the value of a text of the accepted form, else the
// whole number of the mantissa digits met before the first character that breaks the form
// (0 when there are none). A value too large for a double raises the overflow fault.
double Val(std::string_view text);
// Whether Val reads the text as typed: a number of the accepted form. Otherwise the value is
// the digits met before the form broke ("1,5" is 1, "-2 " is 2), or 0 ("abc", an empty box).
bool ValReadsAsTyped(std::string_view text);

// The shortest decimal text that Val reads back as exactly this finite value, with '.' as the
// decimal mark and an exponent only where it makes the text shorter ("0.1", "-2", "1e-07").
std::string ShortestDecimal(double value);

// The shortest decimal text whose value (as Val reads it) lies within tolerance of this finite
// value: the number a person would type for a position known to that precision, such as a
// point picked on the screen to within half a pixel. Of the shortest ones, the nearest; with
// no tolerance, ShortestDecimal(value).
std::string ShortestDecimalWithin(double value, long double tolerance);

}  // namespace platform
