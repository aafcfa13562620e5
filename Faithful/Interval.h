// The interval numbers of the faithful drawing: Boost.Interval over doubles with outward
// rounding, and the decoration that travels with every value (in the manner of IEEE 1788):
// whether the operation was defined and continuous at every point of the argument box.
//
// Rounding. The arithmetic uses Boost's "opposite" policy: every bound is computed with the
// processor rounding upward, the lower bounds as negated upper bounds of the negated
// operation. The mode is set once per evaluation by TUpwardRounding, not per operation, so
// every operation below must run inside one. Code in this library is compiled with
// -frounding-math, so the compiler neither folds nor moves arithmetic across the switch.
#pragma once

#include <boost/numeric/interval.hpp>
#include <cfenv>
#include <cstdint>

namespace faithful {

namespace bi = boost::numeric::interval_lib;
using TInterval = boost::numeric::interval<
    double,
    bi::policies<bi::save_state_nothing<bi::rounded_arith_opp<double>>, bi::checking_base<double>>>;

// The processor rounds upward while one lives; the previous mode comes back afterwards.
class TUpwardRounding {
 public:
  TUpwardRounding() : previous_(std::fegetround()) { std::fesetround(FE_UPWARD); }
  ~TUpwardRounding() { std::fesetround(previous_); }
  TUpwardRounding(const TUpwardRounding&) = delete;
  TUpwardRounding& operator=(const TUpwardRounding&) = delete;

 private:
  int previous_;
};

// What is known of F over a box, weakest last. Nowhere: no point of the box is in F's domain.
// Continuous: every point is, and F is continuous on the box. Defined: every point is.
// Trivial: nothing is known beyond the value's enclosure of F at the points where it is
// defined. Fault: at some point the program's own evaluator would fault (a value beyond the
// largest double, a power's exponent or a factorial's argument beyond 32 bits); such a box is
// never decided.
enum class TDecoration : std::uint8_t { Nowhere, Continuous, Defined, Trivial, Fault };

// Of two operands' decorations, what an operation that is itself continuous leaves.
inline TDecoration Weaker(TDecoration a, TDecoration b) {
  if (a == TDecoration::Fault || b == TDecoration::Fault) return TDecoration::Fault;
  if (a == TDecoration::Nowhere || b == TDecoration::Nowhere) return TDecoration::Nowhere;
  return a > b ? a : b;
}

struct TValue {
  TInterval range;  // encloses F at every point of the box where it is defined
  TDecoration decoration = TDecoration::Continuous;
};

}  // namespace faithful
