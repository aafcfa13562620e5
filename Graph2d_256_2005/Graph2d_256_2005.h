// The drawing plane: a form showing one 500 by 500 palette bitmap, the world-to-pixel mapping,
// plotting and axes, and the compiler and evaluator of the equation, which read the
// equation's variables from the plane's fields.
#pragma once

#include <string>

#include "Application.h"
#include "Controls.h"
#include "Expression.h"
#include "FloatFault.h"

namespace graph2d {

// A world point; only x and y are used.
struct TPlanePoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// A pixel position, column from the left, row from the top.
struct TPixelPoint {
  std::int32_t Col = 0;
  std::int32_t Row = 0;
};

// The side of the plane's square bitmap, in pixels, as the program opens it.
inline constexpr int kPlaneSide = 500;

// Palette indices of the plane's colour table.
inline constexpr std::uint8_t kIndexRed = 5;
inline constexpr std::uint8_t kIndexBlue = 180;
// Light blue (153, 204, 255): where the faithful drawing could not decide.
inline constexpr std::uint8_t kIndexLightBlue = 207;
// (153, 153, 255): a relation's region, where an inequality holds.
inline constexpr std::uint8_t kIndexRegion = 201;
inline constexpr std::uint8_t kIndexWhite = 255;

class TDraw2D : public platform::TForm {
 public:
  TDraw2D();

  platform::TPanel Panel1;
  platform::TImage Image1;
  std::uint8_t* ScanLine = nullptr;
  double ScaleX = 0.0, ScaleY = 0.0, ShiftX = 0.0, ShiftY = 0.0;
  TPlanePoint PointA, PointB;
  double X = 0.0, Y = 0.0, DX = 0.0, DY = 0.0;
  double X1 = 0.0, X2 = 0.0, Y1 = 0.0, Y2 = 0.0;
  double T = 0.0, R = 0.0, S = 0.0, Z = 0.0, K = 0.0, N = 0.0;

  // The bitmap, its colour table, white, shown.
  void InitPlane(int width, int height);
  void FillPlane(std::uint8_t value);

  void SetWindow(double x1, double x2, double y1, double y2);
  std::int32_t PixelX(double x) const;
  std::int32_t PixelY(double y) const;
  void ToPixel(TPlanePoint p, TPixelPoint& pix) const;
  void PutPixel(TPixelPoint pix, std::uint8_t colour);
  void PlotPoint(TPlanePoint p, std::uint8_t colour);
  void HorzLine(double x_from, double x_to, double y, platform::TColor colour);
  void VertLine(double y_from, double y_to, double x, platform::TColor colour);
  void DrawSegment(TPlanePoint a, TPlanePoint b, platform::TColor colour);

  void AxisX(double a, double b, double p, platform::TColor colour);
  void AxisY(double a, double b, double p, platform::TColor colour);

  // Compiles the equation; message empty on success, else one of the compiler's texts.
  void CompilePostfix(std::string_view text, std::string& message, TPostfixProgram& program);
  // F at the current variables; message empty on success, else the reason F is undefined.
  double EvaluatePostfix(const TPostfixProgram& program, std::string& message) const;
  // Where the evaluators read the equation's variables: X and Y, and T, R, S, Z, K, N.
  TVariableView Variables() const { return {&X, &Y, &T, &R, &S, &Z, &K, &N}; }
};

// The one plane of the program.
extern TDraw2D* Draw2D;

}  // namespace graph2d
