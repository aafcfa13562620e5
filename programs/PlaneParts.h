// The panel's and the plane's controls that the plane's additions (zoom, menu, pointer tip)
// work through, for every window backend.
#pragma once

#include "PlaneViews.h"

namespace controlpanel {

// Needs the panel and the plane made.
platform::TPlaneParts PlaneParts();

}  // namespace controlpanel
