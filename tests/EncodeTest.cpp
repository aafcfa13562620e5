#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Expression.h"

namespace graph2d {
namespace {

constexpr std::string_view kRejected = "Chybny vyraz";

// Shows code bytes as \xNN so that a mismatch is readable.
std::string Visible(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

struct EncodeCase {
  std::string_view text;
  std::string_view encoded;
};

TEST(EncodeTest, EncodesAdmittedTexts) {
  const EncodeCase cases[] = {
      {"((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "((X+Y)^3+(Y-X)^2)*X^2-2*(X+Y)^2"},
      // Case does not matter; a leading minus becomes the unary code.
      {"-sin(x)+Sqrt(y)", "\xC7\xC8(X)+\xCF(Y)"},
      {"SiN(X)", "\xC8(X)"},
      // A sign that opens the text or a group: plus dropped, minus encoded.
      {"+x", "X"},
      {"(+x)*2", "(X)*2"},
      {"x+(-1)",
       "X+(\xC7"
       "1)"},
      {"-(-x)", "\xC7(\xC7X)"},
      {"x-y", "X-Y"},
      // The comma is a decimal point in the equation.
      {"2,5*x", "2.5*X"},
      {"1..2", "1..2"},
      {"pi*x", "P*X"},
      {"PI", "P"},
      {"k*n*r*s*t*x*y*z", "K*N*R*S*T*X*Y*Z"},
      {"s", "S"},
      {"007", "007"},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(Visible(EncodeExpression(c.text)), Visible(c.encoded)) << "text '" << c.text << "'";
  }
}

TEST(EncodeTest, EachFunctionNameBecomesItsOneByteCode) {
  const EncodeCase cases[] = {
      {"abs(x)", "\xD0(X)"},    {"sin(x)", "\xC8(X)"},    {"sqr(x)", "\xCE(X)"},
      {"sqrt(x)", "\xCF(X)"},   {"cos(x)", "\xC9(X)"},    {"arctan(x)", "\xCC(X)"},
      {"arcsin(x)", "\xD1(X)"}, {"arccos(x)", "\xD2(X)"}, {"exp(x)", "\xCA(X)"},
      {"ln(x)", "\xCB(X)"},     {"tan(x)", "\xCD(X)"},    {"fa(x)", "\xD3(X)"},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(Visible(EncodeExpression(c.text)), Visible(c.encoded)) << "text '" << c.text << "'";
  }
}

// The check is local; these reach the compiler, which decides.
TEST(EncodeTest, PassesTextsThatOnlyLaterStagesCanJudge) {
  const EncodeCase cases[] = {
      {")x(", ")X("},   {"1.2.3", "1.2.3"}, {"2x", "2X"}, {"x2", "X2"},
      {"x(y)", "X(Y)"}, {"pi(x)", "P(X)"},  {"x+", "X+"}, {"*x", "*X"},
      {"-", "\xC7"},    {"+", ""},          {"()", "()"}, {")(", ")("},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(Visible(EncodeExpression(c.text)), Visible(c.encoded)) << "text '" << c.text << "'";
  }
}

TEST(EncodeTest, RejectsTextsThatBreakALocalRule) {
  const std::string_view cases[] = {
      // Characters outside the admitted set.
      "x y",
      "x=0",
      "x;",
      "x!",
      "\tx",
      "x\n",
      "d",
      "g",
      "h",
      "j",
      "m",
      "u",
      "v",
      "w",
      // Letter runs that are no variable, PI or function name followed by "(".
      "1e5",
      "e",
      "xy",
      "sinx",
      "sin x",
      "sin2(x)",
      "sin",
      "fa",
      "p",
      "pix",
      "b",
      "i",
      "o",
      "q",
      "sqrtt(x)",
      "ab(x)",
      // Points must sit between digits.
      ".5",
      "5.",
      "x.5",
      "(.5)",
      "1.+2",
      // An operator followed by another operator or by ")".
      "x*-1",
      "x^-1",
      "x**2",
      "x+*y",
      "(x+)",
      "x--y",
      // Unbalanced parentheses.
      "(x",
      "2x)",
      "((x)",
      // Nothing to draw.
      "",
      // Letters with diacritics, as code page 1250 and as UTF-8.
      "\xE1",
      "x\xE8",
      "\xC3\xA1",
  };
  for (const std::string_view text : cases) {
    EXPECT_EQ(EncodeExpression(text), kRejected) << "text '" << Visible(text) << "'";
  }
}

// A typed byte must never pass for an encoding byte, and a NUL must not end the text early.
TEST(EncodeTest, RejectsEveryByteAbove127AndNul) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string text = std::string("x+") + static_cast<char>(byte);
    EXPECT_EQ(EncodeExpression(text), kRejected) << "byte " << byte;
  }
  EXPECT_EQ(EncodeExpression(std::string_view("\0", 1)), kRejected);
  EXPECT_EQ(EncodeExpression(std::string_view("x\0", 2)), kRejected);
  EXPECT_EQ(EncodeExpression(std::string_view("x+\0y", 4)), kRejected);
}

}  // namespace
}  // namespace graph2d
