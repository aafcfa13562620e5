/*
 * Builds the panel and connects its controls to the drawing plane. The constructor lays out the
 * controls and sets the handlers; the creation handler then makes the plane, which the Exit
 * handler and the reading of inputs both use through Draw2D, so it must have run before them.
 * Reading the inputs turns the range boxes into numbers on the plane and copies the equation as
 * text.
 */
#include "ControlPanel.h"

#include <algorithm>
#include <thread>

#include "Decimal.h"
#include "Graph2d_256_2005.h"

namespace controlpanel {

using graph2d::Draw2D;
using platform::TControlFont;
using platform::TFontCharset;

TControl_Panel* Control_Panel = nullptr;
// The equation as of the latest ReadInputs; later typing in the box does not show here until the
// next one.
std::string EquationText;

namespace {

const TControlFont kPanelFont{"MS Sans Serif", 10, TFontCharset::Default};
const TControlFont kLabelFont{"MS Sans Serif", 15, TFontCharset::Default};
const TControlFont kEquationFont{"MS Sans Serif", 12, TFontCharset::EastEurope};
const TControlFont kCreditGlyphFont{"Symbol", 9, TFontCharset::Symbol};
const TControlFont kCreditFont{"Small Fonts", 9, TFontCharset::EastEurope};

// The tab orders passed below run from 0 to 14 in the order of the calls, so a control put in
// between means renumbering those after it.
void Place(platform::TControl& control, int left, int top, int width, int height,
           std::string_view caption, const TControlFont& font, int tab_order) {
  control.SetBounds(left, top, width, height);
  control.SetCaption(caption);
  control.Font = font;
  control.TabOrder = tab_order;
}

}  // namespace

TControl_Panel::TControl_Panel()
    : TForm("Control_Panel"),
      Button1(this, "Button1"),
      Button2(this, "Button2"),
      StaticText5(this, "StaticText5"),
      EditX1(this, "EditX1"),
      EditX2(this, "EditX2"),
      EditY1(this, "EditY1"),
      EditY2(this, "EditY2"),
      StaticText2(this, "StaticText2"),
      StaticText7(this, "StaticText7"),
      CheckBox1(this, "CheckBox1"),
      StaticText3(this, "StaticText3"),
      EditRov(this, "EditRov"),
      StaticText1(this, "StaticText1"),
      StaticText4(this, "StaticText4"),
      StaticText6(this, "StaticText6") {
  SetBounds(16, 105, 284, 209);
  SetCaption("Control_Panel");
  Font = kPanelFont;
  Place(Button1, 7, 7, 65, 26, "Start", kPanelFont, 0);
  Place(Button2, 85, 7, 59, 26, "Exit", kPanelFont, 1);
  Place(StaticText5, 13, 91, 39, 20, "Scale", kLabelFont, 2);
  Place(EditX1, 26, 117, 40, 21, kDefaultLow, kPanelFont, 3);
  Place(EditX2, 78, 117, 40, 21, kDefaultHigh, kPanelFont, 4);
  Place(EditY1, 150, 116, 39, 21, kDefaultLow, kPanelFont, 5);
  Place(EditY2, 202, 116, 39, 21, kDefaultHigh, kPanelFont, 6);
  Place(StaticText2, 13, 117, 10, 20, "x", kLabelFont, 7);
  Place(StaticText7, 137, 116, 11, 20, "y", kLabelFont, 8);
  Place(CheckBox1, 13, 150, 148, 20, "Show Axes", kLabelFont, 9);
  CheckBox1.SetChecked(true);
  Place(StaticText3, 13, 46, 57, 20, "Equation", kLabelFont, 10);
  Place(EditRov, 13, 65, 228, 21, kDefaultEquation, kEquationFont, 11);
  Place(StaticText1, 247, 65, 21, 20, "= 0", kLabelFont, 12);
  // The credit line: a glyph from the symbol font, then the text.
  Place(StaticText4, 183, 7, 11, 15, "\xc2\xa9", kCreditGlyphFont, 13);
  Place(StaticText6, 196, 7, 74, 15, "f(x,y)=0 plot", kCreditFont, 14);

  // The handlers hold this, so the panel has to stay at its address for as long as they can be
  // called.
  Button1.OnClick = [this](platform::TObject* sender) { Construction(sender); };
  Button2.OnClick = [this](platform::TObject* sender) { Finish(sender); };
  // Exit ends the program from anywhere, even while a long evaluation is being waited for.
  Button2.ClickableWhileBusy = true;
  OnCreate = [this](platform::TObject* sender) { SetDraw2D(sender); };
  // hardware_concurrency may return 0 when the count is unknown, and 0 in ScanThreads would select
  // the slow scan of one evaluation at a time; max keeps it at 1 or more.
  ScanThreads = std::max(std::thread::hardware_concurrency(), 1u);
}

// The plane is sized and filled with white before it is made visible, so it first appears blank.
void TControl_Panel::SetDraw2D(platform::TObject*) {
  platform::Application->CreateForm(Draw2D);
  Draw2D->InitPlane(graph2d::kPlaneSide, graph2d::kPlaneSide);
  Draw2D->FillPlane(graph2d::kIndexWhite);
  Draw2D->SetCaption("Implicit Curve f(x,y)=0");
  Draw2D->SetVisible(true);
}

void TControl_Panel::Finish(platform::TObject*) {
  Draw2D->SetVisible(false);
  platform::Application->Halt(0);
}

namespace {

// A range box's number. Where the box's rules read the text other than as typed ("1,5" is 1,
// "-2 " is 2, an empty box 0), the box notes the value it was read as, so that the user sees
// why the view is not the one typed.
double ReadRange(platform::TEdit& box) {
  const double value = platform::Val(box.Text());
  // Set on every reading, with an empty note when the text reads as typed: "1,5" gets the note
  // "1", and correcting it to "1.5" passes an empty one.
  box.SetReadAs(platform::ValReadsAsTyped(box.Text()) ? std::string()
                                                      : platform::ShortestDecimal(value));
  return value;
}

}  // namespace

// The numbers go to the plane as read; nothing here compares or swaps the two ends of a range.
void TControl_Panel::ReadInputs() {
  Draw2D->X1 = ReadRange(EditX1);
  Draw2D->X2 = ReadRange(EditX2);
  Draw2D->Y1 = ReadRange(EditY1);
  Draw2D->Y2 = ReadRange(EditY2);
  EquationText = EditRov.Text();
}

}  // namespace controlpanel
