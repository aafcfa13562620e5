// Whole powers and factorials for the evaluator.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>

#include "Graph2d_256_2005.h"
#include "Operations.h"

namespace graph2d {
namespace {

// Compares representations, not values: unlike ==, it tells +0 from -0 and finds a NaN equal to
// itself when the bits agree. IntPower needs that strictness, since a zero that changes sign has
// not settled.
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// n! for every n whose factorial is below the largest double, each the double nearest to the
// true value (exact up to 22!).
constexpr double kFactorials[] = {
    0x1.0000000000000p+0,    0x1.0000000000000p+0,    0x1.0000000000000p+1,
    0x1.8000000000000p+2,    0x1.8000000000000p+4,    0x1.e000000000000p+6,
    0x1.6800000000000p+9,    0x1.3b00000000000p+12,   0x1.3b00000000000p+15,
    0x1.6260000000000p+18,   0x1.baf8000000000p+21,   0x1.308a800000000p+25,
    0x1.c8cfc00000000p+28,   0x1.7328cc0000000p+32,   0x1.44c3b28000000p+36,
    0x1.3077775800000p+40,   0x1.3077775800000p+44,   0x1.437eeecd80000p+48,
    0x1.6beecca730000p+52,   0x1.b02b930689000p+56,   0x1.0e1b3be415a00p+61,
    0x1.6283be9b5c620p+65,   0x1.e77526159f06cp+69,   0x1.5e5c335f8a4cep+74,
    0x1.06c52687a7b9ap+79,   0x1.9a940c33f6121p+83,   0x1.4d9849ea37eebp+88,
    0x1.19787e5d9f316p+93,   0x1.ec92dd23d6967p+97,   0x1.be6518687a785p+102,
    0x1.a27ec6e1f2d0dp+107,  0x1.956ad0aae33a4p+112,  0x1.956ad0aae33a4p+117,
    0x1.a21627303a541p+122,  0x1.bc3789a33df96p+127,  0x1.e5dcbe8a8bc8cp+132,
    0x1.114c2b2deea0fp+138,  0x1.3c0011ed1bea1p+143,  0x1.774015499125fp+148,
    0x1.c95619f1a8e64p+153,  0x1.1dd5d037098fep+159,  0x1.6e39f2c684406p+164,
    0x1.e0ac0ea48d948p+169,  0x1.42f399d68f1fcp+175,  0x1.bc0ef38704cbbp+180,
    0x1.383a833aef5f3p+186,  0x1.c0d41ca4b818ep+191,  0x1.499bc508f7324p+197,
    0x1.ee69a78d72cb6p+202,  0x1.7a88e4484be3bp+208,  0x1.27baf2587b49ep+214,
    0x1.d751f23d047dcp+219,  0x1.7ef294d193a63p+225,  0x1.3d20e33d8e45ap+231,
    0x1.0b93bfbbf00acp+237,  0x1.cbe5f18b04928p+242,  0x1.92693359a4003p+248,
    0x1.6665b1bbd6102p+254,  0x1.44cc291239feap+260,  0x1.2b6c35dccd76cp+266,
    0x1.18b5727f009f5p+272,  0x1.0b8cf1210c97ep+278,  0x1.0330899804332p+284,
    0x1.fe478ee34844ap+289,  0x1.fe478ee34844ap+295,  0x1.0320568f6ab2ep+302,
    0x1.0b395943e6087p+308,  0x1.17c0097314d0dp+314,  0x1.293c0a0a461dep+320,
    0x1.4074bad313983p+326,  0x1.5e7fac56dd6e8p+332,  0x1.84d5a3305da69p+338,
    0x1.b5705796695b6p+344,  0x1.f2f423e7902c4p+350,  0x1.207524c1df599p+357,
    0x1.5209471331bd0p+363,  0x1.916b0466cb107p+369,  0x1.e2f4c14bac4fcp+375,
    0x1.264d25ca1d009p+382,  0x1.6b473aa57bcccp+388,  0x1.c619094edabffp+394,
    0x1.1f5bd7e3e66d7p+401,  0x1.702dac9bff3c4p+407,  0x1.dd7b3bda4f022p+413,
    0x1.3958df4743d96p+420,  0x1.a02a088aa61cbp+426,  0x1.179c3dbd279b5p+433,
    0x1.7c1863ed21d72p+439,  0x1.0550c4b30743ep+446,  0x1.6b645188f61a6p+452,
    0x1.ff0512a89a152p+458,  0x1.6b4d9b43dd8b0p+465,  0x1.051fc798c73bfp+472,
    0x1.7b722e0a01831p+478,  0x1.16a7d9cf591c4p+485,  0x1.9da1274fc845fp+491,
    0x1.3638dd7bd6347p+498,  0x1.d62e2fafb0a78p+504,  0x1.67fb5c8283404p+511,
    0x1.166c698cf183bp+518,  0x1.b30964ec395dcp+524,  0x1.574569a265440p+531,
    0x1.118b502d68b23p+538,  0x1.b83c3509147ecp+544,  0x1.65b0eb1760a70p+551,
    0x1.256b20d92d490p+558,  0x1.e5f96e67b300ep+564,  0x1.963e824aafa2cp+571,
    0x1.56c4bdef04315p+578,  0x1.23e389bd89920p+585,  0x1.f5af14bdc472fp+591,
    0x1.b30dd3fc905bap+598,  0x1.7cac197cfe503p+605,  0x1.500fee805882dp+612,
    0x1.2b4e306a4ed48p+619,  0x1.0ce83f7f82d2fp+626,  0x1.e764f3171d1e4p+632,
    0x1.bd824633209dbp+639,  0x1.9ab418b722116p+646,  0x1.7dd36efa41ac2p+653,
    0x1.65f6380a9d916p+660,  0x1.5262c0fa08f37p+667,  0x1.42861fee50880p+674,
    0x1.35ece2af0162bp+681,  0x1.2c3d7b998957ap+688,  0x1.25340ab3f01f9p+695,
    0x1.209f3a89205f1p+702,  0x1.1e5dfc140e1e5p+709,  0x1.1e5dfc140e1e5p+716,
    0x1.209ab80c363a9p+723,  0x1.251d22ec67138p+730,  0x1.2bfbd1bdf17dfp+737,
    0x1.355bb04be109ep+744,  0x1.4171452ed7d44p+751,  0x1.5082946d09f23p+758,
    0x1.62e9b88b007d7p+765,  0x1.79185413b0855p+772,  0x1.939c09fd12eebp+779,
    0x1.b3243ac4d8695p+786,  0x1.d88957d1c3026p+793,  0x1.026b1c06b6a55p+801,
    0x1.1ca9fcdf65321p+808,  0x1.3bcc9487d4439p+815,  0x1.60ce8defbf238p+822,
    0x1.8ce85fadb707ep+829,  0x1.c19f3c62c956fp+836,  0x1.006cd07056d39p+844,
    0x1.267cf76103b70p+851,  0x1.54807e082c4b9p+858,  0x1.8c5d92b583900p+865,
    0x1.d07da7ecb62ccp+872,  0x1.11fa1e0c9f746p+880,  0x1.455903aefd5a3p+887,
    0x1.84e466672ad5dp+894,  0x1.d3e2cb341f894p+901,  0x1.1b4a51088f182p+909,
    0x1.594292c26e656p+916,  0x1.a77ba8027b686p+923,  0x1.055e51b1882a7p+931,
    0x1.44ab297a8724bp+938,  0x1.95d5f3d928edep+945,  0x1.fe771cb7257b3p+952,
    0x1.4307602be5b7fp+960,  0x1.9b5b6477e6884p+967,  0x1.07868c5ccfaf4p+975,
    0x1.53b370efa3b7fp+982,  0x1.b88cb676c8529p+989,  0x1.1f63cb077cadep+997,
    0x1.7932fa79d3a43p+1004, 0x1.f2054eb4d96ecp+1011, 0x1.4ab7864418639p+1019,
};
// The index of the last entry: the table holds 171 values, from 0! to 170!, so this is 170.
constexpr std::int32_t kLargestFactorial = sizeof(kFactorials) / sizeof(kFactorials[0]) - 1;

}  // namespace

namespace ops {

#ifdef IMPLICIT_CURVE_POWER_BUDGET
namespace {
// Shared by every thread: a scan's workers spend it too.
std::atomic<std::int64_t> power_budget{IMPLICIT_CURVE_POWER_BUDGET};
}  // namespace

// The counter is shared, so a refill also gives new budget to powers already running on other
// threads.
void RefillPowerBudget() {
  power_budget.store(IMPLICIT_CURVE_POWER_BUDGET);
}
bool PowerBudgetSpent() {
  // Zero still counts as unspent. PowerInterrupted makes the same test on the value before its own
  // subtraction, so the slice that takes the budget below zero still runs, and the next check ends
  // the power.
  return power_budget.load() < 0;
}
#endif

namespace {
// One watch per thread, null when there is none. The pointer does not own the watch, which must
// outlive the TScopedPowerWatch that installed it.
thread_local const TPowerWatch* power_watch = nullptr;
thread_local std::uint64_t power_multiplications = 0;

// Every kPowerSlice multiplications: true when the power must end now.
bool PowerInterrupted() {
#ifdef IMPLICIT_CURVE_POWER_BUDGET
  if (power_budget.fetch_sub(kPowerSlice) < 0) return true;
#endif
  const TPowerWatch* watch = power_watch;
  if (watch == nullptr) return false;
  // Relaxed order is enough because the flag is just a signal to end, with no other data read on
  // the strength of it. It is tested before the callback, so a stopped power does not run
  // every_slice again.
  if (watch->stop != nullptr && watch->stop->load(std::memory_order_relaxed)) return true;
  if (watch->every_slice != nullptr) watch->every_slice(watch->context);
  return false;
}
}  // namespace

// Keeps the watch it replaces, so scopes can nest; a null watch switches watching off for the
// scope. Scopes must end on the thread that opened them, in reverse order, or the wrong watch is
// restored.
TScopedPowerWatch::TScopedPowerWatch(const TPowerWatch* watch) : previous_(power_watch) {
  power_watch = watch;
}
TScopedPowerWatch::~TScopedPowerWatch() {
  power_watch = previous_;
}

// A running total for the calling thread that is not reset here, so the cost of one piece of work
// is the difference between two readings.
std::uint64_t PowerMultiplications() {
  return power_multiplications;
}

// Multiplies 1 by x as many times as the magnitude of n, then hands the product and the sign of n
// to FinishWholePower. With n = 0 no step runs and the product stays 1. s should be Ok on entry:
// any other status ends the loop after one step.
double IntPower(std::int32_t n, double x, TStatus& s) {
  // The magnitude of n, as an unsigned count so that -2^31 has one too.
  const std::uint32_t count = n < 0 ? 0u - std::uint32_t(n) : std::uint32_t(n);
  double r = 1.0;
  std::uint32_t done = 0;
  bool settled = false;
  // The multiplications run in slices with nothing else in the loop; the watch is looked at
  // between slices, before the multiplication numbered kPowerSlice - 1 of each.
  for (std::uint64_t check_at = kPowerSlice - 1;; check_at += kPowerSlice) {
    // The minimum is at most count, so the cast loses nothing. A count below kPowerSlice is
    // finished in the first round and neither looks at the watch nor spends budget.
    const auto end = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, check_at));
    for (; done < end; ++done) {
      const double next = PowerStep(r, x, s);
      // Once the product maps onto itself it never changes again, and once it maps onto its
      // negation it alternates (rounding is symmetric); either way the rest of the
      // multiplications are known without doing them, which keeps huge exponents cheap.
      settled = s != TStatus::Ok || SameBits(next, r);
      // r needs no update here: either next has the same bits, or the step failed and s carries
      // the outcome. done is not advanced, so this last step is left out of the total.
      if (settled) break;
      if (SameBits(next, -r)) {
        // The steps left after this one; an even number of sign changes ends on next, an odd
        // number on r. For x = -1 and n = 5, the first step gives -1 with 4 remaining, so the
        // result is -1; for n = 4, 3 remain and it is 1.
        const std::uint32_t remaining = count - done - 1;
        r = remaining % 2 == 0 ? next : r;
        settled = true;
        break;
      }
      r = next;
    }
    // Tested before the watch, so a power that is already complete cannot be interrupted.
    if (settled || done == count) break;
    if (PowerInterrupted()) {
      // The work done so far still counts. The 0.0 returned below is no result: the caller has to
      // look at s.
      power_multiplications += done;
      s = TStatus::InvalidOperation;
      return 0.0;
    }
  }
  power_multiplications += done;
  return FinishWholePower(r, n < 0, s);
}

double Factorial(std::int32_t n, TStatus& s) {
  // Covers negative n too, which also keeps the table index below from going negative.
  if (n <= 1) return 1.0;
  // 171! is about 1.24e309, beyond the largest double of about 1.8e308, so from there on the
  // status reports overflow. On the other paths s is left as it was.
  if (n > kLargestFactorial) {
    s = TStatus::Overflow;
    return 0.0;
  }
  return kFactorials[n];
}

}  // namespace ops

}  // namespace graph2d
