// Random equations from the whole grammar, so that combinations nobody thought of are tried.
#pragma once

#include <random>
#include <string>

namespace testing_support {

inline std::string RandomEquation(std::mt19937& rng, int depth) {
  static const char* const leaves[] = {"x", "y", "2", "0.5", "3", "pi", "0.000000000000001",
                                       "0", "t", "10"};
  static const char* const functions[] = {"abs",    "sin",    "sqr", "sqrt", "cos", "arctan",
                                          "arcsin", "arccos", "exp", "ln",   "tan", "fa"};
  static const char operators[] = {'+', '-', '*', '/', '^'};
  const auto pick = [&rng](int last) { return std::uniform_int_distribution<int>(0, last)(rng); };
  const int choice = depth <= 0 ? 0 : pick(9);
  if (choice < 3) return leaves[pick(9)];
  if (choice < 5)
    return std::string(functions[pick(11)]) + "(" + RandomEquation(rng, depth - 1) + ")";
  if (choice == 5) return "(-" + RandomEquation(rng, depth - 1) + ")";
  const char op = operators[pick(4)];
  // A power's exponent stays a leaf: a computed whole exponent near 2^31 on a base near 1
  // costs seconds per point, by design, and would only make the tests slow.
  const std::string right = op == '^' ? leaves[pick(9)] : RandomEquation(rng, depth - 1);
  return "(" + RandomEquation(rng, depth - 1) + op + right + ")";
}

}  // namespace testing_support
