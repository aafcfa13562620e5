// The interval numbers of the faithful drawing: Boost.Interval over doubles with outward
// rounding, and the decoration that travels with every value (in the manner of IEEE 1788):
// whether the operation was defined and continuous at every point of the argument box.
//
// Rounding. The arithmetic uses Boost's "opposite" policy: every bound is computed with the
// processor rounding upward, the lower bounds as negated upper bounds of the negated
// operation. The mode is set once per evaluation by TUpwardRounding, not per operation, so
// every operation below must run inside one. Code in this library is compiled with
// -frounding-math, so the compiler neither folds nor moves arithmetic across the switch.
//
// The mode is set for both of the processor's units (SetRounding): SSE, where doubles are
// computed (sqrtsd included), and x87, where long doubles are, whose 64-bit significand the
// long double functions' error bounds assume on every thread. Boost's own choice under MinGW
// sets the x87 unit alone, so it is not used.
#pragma once

#include <boost/numeric/interval.hpp>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace faithful {

// Doubles are computed in doubles (SSE), never in a wider format, so a result is rounded
// once, in the mode set.
static_assert(FLT_EVAL_METHOD == 0, "doubles must be evaluated in double precision");

// Sets the rounding mode (FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO) of the SSE and
// the x87 unit alike, as fesetround does. A call the compiler cannot see into, so that no
// arithmetic moves across it.
void SetRounding(int mode);

// Boost's rounding control, over SetRounding.
struct TRoundingControl {
  using rounding_mode = int;
  static void set_rounding_mode(rounding_mode mode) { SetRounding(mode); }
  static void get_rounding_mode(rounding_mode& mode) { mode = std::fegetround(); }
  static void downward() { SetRounding(FE_DOWNWARD); }
  static void upward() { SetRounding(FE_UPWARD); }
  static void to_nearest() { SetRounding(FE_TONEAREST); }
  static void toward_zero() { SetRounding(FE_TOWARDZERO); }
  static double to_int(const double& x) { return std::rint(x); }
  static double force_rounding(const double& r) { return r; }
};

namespace bi = boost::numeric::interval_lib;
using TInterval = boost::numeric::interval<
    double, bi::policies<bi::save_state_nothing<bi::rounded_arith_opp<double, TRoundingControl>>,
                         bi::checking_base<double>>>;

// The processor rounds upward while one lives; the previous mode comes back afterwards.
class TUpwardRounding {
 public:
  TUpwardRounding() : previous_(std::fegetround()) { SetRounding(FE_UPWARD); }
  ~TUpwardRounding() { SetRounding(previous_); }
  TUpwardRounding(const TUpwardRounding&) = delete;
  TUpwardRounding& operator=(const TUpwardRounding&) = delete;

 private:
  int previous_;
};

// Inside a TUpwardRounding: the processor rounds to nearest while one lives, as the program's
// evaluator does and as the C library's functions are measured, and upward again afterwards.
class TNearestRounding {
 public:
  TNearestRounding() { SetRounding(FE_TONEAREST); }
  ~TNearestRounding() { SetRounding(FE_UPWARD); }
  TNearestRounding(const TNearestRounding&) = delete;
  TNearestRounding& operator=(const TNearestRounding&) = delete;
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
