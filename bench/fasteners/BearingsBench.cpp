// The bearing commands at drawing scale: every row of every bearing table in both hatch
// variants drawn into one drawing and saved, and one bearing inserted again and again where
// its definition exists, among a growing number of other definitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/PartBench.h"
#include "common/LibModule.h"
#include "fasteners/Lib04.h"
#include "fasteners/bearings/Bearing.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

namespace {

// A command, its table and type, and the ring choices of its dialog.
struct Command {
  const char* method;
  const char* table;
  const char* kind;  // 类型, or ""
  std::vector<std::pair<std::string, std::string>> rings;  // the option line, the rows' 有无内圈
};

const Command kCommands[] = {
    {"Bear60000", "轴承结构参数", "60000", {{"", ""}}},
    {"Bear60000N", "轴承60000N", "", {{"", ""}}},
    {"Bear51000", "轴承结构参数", "51000", {{"", ""}}},
    {"Bear70000", "轴承结构参数", "70000", {{"", ""}}},
    {"Bear10000", "轴承结构参数", "10000", {{"", ""}}},
    {"Bear00000", "轴承结构参数", "00000", {{"", ""}}},
    {"BearGZ", "轴承滚针", "", {{"option OptY\n", "Y"}, {"option OptN\n", "N"}}},
    {"Bear30000", "轴承30000", "", {{"", ""}}},
    {"BearSLGZ", "轴承结构参数", "双列圆柱滚子", {{"", ""}}},
    {"BearYZGZ", "轴承结构参数", "圆柱滚子", {{"", ""}}},
};

struct Part {
  const Command* command;
  std::string script;
};

class Installation : public kvbench::PartInstallation {
 public:
  static Installation& Get() {
    static Installation inst;
    return inst;
  }

  const std::vector<Part>& Parts() const { return parts_; }
  void Run(const Part& part) { PartInstallation::Run(bearing, part.command->method, part.script); }

  std::shared_ptr<KvCADLib04::Bearing> bearing = std::make_shared<KvCADLib04::Bearing>();

 private:
  Installation() : PartInstallation("kv_bearings_bench") {
    auto& reg = kv::com::Registry::Current();
    if (!reg.IsRegistered("KvCADLib04.Bearing")) reg.Register<KvCADLib04::Bearing>("KvCADLib04.Bearing");
    kv::db::Connection cn;
    cn.OpenLocalFile(DbFile());
    auto column = [&](const std::string& sql, const kv::db::Params& params) {
      kv::db::Recordset rs;
      rs.OpenParams(sql, cn, params);
      std::vector<std::string> out;
      for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).Text());
      return out;
    };
    // Every row, as the dialog lists it: series, bore (and width), then the variant.
    for (const auto& c : kCommands) {
      const std::string from = std::string("\"") + c.table + "\"";
      for (const auto& [option, ring] : c.rings) {
        std::string where = *c.kind ? "\"类型\" = ?" : (ring.empty() ? "" : "\"有无内圈\" = ?");
        kv::db::Params params;
        if (*c.kind) params.emplace_back(std::string(c.kind));
        if (!ring.empty()) params.emplace_back(ring);
        const auto series = column(kv::db::Dialect::DistinctInTableOrder("系列号", from, where), params);
        for (size_t i = 0; i < series.size(); ++i) {
          auto rowParams = params;
          rowParams.emplace_back(series[i]);
          const std::string same = (where.empty() ? "" : where + " AND ") + "\"系列号\" = ?";
          const auto bores = column(kv::db::Dialect::DistinctInTableOrder("d", from, same), rowParams);
          for (size_t j = 0; j < bores.size(); ++j) {
            size_t widths = 1;
            if (!ring.empty()) {
              auto widthParams = rowParams;
              widthParams.emplace_back(std::stod(bores[j]));
              widths = column("SELECT \"b\" FROM " + from + " WHERE " + same + " AND \"d\" = ?", widthParams).size();
            }
            for (size_t w = 0; w < widths; ++w)
              for (const char* variant : {"OptA", "OptB"}) {
                std::string script = std::string("dialog Frm") + c.method + "\n" + option + "choose CboKind #" +
                                     std::to_string(i) + "\nchoose CboDia #" + std::to_string(j) + "\n";
                if (!ring.empty()) script += "choose CboWidth #" + std::to_string(w) + "\n";
                parts_.push_back({&c, script + "option " + variant + "\nclick CmdAct\n"});
              }
          }
        }
      }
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

// N bearings through their commands into one drawing, then the drawing saved as DXF; 0 stands
// for every row of every table in both variants.
void BM_DrawEveryRowAndSave(benchmark::State& state) {
  auto& inst = Installation::Get();
  const auto& parts = inst.Parts();
  const int64_t n = state.range(0) == 0 ? static_cast<int64_t>(parts.size())
                                        : std::min<int64_t>(state.range(0), static_cast<int64_t>(parts.size()));
  kvbench::DrawDistinctAndSave(state, inst, n, [&](int64_t i) { inst.Run(parts[static_cast<size_t>(i)]); });
}
BENCHMARK(BM_DrawEveryRowAndSave)->Arg(100)->Arg(400)->Arg(800)->Arg(0)->Unit(benchmark::kMillisecond)->Complexity();

// The reuse path of a section procedure in a drawing of many other definitions: the bearing's
// definition exists, so each call finds it by name and inserts one more reference; the time
// per insert stays the same however large the block table grows.
void BM_ReuseAmongDefinitions(benchmark::State& state) {
  auto& inst = Installation::Get();
  const int64_t defs = state.range(0);
  auto& lib = KvCADLib04::Lib04();
  kvbench::ReuseAmongDefinitions(
      state, inst, defs,
      [&](kv::cad::QueueInputDriver&) {
        for (int64_t i = 0; i < defs; ++i) inst.doc->GetBlocks().Add({0, 0, 0}, "Other" + std::to_string(i));
        kv::libcore::AttachCad(lib);
        lib.ReadDimScale();
        lib.OpenCn();  // for the first drawing, whose lookup closes it
      },
      [&] { inst.bearing->DrawBear60000(20, "02", "A"); });
}
BENCHMARK(BM_ReuseAmongDefinitions)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
