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
    backend = owned.get();
    // Lives until the process ends, like the program's own application object.
    platform::Application = new platform::TApplication(std::move(owned));
    platform::Application->Initialize();
    platform::Application->CreateForm(controlpanel::Control_Panel);
  }
  return backend;
}

}  // namespace

TRenderResult RenderPlane(const controlpanel::TPanelInputs& inputs, std::optional<unsigned> threads,
                          std::optional<int> side) {
  platform::THeadlessBackend* backend = StartHeadlessProgram();
  backend->ClearErrors();
  controlpanel::TControl_Panel& panel = *controlpanel::Control_Panel;
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  if (side && (plane.Image1.Width != *side || plane.Image1.Height != *side))
    plane.InitPlane(*side, *side);
  TypeIntoPanel(inputs, panel);
  static const unsigned all_cores = panel.ScanThreads;
  panel.ScanThreads = threads.value_or(all_cores);
  panel.Button1.Click();

  TRenderResult result;
  if (!backend->Errors().empty()) result.error = backend->Errors().front();
  result.bitmap = plane.Image1.Picture.Bitmap();
  return result;
}

}  // namespace headless
