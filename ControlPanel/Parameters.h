// The six spare letters of the equation language (K, N, R, S, T, Z) as parameters: their
// values, families of one equation over a range of one letter, kept curves drawn under the
// current one, and the sweep of one letter saved as an animated PNG.
//
// How the windows use it: the panel holds the values (TControl_Panel::Parameters, the kept
// curves, the family); every Start writes the values into the plane's fields T, R, S, Z, K, N
// before it compiles, and the evaluators read a letter's field exactly where they would read a
// typed number. So a slider that moved sets Parameters and presses Start; "Keep Curve" calls
// KeepCurrentCurve; "Draw Family..." sets Family and presses Start (every Start, a zoom's
// included, draws the family while it is set; reset it for single curves). Saving and copying
// take the bitmap as it stands: it holds the family's or the kept curves' colours in its own
// colour table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace controlpanel {

// The letters in the order the Parameters window lists them.
inline constexpr std::array<char, 6> kParameterLetters = {'K', 'N', 'R', 'S', 'T', 'Z'};

// Whether the letter (either case) is one of the six.
bool IsParameterLetter(char letter);

// One value per letter; 0 until set, which is what the letters always read before.
struct TParameterValues {
  std::array<double, kParameterLetters.size()> values{};

  // The letter's value (either case); 0 for a letter that is not one of the six.
  double Of(char letter) const;
  // Sets the letter's value; false (nothing set) for a letter that is not one of the six.
  bool Set(char letter, double value);
  // "T = 1.5" for a legend or a message: the shortest text that reads back as the value.
  static std::string Label(char letter, double value);

  bool operator==(const TParameterValues&) const = default;
};

// The parameter letters the equation uses, upper case, in the order they first appear; empty
// when the text cannot be read (the drawing will say why). A relation (is_relation) is read in
// the relation language.
std::vector<char> LettersUsed(std::string_view equation, bool is_relation = false);

// A family: the equation drawn for `count` values of one letter, low to high, evenly spaced.
inline constexpr int kMinFamilyMembers = 2;
inline constexpr int kMaxFamilyMembers = 64;
// An animation: one frame per value.
inline constexpr int kMinAnimationFrames = 2;
inline constexpr int kMaxAnimationFrames = 1000;
// Frame time of an animation, in milliseconds.
inline constexpr int kDefaultFrameDelayMs = 100;
inline constexpr int kMinFrameDelayMs = 1;
inline constexpr int kMaxFrameDelayMs = 65535;

struct TSweep {
  char letter = 'T';
  double low = 0.0;
  double high = 1.0;
  int count = kMinFamilyMembers;  // members of a family, or frames of an animation

  bool operator==(const TSweep&) const = default;
};

// The sweep's values: low, then evenly spaced, the last exactly high.
std::vector<double> SweepValues(const TSweep& sweep);

// "T = 0.37778" for one of the sweep's values, in a legend or a message: the shortest decimal
// within a ten-thousandth of the step between values, so neighbours stay apart and the text
// stays short.
std::string SweepLabel(const TSweep& sweep, double value);

// A number no other kept curve of this run has: a drawing marks the curve it drew by it, as
// the list's positions shift when a Keep Curve during the drawing drops the oldest.
std::uint64_t NewKeptCurveId();

// A curve kept under later drawings: its equation text and the values it was drawn with.
struct TKeptCurve {
  std::string equation;
  TParameterValues values;
  // Whether the equation is a relation (the mode it was kept in), else a classic equation.
  bool relation = false;
  // The message it last stopped with, once shown: the same message is not shown again at every
  // redraw.
  std::string reported = {};
  std::uint64_t id = NewKeptCurveId();
};
// At most this many kept curves, each in its own colour; keeping one more drops the oldest.
inline constexpr std::size_t kMaxKeptCurves = 8;

// Keeps the panel's current equation with the current values as the newest kept curve (the
// panel must exist); every later Start draws it under the current curve.
void KeepCurrentCurve();
// Removes every kept curve; the next Start draws without them.
void ClearKeptCurves();

// Draws the sweep of one letter with the panel's current inputs, one frame per value (the
// family unset meanwhile), into the bytes of an animated PNG whose frames show delay_ms each.
// The plane is left showing the last frame and the values are restored. Returns false with the
// reason when there is no picture (another drawing took over, or encoding failed); messages of
// frames that stopped are in `stopped` (one line each, naming the value).
bool EncodeSweep(const TSweep& sweep, int delay_ms, std::vector<std::uint8_t>& apng,
                 std::string& error, std::vector<std::string>& stopped);

// Draws the sweep of one letter with the panel's current inputs and writes it as an animated
// PNG, one frame per value, each shown delay_ms; the file is replaced only once complete.
// The plane is left showing the last frame. Returns false with the reason when the file
// could not be written; messages of frames that stopped are in `stopped` (one line each,
// naming the value).
bool SaveSweep(const TSweep& sweep, int delay_ms, const std::string& path, std::string& error,
               std::vector<std::string>& stopped);

}  // namespace controlpanel
