// The classic curve scan behind "Start": the equation compiled once, F evaluated at the three
// corners of each cell, a strict sign change along the cell's left or top edge marked in blue.
// The first message stops the scan; an arithmetic fault leaves it at once.
//
// The grid walk itself is ScanLoop.h's; the speed-up (FastPath.h) only hands these cells
// values the plain evaluator would have computed itself.
#include <optional>
#include <string>

#include "ControlPanel.h"
#include "ScanLoop.h"

namespace controlpanel {
namespace {

using TCorner = TFastPath::TCorner;

class TClassicCells {
 public:
  TClassicCells(const std::string& equation, graph2d::TDraw2D& plane) : plane_(plane) {
    plane_.CompilePostfix(equation, message_, program_);
  }

  // A program that did not compile is never run: its first evaluation reports the message.
  void StartFastPaths(const TFastPath::TOptions& options) {
    if (message_.empty()) fast_.emplace(program_, plane_.Variables(), options);
  }
  void DropFastPaths() { fast_.reset(); }
  std::uint64_t FastEvaluations() const { return fast_ ? fast_->Evaluations() : 0; }
  void BeginColumn(const TScanWindow& window) {
    if (fast_) fast_->BeginColumn(window);
  }

  bool Corner(TCorner corner, std::size_t row, TControl_Panel::TScanStatistics& statistics) {
    double& f = values_[static_cast<std::size_t>(corner)];
    if (fast_)
      if (const double* value = fast_->Find(row, corner, plane_.X, plane_.Y)) {
        f = *value;
        return true;
      }
    ++statistics.plain;
    f = plane_.EvaluatePostfix(program_, message_);
    return message_.empty();
  }
  TMark Mark() const { return Marks(values_[0], values_[1], values_[2]); }
  std::string Message() const { return message_; }

  std::size_t CleanRows(std::size_t row, double x, double y) {
    if (!fast_) return 0;
    clean_ = fast_->CleanRows(row, x, y);
    return clean_.rows.size();
  }
  TMark CleanMark(std::size_t k) const {
    const TCleanRow& r = clean_.rows[k];
    return Marks(r.low, r.high, r.right);
  }
  double CleanDown(std::size_t k) const { return clean_.rows[k].down; }
  double CleanX() const { return clean_.x; }
  double CleanNext(std::size_t, double) const { return clean_.next; }

 private:
  static TMark Marks(double f1, double f2, double f3) {
    return OppositeSigns(f1, f2) || OppositeSigns(f2, f3) ? TMark::Curve : TMark::None;
  }

  graph2d::TDraw2D& plane_;
  graph2d::TPostfixProgram program_;
  std::string message_;
  std::optional<TFastPath> fast_;
  double values_[3] = {0.0, 0.0, 0.0};
  TFastPath::TCleanRows clean_;
};

}  // namespace

std::string TControl_Panel::ScanCurve(const std::string& equation, TLayerColours colours) {
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  plane.X = plane.X1;
  TClassicCells cells(equation, plane);
  return RunScan(cells, scans_, ScanThreads, LastScan, colours);
}

}  // namespace controlpanel
