#include "SameSubexpressions.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "Expression.h"
#include "IntervalOps.h"
#include "Transcendental.h"

namespace faithful {
namespace {

// Both enclose the same values: their intersection does; the pair's interval where they share
// nothing (rounding cannot make them disjoint, but the pair is what is claimed otherwise).
TValue Narrowed(const TValue& pair, const TInterval& exact) {
  if (pair.decoration == TDecoration::Fault || pair.decoration == TDecoration::Nowhere) return pair;
  const double lo = std::max(pair.range.lower(), exact.lower());
  const double hi = std::min(pair.range.upper(), exact.upper());
  if (!(lo <= hi)) return pair;
  return {TInterval(lo, hi), pair.decoration};
}

}  // namespace

TValue JoinedOf(std::uint8_t tag, const TValue& a) {
  if (a.decoration == TDecoration::Fault || a.decoration == TDecoration::Nowhere) return a;
  const TValue abs = UnaryOf(graph2d::kCodeAbs, a);
  const TInterval zero(0.0, 0.0);
  const TInterval twice = a.range * 2.0;
  switch (tag) {
    case kTagZeroOf:
      return Narrowed(BinaryOf('-', a, a), zero);
    case kTagMinusAbs:
      return Narrowed(BinaryOf('-', a, abs), boost::numeric::min(zero, twice));
    case kTagAbsMinus:
      return Narrowed(BinaryOf('-', abs, a), boost::numeric::max(zero, -twice));
    case kTagPlusAbs:
      return Narrowed(BinaryOf('+', a, abs), boost::numeric::max(zero, twice));
    case kTagSinOver: {
      // sin(a) - sin(0) = a cos(xi) with xi strictly between 0 and a.
      const TInterval between(std::min(a.range.lower(), 0.0), std::max(a.range.upper(), 0.0));
      return Narrowed(BinaryOf('/', UnaryOf(graph2d::kCodeSin, a), a), CosOf(between));
    }
    default:
      return {TInterval::whole(), TDecoration::Fault};
  }
}

TProgram WithSameSubexpressionsJoined(TProgramView whole) {
  const TProgramView program = ItemsOf(whole);
  const std::size_t n = program.size();
  // Per item: the first item of its subexpression, and its value number (equal numbers: the
  // same operation on operands of equal numbers, so the same function).
  std::vector<std::size_t> start(n);
  std::vector<std::uint32_t> id(n);
  std::map<std::tuple<std::uint8_t, std::uint64_t, std::uint32_t, std::uint32_t>, std::uint32_t>
      known;
  std::vector<std::size_t> operands;
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint8_t tag = program[k].Tag;
    std::uint64_t bits = 0;
    std::uint32_t left = 0, right = 0;
    start[k] = k;
    if (tag == graph2d::kTagConstant) {
      std::memcpy(&bits, &program[k].Value, sizeof bits);
    } else if (graph2d::IsBinaryItem(tag)) {
      const std::size_t r = operands.back();
      operands.pop_back();
      const std::size_t l = operands.back();
      operands.pop_back();
      left = id[l], right = id[r];
      start[k] = start[l];
    } else if (!graph2d::IsVariable(tag)) {
      const std::size_t l = operands.back();
      operands.pop_back();
      left = id[l];
      start[k] = start[l];
    }
    const auto key = std::make_tuple(tag, bits, left, right);
    id[k] = known.emplace(key, std::uint32_t(known.size() + 1)).first->second;
    operands.push_back(k);
  }

  std::vector<bool> kept(n, true);
  std::vector<std::uint8_t> tags(n);
  for (std::size_t k = 0; k < n; ++k) tags[k] = program[k].Tag;
  bool joined = false;
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint8_t tag = program[k].Tag;
    if (!graph2d::IsBinaryOperator(tag)) continue;
    const std::size_t r = k - 1, l = start[r] - 1;
    // The operand of a one-operand item at `at`, when that item is `function`.
    const auto inner_of = [&](std::size_t at, std::uint8_t function) {
      return program[at].Tag == function ? id[at - 1] : 0;
    };
    const bool same = id[l] == id[r];
    std::uint8_t into = 0;
    bool drop_left_function = false;
    if (tag == '-' && same) {
      into = kTagZeroOf;
    } else if (tag == '*' && same) {
      into = graph2d::kCodeSqr;
    } else if ((tag == '-' || tag == '+') && inner_of(r, graph2d::kCodeAbs) == id[l]) {
      into = tag == '-' ? kTagMinusAbs : kTagPlusAbs;
    } else if ((tag == '-' || tag == '+') && inner_of(l, graph2d::kCodeAbs) == id[r]) {
      into = tag == '-' ? kTagAbsMinus : kTagPlusAbs;
      drop_left_function = true;
    } else if (tag == '/' && inner_of(l, graph2d::kCodeSin) == id[r]) {
      into = kTagSinOver;
      drop_left_function = true;
    }
    if (into == 0) continue;
    // One copy is left: the left operand (without its abs or sin where that was the pair's
    // difference), then the joined operation on it.
    std::fill(kept.begin() + std::ptrdiff_t(start[r]), kept.begin() + std::ptrdiff_t(k), false);
    if (drop_left_function) kept[l] = false;
    tags[k] = into;
    joined = true;
  }
  if (!joined) return TProgram(program.begin(), program.end());
  TProgram result;
  for (std::size_t k = 0; k < n; ++k)
    if (kept[k]) result.push_back({.Tag = tags[k], .Value = program[k].Value});
  return result;
}

}  // namespace faithful
