// "Start" to the finished picture in the program's real windows (Qt, offscreen platform),
// against the same Start on the headless platform, in one process and one run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "Graph2d_256_2005.h"
#include "QtBackend.h"
#include "RatioReporter.h"

namespace {

// The two programs share the globals the program is written around; each benchmark points
// them at its own before it starts.
struct TProgram {
  platform::TApplication* application = nullptr;
  controlpanel::TControl_Panel* panel = nullptr;
  graph2d::TDraw2D* plane = nullptr;

  void MakeCurrent() const {
    platform::Application = application;
    controlpanel::Control_Panel = panel;
    graph2d::Draw2D = plane;
  }
};

TProgram Make(std::unique_ptr<platform::TBackend> backend) {
  TProgram program;
  program.application = new platform::TApplication(std::move(backend));
  program.MakeCurrent();
  program.application->Initialize();
  program.application->CreateForm(controlpanel::Control_Panel);
  program.panel = controlpanel::Control_Panel;
  program.plane = graph2d::Draw2D;
  return program;
}

TProgram headless, windows;

// What the panel's boxes hold for one benchmark.
struct TInputs {
  const char* name;
  const char* equation;
  const char* low;  // of both ranges
  const char* high;
};

// The default drawing, then equations whose evaluations are costly (powers of thousands of
// multiplications, or a costly part on y alone): there the windows must use every core too.
const TInputs kInputs[] = {
    {"default", "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "-2", "1.5"},
    {"power8000", "(x*y)^8000-1", "0.999", "1.001"},
    {"power4097", "(x*y)^4097-1", "0.999", "1.001"},
    {"yonly", "(1+y/1000000000000)^300000-x-1", "-2", "1.5"},
};

void Type(const TProgram& program, const TInputs& inputs) {
  controlpanel::TControl_Panel& panel = *program.panel;
  panel.EditRov.SetText(inputs.equation);
  for (platform::TEdit* edit : {&panel.EditX1, &panel.EditY1}) edit->SetText(inputs.low);
  for (platform::TEdit* edit : {&panel.EditX2, &panel.EditY2}) edit->SetText(inputs.high);
}

void BM_HeadlessStart(benchmark::State& state, const TInputs& inputs) {
  headless.MakeCurrent();
  Type(headless, inputs);
  for (auto _ : state) headless.panel->Button1.Click();
}

void BM_WindowsStart(benchmark::State& state, const TInputs& inputs) {
  windows.MakeCurrent();
  Type(windows, inputs);
  auto* start = static_cast<QPushButton*>(platform::qt::PeerOf(windows.panel->Button1));
  for (auto _ : state) {
    QTest::mouseClick(start, Qt::LeftButton);
    // The last column's repaint, so that the whole picture is on the screen.
    QApplication::processEvents();
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt_application(argc, argv);
  benchmark::Initialize(&argc, argv);
  headless = Make(std::make_unique<platform::THeadlessBackend>());
  windows = Make(std::make_unique<platform::qt::TQtBackend>());
  std::vector<std::pair<std::string, std::string>> ratios;
  for (const TInputs& inputs : kInputs) {
    const std::string name = inputs.name;
    const bool costly = name != "default";
    for (const auto& [kind, run] : {std::pair{std::string("HeadlessStart/"), &BM_HeadlessStart},
                                    std::pair{std::string("WindowsStart/"), &BM_WindowsStart}}) {
      auto* b = benchmark::RegisterBenchmark(
          (kind + name).c_str(), [run, &inputs](benchmark::State& state) { run(state, inputs); });
      b->Unit(benchmark::kMillisecond);
      // A costly drawing takes seconds: once is enough, and keeps the machine free.
      if (costly) b->Iterations(1)->Repetitions(1);
    }
    const std::string suffix = costly ? "/iterations:1/repeats:1" : "";
    ratios.emplace_back("WindowsStart/" + name + suffix, "HeadlessStart/" + name + suffix);
  }
  bench::TRatioReporter reporter(ratios);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
