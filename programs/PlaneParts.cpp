/*
 * Gathers the panel's and the plane's controls, with callbacks into them, into one structure that
 * the window code works through. The callbacks look at the panel and the plane when they are
 * called, so they answer with the state of that moment. Texts from the family dialog are checked
 * here before they reach the panel as a sweep. Both windows must outlive the result, since its
 * callbacks refer to them.
 */
#include "PlaneParts.h"

#include <charconv>

#include "ControlPanel.h"
#include "Decimal.h"
#include "Drawing.h"
#include "FloatFault.h"
#include "Graph2d_256_2005.h"
#include "Messages.h"
#include "Parameters.h"

namespace controlpanel {
namespace {

// The family dialog's texts as a sweep, or why they cannot be one.
std::optional<std::string> ReadFamily(const platform::TFamilyTexts& texts, TSweep& sweep) {
  // Fills sweep step by step, so after a refusal it may be half set and the caller must discard
  // it.
  if (!IsParameterLetter(texts.letter)) return "Choose one of the letters K, N, R, S, T and Z.";
  sweep.letter = texts.letter;
  try {
    // The ends read as the range boxes read theirs.
    sweep.low = platform::Val(texts.low);
    sweep.high = platform::Val(texts.high);
  } catch (const platform::EFault& fault) {
    return "A value of the family is too large: " + platform::Localized(fault.what()) + ".";
  }
  // Compared as numbers, so two different texts that read as the same value are refused too.
  if (sweep.low == sweep.high)
    return "The family's low and high values must differ: both are " +
           platform::ShortestDecimal(sweep.low) + ".";
  const std::string_view count = texts.count;
  int members = 0;
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), members);
  // from_chars stops at the first character that is no digit: "12x" gives 12 with end at the x, so
  // the end test is what refuses it. Leading blanks and a plus sign are refused as well.
  if (count.empty() || error != std::errc() || end != count.data() + count.size() ||
      members < kMinFamilyMembers || members > kMaxFamilyMembers)
    return "The number of members must be a whole number from " +
           std::to_string(kMinFamilyMembers) + " to " + std::to_string(kMaxFamilyMembers) + ".";
  sweep.count = members;
  return std::nullopt;
}

platform::TParameterCommands ParameterCommands(TControl_Panel& panel) {
  platform::TParameterCommands commands;
  platform::TParameterLinks& sliders = commands.sliders;
  sliders.letters.assign(kParameterLetters.begin(), kParameterLetters.end());
  sliders.used = [&panel] { return LettersUsed(panel.EditRov.Text(), panel.Relations); };
  sliders.value = [&panel](char letter) { return panel.Parameters.Of(letter); };
  // A value set from the Parameters window draws one curve again, not the family.
  sliders.set = [&panel](char letter, double value) {
    panel.Parameters.Set(letter, value);
    panel.Family.reset();
  };
  sliders.error_boxes = [] {
    return platform::Application != nullptr ? platform::Application->ErrorBoxesShown() : 0;
  };
  sliders.save_sweep = [](char letter, double low, double high, const std::string& path,
                          std::string& message) {
    std::vector<std::string> stopped;
    const TSweep sweep{
        .letter = letter, .low = low, .high = high, .count = platform::kSavedSweepFrames};
    // On failure the message stays as SaveSweep left it. On success it is rebuilt from the stopped
    // lines, one per row, so true with a non-empty message means a saved sweep in which something
    // stopped.
    if (!SaveSweep(sweep, kDefaultFrameDelayMs, path, message, stopped)) return false;
    message.clear();
    for (const std::string& line : stopped) message += (message.empty() ? "" : "\n") + line;
    return true;
  };
  commands.keep_curve = [] { KeepCurrentCurve(); };
  commands.clear_kept_curves = [] { ClearKeptCurves(); };
  commands.has_kept_curves = [&panel] { return !panel.Kept.empty(); };
  commands.draw_family =
      [&panel](const platform::TFamilyTexts& texts) -> std::optional<std::string> {
    // Read into a local sweep, so a refused text leaves the panel's family as it was.
    TSweep sweep;
    if (auto why = ReadFamily(texts, sweep)) return why;
    panel.Family = sweep;
    return std::nullopt;
  };
  return commands;
}

}  // namespace

platform::TPlaneParts PlaneParts() {
  TControl_Panel& panel = *Control_Panel;
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  return platform::TPlaneParts{
      .window = plane,
      .panel = panel,
      .image = plane.Image1,
      .ranges = {&panel.EditX1, &panel.EditX2, &panel.EditY1, &panel.EditY2},
      .start = panel.Button1,
      // The fields the latest Start read its ranges into: the drawing on the plane.
      .shown =
          [&plane] {
            return platform::TView{plane.X1, plane.X2, plane.Y1, plane.Y2};
          },
      .faithful = panel.Faithful,
      .relations = panel.Relations,
      .equation = panel.EditRov,
      .equals_label = panel.StaticText1,
      .unread = [&panel]() -> std::optional<platform::TTextSpan> {
        // Empty when the panel holds no error, so there is no place to mark.
        if (!panel.LastError) return std::nullopt;
        return platform::TTextSpan{panel.LastError->from, panel.LastError->length};
      },
      .undecided =
          [&plane](int col, int row) {
            // The tests run left to right: a missing bitmap, or a position past its right or
            // bottom edge, answers false before ScanLine is reached.
            const platform::TBitmap* bitmap = plane.Image1.Picture.Bitmap();
            return bitmap != nullptr && col < bitmap->Width() && row < bitmap->Height() &&
                   IsUndecidedIndex(bitmap->ScanLine(row)[col]);
          },
      .parameters = ParameterCommands(panel),
  };
}

}  // namespace controlpanel
