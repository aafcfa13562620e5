// The Parameters window, whatever the window system: one row per parameter letter with its value
// box, a slider between two editable ends, and a play button that sweeps the value from end to
// end and back at a steady pace. The window backends show the rows and feed in what the user
// does; this class keeps the texts, turns slider positions into values and back, paces the
// sweeps, and asks the program (through TParameterLinks) to set a value and draw.
//
// Every value the slider or a sweep gives is the shortest decimal within half a slider step of
// the position, read back as the value box reads it: so the value drawn is exactly the number
// the box shows, and the same text given to the renderer (--set T=TEXT) draws the same picture.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A slider has this many steps from its low end to its high end.
inline constexpr int kSliderSteps = 1000;
// A slider's ends when the window opens.
inline constexpr std::string_view kDefaultSliderLow = "-5";
inline constexpr std::string_view kDefaultSliderHigh = "5";
// A sweep takes this long from one end to the other, however long each drawing takes.
inline constexpr double kSweepLegSeconds = 4.0;
// How often a sweep moves on, in milliseconds; each move draws once.
inline constexpr int kSweepTickMs = 40;
// Frames of a sweep saved as an animation, one end to the other.
inline constexpr int kSavedSweepFrames = 41;

// What the window works through, given by the program.
struct TParameterLinks {
  std::vector<char> letters;                // every parameter letter, in its usual order
  std::function<std::vector<char>()> used;  // those the equation uses, first use first
  std::function<double(char)> value;        // the letter's value now
  std::function<void(char, double)> set;    // sets the letter's value
  // Draws the sweep of one letter from low to high (kSavedSweepFrames frames) and writes it as
  // an animated PNG file; false when nothing was written. message: the reason, or which frames
  // stopped with a message.
  std::function<bool(char letter, double low, double high, const std::string& path,
                     std::string& message)>
      save_sweep;
  // Asks for a Start with the current inputs, as the user's press of it; the backend presses
  // it from its next round of events, once however often it was asked meanwhile.
  std::function<void()> draw;
  // Error boxes the program has shown so far, counted as each opens.
  std::function<std::uint64_t()> error_boxes;
};

struct TParameterRow {
  char letter = 0;
  std::string value_text;  // as the value box shows it
  std::string low_text{kDefaultSliderLow}, high_text{kDefaultSliderHigh};
  double low = -5.0, high = 5.0;  // the ends as read
  int position = kSliderSteps / 2;
  bool playing = false;
  double phase = 0.0;     // of a sweep: 0 to 2 runs low, high, low again
  double phase_at = 0.0;  // the time the phase was taken, in seconds
};

class TParameterSliders {
 public:
  // read reads a box's text as the range boxes read theirs, throwing what they throw (an
  // overflow); the rows start at the program's values.
  TParameterSliders(TParameterLinks links, std::function<double(std::string_view)> read);

  // The rows: the letters the equation uses first, then the others in their usual order. The
  // order is taken again by Reorder, when the window is shown or comes back to the front, so
  // that no row moves under the user's pointer.
  const std::vector<TParameterRow>& Rows() const { return rows_; }
  const TParameterRow& Row(char letter) const;
  // Takes the order again; true when it changed.
  bool Reorder();
  // The values may have changed elsewhere (the command line): the rows show them.
  void Refresh();

  // The slider moved to a position: the value set and drawn. A sweep of the row stops.
  void MoveSlider(char letter, int position);
  // A value typed into the box (Return): set and drawn. Nothing changes, and the reason comes
  // back, when the text cannot be read.
  std::optional<std::string> TypeValue(char letter, std::string_view text);
  // An end typed: the slider keeps the value where it can, and ends that are equal are refused.
  std::optional<std::string> TypeEnd(char letter, bool high, std::string_view text);
  // Starts or stops the row's sweep at the time now (seconds, any steady clock).
  void Play(char letter, bool on, double now);
  bool Playing() const;
  // Moves every sweep on to the time now and draws once; false when no row plays. Every sweep
  // stops, without drawing, once an error box has opened since the last step: a drawing that
  // stops with a message would otherwise open a box at every step, and a box that the next
  // step replaces at once can never be read nor the sweep stopped behind it.
  bool Tick(double now);

 private:
  TParameterRow& RowOf(char letter);
  void SetFromPosition(TParameterRow& row, int position);
  void SetValue(TParameterRow& row, double value, std::string text);
  int PositionOf(const TParameterRow& row, double value) const;

  TParameterLinks links_;
  std::function<double(std::string_view)> read_;
  std::vector<TParameterRow> rows_;
  std::uint64_t error_boxes_ = 0;  // as counted at the last step of a sweep
};

// The Starts the window asks for, paced: asked for many times between two rounds of events
// (a drag sends moves faster than anything draws), Start is pressed once, from the next round.
// A press during a drawing restarts it, as the user's press does, kMaxNestedPresses deep at
// most (well below the depth past which the panel ignores a Start). A press that would go
// deeper waits until the presses under way have returned, and is then pressed with the inputs
// of that time, so the latest value is never lost. While presses keep coming that fast (a drag
// over drawings slower than its moves), each waits so for the drawing under way to end rather
// than restart it, until a drawing ends with no press waiting: restarting at every move would
// end no drawing at all, where waiting shows a whole picture for every drawing's time.
//
// Before every press the screen is brought up to date with the plane (show): the picture a
// drawing just finished would otherwise be wiped by the next press unseen, since the window
// systems paint only after the messages posted meanwhile, and the next press is one of them.
inline constexpr int kMaxNestedPresses = 4;
class TPacedStart {
 public:
  // post has the backend call Run from its next round of events; show paints at once what the
  // plane holds and the screen does not show yet; press presses Start.
  TPacedStart(std::function<void()> post, std::function<void()> show, std::function<void()> press)
      : post_(std::move(post)), show_(std::move(show)), press_(std::move(press)) {}
  void Request();
  void Run();

 private:
  std::function<void()> post_, show_, press_;
  bool posted_ = false;
  bool deferred_ = false;
  bool catching_up_ = false;  // presses wait for the drawing under way instead of restarting it
  int pressing_ = 0;
};

// The sweep's phase (0 to 2: low to high, back to low) as a slider position.
int SweepPosition(double phase);

}  // namespace platform
