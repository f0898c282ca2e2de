// Reading and writing drawings of 10k, 100k and 1M mixed entities (lines, arcs, texts, block
// references with two attributes each). Reports entities per second and the process's peak
// resident memory so far (sizes run in ascending order, so the peak belongs to the current size).
// The files are left in the working directory as dxf_bench_<N>.dxf for ezdxf_compare.py.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/dxf/Dxf.h"

namespace {

namespace cad = kv::cad;

std::shared_ptr<cad::Document> MakeDrawing(int n) {
  auto doc = cad::Document::Create();
  auto def = doc->GetBlocks().Add({0, 0, 0}, "明细栏");
  def->AddLine({0, 0, 0}, {180, 0, 0});
  def->AddAttribute(3.5, 0, "代号", {2, 2, 0}, "代号", "Q517-201");
  def->AddAttribute(3.5, 0, "名称", {40, 2, 0}, "名称", "齿轮轴");
  auto ms = doc->ModelSpace();
  for (int i = 0; i < n; ++i) {
    double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    switch (i % 4) {
      case 0: ms->AddLine({x, y, 0}, {x + 5, y + 3, 0}); break;
      case 1: ms->AddArc({x, y, 0}, 2.5, 0.5, 2.0); break;
      case 2: ms->AddText("技术要求 " + std::to_string(i), {x, y, 0}, 3.5); break;
      default: ms->InsertBlock({x, y, 0}, "明细栏", 1, 1, 1, 0); break;
    }
  }
  return doc;
}

double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

std::string PathFor(int n) { return "dxf_bench_" + std::to_string(n) + ".dxf"; }

void BM_Write(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto doc = MakeDrawing(n);
  for (auto _ : state) kv::dxf::WriteFile(*doc, PathFor(n));
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["peak_MB"] = PeakMb();
}

void BM_Read(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  {
    std::ifstream probe(PathFor(n));
    if (!probe) kv::dxf::WriteFile(*MakeDrawing(n), PathFor(n));
  }
  for (auto _ : state) {
    auto doc = cad::Document::Create();
    kv::dxf::ReadFile(*doc, PathFor(n));
    benchmark::DoNotOptimize(doc->ModelSpace()->Count());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["peak_MB"] = PeakMb();
}

BENCHMARK(BM_Write)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
