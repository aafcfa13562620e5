/*
 * Builds the plane's title from left to right, so with both modes on and only a close waiting,
 * caption X gives "X — faithful drawing, relations (closing when the drawing ends)".
 */
#include "BusyFeedback.h"

#include "RelationMode.h"

namespace platform {

std::string PlaneTitle(std::string_view caption, TDrawingModes modes, bool click_waiting,
                       bool close_waiting) {
  std::string title(caption);
  if (modes.faithful) (title += kTitleSeparator) += kFaithfulTitle;
  if (modes.relations) (title += modes.faithful ? ", " : kTitleSeparator) += kRelationsTitle;
  if (!click_waiting && !close_waiting) return title;
  title += " (";
  if (click_waiting) title += kWaitingForColumn;
  if (click_waiting && close_waiting) title += "; ";
  if (close_waiting) title += kClosingAfterDrawing;
  return title + ")";
}

}  // namespace platform
