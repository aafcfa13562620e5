// Random postfix programs of every item kind the relation language's programs hold, classic
// and extended tags alike, built directly as items and of any length: so that an evaluator
// meets every tag at every level (on nothing, on x alone, on y alone, on both), and programs
// and stacks far longer and deeper than a classic one can be.
//
// Any() draws from every item kind, and fails often. Safe() builds expressions that succeed
// at every point with |x|, |y| <= 10 (the letters T and K read values of that size too): each
// risky function there is guarded by the argument it is given (ln(2 + sin u), acosh(1 + |u|),
// u / (2 + cos v), mod(u, 3), ...), and values stay below 1e9 at depth 3 or less. Long
// programs are sums of safe terms, each bounded by a last sine, tanh or arctan, so that a
// program of thousands of terms still succeeds at most points, with a few risky terms that
// fail on a line or a column of points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <random>
#include <vector>

#include "Expression.h"

namespace testing_support {

class TRandomProgram {
 public:
  using TItems = std::vector<graph2d::TPostfixItem>;
  // Which of x and y the leaves of an expression may read.
  enum class TReads : std::uint8_t { Nothing, X, Y, Both };

  explicit TRandomProgram(std::uint32_t seed) : rng_(seed) {}

  // Any item kind, any operand: failures of every kind are common.
  void Any(int depth, TItems& out) {
    static constexpr std::uint8_t kUnary[] = {
        graph2d::kCodeNegate,    graph2d::kCodeSin,    graph2d::kCodeCos,    graph2d::kCodeExp,
        graph2d::kCodeLn,        graph2d::kCodeArctan, graph2d::kCodeTan,    graph2d::kCodeSqr,
        graph2d::kCodeSqrt,      graph2d::kCodeAbs,    graph2d::kCodeArcsin, graph2d::kCodeArccos,
        graph2d::kCodeFactorial, graph2d::kCodeSinh,   graph2d::kCodeCosh,   graph2d::kCodeTanh,
        graph2d::kCodeAsinh,     graph2d::kCodeAcosh,  graph2d::kCodeAtanh,  graph2d::kCodeCot,
        graph2d::kCodeSec,       graph2d::kCodeCsc,    graph2d::kCodeLog10,  graph2d::kCodeCbrt,
        graph2d::kCodeFloor,     graph2d::kCodeCeil,   graph2d::kCodeSign};
    static constexpr std::uint8_t kBinary[] = {'+',
                                               '-',
                                               '*',
                                               '/',
                                               '^',
                                               graph2d::kCodeMod,
                                               graph2d::kCodeMin,
                                               graph2d::kCodeMax,
                                               graph2d::kCodeAtan2,
                                               graph2d::kCodeLogBase};
    const int choice = depth <= 0 ? 0 : Pick(9);
    if (choice < 3) return Leaf(TReads::Both, out);
    if (choice < 6) {
      Any(depth - 1, out);
      return Item(kUnary[Pick(std::size(kUnary) - 1)], out);
    }
    const std::uint8_t tag = kBinary[Pick(std::size(kBinary) - 1)];
    Any(depth - 1, out);
    // A power's exponent stays a leaf: a computed whole exponent near 2^31 on a base near 1
    // costs seconds per point, by design, and would only make the tests slow.
    if (tag == '^')
      Leaf(TReads::Nothing, out);
    else
      Any(depth - 1, out);
    Item(tag, out);
  }

  // Succeeds wherever the leaves do (see above), reading only what `reads` allows.
  void Safe(int depth, TReads reads, TItems& out) {
    using namespace graph2d;
    static constexpr std::uint8_t kUnary[] = {kCodeNegate, kCodeSin,   kCodeCos,  kCodeArctan,
                                              kCodeAbs,    kCodeSqr,   kCodeTanh, kCodeAsinh,
                                              kCodeCbrt,   kCodeFloor, kCodeCeil, kCodeSign};
    static constexpr std::uint8_t kBinary[] = {'+', '-', '*', kCodeMin, kCodeMax};
    const int choice = depth <= 0 ? 0 : Pick(19);
    if (choice < 4) return Leaf(reads, out);
    const auto safe = [&] { Safe(depth - 1, reads, out); };
    const auto number = [&](double v) { out.push_back({kTagConstant, v}); };
    switch (choice) {
      case 4:
      case 5:
      case 6:
        safe();
        return Item(kUnary[Pick(std::size(kUnary) - 1)], out);
      case 7:
      case 8:
      case 9:
        safe();
        safe();
        return Item(kBinary[Pick(std::size(kBinary) - 1)], out);
      case 10:  // mod(u, -3) or mod(u, 2.5), atan2(u, v) with v = 1 + |v|
        safe();
        if (Pick(1) == 0) {
          number(Pick(1) == 0 ? -3.0 : 2.5);
          return Item(kCodeMod, out);
        }
        safe();
        Items({kCodeAbs}, out);
        number(1.0);
        return Items({'+', kCodeAtan2}, out);
      case 11:  // sinh(tanh u), cosh(sin u), atanh(tanh(u) / 2), sec(sin u)
        safe();
        switch (Pick(3)) {
          case 0:
            return Items({kCodeTanh, kCodeSinh}, out);
          case 1:
            return Items({kCodeSin, kCodeCosh}, out);
          case 2:
            Item(kCodeTanh, out);
            number(2.0);
            return Items({'/', kCodeAtanh}, out);
          default:
            return Items({kCodeSin, kCodeSec}, out);
        }
      case 12:  // acosh(1 + |u|), log10(1 + |u|), ln(2 + sin u), sqrt |u|
        safe();
        switch (Pick(3)) {
          case 0:
            Item(kCodeAbs, out);
            number(1.0);
            return Items({'+', kCodeAcosh}, out);
          case 1:
            Item(kCodeAbs, out);
            number(1.0);
            return Items({'+', kCodeLog10}, out);
          case 2:
            Item(kCodeSin, out);
            number(2.0);
            return Items({'+', kCodeLn}, out);
          default:
            return Items({kCodeAbs, kCodeSqrt}, out);
        }
      case 13:  // log(3, 1 + u^2), (1 + |u|)^0.5 or u^3, u / (2 + cos v)
        switch (Pick(2)) {
          case 0:
            number(3.0);
            safe();
            Item(kCodeSqr, out);
            number(1.0);
            return Items({'+', kCodeLogBase}, out);
          case 1:
            safe();
            if (Pick(1) == 0) {
              Item(kCodeAbs, out);
              number(1.0);
              Item('+', out);
              number(0.5);
            } else {
              number(3.0);
            }
            return Item('^', out);
          default:
            safe();
            safe();
            Item(kCodeCos, out);
            number(2.0);
            return Items({'+', '/'}, out);
        }
      case 14:  // fa(floor(5 |sin u|)), cot(1 + |sin u|), csc(1 + |sin u|), arcsin(sin u)
        safe();
        switch (Pick(3)) {
          case 0:
            Items({kCodeSin, kCodeAbs}, out);
            number(5.0);
            return Items({'*', kCodeFloor, kCodeFactorial}, out);
          case 1:
          case 2:
            Items({kCodeSin, kCodeAbs}, out);
            number(1.0);
            return Items({'+', Pick(1) == 0 ? kCodeCot : kCodeCsc}, out);
          default:
            return Items({kCodeSin, kCodeArcsin}, out);
        }
      default:  // exp(sin u), arccos(cos u), tan(arctan(u) / 2)
        safe();
        switch (Pick(2)) {
          case 0:
            return Items({kCodeSin, kCodeExp}, out);
          case 1:
            return Items({kCodeCos, kCodeArccos}, out);
          default:
            Item(kCodeArctan, out);
            number(2.0);
            return Items({'/', kCodeTan}, out);
        }
    }
  }

  // A safe expression bounded by a last sine, tanh or arctan: |value| < 2.
  void Term(int depth, TReads reads, TItems& out) {
    static constexpr std::uint8_t kBounds[] = {graph2d::kCodeSin, graph2d::kCodeTanh,
                                               graph2d::kCodeArctan};
    Safe(depth, reads, out);
    Item(kBounds[Pick(2)], out);
  }

  // A term that fails on a line or a column of points only: at y = 0 (a pole, a logarithm of
  // 0, a mod by 0, atan2 at the origin) or at x < -1.7.
  void Risky(TItems& out) {
    using namespace graph2d;
    switch (Pick(7)) {
      case 0:
        return Items({'X', 'Y', kCodeMod}, out);
      case 1:
        return Items({'Y', kCodeAbs, kCodeLog10}, out);
      case 2:
        return Items({'Y', Pick(1) == 0 ? kCodeCsc : kCodeCot}, out);
      case 3:
        return Items({'Y', kCodeAbs, kCodeLn}, out);
      case 4:
        return Items({'X', 'Y', Pick(1) == 0 ? std::uint8_t{'/'} : kCodeAtan2}, out);
      case 5:
        Items({'X', kCodeSqr}, out);
        out.push_back({kTagConstant, 2.0});
        return Items({'+', 'Y', kCodeAbs, kCodeLogBase}, out);
      case 6:
        Item('X', out);
        out.push_back({kTagConstant, 2.7});
        return Items({'+', kCodeAcosh}, out);
      default:
        Item('Y', out);
        out.push_back({kTagConstant, -1.0});
        return Item('^', out);  // the zero-divide fault at 0
    }
  }

  // How the terms of a long program are put together.
  enum class TShape : std::uint8_t {
    Chain,     // ((t1 + t2) + t3) + ...: the stack stays shallow
    Deep,      // t1 + (t2 + (t3 + ...)): every term waits on the stack, thousands deep
    Balanced,  // halves, recursively
  };

  // A sum (with - min max too) of `terms` terms of random reads and depth up to 3, every
  // `risky_every`-th term (0: none) a risky one; closed by the end item.
  TItems Long(std::size_t terms, TShape shape, std::size_t risky_every = 0) {
    TItems out;
    std::size_t made = 0;
    const auto term = [&] {
      ++made;
      if (risky_every != 0 && made % risky_every == 0) return Risky(out);
      Term(Pick(3), static_cast<TReads>(Pick(3)), out);
    };
    switch (shape) {
      case TShape::Chain:
        term();
        for (std::size_t i = 1; i < terms; ++i) {
          term();
          Combine(out);
        }
        break;
      case TShape::Deep:
        for (std::size_t i = 0; i < terms; ++i) term();
        for (std::size_t i = 1; i < terms; ++i) Combine(out);
        break;
      case TShape::Balanced:
        Balanced(terms, term, out);
        break;
    }
    out.push_back({graph2d::kTagEnd, 0.0});
    return out;
  }

  // `terms` terms f(y + c) * x, summed, f one of a few functions of one operand: each term's
  // f(y + c) is a part on y alone that a part on both reads, kept for every row while they
  // fit (BatchEvaluator.h).
  TItems KeptParts(std::size_t terms) {
    static constexpr std::uint8_t kFunctions[] = {graph2d::kCodeSin, graph2d::kCodeTanh,
                                                  graph2d::kCodeCbrt, graph2d::kCodeFloor};
    TItems out;
    for (std::size_t i = 0; i < terms; ++i) {
      Item('Y', out);
      out.push_back({graph2d::kTagConstant, static_cast<double>(i % 7)});
      Items({'+', kFunctions[Pick(std::size(kFunctions) - 1)], 'X', '*'}, out);
      if (i > 0) Item('+', out);
    }
    out.push_back({graph2d::kTagEnd, 0.0});
    return out;
  }

 private:
  std::size_t Pick(std::size_t last) {
    return std::uniform_int_distribution<std::size_t>(0, last)(rng_);
  }
  static void Item(std::uint8_t tag, TItems& out) { out.push_back({tag, 0.0}); }
  static void Items(std::initializer_list<std::uint8_t> tags, TItems& out) {
    for (const std::uint8_t tag : tags) Item(tag, out);
  }
  void Leaf(TReads reads, TItems& out) {
    static constexpr double kNumbers[] = {0.0, 0.5, 2.0, 3.0, -1.5, 10.0, 1e-15, 3.141592653589793};
    static constexpr std::uint8_t kLetters[] = {'T', 'K'};
    const bool x = reads == TReads::X || reads == TReads::Both;
    const bool y = reads == TReads::Y || reads == TReads::Both;
    const std::size_t choice = Pick(5);
    if (choice < 2 && x && (!y || choice == 0)) return Item('X', out);
    if (choice < 2 && y) return Item('Y', out);
    if (choice == 2) return Item(kLetters[Pick(1)], out);
    out.push_back({graph2d::kTagConstant, kNumbers[Pick(std::size(kNumbers) - 1)]});
  }
  void Combine(TItems& out) {
    static constexpr std::uint8_t kCombine[] = {'+', '+', '-', graph2d::kCodeMin,
                                                graph2d::kCodeMax};
    Item(kCombine[Pick(std::size(kCombine) - 1)], out);
  }
  template <class TTerm>
  void Balanced(std::size_t terms, const TTerm& term, TItems& out) {
    if (terms == 1) return term();
    Balanced(terms / 2, term, out);
    Balanced(terms - terms / 2, term, out);
    Combine(out);
  }

  std::mt19937 rng_;
};

}  // namespace testing_support
