// The command hooks around every command: an ERASE in drawings of 10,000, 100,000 and
// 1,000,000 entities holding 1,000 protected references (the start hook walks model space
// once, so the cost grows linearly), and another command with automatic layers off, which
// costs no more than binding the application (compare BM_Binding).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "office/desk/DeskModule.h"
#include "office/desk/System.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"

namespace {

namespace cad = kv::cad;
namespace vb = kv::vb;

class Bench {
 public:
  static Bench& Get() {
    static Bench b;
    return b;
  }
  // A drawing of n entities, 1,000 of them balloons, made once per size.
  cad::Document& Drawing(int64_t n) {
    auto& doc = docs_[n];
    if (!doc) {
      doc = app_->NewDocument();
      auto def = doc->GetBlocks().Add({}, "ZnBomItem001");
      def->AddCircle({}, 5);
      auto ms = doc->ModelSpace();
      for (int64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
        if (i % (n / 1000) == 0) ms->InsertBlock({x, y, 0}, "ZnBomItem001", 1, 1, 1, 0);
        else ms->AddLine({x, y, 0}, {x + 0.5, y, 0});
      }
    }
    app_->SetActiveDocument(doc);
    return *doc;
  }
  // One command as the host runs it, hooks around `work`.
  template <class F>
  void Command(cad::Document& doc, const std::string& name, F&& work) {
    doc.StartCommand(name);
    hooks.StartLayer(name, cur, blk, changed, bom, id);
    work();
    hooks.EndLayer(name, cur, blk, changed, bom, id);
    doc.EndCommand();
  }
  KvCADLib03::System hooks;
  vb::Variant cur, blk, changed{false}, bom{vb::Array{}}, id{int32_t{0}};
  std::shared_ptr<cad::Application> app_;

 private:
  Bench() {
    app_ = cad::Application::Create("/tmp");
    running_ = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(), "AutoCAD.Application", app_);
  }
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
  std::map<int64_t, std::shared_ptr<cad::Document>> docs_;
};

void BM_HooksAroundErase(benchmark::State& state) {
  auto& b = Bench::Get();
  auto& doc = b.Drawing(state.range(0));
  auto victim = doc.ModelSpace()->Item(1);
  for (auto _ : state) {
    b.Command(doc, "ERASE", [&] {
      victim->Delete();
      doc.SetPreviousSelection({victim});
    });
    state.PauseTiming();
    if (b.bom.AsArray().size() != 1001) {
      state.SkipWithError("the start hook did not find the 1,000 balloons");
      break;
    }
    doc.UndoLastStep();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HooksAroundErase)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_HooksAroundOtherCommand(benchmark::State& state) {
  auto& b = Bench::Get();
  auto& doc = b.Drawing(state.range(0));
  KvCADLib03::Desk().AutoLayerOn = false;
  doc.StartCommand("MOVE");
  for (auto _ : state) {
    b.hooks.StartLayer("MOVE", b.cur, b.blk, b.changed, b.bom, b.id);
    b.hooks.EndLayer("MOVE", b.cur, b.blk, b.changed, b.bom, b.id);
  }
  doc.EndCommand();
}
BENCHMARK(BM_HooksAroundOtherCommand)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// What the two hooks do at least: each binds the running application and takes its active
// document.
void BM_Binding(benchmark::State& state) {
  auto& b = Bench::Get();
  b.Drawing(10000);
  auto& lib = KvCADLib03::Lib03();
  for (auto _ : state)
    for (int hook = 0; hook < 2; ++hook) {
      lib.AcadBound.clear();
      KvCADLib03::desktools::BindApplication(lib);
      lib.AcadDoc = lib.AcadApp->ActiveDocument();
      benchmark::DoNotOptimize(lib.AcadDoc);
    }
}
BENCHMARK(BM_Binding)->Unit(benchmark::kMicrosecond);

}  // namespace
