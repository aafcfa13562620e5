// The token scanner: one byte per token, except numbers, which run over digits and points.
#include "Decimal.h"
#include "Expression.h"

namespace graph2d {

bool NextToken(std::string_view encoded, std::size_t pos, TToken& token) {
  if (pos >= encoded.size()) return false;
  const auto is_number_char = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
  if (!is_number_char(encoded[pos])) {
    token.Kind = std::uint8_t(encoded[pos]);
    return true;
  }
  std::size_t end = pos;
  std::size_t points = 0;
  while (end < encoded.size() && is_number_char(encoded[end])) points += encoded[end++] == '.';
  token.Length = end - pos;
  // Two points make no number; neither does one too large for a double.
  const auto value =
      points > 1 ? std::nullopt : platform::DecimalToDouble(encoded.substr(pos, end - pos));
  token.Kind = value ? kTagConstant : kTagBadNumber;
  token.Value = value.value_or(0.0);
  return true;
}

}  // namespace graph2d
