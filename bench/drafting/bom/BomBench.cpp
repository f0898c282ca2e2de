// The bill of materials at drawing scale: parts-list redraws with 100 to 1,000 balloons in
// drawings of 10k and 100k entities, a 1,000-node check-in on both homes, ReCodePart on 500
// copied balloons, and the exchange sorts of the bill rows on their own. The commands reach
// the real KvDLL over an installation in a temp root.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/PartBench.h"
#include "data/setup/DbSetup.h"
#include "drafting/bom/AsmTool.h"
#include "drafting/bom/BOM.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/BillRows.h"
#include "drafting/bom/CheckIn.h"
#include "drafting/bom/Lib02.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/db/Connection.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/registry/Credentials.h"
#include "platform/registry/Store.h"

namespace {

namespace fs = std::filesystem;
namespace cad = kv::cad;
using KvCADLib02::Lib02;

// The process's installation (kvbench::PartInstallation: settings, a seeded local database,
// the shared services, a running application) with the bill-of-materials classes registered.
class Installation {
 public:
  static Installation& Get() {
    static Installation inst;
    return inst;
  }

  // A new active drawing of assembly Q517-20100 (title block and code marker), `balloons`
  // own-part balloons and plain lines up to `entities` model-space entities in all.
  void NewDrawing(int balloons, int entities, const std::string& code = "201") {
    input = part_.NewDrawing();
    doc = part_.doc;
    auto& lib = Lib02();
    kv::libcore::AttachCad(lib);
    lib.ReadDimScale();
    lib.Kv().CreateLayer("BOM", lib.AcadDoc);
    lib.Kv().CreateTxtStyle("HZ", lib.AcadDoc);
    auto title = doc->GetBlocks().Add({0, 0, 0}, "ZnMXBQ517-20100");
    for (int i = 0; i < 17; ++i)
      title->AddAttribute(3.5, cad::acAttributeModeNormal, "", {0, -5.0 * i, 0}, "T" + std::to_string(i),
                          i == 13 ? "Q517-20100" : " ");
    doc->ModelSpace()->InsertBlock({2000, 0, 0}, "ZnMXBQ517-20100", 1, 1, 1, 0);
    lib.AsmCode = code;
    lib.ProductCode = "Q517";
    lib.BalloonKind = "Item";
    lib.BalloonName = "零件";
    lib.BalloonNum = "1";
    lib.BalloonMat = "45";
    lib.BalloonWt = " ";
    lib.BalloonMemo = "调质显示[备件数量]: 1";
    lib.BalloonType = "";
    for (int i = 0; i < balloons; ++i) {
      const std::string number = std::to_string(100 + i % 99 + 1);
      lib.BalloonCode = code + std::to_string(1 + i / 99) + number.substr(1);
      const cad::Point3 end{static_cast<double>(i % 50) * 30, static_cast<double>(i / 50) * 20, 0};
      KvCADLib02::MakeBalloonBlock(lib, {end.x - 10, end.y - 10, 0}, end, "Right", "");
    }
    auto space = doc->ModelSpace();
    for (int i = space->Count(); i < entities; ++i)
      space->AddLine({static_cast<double>(i % 300) * 10, -100.0 - i / 300, 0},
                     {static_cast<double>(i % 300) * 10 + 5, -100.0 - i / 300, 0});
    lib.CheckInVerified = lib.CheckInCode();
  }

  // BOM.<method> (or AsmTool.<method>) with its boxes answered by `script`; a failure shown
  // under "出错信息" is raised (the tools' reports are not failures).
  void Run(const kv::vb::ObjectPtr& object, const std::string& method, const std::string& script) {
    kv::forms::Script lines(script);
    kv::forms::ScriptDriver driver(lines);
    kv::forms::MemoryTranscript transcript;
    {
      kv::forms::DriverScope scope(driver, &transcript);
      kv::com::Invoke(object, method);
    }
    for (const auto& [kind, text] : transcript.Lines())
      if (kind == "msgbox" && text.find("出错信息") != std::string::npos)
        throw std::runtime_error(method + ": " + text);
  }

  // The check-ins go to the PostgreSQL server named by KV_PG_* (false when there is none).
  bool UseServer(bool server) {
    kv::registry::Store settings(part_.Root() / "KvCAD" / "kvcad.reg");
    const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008");
    if (!server) {
      settings.SetValue(key, "用户类型", "个人用户");
      return true;
    }
    const char* host = std::getenv("KV_PG_HOST");
    if (!host || !*host) return false;
    const char* port = std::getenv("KV_PG_PORT");
    settings.SetValue(key, "用户类型", "网络用户");
    settings.SetValue(key, "SQLServer服务器IP地址", std::string(host) + "," + (port ? port : "5432"));
    kv::registry::Credentials login(part_.Root() / "KvCAD" / "credentials");
    const char* user = std::getenv("KV_PG_USER");
    const char* password = std::getenv("KV_PG_PASSWORD");
    login.Set("DatabaseUser", user ? user : "kvtest");
    login.Set("DatabasePassword", password ? password : "");
    if (!serverReady_) {
      kv::db::Connection cn;
      cn.Open("Provider=SQLOLEDB.1;Password='" + std::string(password ? password : "") +
              "';User ID='" + (user ? user : "kvtest") + "';Initial Catalog=Kv信息库;Data Source=" +
              host + "," + (port ? port : "5432"));
      kv::dbsetup::CreateSchema(cn, fs::path(KVCAD_SOURCE_DIR) / "data" / "KvCAD.SQL");
      serverReady_ = true;
    }
    return true;
  }

  std::shared_ptr<cad::Document> doc;
  std::shared_ptr<cad::QueueInputDriver> input;
  kv::vb::ObjectPtr bom, tool;

 private:
  Installation() {
    auto& reg = kv::com::Registry::Current();
    if (!reg.IsRegistered("KvCADLib02.BOM")) reg.Register<KvCADLib02::BOM>("KvCADLib02.BOM");
    if (!reg.IsRegistered("KvCADLib02.AsmTool")) reg.Register<KvCADLib02::AsmTool>("KvCADLib02.AsmTool");
    bom = kv::com::CreateObject("KvCADLib02.BOM");
    tool = kv::com::CreateObject("KvCADLib02.AsmTool");
  }
  ~Installation() {
    auto& lib = Lib02();
    lib.CloseCn();
    lib.AcadDoc.reset();
    lib.AcadApp.reset();
    lib.AcadBound.clear();
    doc.reset();
  }

  kvbench::PartInstallation part_{"kv_bom_bench"};
  bool serverReady_ = false;
};

using kvbench::Guarded;

// A redraw of the parts list after a change, as RefreshPartsList runs it: check-in (without the
// dialog), bill rows, the new table built and swapped in.
void BM_WriteBomRedraw(benchmark::State& state) {
  auto& inst = Installation::Get();
  const int balloons = static_cast<int>(state.range(0));
  const int entities = static_cast<int>(state.range(1));
  Guarded(state, [&] {
    inst.UseServer(false);
    inst.NewDrawing(balloons, entities);
    inst.input->Push(cad::InputAnswer::OfPoint({-400, 0, 0}));
    inst.input->Push(cad::InputAnswer::OfPoint({-400, 2000, 0}));
    inst.Run(inst.bom, "WriteBom", "");
    for (auto _ : state) inst.Run(inst.bom, "WriteBom", "");
  });
  state.counters["balloons"] = balloons;
  state.counters["entities"] = entities;
  state.counters["per_balloon"] = benchmark::Counter(
      balloons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteBomRedraw)
    ->Args({100, 10000})->Args({300, 10000})->Args({1000, 10000})
    ->Args({100, 100000})->Args({300, 100000})->Args({1000, 100000})
    ->Unit(benchmark::kMillisecond);

// A check-in of 1,000 own-part nodes (each with its part record) in one transaction.
void BM_CheckIn(benchmark::State& state) {
  auto& inst = Installation::Get();
  const bool server = state.range(0) == 1;
  Guarded(state, [&] {
    if (!inst.UseServer(server)) {
      state.SkipWithError("no PostgreSQL server (KV_PG_HOST is not set)");
      return;
    }
    inst.NewDrawing(1000, 0);
    for (auto _ : state)
      if (!KvCADLib02::CheckInStructure(Lib02())) throw std::runtime_error("the check-in failed");
    inst.UseServer(false);
  });
  state.SetLabel(server ? "postgresql" : "sqlite");
}
BENCHMARK(BM_CheckIn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ReCodePart on 500 balloons copied in from another assembly, each with its leader.
void BM_ReCodePart(benchmark::State& state) {
  auto& inst = Installation::Get();
  const int copied = static_cast<int>(state.range(0));
  Guarded(state, [&] {
    inst.UseServer(false);
    for (auto _ : state) {
      state.PauseTiming();
      inst.NewDrawing(copied, 0, "305");
      auto& lib = Lib02();
      lib.AsmCode = "201";
      cad::XData marker{{1001, kv::vb::Variant("ProductID")}, {1000, kv::vb::Variant("Q517")},
                        {1000, kv::vb::Variant("")}};
      inst.doc->GetBlocks().Add({0, 0, 0}, "ZnAsmName201")->SetXData(marker);
      state.ResumeTiming();
      inst.Run(inst.tool, "ReCodePart", "answer ok\n");
    }
  });
  state.counters["balloons"] = copied;
}
BENCHMARK(BM_ReCodePart)->Arg(500)->Unit(benchmark::kMillisecond);

// BOM.Sms: the table removed, every standard-part group removed with its leader, every own part
// rebuilt from its attributes; B own parts and B standard groups in a drawing of E entities.
void BM_Sms(benchmark::State& state) {
  auto& inst = Installation::Get();
  const int balloons = static_cast<int>(state.range(0));
  const int entities = static_cast<int>(state.range(1));
  Guarded(state, [&] {
    inst.UseServer(false);
    for (auto _ : state) {
      state.PauseTiming();
      inst.NewDrawing(balloons, 0);
      auto& lib = Lib02();
      lib.BalloonKind = "BJ";
      for (int i = 0; i < balloons; ++i) {
        lib.StdNo = {std::to_string(i + 1), ""};
        lib.StdName = {"螺栓", ""};
        lib.StdCode = {"GB5782-86", ""};
        lib.StdSpec = {"M10×" + std::to_string(20 + i), ""};
        lib.StdNum = {"2", ""};
        lib.StdMemo = {" ", ""};
        const cad::Point3 end{static_cast<double>(i % 50) * 30, 1000.0 + static_cast<double>(i / 50) * 20, 0};
        KvCADLib02::MakeStdBalloonBlocks(lib, {end.x - 10, end.y - 10, 0}, end, end, "Right", "");
      }
      auto space = inst.doc->ModelSpace();
      for (int i = space->Count(); i < entities; ++i)
        space->AddLine({static_cast<double>(i % 300) * 10, -100.0 - i / 300, 0},
                       {static_cast<double>(i % 300) * 10 + 5, -100.0 - i / 300, 0});
      state.ResumeTiming();
      inst.Run(inst.bom, "Sms", "");
    }
  });
  state.counters["balloons"] = 2 * balloons;
  state.counters["entities"] = entities;
}
BENCHMARK(BM_Sms)->Args({100, 10000})->Args({300, 10000})->Args({300, 100000})->Unit(benchmark::kMillisecond);

// The exchange sorts keep their procedure, so they are timed on their own.
void BM_SortOwnCodes(benchmark::State& state) {
  std::vector<std::string> codes;
  for (int64_t i = 0; i < state.range(0); ++i)
    codes.push_back(i % 3 ? "201" + std::to_string(10000 - i) : "Q6" + std::to_string(i % 90 + 10) + "-" + std::to_string(i));
  for (auto _ : state) {
    auto sorted = codes;
    KvCADLib02::SortOwnCodes("201", sorted);
    benchmark::DoNotOptimize(sorted);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortOwnCodes)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SortWgRows(benchmark::State& state) {
  std::vector<KvCADLib02::BillRow> rows;
  for (int64_t i = 0; i < state.range(0); ++i)
    rows.push_back({"W" + std::to_string(state.range(0) - i), "件", "1", "规格", " ", i % 4 ? "JX01" : "DQ01"});
  for (auto _ : state) {
    auto sorted = rows;
    KvCADLib02::SortWgRows(sorted);
    benchmark::DoNotOptimize(sorted);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortWgRows)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
