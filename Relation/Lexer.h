// The relation language's tokens, read from UTF-8 text.
//
//   token := number | name | operator | comparison | bracket | "," | ";" | "|"
//   number := digits ["." digits] | "." digits | digits "."   followed by  [("e"|"E") ["+"|"-"]
//   digits] name := letters (ASCII letters and "π"), one name however many letters run together
//
// The lexer knows no grammar: it does not join a decimal comma to its number (whether "2,5" is
// 2.5 or two arguments depends on where it stands), nor tell an opening bar from a closing one.
// Every token knows the characters it was read from, counted in characters (code points), not
// bytes, so that messages can point at them. A byte that is not valid UTF-8 counts as one
// character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace relation {

enum class TTokenKind : std::uint8_t {
  Number,
  Name,          // lower-cased; "π" reads as "pi"
  Plus,          // + (also U+2212's counterpart below is Minus)
  Minus,         // - or U+2212
  Times,         // * or U+00D7 or U+00B7
  Divide,        // / or U+00F7
  Power,         // ^ or **
  Open,          // (
  Close,         // )
  Comma,         // ,
  Semicolon,     // ;
  Bar,           // |
  FloorOpen,     // U+230A
  FloorClose,    // U+230B
  CeilOpen,      // U+2308
  CeilClose,     // U+2309
  Equal,         // = or ==
  Less,          // <
  Greater,       // >
  LessEqual,     // <= or U+2264
  GreaterEqual,  // >= or U+2265
  And,           // &&  (the word "and" is a Name)
  Or,            // ||  is two Bars; the word "or" is a Name
  Bad,           // a character that is not part of the language
  End,
};

struct TToken {
  TTokenKind kind = TTokenKind::End;
  std::size_t position = 0;  // first character
  std::size_t length = 0;    // characters
  std::string text;          // as typed (a name lower-cased; "π" as "pi")
  bool spaced = false;       // whether white space stands right before it
};

// The tokens of the text, closed by one End token (whose position is the text's length in
// characters).
std::vector<TToken> Tokenize(std::string_view text);

// The number of characters in a UTF-8 text, as Tokenize counts them.
std::size_t CountCharacters(std::string_view text);
// Where each character of the text starts (its first byte), then the text's size.
std::vector<std::size_t> CharacterStarts(std::string_view text);

}  // namespace relation
