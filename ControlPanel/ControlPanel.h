// The control panel: the equation, the view's ranges, the axes choice, Start and Exit.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Application.h"
#include "Controls.h"
#include "Drawing.h"
#include "Parameters.h"

namespace faithful {
struct TTile;
}

namespace controlpanel {

// Unwinds a drawing that a Start or a close superseded while it was inside a long evaluation,
// from the evaluation up to Start, which ends it quietly. Not an error: it must never reach the
// error box that Start's handler has for faults.
struct TDrawingAbandoned {};

class TControl_Panel : public platform::TForm {
 public:
  TControl_Panel();

  platform::TButton Button1, Button2;
  platform::TStaticText StaticText5;
  platform::TEdit EditX1, EditX2, EditY1, EditY2;
  platform::TStaticText StaticText2, StaticText7;
  platform::TCheckBox CheckBox1;
  platform::TStaticText StaticText3;
  platform::TEdit EditRov;
  platform::TStaticText StaticText1, StaticText4, StaticText6;

  // "Start": reads the inputs and draws the curve, handling events after every column.
  void Construction(platform::TObject* sender);
  // "Exit": hides the plane and ends the program at once.
  void Finish(platform::TObject* sender);
  // Creation handler: makes the plane, white and captioned.
  void SetDraw2D(platform::TObject* sender);
  // The range boxes into the plane's X1, X2, Y1, Y2; the equation box into EquationText.
  void ReadInputs();

  // Threads that evaluate the equation during a scan; 0 runs the scan without its speed-up,
  // one evaluation at a time, as the reference the speed-up is checked against.
  unsigned ScanThreads = 1;

  // Start draws faithfully (interval arithmetic, proven and undecided pixels) instead of the
  // sign-change scan.
  bool Faithful = false;

  // Start reads the equation in the relation language (y = sin(x), x^2+y^2 < 1, `and`, `or`)
  // instead of the classic one, and draws regions as well as curves.
  bool Relations = false;
  // Where the relation that the latest drawing stopped on could not be read, in characters of
  // its text (the windows select them when the error box closes); none when it was read.
  struct TTextSpan {
    std::size_t from = 0, length = 0;
  };
  std::optional<TTextSpan> LastError;

  // The parameter letters' values, written into the plane before every drawing.
  TParameterValues Parameters;
  // Curves drawn under the current one by every Start, oldest first (KeepCurrentCurve).
  std::vector<TKeptCurve> Kept;
  // While set, Start draws the family of the equation over this sweep instead of one curve.
  std::optional<TSweep> Family;

  // What the latest scan to end did: its one-point evaluations, and the points its speed-up
  // evaluated.
  struct TScanStatistics {
    std::uint64_t plain = 0;
    std::uint64_t fast = 0;
  };
  TScanStatistics LastScan;

  // While set, the texts a drawing would show in error boxes are added here instead (a sweep
  // saved frame by frame collects them).
  std::vector<std::string>* CollectMessages = nullptr;

  // Drawings started so far, nested ones included: a caller sees whether its Start was the
  // only one.
  std::uint64_t DrawingsStarted() const { return scans_; }

 private:
  // The first steps of every drawing: inputs read, plane cleared (with the colours of its
  // layers), window set, axes, steps.
  void PrepareDrawing();
  // One curve of the picture: the equation with these parameter values, in these colours, by
  // the scan or faithfully. Returns the message it stopped with, empty when it was drawn whole
  // (or a newer drawing took over). With faults_as_messages an arithmetic fault stops this
  // layer only, its text the message; otherwise it goes on to the application, as it always
  // did.
  // The kept curves, then the current curve or the family; stops where superseded() says a
  // newer drawing or the program's end took over.
  void DrawLayers(const std::function<bool()>& superseded);
  // A relation (is_relation) is read by the relation language, and scanned or drawn
  // faithfully; where it cannot be read, the characters it stopped at go into `unread` when
  // given.
  std::string DrawLayer(const std::string& equation, const TParameterValues& values,
                        TLayerColours colours, bool faults_as_messages, bool is_relation,
                        std::optional<TTextSpan>* unread = nullptr);
  std::string ScanCurve(const std::string& equation, TLayerColours colours);
  std::string ScanRelation(const std::string& text, TLayerColours colours,
                           std::optional<TTextSpan>* unread);
  std::string DrawFaithfully(const std::string& equation, TLayerColours colours);
  std::string DrawRelationFaithfully(const std::string& text, TLayerColours colours,
                                     std::optional<TTextSpan>* unread);
  // The faithful drawing's tiles decided by the pool (decide), each strip of columns painted
  // (paint, columns [c0, c1)) once decided, with the progress mark and events between; returns
  // early where a newer drawing or the program's end took over.
  void ShowDecided(
      const std::vector<faithful::TTile>& tiles,
      const std::function<void(const faithful::TTile&, const std::atomic<bool>&)>& decide,
      const std::function<void(int, int)>& paint);
  // An error box, or the text collected (CollectMessages).
  void Report(std::string_view message);

  int scan_depth_ = 0;       // scans running, nested by Start during a scan
  std::uint64_t scans_ = 0;  // scans started so far
};

extern TControl_Panel* Control_Panel;
extern std::string EquationText;

// Scans nested by pressing Start during a scan go this deep at most; a deeper Start is
// ignored.
inline constexpr int kMaxNestedScans = 8;

// What the panel's boxes hold when the program starts.
inline constexpr std::string_view kDefaultEquation = "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2";
inline constexpr std::string_view kDefaultLow = "-2";
inline constexpr std::string_view kDefaultHigh = "1.5";

}  // namespace controlpanel
