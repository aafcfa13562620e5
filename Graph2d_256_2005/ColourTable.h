// The plane's colour table as InitPlane gives it to the bitmap: a 6-level colour cube with red
// varying fastest (the curve's blue, the axes' red and the undecided light blue among its
// entries), then white to the end.
#pragma once

#include <array>

#include "Graphics.h"

namespace graph2d {

std::array<platform::TRGBQuad, 256> StandardColourTable();

}  // namespace graph2d
