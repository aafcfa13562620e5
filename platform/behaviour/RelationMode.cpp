#include "RelationMode.h"

#include <algorithm>

#include "Application.h"

namespace platform {
namespace {

constexpr std::string_view kRelationSigns[] = {"=", "<", ">", "\u2264", "\u2265"};

// The UTF-16 units of the character whose UTF-8 encoding starts with this byte: two for the
// four-byte characters beyond the Basic Multilingual Plane, else one.
std::size_t Utf16Units(unsigned char lead) {
  return lead >= 0xF0 ? 2 : 1;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

void ShowRelationMode(TControl& equals_label, bool on) {
  equals_label.SetVisible(!on);
  if (Application != nullptr) Application->Backend().ShowRelationMode(on);
}

bool HoldsRelationSign(std::string_view text) {
  return std::ranges::any_of(kRelationSigns, [text](std::string_view sign) {
    return text.find(sign) != std::string_view::npos;
  });
}

std::string EquationTip(std::string_view text, bool relations) {
  return !relations && HoldsRelationSign(text) ? kRelationsTip : std::string();
}

TTextSpan Utf16Span(std::string_view utf8, TTextSpan characters) {
  TTextSpan units;
  std::size_t character = 0;
  const std::size_t end = characters.from + characters.length;
  for (std::size_t i = 0; i < utf8.size() && character < end; ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (IsContinuation(byte)) continue;
    (character < characters.from ? units.from : units.length) += Utf16Units(byte);
    ++character;
  }
  return units;
}

}  // namespace platform
