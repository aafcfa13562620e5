// "Start" to the finished picture in the program's real windows (Qt, offscreen platform),
// against the same Start on the headless platform, in one process and one run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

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

void BM_HeadlessStart(benchmark::State& state) {
  headless.MakeCurrent();
  for (auto _ : state) headless.panel->Button1.Click();
}

void BM_WindowsStart(benchmark::State& state) {
  windows.MakeCurrent();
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
  benchmark::RegisterBenchmark("HeadlessStart", BM_HeadlessStart)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WindowsStart", BM_WindowsStart)->Unit(benchmark::kMillisecond);
  bench::TRatioReporter reporter(
      std::vector<std::pair<std::string, std::string>>{{"WindowsStart", "HeadlessStart"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
