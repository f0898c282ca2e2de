#pragma once
// What the part commands' benchmarks share: a personal installation of the process (settings,
// a seeded database where KvCAD.SetCn opens it, the real KvDLL loaded by path, a running
// application) in a temporary root removed at exit, and the commands run through their
// method tables with their dialogs answered by script.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "data/setup/DbSetup.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/registry/Store.h"

namespace kvbench {

class PartInstallation {
 public:
  explicit PartInstallation(const std::string& name)
      : root_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_ / "KvCAD" / "DB");
    dbFile_ = root_ / "KvCAD" / "DB" / "KvCAD.db";
    kv::dbsetup::CreateLocalDatabase(dbFile_, std::filesystem::path(KVCAD_SOURCE_DIR) / "data");

    ::setenv("KVCAD_ROOT", root_.c_str(), 1);
    ::setenv("KVCAD_REGISTRY", (root_ / "KvCAD" / "kvcad.reg").c_str(), 1);
    ::unsetenv("KVCAD_CREDENTIALS");
    kv::registry::Store settings(root_ / "KvCAD" / "kvcad.reg");
    const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008");
    settings.SetValue(key, "用户类型", "个人用户");
    settings.SetValue(key, "AutoCAD路径", root_.string());
    settings.SetValue(key, "SQLServer服务器IP地址", "127.0.0.1");

    auto& reg = kv::com::Registry::Current();
    reg.LoadLibrary(KV_KVDLL_PATH);
    app_ = kv::cad::Application::Create(root_.string());
    running_ = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app_);
  }
  ~PartInstallation() {
    running_.reset();
    doc.reset();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  PartInstallation(const PartInstallation&) = delete;
  PartInstallation& operator=(const PartInstallation&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  const std::filesystem::path& DbFile() const { return dbFile_; }

  // A new empty drawing, active, answering point prompts from the returned queue; the
  // previous drawing is closed.
  std::shared_ptr<kv::cad::QueueInputDriver> NewDrawing() {
    if (doc) app_->Close(doc);
    doc = app_->NewDocument();
    auto input = std::make_shared<kv::cad::QueueInputDriver>();
    doc->Utility().SetInputDriver(input);
    return input;
  }

  // object.method through the method table with its dialog answered by `script`; raises
  // when the command failed, refused or left the dialog half answered.
  void Run(const kv::vb::ObjectPtr& object, const std::string& method, const std::string& script) {
    kv::forms::Script lines(script);
    kv::forms::ScriptDriver driver(lines);
    kv::forms::MemoryTranscript transcript;
    {
      kv::forms::DriverScope scope(driver, &transcript);
      kv::com::Invoke(object, method);
    }
    if (!lines.AtEnd()) throw std::runtime_error(method + ": the dialog left script lines unused");
    for (const auto& [kind, text] : transcript.Lines())
      if (kind == "msgbox") throw std::runtime_error(method + ": " + text);
  }

  int Definitions() const {
    int n = 0;
    for (const auto& b : doc->GetBlocks())
      if (!b->IsLayout()) ++n;
    return n;
  }
  int References() const {
    int n = 0;
    for (const auto& e : *doc->ModelSpace())
      if (std::dynamic_pointer_cast<kv::cad::BlockReference>(e)) ++n;
    return n;
  }

  std::shared_ptr<kv::cad::Document> doc;

 private:
  std::filesystem::path root_, dbFile_;
  std::shared_ptr<kv::cad::Application> app_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
};

// Parts laid out 40 to a row, 80 apart.
inline kv::cad::Point3 GridPoint(int64_t i) {
  return {static_cast<double>(i % 40) * 80, static_cast<double>(i / 40) * 80, 0};
}

// Runs `f`, reporting a run-time error or a refusal as the benchmark's error instead of a time.
template <class F>
void Guarded(benchmark::State& state, F f) {
  try {
    f();
  } catch (const kv::vb::Error& e) {
    state.SkipWithError((std::to_string(e.Number()) + " " + e.Description()).c_str());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// The body of BM_DrawDistinctAndSave: `n` distinct parts (`draw(i)` runs part i's command)
// into one new drawing laid out on the grid, then the drawing saved as DXF; checks one
// definition and one reference per part. Counters: parts, per_part, save_s.
template <class Draw>
void DrawDistinctAndSave(benchmark::State& state, PartInstallation& inst, int64_t n, Draw draw) {
  const auto out = (inst.Root() / "distinct.dxf").string();
  double saveSeconds = 0;
  Guarded(state, [&] {
    for (auto _ : state) {
      state.PauseTiming();
      auto input = inst.NewDrawing();
      for (int64_t i = 0; i < n; ++i) input->Push(kv::cad::InputAnswer::OfPoint(GridPoint(i)));
      state.ResumeTiming();

      for (int64_t i = 0; i < n; ++i) draw(i);
      const auto t0 = std::chrono::steady_clock::now();
      kv::dxf::WriteFile(*inst.doc, out);
      saveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

      state.PauseTiming();
      if (inst.Definitions() != n || inst.References() != n) {
        state.SkipWithError("the drawing does not hold one definition and one reference per part");
        break;
      }
      std::filesystem::remove(out);
      state.ResumeTiming();
    }
  });
  state.SetComplexityN(n);
  state.counters["parts"] = static_cast<double>(n);
  state.counters["per_part"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["save_s"] = benchmark::Counter(saveSeconds, benchmark::Counter::kAvgIterations);
}

// The body of BM_ReuseCommand: one part drawn, then its whole command (dialog, database,
// lookup, insert) run `n` times more; checks that no definition was made. Counter per_insert.
template <class Draw>
void ReuseCommand(benchmark::State& state, PartInstallation& inst, int64_t n, Draw draw) {
  Guarded(state, [&] {
    for (auto _ : state) {
      state.PauseTiming();
      auto input = inst.NewDrawing();
      for (int64_t i = 0; i <= n; ++i) input->Push(kv::cad::InputAnswer::OfPoint(GridPoint(i)));
      draw();  // draws the definition
      state.ResumeTiming();

      for (int64_t i = 0; i < n; ++i) draw();

      state.PauseTiming();
      if (inst.Definitions() != 1 || inst.References() != n + 1) {
        state.SkipWithError("the reuse path made a definition or lost a reference");
        break;
      }
      state.ResumeTiming();
    }
  });
  state.SetComplexityN(n);
  state.counters["per_insert"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The body of BM_ReuseAmongDefinitions: `fill(input)` makes the drawing's other `defs`
// definitions, `draw()` then builds the reused part last, behind all of them, and is timed
// `kInserts` times per iteration, where it only finds its definition and inserts it; checks
// that no definition was made. Counters: definitions, per_insert.
template <class Fill, class Draw>
void ReuseAmongDefinitions(benchmark::State& state, PartInstallation& inst, int64_t defs, Fill fill, Draw draw) {
  constexpr int64_t kInserts = 1000;
  Guarded(state, [&] {
    auto input = inst.NewDrawing();
    fill(*input);
    input->Push(kv::cad::InputAnswer::OfPoint({0, -100, 0}));
    draw();
    const int tableSize = inst.Definitions();
    for (auto _ : state) {
      state.PauseTiming();
      for (int64_t i = 0; i < kInserts; ++i) input->Push(kv::cad::InputAnswer::OfPoint(GridPoint(i)));
      state.ResumeTiming();
      for (int64_t i = 0; i < kInserts; ++i) draw();
    }
    if (tableSize != defs + 1 || inst.Definitions() != tableSize)
      state.SkipWithError("the reuse path made a definition");
  });
  state.SetComplexityN(defs);
  state.counters["definitions"] = static_cast<double>(defs);
  state.counters["per_insert"] = benchmark::Counter(
      static_cast<double>(kInserts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace kvbench
