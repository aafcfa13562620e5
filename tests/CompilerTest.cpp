#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <string_view>

#include "Graph2d_256_2005.h"

namespace graph2d {
namespace {

constexpr std::string_view kBadExpressionText = "Chybny vyraz";
constexpr std::string_view kBadNumberText = "Chybne cislo";

std::string TagName(std::uint8_t tag) {
  switch (tag) {
    case 0xC7:
      return "NEG";
    case 0xC8:
      return "SIN";
    case 0xC9:
      return "COS";
    case 0xCA:
      return "EXP";
    case 0xCB:
      return "LN";
    case 0xCC:
      return "ARCTAN";
    case 0xCD:
      return "TAN";
    case 0xCE:
      return "SQR";
    case 0xCF:
      return "SQRT";
    case 0xD0:
      return "ABS";
    case 0xD1:
      return "ARCSIN";
    case 0xD2:
      return "ARCCOS";
    case 0xD3:
      return "FA";
    default:
      if (tag >= 0x20 && tag < 0x7F) return std::string(1, static_cast<char>(tag));
      return "?" + std::to_string(tag);
  }
}

std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The program up to its first end item, e.g. "X Y + 3 ^"; a constant shows its value
// (shortest round trip), any other item its tag, and a stray value on a non-constant item
// shows as "TAG=value". Items after the first end item must all be ("%", 0.0); any that
// is not shows as a trailing " | garbage".
std::string Show(const TPostfixProgram& program) {
  std::string out;
  std::size_t i = 0;
  for (; i < program.size() && program[i].Tag != '%'; ++i) {
    if (!out.empty()) out += ' ';
    const TPostfixItem& item = program[i];
    if (item.Tag == '$') {
      out += Number(item.Value);
    } else {
      out += TagName(item.Tag);
      if (item.Value != 0.0) out += "=" + Number(item.Value);
    }
  }
  for (; i < program.size(); ++i) {
    if (program[i].Tag != '%' || program[i].Value != 0.0) return out + " | garbage";
  }
  return out;
}

// A program that no compilation of the texts below produces, to see whether it was written.
TPostfixProgram Sentinel() {
  TPostfixProgram program;
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = TPostfixItem{'Z', double(i)};
  return program;
}

bool SameProgram(const TPostfixProgram& a, const TPostfixProgram& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].Tag != b[i].Tag || a[i].Value != b[i].Value) return false;
  }
  return true;
}

class CompilerTest : public ::testing::Test {
 protected:
  // Compiles text over a sentinel program with a stale message in the string.
  std::string Compile(std::string_view text) {
    message_ = "Dělení nulou";
    program_ = Sentinel();
    plane_.CompilePostfix(text, message_, program_);
    return message_;
  }

  TDraw2D plane_;
  std::string message_;
  TPostfixProgram program_;
};

struct ProgramCase {
  std::string_view text;
  std::string_view program;
};

TEST_F(CompilerTest, CompilesToPostfixWithTheStatedPrecedence) {
  const ProgramCase cases[] = {
      {"((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "X Y + 3 ^ Y X - 2 ^ + X 2 ^ * 2 X Y + 2 ^ * -"},
      {"x^2+y^2-1", "X 2 ^ Y 2 ^ + 1 -"},
      {"pi", "3.141592653589793"},
      {"1,5*x", "1.5 X *"},
      {"007", "7"},
      {"0.000000000000001", "1e-15"},
      {"(((x)))", "X"},
      {"k+n+r+s+t+x+y+z", "K N + R + S + T + X + Y + Z +"},
      // Functions bind to their parenthesised argument.
      {"sin(-x)", "X NEG SIN"},
      {"2^sin(x)", "2 X SIN ^"},
      {"sin(x)^2", "X SIN 2 ^"},
      {"sin(cos(x))", "X COS SIN"},
      {"sin(x)cos(x)", "X SIN X COS"},
      {"abs(x)+sin(x)+sqr(x)+sqrt(x)+cos(x)+arctan(x)",
       "X ABS X SIN + X SQR + X SQRT + X COS + X ARCTAN +"},
      {"arcsin(x)+arccos(x)+exp(x)+ln(x)+tan(x)+fa(x)",
       "X ARCSIN X ARCCOS + X EXP + X LN + X TAN + X FA +"},
      // "^" is left-associative and binds tighter than "*" and "/".
      {"2^3^2", "2 3 ^ 2 ^"},
      {"x*y^z", "X Y Z ^ *"},
      {"x^y*z", "X Y ^ Z *"},
      // "*" and "/" are left-associative and bind tighter than "+" and "-".
      {"x/y*z", "X Y / Z *"},
      {"x/y/z", "X Y / Z /"},
      {"x+y*z", "X Y Z * +"},
      {"x*y-z", "X Y * Z -"},
      // Unary minus sits between "*" and "+".
      {"-x^2", "X 2 ^ NEG"},
      {"-x*y", "X Y * NEG"},
      {"-x/y", "X Y / NEG"},
      {"-x+y", "X NEG Y +"},
      {"-x-y", "X NEG Y -"},
      {"-sin(x)^2", "X SIN 2 ^ NEG"},
      {"-(-x)", "X NEG NEG"},
      {"(-x)^2", "X NEG 2 ^"},
      {"x-(-y)", "X Y NEG -"},
      {"x-y-z", "X Y - Z -"},
      {"x-(y-z)", "X Y Z - -"},
      // Missing and surplus operands compile; evaluation judges them.
      {"x+", "X +"},
      {"*x", "X *"},
      {"-", "NEG"},
      {"2x", "2 X"},
      {"x(y)", "X Y"},
      {"+", ""},
      {"()", ""},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(std::string("text '") + std::string(c.text) + "'");
    EXPECT_EQ(Compile(c.text), "");
    EXPECT_EQ(Show(program_), c.program);
  }
}

TEST_F(CompilerTest, ReportsBadTextsAndLeavesTheProgramAlone) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {"1.2.3*x", kBadNumberText}, {"1..2", kBadNumberText},   {"x+1.2.3", kBadNumberText},
      {")x(", kBadExpressionText}, {")(", kBadExpressionText}, {"x)+(y", kBadExpressionText},
      {"x y", kBadExpressionText}, {"", kBadExpressionText},   {"sin x", kBadExpressionText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text '") + std::string(c.text) + "'");
    EXPECT_EQ(Compile(c.text), c.message);
    EXPECT_TRUE(SameProgram(program_, Sentinel())) << Show(program_);
  }
}

TEST_F(CompilerTest, SuccessEmptiesAStaleCompilerMessage) {
  for (const std::string_view stale : {kBadExpressionText, kBadNumberText}) {
    std::string message(stale);
    plane_.CompilePostfix("x", message, program_);
    EXPECT_EQ(message, "");
    EXPECT_EQ(Show(program_), "X");
  }
}

// Numbers the double cannot hold are bad numbers rather than infinities in the program.
TEST_F(CompilerTest, NumberTooLargeForADoubleIsABadNumber) {
  EXPECT_EQ(Compile("1" + std::string(400, '0')), kBadNumberText);
  EXPECT_EQ(Compile("x*1" + std::string(400, '0')), kBadNumberText);
  EXPECT_TRUE(SameProgram(program_, Sentinel()));
  // The largest magnitudes that still fit compile to their value.
  EXPECT_EQ(Compile("1" + std::string(308, '0')), "");
  EXPECT_EQ(Show(program_), "1e+308");
}

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The program holds 255 items and an end item; the operator stack 255 entries. A text that
// needs more is a bad expression, never a write past either array.
TEST_F(CompilerTest, CapacityLimitsAreBadExpressions) {
  struct Case {
    std::string text;
    std::string_view message;
  };
  const Case cases[] = {
      {"x" + Repeat("+x", 127), ""},                   // 255 items
      {"-x" + Repeat("+x", 127), kBadExpressionText},  // 256 items
      {"x" + Repeat("+x", 200), kBadExpressionText},
      {Repeat("sin(", 200) + "x" + Repeat(")", 200), kBadExpressionText},
      {Repeat("(", 255) + "x" + Repeat(")", 255), ""},  // 255 entries on the stack
      {Repeat("(", 256) + "x" + Repeat(")", 256), kBadExpressionText},
      {Repeat("(", 300) + "x" + Repeat(")", 300), kBadExpressionText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + " chars)");
    EXPECT_EQ(Compile(c.text), c.message);
    if (c.message.empty()) {
      EXPECT_EQ(program_[255].Tag, '%');
    }
  }
}

TEST_F(CompilerTest, HugeTextsEndInAMessageOrAProgramWithoutOverrunning) {
  const std::string cases[] = {
      Repeat("(", 10000) + "x" + Repeat(")", 10000),
      "x" + Repeat("+x", 49999),
      Repeat("1", 100000),
      Repeat("-(", 25000) + "x" + Repeat(")", 25000),
      Repeat("x^", 49999) + "x",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20) + "... (" + std::to_string(text.size()) + " chars)");
    const std::string message = Compile(text);
    EXPECT_TRUE(message == "" || message == kBadExpressionText || message == kBadNumberText)
        << message;
    if (message.empty()) {
      EXPECT_EQ(program_[255].Tag, '%');
    }
  }
}

}  // namespace
}  // namespace graph2d
