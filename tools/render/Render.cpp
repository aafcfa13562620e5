/*
 * Fills in the control panel of one long-lived headless program, clicks its button and hands back
 * the first error and the plane's bitmap.
 */
#include "Render.h"

#include "Application.h"
#include "ControlPanel.h"
#include "Graph2d_256_2005.h"

namespace render {
namespace {

platform::THeadlessBackend* StartHeadlessProgram() {
  static platform::THeadlessBackend* backend = nullptr;
  if (backend == nullptr) {
    auto owned = std::make_unique<platform::THeadlessBackend>();
    // The application takes ownership, so this plain pointer stays valid only while the
    // application lives.
    backend = owned.get();
    // Lives until the process ends, like the program's own application object.
    platform::Application = new platform::TApplication(std::move(owned));
    platform::Application->Initialize();
    platform::Application->CreateForm(controlpanel::Control_Panel);
  }
  return backend;
}

}  // namespace

TRenderResult RenderPlane(const TPanelInputs& inputs, std::optional<unsigned> threads) {
  platform::THeadlessBackend* backend = StartHeadlessProgram();
  // Errors outlast a call, and an old one would be reported as this drawing's.
  backend->ClearErrors();
  controlpanel::TControl_Panel& panel = *controlpanel::Control_Panel;
  panel.EditRov.SetText(inputs.equation);
  panel.EditX1.SetText(inputs.x1);
  panel.EditX2.SetText(inputs.x2);
  panel.EditY1.SetText(inputs.y1);
  panel.EditY2.SetText(inputs.y2);
  panel.CheckBox1.SetChecked(inputs.axes);
  // Read once, before the first overwrite: after a call with 4 threads, an unset one still gets
  // the original count.
  static const unsigned all_cores = panel.ScanThreads;
  panel.ScanThreads = threads.value_or(all_cores);
  panel.Button1.Click();

  TRenderResult result;
  if (!backend->Errors().empty()) result.error = backend->Errors().front();
  // Borrowed from the form, not a copy.
  result.bitmap = graph2d::Draw2D->Image1.Picture.Bitmap();
  return result;
}

}  // namespace render
