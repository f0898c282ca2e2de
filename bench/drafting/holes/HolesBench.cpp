// The hole tables at drawing scale: design and jig drawings of N marks with their list or
// table. Each case times one command alone (the drawing is built with the timer paused) at
// N = 1,000 and 5,000 and fits the growth, which must be linear: adding one mark with the
// refresh, the list or table redrawn, the files written, and marking K circles in one AddHole
// on a drawing of 5,000 marks.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "drafting/holes/HoleDesign.h"
#include "drafting/holes/HoleGY.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"

namespace {

namespace cad = kv::cad;
namespace fs = std::filesystem;
using Circles = std::vector<cad::EntityPtr>;

class Bench {
 public:
  static Bench& Get() {
    static Bench b;
    return b;
  }
  std::shared_ptr<cad::QueueInputDriver> NewDrawing() {
    if (doc) app_->Close(doc);
    doc = app_->NewDocument();
    input = std::make_shared<cad::QueueInputDriver>();
    doc->Utility().SetInputDriver(input);
    return input;
  }
  // CLASS.METHOD as the host runs it, in one undo step, dialogs and boxes answered by `script`.
  void Run(const std::string& command, const std::string& script = {}) {
    kv::forms::Script lines(script);
    kv::forms::ScriptDriver driver(lines);
    kv::forms::MemoryTranscript transcript;
    kv::forms::DriverScope scope(driver, &transcript);
    doc->StartCommand(command);
    const auto dot = command.find('.');
    kv::com::Invoke(kv::com::CreateObject("KvCADLib02." + command.substr(0, dot)), command.substr(dot + 1));
    doc->EndCommand();
    for (const auto& [kind, text] : transcript.Lines())
      if (kind == "msgbox" && text.find("[出错信息]") != std::string::npos) throw kv::vb::Error(440, text);
  }
  Circles AddCircles(int64_t n, double y) {
    Circles c;
    for (int64_t i = 0; i < n; ++i)
      c.push_back(doc->ModelSpace()->AddCircle({static_cast<double>(i % 100) * 20, y + 20.0 * static_cast<double>(i / 100), 0}, 5));
    return c;
  }
  // n design marks numbered 1..n and (unless told otherwise) their list in one column.
  void DesignDrawing(int64_t n, bool list = true) {
    input->Push(cad::InputAnswer::OfText("Q604-101"));
    input->Push(cad::InputAnswer::OfEntities(AddCircles(n, 0)));
    Run("HoleDesign.AddHole", "dialog FrmAddHoleDesign\nset TxtNo 1\nset TxtNum 1\nclick CmdMore\n");
    int i = 0;
    for (const auto& e : *doc->ModelSpace())
      if (auto r = std::dynamic_pointer_cast<cad::BlockReference>(e))
        r->GetAttributes()[0]->SetTextString(std::to_string(++i));
    if (!list) return;
    input->Push(cad::InputAnswer::OfPoint({-300, 0, 0}));
    input->Push(cad::InputAnswer::OfPoint({-300, 1e7, 0}));
    Run("HoleDesign.WriteHoleBom");
  }
  // n jig marks with serials 1..n and their coordinate table in one column.
  void JigDrawing(int64_t n) {
    input->Push(cad::InputAnswer::OfText("M"));
    input->Push(cad::InputAnswer::OfText("J604-7"));
    std::string script;
    for (const auto& c : AddCircles(n, 0)) {
      input->Push(cad::InputAnswer::OfEntity(c, std::static_pointer_cast<cad::Circle>(c)->Center()));
      script += "answer yes\n";
    }
    script.replace(script.size() - 4, 3, "no");
    Run("HoleGY.AddHole", script + "dialog FrmAddHoleGY\nclick CmdMore\n");
    for (const auto& p : {cad::Point3{0, 0, 0}, cad::Point3{-300, 0, 0}, cad::Point3{-300, -1e7, 0}})
      input->Push(cad::InputAnswer::OfPoint(p));
    Run("HoleGY.WriteHoleBom");
  }
  size_t ListRows() const { return KvCADLib02::Lib02().HoleList.size(); }
  size_t Marks() const { return KvCADLib02::Lib02().HoleRefs.size(); }
  fs::path root = fs::temp_directory_path() / ("kv_holes_bench_" + std::to_string(::getpid()));
  std::shared_ptr<cad::Document> doc;
  std::shared_ptr<cad::QueueInputDriver> input;

 private:
  Bench() {
    fs::create_directories(root / "KvCAD" / "用户数据");
    ::setenv("KVCAD_ROOT", root.c_str(), 1);
    auto& reg = kv::com::Registry::Current();
    reg.LoadLibrary(KV_KVDLL_PATH);
    reg.Register<KvCADLib02::HoleDesign>("KvCADLib02.HoleDesign");
    reg.Register<KvCADLib02::HoleGY>("KvCADLib02.HoleGY");
    app_ = cad::Application::Create(root.string());
    running_ = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app_);
  }
  ~Bench() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::shared_ptr<cad::Application> app_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
};

// Times `command` alone: `build()` makes the drawing and queues the answers with the timer
// paused; `check()` names what went wrong afterwards, or nothing.
template <class Build, class Check>
void TimeCommand(benchmark::State& state, const std::string& command, const std::string& script, Build build,
                 Check check) {
  auto& b = Bench::Get();
  try {
    for (auto _ : state) {
      state.PauseTiming();
      b.NewDrawing();
      build();
      state.ResumeTiming();
      b.Run(command, script);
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

void BM_DesignAddOne(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  TimeCommand(state, "HoleDesign.AddHole", "dialog FrmAddHoleDesign\nfocus TxtNum\nclick CmdMore\n",
              [&] {
                b.DesignDrawing(n);
                b.input->Push(cad::InputAnswer::OfEntities(b.AddCircles(1, -500)));
              },
              [&]() -> const char* { return b.ListRows() == static_cast<size_t>(n + 1) ? nullptr : "the list was not redrawn"; });
}

void BM_DesignWriteHoleBom(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  TimeCommand(state, "HoleDesign.WriteHoleBom", "", [&] { b.DesignDrawing(n); },
              [&]() -> const char* { return b.ListRows() == static_cast<size_t>(n) ? nullptr : "rows missing"; });
}

// Both files of a design drawing, each with its closing message.
void BM_DesignExports(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  TimeCommand(state, "HoleDesign.WriteHoleTxt", "answer ok\n",
              [&] {
                b.DesignDrawing(n);
                fs::remove(b.root / "KvCAD" / "用户数据" / "list.txt");
                b.input->Push(cad::InputAnswer::OfText("list"));
              },
              [&]() -> const char* { return fs::exists(b.root / "KvCAD" / "用户数据" / "list.txt") ? nullptr : "no file"; });
}

void BM_DesignCoordinates(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  TimeCommand(state, "HoleDesign.WriteHoleXY", "answer ok\n",
              [&] {
                b.DesignDrawing(n);
                fs::remove(b.root / "KvCAD" / "用户数据" / "xy.txt");
                b.input->Push(cad::InputAnswer::OfText("xy"));
              },
              [&]() -> const char* { return b.Marks() == static_cast<size_t>(n) ? nullptr : "marks missing"; });
}

void BM_JigAddOne(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  TimeCommand(state, "HoleGY.AddHole", "answer no\ndialog FrmAddHoleGY\nclick CmdMore\n",
              [&] {
                b.JigDrawing(n);
                const auto c = b.AddCircles(1, -500)[0];
                b.input->Push(cad::InputAnswer::OfEntity(c, std::static_pointer_cast<cad::Circle>(c)->Center()));
              },
              [&]() -> const char* { return b.Marks() == static_cast<size_t>(n + 1) ? nullptr : "the table was not redrawn"; });
}

void BM_JigWriteHoleBom(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  TimeCommand(state, "HoleGY.WriteHoleBom", "", [&] { b.JigDrawing(n); },
              [&]() -> const char* { return b.Marks() == static_cast<size_t>(n) ? nullptr : "marks missing"; });
}

void BM_JigCoordinates(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t n = state.range(0);
  TimeCommand(state, "HoleGY.WriteHoleXY", "answer ok\n",
              [&] {
                b.JigDrawing(n);
                fs::remove(b.root / "KvCAD" / "用户数据" / "jig.txt");
                b.input->Push(cad::InputAnswer::OfText("jig"));
              },
              [&]() -> const char* { return fs::exists(b.root / "KvCAD" / "用户数据" / "jig.txt") ? nullptr : "no file"; });
}

// K circles marked in one AddHole on a design drawing of 5,000 marks (no list, so the marks
// alone are timed): the block table is scanned once, not once per mark.
void BM_MarkCircles(benchmark::State& state) {
  auto& b = Bench::Get();
  const int64_t k = state.range(0);
  TimeCommand(state, "HoleDesign.AddHole", "dialog FrmAddHoleDesign\nfocus TxtNum\nclick CmdMore\n",
              [&] {
                b.DesignDrawing(5000, false);
                b.input->Push(cad::InputAnswer::OfEntities(b.AddCircles(k, -5000)));
              },
              [&]() -> const char* {
                return b.doc->ModelSpace()->Count() == 2 * (5000 + k) ? nullptr : "the circles were not marked";
              });
}

#define KV_HOLES_BENCH(fn, lo, hi) \
  BENCHMARK(fn)->Arg(lo)->Arg(hi)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
KV_HOLES_BENCH(BM_DesignAddOne, 1000, 5000);
KV_HOLES_BENCH(BM_DesignWriteHoleBom, 1000, 5000);
KV_HOLES_BENCH(BM_DesignExports, 1000, 5000);
KV_HOLES_BENCH(BM_DesignCoordinates, 1000, 5000);
KV_HOLES_BENCH(BM_JigAddOne, 1000, 5000);
KV_HOLES_BENCH(BM_JigWriteHoleBom, 1000, 5000);
KV_HOLES_BENCH(BM_JigCoordinates, 1000, 5000);
KV_HOLES_BENCH(BM_MarkCircles, 100, 500)->Arg(2500);

}  // namespace
