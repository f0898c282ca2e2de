// The bolt commands at drawing scale: many distinct parts drawn into one drawing and saved, and
// one part inserted again and again, where the definition exists and only the lookup and the
// insert run. The commands reach the real KvDLL over a personal installation in a temp root.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/PartBench.h"
#include "common/LibModule.h"
#include "fasteners/Lib04.h"
#include "fasteners/bolts/Bolt.h"
#include "fasteners/bolts/FrmBoltSize.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/db/Recordset.h"
#include "platform/dxf/Dxf.h"

namespace {

namespace fs = std::filesystem;

struct Standard {
  const char* method;
  const char* table;
  const char* kind;
  bool twoViews;
};
const Standard kStandards[] = {
    {"GB5782", "GB5782_5783", "GB5782", true}, {"GB5783", "GB5782_5783", "GB5783", true},
    {"GB70", "GB70", "", true},                {"GB71", "GB71_78_80", "GB71", false},
    {"GB75", "GB75_79", "GB75", false},        {"GB78", "GB71_78_80", "GB78", true},
    {"GB79", "GB75_79", "GB79", true},         {"GB80", "GB71_78_80", "GB80", true},
    {"GB819", "GB819", "", false},             {"GB14", "GB14_801", "GB14", true},
    {"GB801", "GB14_801", "GB801", true},      {"GB818", "GB818", "", false},
    {"GB2673", "GB2673", "", false}};

// One dialog choice: a standard, a diameter row, a length entry and a view.
struct Part {
  const Standard* standard;
  int dia;
  int len;
  const char* view;  // "OptZ", "OptC" or "" for front-only standards

  std::string Script() const {
    return std::string("dialog Frm") + standard->method + "\nchoose CboDia #" + std::to_string(dia) +
           "\nchoose CboLen #" + std::to_string(len) + "\n" +
           (*view ? std::string("option ") + view + "\n" : "") + "click CmdOK\n";
  }
};

// The process's installation (bench/PartBench.h) with the bolt class and its parts.
class Installation : public kvbench::PartInstallation {
 public:
  static Installation& Get() {
    static Installation inst;
    return inst;
  }

  const std::vector<Part>& Parts() const { return parts_; }

  // Bolt.<method> with its dialog answered by `script`.
  void Run(const std::string& method, const std::string& script) { PartInstallation::Run(bolt, method, script); }

  std::shared_ptr<KvCADLib04::Bolt> bolt = std::make_shared<KvCADLib04::Bolt>();

 private:
  Installation() : PartInstallation("kv_bolts_bench") {
    auto& reg = kv::com::Registry::Current();
    if (!reg.IsRegistered("KvCADLib04.Bolt")) reg.Register<KvCADLib04::Bolt>("KvCADLib04.Bolt");

    std::vector<std::vector<Part>> perStandard;
    kv::db::Connection cn;
    cn.OpenLocalFile(DbFile());
    for (const auto& s : kStandards) {
      kv::db::Recordset rs;
      const std::string sql = std::string("SELECT \"L\" FROM \"") + s.table + "\"" +
                              (*s.kind ? " WHERE \"kind\" = ?" : "") + " ORDER BY \"序\"";
      if (*s.kind)
        rs.Open(sql, cn, std::string(s.kind));
      else
        rs.Open(sql, cn);
      perStandard.resize(perStandard.size() + 2);
      auto& first = perStandard[perStandard.size() - 2];
      auto& more = perStandard.back();
      for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
        const int lengths = static_cast<int>(KvCADLib04::LengthEntries(rs.Fields("L").Text()).size());
        first.push_back({&s, i, 0, s.twoViews ? "OptZ" : ""});
        if (s.twoViews) first.push_back({&s, i, 0, "OptC"});  // the end view has no length
        for (int len = 1; len < lengths; ++len) more.push_back({&s, i, len, s.twoViews ? "OptZ" : ""});
      }
    }
    // Round robin over the standards, first lengths before the others, so every count
    // draws from all thirteen.
    for (size_t pass = 0; pass < 2; ++pass)
      for (size_t i = 0;; ++i) {
        bool any = false;
        for (size_t k = pass; k < perStandard.size(); k += 2) {
          const auto& list = perStandard[k];
          if (i >= list.size()) continue;
          parts_.push_back(list[i]);
          any = true;
        }
        if (!any) break;
      }
  }

  ~Installation() {
    auto& lib = KvCADLib04::Lib04();
    lib.CloseCn();
    lib.AcadDoc.reset();
    lib.AcadApp.reset();
    lib.AcadBound.clear();
  }

  std::vector<Part> parts_;
};

using kvbench::GridPoint;

// N distinct parts through their commands into one drawing, then the drawing saved as DXF.
// 0 stands for every distinct part.
void BM_DrawDistinctAndSave(benchmark::State& state) {
  auto& inst = Installation::Get();
  const auto& parts = inst.Parts();
  const int64_t n = state.range(0) == 0 ? static_cast<int64_t>(parts.size())
                                        : std::min<int64_t>(state.range(0), static_cast<int64_t>(parts.size()));
  std::vector<std::string> scripts;
  for (int64_t i = 0; i < n; ++i) scripts.push_back(parts[static_cast<size_t>(i)].Script());
  kvbench::DrawDistinctAndSave(state, inst, n, [&](int64_t i) {
    inst.Run(parts[static_cast<size_t>(i)].standard->method, scripts[static_cast<size_t>(i)]);
  });
}
BENCHMARK(BM_DrawDistinctAndSave)
    ->Arg(50)->Arg(200)->Arg(800)->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A new drawing holding GB5782 M12×60 front view once; the module attached to it.
std::shared_ptr<kv::cad::QueueInputDriver> DrawingWithOnePart() {
  auto& inst = Installation::Get();
  auto input = inst.NewDrawing();
  auto& lib = KvCADLib04::Lib04();
  kv::libcore::AttachCad(lib);
  lib.OpenCn();
  input->Push(kv::cad::InputAnswer::OfPoint({0, 0, 0}));
  inst.bolt->DrawGB5782(12, 60, "Z");
  lib.CloseCn();
  return input;
}

// The reuse path of a drawing procedure: the definition exists, so each call only finds it
// and inserts one more reference.
void BM_ReuseInsert(benchmark::State& state) {
  auto& inst = Installation::Get();
  const int64_t n = state.range(0);
  try {
    for (auto _ : state) {
      state.PauseTiming();
      auto input = DrawingWithOnePart();
      for (int64_t i = 0; i < n; ++i) input->Push(kv::cad::InputAnswer::OfPoint(GridPoint(i)));
      state.ResumeTiming();

      for (int64_t i = 0; i < n; ++i) inst.bolt->DrawGB5782(12, 60, "Z");

      state.PauseTiming();
      if (inst.Definitions() != 1 || inst.References() != n + 1) {
        state.SkipWithError("the reuse path made a definition or lost a reference");
        break;
      }
      state.ResumeTiming();
    }
  } catch (const kv::vb::Error& e) {
    state.SkipWithError((std::to_string(e.Number()) + " " + e.Description()).c_str());
  }
  state.SetComplexityN(n);
  state.counters["per_insert"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReuseInsert)
    ->Arg(100)->Arg(1000)->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The same reuse as the user runs it: the whole command, dialog and database included.
void BM_ReuseCommand(benchmark::State& state) {
  auto& inst = Installation::Get();
  const Part part{&kStandards[0], 0, 0, "OptZ"};
  const std::string script = part.Script();
  kvbench::ReuseCommand(state, inst, state.range(0), [&] { inst.Run(part.standard->method, script); });
}
BENCHMARK(BM_ReuseCommand)
    ->Arg(100)->Arg(1000)->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

namespace {

// The reuse path in a drawing that already holds many definitions: what one lookup and
// insert cost as the block table grows (the other axis of the same path). 0 stands for
// every distinct part.
void BM_ReuseAmongDefinitions(benchmark::State& state) {
  auto& inst = Installation::Get();
  const auto& parts = inst.Parts();
  const int64_t defs = state.range(0) == 0 ? static_cast<int64_t>(parts.size())
                                           : std::min<int64_t>(state.range(0), static_cast<int64_t>(parts.size()));
  kvbench::ReuseAmongDefinitions(
      state, inst, defs,
      [&](kv::cad::QueueInputDriver& input) {
        for (int64_t i = 0; i < defs; ++i) {
          input.Push(kv::cad::InputAnswer::OfPoint(GridPoint(i)));
          inst.Run(parts[static_cast<size_t>(i)].standard->method, parts[static_cast<size_t>(i)].Script());
        }
        auto& lib = KvCADLib04::Lib04();
        kv::libcore::AttachCad(lib);
        lib.OpenCn();  // for the first drawing, whose lookup closes it
      },
      // At a length no dialog offers, so no earlier part is this one and a lookup that walks
      // the table from the start passes every other part.
      [&] { inst.bolt->DrawGB5782(12, 61, "Z"); });
}
BENCHMARK(BM_ReuseAmongDefinitions)
    ->Arg(50)->Arg(200)->Arg(800)->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
