// Pictures per second while a slider of the Parameters window is dragged, in the real window
// program (Qt; under Xvfb in scripts/bench), for the four benchmark equations at 500 px, beside
// the time one drawing alone takes. A drag is a slider move every kMoveMs, as a mouse sends
// them; a picture is a Start that ran to its end and was then painted on the screen before the
// next Start wiped it. Beside them, the Starts that ran to their end whether painted or not, and
// how many Starts were begun for each (a Start during a drawing restarts it).
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "Graph2d_256_2005.h"
#include "ParametersWindow.h"
#include "QtBackend.h"
#include "WindowSetup.h"

namespace {

constexpr int kMoveMs = 16;       // a mouse's moves while dragging, about 60 a second
constexpr int kDragMs = 3000;     // how long each drag lasts
constexpr int kStepsPerMove = 3;  // slider steps per move: a slow drag across the slider
constexpr int kSingleRuns = 5;    // drawings timed alone, the median taken
constexpr double kTargetPerSecond = 20.0;
constexpr double kSlowDrawingMs = 50.0;  // above this one drawing alone, the target is lower

struct TEquation {
  const char* name;
  const char* text;  // each with T, so that the slider changes the picture
};
const TEquation kEquations[] = {
    {"default", "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2-T/10"},
    {"trig", "sin(x*y)-cos(x+y)^2+ln(abs(x)+1)-T/10"},
    {"waves", "sin(x)^2+cos(y)^3-exp(x/2)*ln(y^2+1)-0.5-T/10"},
    {"root", "sqrt(x^2+y^2)-arctan(y)-T/10"},
};

// Calls back on every paint of the widget it filters, before the widget paints.
class TPaintWatch : public QObject {
 public:
  explicit TPaintWatch(std::function<void()> painting) : painting_(std::move(painting)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painting_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> painting_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication qt_application(argc, argv);
  platform::Application = new platform::TApplication(std::make_unique<platform::qt::TQtBackend>());
  platform::Application->Initialize();
  platform::Application->CreateForm(controlpanel::Control_Panel);
  controlpanel::TControl_Panel& panel = *controlpanel::Control_Panel;
  const auto interaction = controlpanel::AttachPlaneInteraction();
  interaction->OpenParameters();
  platform::qt::TParametersWindow& window = *interaction->Parameters();
  QApplication::processEvents();

  // A picture is a Start that drew to its end and then reached the screen: a paint of the plane
  // came before any other Start cleared it. A Start pressed during a drawing nests inside it
  // and wipes it, and the outer one then returns with the nested one's picture on the plane,
  // which must not count twice; a Start the panel ignores (too deeply nested) draws nothing.
  int drawn = 0, shown = 0;
  bool unshown = false;  // the plane holds a finished picture not painted yet
  const platform::TNotifyEvent start = panel.Button1.OnClick;
  panel.Button1.OnClick = [&](platform::TObject* sender) {
    const std::uint64_t before = panel.DrawingsStarted();
    unshown = false;  // whatever the plane held is wiped
    start(sender);
    if (panel.DrawingsStarted() == before + 1) {
      ++drawn;
      unshown = true;
    }
  };
  TPaintWatch paints([&] {
    if (!unshown) return;
    unshown = false;
    ++shown;
  });
  platform::qt::PeerOf(graph2d::Draw2D->Image1)->installEventFilter(&paints);
  auto* button = qobject_cast<QAbstractButton*>(platform::qt::PeerOf(panel.Button1));

  std::printf(
      "Pictures per second while the T slider is dragged (Qt, %s, 500 px, one move "
      "every %d ms for %d s)\n",
      qPrintable(QGuiApplication::platformName()), kMoveMs, kDragMs / 1000);
  std::printf("%-8s %12s %11s %10s %8s %18s\n", "equation", "one drawing", "pictures/s", "target",
              "drawn/s", "starts per drawn");
  bool met = true;
  for (const TEquation& equation : kEquations) {
    panel.EditRov.SetText(equation.text);
    std::vector<double> single;
    for (int run = 0; run < kSingleRuns; ++run) {
      QElapsedTimer timer;
      timer.start();
      button->click();
      single.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(single.begin(), single.end());
    const double one_ms = single[single.size() / 2];

    QSlider* slider = window.Slider('T');
    slider->setValue(0);
    QApplication::processEvents();
    drawn = shown = 0;
    const std::uint64_t starts_before = panel.DrawingsStarted();
    QTimer mover;
    QObject::connect(&mover, &QTimer::timeout, [slider] {
      slider->setValue((slider->value() + kStepsPerMove) % (platform::kSliderSteps + 1));
    });
    QElapsedTimer timer;
    timer.start();
    mover.start(kMoveMs);
    while (timer.elapsed() < kDragMs) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    mover.stop();
    const double seconds = double(timer.elapsed()) / 1000.0;
    const double per_second = shown / seconds;
    const double starts_per_drawn =
        drawn > 0 ? double(panel.DrawingsStarted() - starts_before) / drawn : 0.0;
    // Where one drawing alone takes longer than the target allows, it bounds the rate.
    const double target = one_ms > kSlowDrawingMs
                              ? std::min(kTargetPerSecond, 1000.0 / one_ms) * 0.8
                              : kTargetPerSecond;
    met = met && per_second >= target;
    std::printf("%-8s %9.1f ms %11.1f %10.1f %8.1f %18.2f%s\n", equation.name, one_ms, per_second,
                target, drawn / seconds, starts_per_drawn, per_second >= target ? "" : "  below");
    QApplication::processEvents();
  }
  std::printf("%s\n", met ? "every equation met its target" : "some equation fell below");
  std::fflush(stdout);
  platform::Application->Halt(0);
}
