// The faithful drawing of relations: what each pixel of a table of relations may be, from the
// geometry of its square; texts that mean the same draw the same; and on random relations of
// random atoms, no empty pixel holds a point that satisfies the relation, checked against F in
// long double (RealEquation.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CompiledEquation.h"
#include "FaithfulPicture.h"
#include "RandomEquation.h"
#include "RealEquation.h"
#include "Relation.h"
#include "RelationPicture.h"

namespace faithful {
namespace {

using TKinds = std::set<TRelationKind>;
constexpr TRelationKind kEmpty = TRelationKind::Empty, kRegion = TRelationKind::Region,
                        kCurve = TRelationKind::Curve, kUndecided = TRelationKind::Undecided;
const TKinds kAny{kEmpty, kRegion, kCurve, kUndecided};

relation::TRelation Read(const std::string& text) {
  relation::TParsed parsed = relation::ParseRelation(text);
  EXPECT_TRUE(parsed.relation) << text << ": " << parsed.error.message;
  return parsed.relation ? *parsed.relation : relation::TRelation{};
}

std::vector<TRelationKind> Draw(const relation::TRelation& r, const TWindow& w) {
  TRelationPicture picture(r, w);
  TPoolRunner runner(2);
  DecideAll(picture, runner);
  std::vector<TRelationKind> kinds;
  for (int row = 0; row < w.height; ++row)
    for (int c = 0; c < w.width; ++c) kinds.push_back(picture.Kind(c, row));
  return kinds;
}

// A pixel's square, rounded outward by an ulp or so: the margins below are far wider.
struct TSquare {
  double x0, x1, y0, y1;
  // Distances from the origin to the nearest and the farthest point of the square.
  double Nearest() const {
    const double x = std::clamp(0.0, x0, x1), y = std::clamp(0.0, y0, y1);
    return std::hypot(x, y);
  }
  double Farthest() const {
    return std::hypot(std::max(std::fabs(x0), std::fabs(x1)),
                      std::max(std::fabs(y0), std::fabs(y1)));
  }
};

// Well inside, well outside, or too near a boundary to be sure of the square.
constexpr double kMargin = 1e-6;
bool Below(double a, double b) {
  return a < b - kMargin;
}

struct TCase {
  const char* relation;
  TWindow window;
  // The kinds the pixel may have; proven ones only where the square is well clear of every
  // boundary that matters.
  std::function<TKinds(const TSquare&)> allowed;
};

const TCase kCases[] = {
    // Neither factor's root is defined where the other's is: no point at all.
    {"y = sqrt(x-3)*sqrt(1-x)",
     {-5, 5, -5, 5, 100, 100},
     [](const TSquare&) { return TKinds{kEmpty}; }},
    // Each side alone is defined on part of the plane, but never both: everywhere false.
    {"sqrt(x-3) + sqrt(1-x) > -1",
     {-5, 5, -5, 5, 100, 100},
     [](const TSquare&) { return TKinds{kEmpty}; }},
    // Two parallel lines a ten-thousandth apart: no point lies on both.
    {"y = x and y = x + 0.0001",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) {
       // Away from the lines, proven empty; near them, not decided.
       const bool near = s.y1 >= s.x0 - kMargin && s.y0 <= s.x1 + 0.0001 + kMargin;
       return near ? TKinds{kEmpty, kUndecided} : TKinds{kEmpty};
     }},
    // The open disc: every square with a point inside is region, the circle's too.
    {"x^2+y^2 < 1",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) {
       if (Below(s.Nearest(), 1)) return TKinds{kRegion};
       if (Below(1, s.Nearest())) return TKinds{kEmpty};
       return kAny;
     }},
    // The closed disc: the circle's squares hold its points, each satisfying x^2+y^2 = 1.
    {"x^2+y^2 <= 1",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) {
       if (Below(s.Farthest(), 1)) return TKinds{kRegion};
       if (Below(s.Nearest(), 1) && Below(1, s.Farthest())) return TKinds{kCurve};
       if (Below(1, s.Nearest())) return TKinds{kEmpty};
       return kAny;
     }},
    // The upper half of the circle as an equation with a condition.
    {"x^2+y^2 = 1 and y > 0",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) {
       if (s.y1 <= 0 || Below(1, s.Nearest()) || Below(s.Farthest(), 1)) return TKinds{kEmpty};
       // The circle crosses the part of the square above y = 0.05.
       const TSquare upper{s.x0, s.x1, std::max(s.y0, 0.05), s.y1};
       if (upper.y0 < upper.y1 && Below(upper.Nearest(), 1) && Below(1, upper.Farthest()))
         return TKinds{kCurve};
       return TKinds{kEmpty, kCurve, kUndecided};
     }},
    // The circle or the lower half plane: blue wherever the circle runs, region below.
    {"x^2+y^2 = 1 or y < 0",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) {
       if (Below(s.Nearest(), 1) && Below(1, s.Farthest())) return TKinds{kCurve};
       const bool clear_of_circle = Below(1, s.Nearest()) || Below(s.Farthest(), 1);
       if (clear_of_circle && Below(s.y0, 0)) return TKinds{kRegion};
       if (clear_of_circle && s.y0 > 0) return TKinds{kEmpty};
       return kAny;
     }},
    // A disc without its lower left quarter.
    {"(x > 0 or y > 0) and x^2 + y^2 < 4",
     {-3, 3, -3, 3, 120, 120},
     [](const TSquare& s) {
       if (Below(2, s.Nearest()) || (s.x1 <= 0 && s.y1 <= 0)) return TKinds{kEmpty};
       // The square's part right of x = 0 or above y = 0 reaches into the disc.
       const TSquare right{std::max(s.x0, kMargin), s.x1, s.y0, s.y1};
       const TSquare upper{s.x0, s.x1, std::max(s.y0, kMargin), s.y1};
       if ((right.x0 < right.x1 && Below(right.Nearest(), 2)) ||
           (upper.y0 < upper.y1 && Below(upper.Nearest(), 2)))
         return TKinds{kRegion};
       return kAny;
     }},
    // Zero along both axes, where no sign changes: the axes' squares are blue.
    {"x*y >= 0",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) {
       if ((s.x0 < 0 && 0 < s.x1) || (s.y0 < 0 && 0 < s.y1)) return TKinds{kCurve};
       return s.x0 * s.y0 > 0 ? TKinds{kRegion} : TKinds{kEmpty};
     }},
    {"x^2 <= 0",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) { return s.x0 < 0 && 0 < s.x1 ? TKinds{kCurve} : TKinds{kEmpty}; }},
    // Undefined points satisfy nothing: nothing left of the root's domain.
    {"y < sqrt(x)",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) {
       if (s.x1 < 0) return TKinds{kEmpty};
       if (Below(s.y0, 0) && s.x1 > 0) return TKinds{kRegion};
       return kAny;
     }},
    // A chain: the wedge between the x axis and the diagonal.
    {"0 < y < x",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) {
       if (s.y1 <= 0 || s.x1 <= s.y0 || s.x1 <= 0) return TKinds{kEmpty};
       // A point just above y = 0 and just left of x1 lies in the wedge.
       const double y = std::max(s.y0, 0.0) + kMargin;
       if (y < s.y1 && Below(y, s.x1)) return TKinds{kRegion};
       return kAny;
     }},
    // Along the diagonal's pixel corners the spike's curve passes a 20th of a pixel above
    // them, so each column holds the curve in two squares, the one beside them on the right a
    // 20th of a pixel from it: all decided, below a grid's smallest boxes.
    {"y = x (x-3) / (x-3.001)",
     {6, 8, 6, 8, 50, 50},
     [](const TSquare& s) {
       const auto g = [](double x) { return x * (x - 3) / (x - 3.001); };  // increasing here
       if (Below(g(s.x0), s.y1) && Below(s.y0, g(s.x1))) return TKinds{kCurve};
       if (Below(s.y1, g(s.x0)) || Below(g(s.x1), s.y0)) return TKinds{kEmpty};
       return kAny;
     }},
    // Beside the pole of 1/x the sign jumps without a zero: no blue in the pole's column.
    {"y*x >= 1 and y <= 1/x",
     {-2, 2, -2, 2, 100, 100},
     [](const TSquare& s) {
       if (s.x0 < 0 && 0 < s.x1) return TKinds{kEmpty, kUndecided};
       return kAny;
     }},
};

TEST(FaithfulRelation, PixelsClaimWhatTheirSquaresHold) {
  for (const TCase& test : kCases) {
    SCOPED_TRACE(test.relation);
    const TWindow& w = test.window;
    const TRelationPicture reference(Read(test.relation), w);
    const std::vector<TRelationKind> kinds = Draw(Read(test.relation), w);
    for (int r = 0; r < w.height; ++r)
      for (int c = 0; c < w.width; ++c) {
        const TBox box = reference.BoxOf(c, c + 1, r, r + 1);
        const TSquare square{box.x.lower(), box.x.upper(), box.y.lower(), box.y.upper()};
        const TRelationKind kind = kinds[std::size_t(r * w.width + c)];
        EXPECT_TRUE(test.allowed(square).contains(kind))
            << "pixel " << c << ", " << r << " over x " << square.x0 << " to " << square.x1
            << ", y " << square.y0 << " to " << square.y1 << " is " << int(kind);
      }
  }
}

// A chain is the `and` of its pairs; a text without a comparison is `= 0`.
TEST(FaithfulRelation, TextsThatMeanTheSameDrawTheSame) {
  const struct {
    const char* a;
    const char* b;
  } cases[] = {
      {"0 < y < x", "0 < y and y < x"},
      {"-1 <= x < y^2 <= 2", "-1 <= x and x < y^2 and y^2 <= 2"},
      {"x^2+y^2-1", "x^2+y^2 = 1"},
      {"y > x or y < -x", "-x > y or x < y"},
  };
  const TWindow w{-2, 2, -2, 2, 64, 64};
  for (const auto& c : cases) EXPECT_EQ(Draw(Read(c.a), w), Draw(Read(c.b), w)) << c.a;
}

// An equation drawn as a relation is the curve's faithful picture: blue where proven, light
// blue where undecided.
TEST(FaithfulRelation, AnEquationDrawsTheCurvesPicture) {
  const TWindow w{-2, 1.5, -2, 1.5, 100, 100};
  for (const char* text :
       {"((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "x^2+y^2-1", "y-tan(x)", "(x^2+y^2-1)^2", "sqrt(x)-y"}) {
    SCOPED_TRACE(text);
    TFaithfulPicture curve(testing_support::CompiledEquation(text), w);
    TPoolRunner runner(2);
    DecideAll(curve, runner);
    const std::vector<TRelationKind> kinds = Draw(Read(text), w);
    for (int r = 0; r < w.height; ++r)
      for (int c = 0; c < w.width; ++c) {
        const TPixelKind expected = curve.Kind(c, r);
        EXPECT_EQ(kinds[std::size_t(r * w.width + c)], expected == TPixelKind::Curve   ? kCurve
                                                       : expected == TPixelKind::Empty ? kEmpty
                                                                                       : kUndecided)
            << c << ", " << r;
      }
  }
}

// Random relations of random atoms over random windows: where a pixel is proven empty, no
// sample of its square satisfies the relation (an atom's F clearly on its side, or an
// equation's F changing sign between neighbouring samples at which the rest holds).
TEST(FaithfulRelation, EmptyPixelsHoldNoPointThatSatisfies) {
  using relation::TComparison;
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> centre(-5, 5), scale(-3, 1.5);
  std::uniform_int_distribution<int> comparison(0, 4), atoms_of(1, 3), kind_of(0, 1);
  constexpr int kRelations = 150, kPixels = 24, kSamples = 3;
  constexpr long double kClear = 1e-9L;  // long double values nearer 0 may have either sign
  int proven = 0;
  for (int k = 0; k < kRelations; ++k) {
    // An and or an or of one to three atoms, each a random F compared with 0.
    relation::TRelation r;
    std::vector<graph2d::TPostfixProgram> programs;
    std::string text;
    const int n = atoms_of(rng);
    for (int a = 0; a < n; ++a) {
      const std::string f = testing_support::RandomEquation(rng, 3);
      graph2d::TPostfixProgram program = testing_support::CompiledEquation(f);
      if (!WellFormed(program)) program = testing_support::CompiledEquation("x-y");
      relation::TAtom atom;
      atom.comparison = TComparison(comparison(rng));
      for (const graph2d::TPostfixItem& item : program) {
        atom.program.push_back(item);
        if (item.Tag == graph2d::kTagEnd) break;
      }
      programs.push_back(program);
      r.atoms.push_back(atom);
      r.nodes.push_back({.kind = relation::TNode::TKind::Atom, .atom = std::uint32_t(a)});
      text += (a ? " | " : "") + f + " op" + std::to_string(int(atom.comparison));
    }
    if (n > 1) {
      relation::TNode top{.kind = kind_of(rng) ? relation::TNode::TKind::And
                                               : relation::TNode::TKind::Or};
      for (int a = 0; a < n; ++a) top.children.push_back(std::uint32_t(a));
      r.nodes.push_back(top);
      text += top.kind == relation::TNode::TKind::And ? " (and)" : " (or)";
    }
    r.root = std::uint32_t(r.nodes.size() - 1);
    const bool first = k % 3 == 0;
    const double cx = first ? 0 : centre(rng), cy = first ? 0 : centre(rng),
                 half = first ? 5 : std::pow(10.0, scale(rng));
    const TWindow w{cx - half, cx + half, cy - half, cy + half, kPixels, kPixels};
    SCOPED_TRACE(text + " over x from " + std::to_string(w.x1) + ", y from " +
                 std::to_string(w.y1) + ", half width " + std::to_string(half));
    TRelationPicture picture(r, w);
    TPoolRunner runner(2);
    DecideAll(picture, runner);
    std::vector<relation::TVerdict> verdicts(static_cast<std::size_t>(n)), work;
    for (int c = 0; c < w.width; ++c)
      for (int row = 0; row < w.height; ++row) {
        if (picture.Kind(c, row) != kEmpty) continue;
        ++proven;
        const TBox box = picture.BoxOf(c, c + 1, row, row + 1);
        // By atom, then sample: F where it is trusted and clear of 0, else nothing.
        std::vector<std::vector<std::optional<long double>>> values(static_cast<std::size_t>(n));
        const auto sample = [&](int i, int j) {
          return std::pair{box.x.lower() + (box.x.upper() - box.x.lower()) * i / kSamples,
                           box.y.lower() + (box.y.upper() - box.y.lower()) * j / kSamples};
        };
        for (int a = 0; a < n; ++a)
          for (int i = 0; i <= kSamples; ++i)
            for (int j = 0; j <= kSamples; ++j) {
              const auto [x, y] = sample(i, j);
              values[std::size_t(a)].push_back(testing_support::TrustedF(programs[a], x, y));
            }
        // The verdict of an atom at a sample where its sign is clear: its region, or nothing.
        const auto clear_verdict = [&](int a, int s, bool& clear) {
          const std::optional<long double>& v = values[std::size_t(a)][std::size_t(s)];
          clear = !v || std::fabs(*v) > kClear;
          if (!v || !clear) return relation::TVerdict::False;
          const TComparison op = r.atoms[std::size_t(a)].comparison;
          const bool holds = (op == TComparison::Less || op == TComparison::LessEqual) ? *v < 0
                             : (op == TComparison::Greater || op == TComparison::GreaterEqual)
                                 ? *v > 0
                                 : false;
          return holds ? relation::TVerdict::Region : relation::TVerdict::False;
        };
        for (int s = 0; s < (kSamples + 1) * (kSamples + 1); ++s) {
          bool all_clear = true;
          for (int a = 0; a < n; ++a) {
            bool clear = true;
            verdicts[std::size_t(a)] = clear_verdict(a, s, clear);
            all_clear = all_clear && clear;
          }
          if (all_clear) {
            ASSERT_EQ(r.Combine(verdicts, work), relation::TVerdict::False)
                << "the sample " << sample(s / (kSamples + 1), s % (kSamples + 1)).first << ", "
                << sample(s / (kSamples + 1), s % (kSamples + 1)).second << " of pixel " << c
                << ", " << row << " satisfies the relation";
          }
        }
        // An equation's sign change between neighbouring samples, the rest holding clearly at
        // both: a zero between them at which the relation holds, unless a pole lies there.
        for (int a = 0; a < n; ++a) {
          if (r.atoms[std::size_t(a)].comparison == TComparison::Less ||
              r.atoms[std::size_t(a)].comparison == TComparison::Greater)
            continue;
          for (int s = 0; s + kSamples + 1 < (kSamples + 1) * (kSamples + 1); ++s) {
            const int t = s + kSamples + 1;  // the neighbour along x
            const auto& u = values[std::size_t(a)][std::size_t(s)];
            const auto& v = values[std::size_t(a)][std::size_t(t)];
            if (!u || !v || std::fabs(*u) <= kClear || std::fabs(*v) <= kClear ||
                (*u > 0) == (*v > 0))
              continue;
            bool rest = true;
            for (int b = 0; b < n && rest; ++b) {
              if (b == a) continue;
              bool clear_s = true, clear_t = true;
              const bool holds = clear_verdict(b, s, clear_s) != relation::TVerdict::False &&
                                 clear_verdict(b, t, clear_t) != relation::TVerdict::False;
              rest = holds && clear_s && clear_t;
            }
            const bool all_and = r.nodes[r.root].kind != relation::TNode::TKind::Or;
            if (!(all_and ? rest : true)) continue;
            const auto [x0, y0] = sample(s / (kSamples + 1), s % (kSamples + 1));
            const auto [x1, y1] = sample(t / (kSamples + 1), t % (kSamples + 1));
            ASSERT_FALSE(testing_support::ZeroBetween(programs[a], {x0, y0}, {x1, y1}))
                << "pixel " << c << ", " << row << " proven empty holds a zero of atom " << a;
          }
        }
      }
  }
  EXPECT_GT(proven, kRelations * kPixels);
}

}  // namespace
}  // namespace faithful
