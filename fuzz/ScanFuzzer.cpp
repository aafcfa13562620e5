// A whole Start on the headless program: the input's lines are the equation, x1, x2, y1, y2
// and the axes flag ("1" ticks the box). The plane is made 40 by 40 so that a scan is cheap.
//
// Invariants: at most one error box, whose text is one the program can show; the bitmap keeps
// its size and holds only the two whites (plane and label cells), the curve's blue and the red
// of axes and progress mark.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Application.h"
#include "Decimal.h"
#include "FloatFault.h"
#include "FuzzSupport.h"
#include "Graph2d_256_2005.h"
#include "Render.h"

namespace {

constexpr int kPlaneSize = 40;

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

bool KnownError(std::string_view text) {
  return fuzz::OneOf(text, fuzz::kEngineTexts) || fuzz::OneOf(text, fuzz::kFaultTexts) ||
         text == graph2d::kStepTooSmall;
}

// The range values reach exponents through x and y: "sin(y)^y" over y near 1e9 is the same
// known cost as a literal exponent.
bool PowerCouldBeHuge(const render::TPanelInputs& inputs) {
  static graph2d::TDraw2D engine;
  graph2d::TPostfixProgram program;
  std::string message;
  engine.CompilePostfix(inputs.equation, message, program);
  if (!message.empty() || !fuzz::HasPower(program)) return false;
  if (fuzz::HasHugeLiteral(program)) return true;
  for (const std::string* range : {&inputs.x1, &inputs.x2, &inputs.y1, &inputs.y2}) {
    try {
      if (std::fabs(platform::Val(*range)) >= fuzz::kHugeExponent) return true;
    } catch (const platform::EFault&) {
      return false;  // Start ends while reading the boxes
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Creates application, panel and plane; an empty equation ends the first scan at once.
  render::TPanelInputs none;
  none.equation.clear();
  render::RenderPlane(none);
  graph2d::Draw2D->InitPlane(kPlaneSize, kPlaneSize);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines =
      Lines(std::string_view(reinterpret_cast<const char*>(data), size));
  render::TPanelInputs inputs;
  std::string* const fields[] = {&inputs.equation, &inputs.x1, &inputs.x2, &inputs.y1, &inputs.y2};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    *fields[i] = i < lines.size() ? lines[i] : std::string();
  inputs.axes = lines.size() > 5 && lines[5] == "1";
  if (PowerCouldBeHuge(inputs)) return -1;

  const render::TRenderResult result = render::RenderPlane(inputs);

  const auto& backend = static_cast<platform::THeadlessBackend&>(platform::Application->Backend());
  if (backend.Errors().size() > 1) fuzz::Fail("more than one error box", backend.Errors()[1]);
  if (!result.error.empty() && !KnownError(result.error))
    fuzz::Fail("unknown error text", result.error);
  const platform::TBitmap& bitmap = *result.bitmap;
  if (bitmap.Width() != kPlaneSize || bitmap.Height() != kPlaneSize)
    fuzz::Fail("bitmap resized", inputs.equation);
  // The canvas matches white to the first white entry of the table, the cube's last.
  const std::uint8_t label_background = bitmap.NearestIndex(platform::clWhite);
  for (int row = 0; row < kPlaneSize; ++row) {
    const std::uint8_t* line = bitmap.ScanLine(row);
    for (int col = 0; col < kPlaneSize; ++col) {
      const std::uint8_t index = line[col];
      if (index != graph2d::kIndexWhite && index != graph2d::kIndexBlue &&
          index != graph2d::kIndexRed && index != label_background)
        fuzz::Fail("stray colour index", std::to_string(index));
    }
  }
  return 0;
}
