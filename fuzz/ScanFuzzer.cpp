// A whole Start on the headless program: the input's lines are the equation, x1, x2, y1, y2
// and the axes flag ("1" ticks the box); the input's last byte picks the number of threads
// and whether the program's own thread stays live. The plane is made 40 by 40 so that a
// scan is cheap.
//
// Invariants: at most one error box, whose text is one the program can show; the bitmap keeps
// its size and holds only the two whites (plane and label cells), the curve's blue and the red
// of axes and progress mark; and the scan with its speed-up ends exactly as the plain loop
// alone ends it: the same boxes, pixels and fields of the plane.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Application.h"
#include "FuzzSupport.h"
#include "Graph2d_256_2005.h"
#include "Operations.h"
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

struct TOutcome {
  std::vector<std::string> errors;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint64_t> fields;
};

platform::THeadlessBackend& Backend() {
  return static_cast<platform::THeadlessBackend&>(platform::Application->Backend());
}

TOutcome Draw(const controlpanel::TPanelInputs& inputs, unsigned threads, bool live) {
  Backend().StaysLive = live;
  const headless::TRenderResult result = headless::RenderPlane(inputs, threads);
  Backend().StaysLive = false;
  TOutcome o{Backend().Errors(), {}, {}};
  const graph2d::TDraw2D& p = *graph2d::Draw2D;
  for (const double field : {p.X, p.Y, p.DX, p.DY, p.X1, p.X2, p.Y1, p.Y2, p.PointA.x, p.PointA.y})
    o.fields.push_back(std::bit_cast<std::uint64_t>(field));
  const platform::TBitmap& bitmap = *result.bitmap;
  for (int row = 0; row < bitmap.Height(); ++row)
    o.pixels.insert(o.pixels.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + bitmap.Width());
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Creates application, panel and plane; an empty equation ends the first scan at once.
  controlpanel::TPanelInputs none;
  none.equation.clear();
  headless::RenderPlane(none);
  graph2d::Draw2D->InitPlane(kPlaneSize, kPlaneSize);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines =
      Lines(std::string_view(reinterpret_cast<const char*>(data), size));
  controlpanel::TPanelInputs inputs;
  std::string* const fields[] = {&inputs.equation, &inputs.x1, &inputs.x2, &inputs.y1, &inputs.y2};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    *fields[i] = i < lines.size() ? lines[i] : std::string();
  inputs.axes = lines.size() > 5 && lines[5] == "1";
  const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
  constexpr unsigned kThreads[] = {1, 2, 3, 7};
  const unsigned threads = kThreads[choice % 4];
  const bool live = (choice & 4) != 0;

  // An input that only meets the power's designed cost is skipped.
  graph2d::ops::RefillPowerBudget();
  const TOutcome plain = Draw(inputs, 0, false);
  if (graph2d::ops::PowerBudgetSpent()) return -1;
  graph2d::ops::RefillPowerBudget();
  const TOutcome fast = Draw(inputs, threads, live);
  if (graph2d::ops::PowerBudgetSpent()) return -1;
  if (fast.errors != plain.errors)
    fuzz::Fail("the speed-up changed the error boxes",
               fast.errors.empty() ? std::string_view("none") : fast.errors.front());
  if (fast.pixels != plain.pixels) fuzz::Fail("the speed-up changed the picture", inputs.equation);
  if (fast.fields != plain.fields) fuzz::Fail("the speed-up changed the plane", inputs.equation);

  if (plain.errors.size() > 1) fuzz::Fail("more than one error box", plain.errors[1]);
  if (!plain.errors.empty() && !KnownError(plain.errors.front()))
    fuzz::Fail("unknown error text", plain.errors.front());
  const platform::TBitmap& bitmap = *graph2d::Draw2D->Image1.Picture.Bitmap();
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
