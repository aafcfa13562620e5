#include "TerminalText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace controlpanel {
namespace {

constexpr std::string_view kCut = "…";
constexpr std::string_view kUnreadable = "\xEF\xBF\xBD";  // U+FFFD, for a byte of no character

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The bytes of the character that begins at `at`: a whole UTF-8 sequence (no overlong form,
// no surrogate, nothing past U+10FFFF), else the one byte.
std::size_t CharacterSize(std::string_view text, std::size_t at, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  code = lead;
  if (lead < 0x80) return 1;
  const std::size_t size = lead >= 0xC2 && lead <= 0xDF   ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 0;
  if (size == 0 || at + size > text.size()) return 1;
  char32_t value = lead & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(byte)) return 1;
    value = (value << 6) | (byte & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[size] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 1;
  code = value;
  return size;
}

struct TCharacter {
  std::string_view bytes;
  char32_t code;
};

std::vector<TCharacter> Characters(std::string_view text) {
  std::vector<TCharacter> characters;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t size = CharacterSize(text, at, code);
    characters.push_back({text.substr(at, size), code});
    at += size;
  }
  return characters;
}

// Characters that move the cursor, or that a terminal may not show in one column of its own.
bool IsControl(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

// How the character shows in one column.
std::string_view Shown(const TCharacter& character) {
  if (character.bytes.size() == 1 && character.code >= 0x80) return kUnreadable;
  if (IsControl(character.code)) return " ";
  return character.bytes;
}

}  // namespace

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size(); ++columns) {
    char32_t code = 0;
    at += CharacterSize(text, at, code);
  }
  return columns;
}

TMarkedText MarkPlace(std::string_view text, std::size_t from, std::size_t length,
                      std::size_t indent, std::size_t width) {
  const std::vector<TCharacter> characters = Characters(text);
  const std::size_t count = characters.size();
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
  for (std::size_t i = begin; i < std::min(end, count); ++i) marked.text += Shown(characters[i]);
  if (end < count) marked.text += kCut;
  marked.carets.append(first - begin, ' ');
  marked.carets.append(std::min(last, end) - first, '^');
  return marked;
}

}  // namespace controlpanel
