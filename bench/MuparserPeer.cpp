// A peer for the renderer as a whole process: the plain scan with muparser evaluating the
// equation's text in double.
#include <muParser.h>

#include <cstdio>

#include "PeerScan.h"

int main(int argc, char** argv) {
  double w[4];
  int side = 0;
  if (!bench::PeerArguments(argc, argv, w, side)) return 2;
  double vx = 0.0, vy = 0.0;
  mu::Parser parser;
  parser.DefineVar("x", &vx);
  parser.DefineVar("y", &vy);
  parser.SetExpr(argv[1]);
  const long marked =
      bench::PeerScan<double>(w[0], w[1], w[2], w[3], side, [&](double x, double y) {
        vx = x;
        vy = y;
        return parser.Eval();
      });
  std::printf("%ld\n", marked);
}
