// "Start": the picture in layers. The kept curves first, oldest first, each in its own colour
// and with the values it was kept with; then the current equation with the current values in
// blue, or, while a family is set, once for each of the family's values in the colours of its
// ramp, with the legend over them. Each layer is one whole drawing of its own (the scan, or
// the faithful drawing) over the same cleared plane, so with nothing kept and no family Start
// is exactly the one curve it always was.
#include <algorithm>
#include <functional>
#include <string>

#include "ControlPanel.h"
#include "Graph2d_256_2005.h"
#include "Legend.h"
#include "Messages.h"
#include "ThreadPool.h"

namespace controlpanel {
namespace {

using graph2d::Draw2D;

class TScanDepth {
 public:
  explicit TScanDepth(int& depth) : depth_(depth) { ++depth_; }
  ~TScanDepth() { --depth_; }
  TScanDepth(const TScanDepth&) = delete;
  TScanDepth& operator=(const TScanDepth&) = delete;

 private:
  int& depth_;
};

// The evaluators read the letters from these fields, exactly where they read a typed number.
void WriteParameters(const TParameterValues& values, graph2d::TDraw2D& plane) {
  plane.K = values.Of('K');
  plane.N = values.Of('N');
  plane.R = values.Of('R');
  plane.S = values.Of('S');
  plane.T = values.Of('T');
  plane.Z = values.Of('Z');
}

}  // namespace

void TControl_Panel::Report(std::string_view message) {
  if (CollectMessages != nullptr) {
    // Shown later (the renderer prints them): in the user's language, as an error box shows.
    CollectMessages->push_back(platform::Localized(message));
    return;
  }
  platform::MessageDlg(message, platform::TMsgDlgType::mtError, platform::mbOK, 0);
}

void TControl_Panel::PrepareDrawing() {
  ReadInputs();
  graph2d::TDraw2D& plane = *Draw2D;
  plane.FillPlane(graph2d::kIndexWhite);
  if (platform::TBitmap* bitmap = plane.Image1.Picture.Bitmap())
    SetLayerColours(*bitmap, Family ? std::clamp(Family->count, 0, kMaxFamilyMembers) : 0,
                    Kept.size());
  plane.SetWindow(plane.X1, plane.X2, plane.Y1, plane.Y2);
  if (CheckBox1.Checked()) {
    plane.AxisX(plane.X1, plane.X2, 0.0, platform::clRed);
    plane.AxisY(plane.Y1, plane.Y2, 0.0, platform::clRed);
  }
  plane.DX = platform::StoreDouble(
      platform::Divide(static_cast<long double>(plane.X2) - plane.X1, plane.Image1.Width));
  plane.DY = platform::StoreDouble(
      platform::Divide(static_cast<long double>(plane.Y2) - plane.Y1, plane.Image1.Height));
}

std::string TControl_Panel::DrawLayer(const std::string& equation, const TParameterValues& values,
                                      TLayerColours colours, bool faults_as_messages,
                                      bool is_relation, std::optional<TTextSpan>* unread) {
  WriteParameters(values, *Draw2D);
  const auto draw = [&] {
    if (is_relation)
      return Faithful ? DrawRelationFaithfully(equation, colours, unread)
                      : ScanRelation(equation, colours, unread);
    return Faithful ? DrawFaithfully(equation, colours) : ScanCurve(equation, colours);
  };
  if (!faults_as_messages) return draw();
  try {
    return draw();
  } catch (const platform::EFault& fault) {
    return fault.what();
  }
}

void TControl_Panel::Construction(platform::TObject*) {
  if (scan_depth_ >= kMaxNestedScans) return;
  const TScanDepth depth(scan_depth_);
  ++scans_;
  const std::uint64_t this_drawing = scans_;
  LastError.reset();
  // Whatever other drawings were computing is worthless now.
  platform::ProgramPool().CancelAll();
  PrepareDrawing();
  // Events let through during a layer may have started a drawing of their own, or asked the
  // program to end: the layers after it no longer belong on the plane.
  const auto superseded = [&] {
    return scans_ != this_drawing || platform::Application->Backend().EndRequested();
  };
  try {
    DrawLayers(superseded);
  } catch (const TDrawingAbandoned&) {
    // What was drawn stays; the click or close that superseded it comes next.
  }
}

void TControl_Panel::DrawLayers(const std::function<bool()>& superseded) {
  // Copies: a Keep Curve handled during a layer may change the list.
  const std::vector<TKeptCurve> kept = Kept;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::string message =
        DrawLayer(kept[k].equation, kept[k].values, KeptColours(k), true, kept[k].relation);
    if (superseded()) return;
    if (message.empty() || message == kept[k].reported) continue;
    const auto drawn = std::ranges::find(Kept, kept[k].id, &TKeptCurve::id);
    if (drawn != Kept.end()) drawn->reported = message;
    Report(
        platform::Format(platform::TMessageId::KeptCurve,
                         {std::to_string(k + 1), kept[k].equation, platform::Localized(message)}));
  }

  if (!Family) {
    const std::string message =
        DrawLayer(EquationText, Parameters, kCurrentCurveColours, false, Relations, &LastError);
    if (!message.empty()) Report(message);
    return;
  }

  TSweep family = *Family;
  family.count = std::clamp(family.count, kMinFamilyMembers, kMaxFamilyMembers);
  const std::vector<double> values = SweepValues(family);
  const std::string equation = EquationText;
  std::vector<TLegendEntry> legend;
  std::string stopped;
  for (int m = 0; m < family.count; ++m) {
    TParameterValues member = Parameters;
    member.Set(family.letter, values[std::size_t(m)]);
    // In the user's language: the legend shows it too.
    const std::string message = platform::Localized(DrawLayer(
        equation, member, FamilyColours(m), true, Relations, m == 0 ? &LastError : nullptr));
    if (superseded()) return;
    const std::string label = SweepLabel(family, values[std::size_t(m)]);
    if (message.empty()) {
      legend.push_back({.colour = FamilyColours(m).curve, .text = label});
      continue;
    }
    legend.push_back(
        {.colour = FamilyColours(m).curve, .text = label + ": " + message, .stopped = true});
    stopped += (stopped.empty() ? "" : "\n") + label + ": " + message;
  }
  DrawLegend(*Draw2D, legend);
  if (!stopped.empty()) Report(stopped);
}

}  // namespace controlpanel
