// The relation language as read: texts that must mean the same, classic texts that must give
// the classic doubles, and the messages (with their places) of texts that cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#if !defined(_WIN32)
#include <pthread.h>
#endif
#include <random>
#include <string>

#include "EnglishMessages.h"
#include "Graph2d_256_2005.h"
#include "Lexer.h"
#include "Messages.h"
#include "RandomEquation.h"
#include "Relation.h"

namespace {

using relation::CountCharacters;
using relation::ParseRelation;
using relation::TParsed;
using relation::TRelation;

using RelationParser = testing_support::EnglishMessages;

// The variables a test sets at a point. AtomValues feeds zero to the other five slots of the
// variable view.
struct TPoint {
  double x, y, t;
};
// The origin and the negative coordinates are there on purpose: quotients, roots and logarithms
// become undefined at some of these points, so agreement about failure is compared as well as
// agreement about values.
constexpr TPoint kPoints[] = {{0.5, -1.25, 0.0}, {-2.0, 3.0, 1.5}, {0.0, 0.0, -0.5},
                              {1e-3, 7.0, 2.0},  {-0.75, -0.1, 3}, {3.5, 0.25, 0.0}};

// F of each atom at a point: its value, or NaN where undefined.
std::vector<double> AtomValues(const TRelation& r, const TPoint& p) {
  // The view is built from addresses, so this zero and the point must stay alive until the last
  // atom is evaluated. One zero can serve five slots because it is const.
  const double zero = 0.0;
  const graph2d::TVariableView variables(&p.x, &p.y, &p.t, &zero, &zero, &zero, &zero, &zero);
  std::vector<double> values;
  for (const relation::TAtom& atom : r.atoms) {
    double v = 0.0;
    // A failed evaluation still adds an entry, so index k means atom k in the results of both
    // texts. NaN never equals itself, so callers have to test for it with isnan.
    values.push_back(relation::EvaluateAtom(atom, variables, v) ? v : std::nan(""));
  }
  return values;
}

// The shape of the tree: node kinds, atoms' comparisons, in order.
std::string Shape(const TRelation& r) {
  // Builds a text key: an atom gives "a" and its comparison's number, an inner node its sign and
  // its number of children, so an "and" of two comparisons contributes "&2". Nodes are written in
  // stored order, so equal keys also need the two parses to store their nodes in the same order.
  std::string s;
  for (const relation::TNode& node : r.nodes) {
    if (node.kind == relation::TNode::TKind::Atom)
      s += "a" + std::to_string(int(r.atoms[node.atom].comparison));
    else
      s += (node.kind == relation::TNode::TKind::And ? "&" : "|") +
           std::to_string(node.children.size());
    s += ' ';
  }
  return s + "root " + std::to_string(r.root);
}

// Compares structure first, then numbers. A failed ASSERT here leaves only this helper, so the
// caller's loop goes on to its next pair.
void ExpectSameMeaning(std::string_view a, std::string_view b) {
  const TParsed pa = ParseRelation(a), pb = ParseRelation(b);
  ASSERT_TRUE(pa.relation) << a << ": " << pa.error.message;
  ASSERT_TRUE(pb.relation) << b << ": " << pb.error.message;
  EXPECT_EQ(Shape(*pa.relation), Shape(*pb.relation)) << a << " vs " << b;
  for (const TPoint& p : kPoints) {
    const std::vector<double> va = AtomValues(*pa.relation, p), vb = AtomValues(*pb.relation, p);
    // Guards the indexing of vb below, which runs up to the size of va.
    ASSERT_EQ(va.size(), vb.size());
    // The comparison has no tolerance: both texts must lead to the same double, or both be
    // undefined.
    for (std::size_t k = 0; k < va.size(); ++k)
      EXPECT_TRUE((std::isnan(va[k]) && std::isnan(vb[k])) || va[k] == vb[k])
          << a << " vs " << b << " at (" << p.x << ", " << p.y << "): " << va[k] << " vs " << vb[k];
  }
}

// Several rows fix how one character is read in different places. The comma is a decimal point in
// "2,5*x" and "sin(2,5)" but separates arguments in "max(1,5)", which is 5 and not the maximum of
// 1.5 alone. Likewise "2e+3" is the number 2000, while "2e" is 2 times e. A bare expression counts
// as "= 0", as "x and y" shows.
TEST_F(RelationParser, EquivalentTextsMeanTheSame) {
  const struct {
    const char* a;
    const char* b;
  } cases[] = {
      {"2x-y", "2*x-y"},
      {"2 x-y", "2*x-y"},
      {"x y", "x*y"},
      {"2(x+1)", "2*(x+1)"},
      {"(x+1)(x-1)", "(x+1)*(x-1)"},
      {"x(y+1)", "x*(y+1)"},
      {"2pi x", "2*pi*x"},
      {"3sin(x)", "3*sin(x)"},
      {"sin(x)cos(y)", "sin(x)*cos(y)"},
      {"2|x|", "2*abs(x)"},
      {"|x|", "abs(x)"},
      {"||x|-1|", "abs(abs(x)-1)"},
      {"|x||y|", "abs(x)*abs(y)"},
      {"⌊x⌋+⌈y⌉", "floor(x)+ceil(y)"},
      {"1e-3 x", "0.001*x"},
      {"1.5E-3", "0.0015"},
      {"2e+3", "2000"},
      {".5x", "0.5*x"},
      {"5.+x", "5+x"},
      {"2e", "2*e"},
      {"2,5*x", "2.5*x"},
      {"sin(2,5)", "sin(2.5)"},
      {"max(1,5)", "max(1;5)"},
      {"max(x,y,1)", "max(max(x,y),1)"},
      {"2^3^x", "2^(3^x)"},
      {"2**x", "2^x"},
      {"-x^2", "-(x^2)"},
      {"2^-x", "2^(-x)"},
      {"x*-1", "x*(-1)"},
      {"--x", "-(-x)"},
      {"x−y", "x-y"},
      {"x×y·t", "x*y*t"},
      {"x÷y", "x/y"},
      {"π", "pi"},
      {"SIN(X)+Pi", "sin(x)+pi"},
      {"asin(x)+acos(x)+atan(x)", "arcsin(x)+arccos(x)+arctan(x)"},
      {"sgn(x)", "sign(x)"},
      {"x==y", "x=y"},
      {"x≤y", "x<=y"},
      {"x≥y", "x>=y"},
      {"0<y<x", "0<y and y<x"},
      {"x>0 && y<1", "x>0 and y<1"},
      {"x>0 || y<1", "x>0 or y<1"},
      {"x>0 or y>0 and x<1", "x>0 or (y>0 and x<1)"},
      {"x and y", "x=0 and y=0"},
  };
  for (const auto& c : cases) ExpectSameMeaning(c.a, c.b);
}

// log(2, x) is log of x to base 2; the two spellings differ in their last bits, so compare it
// with its own definition.
TEST_F(RelationParser, FunctionsOfSeveralArgumentsTakeThemInOrder) {
  // The expected values fix the argument order and the sign rule: log(2,x) takes the base first,
  // so 8 gives 3, and mod(-x,3) gives 1 because -8 = -3*3 + 1, where a truncating remainder would
  // give -2.
  const struct {
    const char* text;
    double at_x;  // F at x = 8 (y = 0.5)
  } cases[] = {
      {"log(2,x)", 3.0},
      {"log(x)", std::log10(8.0)},
      {"mod(x,3)", 2.0},
      {"mod(-x,3)", 1.0},
      {"min(x,y)", 0.5},
      {"max(x,y,9)", 9.0},
      {"atan2(y,x)", std::atan2(0.5, 8.0)},
  };
  for (const auto& c : cases) {
    const TParsed p = ParseRelation(c.text);
    ASSERT_TRUE(p.relation) << c.text << ": " << p.error.message;
    const std::vector<double> v = AtomValues(*p.relation, {8.0, 0.5, 0.0});
    // 1e-15 leaves 3.0 about two neighbouring doubles of slack on each side, but 9.0 none, as
    // doubles there lie about 1.8e-15 apart.
    EXPECT_NEAR(v[0], c.at_x, 1e-15) << c.text;
  }
}

// A classic text E and A = B with classic sides: the relation's F gives exactly the classic
// evaluator's doubles for E and for A-(B), and fails exactly where it fails.
TEST_F(RelationParser, ClassicTextsGiveTheClassicDoubles) {
  std::vector<std::string> texts = {
      "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2",
      "-x*y+2",
      "-x^2+y",
      "x/y*t",
      "x-y-t",
      "-x/y",
      "2*x-3/y",
      "-sin(x)*y",
      "x*y-(-x)",
      "-2^x",
      "-fa(3)*x",
      "2,5*x-y",
      "sqr(x)-sqrt(y)",
  };
  // The fixed seed keeps the random texts the same from run to run, so a failure can be repeated.
  std::mt19937 rng(29);
  for (int k = 0; k < 60; ++k) texts.push_back(testing_support::RandomEquation(rng, 4));
  graph2d::TDraw2D plane;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::string& e = texts[k];
    // Each text is set against the next one, and the last wraps round to the first.
    const std::string other = texts[(k + 1) % texts.size()];
    for (const bool as_equation : {false, true}) {
      // The parentheses keep the right side whole: with "x-y-t" as the other text, leaving them
      // out would subtract x, y and t instead of x-y-t.
      const std::string classic = as_equation ? e + "-(" + other + ")" : e;
      const std::string text = as_equation ? e + "=" + other : e;
      graph2d::TPostfixProgram program;
      std::string message;
      plane.CompilePostfix(classic, message, program);
      if (!message.empty()) continue;  // over 255 items: the classic cannot say
      const TParsed p = ParseRelation(text);
      ASSERT_TRUE(p.relation) << text << ": " << p.error.message;
      ASSERT_EQ(p.relation->atoms.size(), 1u);
      for (const TPoint& point : kPoints) {
        plane.X = point.x;
        plane.Y = point.y;
        plane.T = point.t;
        // The classic evaluator can fail in two ways, by leaving a message or by throwing EFault.
        // Both end as classic_ok = false, and the relation must then give NaN.
        bool classic_ok = true;
        double expected = 0.0;
        try {
          expected = plane.EvaluatePostfix(program, message);
          classic_ok = message.empty();
        } catch (const platform::EFault&) {
          classic_ok = false;
        }
        const double got = AtomValues(*p.relation, point)[0];
        if (classic_ok)
          EXPECT_EQ(got, expected) << text << " at (" << point.x << ", " << point.y << ")";
        else
          EXPECT_TRUE(std::isnan(got)) << text << " at (" << point.x << ", " << point.y << ")";
      }
    }
  }
}

TEST_F(RelationParser, MessagesSayWhatAndWhere) {
  // Positions in the table count from 0 while the message counts from 1: in "y=sinx" the name
  // starts at position 2, reported as character 3. Both count characters, not bytes, so 'ž' has
  // length 1. An error at the end of the text, as in "x+", points one past the last character with
  // length 1.
  const struct {
    const char* text;
    const char* message;
    std::size_t position, length;
  } cases[] = {
      {"y=sinx", "Unknown name 'sinx' at character 3: did you mean sin(x)?", 2, 4},
      {"xy-1", "Unknown name 'xy' at character 1: did you mean x*y?", 0, 2},
      {"sin x", "'sin' needs its argument in parentheses at character 1: did you mean sin(x)?", 0,
       3},
      {"x2+y", "A number right after an operand at character 2: did you mean x^2 or x*2?", 1, 1},
      {"2 3", "A number right after an operand at character 3: did you mean 2^3 or 2*3?", 2, 1},
      {"(x<1)+2", "A relation cannot stand inside arithmetic at character 1", 0, 5},
      {"x+", "An operand is missing at character 3", 2, 1},
      {"x+*y", "An operand is missing at character 3", 2, 1},
      {"(x+1", "'(' is not closed at character 1", 0, 1},
      {"|x+1", "'|' is not closed at character 1", 0, 1},
      {"x+1)", "')' closes nothing at character 4", 3, 1},
      {"1e999*x", "Number '1e999' is too large at character 1", 0, 5},
      {"mod(x)", "Wrong number of arguments for 'mod': it takes 2 at character 1", 0, 6},
      {"max(x)", "Too few arguments for 'max': it takes at least 2 at character 1", 0, 6},
      {"x & y", "Character '&' is not part of the language at character 3", 2, 1},
      {"ž=x", "Character 'ž' is not part of the language at character 1", 0, 1},
      {"x=y=", "An operand is missing at character 5", 4, 1},
      {"x,y", "Unexpected ',' at character 2", 1, 1},
      {"", "Nothing to draw: the text is empty", 0, 1},
      {"   ", "Nothing to draw: the text is empty", 0, 1},
      {"and x", "An operand is missing at character 1", 0, 3},
  };
  for (const auto& c : cases) {
    const TParsed p = ParseRelation(c.text);
    EXPECT_FALSE(p.relation) << c.text;
    EXPECT_EQ(p.error.message, c.message) << c.text;
    EXPECT_EQ(p.error.position, c.position) << c.text;
    EXPECT_EQ(p.error.length, c.length) << c.text;
  }
}

// Long texts read, and the limits are messages, not a stack overflow.
TEST_F(RelationParser, SizeLimitsAreMessages) {
  // The loop stops after 14286 added terms, at 100003 characters. In postfix each term is x, sin
  // and +, so some 42,900 items are expected, well above the 20000 checked below.
  std::string sum = "y";
  while (sum.size() < 100000) sum += "+sin(x)";
  const TParsed long_text = ParseRelation(sum + "=0");
  ASSERT_TRUE(long_text.relation) << long_text.error.message;
  EXPECT_GT(long_text.relation->atoms[0].program.size(), 20000u);

  // One parenthesis more than allowed, so the error falls on the last opening one, at character
  // kMaxNesting + 1.
  const std::string deep = std::string(relation::kMaxNesting + 1, '(') + "x" +
                           std::string(relation::kMaxNesting + 1, ')');
  EXPECT_EQ(ParseRelation(deep).error.message,
            "More than " + std::to_string(relation::kMaxNesting) +
                " levels of nesting at character " + std::to_string(relation::kMaxNesting + 1));
  // This text is shorter than the sum accepted above, so its length cannot be the reason for
  // refusing it. A run of signs must be bounded just as parentheses are.
  const std::string signs = std::string(100000, '-') + "x";
  EXPECT_FALSE(ParseRelation(signs).relation);

  // Starts with one comparison and adds kMaxComparisons - 1, so the text sits exactly on the limit
  // and must still be read.
  std::string many = "x<0";
  for (std::size_t k = 1; k < relation::kMaxComparisons; ++k) many += " or x<" + std::to_string(k);
  EXPECT_TRUE(ParseRelation(many).relation);
  // Appending " or x<-1" puts four characters before the x, which makes it the fifth new one,
  // counted from 1.
  const std::size_t last = CountCharacters(many) + 5;  // the x of the last comparison
  EXPECT_EQ(ParseRelation(many + " or x<-1").error.message,
            "More than " + std::to_string(relation::kMaxComparisons) +
                " comparisons at character " + std::to_string(last));

  // The text is also one long unknown name, so this expects the length limit to be reported ahead
  // of any complaint about the name.
  const TParsed too_long = ParseRelation(std::string(relation::kMaxTextCharacters + 1, 'x'));
  EXPECT_EQ(too_long.error.message,
            "The text is longer than " + std::to_string(relation::kMaxTextCharacters) +
                " characters at character " + std::to_string(relation::kMaxTextCharacters + 1));
}

#if !defined(_WIN32)
// The deepest text the parser reads needs well under the 2 MB stack of the window program's
// main thread on Windows: parsed here on a thread with half of that.
TEST_F(RelationParser, TheDeepestTextFitsHalfOfTheSmallestStack) {
  constexpr std::size_t kStack = 1 << 20;
  // The six are the parenthesis, the minus, the bar, the call of max, the power and the minus in
  // its exponent. Integer division rounds down, so the text stays within the limit.
  const std::size_t levels = relation::kMaxNesting / 6;  // six levels each
  std::string deepest;
  for (std::size_t k = 0; k < levels; ++k) deepest += "(-|max(2^-";
  deepest += "x";
  // Closes one round from the inside out: the second argument and parenthesis of max, then the
  // bar, then the outer parenthesis.
  for (std::size_t k = 0; k < levels; ++k) deepest += ",1)|)";
  // Carries the text in and the result out, since a thread's entry function gets a single pointer.
  // It must outlive the thread, which the join below ensures.
  struct TJob {
    std::string text;
    bool read = false;
  } job{deepest};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The size has to be set before the thread is created, as it applies only to threads started
  // with these attributes.
  pthread_attr_setstacksize(&attributes, kStack);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* p) -> void* {
                  auto* j = static_cast<TJob*>(p);
                  // Only a flag is kept, so the expectation itself can run on the test's own
                  // thread. A parser that needed more stack would crash the program here rather
                  // than fail an expectation.
                  j->read = ParseRelation(j->text).relation.has_value();
                  return nullptr;
                },
                &job),
            0);
  // Waits for the parse to finish, so job.read can be read below without a race.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(job.read);
}
#endif

}  // namespace
