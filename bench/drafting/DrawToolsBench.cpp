// The drawing tools at drawing scale: a purge of thousands of definitions, nested and not,
// a layer move of a large selection, and a symbol command in a drawing full of symbol blocks.
// Each case times the command alone (the drawing is built with the timer paused) at N = 10k and
// 100k and fits the growth; the cost must be linear, the purge's twenty passes included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "drafting/drawtools/DrawTool.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"

namespace {

namespace cad = kv::cad;

class Bench {
 public:
  static Bench& Get() {
    static Bench b;
    return b;
  }
  // A new empty drawing, active, answering prompts from the returned queue.
  std::shared_ptr<cad::QueueInputDriver> NewDrawing() {
    if (doc) app_->Close(doc);
    doc = app_->NewDocument();
    auto input = std::make_shared<cad::QueueInputDriver>();
    doc->Utility().SetInputDriver(input);
    return input;
  }
  // DrawTool.<method> as the host runs it, in one undo step, dialogs answered by `script`.
  void Run(const std::string& method, const std::string& script = {}) {
    kv::forms::Script lines(script);
    kv::forms::ScriptDriver driver(lines);
    kv::forms::MemoryTranscript transcript;
    kv::forms::DriverScope scope(driver, &transcript);
    doc->StartCommand(method);
    kv::com::Invoke(tool_, method);
    doc->EndCommand();
  }
  std::shared_ptr<cad::Document> doc;

 private:
  Bench() {
    auto& reg = kv::com::Registry::Current();
    reg.LoadLibrary(KV_KVDLL_PATH);
    if (!reg.IsRegistered("KvCADLib02.DrawTool"))
      reg.Register<KvCADLib02::DrawTool>("KvCADLib02.DrawTool");
    app_ = cad::Application::Create("/tmp");
    running_ = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app_);
    tool_ = reg.CreateObject("KvCADLib02.DrawTool");
  }
  std::shared_ptr<cad::Application> app_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
  kv::vb::ObjectPtr tool_;
};

// n definitions: half referenced from model space, half in unreferenced chains three deep.
void FillDefinitions(cad::Document& doc, int64_t n, const std::string& prefix) {
  auto& blocks = doc.GetBlocks();
  for (int64_t i = 0; i < n / 2; ++i) {
    const std::string name = prefix + "Used" + std::to_string(i);
    blocks.Add({0, 0, 0}, name)->AddLine({0, 0, 0}, {1, 0, 0});
    doc.ModelSpace()->InsertBlock({static_cast<double>(i), 0, 0}, name, 1, 1, 1, 0);
  }
  for (int64_t i = 0; i + 2 < n / 2; i += 3) {
    const std::string a = prefix + "A" + std::to_string(i), b = prefix + "B" + std::to_string(i),
                      c = prefix + "C" + std::to_string(i);
    blocks.Add({0, 0, 0}, c)->AddCircle({0, 0, 0}, 1);
    blocks.Add({0, 0, 0}, b)->InsertBlock({0, 0, 0}, c, 1, 1, 1, 0);
    blocks.Add({0, 0, 0}, a)->InsertBlock({0, 0, 0}, b, 1, 1, 1, 0);
  }
}

// Times DrawTool.<method> alone: `build(input)` makes the drawing with the timer paused and
// returns what the check needs; `check()` names what went wrong afterwards, or nothing.
template <class Build, class Check>
void TimeCommand(benchmark::State& state, const std::string& method, const std::string& script,
                 Build build, Check check) {
  auto& b = Bench::Get();
  try {
    for (auto _ : state) {
      state.PauseTiming();
      build(*b.NewDrawing());
      state.ResumeTiming();
      b.Run(method, script);
      state.PauseTiming();
      if (const char* wrong = check()) {
        state.SkipWithError(wrong);
        break;
      }
      state.ResumeTiming();
    }
  } catch (const kv::vb::Error& e) {
    state.SkipWithError((std::to_string(e.Number()) + " " + e.Description()).c_str());
  }
  state.SetComplexityN(state.range(0));
}

void BM_PurgeAll(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  int before = 0;
  TimeCommand(state, "PurgeAll", "",
              [&](cad::QueueInputDriver&) {
                FillDefinitions(*b.doc, n, "Def");
                before = b.doc->GetBlocks().Count();
              },
              [&]() -> const char* {
                // the unreferenced chains are gone, every referenced definition stays
                return b.doc->GetBlocks().Count() == before - static_cast<int>(n / 2 / 3 * 3)
                           ? nullptr
                           : "the purge left or removed the wrong definitions";
              });
}
BENCHMARK(BM_PurgeAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ToLayer(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  std::vector<cad::EntityPtr> all;
  TimeCommand(state, "ToCEN", "",
              [&](cad::QueueInputDriver& input) {
                all.clear();
                all.reserve(static_cast<size_t>(n));
                for (int64_t i = 0; i < n; ++i) {
                  const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
                  all.push_back(b.doc->ModelSpace()->AddLine({x, y, 0}, {x + 0.5, y, 0}));
                }
                input.Push(cad::InputAnswer::OfEntities(all));
              },
              [&]() -> const char* {
                return all.back()->Layer() == "CEN" && all.front()->Layer() == "CEN"
                           ? nullptr
                           : "not every entity was moved";
              });
}
BENCHMARK(BM_ToLayer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One datum symbol in a drawing of n symbol blocks and n other definitions.
void BM_SymbolAmongDefinitions(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  int before = 0;
  TimeCommand(state, "BenchMark", "dialog FrmBenchMark\nclick CmdOK\n",
              [&](cad::QueueInputDriver& input) {
                for (int64_t i = 1; i <= n; ++i) {
                  char name[48];
                  std::snprintf(name, sizeof name, "101010ZnBenchMark%03lld", static_cast<long long>(i));
                  b.doc->GetBlocks().Add({0, 0, 0}, name)->AddCircle({0, 0, 0}, 3.5);
                }
                FillDefinitions(*b.doc, n, "Other");
                auto line = b.doc->ModelSpace()->AddLine({0, -100, 0}, {100, -100, 0});
                input.Push(cad::InputAnswer::OfEntity(line, {50, -99, 0}));
                before = b.doc->GetBlocks().Count();
              },
              [&]() -> const char* {
                return b.doc->GetBlocks().Count() == before + 1 ? nullptr : "no new symbol block";
              });
}
BENCHMARK(BM_SymbolAmongDefinitions)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A polar cam file of n records (one heading line), written once per size.
std::string CamFile(int64_t n) {
  const auto file = std::filesystem::temp_directory_path() / ("kv-cam-bench-" + std::to_string(n) + ".txt");
  if (!std::filesystem::exists(file)) {
    std::ofstream out(file);
    out << "n,angle,radius\n";
    for (int64_t i = 0; i < n; ++i)
      out << i + 1 << "," << static_cast<double>(i) * 360.0 / static_cast<double>(n) << "," << 40 + (i % 100) * 0.1
          << "\n";
  }
  return file.string();
}

// CamPolarTable from a file of n records at 50 rows per column block: reading, the profile,
// the texts and the grid.
void BM_CamPolarTable(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  const std::string script = "dialog FrmCamTable\nset TxtFName " + CamFile(n) +
                             "\nset TxtRowCount 50\nset TxtHeight 3.5\nset TxtColSpa 20\nset TxtRowSpa 7\nclick CmdAct\n";
  TimeCommand(state, "CamPolarTable", script,
              [&](cad::QueueInputDriver& input) { input.Push(cad::InputAnswer::OfPoint({300, 100, 0})); },
              [&]() -> const char* {
                // the profile, two centre lines, two texts a row and two headings a block
                const int64_t blocks = (n + 49) / 50;
                const int64_t texts = 2 * n + 2 * blocks;
                int64_t counted = 0;
                for (const auto& e : *b.doc->ModelSpace())
                  if (e->Kind() == cad::EntityKind::Text) ++counted;
                return counted == texts ? nullptr : "the table is not complete";
              });
}
BENCHMARK(BM_CamPolarTable)->Arg(3600)->Arg(36000)->Arg(360000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
