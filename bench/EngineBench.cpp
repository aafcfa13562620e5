// Evaluations per second of the engine against the same equations written by hand, and
// against muparser; the whole headless scan against a native three-evaluation loop; and the
// relation scan against the classic scan of the same F.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BatchEvaluator.h"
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
  const char* name;
  const char* text;
  const char* muparser_text;
};

const TEquation kEquations[] = {
    {"default", "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2"},
    {"trig", "sin(x*y)-cos(x+y)^2+ln(abs(x)+1)", "sin(x*y)-cos(x+y)^2+ln(abs(x)+1)"},
    {"root", "sqrt(x^2+y^2)-arctan(y)", "sqrt(x^2+y^2)-atan(y)"},
};

void SetPerEvaluation(benchmark::State& state) {
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(ScanPoints().size()));
}

graph2d::TPostfixProgram Compile(graph2d::TDraw2D& plane, const char* text) {
  graph2d::TPostfixProgram program;
  std::string message;
  plane.CompilePostfix(text, message, program);
  return program;
}

// The many-point evaluator as the scan's speed-up uses it: lines of points at one x, in
// blocks. Per point it is comparable with the others, though it meets fewer points: the
// scan's corners are shared between cells.
void BM_Evaluator(benchmark::State& state) {
  const TEquation& eq = kEquations[state.range(0)];
  graph2d::TDraw2D plane;
  const graph2d::TPostfixProgram program = Compile(plane, eq.text);
  graph2d::TBatchEvaluator evaluator(program, plane.Variables());
  constexpr int kLines = 502;
  const double step = 3.5 / 500;
  std::vector<double> ys;
  for (int j = 0; j < kLines; ++j) ys.push_back(-2 + j * step);
  evaluator.SetRows(ys);
  graph2d::TBatchEvaluator::TScratch scratch;
  std::vector<double> values(ys.size());
  std::vector<std::uint8_t> failed(ys.size());
  constexpr std::size_t kBlock = 32;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i)
      for (std::size_t from = 0; from < ys.size(); from += kBlock)
        evaluator.EvaluateLine(-2 + i * step, from, std::min(from + kBlock, ys.size()), scratch,
                               values.data() + from, failed.data() + from);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kLines * kLines);
}

// One point per call, through the program's own entry point.
void BM_EvaluatePostfix(benchmark::State& state) {
  const TEquation& eq = kEquations[state.range(0)];
  graph2d::TDraw2D plane;
  const graph2d::TPostfixProgram program = Compile(plane, eq.text);
  std::string message;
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

// The hand-written function, called directly so that the compiler can inline it.
template <double (*Native)(double, double)>
void BM_Native(benchmark::State& state) {
  const std::vector<TPoint>& points = ScanPoints();
  std::vector<double> values(points.size());
  for (auto _ : state) {
    for (std::size_t k = 0; k < points.size(); ++k) values[k] = Native(points[k].x, points[k].y);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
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

// The whole headless Start with as many threads as the argument says; 0 is the plain loop
// alone.
void BM_HeadlessScan(benchmark::State& state) {
  controlpanel::TPanelInputs inputs;
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(headless::RenderPlane(inputs, threads).bitmap);
}

// The scan's own loop and running sums with the hand-written equation: three evaluations
// per grid point, the sign test and the plotting.
void BM_NativeScan(benchmark::State& state) {
  headless::RenderPlane({});  // the program and its plane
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

// A relation against the classic text of the same F, through the whole headless Start: the
// relation scan costs at most a fifth more where it draws the same curve, and a relation of
// inequalities alone evaluates once per grid point where the classic scan evaluates three
// times (the counter says how often per grid point each evaluated, the speed-up included).
struct TRelationPair {
  const char* name;
  const char* relation;
  const char* classic;
  const char* low;
  const char* high;
};
const TRelationPair kRelationPairs[] = {
    {"sine", "y=sin(x)", "y-(sin(x))", "-5", "5"},
    {"default", "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2 = 0", "((x+y)^3+(y-x)^2)*x^2-2*(x+y)^2", "-2",
     "1.5"},
    {"disc", "x^2+y^2<1", "x^2+y^2-(1)", "-2", "2"},
};
constexpr int kRelationSides[] = {500, 2000};
constexpr unsigned kRelationThreads[] = {1, 2};

void RelationScan(benchmark::State& state, const TRelationPair& pair, bool relation, int side,
                  unsigned threads) {
  controlpanel::TPanelInputs inputs;
  inputs.equation = relation ? pair.relation : pair.classic;
  inputs.relations = relation;
  inputs.x1 = inputs.y1 = pair.low;
  inputs.x2 = inputs.y2 = pair.high;
  inputs.axes = false;
  for (auto _ : state)
    benchmark::DoNotOptimize(headless::RenderPlane(inputs, threads, side).bitmap);
  const auto& scan = controlpanel::Control_Panel->LastScan;
  state.counters["per_point"] =
      static_cast<double>(scan.plain + scan.fast) / (double(side + 1) * double(side + 1));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  using Fn = void (*)(benchmark::State&);
  const Fn natives[] = {BM_Native<bench::NativeDefault>, BM_Native<bench::NativeTrig>,
                        BM_Native<bench::NativeRoot>};
  std::vector<std::pair<std::string, std::string>> ratios;
  for (int i = 0; i < 3; ++i) {
    const std::string name = kEquations[i].name;
    const auto add = [i](const std::string& title, Fn fn) {
      benchmark::RegisterBenchmark(title.c_str(), fn)->Arg(i)->Unit(benchmark::kMillisecond);
    };
    add("Evaluator/" + name, BM_Evaluator);
    add("EvaluatePostfix/" + name, BM_EvaluatePostfix);
    add("Native/" + name, natives[i]);
    add("Muparser/" + name, BM_Muparser);
    for (const char* measured : {"EvaluatePostfix/"})
      for (const char* reference : {"Native/", "Muparser/"})
        ratios.emplace_back(measured + name + "/" + std::to_string(i),
                            reference + name + "/" + std::to_string(i));
  }
  for (const int threads : {0, 1, 2, 4})
    benchmark::RegisterBenchmark("HeadlessScan", BM_HeadlessScan)
        ->Arg(threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  benchmark::RegisterBenchmark("NativeScan", BM_NativeScan)->Unit(benchmark::kMillisecond);
  for (const char* threads : {"1", "2", "4"})
    ratios.emplace_back(std::string("HeadlessScan/") + threads + "/real_time", "NativeScan");
  for (const TRelationPair& pair : kRelationPairs)
    for (const int side : kRelationSides)
      for (const unsigned threads : kRelationThreads) {
        const std::string tail = std::string(pair.name) + "/" + std::to_string(side) + "px/" +
                                 std::to_string(threads) + "threads";
        for (const bool relation : {true, false})
          benchmark::RegisterBenchmark(
              ((relation ? "RelationScan/" : "ClassicScan/") + tail).c_str(),
              [&pair, relation, side, threads](benchmark::State& state) {
                RelationScan(state, pair, relation, side, threads);
              })
              ->Unit(benchmark::kMillisecond)
              ->UseRealTime();
        ratios.emplace_back("RelationScan/" + tail + "/real_time",
                            "ClassicScan/" + tail + "/real_time");
      }
  bench::TRatioReporter reporter(ratios);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
