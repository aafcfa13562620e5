/*
 * Keeps each row's texts, ends, position and sweep phase in step with the program's values, which
 * it reads and sets through links_. Slider moves and sweep steps meet in SetFromPosition, which
 * turns a position into a short decimal text and reads that text back as the value; typed values
 * go the other way, through PositionOf. TPacedStart stands apart: it merges requests for a press
 * into one posted Run and limits how deep presses nest.
 */
#include "ParameterSliders.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "Decimal.h"
#include "Messages.h"

namespace platform {
namespace {

// The value at a slider position between the ends, and the shortest text within half a step.
long double HalfStep(const TParameterRow& row) {
  return std::fabs(static_cast<long double>(row.high) - row.low) / kSliderSteps / 2;
}

}  // namespace

// Phase 0.25 gives 250 on the way up; 1.5 folds back to 0.5 and gives 500 on the way down.
int SweepPosition(double phase) {
  const double up = phase <= 1.0 ? phase : 2.0 - phase;
  return std::clamp(int(std::lround(up * kSliderSteps)), 0, kSliderSteps);
}

TParameterSliders::TParameterSliders(TParameterLinks links,
                                     std::function<double(std::string_view)> read)
    : links_(std::move(links)), read_(std::move(read)) {
  for (const char letter : links_.letters) {
    TParameterRow row;
    row.letter = letter;
    rows_.push_back(row);
  }
  for (TParameterRow& row : rows_) {
    row.low = read_(row.low_text);
    row.high = read_(row.high_text);
  }
  Refresh();
  Reorder();
}

const TParameterRow& TParameterSliders::Row(char letter) const {
  for (const TParameterRow& row : rows_)
    if (row.letter == letter) return row;
  throw std::out_of_range("not a parameter letter");
}

TParameterRow& TParameterSliders::RowOf(char letter) {
  return const_cast<TParameterRow&>(std::as_const(*this).Row(letter));
}

// Replaces rows_, so references from Row or RowOf must not be kept across a call. Used letters
// that have no row are skipped.
bool TParameterSliders::Reorder() {
  std::vector<char> order = links_.used ? links_.used() : std::vector<char>{};
  for (const char letter : links_.letters)
    if (std::find(order.begin(), order.end(), letter) == order.end()) order.push_back(letter);
  std::vector<TParameterRow> sorted;
  for (const char letter : order)
    if (std::any_of(rows_.begin(), rows_.end(), [&](const auto& r) { return r.letter == letter; }))
      sorted.push_back(Row(letter));
  const bool changed =
      !std::equal(sorted.begin(), sorted.end(), rows_.begin(), rows_.end(),
                  [](const auto& a, const auto& b) { return a.letter == b.letter; });
  rows_ = std::move(sorted);
  return changed;
}

void TParameterSliders::Refresh() {
  for (TParameterRow& row : rows_) {
    const double value = links_.value(row.letter);
    // Text that still reads as the value is kept, so a box holding 0.50 is not rewritten.
    if (row.value_text.empty() || read_(row.value_text) != value)
      row.value_text = ShortestDecimal(value);
    row.position = PositionOf(row, value);
  }
}

int TParameterSliders::PositionOf(const TParameterRow& row, double value) const {
  const long double span = static_cast<long double>(row.high) - row.low;
  // Equal ends would divide by zero, and a NaN has no int value; both rest at the low end. Ends
  // may run downwards: from 5 to -5, the value 0 gives -5 / -10 * 1000 = 500.
  if (span == 0 || !std::isfinite(value)) return 0;
  const long double at = (value - static_cast<long double>(row.low)) / span * kSliderSteps;
  return int(std::clamp<long double>(std::round(at), 0, kSliderSteps));
}

void TParameterSliders::SetValue(TParameterRow& row, double value, std::string text) {
  row.value_text = std::move(text);
  links_.set(row.letter, value);
}

void TParameterSliders::SetFromPosition(TParameterRow& row, int position) {
  row.position = std::clamp(position, 0, kSliderSteps);
  const long double at =
      row.low + (static_cast<long double>(row.high) - row.low) * row.position / kSliderSteps;
  // With ends -5 and 5, position 503 is 0.03 and half a step is 0.005; the value set is what the
  // text reads as, not the computed point.
  const std::string text = ShortestDecimalWithin(double(at), HalfStep(row));
  SetValue(row, read_(text), text);
}

void TParameterSliders::MoveSlider(char letter, int position) {
  TParameterRow& row = RowOf(letter);
  row.playing = false;
  // A typed 0.004 between -5 and 5 sits at position 500; a move reported to that same position
  // must not round it away.
  if (position == row.position && read_(row.value_text) == links_.value(letter)) return;
  SetFromPosition(row, position);
  links_.draw();
}

std::optional<std::string> TParameterSliders::TypeValue(char letter, std::string_view text) {
  TParameterRow& row = RowOf(letter);
  double value = 0;
  try {
    // Read before the row is touched, so a failure leaves the value and a running sweep as they
    // were.
    value = read_(text);
  } catch (const std::exception& error) {
    return Localized(error.what());
  }
  row.playing = false;
  row.position = PositionOf(row, value);
  SetValue(row, value, std::string(text));
  links_.draw();
  return std::nullopt;
}

std::optional<std::string> TParameterSliders::TypeEnd(char letter, bool high,
                                                      std::string_view text) {
  TParameterRow& row = RowOf(letter);
  double end = 0;
  try {
    end = read_(text);
  } catch (const std::exception& error) {
    return Localized(error.what());
  }
  if (end == (high ? row.low : row.high))
    return std::string("The slider's ends must differ: both would be ") + ShortestDecimal(end) +
           ".";
  (high ? row.high_text : row.low_text) = std::string(text);
  (high ? row.high : row.low) = end;
  // The value stays; the slider shows where it lies between the new ends.
  row.position = PositionOf(row, read_(row.value_text));
  return std::nullopt;
}

void TParameterSliders::Play(char letter, bool on, double now) {
  TParameterRow& row = RowOf(letter);
  row.playing = on;
  if (!on) return;
  // Counted afresh, so boxes opened before this start do not stop the sweep at its first step.
  if (links_.error_boxes) error_boxes_ = links_.error_boxes();
  // From where the slider stands, upwards unless it is at the top.
  const double up = double(row.position) / kSliderSteps;
  row.phase = row.position >= kSliderSteps ? 1.0 : up;
  row.phase_at = now;
}

bool TParameterSliders::Playing() const {
  return std::any_of(rows_.begin(), rows_.end(), [](const auto& row) { return row.playing; });
}

bool TParameterSliders::Tick(double now) {
  if (links_.error_boxes && Playing()) {
    const std::uint64_t shown = links_.error_boxes();
    if (shown != error_boxes_) {
      error_boxes_ = shown;
      for (TParameterRow& row : rows_) row.playing = false;
      return false;
    }
  }
  bool moved = false;
  for (TParameterRow& row : rows_) {
    if (!row.playing) continue;
    // The phase follows elapsed time, not the number of steps: at 1.9, one second of a four-second
    // leg adds 0.25, and 2.15 wraps to 0.15.
    row.phase = std::fmod(row.phase + (now - row.phase_at) / kSweepLegSeconds, 2.0);
    row.phase_at = now;
    SetFromPosition(row, SweepPosition(row.phase));
    moved = true;
  }
  if (moved) links_.draw();
  return moved;
}

void TPacedStart::Request() {
  if (posted_) return;
  posted_ = true;
  post_();
}

void TPacedStart::Run() {
  // Cleared before pressing, so a Request made during the press posts another Run.
  posted_ = false;
  // Four presses may nest; a fifth is deferred, and from then on a single one under way is enough
  // to defer the next.
  if (pressing_ >= (catching_up_ ? 1 : kMaxNestedPresses)) {
    deferred_ = true;
    catching_up_ = true;
    return;
  }
  struct TCount {
    int& n;
    explicit TCount(int& count) : n(count) { ++n; }
    ~TCount() { --n; }
  } count(pressing_);
  if (show_) show_();
  press_();
  if (pressing_ != 1) return;
  // The outermost press has returned: what waited is pressed from the next round, and the
  // presses wait again while they keep coming.
  catching_up_ = deferred_;
  if (deferred_) {
    deferred_ = false;
    Request();
  }
}

}  // namespace platform
