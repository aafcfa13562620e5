#include "Work.h"

#include <cmath>

namespace faithful {
namespace {

// Weights measured over intervals of a pixel's width (bench/FaithfulWorkBench.cpp prints
// the nanoseconds a unit takes, kind by kind: about 3 to 5 here). A function without a weight
// of its own is taken for as costly as a sine.
constexpr TWork kCheap = 1;
constexpr TWork kSquare = 2;
constexpr TWork kRoot = 4;
constexpr TWork kWholePower = 6;   // a whole exponent given as a number: repeated squaring
constexpr TWork kRealPower = 128;  // any other exponent: through exp and ln
constexpr TWork kFactorial = 16;
constexpr TWork kLibrary = 32;  // ln, arctan: a library call per bound
constexpr TWork kTangent = 96;
constexpr TWork kTrigonometric = 80;  // sin, cos, exp, and any function not named here
constexpr TWork kInverse = 88;        // arcsin, arccos: formed from arctan and a root
// Every evaluation's own cost: its stack, the line caches' look-ups, the checks of its result.
constexpr TWork kEvaluation = 4;
// Over sets a cheap operation takes up to every pair of the operands' pieces, and any other
// each piece of its operand (IntervalSet.h: kMaxPieces).
constexpr TWork kSetsCheapUnary = 4;
constexpr TWork kSetsCheapBinary = 12;
constexpr TWork kSetsPieces = 4;
// The gradient (ExactProgram.h) of a program of cheap items, against its ordinary evaluation.
constexpr TWork kGradient = 4;

// The weight of item `at`, the one before it given to tell a whole power.
TWork OrdinaryWeight(std::span<const graph2d::TPostfixItem> program, std::size_t at) {
  using namespace graph2d;
  const std::uint8_t tag = program[at].Tag;
  if (tag == kTagConstant || IsVariable(tag)) return kCheap;
  switch (tag) {
    case '+':
    case '-':
    case '*':
    case '/':
    case kCodeNegate:
    case kCodeAbs:
      return kCheap;
    case kCodeSqr:
      return kSquare;
    case kCodeSqrt:
      return kRoot;
    case '^': {
      const TPostfixItem& exponent = program[at - 1];
      const bool whole =
          exponent.Tag == kTagConstant && exponent.Value == std::trunc(exponent.Value);
      return whole ? kWholePower : kRealPower;
    }
    case kCodeFactorial:
      return kFactorial;
    case kCodeLn:
    case kCodeArctan:
      return kLibrary;
    case kCodeTan:
      return kTangent;
    case kCodeArcsin:
    case kCodeArccos:
      return kInverse;
    default:
      return kTrigonometric;
  }
}

TWork SetsWeight(std::uint8_t tag, TWork ordinary) {
  if (ordinary > kRoot) return kSetsPieces * ordinary;
  if (tag == graph2d::kTagConstant || graph2d::IsVariable(tag)) return kCheap;
  return graph2d::IsBinaryItem(tag) ? kSetsCheapBinary : kSetsCheapUnary;
}

}  // namespace

TWorkCosts CostsOf(std::span<const graph2d::TPostfixItem> program) {
  TWorkCosts costs{kEvaluation, kEvaluation};
  for (std::size_t at = 0; at < program.size() && program[at].Tag != graph2d::kTagEnd; ++at) {
    const TWork ordinary = OrdinaryWeight(program, at);
    costs.ordinary += ordinary;
    costs.sets += SetsWeight(program[at].Tag, ordinary);
  }
  // Three intervals an item, each operation on them taking a few interval operations.
  costs.gradient = kGradient * costs.ordinary;
  return costs;
}

}  // namespace faithful
