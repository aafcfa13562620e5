// What the plane's windows do with views, whatever the window system: a zoom acts through the
// panel, as a user would. It writes the new ranges into the four range boxes and presses
// Start, so a zoom during a drawing is a Start during a drawing, and the picture is the one
// those texts draw anywhere else. Previous View types back the texts the boxes held before
// the last zoom. The window backends feed it pixel positions and show its refusals.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"
#include "ParameterSliders.h"
#include "RelationMode.h"
#include "ZoomRanges.h"

namespace platform {

// What the family dialog holds: the letter, and the texts of its boxes as the user typed them
// (the ends read as the range boxes read theirs). It opens as it was last left.
struct TFamilyTexts {
  char letter = 'T';
  std::string low = "-2";
  std::string high = "2";
  std::string count = "5";
};
inline constexpr char kFamilyCaption[] = "Draw Family";

// What the plane's menu does with parameters, given by the program; a command whose function
// is empty does nothing.
struct TParameterCommands {
  TParameterLinks sliders;  // the Parameters window's
  std::function<void()> keep_curve;
  std::function<void()> clear_kept_curves;
  std::function<bool()> has_kept_curves;
  // Sets the family of the equation that the next Start draws, as the dialog's texts say; the
  // reason when they cannot be used. The backend presses Start after it, and after clearing
  // the kept curves.
  std::function<std::optional<std::string>(const TFamilyTexts&)> draw_family;
};

// The controls the plane's additions work through.
struct TPlaneParts {
  TForm& window;                 // the plane's window
  TForm& panel;                  // the panel's window; the shortcuts work from both
  TImage& image;                 // the picture on the plane
  std::array<TEdit*, 4> ranges;  // the boxes for x1, x2, y1 and y2
  TButton& start;                // pressed after a zoom
  std::function<TView()> shown;  // the ranges of the drawing on the plane
  bool& faithful;                // whether Start draws faithfully
  bool& relations;               // whether Start reads relations (RelationMode.h)
  TEdit& equation;               // the equation box
  TControl& equals_label;        // the "= 0" after it
  // Where the relation that the latest drawing stopped on could not be read, in characters of
  // its text; none when it was read, or was no relation.
  std::function<std::optional<TTextSpan>()> unread;
  // Whether the pixel shows the faithful drawing's colour for "not decided"; null: none does.
  std::function<bool(int col, int row)> undecided;
  TParameterCommands parameters = {};
};

// Added to the pointer tip over a pixel the faithful drawing could not decide, which only its
// light blue said.
inline constexpr char kUndecidedTip[] = "not decided at this size";

// Where the pointer tip sits from the pointer: below and to the right, clear of the cursor's
// arrow.
inline constexpr int kTipOffsetX = 14;
inline constexpr int kTipOffsetY = 18;

// The name the save dialog suggests for a picture, and the caption of the dialog and its box.
inline constexpr char kSuggestedPictureName[] = "implicit-curve.png";
inline constexpr char kSaveCaption[] = "Save Picture";
// Why a picture was not saved, for the box: the file as the system writes its name, and the
// writer's reason.
std::string SaveFailure(std::string_view path, std::string_view reason);

class TPlaneViews {
 public:
  // press_start clicks the Start button as the user would, through the window system.
  TPlaneViews(TPlaneParts parts, std::function<void()> press_start);

  const TPlaneParts& Parts() const { return parts_; }

  // Zooms into the rectangle between two pixel positions of the plane, as a drag does.
  TZoomResult ZoomTo(TPixelRect rect);
  // Zooms about a pixel position of the plane by the wheel's factor, notches times: in for
  // notches above 0, out below.
  TZoomResult ZoomAt(int col, int row, int notches);
  TZoomResult ZoomOut();
  void PreviousView();
  bool HasPreviousView() const { return !history_.empty(); }

  // The tip's text for a pixel position of the plane: its x and y, and whether the faithful
  // drawing left it undecided; empty while there is no view.
  std::string PointerText(int col, int row) const;

 private:
  using TTexts = TViewTexts;
  // A zoomed view goes into the boxes as the shortest texts within half a pixel of the plane
  // showing grid.
  TZoomResult Apply(TZoomResult result, const TView& view, const TView& grid);
  void Show(const TTexts& texts);

  TPlaneParts parts_;
  std::function<void()> press_start_;
  std::vector<TTexts> history_;  // the range texts before each zoom, latest last
};

// Why a zoom changed nothing, for a box captioned kZoomCaption; empty where there is nothing
// to say (a click, or nothing drawn yet).
inline constexpr char kZoomCaption[] = "Zoom";
std::string_view ZoomRefusal(TZoomResult result);

}  // namespace platform
