// Reading a range of 2,000 x 10 cells (the table import's case): opening the workbook and taking
// every cell's text, as the import does. Target: well under a second. Also the writing side of
// the export: a new workbook of that size with its columns in text format, saved.
// The workbook is written once into the working directory as xlsx_bench.xlsx.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/xlsx/Workbook.h"

namespace {

constexpr int kRows = 2000, kColumns = 10;
const char* const kPath = "xlsx_bench.xlsx";

kv::xlsx::Workbook MakeTable() {
  auto book = kv::xlsx::Workbook::New();
  kv::xlsx::Sheet s = book.ActiveSheet();
  s.SetColumnFormat(1, kColumns, "@");
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      if (c % 2) s.SetText({r, c}, "螺栓 GB5782 M" + std::to_string(r % 48) + "×" + std::to_string(c * 10));
      else s.SetNumber({r, c}, r * 0.25 + c);
    }
  return book;
}

void BM_ReadRange(benchmark::State& state) {
  MakeTable().Save(kPath);
  size_t bytes = 0;
  for (auto _ : state) {
    const auto book = kv::xlsx::Workbook::Open(kPath);
    const kv::xlsx::Sheet s = book.ActiveSheet();
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c) bytes += s.Text({r, c}).size();
    bytes += static_cast<size_t>(s.RowHeight(1) + s.ColumnWidth(1));
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_ReadRange)->Unit(benchmark::kMillisecond);

void BM_WriteTable(benchmark::State& state) {
  for (auto _ : state) MakeTable().Save(kPath);
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_WriteTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
