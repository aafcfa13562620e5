#include "LineWitness.h"

namespace faithful {
namespace {

enum class TPointSign { Positive, Negative, Zero, Unknown };

class TLineSearch {
 public:
  // The line of constant y (along_x) or constant x at `at`.
  TLineSearch(const TSetEvaluator& evaluator, bool along_x, double at, TWitness& witness)
      : evaluator_(evaluator), along_x_(along_x), at_(at), witness_(witness) {}

  bool Search(double lo, double hi, int depth) {
    if (evaluations_++ >= kLineEvaluations) return false;
    const TBoxResult r = evaluator_.Evaluate(Segment(TInterval(lo, hi)));
    if (r.empty) return false;
    if (r.value.decoration == TDecoration::Continuous) {
      // A segment of the line is a box: F continuous on it and of opposite signs at its ends
      // is 0 between them.
      const TPointSign a = SignAt(lo), b = SignAt(hi);
      if (a == TPointSign::Zero) return Found(lo, lo);
      if (b == TPointSign::Zero) return Found(hi, hi);
      if ((a == TPointSign::Positive && b == TPointSign::Negative) ||
          (a == TPointSign::Negative && b == TPointSign::Positive))
        return Found(lo, hi);
      return false;
    }
    if (r.value.decoration == TDecoration::Fault || depth == 0) return false;
    const double mid = lo + (hi - lo) / 2;
    if (!(lo < mid && mid < hi)) return false;
    return Search(lo, mid, depth - 1) || Search(mid, hi, depth - 1);
  }

 private:
  TBox Segment(const TInterval& along) const {
    return along_x_ ? TBox{along, TInterval(at_)} : TBox{TInterval(at_), along};
  }

  TPointSign SignAt(double t) const {
    const TValue v = evaluator_.EvaluateOrdinary(Segment(TInterval(t)));
    if (v.decoration != TDecoration::Continuous && v.decoration != TDecoration::Defined)
      return TPointSign::Unknown;
    if (v.range.lower() == 0.0 && v.range.upper() == 0.0) return TPointSign::Zero;
    if (v.range.lower() > 0.0) return TPointSign::Positive;
    if (v.range.upper() < 0.0) return TPointSign::Negative;
    return TPointSign::Unknown;
  }

  bool Found(double t1, double t2) {
    witness_ = along_x_ ? TWitness{t1, at_, t2, at_} : TWitness{at_, t1, at_, t2};
    return true;
  }

  const TSetEvaluator& evaluator_;
  bool along_x_;
  double at_;
  TWitness& witness_;
  int evaluations_ = 0;
};

}  // namespace

bool FindWitnessOnLines(const TSetEvaluator& evaluator, const TInnerBounds& inner,
                        TWitness& witness) {
  if (inner.Empty()) return false;
  // The middles of the inner bounds lie within them.
  const double x_mid = inner.x_low + (inner.x_high - inner.x_low) / 2;
  const double y_mid = inner.y_low + (inner.y_high - inner.y_low) / 2;
  if (!(inner.x_low <= x_mid && x_mid <= inner.x_high && inner.y_low <= y_mid &&
        y_mid <= inner.y_high))
    return false;
  return TLineSearch(evaluator, true, y_mid, witness)
             .Search(inner.x_low, inner.x_high, kLineDepth) ||
         TLineSearch(evaluator, false, x_mid, witness)
             .Search(inner.y_low, inner.y_high, kLineDepth);
}

}  // namespace faithful
