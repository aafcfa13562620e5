// A curve or a relation drawn faithfully, after the same first steps as the scan (inputs,
// white plane, window, axes): the same compiler (or the relation language) and its message,
// then the plane decided in tiles by the pool and shown strip by strip of columns from the
// left. Once a strip is decided its pixels go into the bitmap (the curve's blue where proven,
// light blue where undecided, a relation's region in its colour over white and the progress
// mark only; proven-empty pixels stay as they are), the progress line grows along the top
// edge, and events are handled. A Start during those events draws anew and this drawing ends;
// so does a close of the plane, at once.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "ControlPanel.h"
#include "FaithfulPicture.h"
#include "Graph2d_256_2005.h"
#include "Relation.h"
#include "RelationPicture.h"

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

void PaintRelation(const faithful::TRelationPicture& picture, int c0, int c1,
                   graph2d::TDraw2D& plane, TLayerColours colours) {
  const platform::TBitmap* bitmap = plane.Image1.Picture.Bitmap();
  for (int c = c0; c < c1; ++c)
    for (int r = 0; r < picture.Height(); ++r) switch (picture.Kind(c, r)) {
        case faithful::TRelationKind::Curve:
          plane.PutPixel({c, r}, colours.curve);
          break;
        case faithful::TRelationKind::Undecided:
          plane.PutPixel({c, r}, colours.undecided);
          break;
        case faithful::TRelationKind::Region: {
          // Over white only, as the scan shades, so that the axes, their labels and earlier
          // layers show through; but over the progress mark too, as a proven curve is: a
          // pixel left in the mark's red is proven empty.
          const std::uint8_t under = bitmap != nullptr ? bitmap->ScanLine(r)[c] : 0;
          if (under == graph2d::kIndexWhite || (r < kProgressRows && under == graph2d::kIndexRed))
            plane.PutPixel({c, r}, colours.region);
          break;
        }
        case faithful::TRelationKind::Empty:
          break;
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
  const faithful::TProgram fixed = faithful::WithLettersFixed(program, plane.Variables());

  const int width = plane.Image1.Width, height = plane.Image1.Height;
  faithful::TFaithfulPicture picture(fixed,
                                     {plane.X1, plane.X2, plane.Y1, plane.Y2, width, height});
  ShowDecided(
      picture.Descend(),
      [&picture](const faithful::TTile& tile, const std::atomic<bool>& stop) {
        picture.DecideTile(tile, stop);
      },
      [&](int c0, int c1) { Paint(picture, c0, c1, plane, colours); });
  return {};
}

std::string TControl_Panel::DrawRelationFaithfully(const std::string& text, TLayerColours colours,
                                                   std::optional<TTextSpan>* unread) {
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  const relation::TParsed parsed = relation::ParseRelation(text);
  // A text that cannot be read is reported as the scan reports it.
  if (!parsed.relation) {
    if (unread != nullptr)
      *unread = TTextSpan{.from = parsed.error.position, .length = parsed.error.length};
    MarkProgress(plane, 0);
    return parsed.error.message;
  }
  const int width = plane.Image1.Width, height = plane.Image1.Height;
  faithful::TRelationPicture picture(
      faithful::WithLettersFixed(*parsed.relation, plane.Variables()),
      {plane.X1, plane.X2, plane.Y1, plane.Y2, width, height});
  ShowDecided(
      picture.Descend(),
      [&picture](const faithful::TTile& tile, const std::atomic<bool>& stop) {
        picture.DecideTile(tile, stop);
      },
      [&](int c0, int c1) { PaintRelation(picture, c0, c1, plane, colours); });
  return {};
}

void TControl_Panel::ShowDecided(
    const std::vector<faithful::TTile>& tiles,
    const std::function<void(const faithful::TTile&, const std::atomic<bool>&)>& decide,
    const std::function<void(int, int)>& paint) {
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  const int width = plane.Image1.Width;
  // The strips of kTileColumns columns, from the left: each is painted once all of its tiles
  // are decided. All tiles go to the pool in one batch, so that no thread waits at the end of
  // a strip for the strip's slowest tile while the tiles of the next could be decided.
  struct TStrip {
    int c0, c1;
    std::atomic<std::size_t> undecided{0};  // tiles of the strip not yet decided
  };
  std::vector<TStrip> strips(
      std::size_t((width + faithful::kTileColumns - 1) / faithful::kTileColumns));
  for (std::size_t k = 0; k < strips.size(); ++k) {
    strips[k].c0 = int(k) * faithful::kTileColumns;
    strips[k].c1 = std::min(width, strips[k].c0 + faithful::kTileColumns);
  }
  std::vector<faithful::TJob> jobs;
  for (const faithful::TTile& tile : tiles) {
    TStrip& strip = strips[std::size_t(tile.c0 / faithful::kTileColumns)];
    strip.undecided.fetch_add(1, std::memory_order_relaxed);
    jobs.push_back([&decide, &strip, tile](const std::atomic<bool>& stop_tile) {
      decide(tile, stop_tile);
      strip.undecided.fetch_sub(1, std::memory_order_release);
    });
  }
  // Events let through meanwhile may have started a drawing of their own, or asked the
  // program to end: this one's pixels no longer belong on the plane.
  const std::uint64_t this_scan = scans_;
  const auto superseded = [this, this_scan] {
    return scans_ != this_scan || platform::Application->Backend().EndRequested();
  };
  std::size_t painted = 0;
  // The progress mark runs over the columns of the strip to be shown next, as it is decided.
  const auto mark_next = [&] {
    if (painted == strips.size()) return;
    for (int c = strips[painted].c0; c < strips[painted].c1; ++c) MarkProgress(plane, c);
  };
  // Paints the next strip once its tiles are all decided.
  const auto paint_next = [&] {
    if (painted == strips.size() || strips[painted].undecided.load(std::memory_order_acquire) != 0)
      return false;
    const TStrip& strip = strips[painted++];
    paint(strip.c0, strip.c1);
    return true;
  };
  // The program's pool decides the tiles; the windows stay live while it does, however long a
  // tile takes, and show each strip as it is decided; a headless drawing takes its own share.
  // A Start or a close handled meanwhile makes the drawing worthless: its running tiles are
  // stopped at once.
  std::atomic<bool> stop{false};
  std::function<void()> while_waiting;
  if (platform::Application->Backend().StaysLiveWhileBusy())
    while_waiting = [&] {
      platform::Application->Backend().ProcessMessagesWhileBusy();
      if (superseded())
        stop.store(true, std::memory_order_relaxed);
      else
        while (paint_next()) mark_next();
    };
  faithful::TPoolRunner runner(ScanThreads, while_waiting);
  mark_next();
  runner.Run(jobs, stop);
  if (superseded()) return;
  // What is left to show, strip by strip, letting events through after each. Only a stop
  // leaves a tile undecided, and a stop comes only with a Start or a close.
  while (paint_next()) {
    platform::Application->ProcessMessages();
    // A Start handled meanwhile has drawn its own picture; a close wants the program ended.
    if (superseded()) return;
    mark_next();
  }
}

}  // namespace controlpanel
