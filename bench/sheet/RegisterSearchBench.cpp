// The drawing-register search over 100,000 零件属性 rows, through the search dialog as a
// person runs it (a term on 比例, then 搜索 again and again), with 1,000, 10,000 and 100,000
// rows matched into the list view, on SQLite and on PostgreSQL. The cost should grow with the
// rows matched (Google Benchmark's fitted complexity, expected O(N)), not with the table.
// PostgreSQL reads KV_PG_HOST/KV_PG_PORT/KV_PG_USER/KV_PG_PASSWORD/KV_PG_DB and is skipped
// (reported as an error) without them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/setup/DbSetup.h"
#include "drafting/bom/Lib02.h"
#include "drafting/sheet/Frame.h"
#include "drafting/sheet/FrmSearchMXB.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Actions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Driver.h"
#include "services/ConnectionObject.h"

namespace {

namespace fs = std::filesystem;
// The fill, the argument sizes and the choice of bound all derive from this. It must stay a
// multiple of 100, so that each of the hundred 比例 values occurs equally often, here 1,000 times.
constexpr int kRows = 100000;

// A variable set to the empty string counts as unset and gives the fallback.
std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// One home per engine, filled once per run: 比例 is the row number modulo 100 as two digits, so
// 比例 < '01' matches 1 %, < '10' 10 % and < 'A' every row.
struct Home {
  kv::db::Engine engine;
  fs::path file;
  std::string schema;
  std::shared_ptr<kv::db::Connection> Open() const {
    auto cn = std::make_shared<kv::db::Connection>();
    if (engine == kv::db::Engine::SQLite) {
      cn->OpenLocalFile(file);
    } else {
      cn->Open("Provider=SQLOLEDB.1;Password='" + Env("KV_PG_PASSWORD", "") + "';User ID='" +
               Env("KV_PG_USER", "kvtest") + "';Initial Catalog=" + Env("KV_PG_DB", "kvtest") +
               ";Data Source=" + Env("KV_PG_HOST", "") + "," + Env("KV_PG_PORT", "5432"));
      // The search path belongs to the session, so each new connection must set it again, or the
      // unqualified table names would not resolve to this run's schema.
      cn->Execute("SET search_path TO \"" + schema + "\"");
    }
    return cn;
  }
};

// Returns a pointer into a static slot, valid for the rest of the process, or null for PostgreSQL
// when KV_PG_HOST is unset or empty.
const Home* MakeHome(kv::db::Engine engine) {
  static std::optional<Home> homes[2];
  auto& slot = homes[engine == kv::db::Engine::SQLite ? 0 : 1];
  if (slot) return &*slot;
  if (engine == kv::db::Engine::PostgreSQL && Env("KV_PG_HOST", "").empty()) return nullptr;
  // The process id keeps the file and the schema of concurrent runs apart.
  Home home{engine, fs::temp_directory_path() / ("kv_sheet_bench_" + std::to_string(::getpid()) + ".db"),
            "kvbench_sheet_" + std::to_string(::getpid())};
  kv::db::Connection cn;
  if (engine == kv::db::Engine::SQLite) {
    fs::remove(home.file);
    cn.CreateLocalFile(home.file);
  } else {
    cn.Open("Provider=SQLOLEDB.1;Password='" + Env("KV_PG_PASSWORD", "") + "';User ID='" +
            Env("KV_PG_USER", "kvtest") + "';Initial Catalog=" + Env("KV_PG_DB", "kvtest") +
            ";Data Source=" + Env("KV_PG_HOST", "") + "," + Env("KV_PG_PORT", "5432"));
    cn.Execute("DROP SCHEMA IF EXISTS \"" + home.schema + "\" CASCADE");
    cn.Execute("CREATE SCHEMA \"" + home.schema + "\"");
    // Must come before CreateSchema, so that its unqualified tables land in the new schema.
    cn.Execute("SET search_path TO \"" + home.schema + "\"");
  }
  kv::dbsetup::CreateSchema(cn, fs::path(KVCAD_SOURCE_DIR) / "data" / "KvCAD.SQL");
  // The last row number, 99999: both fills count from 0 and include it, which makes exactly kRows
  // rows. Row 12345 becomes P012345 with 比例 45.
  const std::string n = std::to_string(kRows - 1);
  if (engine == kv::db::Engine::SQLite) {
    cn.Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
               R"() INSERT INTO "零件属性" ("代号", "名称", "设计", "日期", "幅面", "比例") )"
               R"(SELECT printf('P%06d', i), '零件' || i, '张三', '2008.03.05', 'A3', printf('%02d', i % 100) FROM n)");
  } else {
    cn.Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "设计", "日期", "幅面", "比例") )"
               R"(SELECT 'P' || lpad(i::text, 6, '0'), '零件' || i, '张三', '2008.03.05', 'A3', )"
               R"(lpad((i % 100)::text, 2, '0') FROM generate_series(0, )" + n + ") AS i");
    // Gives the planner statistics for the rows just inserted, rather than leaving that to
    // autovacuum in the middle of a measurement.
    cn.Execute("ANALYZE \"零件属性\"");
  }
  cn.Close();
  // The slot is filled last, so a fill that throws leaves it empty and the next call starts over.
  slot = home;
  return &*slot;
}

// Search sets this before it invokes the command, because SetCn dereferences it without a check.
const Home* gHome = nullptr;

// KvDLL.KvCAD for the search: it only opens the benchmark's home.
class BenchKvCAD : public kv::com::DispatchOf<BenchKvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static void DefineMembers(kv::com::ClassBuilder<BenchKvCAD>& c) { c.Method("SetCn", &BenchKvCAD::SetCn); }
  // Both arguments are ignored, and each call opens a new connection to the current home.
  kv::vb::Variant SetCn(std::string, std::string) {
    return kv::vb::Variant(std::make_shared<kv::services::ConnectionObject>(gHome->Open()));
  }
};

// Adds the term, then searches once per iteration.
class SearchDriver : public kv::forms::Driver {
 public:
  SearchDriver(benchmark::State& state, std::string bound) : state_(state), bound_(std::move(bound)) {}
  // The benchmark loop runs in here, while the dialog is open, so opening it and adding the term
  // stay outside the timing. The cast relies on FrmSearchMXB being the only form the command shows
  // modally.
  void RunModal(kv::forms::Form& form) override {
    auto& dlg = static_cast<KvCADLib02::FrmSearchMXB&>(form);
    auto act = [&](const std::string& line) { kv::forms::ApplyAction(form, kv::forms::ParseAction(line)); };
    act("choose CboNode 比例");
    act("choose CboSym <");
    act("set TxtNode " + bound_);
    act("click CmdAdd");
    for (auto _ : state_) {
      act("click CmdFind");
      benchmark::DoNotOptimize(dlg.LstViewStatus.ItemCount());
    }
    // Read while the dialog is still open, before the cancel.
    matched = dlg.LstViewStatus.ItemCount();
    act("click CmdCancel");
  }
  // Answers at once so the run never waits, and keeps the last text for Search to add to its
  // error.
  int MessageBox(const kv::forms::MessageBoxRequest& r) override {
    message = r.text;
    return kv::forms::vbOK;
  }
  std::optional<std::string> FileDialog(const kv::forms::FileDialogRequest&) override { return {}; }
  std::optional<std::string> InputBox(const kv::forms::InputBoxRequest&) override { return {}; }
  int matched = 0;
  std::string message;

 private:
  benchmark::State& state_;
  std::string bound_;
};

void Search(benchmark::State& state, kv::db::Engine engine) {
  gHome = MakeHome(engine);
  if (!gHome) {
    state.SkipWithError("no PostgreSQL server (KV_PG_HOST is not set)");
    return;
  }
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered("KvDLL.KvCAD")) reg.Register<BenchKvCAD>("KvDLL.KvCAD");
  // Each call makes its own application and drops what Lib02 had bound before. The registration
  // has to outlive the Invoke below.
  auto app = kv::cad::Application::Create(fs::temp_directory_path().string());
  app->NewDocument();
  kv::com::ActiveObjectRegistration running(reg, "AutoCAD.Application", app);
  KvCADLib02::Lib02().AcadBound.clear();

  const long expected = state.range(0);
  // The bounds compare as text. For 1,000 rows only 00 sorts below 01; for 10,000 the ten values
  // 00 to 09 sort below 10; for 100,000 every digit sorts below A. Another size would need its own
  // bound here, or the count check fails.
  const std::string bound = expected == kRows ? "A" : expected == kRows / 10 ? "10" : "01";
  SearchDriver driver(state, bound);
  kv::forms::DriverScope scope(driver);
  kv::com::Invoke(std::make_shared<KvCADLib02::Frame>(), "SeekMXB");
  // Also catches a command that never reached the dialog, since matched then stays 0.
  if (driver.matched != expected)
    state.SkipWithError(("matched " + std::to_string(driver.matched) + " rows " + driver.message).c_str());
  state.SetComplexityN(expected);
  // The rate multiplies the rows by the iterations: 1,000 rows over 50 iterations in 2 seconds
  // give 25,000 rows/s.
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(expected), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RegisterSearch_SQLite(benchmark::State& state) { Search(state, kv::db::Engine::SQLite); }
void BM_RegisterSearch_PostgreSQL(benchmark::State& state) { Search(state, kv::db::Engine::PostgreSQL); }

BENCHMARK(BM_RegisterSearch_SQLite)->Arg(kRows / 100)->Arg(kRows / 10)->Arg(kRows)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
// The query runs in the server process, whose work this process's CPU time would miss, so wall
// time is measured.
BENCHMARK(BM_RegisterSearch_PostgreSQL)->Arg(kRows / 100)->Arg(kRows / 10)->Arg(kRows)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
