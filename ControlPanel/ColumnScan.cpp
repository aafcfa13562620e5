#include "ColumnScan.h"

#include <algorithm>
#include <bit>

#include "Application.h"

namespace controlpanel {
namespace {

using graph2d::TStatus;

bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Zeros never form a sign change.
bool OppositeSigns(double a, double b) {
  return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0);
}

}  // namespace

TColumnScan::TColumnScan(const graph2d::TPostfixProgram& program, graph2d::TDraw2D& plane)
    : plane_(plane), evaluator_(program, plane) {}

void TColumnScan::PlanY() {
  const double y1 = plane_.Y1, dy = plane_.DY, y2 = plane_.Y2;
  if (y_.valid && Same(y_.y1, y1) && Same(y_.dy, dy) && Same(y_.y2, y2)) return;
  y_ = TYRows{y1, dy, y2, true, {}, {}, {}, {}, TStep::None, false, true, ++generations_};
  double y = y1;
  for (;;) {
    // Only overflow can fail a sum; which sum failed decides when playback raises it.
    TStatus s = TStatus::Ok;
    double up = 0.0, down = 0.0, next = 0.0;
    up = graph2d::ops::Add(y, dy, s);
    if (s != TStatus::Ok) {
      y_.fault_step = TStep::Up;
    } else {
      down = graph2d::ops::Sub(up, dy, s);
      if (s != TStatus::Ok) {
        y_.fault_step = TStep::Down;
      } else {
        next = graph2d::ops::Add(down, dy, s);
        if (s != TStatus::Ok) y_.fault_step = TStep::Next;
      }
    }
    if (!y_.up.empty() && !Same(y, y_.up.back())) y_.chained = false;
    y_.y.push_back(y);
    y_.up.push_back(up);
    y_.down.push_back(down);
    y_.next.push_back(next);
    if (y_.fault_step != TStep::None) return;
    if (next > y2) return;
    // A step below the resolution of the running value would leave the loop going round
    // for ever without handling events: the scan stops there instead.
    if (!(next > y)) {
      y_.too_small = true;
      return;
    }
    y = next;
  }
}

void TColumnScan::PlanX(std::size_t rows) {
  x_.resize(rows);
  right_.resize(rows);
  left_.resize(rows);
  x_rows_ = rows;
  x_fault_step_ = TStep::None;
  x_steady_ = false;
  const double dx = plane_.DX;
  double x = plane_.X;
  for (std::size_t j = 0; j < rows; ++j) {
    x_[j] = x;
    TStatus s = TStatus::Ok;
    right_[j] = graph2d::ops::Add(x, dx, s);
    if (s != TStatus::Ok) {
      x_fault_step_ = TStep::Right;
      x_rows_ = j + 1;
      return;
    }
    left_[j] = graph2d::ops::Sub(right_[j], dx, s);
    if (s != TStatus::Ok) {
      x_fault_step_ = TStep::Left;
      x_rows_ = j + 1;
      return;
    }
    // Once X comes back to itself, every later row repeats this one.
    if (Same(left_[j], x)) {
      x_steady_ = j == 0;
      std::fill(x_.begin() + std::ptrdiff_t(j) + 1, x_.end(), x);
      std::fill(right_.begin() + std::ptrdiff_t(j) + 1, right_.end(), right_[j]);
      std::fill(left_.begin() + std::ptrdiff_t(j) + 1, left_.end(), x);
      return;
    }
    x = left_[j];
  }
}

std::uint32_t TColumnScan::Enqueue(double x, double y) {
  px_.push_back(x);
  py_.push_back(y);
  return std::uint32_t(px_.size() - 1);
}

bool TColumnScan::Fail(std::uint32_t index, double x, double y) {
  plane_.X = x;
  plane_.Y = y;
  const TStatus s = status_[index];
  if (graph2d::IsFault(s)) platform::RaiseFault(graph2d::FaultOf(s));
  platform::MessageDlg(graph2d::MessageOf(s), platform::TMsgDlgType::mtError, platform::mbOK, 0);
  return false;
}

bool TColumnScan::Play(std::size_t rows) {
  // The first row in which anything goes wrong; the rows before it only test signs.
  std::size_t clean = 0;
  while (clean < rows && status_[f1_[clean]] == TStatus::Ok && status_[f2_[clean]] == TStatus::Ok &&
         status_[f3_[clean]] == TStatus::Ok)
    ++clean;
  const bool ends_in_fault = x_fault_step_ != TStep::None || y_.fault_step != TStep::None;
  if (ends_in_fault && clean == rows) --clean;  // the last row is played step by step

  for (std::size_t j = 0; j < clean; ++j) {
    const double f1 = values_[f1_[j]], f2 = values_[f2_[j]], f3 = values_[f3_[j]];
    if (OppositeSigns(f1, f2) || OppositeSigns(f2, f3)) {
      plane_.PointA.x = left_[j];
      plane_.PointA.y = y_.down[j];
      plane_.PlotPoint(plane_.PointA, graph2d::kIndexBlue);
    }
  }
  if (clean == rows) {
    plane_.X = left_[rows - 1];
    plane_.Y = y_.next[rows - 1];
    if (y_.too_small && rows == y_.y.size()) {
      platform::MessageDlg(graph2d::kStepTooSmall, platform::TMsgDlgType::mtError, platform::mbOK,
                           0);
      return false;
    }
    return true;
  }

  // The row where the column ends: its steps one by one, in the scan's order.
  const std::size_t j = clean;
  const bool last = j + 1 == rows;
  const TStep x_fault = last ? x_fault_step_ : TStep::None;
  const TStep y_fault = last && rows == y_.y.size() ? y_.fault_step : TStep::None;
  const auto fault_at = [&](TStep step) {
    if (x_fault == step || y_fault == step) platform::RaiseFault(platform::TFaultKind::Overflow);
  };
  plane_.X = x_[j];
  plane_.Y = y_.y[j];
  if (status_[f1_[j]] != TStatus::Ok) return Fail(f1_[j], x_[j], y_.y[j]);
  fault_at(TStep::Up);
  plane_.Y = y_.up[j];
  if (status_[f2_[j]] != TStatus::Ok) return Fail(f2_[j], x_[j], y_.up[j]);
  fault_at(TStep::Right);
  plane_.X = right_[j];
  if (status_[f3_[j]] != TStatus::Ok) return Fail(f3_[j], right_[j], y_.up[j]);
  fault_at(TStep::Down);
  plane_.Y = y_.down[j];
  fault_at(TStep::Left);
  plane_.X = left_[j];
  const double f1 = values_[f1_[j]], f2 = values_[f2_[j]], f3 = values_[f3_[j]];
  if (OppositeSigns(f1, f2) || OppositeSigns(f2, f3)) {
    plane_.PointA.x = left_[j];
    plane_.PointA.y = y_.down[j];
    plane_.PlotPoint(plane_.PointA, graph2d::kIndexBlue);
  }
  fault_at(TStep::Next);
  // Not reached: a row that ends the column fails in one of the steps above.
  return false;
}

bool TColumnScan::RunSteady() {
  const std::size_t rows = x_rows_;
  if (!x_steady_ || !y_.chained || y_.fault_step != TStep::None || y_.too_small ||
      !previous_steady_ || previous_generation_ != y_.generation ||
      previous_value_.size() != rows || !Same(previous_right_[0], x_[0]))
    return false;
  // New points: the first row's lower-left corner, then every row's upper-right corner.
  px_.assign(rows + 1, right_[0]);
  px_[0] = x_[0];
  py_.resize(rows + 1);
  py_[0] = y_.y[0];
  std::copy_n(y_.up.begin(), rows, py_.begin() + 1);
  values_.resize(rows + 1);
  status_.resize(rows + 1);
  evaluator_.Evaluate(px_.data(), py_.data(), rows + 1, values_.data(), status_.data());
  if (std::any_of(status_.begin(), status_.end(), [](TStatus s) { return s != TStatus::Ok; }))
    return false;

  const double* left = previous_value_.data();  // the upper-left corners, row by row
  const double* right = values_.data() + 1;
  double below = values_[0];  // the lower-left corner
  for (std::size_t j = 0; j < rows; ++j) {
    const double f1 = below, f2 = left[j], f3 = right[j];
    if (OppositeSigns(f1, f2) || OppositeSigns(f2, f3)) {
      plane_.PointA.x = left_[j];
      plane_.PointA.y = y_.down[j];
      plane_.PlotPoint(plane_.PointA, graph2d::kIndexBlue);
    }
    below = f2;
  }
  plane_.X = left_[rows - 1];
  plane_.Y = y_.next[rows - 1];
  previous_value_.assign(right, right + rows);
  return true;
}

void TColumnScan::KeepRightCorners(std::size_t rows) {
  previous_right_.assign(right_.begin(), right_.begin() + std::ptrdiff_t(rows));
  previous_up_.assign(y_.up.begin(), y_.up.begin() + std::ptrdiff_t(rows));
  previous_generation_ = y_.generation;
  previous_steady_ = x_steady_ && x_fault_step_ == TStep::None;
}

bool TColumnScan::Run() {
  PlanY();
  PlanX(y_.y.size());
  const std::size_t rows = x_rows_;
  if (RunSteady()) {
    KeepRightCorners(rows);
    return true;
  }

  // Every corner gets a result: a new point to evaluate, or one evaluated before.
  px_.clear();
  py_.clear();
  f1_.resize(rows);
  f2_.resize(rows);
  f3_.resize(rows);
  const bool right_reached = x_fault_step_ != TStep::Right;
  for (std::size_t j = 0; j < rows; ++j) {
    const bool reached = j + 1 < rows || right_reached;
    f3_[j] = reached ? Enqueue(right_[j], y_.up[j]) : 0;
  }
  std::vector<std::uint32_t> carried_rows;
  for (std::size_t j = 0; j < rows; ++j) {
    if (j < previous_right_.size() && Same(previous_right_[j], x_[j]) &&
        Same(previous_up_[j], y_.up[j])) {
      f2_[j] = std::uint32_t(-1);  // filled in below, after the new points
      carried_rows.push_back(std::uint32_t(j));
    } else {
      f2_[j] = Enqueue(x_[j], y_.up[j]);
    }
    f1_[j] = j > 0 && Same(x_[j], x_[j - 1]) && Same(y_.y[j], y_.up[j - 1])
                 ? f2_[j - 1]
                 : Enqueue(x_[j], y_.y[j]);
  }
  const std::size_t n = px_.size();
  values_.resize(n + carried_rows.size());
  status_.resize(n + carried_rows.size());
  evaluator_.Evaluate(px_.data(), py_.data(), n, values_.data(), status_.data());
  // Values carried over from the previous column passed there, so they pass here too.
  for (std::size_t c = 0; c < carried_rows.size(); ++c) {
    const std::size_t j = carried_rows[c];
    values_[n + c] = previous_value_[j];
    status_[n + c] = TStatus::Ok;
    f2_[j] = std::uint32_t(n + c);
    if (j + 1 < rows && f1_[j + 1] == std::uint32_t(-1)) f1_[j + 1] = std::uint32_t(n + c);
  }

  if (!Play(rows)) return false;
  // This column's top-right corners are the next column's top-left corners, row by row.
  previous_value_.resize(rows);
  for (std::size_t j = 0; j < rows; ++j) previous_value_[j] = values_[f3_[j]];
  KeepRightCorners(rows);
  return true;
}

}  // namespace controlpanel
