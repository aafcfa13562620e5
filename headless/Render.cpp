#include "Render.h"

#include "Application.h"
#include "ControlPanel.h"
#include "Graph2d_256_2005.h"

namespace headless {
namespace {

platform::THeadlessBackend* StartHeadlessProgram() {
  static platform::THeadlessBackend* backend = nullptr;
  if (backend == nullptr) {
    auto owned = std::make_unique<platform::THeadlessBackend>();
    // Taken before the move below, which leaves owned null; the application then owns the backend.
    backend = owned.get();
    // Lives until the process ends, like the program's own application object.
    platform::Application = new platform::TApplication(std::move(owned));
    platform::Application->Initialize();
    platform::Application->CreateForm(controlpanel::Control_Panel);
  }
  return backend;
}

// Starts the program if need be and types the inputs into the panel, ready for Start.
platform::THeadlessBackend* Prepare(const controlpanel::TPanelInputs& inputs,
                                    std::optional<unsigned> threads, std::optional<int> side) {
  platform::THeadlessBackend* backend = StartHeadlessProgram();
  // The backend outlives each call, so errors of an earlier run would otherwise show up in this
  // result.
  backend->ClearErrors();
  controlpanel::TControl_Panel& panel = *controlpanel::Control_Panel;
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  // Without a side the plane keeps its current size: after a call with 40, it stays at 40.
  if (side && (plane.Image1.Width != *side || plane.Image1.Height != *side))
    plane.InitPlane(*side, *side);
  TypeIntoPanel(inputs, panel);
  // Initialised on the first call only, before the next line overwrites the field, so a call with
  // 2 threads does not change the default for later ones. A given 0 is passed on as 0, not
  // replaced.
  static const unsigned all_cores = panel.ScanThreads;
  panel.ScanThreads = threads.value_or(all_cores);
  return backend;
}

// Where the drawing just made found the current relation unreadable, if it did.
std::optional<TUnreadRelation> Unread() {
  const auto& place = controlpanel::Control_Panel->LastError;
  if (!place) return std::nullopt;
  return TUnreadRelation{controlpanel::EquationText, place->from, place->length};
}

}  // namespace

TRenderResult RenderPlane(const controlpanel::TPanelInputs& inputs, std::optional<unsigned> threads,
                          std::optional<int> side) {
  platform::THeadlessBackend* backend = Prepare(inputs, threads, side);
  controlpanel::Control_Panel->Button1.Click();

  TRenderResult result;
  result.errors = backend->Errors();
  if (!result.errors.empty()) result.error = result.errors.front();
  result.bitmap = graph2d::Draw2D->Image1.Picture.Bitmap();
  result.unread = Unread();
  return result;
}

TSweepResult RenderSweep(const controlpanel::TPanelInputs& inputs,
                         const controlpanel::TSweep& sweep, int delay_ms,
                         std::optional<unsigned> threads, std::optional<int> side) {
  platform::THeadlessBackend* backend = Prepare(inputs, threads, side);
  TSweepResult result;
  if (!controlpanel::EncodeSweep(sweep, delay_ms, result.apng, result.failure, result.stopped))
    result.apng.clear();
  // Messages that went past the sweep's collection (a fault the application handled).
  for (const std::string& error : backend->Errors()) result.stopped.push_back(error);
  result.unread = Unread();
  return result;
}

}  // namespace headless
