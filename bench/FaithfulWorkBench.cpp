// The faithful drawing's work units (Faithful/Work.h) against the time they stand for: for
// each item kind a program of one pattern repeated to the longest a program may be, over
// boxes of a pixel's width, in the ordinary evaluation and over sets. The counter ns/unit
// should come out alike for every kind, so that no program buys more time than its work:
// the picture's bound in time is kWorkPerPixel times the largest of them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "IntervalSet.h"
#include "Work.h"

namespace {

using graph2d::TPostfixItem;

struct TPattern {
  const char* name;
  std::vector<TPostfixItem> unit;  // applied to the value so far; stays in every domain
};

const TPattern kPatterns[] = {
    {"add", {{'Y', 0}, {'+', 0}}},
    {"multiply", {{'Y', 0}, {'*', 0}}},
    {"divide", {{'$', 1.5}, {'/', 0}}},
    {"negate abs", {{graph2d::kCodeNegate, 0}, {graph2d::kCodeAbs, 0}}},
    {"sqr", {{graph2d::kCodeSqr, 0}, {graph2d::kCodeSin, 0}}},
    {"sqrt", {{graph2d::kCodeAbs, 0}, {graph2d::kCodeSqrt, 0}}},
    {"whole power", {{'$', 3}, {'^', 0}, {graph2d::kCodeSin, 0}}},
    {"real power", {{graph2d::kCodeAbs, 0}, {'$', 1}, {'+', 0}, {'$', 0.5}, {'^', 0}}},
    {"sin", {{'Y', 0}, {'+', 0}, {graph2d::kCodeSin, 0}}},
    {"cos", {{'Y', 0}, {'+', 0}, {graph2d::kCodeCos, 0}}},
    {"tan", {{graph2d::kCodeSin, 0}, {graph2d::kCodeTan, 0}}},
    {"sum of tan",
     {{'X', 0}, {'Y', 0}, {'*', 0}, {'$', 0.5}, {'+', 0}, {graph2d::kCodeTan, 0}, {'+', 0}}},
    {"sum of sin",
     {{'X', 0}, {'Y', 0}, {'*', 0}, {'$', 0.5}, {'+', 0}, {graph2d::kCodeSin, 0}, {'+', 0}}},
    // Larger arguments: reduced here up to 2^20, beyond that by the library.
    {"sin near 30",
     {{'X', 0}, {'Y', 0}, {'*', 0}, {'$', 30}, {'+', 0}, {graph2d::kCodeSin, 0}, {'+', 0}}},
    {"sin near 1e5", {{'X', 0}, {'$', 1e5}, {'+', 0}, {graph2d::kCodeSin, 0}, {'+', 0}}},
    {"sin near 1e10", {{'X', 0}, {'$', 1e10}, {'+', 0}, {graph2d::kCodeSin, 0}, {'+', 0}}},
    {"sin near 1e18", {{'X', 0}, {'$', 1e18}, {'*', 0}, {graph2d::kCodeSin, 0}, {'+', 0}}},
    {"tan near 30",
     {{'X', 0}, {'Y', 0}, {'*', 0}, {'$', 30}, {'+', 0}, {graph2d::kCodeTan, 0}, {'+', 0}}},
    {"tan near 1e10", {{'X', 0}, {'$', 1e10}, {'+', 0}, {graph2d::kCodeTan, 0}, {'+', 0}}},
    {"exp", {{graph2d::kCodeSin, 0}, {graph2d::kCodeExp, 0}}},
    {"ln", {{graph2d::kCodeAbs, 0}, {'$', 1}, {'+', 0}, {graph2d::kCodeLn, 0}}},
    {"arctan", {{'Y', 0}, {'+', 0}, {graph2d::kCodeArctan, 0}}},
    {"arcsin", {{graph2d::kCodeSin, 0}, {graph2d::kCodeArcsin, 0}}},
    {"arccos", {{graph2d::kCodeSin, 0}, {graph2d::kCodeArccos, 0}}},
    {"factorial",
     {{'$', 0},
      {'*', 0},
      {'$', 5},
      {'+', 0},
      {graph2d::kCodeFactorial, 0},
      {graph2d::kCodeSin, 0}}},
    // Poles inside every box: the sets split at each division.
    {"divide across 0", {{'Y', 0}, {'/', 0}, {graph2d::kCodeSin, 0}}},
    // x - x holds 0 in every box: each division splits every piece in two.
    {"pieces", {{'X', 0}, {'X', 0}, {'-', 0}, {'/', 0}, {'$', 1}, {'+', 0}}},
    {"pieces with sin", {{'X', 0}, {'X', 0}, {'-', 0}, {'/', 0}, {graph2d::kCodeArctan, 0}}},
    {"tan across a pole", {{'$', 1.5707963}, {'+', 0}, {graph2d::kCodeTan, 0}}},
};

graph2d::TPostfixProgram Repeated(const TPattern& pattern) {
  graph2d::TPostfixProgram program;
  std::size_t k = 0;
  program[k++] = {'X', 0};
  while (k + pattern.unit.size() < graph2d::kMaxExpressionItems)
    for (const TPostfixItem& item : pattern.unit) program[k++] = item;
  return program;
}

template <bool kSets>
void Evaluate(benchmark::State& state, const TPattern& pattern) {
  const graph2d::TPostfixProgram program = Repeated(pattern);
  const faithful::TSetEvaluator evaluator(program, 0);
  const faithful::TWorkCosts costs = faithful::CostsOf(program);
  const faithful::TWork units = kSets ? costs.sets : costs.ordinary;
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> at(-1, 1);
  constexpr double kPixel = 0.008;
  const faithful::TUpwardRounding upward;
  for (auto _ : state) {
    const double x = at(rng), y = at(rng);
    const faithful::TBox box{faithful::TInterval(x, x + kPixel),
                             faithful::TInterval(y, y + kPixel)};
    if constexpr (kSets)
      benchmark::DoNotOptimize(evaluator.SetsProveEmpty(box));
    else
      benchmark::DoNotOptimize(evaluator.EvaluateOrdinary(box));
  }
  state.counters["ns_per_unit"] =
      benchmark::Counter(double(state.iterations()) * double(units) / 1e9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const int kRegistered = [] {
  for (const TPattern& pattern : kPatterns) {
    benchmark::RegisterBenchmark((std::string("ordinary/") + pattern.name).c_str(),
                                 [&pattern](benchmark::State& s) { Evaluate<false>(s, pattern); });
    benchmark::RegisterBenchmark((std::string("sets/") + pattern.name).c_str(),
                                 [&pattern](benchmark::State& s) { Evaluate<true>(s, pattern); });
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
