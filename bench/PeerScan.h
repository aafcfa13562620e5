// The plain sign-change scan that the peers share: three evaluations per grid point of a
// side by side plane (500 unless told), the running point moved by sums, a count of the marked
// points instead of a picture.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace bench {

inline constexpr int kPeerPlaneSize = 500;

template <class TReal, class TEvaluate>
long PeerScan(TReal x1, TReal x2, TReal y1, TReal y2, int side, TEvaluate&& f) {
  const TReal dx = (x2 - x1) / side, dy = (y2 - y1) / side;
  const auto opposite = [](TReal a, TReal b) { return (a > 0 && b < 0) || (a < 0 && b > 0); };
  long marked = 0;
  TReal x = x1;
  do {
    TReal y = y1;
    do {
      const TReal f1 = f(x, y);
      y += dy;
      const TReal f2 = f(x, y);
      x += dx;
      const TReal f3 = f(x, y);
      y -= dy;
      x -= dx;
      if (opposite(f1, f2) || opposite(f2, f3)) ++marked;
      y += dy;
    } while (!(y > y2));
    x += dx;
  } while (!(x > x2));
  return marked;
}

// Arguments: the equation (or its name), then x1 x2 y1 y2, then the side (optional), so that
// a peer computes the same grid as the renderer's --size.
inline bool PeerArguments(int argc, char** argv, double window[4], int& side) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: %s EQUATION X1 X2 Y1 Y2 [SIDE]\n", argv[0]);
    return false;
  }
  for (int i = 0; i < 4; ++i) window[i] = std::strtod(argv[2 + i], nullptr);
  side = argc == 7 ? std::atoi(argv[6]) : kPeerPlaneSize;
  return side > 0;
}

}  // namespace bench
