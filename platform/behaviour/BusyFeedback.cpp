#include "BusyFeedback.h"

namespace platform {

std::string PlaneTitle(std::string_view caption, bool faithful, bool click_waiting,
                       bool close_waiting) {
  std::string title(caption);
  if (faithful) (title += kTitleSeparator) += kFaithfulTitle;
  if (!click_waiting && !close_waiting) return title;
  title += " (";
  if (click_waiting) title += kWaitingForColumn;
  if (click_waiting && close_waiting) title += "; ";
  if (close_waiting) title += kClosingAfterDrawing;
  return title + ")";
}

}  // namespace platform
