// The sweep of one letter: one Start per value, each picture kept as a frame of an animated
// PNG.
#include <utility>

#include "AtomicFile.h"
#include "ControlPanel.h"
#include "FloatFault.h"
#include "Graph2d_256_2005.h"
#include "Parameters.h"
#include "PngFile.h"

namespace controlpanel {
namespace {

// Puts the panel's values, family and message sink back however the sweep ends.
class TPanelRestore {
 public:
  explicit TPanelRestore(TControl_Panel& panel)
      : panel_(panel),
        values_(panel.Parameters),
        family_(std::move(panel.Family)),
        sink_(panel.CollectMessages) {
    panel.Family.reset();
  }
  ~TPanelRestore() {
    panel_.Parameters = values_;
    panel_.Family = std::move(family_);
    panel_.CollectMessages = sink_;
  }
  TPanelRestore(const TPanelRestore&) = delete;
  TPanelRestore& operator=(const TPanelRestore&) = delete;

 private:
  TControl_Panel& panel_;
  TParameterValues values_;
  std::optional<TSweep> family_;
  std::vector<std::string>* sink_;
};

}  // namespace

bool EncodeSweep(const TSweep& sweep, int delay_ms, std::vector<std::uint8_t>& apng,
                 std::string& error, std::vector<std::string>& stopped) {
  TControl_Panel& panel = *Control_Panel;
  const TPanelRestore restore(panel);
  std::vector<std::vector<std::uint8_t>> frames;
  for (const double value : SweepValues(sweep)) {
    panel.Parameters.Set(sweep.letter, value);
    std::vector<std::string> messages;
    panel.CollectMessages = &messages;
    const std::uint64_t before = panel.DrawingsStarted();
    // Start itself, not its button: a fault ends this frame only and is collected with the
    // messages, where the button would show it in a box at every frame.
    try {
      panel.Construction(&panel.Button1);
    } catch (const platform::EFault& fault) {
      messages.emplace_back(fault.what());
    }
    if (panel.DrawingsStarted() != before + 1) {
      error = "another drawing began while the sweep was drawn";
      return false;
    }
    for (const std::string& message : messages)
      stopped.push_back(SweepLabel(sweep, value) + ": " + message);
    const platform::TBitmap& bitmap = *graph2d::Draw2D->Image1.Picture.Bitmap();
    std::vector<std::uint8_t>& frame = frames.emplace_back();
    frame.reserve(std::size_t(bitmap.Width()) * std::size_t(bitmap.Height()));
    for (int row = 0; row < bitmap.Height(); ++row)
      frame.insert(frame.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + bitmap.Width());
  }
  return platform::picture::EncodePaletteApng(*graph2d::Draw2D->Image1.Picture.Bitmap(), frames,
                                              delay_ms, apng, error);
}

bool SaveSweep(const TSweep& sweep, int delay_ms, const std::string& path, std::string& error,
               std::vector<std::string>& stopped) {
  std::vector<std::uint8_t> apng;
  return EncodeSweep(sweep, delay_ms, apng, error, stopped) &&
         platform::picture::WriteFileAtomically(path, apng, error);
}

}  // namespace controlpanel
