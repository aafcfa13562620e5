// One F drawn faithfully both ways, as an equation (the classic program) and as a relation
// (its text = 0), for the tests that hold the two pictures against each other: neither may prove
// a pixel that the other proves empty, and each leaves at most a share of its curve undecided.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "CompiledEquation.h"
#include "FaithfulPicture.h"
#include "Relation.h"
#include "RelationPicture.h"

namespace testing_support {

// on_curve: called for each pixel the equation's picture proves to hold the curve.
inline void ExpectCurveAndRelationAgree(
    const char* equation, const char* relation, const faithful::TWindow& w,
    int most_undecided_percent_of_curve,
    const std::function<void(const faithful::TFaithfulPicture&, int, int)>& on_curve = {}) {
  using faithful::TPixelKind;
  using faithful::TRelationKind;
  faithful::TFaithfulPicture curve(CompiledEquation(equation), w, /*keep_witnesses=*/true);
  faithful::TRelationPicture other(*relation::ParseRelation(relation).relation, w);
  {
    faithful::TPoolRunner runner(2);
    faithful::DecideAll(curve, runner);
    faithful::DecideAll(other, runner);
  }
  int curve_pixels = 0, undecided = 0, relation_curve = 0, relation_undecided = 0;
  for (int col = 0; col < w.width; ++col)
    for (int row = 0; row < w.height; ++row) {
      const TPixelKind kind = curve.Kind(col, row);
      const TRelationKind theirs = other.Kind(col, row);
      curve_pixels += kind == TPixelKind::Curve;
      undecided += kind == TPixelKind::Undecided;
      relation_curve += theirs == TRelationKind::Curve;
      relation_undecided += theirs == TRelationKind::Undecided;
      // Both read the same F: neither may prove what the other proves false.
      EXPECT_FALSE(kind == TPixelKind::Curve && theirs == TRelationKind::Empty)
          << col << ", " << row;
      EXPECT_FALSE(kind == TPixelKind::Empty && theirs == TRelationKind::Curve)
          << col << ", " << row;
      if (kind == TPixelKind::Curve && on_curve) on_curve(curve, col, row);
    }
  EXPECT_LE(undecided * 100, most_undecided_percent_of_curve * curve_pixels)
      << undecided << " undecided, " << curve_pixels << " curve";
  EXPECT_LE(relation_undecided * 100, most_undecided_percent_of_curve * relation_curve)
      << relation_undecided << " undecided, " << relation_curve << " curve";
}

}  // namespace testing_support
