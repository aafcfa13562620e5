// One curve drawn faithfully, after the same first steps as the scan (inputs, white plane,
// window, axes): the same compiler and its message, then the plane decided strip by strip of
// columns from the left. After each strip its pixels go into the bitmap (the curve's blue
// where proven, light blue where undecided; proven-empty pixels stay as they are), the
// progress line grows along the top edge, and events are handled. A Start during those events
// draws anew and this drawing ends; so does a close of the plane, at once.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "ControlPanel.h"
#include "FaithfulPicture.h"
#include "Graph2d_256_2005.h"

namespace controlpanel {
namespace {

void Paint(const faithful::TFaithfulPicture& picture, int c0, int c1, graph2d::TDraw2D& plane,
           TLayerColours colours) {
  for (int c = c0; c < c1; ++c)
    for (int r = 0; r < picture.Height(); ++r) {
      const faithful::TPixelKind kind = picture.Kind(c, r);
      if (kind == faithful::TPixelKind::Curve)
        plane.PutPixel({c, r}, colours.curve);
      else if (kind == faithful::TPixelKind::Undecided)
        plane.PutPixel({c, r}, colours.undecided);
    }
}

}  // namespace

std::string TControl_Panel::DrawFaithfully(const std::string& equation, TLayerColours colours) {
  graph2d::TDraw2D& plane = *graph2d::Draw2D;

  graph2d::TPostfixProgram program;
  std::string message;
  plane.CompilePostfix(equation, message, program);
  // A program whose operands and operators don't match fails at every point alike: it is
  // reported as the scan's first evaluation would report it.
  if (message.empty() && !faithful::WellFormed(program)) message = graph2d::kEvalBadExpression;
  if (!message.empty()) {
    MarkProgress(plane, 0);
    return message;
  }
  // The parameter letters hold their values for the whole drawing: as numbers in the program.
  program = faithful::WithLettersFixed(program, plane.Variables());

  const int width = plane.Image1.Width, height = plane.Image1.Height;
  faithful::TFaithfulPicture picture(program,
                                     {plane.X1, plane.X2, plane.Y1, plane.Y2, width, height});
  const std::vector<faithful::TTile> tiles = picture.Descend();
  // The program's pool decides the tiles; the windows stay live while it does, however long a
  // tile takes, and a headless drawing takes its own share.
  std::function<void()> while_waiting;
  if (platform::Application->Backend().StaysLiveWhileBusy())
    while_waiting = [] { platform::Application->Backend().ProcessMessagesWhileBusy(); };
  faithful::TPoolRunner runner(ScanThreads, while_waiting);
  const std::atomic<bool> stop{false};
  std::size_t next_tile = 0;
  const std::uint64_t this_scan = scans_;
  for (int c0 = 0; c0 < width; c0 += faithful::kTileColumns) {
    const int c1 = std::min(width, c0 + faithful::kTileColumns);
    for (int c = c0; c < c1; ++c) MarkProgress(plane, c);
    std::vector<faithful::TJob> jobs;
    for (; next_tile < tiles.size() && tiles[next_tile].c0 < c1; ++next_tile)
      jobs.push_back([&picture, tile = tiles[next_tile]](const std::atomic<bool>& stop_tile) {
        picture.DecideTile(tile, stop_tile);
      });
    runner.Run(jobs, stop);
    // Events let through meanwhile may have started a drawing of their own, or asked the
    // program to end: this one's pixels no longer belong on the plane.
    if (scans_ != this_scan || platform::Application->Backend().EndRequested()) return {};
    Paint(picture, c0, c1, plane, colours);
    platform::Application->ProcessMessages();
    // A Start handled meanwhile has drawn its own picture; a close wants the program ended.
    if (scans_ != this_scan || platform::Application->Backend().EndRequested()) return {};
  }
  return {};
}

}  // namespace controlpanel
