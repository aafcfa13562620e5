/*
 * Composes a window title from a caption and two independent waiting flags.
 */
#include "BusyFeedback.h"

namespace platform {

std::string WaitingTitle(std::string_view caption, bool click_waiting, bool close_waiting) {
  std::string title(caption);
  // Without this return, a title with nothing waiting would end in " ()".
  if (!click_waiting && !close_waiting) return title;
  title += " (";
  if (click_waiting) title += kWaitingForColumn;
  if (click_waiting && close_waiting) title += "; ";
  if (close_waiting) title += kClosingAfterDrawing;
  return title + ")";
}

}  // namespace platform
