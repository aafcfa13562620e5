// The Parameters window over Qt: a row per parameter letter (the letter, its value box, a slider
// between two editable ends, a play button), the letters the equation uses first, and a menu
// that saves the sweep of one letter as an animated PNG. What the rows do is
// TParameterSliders' (ParameterSliders.h); this class shows them and feeds in the user's acts.
// The window opens beside the panel, clear of the panel and the plane.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <map>
#include <memory>

#include "ParameterSliders.h"

class QAbstractButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;

namespace platform::qt {

class TParametersWindow : public QWidget {
 public:
  // panel and plane: the windows it opens beside; start: the panel's Start button.
  TParametersWindow(TParameterLinks links, QWidget* panel, QWidget* plane, QAbstractButton* start);
  ~TParametersWindow() override;

  // Shows the window (placed beside the panel the first time), in front and active; the first
  // time not before the panel and the plane are framed.
  void Open();

  TParameterSliders& Sliders() { return *sliders_; }
  QSlider* Slider(char letter) const { return rows_.at(letter).slider; }
  QLineEdit* ValueBox(char letter) const { return rows_.at(letter).value; }
  QLineEdit* EndBox(char letter, bool high) const {
    return high ? rows_.at(letter).high : rows_.at(letter).low;
  }
  QToolButton* PlayButton(char letter) const { return rows_.at(letter).play; }
  QMenu* SweepMenu() const { return sweep_menu_; }
  // Saves the sweep of the letter between its slider's ends into the file, as the menu does
  // after asking for it; a failure is shown in a box.
  void SaveSweep(char letter, const QString& path);

 protected:
  bool event(QEvent* event) override;
  // Opens the window once the window manager has framed the panel and the plane.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closing only hides the window, as closing the panel does; its sweeps stop.
  void hideEvent(QHideEvent* event) override;

 private:
  struct TRowWidgets {
    QLabel* letter = nullptr;
    QLineEdit* value = nullptr;
    QLineEdit* low = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* high = nullptr;
    QToolButton* play = nullptr;
  };
  void MakeRow(char letter);
  void LayRows();   // in the sliders' order
  void ShowRows();  // texts, positions and play buttons as the sliders hold them
  void Place();
  void AskSaveSweep(char letter);
  double Now() const;
  void Show(const std::optional<std::string>& error);

  std::unique_ptr<TParameterSliders> sliders_;
  TParameterLinks links_;
  TPacedStart paced_;
  QWidget* panel_;
  QWidget* plane_;
  QGridLayout* grid_ = nullptr;
  QMenu* sweep_menu_ = nullptr;
  std::map<char, TRowWidgets> rows_;
  QTimer* sweep_timer_ = nullptr;
  QElapsedTimer clock_;
  bool showing_ = false;  // rows are being set from the sliders: not the user's acts
  bool placed_ = false;
  bool open_when_framed_ = false;                   // asked to open before the frames were known
  bool panel_moved_ = false, plane_moved_ = false;  // into their frames, since
  QString folder_;                                  // where the last sweep was saved
};

}  // namespace platform::qt
