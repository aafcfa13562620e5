// The sweep of one letter: one Start per value, each picture kept as a frame of an animated
// PNG.
#include <string>
#include <utility>

#include "Application.h"
#include "AtomicFile.h"
#include "ControlPanel.h"
#include "FloatFault.h"
#include "Graph2d_256_2005.h"
#include "Messages.h"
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
  if (sweep.count < kMinAnimationFrames || sweep.count > kMaxAnimationFrames ||
      delay_ms < kMinFrameDelayMs || delay_ms > kMaxFrameDelayMs) {
    error = "an animation takes " + std::to_string(kMinAnimationFrames) + " to " +
            std::to_string(kMaxAnimationFrames) + " frames of " + std::to_string(kMinFrameDelayMs) +
            " to " + std::to_string(kMaxFrameDelayMs) + " ms";
    return false;
  }
  TControl_Panel& panel = *Control_Panel;
  const TPanelRestore restore(panel);
  platform::picture::TApngEncoder encoder(delay_ms);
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
      messages.push_back(platform::Localized(fault.what()));
    }
    if (panel.DrawingsStarted() != before + 1) {
      error = "another drawing began while the sweep was drawn";
      return false;
    }
    if (platform::Application->Backend().EndRequested()) {
      error = "the program is ending";
      return false;
    }
    for (const std::string& message : messages)
      stopped.push_back(SweepLabel(sweep, value) + ": " + message);
    if (!encoder.AddFrame(*graph2d::Draw2D->Image1.Picture.Bitmap(), error)) return false;
  }
  return encoder.Finish(apng, error);
}

bool SaveSweep(const TSweep& sweep, int delay_ms, const std::string& path, std::string& error,
               std::vector<std::string>& stopped) {
  std::vector<std::uint8_t> apng;
  return EncodeSweep(sweep, delay_ms, apng, error, stopped) &&
         platform::picture::WriteFileAtomically(path, apng, error);
}

}  // namespace controlpanel
