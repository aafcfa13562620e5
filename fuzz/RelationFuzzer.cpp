// The relation language, read and drawn. The input's lines are the relation, x1, x2, y1, y2
// (a missing or empty line keeps the panel's default, so that most inputs draw), the axes flag
// ("0" clears the box) and the values of K N R S T Z separated by spaces; the input's last byte
// picks the number of threads, whether the program's own thread stays live, the language of
// the messages, and whether the first line is the relation itself or the bytes from which
// TClassicWriter writes the two classic sides of one. Start runs on the headless program
// with a 40 by 40 plane.
//
// Invariants:
// - ParseRelation reads the text or says where it stopped: a span inside the text (or the one
//   character past its end), a message that names that character (but for a blank text).
// - Start in relation mode shows no box but those its ranges give (the ones the classic drawing
//   of `x` shows over them) and keeps no span, except that a text that cannot be read may show
//   its message as its only box instead, keeping its span for the equation box.
// - The picture holds only the two whites, the curve's blue, the red of axes and progress mark
//   and the region's colour; the bitmap keeps its size.
// - With its speed-up the drawing ends as the plain loop ends it: the same boxes and pixels; a
//   region-only relation (no `=`, `<=`, `>=`) with 1, 2 and 7 threads alike.
// - A text `A=B` whose sides are texts of the classic language that both languages read alike
//   (see TClassicReader) draws exactly what the classic drawing of `A-(B)` draws, wherever
//   that drawing ends without a box.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Application.h"
#include "ControlPanel.h"
#include "FuzzSupport.h"
#include "Graph2d_256_2005.h"
#include "Messages.h"
#include "Operations.h"
#include "PanelInputs.h"
#include "Relation.h"
#include "Render.h"

namespace {

constexpr int kPlaneSize = 40;
// Differing pixels a report lists.
constexpr int kPixelsShown = 10;
// The threads a region-only relation is drawn with, each compared with the plain loop.
constexpr unsigned kRegionThreads[] = {1, 2, 7};
// The threads any other relation is drawn with, one of them per input.
constexpr unsigned kThreads[] = {1, 2, 3, 7};

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

// Characters as the relation language counts them: code points of UTF-8, each byte that does
// not start a complete sequence counting as one.
std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t bytes = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 1;
    bool complete = at + bytes <= text.size();
    for (std::size_t k = 1; complete && k < bytes; ++k)
      complete = (static_cast<unsigned char>(text[at + k]) & 0xC0) == 0x80;
    at += complete ? bytes : 1;
  }
  return count;
}

// Whether the text holds only white space: the ASCII kinds and the no-break space that
// documents paste.
bool IsBlank(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, 2) == "\u00A0")
      at += 2;
    else if (std::string_view(" \t\n\r\f\v").find(text[at]) != std::string_view::npos)
      ++at;
    else
      return false;
  }
  return true;
}

// Whether the message names the character at `position` (counted from 1 for the reader), as
// the message table writes it.
bool NamesCharacter(std::string_view message, std::size_t position) {
  const std::string place =
      platform::Format(platform::TMessageId::RelationAt, {"", std::to_string(position + 1)});
  for (std::size_t at = message.find(place); at != std::string_view::npos;
       at = message.find(place, at + 1)) {
    const std::size_t after = at + place.size();
    if (after == message.size() || message[after] < '0' || message[after] > '9') return true;
  }
  return false;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads a text of the classic language as its compiler means it, so that the sides of A=B are
// texts the two languages read alike. The classic engine reads more than this: texts whose
// meaning is its own (it skips an empty group, so `x+()y` is x+y and `)n(` is n, and `sin()x`
// is sin(x)) are no classic texts to compare with.
//
//   sum     := ["+" | "-"] product {("+" | "-") product}
//   product := power {("*" | "/") power}
//   power   := primary ["^" primary]    a chain a^b^c: the classic language reads (a^b)^c
//   primary := number | variable | "pi" | function "(" sum ")" | "(" sum ")"
//   number  := digits [("." | ",") digits]
class TClassicReader {
 public:
  explicit TClassicReader(std::string_view text) : text_(text) {}

  bool Whole() { return Sum() && at_ == text_.size(); }

 private:
  bool Sum() {
    if (!Take('+')) Take('-');
    if (!Product()) return false;
    while (Take('+') || Take('-'))
      if (!Product()) return false;
    return true;
  }
  bool Product() {
    if (!Power()) return false;
    while (Take('*') || Take('/'))
      if (!Power()) return false;
    return true;
  }
  bool Power() { return Primary() && (!Take('^') || Primary()); }
  bool Primary() {
    if (Take('(')) return Sum() && Take(')');
    if (at_ < text_.size() && IsDigit(text_[at_])) return Number();
    std::string name;
    while (at_ < text_.size() && IsLetter(text_[at_]))
      name += char(text_[at_++] & ~0x20);  // upper case
    if (name == "PI" || (name.size() == 1 && graph2d::IsVariable(std::uint8_t(name[0]))))
      return true;
    for (const std::string_view function : {"ABS", "SIN", "SQR", "SQRT", "COS", "ARCTAN", "ARCSIN",
                                            "ARCCOS", "EXP", "LN", "TAN", "FA"})
      if (name == function) return Take('(') && Sum() && Take(')');
    return false;
  }
  bool Number() {
    Digits();
    const bool point = Take('.') || Take(',');
    return !point || Digits();
  }
  bool Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
    return at_ > start;
  }
  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Writes a classic text from bytes, by the grammar TClassicReader reads: so that a good part
// of the inputs compare A=B with the classic A-(B), which texts found by mutation alone seldom
// do. Each byte read picks one choice; once the bytes run out, every choice is the first.
class TClassicWriter {
 public:
  explicit TClassicWriter(std::string_view bytes) : bytes_(bytes) {}

  std::string Side() { return Sum(kDepth); }

 private:
  static constexpr int kDepth = 5;

  unsigned Pick(unsigned choices) {
    return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) % choices : 0;
  }
  // Each choice is read in its own statement, so that the bytes are read in the text's order.
  std::string Sum(int depth) {
    static constexpr std::string_view kSigns[] = {"", "", "-", "+"};
    std::string text(kSigns[Pick(4)]);
    text += Product(depth);
    while (depth > 0 && Pick(3) == 1) {
      text += Pick(2) == 0 ? "+" : "-";
      text += Product(depth - 1);
    }
    return text;
  }
  std::string Product(int depth) {
    std::string text = Power(depth);
    while (depth > 0 && Pick(3) == 1) {
      text += Pick(2) == 0 ? "*" : "/";
      text += Power(depth - 1);
    }
    return text;
  }
  std::string Power(int depth) {
    std::string text = Primary(depth);
    if (Pick(4) == 1) {
      text += "^";
      text += Primary(depth - 1);
    }
    return text;
  }
  std::string Primary(int depth) {
    static constexpr std::string_view kNames[] = {"x", "y", "X", "Y", "t",  "k",
                                                  "n", "r", "s", "z", "pi", "PI"};
    static constexpr std::string_view kFunctions[] = {
        "abs", "sin", "sqr", "sqrt", "cos", "arctan", "arcsin", "arccos", "exp", "ln", "tan", "fa"};
    std::string text;
    switch (depth > 0 ? Pick(8) : Pick(2)) {
      case 0:
        return std::string(kNames[Pick(std::size(kNames))]);
      case 1:
        return Number();
      case 2:
      case 3:
        text = kFunctions[Pick(std::size(kFunctions))];
        text += "(";
        text += Sum(depth - 1);
        return text + ")";
      case 4:
        return "(" + Sum(depth - 1) + ")";
      default:
        return std::string(kNames[Pick(2)]);
    }
  }
  std::string Number() {
    static constexpr std::string_view kPoints[] = {"", "", ".", ","};
    std::string text = std::to_string(Pick(1000));
    if (const std::string_view point = kPoints[Pick(4)]; !point.empty()) {
      text += point;
      text += std::to_string(Pick(100));
    }
    return text;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A side the classic language reads exactly as the relation language does.
bool IsClassicSide(std::string_view side) {
  return graph2d::EncodeExpression(side) != graph2d::kBadExpression && TClassicReader(side).Whole();
}

struct TOutcome {
  std::vector<std::string> errors;
  std::vector<std::uint8_t> pixels;
  std::optional<controlpanel::TControl_Panel::TTextSpan> span;
};

platform::THeadlessBackend& Backend() {
  return static_cast<platform::THeadlessBackend&>(platform::Application->Backend());
}

// Start as a user would press it with these inputs, in either language.
TOutcome Draw(controlpanel::TPanelInputs inputs, bool relations, unsigned threads, bool live) {
  controlpanel::TControl_Panel& panel = *controlpanel::Control_Panel;
  Backend().ClearErrors();
  inputs.relations = relations;
  controlpanel::TypeIntoPanel(inputs, panel);
  panel.ScanThreads = threads;
  Backend().StaysLive = live;
  panel.Button1.Click();
  Backend().StaysLive = false;
  TOutcome outcome{Backend().Errors(), {}, {}};
  if (relations && panel.LastError) outcome.span = panel.LastError;
  const platform::TBitmap& bitmap = *graph2d::Draw2D->Image1.Picture.Bitmap();
  if (bitmap.Width() != kPlaneSize || bitmap.Height() != kPlaneSize)
    fuzz::Fail("bitmap resized", inputs.equation);
  for (int row = 0; row < bitmap.Height(); ++row)
    outcome.pixels.insert(outcome.pixels.end(), bitmap.ScanLine(row),
                          bitmap.ScanLine(row) + bitmap.Width());
  return outcome;
}

// The drawing, or nothing when it only met the power's designed cost.
std::optional<TOutcome> DrawWithinBudget(const controlpanel::TPanelInputs& inputs, bool relations,
                                         unsigned threads = 0, bool live = false) {
  graph2d::ops::RefillPowerBudget();
  TOutcome outcome = Draw(inputs, relations, threads, live);
  if (graph2d::ops::PowerBudgetSpent()) return std::nullopt;
  return outcome;
}

void CheckParse(std::string_view text, const relation::TParsed& parsed) {
  if (parsed.relation) return;
  const relation::TParseError& error = parsed.error;
  const std::size_t characters = Characters(text);
  const bool inside = error.length >= 1 && error.position < characters &&
                      error.length <= characters - error.position;
  const bool just_past = error.position == characters && error.length == 1;
  if (!inside && !just_past)
    fuzz::Fail("the error's span lies outside the text",
               std::to_string(error.position) + "+" + std::to_string(error.length) + " of " +
                   std::to_string(characters) + ": " + error.message);
  // Only a text with nothing in it has no character to name.
  if (error.message == platform::Text(platform::TMessageId::RelationEmpty)) {
    if (!IsBlank(text)) fuzz::Fail("a text with something in it read as empty", text);
  } else if (!NamesCharacter(error.message, error.position)) {
    fuzz::Fail("the message does not name the character of its span", error.message);
  }
}

void CheckColours(const TOutcome& outcome, std::string_view text) {
  // The canvas matches white to the first white entry of the table, the cube's last.
  const std::uint8_t label_background =
      graph2d::Draw2D->Image1.Picture.Bitmap()->NearestIndex(platform::clWhite);
  for (const std::uint8_t index : outcome.pixels)
    if (index != graph2d::kIndexWhite && index != graph2d::kIndexBlue &&
        index != graph2d::kIndexRed && index != graph2d::kIndexRegion && index != label_background)
      fuzz::Fail("stray colour index", std::to_string(index) + " in " + std::string(text));
}

// The boxes that the ranges alone give: those of the classic drawing of `x`, which never fails
// to evaluate.
std::vector<std::string> RangeBoxes(controlpanel::TPanelInputs inputs) {
  inputs.equation = "x";
  return Draw(inputs, false, 0, false).errors;
}

// The boxes' texts, one after another, for a report.
std::string Joined(const std::vector<std::string>& errors) {
  std::string joined;
  for (const std::string& error : errors) joined += (joined.empty() ? "" : " / ") + error;
  return errors.empty() ? std::string("no box") : joined;
}

void CheckSameDrawing(const TOutcome& drawn, const TOutcome& reference, const std::string& what,
                      std::string_view text) {
  if (drawn.errors != reference.errors)
    fuzz::Fail((what + " changed the error boxes").c_str(),
               std::string(text) + " | " + Joined(drawn.errors) + " | " + Joined(reference.errors));
  if (drawn.pixels != reference.pixels) {
    // Where, for the report: the first few pixels that differ.
    int shown = 0;
    for (std::size_t i = 0; i < drawn.pixels.size() && shown < kPixelsShown; ++i)
      if (drawn.pixels[i] != reference.pixels[i]) {
        std::fprintf(stderr, "pixel column %zu, row %zu: %d, expected %d\n", i % kPlaneSize,
                     i / kPlaneSize, drawn.pixels[i], reference.pixels[i]);
        ++shown;
      }
    fuzz::Fail((what + " changed the picture").c_str(), text);
  }
}

// The sides of `A=B`, when the text is one comparison of that kind and nothing else.
std::optional<std::pair<std::string_view, std::string_view>> EquationSides(std::string_view text) {
  const std::size_t equal = text.find('=');
  if (equal == std::string_view::npos || text.find('=', equal + 1) != std::string_view::npos)
    return std::nullopt;
  return std::pair{text.substr(0, equal), text.substr(equal + 1)};
}

controlpanel::TParameterValues ReadValues(const std::string& line) {
  controlpanel::TParameterValues values;
  const char* at = line.c_str();
  for (const char letter : controlpanel::kParameterLetters) {
    char* end = nullptr;
    const double value = std::strtod(at, &end);
    if (end == at) break;
    if (std::isfinite(value)) values.Set(letter, value);
    at = end;
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Creates application, panel and plane; an empty equation ends the first scan at once.
  controlpanel::TPanelInputs none;
  none.equation.clear();
  headless::RenderPlane(none);
  graph2d::Draw2D->InitPlane(kPlaneSize, kPlaneSize);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines =
      Lines(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
  controlpanel::TPanelInputs inputs;
  inputs.equation = lines[0];
  if ((choice & 16) != 0) {
    // Both sides written as classic texts from the line's bytes.
    TClassicWriter writer(lines[0]);
    const std::string a = writer.Side();
    const std::string b = writer.Side();
    if (!TClassicReader(a).Whole() || !TClassicReader(b).Whole())
      fuzz::Fail("the classic writer wrote what its reader refuses", a + "=" + b);
    inputs.equation = a + "=" + b;
  }
  std::string* const ranges[] = {&inputs.x1, &inputs.x2, &inputs.y1, &inputs.y2};
  for (std::size_t i = 0; i < std::size(ranges); ++i)
    if (i + 1 < lines.size() && !lines[i + 1].empty()) *ranges[i] = lines[i + 1];
  inputs.axes = !(lines.size() > 5 && lines[5] == "0");
  if (lines.size() > 6) inputs.parameters = ReadValues(lines[6]);
  const unsigned threads = kThreads[choice % 4];
  const bool live = (choice & 4) != 0;
  platform::SetMessageLanguage((choice & 8) != 0 ? platform::TLanguage::English
                                                 : platform::TLanguage::Czech);
  const std::string& text = inputs.equation;

  const relation::TParsed parsed = relation::ParseRelation(text);
  CheckParse(text, parsed);

  const std::optional<TOutcome> plain = DrawWithinBudget(inputs, true);
  if (!plain) return -1;
  CheckColours(*plain, text);
  if (!parsed.relation) {
    const bool shows_parse_error = plain->errors == std::vector<std::string>{parsed.error.message};
    if (!shows_parse_error && plain->errors != RangeBoxes(inputs))
      fuzz::Fail("the drawing's boxes are neither the parse error nor the ranges'",
                 text + " | " + parsed.error.message + " | " + Joined(plain->errors));
    const bool same_span = plain->span && plain->span->from == parsed.error.position &&
                           plain->span->length == parsed.error.length;
    if (shows_parse_error ? !same_span : plain->span.has_value())
      fuzz::Fail("the drawing keeps another span than the parse error's", text);
  } else {
    if (plain->span) fuzz::Fail("a relation that was read left an error span", text);
    if (!plain->errors.empty() && plain->errors != RangeBoxes(inputs))
      fuzz::Fail("a relation that was read showed a box",
                 text + " | " + Joined(plain->errors) + " | " + Joined(RangeBoxes(inputs)));
    if (parsed.relation->RegionOnly()) {
      for (const unsigned n : kRegionThreads) {
        const std::optional<TOutcome> fast = DrawWithinBudget(inputs, true, n, live);
        if (!fast) return -1;
        CheckSameDrawing(*fast, *plain, "a region with " + std::to_string(n) + " threads", text);
      }
    } else {
      const std::optional<TOutcome> fast = DrawWithinBudget(inputs, true, threads, live);
      if (!fast) return -1;
      CheckSameDrawing(*fast, *plain, "the speed-up", text);
    }
  }

  const auto sides = EquationSides(text);
  if (!sides || !IsClassicSide(sides->first) || !IsClassicSide(sides->second)) return 0;
  controlpanel::TPanelInputs difference = inputs;
  difference.equation = std::string(sides->first) + "-(" + std::string(sides->second) + ")";
  const std::optional<TOutcome> classic = DrawWithinBudget(difference, false);
  if (!classic) return -1;
  if (!classic->errors.empty()) return 0;
  CheckSameDrawing(*plain, *classic, "reading A=B as a relation instead of A-(B)", text);
  return 0;
}
