// The relation language's parser: precedence climbing, one function per level, each opening
// with the grammar line it implements, loosest first. Every level leaves its operand as
// postfix items in the classic engine's item kinds, in the order the classic compiler would
// emit them for the same text, so that a classic text gives the classic doubles.
//
// Errors are values: the first one found is kept with its place, and every level returns false
// from then on.
#include <algorithm>
#include <utility>

#include "Decimal.h"
#include "Lexer.h"
#include "Messages.h"
#include "Names.h"
#include "Relation.h"

namespace relation {
namespace {

using graph2d::TPostfixItem;
using platform::TMessageId;
using TItems = std::vector<TPostfixItem>;

// What a level leaves: an arithmetic operand (its items), or a relation (a node of the tree).
struct TOperand {
  TItems items = {};
  bool is_relation = false;
  std::uint32_t node = 0;
  std::size_t from = 0, to = 0;  // the characters it was read from
};

std::size_t DepthOf(const TItems& items) {
  std::size_t depth = 0, most = 0;
  for (const TPostfixItem& item : items) {
    if (item.Tag == graph2d::kTagEnd) break;
    if (item.Tag == graph2d::kTagConstant || graph2d::IsVariable(item.Tag))
      most = std::max(most, ++depth);
    else if (graph2d::IsBinaryItem(item.Tag))
      --depth;
  }
  return most;
}

void Append(TItems& to, TItems&& from) {
  if (to.empty()) {
    to = std::move(from);
    return;
  }
  to.insert(to.end(), from.begin(), from.end());
}

class TParser {
 public:
  explicit TParser(std::string_view text)
      : text_(text), tokens_(Tokenize(text)), starts_(CharacterStarts(text)) {}

  TParsed Run() {
    TParsed parsed;
    if (tokens_.back().position > kMaxTextCharacters) {
      Fail(kMaxTextCharacters, 1,
           platform::Format(TMessageId::RelationTooLong, {std::to_string(kMaxTextCharacters)}));
    } else if (tokens_.size() == 1) {
      Fail(0, 1, std::string(platform::Text(TMessageId::RelationEmpty)), false);
    } else {
      TOperand whole;
      if (Disjunction(whole) && Expect(TTokenKind::End)) relation_.root = NodeOf(std::move(whole));
      if (!failed_) {
        parsed.relation = std::move(relation_);
        return parsed;
      }
    }
    parsed.error = std::move(error_);
    return parsed;
  }

 private:
  // disjunction := conjunction { ("or" | "||") conjunction }
  bool Disjunction(TOperand& out) {
    return Joined(out, TNode::TKind::Or, &TParser::Conjunction, &TParser::OrTokens);
  }

  // conjunction := comparison { ("and" | "&&") comparison }
  bool Conjunction(TOperand& out) {
    return Joined(out, TNode::TKind::And, &TParser::Comparison, &TParser::AndTokens);
  }

  // Parts of one level joined by its logic word, which takes `word()` tokens where it stands
  // (none: no word there).
  bool Joined(TOperand& out, TNode::TKind kind, bool (TParser::*part)(TOperand&),
              std::size_t (TParser::*word)() const) {
    if (!(this->*part)(out)) return false;
    if ((this->*word)() == 0) return true;
    const std::size_t from = out.from;
    std::size_t to = out.to;
    std::vector<std::uint32_t> children{NodeOf(std::move(out))};
    while (const std::size_t tokens = (this->*word)()) {
      Next(tokens);
      TOperand next;
      if (!(this->*part)(next)) return false;
      to = next.to;
      children.push_back(NodeOf(std::move(next)));
      if (failed_) return false;
    }
    out = Logic(kind, std::move(children), from, to);
    return true;
  }

  // comparison := sum { ("=" | "<" | ">" | "<=" | ">=") sum }, a chain meaning the `and` of
  // its adjacent pairs
  bool Comparison(TOperand& out) {
    if (!Sum(out)) return false;
    if (!ComparisonOf(Peek().kind)) return true;
    if (!Arithmetic(out)) return false;
    std::vector<std::uint32_t> atoms;
    const std::size_t from = out.from;
    TOperand left = std::move(out);
    while (const std::optional<TComparison> comparison = ComparisonOf(Peek().kind)) {
      Next();
      TOperand right;
      if (!Sum(right) || !Arithmetic(right)) return false;
      TItems program = left.items;
      program.insert(program.end(), right.items.begin(), right.items.end());
      program.push_back({'-', 0.0});
      atoms.push_back(Atom(*comparison, std::move(program), left.from));
      if (failed_) return false;
      left = std::move(right);
    }
    if (atoms.size() == 1) {
      out = TOperand{.is_relation = true, .node = atoms[0], .from = from, .to = left.to};
      return true;
    }
    out = Logic(TNode::TKind::And, std::move(atoms), from, left.to);
    return true;
  }

  // sum := product { ("+" | "-") product }
  bool Sum(TOperand& out) {
    if (!Product(out)) return false;
    while (Peek().kind == TTokenKind::Plus || Peek().kind == TTokenKind::Minus) {
      const std::uint8_t tag = Peek().kind == TTokenKind::Plus ? '+' : '-';
      if (!Arithmetic(out)) return false;
      Next();
      TOperand right;
      if (!Product(right) || !Arithmetic(right)) return false;
      Combine(out, std::move(right), tag);
    }
    return true;
  }

  // product := unary { ("*" | "/" | juxtaposition) unary }
  bool Product(TOperand& out) {
    if (!Unary(out)) return false;
    for (;;) {
      std::uint8_t tag = '*';
      if (Peek().kind == TTokenKind::Times || Peek().kind == TTokenKind::Divide) {
        tag = Peek().kind == TTokenKind::Times ? '*' : '/';
        if (!Arithmetic(out)) return false;
        Next();
      } else if (Peek().kind == TTokenKind::Number) {
        return NumberAfterOperand(out);
      } else if (!StartsJuxtaposed()) {
        return true;
      } else if (!Arithmetic(out)) {
        return false;
      }
      TOperand right;
      if (!Unary(right) || !Arithmetic(right)) return false;
      Combine(out, std::move(right), tag);
    }
  }

  // unary := ("-" | "+") unary | power
  bool Unary(TOperand& out) {
    const TToken& sign = Peek();
    if (sign.kind != TTokenKind::Minus && sign.kind != TTokenKind::Plus) return Power(out);
    const TNesting nesting(*this);
    if (!nesting.ok) return false;
    Next();
    if (!Unary(out) || !Arithmetic(out)) return false;
    if (sign.kind == TTokenKind::Minus) out.items.push_back({graph2d::kCodeNegate, 0.0});
    out.from = sign.position;
    return true;
  }

  // power := primary [ "^" unary ]   (so 2^3^2 is 2^(3^2) and 2^-x is 2^(-x))
  bool Power(TOperand& out) {
    if (!Primary(out)) return false;
    if (Peek().kind != TTokenKind::Power) return true;
    if (!Arithmetic(out)) return false;
    const TNesting nesting(*this);
    if (!nesting.ok) return false;
    Next();
    TOperand exponent;
    if (!Unary(exponent) || !Arithmetic(exponent)) return false;
    Combine(out, std::move(exponent), '^');
    return true;
  }

  // primary := number | constant | variable | function "(" arguments ")"
  //          | "(" disjunction ")" | "|" disjunction "|" | "⌊" disjunction "⌋"
  //          | "⌈" disjunction "⌉"
  bool Primary(TOperand& out) {
    const TToken& token = Peek();
    out = TOperand{.from = token.position, .to = token.position + token.length};
    switch (token.kind) {
      case TTokenKind::Number:
        return Number(out);
      case TTokenKind::Name:
        return Name(out);
      case TTokenKind::Open:
        return Enclosed(out, TTokenKind::Close, 0);
      case TTokenKind::Bar:
        return Enclosed(out, TTokenKind::Bar, graph2d::kCodeAbs);
      case TTokenKind::FloorOpen:
        return Enclosed(out, TTokenKind::FloorClose, graph2d::kCodeFloor);
      case TTokenKind::CeilOpen:
        return Enclosed(out, TTokenKind::CeilClose, graph2d::kCodeCeil);
      default:
        return Unexpected(token);
    }
  }

  // A group, bars or a floor or ceiling: what they hold, then their closing token. Inside
  // them no bar is open and a comma is a decimal mark again.
  bool Enclosed(TOperand& out, TTokenKind closing, std::uint8_t code) {
    const TNesting nesting(*this);
    if (!nesting.ok) return false;
    const TToken opening = Peek();
    const TScope scope(*this, closing == TTokenKind::Bar ? bars_ + 1 : 0, false);
    Next();
    TOperand inner;
    if (!Disjunction(inner)) return false;
    if (Peek().kind != closing) return MissingClosing(opening);
    const std::size_t to = Peek().position + Peek().length;
    Next();
    if (code == 0) {
      out = std::move(inner);
    } else {
      if (!Arithmetic(inner)) return false;
      out.items = std::move(inner.items);
      out.items.push_back({code, 0.0});
    }
    out.from = opening.position;
    out.to = to;
    return true;
  }

  bool Number(TOperand& out) {
    std::string digits = Peek().text;
    Next();
    // A decimal comma, as in the classic language, wherever a comma separates no arguments.
    if (!commas_separate_ && Peek().kind == TTokenKind::Comma && !Peek().spaced &&
        Peek(1).kind == TTokenKind::Number && !Peek(1).spaced &&
        digits.find_first_of(".eE") == std::string::npos && Peek(1).text[0] != '.') {
      digits += '.';
      digits += Peek(1).text;
      Next(2);
    }
    out.to = Previous().position + Previous().length;
    const std::optional<double> value = platform::DecimalToDouble(digits);
    if (!value)
      return Fail(out.from, out.to - out.from,
                  platform::Format(TMessageId::RelationBadNumber, {Quote(out.from, out.to)}));
    out.items.push_back({graph2d::kTagConstant, *value});
    return true;
  }

  bool Name(TOperand& out) {
    const TToken name = Peek();
    if (IsLogicWord(name.text)) return Unexpected(name);
    if (const std::uint8_t tag = VariableTag(name.text)) {
      Next();
      out.items.push_back({tag, 0.0});
      return true;
    }
    if (const std::optional<double> value = ConstantValue(name.text)) {
      Next();
      out.items.push_back({graph2d::kTagConstant, *value});
      return true;
    }
    const TFunction* function = FindFunction(name.text);
    if (function == nullptr) {
      std::string message = platform::Format(TMessageId::RelationUnknownName, {name.text});
      const std::string suggestion = SuggestionFor(name.text);
      return Fail(name.position, name.length, std::move(message), true,
                  suggestion.empty()
                      ? std::string()
                      : platform::Format(TMessageId::RelationDidYouMean, {suggestion}));
    }
    Next();
    if (Peek().kind != TTokenKind::Open)
      return Fail(name.position, name.length,
                  platform::Format(TMessageId::RelationNeedsParentheses, {name.text}), true,
                  platform::Format(TMessageId::RelationDidYouMean, {name.text + "(x)"}));
    return Call(*function, name, out);
  }

  // arguments := disjunction { separator disjunction }, the separator ";" or, where the
  // function takes several arguments, ","
  bool Call(const TFunction& function, const TToken& name, TOperand& out) {
    const TNesting nesting(*this);
    if (!nesting.ok) return false;
    const TToken opening = Peek();
    const TScope scope(*this, 0, function.most != 1);
    Next();
    std::vector<TItems> arguments;
    for (;;) {
      TOperand argument;
      if (!Disjunction(argument) || !Arithmetic(argument)) return false;
      arguments.push_back(std::move(argument.items));
      const TTokenKind kind = Peek().kind;
      if (kind == TTokenKind::Semicolon || (kind == TTokenKind::Comma && commas_separate_)) {
        Next();
        continue;
      }
      if (kind != TTokenKind::Close) return MissingClosing(opening);
      break;
    }
    out.to = Peek().position + Peek().length;
    Next();
    const int count = static_cast<int>(arguments.size());
    if (count < function.fewest || (function.most != kAnyCount && count > function.most)) {
      const bool at_least = function.most == kAnyCount;
      const int wanted = at_least || count < function.fewest ? function.fewest : function.most;
      return Fail(name.position, out.to - name.position,
                  platform::Format(at_least ? TMessageId::RelationArgumentsAtLeast
                                            : TMessageId::RelationArguments,
                                   {name.text, function.fewest == function.most || at_least
                                                   ? std::to_string(wanted)
                                                   : std::to_string(function.fewest) + "–" +
                                                         std::to_string(function.most)}));
    }
    const std::uint8_t code =
        count == 2 && function.code_of_two != 0 ? function.code_of_two : function.code;
    // Several arguments fold from the left: max(a, b, c) is max(max(a, b), c).
    for (std::size_t k = 0; k < arguments.size(); ++k) {
      Append(out.items, std::move(arguments[k]));
      if (k > 0 || count == 1) out.items.push_back({code, 0.0});
    }
    out.from = name.position;
    return true;
  }

  // Where one operand ends and a number follows at once ("x2", "2 3").
  bool NumberAfterOperand(const TOperand& before) {
    const TToken& number = Peek();
    const std::string left = Quote(before.from, before.to);
    return Fail(number.position, number.length,
                std::string(platform::Text(TMessageId::RelationNumberAfterOperand)), true,
                platform::Format(TMessageId::RelationDidYouMeanEither,
                                 {left + "^" + number.text, left + "*" + number.text}));
  }

  // Whether the next token starts an operand that multiplies the one before it: a name, a
  // group, a floor or ceiling, or a bar that opens (one that closes an open bar, or "||" where
  // no bar is open, is no operand).
  bool StartsJuxtaposed() const {
    const TToken& token = Peek();
    switch (token.kind) {
      case TTokenKind::Name:
        return !IsLogicWord(token.text);
      case TTokenKind::Open:
      case TTokenKind::FloorOpen:
      case TTokenKind::CeilOpen:
        return true;
      case TTokenKind::Bar:
        return bars_ == 0 && OrTokens() == 0;
      default:
        return false;
    }
  }

  // The tokens of an `or` where it stands: "or", or "||" where no bar is open (there the two
  // bars close and open absolute values).
  std::size_t OrTokens() const {
    const TToken& token = Peek();
    if (token.kind == TTokenKind::Name) return token.text == "or" ? 1 : 0;
    return token.kind == TTokenKind::Bar && bars_ == 0 && Peek(1).kind == TTokenKind::Bar &&
                   !Peek(1).spaced
               ? 2
               : 0;
  }
  std::size_t AndTokens() const {
    const TToken& token = Peek();
    return token.kind == TTokenKind::And || (token.kind == TTokenKind::Name && token.text == "and")
               ? 1
               : 0;
  }

  static std::optional<TComparison> ComparisonOf(TTokenKind kind) {
    switch (kind) {
      case TTokenKind::Equal:
        return TComparison::Equal;
      case TTokenKind::Less:
        return TComparison::Less;
      case TTokenKind::Greater:
        return TComparison::Greater;
      case TTokenKind::LessEqual:
        return TComparison::LessEqual;
      case TTokenKind::GreaterEqual:
        return TComparison::GreaterEqual;
      default:
        return std::nullopt;
    }
  }

  // A relation where a number must stand: "(x<1)+2".
  bool Arithmetic(const TOperand& operand) {
    if (!operand.is_relation) return true;
    return Fail(operand.from, operand.to - operand.from,
                std::string(platform::Text(TMessageId::RelationInArithmetic)));
  }

  void Combine(TOperand& left, TOperand&& right, std::uint8_t tag) {
    Append(left.items, std::move(right.items));
    left.items.push_back({tag, 0.0});
    left.to = right.to;
  }

  // A new atom, refused past kMaxComparisons (the error is kept; the node is made all the
  // same, and unused).
  std::uint32_t Atom(TComparison comparison, TItems program, std::size_t from) {
    if (relation_.atoms.size() >= kMaxComparisons)
      Fail(from, 1,
           platform::Format(TMessageId::RelationTooManyComparisons,
                            {std::to_string(kMaxComparisons)}));
    program.push_back({graph2d::kTagEnd, 0.0});
    TAtom atom{.comparison = comparison, .program = std::move(program)};
    atom.depth = DepthOf(atom.program);
    relation_.atoms.push_back(std::move(atom));
    relation_.nodes.push_back(
        {.kind = TNode::TKind::Atom, .atom = std::uint32_t(relation_.atoms.size() - 1)});
    return std::uint32_t(relation_.nodes.size() - 1);
  }

  // The node of an operand: a relation is one; an expression alone means "= 0".
  std::uint32_t NodeOf(TOperand&& operand) {
    if (operand.is_relation) return operand.node;
    return Atom(TComparison::Equal, std::move(operand.items), operand.from);
  }

  // An `and` or `or` of nodes; parts of the same kind are merged into it.
  TOperand Logic(TNode::TKind kind, std::vector<std::uint32_t> children, std::size_t from,
                 std::size_t to) {
    TNode node{.kind = kind};
    for (const std::uint32_t child : children) {
      const TNode& c = relation_.nodes[child];
      if (c.kind == kind)
        node.children.insert(node.children.end(), c.children.begin(), c.children.end());
      else
        node.children.push_back(child);
    }
    relation_.nodes.push_back(std::move(node));
    return TOperand{.is_relation = true,
                    .node = std::uint32_t(relation_.nodes.size() - 1),
                    .from = from,
                    .to = to};
  }

  bool Expect(TTokenKind kind) { return Peek().kind == kind || Unexpected(Peek(), false); }

  // A token that cannot stand where it stands: where an operand must come (operand), or
  // where an operand has ended.
  bool Unexpected(const TToken& token, bool operand = true) {
    const bool closing = token.kind == TTokenKind::Close || token.kind == TTokenKind::FloorClose ||
                         token.kind == TTokenKind::CeilClose;
    if (token.kind == TTokenKind::Bad)
      return Fail(token.position, token.length,
                  platform::Format(TMessageId::RelationBadCharacter, {token.text}));
    if (closing && depth_ == 0)
      return Fail(token.position, token.length,
                  platform::Format(TMessageId::RelationUnmatchedClosing, {token.text}));
    if (operand || token.kind == TTokenKind::End)
      return Fail(token.position, token.kind == TTokenKind::End ? 1 : token.length,
                  std::string(platform::Text(TMessageId::RelationMissingOperand)));
    return Fail(token.position, token.length,
                platform::Format(TMessageId::RelationUnexpected, {token.text}));
  }

  bool MissingClosing(const TToken& opening) {
    if (Peek().kind != TTokenKind::End && Peek().kind != TTokenKind::Close &&
        Peek().kind != TTokenKind::Bar)
      return Unexpected(Peek(), false);
    return Fail(opening.position, opening.length,
                platform::Format(TMessageId::RelationMissingClosing, {opening.text}));
  }

  // Keeps the first error; `at` is quoted 1-based in the message, and a hint follows it.
  bool Fail(std::size_t position, std::size_t length, std::string what, bool at = true,
            std::string hint = {}) {
    if (failed_) return false;
    failed_ = true;
    error_.position = position;
    error_.length = std::max<std::size_t>(1, length);
    error_.message =
        at ? platform::Format(TMessageId::RelationAt, {what, std::to_string(position + 1)})
           : std::move(what);
    if (!hint.empty()) error_.message += ": " + hint;
    return false;
  }

  // The text of the characters [from, to).
  std::string Quote(std::size_t from, std::size_t to) const {
    from = std::min(from, starts_.size() - 1);
    to = std::min(to, starts_.size() - 1);
    return std::string(text_.substr(starts_[from], starts_[to] - starts_[from]));
  }

  const TToken& Peek(std::ptrdiff_t ahead = 0) const {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(next_) + ahead;
    return tokens_[std::size_t(
        std::clamp<std::ptrdiff_t>(at, 0, std::ptrdiff_t(tokens_.size()) - 1))];
  }
  const TToken& Previous() const { return Peek(-1); }
  std::size_t Position() const { return next_; }
  void Next(std::size_t count = 1) { next_ = std::min(next_ + count, tokens_.size() - 1); }

  // One level deeper (a group, a function, a sign, an exponent), refused past kMaxNesting so
  // that no text can exhaust the stack.
  struct TNesting {
    explicit TNesting(TParser& p) : parser(p) {
      ok = ++parser.depth_ <= kMaxNesting;
      if (!ok)
        parser.Fail(parser.Peek().position, parser.Peek().length,
                    platform::Format(TMessageId::RelationTooDeep, {std::to_string(kMaxNesting)}));
    }
    ~TNesting() { --parser.depth_; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;
    TParser& parser;
    bool ok = true;
  };
  // The bars open and what a comma means, inside brackets.
  struct TScope {
    TScope(TParser& p, int bars, bool commas_separate)
        : parser(p), bars_before(p.bars_), commas_before(p.commas_separate_) {
      parser.bars_ = bars;
      parser.commas_separate_ = commas_separate;
    }
    ~TScope() {
      parser.bars_ = bars_before;
      parser.commas_separate_ = commas_before;
    }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;
    TParser& parser;
    int bars_before;
    bool commas_before;
  };

  std::string_view text_;
  std::vector<TToken> tokens_;
  std::vector<std::size_t> starts_;  // by character: its first byte; then the text's size
  std::size_t next_ = 0;
  std::size_t depth_ = 0;
  int bars_ = 0;                  // bars open in the current brackets
  bool commas_separate_ = false;  // whether a comma separates arguments here
  bool failed_ = false;
  TParseError error_;
  TRelation relation_;
};

}  // namespace

TParsed ParseRelation(std::string_view text) {
  return TParser(text).Run();
}

}  // namespace relation
