// Evaluations per second of the engine against the same equations written by hand, and
// against muparser; and the whole headless scan against a native three-evaluation loop.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <string>
#include <vector>

#include "ControlPanel.h"
#include "FloatFault.h"
#include "Graph2d_256_2005.h"
#include "NativeEquations.h"
#include "RatioReporter.h"
#include "Render.h"

namespace {

struct TPoint {
  double x, y;
};

// The points a default drawing evaluates: each grid point, one step up, one step up-right.
const std::vector<TPoint>& ScanPoints() {
  static const std::vector<TPoint> points = [] {
    std::vector<TPoint> p;
    const double dx = 3.5 / 500, dy = 3.5 / 500;
    for (int i = 0; i <= 500; ++i)
      for (int j = 0; j <= 500; ++j) {
        const double x = -2 + i * dx, y = -2 + j * dy;
        p.push_back({x, y});
        p.push_back({x, y + dy});
        p.push_back({x + dx, y + dy});
      }
    return p;
  }();
  return points;
}

struct TEquation {
  const char* text;
  const char* muparser_text;
  double (*native)(double, double);
};

const TEquation kEquations[] = {
    {"((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", bench::NativeDefault},
    {"sin(x*y)-cos(x+y)^2+ln(abs(x)+1)", "sin(x*y)-cos(x+y)^2+ln(abs(x)+1)", bench::NativeTrig},
    {"sqrt(x^2+y^2)-arctan(y)", "sqrt(x^2+y^2)-atan(y)", bench::NativeRoot},
};

void SetPerEvaluation(benchmark::State& state) {
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(ScanPoints().size()));
}

void BM_Evaluator(benchmark::State& state) {
  const TEquation& eq = kEquations[state.range(0)];
  graph2d::TDraw2D plane;
  graph2d::TPostfixProgram program;
  std::string message;
  plane.CompilePostfix(eq.text, message, program);
  for (auto _ : state) {
    double sum = 0;
    for (const TPoint& p : ScanPoints()) {
      plane.X = p.x;
      plane.Y = p.y;
      sum += plane.EvaluatePostfix(program, message);
    }
    benchmark::DoNotOptimize(sum);
  }
  SetPerEvaluation(state);
}

void BM_Native(benchmark::State& state) {
  const TEquation& eq = kEquations[state.range(0)];
  for (auto _ : state) {
    double sum = 0;
    for (const TPoint& p : ScanPoints()) {
      double x = p.x, y = p.y;
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(y);
      sum += eq.native(x, y);
    }
    benchmark::DoNotOptimize(sum);
  }
  SetPerEvaluation(state);
}

void BM_Muparser(benchmark::State& state) {
  const TEquation& eq = kEquations[state.range(0)];
  double x = 0, y = 0;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.DefineVar("y", &y);
  parser.SetExpr(eq.muparser_text);
  for (auto _ : state) {
    double sum = 0;
    for (const TPoint& p : ScanPoints()) {
      x = p.x;
      y = p.y;
      sum += parser.Eval();
    }
    benchmark::DoNotOptimize(sum);
  }
  SetPerEvaluation(state);
}

void BM_HeadlessScan(benchmark::State& state) {
  render::TPanelInputs inputs;
  for (auto _ : state) benchmark::DoNotOptimize(render::RenderPlane(inputs).bitmap);
}

// The scan's own loop and running sums with the hand-written equation: three evaluations
// per grid point, the sign test and the plotting.
void BM_NativeScan(benchmark::State& state) {
  render::RenderPlane({});  // the program and its plane
  graph2d::TDraw2D& plane = *graph2d::Draw2D;
  using platform::StoreDouble;
  for (auto _ : state) {
    const double x1 = -2, x2 = 1.5, y1 = -2, y2 = 1.5;
    const double dx = StoreDouble((static_cast<long double>(x2) - x1) / 500);
    const double dy = StoreDouble((static_cast<long double>(y2) - y1) / 500);
    double x = x1;
    do {
      double y = y1;
      do {
        const double f1 = bench::NativeDefault(x, y);
        y = StoreDouble(static_cast<long double>(y) + dy);
        const double f2 = bench::NativeDefault(x, y);
        x = StoreDouble(static_cast<long double>(x) + dx);
        const double f3 = bench::NativeDefault(x, y);
        y = StoreDouble(static_cast<long double>(y) - dy);
        x = StoreDouble(static_cast<long double>(x) - dx);
        if ((f1 > 0 && f2 < 0) || (f1 < 0 && f2 > 0) || (f2 > 0 && f3 < 0) || (f2 < 0 && f3 > 0))
          plane.PlotPoint({x, y, 0}, graph2d::kIndexBlue);
        y = StoreDouble(static_cast<long double>(y) + dy);
      } while (!(y > y2));
      x = StoreDouble(static_cast<long double>(x) + dx);
    } while (!(x > x2));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Evaluator)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Native)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Muparser)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeScan)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::pair<std::string, std::string>> ratios;
  for (const char* arg : {"0", "1", "2"}) {
    const std::string a = std::string("/") + arg;
    ratios.emplace_back("BM_Evaluator" + a, "BM_Native" + a);
    ratios.emplace_back("BM_Evaluator" + a, "BM_Muparser" + a);
  }
  ratios.emplace_back("BM_HeadlessScan", "BM_NativeScan");
  bench::TRatioReporter reporter(ratios);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
