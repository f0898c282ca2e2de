// The equation solver at n = 100, 500 and 1,000 (Gauss–Jordan grows as n³) and the cam
// conversion of 10,000 to 1,000,000 points (linear).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "office/desk/CamData.h"
#include "office/desk/InkSystem.h"

namespace {

using namespace KvCADLib03::desk;

// A system with one solution: a dominant diagonal over small couplings.
LinearSystem System(int n) {
  LinearSystem s(n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) s.At(i, j) = i == j ? n + 1.0 : 1.0 / (i + j);
    s.At(i, n + 1) = i;
  }
  return s;
}

void BM_Solve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const LinearSystem start = System(n);
  for (auto _ : state) {
    state.PauseTiming();
    LinearSystem s = start;
    state.ResumeTiming();
    benchmark::DoNotOptimize(Solve(s));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Solve)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNCubed);

void BM_CamConvert(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  std::vector<std::string> lines{"编号   极角   极径"};
  lines.reserve(static_cast<size_t>(points) + 1);
  for (int i = 0; i < points; ++i)
    lines.push_back(std::to_string(i) + "," + std::to_string(i % 360) + ".5," + std::to_string(40 + i % 7) + ".25");
  for (auto _ : state) benchmark::DoNotOptimize(ConvertCamPoints(lines, CamDirection::PolarToCartesian));
  state.SetComplexityN(points);
}
BENCHMARK(BM_CamConvert)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
