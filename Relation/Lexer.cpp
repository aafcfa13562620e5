/*
 * Splits UTF-8 text into tokens in one pass from left to right, and offers the matching character
 * counts and byte offsets. Tokenize hands the text to a TReader, whose Run drops white space and
 * calls Read once per token; Read picks the kind from the bytes ahead and steps over them. The
 * byte offset and the character count move together, in Skip alone, and CharacterBytes settles
 * what one character is for tokens, counts and starts alike. Input outside the language becomes
 * Bad tokens rather than an error.
 */
#include "Lexer.h"

#include <array>

namespace relation {
namespace {

struct TSymbol {
  std::string_view text;  // UTF-8
  TTokenKind kind;
};

// Longest first where one symbol begins another ("**" before "*", "<=" before "<").
constexpr std::array<TSymbol, 28> kSymbols{{
    {"**", TTokenKind::Power},
    {"==", TTokenKind::Equal},
    {"<=", TTokenKind::LessEqual},
    {">=", TTokenKind::GreaterEqual},
    {"&&", TTokenKind::And},
    {"+", TTokenKind::Plus},
    {"-", TTokenKind::Minus},
    {"\u2212", TTokenKind::Minus},
    {"*", TTokenKind::Times},
    {"\u00D7", TTokenKind::Times},
    {"\u00B7", TTokenKind::Times},
    {"/", TTokenKind::Divide},
    {"\u00F7", TTokenKind::Divide},
    {"^", TTokenKind::Power},
    {"(", TTokenKind::Open},
    {")", TTokenKind::Close},
    {",", TTokenKind::Comma},
    {";", TTokenKind::Semicolon},
    {"|", TTokenKind::Bar},
    {"=", TTokenKind::Equal},
    {"<", TTokenKind::Less},
    {">", TTokenKind::Greater},
    {"\u2264", TTokenKind::LessEqual},
    {"\u2265", TTokenKind::GreaterEqual},
    {"\u230A", TTokenKind::FloorOpen},
    {"\u230B", TTokenKind::FloorClose},
    {"\u2308", TTokenKind::CeilOpen},
    {"\u2309", TTokenKind::CeilClose},
}};
constexpr std::string_view kPi = "\u03C0";

// The bytes of the UTF-8 character at `at` (1 for a byte that starts none).
std::size_t CharacterBytes(std::string_view s, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(s[at]);
  const std::size_t n = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 1;
  // A sequence cut off by the end of the text counts byte by byte, so a step by the result never
  // passes s.size().
  if (at + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) return 1;
  return n;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

class TReader {
 public:
  explicit TReader(std::string_view s) : s_(s) {}

  std::vector<TToken> Run() {
    std::vector<TToken> tokens;
    bool spaced = false;
    while (at_ < s_.size()) {
      if (IsSpace(s_[at_])) {
        Skip(1);
        spaced = true;
        continue;
      }
      if (s_.substr(at_, 2) == "\u00A0") {  // a no-break space, as documents paste
        Skip(2);
        spaced = true;
        continue;
      }
      TToken token;
      token.position = characters_;
      token.spaced = spaced;
      spaced = false;
      const std::size_t start = at_;
      Read(token);
      token.length = characters_ - token.position;
      // Read fills the text for names only; other kinds get their source bytes here, so U+2212
      // stays as typed although its kind is Minus.
      if (token.text.empty()) token.text = std::string(s_.substr(start, at_ - start));
      tokens.push_back(std::move(token));
    }
    // White space at the end of the text shows up as `spaced` on the End token, whose length stays
    // 0.
    TToken end;
    end.position = characters_;
    end.spaced = spaced;
    tokens.push_back(end);
    return tokens;
  }

 private:
  // Steps over whole characters: "π" is two bytes but adds one to characters_.
  void Skip(std::size_t bytes) {
    while (bytes > 0) {
      const std::size_t n = CharacterBytes(s_, at_);
      at_ += n;
      bytes -= std::min(bytes, n);
      ++characters_;
    }
  }

  void Read(TToken& token) {
    const char c = s_[at_];
    if (IsDigit(c) || (c == '.' && at_ + 1 < s_.size() && IsDigit(s_[at_ + 1]))) {
      token.kind = TTokenKind::Number;
      ReadNumber();
      return;
    }
    if (IsAsciiLetter(c) || s_.substr(at_, kPi.size()) == kPi) {
      token.kind = TTokenKind::Name;
      while (at_ < s_.size()) {
        if (IsAsciiLetter(s_[at_])) {
          // Setting bit 0x20 lower-cases an ASCII letter: 'A' is 0x41 and becomes 0x61.
          token.text += static_cast<char>(s_[at_] | 0x20);
          Skip(1);
        } else if (s_.substr(at_, kPi.size()) == kPi) {
          token.text += "pi";
          Skip(kPi.size());
        } else {
          break;
        }
      }
      // The one name with a digit in it.
      if (token.text == "atan" && at_ < s_.size() && s_[at_] == '2' &&
          !(at_ + 1 < s_.size() && IsDigit(s_[at_ + 1]))) {
        // "atan2(" gives one name, while "atan25" gives the name "atan" and then the number 25.
        token.text += '2';
        Skip(1);
      }
      return;
    }
    for (const TSymbol& symbol : kSymbols)
      if (s_.substr(at_, symbol.text.size()) == symbol.text) {
        token.kind = symbol.kind;
        Skip(symbol.text.size());
        return;
      }
    token.kind = TTokenKind::Bad;
    Skip(CharacterBytes(s_, at_));
  }

  // Digits and one point, then an exponent only where digits follow it: "2e" is 2 times e,
  // "2e5" and "2e+3" are numbers.
  void ReadNumber() {
    while (at_ < s_.size() && IsDigit(s_[at_])) Skip(1);
    // A second point ends the number, so "1.2.3" reads as "1.2" and ".3".
    if (at_ < s_.size() && s_[at_] == '.') {
      Skip(1);
      while (at_ < s_.size() && IsDigit(s_[at_])) Skip(1);
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      // Looks ahead without consuming. In "2e+3" at_ is 1 and k reaches 3, so "e+" is skipped; in
      // "2e+x" nothing is, and the e is read next as a name.
      std::size_t k = at_ + 1;
      if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
      if (k < s_.size() && IsDigit(s_[k])) {
        Skip(k - at_);
        while (at_ < s_.size() && IsDigit(s_[at_])) Skip(1);
      }
    }
  }

  // A view, so the text must outlive the reader; the tokens hold their own copies.
  std::string_view s_;
  std::size_t at_ = 0;
  std::size_t characters_ = 0;
};

}  // namespace

std::vector<TToken> Tokenize(std::string_view text) {
  return TReader(text).Run();
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += CharacterBytes(text, at)) ++count;
  return count;
}

// A token's position indexes this list directly, and the closing entry serves the End token: "π+x"
// gives 0, 2, 3, 4.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size(); at += CharacterBytes(text, at)) starts.push_back(at);
  starts.push_back(text.size());
  return starts;
}

}  // namespace relation
