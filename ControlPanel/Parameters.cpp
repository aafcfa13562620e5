// The parameter letters' values, sweeps and kept curves. Drawing them is Start's
// (Scan.cpp, FaithfulDrawing.cpp, Layers.cpp); this file only holds and names them.
#include "Parameters.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ControlPanel.h"
#include "Decimal.h"
#include "Expression.h"
#include "Relation.h"

namespace controlpanel {
namespace {

char Upper(char letter) {
  return letter >= 'a' && letter <= 'z' ? char(letter - 'a' + 'A') : letter;
}

// Where the letter stands in kParameterLetters, or nothing.
std::optional<std::size_t> Slot(char letter) {
  const auto* at = std::ranges::find(kParameterLetters, Upper(letter));
  if (at == kParameterLetters.end()) return std::nullopt;
  return std::size_t(at - kParameterLetters.begin());
}

}  // namespace

bool IsParameterLetter(char letter) {
  return Slot(letter).has_value();
}

double TParameterValues::Of(char letter) const {
  const auto slot = Slot(letter);
  return slot ? values[*slot] : 0.0;
}

bool TParameterValues::Set(char letter, double value) {
  const auto slot = Slot(letter);
  if (!slot) return false;
  values[*slot] = value;
  return true;
}

std::string TParameterValues::Label(char letter, double value) {
  return std::string(1, Upper(letter)) + " = " + platform::ShortestDecimal(value);
}

std::vector<char> LettersUsed(std::string_view equation, bool is_relation) {
  std::vector<char> used;
  if (is_relation) {
    const relation::TParsed parsed = relation::ParseRelation(equation);
    if (!parsed.relation) return used;
    // In the order the text names them: the atoms follow the text, and so do their items.
    for (const relation::TAtom& atom : parsed.relation->atoms)
      for (const graph2d::TPostfixItem& item : atom.program)
        if (IsParameterLetter(char(item.Tag)) &&
            std::ranges::find(used, char(item.Tag)) == used.end())
          used.push_back(char(item.Tag));
    return used;
  }
  const std::string encoded = graph2d::EncodeExpression(equation);
  if (encoded == graph2d::kBadExpression) return used;
  // Letters stay letters in the encoding; numbers are digits and every name a code of its own.
  for (const char c : encoded)
    if (IsParameterLetter(c) && std::ranges::find(used, c) == used.end()) used.push_back(c);
  return used;
}

std::vector<double> SweepValues(const TSweep& sweep) {
  std::vector<double> values;
  if (sweep.count < 1) return values;
  const long double low = sweep.low, span = static_cast<long double>(sweep.high) - sweep.low;
  const int last = sweep.count - 1;
  for (int i = 0; i < last; ++i) values.push_back(double(low + span * i / last));
  values.push_back(sweep.high);
  return values;
}

std::string SweepLabel(const TSweep& sweep, double value) {
  constexpr long double kFractionOfStep = 1e-4L;
  const long double step =
      std::fabs(static_cast<long double>(sweep.high) - sweep.low) / std::max(sweep.count - 1, 1);
  return std::string(1, Upper(sweep.letter)) + " = " +
         platform::ShortestDecimalWithin(value, step * kFractionOfStep);
}

std::uint64_t NewKeptCurveId() {
  static std::atomic<std::uint64_t> last = 0;
  return ++last;
}

void KeepCurrentCurve() {
  TControl_Panel& panel = *Control_Panel;
  if (panel.Kept.size() >= kMaxKeptCurves) panel.Kept.erase(panel.Kept.begin());
  panel.Kept.push_back(
      {.equation = panel.EditRov.Text(), .values = panel.Parameters, .relation = panel.Relations});
}

void ClearKeptCurves() {
  Control_Panel->Kept.clear();
}

}  // namespace controlpanel
