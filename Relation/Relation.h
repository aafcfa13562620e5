// The relation language: what a user of a graphing program types, read into a small tree of
// `and` and `or` over atoms. Each atom compares two sides, and holds one compiled program for
// F = A - B made of the classic engine's item kinds (plus the tags of the functions the classic
// language lacks), so that every operation gives the doubles the classic evaluator gives.
//
// A text with no comparison at all is the atom `text = 0`. A chain `a < b < c` is the `and` of
// its adjacent pairs. Parsing never throws: a text that cannot be read gives a message with
// the place it was found (in characters, not bytes, of the text as typed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Expression.h"

namespace relation {

// Limits of what the language reads; beyond them a text is refused with a message.
inline constexpr std::size_t kMaxTextCharacters = 200000;
// Parentheses, bars, functions, signs and exponents inside each other: the parser descends
// once per level, about 2.5 KB of stack each, and the window program parses on its main
// thread, whose stack is 2 MB on Windows.
inline constexpr std::size_t kMaxNesting = 200;
// Comparisons (atoms, a bare expression counting as one): each is evaluated apart at every
// point, and the speed-up serves only the first few (ControlPanel/RelationScan.cpp), so that a
// text of thousands of comparisons would take minutes where one of thousands of terms takes
// seconds.
inline constexpr std::size_t kMaxComparisons = 256;

enum class TComparison : std::uint8_t { Equal, Less, Greater, LessEqual, GreaterEqual };

// What one grid point of the scan finds for an atom or a whole relation.
enum class TVerdict : std::uint8_t { False, Region, Curve };

struct TAtom {
  TComparison comparison = TComparison::Equal;
  // F = A - B, postfix, closed by one end item (kTagEnd).
  std::vector<graph2d::TPostfixItem> program;
  // The most values the program holds on its stack at once.
  std::size_t depth = 0;
};

struct TNode {
  enum class TKind : std::uint8_t { Atom, And, Or };
  TKind kind = TKind::Atom;
  std::uint32_t atom = 0;                    // for an atom
  std::vector<std::uint32_t> children = {};  // for `and` and `or`: nodes, two or more
};

struct TRelation {
  std::vector<TAtom> atoms;
  std::vector<TNode> nodes;
  std::uint32_t root = 0;

  // Whether no atom needs a sign test (no `=`, `<=`, `>=`): one evaluation per grid point.
  bool RegionOnly() const;
  // The verdict of the whole relation from each atom's verdict (by atom index); `work` is the
  // caller's, one verdict per node.
  TVerdict Combine(std::span<const TVerdict> atoms, std::vector<TVerdict>& work) const {
    return nodes.size() == 1 ? atoms[0] : CombineNodes(atoms, work);
  }

 private:
  TVerdict CombineNodes(std::span<const TVerdict> atoms, std::vector<TVerdict>& work) const;
};

struct TParseError {
  std::size_t position = 0;  // the first character it concerns, 0 first
  std::size_t length = 1;    // how many characters (at least 1; past the end: 1)
  std::string message;       // in the user's language, "... at character N ..." included
};

struct TParsed {
  std::optional<TRelation> relation;  // set when the text was read
  TParseError error;                  // otherwise
};

TParsed ParseRelation(std::string_view text);

// F of one atom at the variables' values: false where F is undefined there (any message or
// fault the classic evaluator would stop on), else the value. Never throws, except what a
// power's watch throws (TPowerWatch), as in every evaluator.
bool EvaluateAtom(const TAtom& atom, const graph2d::TVariableView& variables, double& value);

// The verdict of an atom at a grid point from its three values, each a NaN where F is
// undefined (no successful evaluation gives a NaN): f1 at the point, f2 one step up, f3 up and
// right. f2 and f3 are only read for comparisons that test signs. A zero, and a pair with an
// undefined value, form no sign change.
inline TVerdict AtomVerdict(TComparison comparison, double f1, double f2, double f3) {
  const auto opposite = [](double a, double b) {
    return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0);
  };
  const auto sign_change = [&] { return opposite(f1, f2) || opposite(f2, f3); };
  switch (comparison) {
    case TComparison::Equal:
      return sign_change() ? TVerdict::Curve : TVerdict::False;
    case TComparison::Less:
      return f1 < 0.0 ? TVerdict::Region : TVerdict::False;
    case TComparison::Greater:
      return f1 > 0.0 ? TVerdict::Region : TVerdict::False;
    case TComparison::LessEqual:
      return sign_change() ? TVerdict::Curve : f1 <= 0.0 ? TVerdict::Region : TVerdict::False;
    case TComparison::GreaterEqual:
      return sign_change() ? TVerdict::Curve : f1 >= 0.0 ? TVerdict::Region : TVerdict::False;
  }
  return TVerdict::False;
}

}  // namespace relation
