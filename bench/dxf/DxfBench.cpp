// Reading and writing drawings of 10k, 100k and 1M mixed entities (lines, arcs, texts, block
// references with two attributes each). Reports entities and megabytes per second and the peak
// resident memory of each case on its own (the peak is reset before the case), with the memory
// it took per entity. The files are left in the working directory as dxf_bench_<N>.dxf for
// ezdxf_compare.py and report.py.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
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

// Resident memory in MB from /proc/self/status ("VmRSS" now, "VmHWM" the peak).
double StatusMb(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  return 0;
}

// Gives freed memory back and starts a new peak, so each case reports its own.
double StartPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusMb("VmRSS");
}

std::string PathFor(int n) { return "dxf_bench_" + std::to_string(n) + ".dxf"; }

void Report(benchmark::State& state, int n, double before, std::uintmax_t bytes) {
  const double peak = StatusMb("VmHWM");
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["peak_MB"] = peak;
  state.counters["bytes_per_entity"] = (peak - before) * 1024 * 1024 / n;
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void EnsureFile(int n) {
  if (!std::filesystem::exists(PathFor(n))) kv::dxf::WriteFile(*MakeDrawing(n), PathFor(n));
}

void BM_Write(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double before = StartPeak();
  auto doc = MakeDrawing(n);
  for (auto _ : state) kv::dxf::WriteFile(*doc, PathFor(n));
  Report(state, n, before, std::filesystem::file_size(PathFor(n)));
}

void BM_Read(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EnsureFile(n);
  const double before = StartPeak();
  for (auto _ : state) {
    auto doc = cad::Document::Create();
    kv::dxf::ReadFile(*doc, PathFor(n));
    benchmark::DoNotOptimize(doc->ModelSpace()->Count());
  }
  Report(state, n, before, std::filesystem::file_size(PathFor(n)));
}

// What opening a drawing, changing it and saving it costs in memory.
void BM_ReadSave(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EnsureFile(n);
  const std::string out = "dxf_bench_" + std::to_string(n) + ".saved.dxf";
  const double before = StartPeak();
  for (auto _ : state) {
    auto doc = cad::Document::Create();
    kv::dxf::ReadFile(*doc, PathFor(n));
    kv::dxf::WriteFile(*doc, out);
  }
  Report(state, n, before, std::filesystem::file_size(PathFor(n)));
  std::filesystem::remove(out);
}

BENCHMARK(BM_Write)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSave)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
