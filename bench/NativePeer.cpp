// A peer for the renderer as a whole process: the plain scan with the equation written by
// hand, in long double. The equation is named: default, trig, waves or root.
#include <cstdio>
#include <cstring>

#include "NativeEquations.h"
#include "PeerScan.h"

int main(int argc, char** argv) {
  double w[4];
  int side = 0;
  if (!bench::PeerArguments(argc, argv, w, side)) return 2;
  double (*f)(double, double) = std::strcmp(argv[1], "default") == 0 ? bench::NativeDefault
                                : std::strcmp(argv[1], "trig") == 0  ? bench::NativeTrig
                                : std::strcmp(argv[1], "waves") == 0 ? bench::NativeWaves
                                : std::strcmp(argv[1], "root") == 0  ? bench::NativeRoot
                                                                     : nullptr;
  if (f == nullptr) {
    std::fprintf(stderr, "unknown equation %s\n", argv[1]);
    return 2;
  }
  const long marked =
      bench::PeerScan<long double>(w[0], w[1], w[2], w[3], side, [f](long double x, long double y) {
        return static_cast<long double>(f(static_cast<double>(x), static_cast<double>(y)));
      });
  std::printf("%ld\n", marked);
}
