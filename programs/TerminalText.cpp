#include "TerminalText.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Lexer.h"

namespace controlpanel {
namespace {

constexpr std::string_view kCut = "…";
constexpr std::string_view kUnreadable = "\xEF\xBF\xBD";  // U+FFFD, for a byte of no character

// Whether the bytes are one well-formed UTF-8 character: no overlong form, no surrogate,
// nothing past U+10FFFF. Its code point then; else none, and it shows as U+FFFD.
std::optional<char32_t> CodePoint(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1) return lead < 0x80 ? std::optional<char32_t>(lead) : std::nullopt;
  char32_t value = lead & (0x7F >> bytes.size());
  for (std::size_t i = 1; i < bytes.size(); ++i)
    value = (value << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (bytes.size() > 4 || value < kLeast[bytes.size()] || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return std::nullopt;
  return value;
}

// Characters that move the cursor, or that a terminal may not show in one column of its own.
bool IsControl(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

// How the character shows in one column.
std::string_view Shown(std::string_view bytes) {
  const std::optional<char32_t> code = CodePoint(bytes);
  if (!code) return kUnreadable;
  if (IsControl(*code)) return " ";
  return bytes;
}

}  // namespace

std::size_t Columns(std::string_view text) {
  return relation::CountCharacters(text);
}

TMarkedText MarkPlace(std::string_view text, std::size_t from, std::size_t length,
                      std::size_t indent, std::size_t width) {
  const std::vector<std::size_t> starts = relation::CharacterStarts(text);
  const std::size_t count = starts.size() - 1;
  // The place as columns [first, last): past the end, the one column after the text.
  const std::size_t first = std::min(from, count);
  const std::size_t last =
      first == count ? count + 1 : std::min(count, first + std::max<std::size_t>(length, 1));
  // Columns of text and caret that the line holds, and the text's columns with the caret's.
  const std::size_t room = std::max<std::size_t>(width > indent ? width - indent : 0, 3);
  const std::size_t columns = std::max(count, last);

  // The window [begin, end) of columns shown.
  std::size_t begin = 0, end = columns;
  if (columns > room) {
    // Cut on both sides, the place in the middle, or at the left edge if it is longer.
    const std::size_t inner = room - 2;
    const std::size_t place = last - first;
    begin = place >= inner ? first : first - std::min(first, (inner - place) / 2);
    end = begin + inner;
    if (begin == 0 || last <= room - 1) {
      // The start is near: cut on the right only.
      begin = 0;
      end = room - 1;
    } else if (end >= columns || first >= columns - (room - 1)) {
      // The end is near: cut on the left only.
      begin = columns - (room - 1);
      end = columns;
    }
  }

  TMarkedText marked;
  marked.text.assign(indent, ' ');
  marked.carets.assign(indent, ' ');
  if (begin > 0) {
    marked.text += kCut;
    marked.carets += ' ';
  }
  for (std::size_t i = begin; i < std::min(end, count); ++i)
    marked.text += Shown(text.substr(starts[i], starts[i + 1] - starts[i]));
  if (end < count) marked.text += kCut;
  marked.carets.append(first - begin, ' ');
  marked.carets.append(std::min(last, end) - first, '^');
  return marked;
}

}  // namespace controlpanel
