// The sixteen small-part commands at drawing scale: every size of every command drawn into one
// drawing and saved, and one part inserted again and again, where the definition exists and
// only the lookup and the insert run, also among many definitions.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/PartBench.h"
#include "common/LibModule.h"
#include "common/PartBlock.h"
#include "platform/db/Recordset.h"
#include "platform/dxf/Dxf.h"
#include "smallparts/Key.h"
#include "smallparts/Lib01.h"
#include "smallparts/Nut.h"
#include "smallparts/Pin.h"
#include "smallparts/Ring.h"
#include "smallparts/Rivet.h"

namespace {

namespace fs = std::filesystem;

// A command, its table and boxes, the row groups (series) and the view choices it offers.
struct Command {
  const char* cls;
  const char* method;
  const char* table;
  const char* sizeBox;
  const char* lengthBox;  // nullptr: no lengths
  std::vector<std::pair<std::string, std::string>> groups;  // lines before the size, the rows' kind
  std::vector<std::string> variants;                        // lines after the size and length
};

const Command kCommands[] = {
    {"Ring", "GB8931", "GB8931", "CboDia", nullptr, {{"", ""}}, {""}},
    {"Ring", "GB8941", "GB8941", "CboDia", nullptr, {{"", ""}}, {""}},
    {"Ring", "GB971", "GB971", "CboDia", nullptr, {{"", ""}}, {""}},
    {"Ring", "GB93", "GB93", "CboDia", nullptr, {{"", ""}}, {""}},
    {"Ring", "GB886", "GB886", "CboDia", nullptr,
     {{"choose CboKind #0\n", "L"}, {"choose CboKind #1\n", "M"}, {"choose CboKind #2\n", "H"}},
     {"option OptA\n", "option OptB\n"}},
    {"Pin", "GB117", "GB117_118_119", "CboDia", "CboLen", {{"", "GB117"}}, {""}},
    {"Pin", "GB118", "GB117_118_119", "CboDia", "CboLen", {{"", "GB118"}}, {""}},
    {"Pin", "GB119", "GB117_118_119", "CboDia", "CboLen", {{"", "GB119"}}, {""}},
    {"Pin", "GB878", "GB878", "CboDia", "CboLen", {{"", ""}}, {""}},
    {"Key", "GB1096", "GB1096", "CboB", "CboL", {{"", ""}},
     {"option OptZ\n", "option OptF\n", "option OptC\n", "option OptC\nchoose CboAng #1\n"}},
    {"Nut", "GB617072", "GB6170_6172", "CboDia", nullptr, {{"", "GB6172"}},
     {"option OptB\noption OptZ\n", "option OptB\noption OptC\n", "option OptH\noption OptZ\n",
      "option OptH\noption OptC\n"}},
    {"Nut", "GB812", "GB810_812", "CboDia", nullptr, {{"", "GB812"}},
     {"", "option OptC\n", "option OptC\nchoose CboAngle #1\n"}},
    {"Nut", "GB810", "GB810_812", "CboDia", nullptr, {{"", "GB810"}},
     {"", "option OptC\n", "option OptC\nchoose CboAngle #1\n"}},
    {"Rivet", "GB867", "GB867_869", "CboDia", "CboLen", {{"", "GB867"}}, {""}},
    {"Rivet", "GB869", "GB867_869", "CboDia", "CboLen", {{"", "GB869"}}, {""}},
    {"Rivet", "GB870", "GB870", "CboDia", "CboLen", {{"", ""}}, {""}},
};

// One dialog choice of a command.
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
  void Run(const Part& part) { PartInstallation::Run(objects_.at(part.command->cls), part.command->method, part.script); }

  std::shared_ptr<KvCADLib01::Key> key = std::make_shared<KvCADLib01::Key>();

 private:
  template <class C>
  void Register(const char* name) {
    auto& reg = kv::com::Registry::Current();
    const std::string progId = std::string("KvCADLib01.") + name;
    if (!reg.IsRegistered(progId)) reg.Register<C>(progId);
    objects_[name] = std::make_shared<C>();
  }

  Installation() : PartInstallation("kv_smallparts_bench") {
    Register<KvCADLib01::Ring>("Ring");
    Register<KvCADLib01::Pin>("Pin");
    Register<KvCADLib01::Key>("Key");
    Register<KvCADLib01::Nut>("Nut");
    Register<KvCADLib01::Rivet>("Rivet");

    // Per command: every size at its first length in every view first, then the other lengths.
    std::vector<std::vector<Part>> first, more;
    kv::db::Connection cn;
    cn.OpenLocalFile(DbFile());
    for (const auto& c : kCommands) {
      first.emplace_back();
      more.emplace_back();
      const std::string dialog = std::string("dialog Frm") + c.method + "\n";
      for (const auto& [lines, kind] : c.groups) {
        kv::db::Recordset rs;
        const std::string sql = std::string("SELECT ") + (c.lengthBox ? "\"L\"" : "1") + " FROM \"" + c.table + "\"" +
                                (kind.empty() ? "" : " WHERE \"kind\" = ?") + " ORDER BY \"序\"";
        if (kind.empty())
          rs.Open(sql, cn);
        else
          rs.Open(sql, cn, kind);
        for (int row = 0; !rs.Eof(); rs.MoveNext(), ++row) {
          const int lengths =
              c.lengthBox ? static_cast<int>(kv::libcore::LengthEntries(rs.Fields(0).Text()).size()) : 1;
          for (int len = 0; len < lengths; ++len) {
            std::string choice = dialog + lines + "choose " + c.sizeBox + " #" + std::to_string(row) + "\n";
            if (c.lengthBox) choice += "choose " + std::string(c.lengthBox) + " #" + std::to_string(len) + "\n";
            for (const auto& variant : c.variants)
              (len == 0 ? first : more).back().push_back({&c, choice + variant + "click CmdOK\n"});
          }
        }
      }
    }
    // Round robin over the commands, so every count draws from all sixteen.
    for (auto* lists : {&first, &more})
      for (size_t i = 0;; ++i) {
        bool any = false;
        for (const auto& list : *lists) {
          if (i >= list.size()) continue;
          parts_.push_back(list[i]);
          any = true;
        }
        if (!any) break;
      }
  }

 public:
  ~Installation() {
    auto& lib = KvCADLib01::Lib01();
    lib.CloseCn();
    lib.AcadDoc.reset();
    lib.AcadApp.reset();
    lib.AcadBound.clear();
  }

 private:
  std::map<std::string, kv::vb::ObjectPtr> objects_;
  std::vector<Part> parts_;
};

using kvbench::GridPoint;

using kvbench::Guarded;

// N distinct parts through their commands into one drawing, then the drawing saved as DXF.
// 0 stands for every distinct part.
void BM_DrawDistinctAndSave(benchmark::State& state) {
  auto& inst = Installation::Get();
  const auto& parts = inst.Parts();
  const int64_t n = state.range(0) == 0 ? static_cast<int64_t>(parts.size())
                                        : std::min<int64_t>(state.range(0), static_cast<int64_t>(parts.size()));
  kvbench::DrawDistinctAndSave(state, inst, n, [&](int64_t i) { inst.Run(parts[static_cast<size_t>(i)]); });
}
BENCHMARK(BM_DrawDistinctAndSave)->Arg(50)->Arg(200)->Arg(800)->Arg(0)->Unit(benchmark::kMillisecond)->Complexity();

// The key's worker on a definition it drew before: each call only finds it and inserts one
// more reference, in a drawing that holds `defs` other definitions (0: every distinct part).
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
          inst.Run(parts[static_cast<size_t>(i)]);
        }
        auto& lib = KvCADLib01::Lib01();
        kv::libcore::AttachCad(lib);
        lib.OpenCn();  // for the first drawing, whose lookup closes it
      },
      // At a length no dialog offers, so a lookup that walks the table from the start passes
      // every other part.
      [&] { inst.key->DrawGB1096(8, 7, 41, 0, "C"); });
}
BENCHMARK(BM_ReuseAmongDefinitions)->Arg(50)->Arg(200)->Arg(800)->Arg(0)->Unit(benchmark::kMicrosecond)->Complexity();

// The same reuse as the user runs it: the whole command, dialog and database included.
void BM_ReuseCommand(benchmark::State& state) {
  auto& inst = Installation::Get();
  const Part& part = inst.Parts().front();
  kvbench::ReuseCommand(state, inst, state.range(0), [&] { inst.Run(part); });
}
BENCHMARK(BM_ReuseCommand)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
