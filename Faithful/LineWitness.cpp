/*
 * Looks for a zero of F on the horizontal, then the vertical middle line of the inner bounds, by
 * recursive halving. Each segment is dropped if proven empty, tested by the signs at its ends if F
 * is continuous on it, and otherwise split. Both lines draw on the caller's work, and the witness
 * is written only when a zero is found.
 */
#include "LineWitness.h"

namespace faithful {
namespace {

// Unknown means the enclosure could not settle the sign or F may be undefined there; Unpaid means
// the point was never evaluated.
enum class TPointSign { Positive, Negative, Zero, Unknown, Unpaid };

class TLineSearcher {
 public:
  // The line of constant y (along_x) or constant x at `at`.
  TLineSearcher(const TSetEvaluator& evaluator, const TWorkCosts& costs, bool along_x, double at,
                TWitness& witness, TWork& work)
      : evaluator_(evaluator),
        costs_(costs),
        along_x_(along_x),
        at_(at),
        witness_(witness),
        work_(work) {}

  TLineSearch Search(double lo, double hi, int depth) {
    // The count is shared by the whole recursion, so once it is spent the pending halves end at
    // once as NotFound.
    if (evaluations_++ >= kLineEvaluations) return TLineSearch::NotFound;
    const TBox segment = Segment(TInterval(lo, hi));
    if (!Pay(costs_.ordinary)) return TLineSearch::Unpaid;
    const TValue v = evaluator_.EvaluateOrdinary(segment);
    if (ProvenEmpty(v)) return TLineSearch::NotFound;
    if (evaluator_.WorthSets(v)) {
      if (!Pay(costs_.sets)) return TLineSearch::Unpaid;
      if (evaluator_.SetsProveEmpty(segment)) return TLineSearch::NotFound;
    }
    if (v.decoration == TDecoration::Continuous) {
      // A segment of the line is a box: F continuous on it and of opposite signs at its ends
      // is 0 between them.
      const TPointSign a = SignAt(lo);
      if (a == TPointSign::Unpaid) return TLineSearch::Unpaid;
      if (a == TPointSign::Zero) return Found(lo, lo);
      const TPointSign b = SignAt(hi);
      if (b == TPointSign::Unpaid) return TLineSearch::Unpaid;
      if (b == TPointSign::Zero) return Found(hi, hi);
      if ((a == TPointSign::Positive && b == TPointSign::Negative) ||
          (a == TPointSign::Negative && b == TPointSign::Positive))
        return Found(lo, hi);
      // Equal or unknown signs end this segment without halving, though F may still have a zero
      // inside it.
      return TLineSearch::NotFound;
    }
    if (v.decoration == TDecoration::Fault || depth == 0) return TLineSearch::NotFound;
    const double mid = lo + (hi - lo) / 2;
    // Between adjacent doubles the middle rounds to an end, and halving would repeat the same
    // segment.
    if (!(lo < mid && mid < hi)) return TLineSearch::NotFound;
    const TLineSearch low = Search(lo, mid, depth - 1);
    // Unpaid is passed up like Found, so the upper half is searched only after a plain NotFound.
    if (low != TLineSearch::NotFound) return low;
    return Search(mid, hi, depth - 1);
  }

 private:
  TBox Segment(const TInterval& along) const {
    return along_x_ ? TBox{along, TInterval(at_)} : TBox{TInterval(at_), along};
  }

  bool Pay(TWork units) {
    // A refused charge leaves the work as it was.
    if (units > work_) return false;
    work_ -= units;
    return true;
  }

  TPointSign SignAt(double t) {
    if (!Pay(costs_.ordinary)) return TPointSign::Unpaid;
    const TValue v = evaluator_.EvaluateOrdinary(Segment(TInterval(t)));
    if (v.decoration != TDecoration::Continuous && v.decoration != TDecoration::Defined)
      return TPointSign::Unknown;
    // Only the enclosure [0, 0] proves a zero; [0, 1] stays Unknown.
    if (v.range.lower() == 0.0 && v.range.upper() == 0.0) return TPointSign::Zero;
    if (v.range.lower() > 0.0) return TPointSign::Positive;
    if (v.range.upper() < 0.0) return TPointSign::Negative;
    return TPointSign::Unknown;
  }

  TLineSearch Found(double t1, double t2) {
    // With along_x_ and at_ 2, a zero between 1 and 1.5 gives {1, 2, 1.5, 2}.
    witness_ = along_x_ ? TWitness{t1, at_, t2, at_} : TWitness{at_, t1, at_, t2};
    return TLineSearch::Found;
  }

  const TSetEvaluator& evaluator_;
  TWorkCosts costs_;
  bool along_x_;
  double at_;
  TWitness& witness_;
  TWork& work_;
  int evaluations_ = 0;
};

}  // namespace

TLineSearch FindWitnessOnLines(const TSetEvaluator& evaluator, const TWorkCosts& costs,
                               const TInnerBounds& inner, TWitness& witness, TWork& work) {
  if (inner.Empty()) return TLineSearch::NotFound;
  // The middles of the inner bounds lie within them.
  const double x_mid = inner.x_low + (inner.x_high - inner.x_low) / 2;
  const double y_mid = inner.y_low + (inner.y_high - inner.y_low) / 2;
  // Written as a negation so that a NaN middle is turned away too.
  if (!(inner.x_low <= x_mid && x_mid <= inner.x_high && inner.y_low <= y_mid &&
        y_mid <= inner.y_high))
    return TLineSearch::NotFound;
  const TLineSearch along_x = TLineSearcher(evaluator, costs, true, y_mid, witness, work)
                                  .Search(inner.x_low, inner.x_high, kLineDepth);
  // The second line gets a fresh evaluation count but only the work the first one left.
  if (along_x != TLineSearch::NotFound) return along_x;
  return TLineSearcher(evaluator, costs, false, x_mid, witness, work)
      .Search(inner.y_low, inner.y_high, kLineDepth);
}

}  // namespace faithful
