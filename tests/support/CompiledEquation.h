// The compiled program of an equation text that a test expects to compile without a message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Graph2d_256_2005.h"

namespace testing_support {

inline graph2d::TPostfixProgram CompiledEquation(std::string_view text) {
  graph2d::TDraw2D plane;
  std::string message;
  graph2d::TPostfixProgram program;
  plane.CompilePostfix(text, message, program);
  EXPECT_EQ(message, "") << text;
  return program;
}

}  // namespace testing_support
