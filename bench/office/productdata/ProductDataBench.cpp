// The product data at product scale, over a personal installation in a temp root with the
// real KvDLL: opening the browser on a generated product of four levels whose sub-assemblies
// repeat (about 5,000 to 20,000 nodes), and building a purchased-part summary and a parts
// list of 500 to 2,000 rows. Each grows linearly with its nodes or rows (fitted as O(N)).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/PartBench.h"
#include "office/productdata/FrmView.h"
#include "office/productdata/Product.h"
#include "office/productdata/ProductData.h"
#include "platform/db/Connection.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/os/Shipped.h"
#include "platform/registry/Store.h"

namespace {

namespace fs = std::filesystem;
using KvCADLib03::FrmView;

class Installation {
 public:
  static Installation& Get() {
    static Installation inst;
    return inst;
  }

  // Product N<s>: a root of `s` assemblies of the first level, each with six of twenty
  // second-level assemblies, four parts and 30 purchased parts of its own; each second-level
  // assembly with four of twenty third-level ones and six parts; each third-level one with
  // eight parts, a standard and a purchased part. About 311 nodes for each first-level one.
  std::string Product(int s) {
    const std::string p = "N" + std::to_string(s);
    if (made_.count(p)) return p;
    kv::db::Connection cn;
    cn.OpenLocalFile(part_.DbFile());
    kv::db::Transaction tx(cn);
    auto node = [&](const std::string& parent, const std::string& code, const char* kind, int qty) {
      cn.Execute(R"(INSERT INTO "产品结构" ("结合部代号", "结点代号", "结点类型", "结点序号", "结点数量", "借用件", "备注") VALUES (?, ?, ?, 0, ?, 'N', ''))",
                 parent, code, kind, std::to_string(qty));
    };
    auto part = [&](const std::string& code) {
      cn.Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "材料") VALUES (?, '件', '45'))", code);
    };
    auto record = [&](const std::string& code) {
      cn.Execute(R"(INSERT INTO "产品结构入库人员信息表" ("结合部代号", "入库者", "入库密码") VALUES (?, '甲', 'pw'))", code);
    };
    const std::string root = p + "-100";
    record(root);
    for (int k = 0; k < 20; ++k) {
      const std::string a3 = p + "-3" + std::to_string(10 + k) + "00";
      record(a3);
      for (int m = 1; m <= 8; ++m) {
        const std::string c = a3.substr(0, a3.size() - 2) + "0" + std::to_string(m);
        node(a3, c, "零件", 2);
        part(c);
      }
      node(a3, "GB" + std::to_string(k) + "#M8#螺钉", "标准件", 4);
      node(a3, "Z" + std::to_string(k) + "#S#轴承", "外购件", 1);
    }
    for (int j = 0; j < 20; ++j) {
      const std::string a2 = p + "-2" + std::to_string(10 + j) + "00";
      record(a2);
      for (int t = 0; t < 4; ++t) node(a2, p + "-3" + std::to_string(10 + (j + t) % 20) + "00", "零件", 1);
      for (int m = 1; m <= 6; ++m) {
        const std::string c = a2.substr(0, a2.size() - 2) + "0" + std::to_string(m);
        node(a2, c, "零件", 1);
        part(c);
      }
    }
    for (int i = 0; i < s; ++i) {
      const std::string a1 = p + "-1" + std::to_string(100 + i) + "00";
      record(a1);
      node(root, a1, "零件", 1);
      for (int t = 0; t < 6; ++t) node(a1, p + "-2" + std::to_string(10 + (i + t) % 20) + "00", "零件", 2);
      for (int m = 1; m <= 4; ++m) {
        const std::string c = a1.substr(0, a1.size() - 2) + "0" + std::to_string(m);
        node(a1, c, "零件", 1);
        part(c);
      }
      for (int w = 0; w < 30; ++w) node(a1, "W" + std::to_string(i) + "-" + std::to_string(w) + "#S#件", "外购件", 1);
    }
    // A flat assembly for the parts list: as many own parts as the product has first-level
    // assemblies times 31.
    const std::string flat = p + "-900";
    record(flat);
    for (int r = 0; r < s * 31; ++r) {
      const std::string c = p + "-9" + std::to_string(10000 + r) + "1";
      node(flat, c, "零件", 1);
      part(c);
    }
    tx.Commit();
    made_.insert(p);
    return p;
  }

  // Product.ProductView through the picker, the browser left open.
  void Browse(const std::string& product, const std::string& assembly) {
    Close();
    part_.Run(product_, "ProductView",
              "dialog FrmProduct\nchoose CboProductCode " + product + "\nchoose CboAsmCode " + assembly + "\nclick CmdOK\n");
  }
  // A report of the root through the open browser, printed by a program that does nothing.
  void Report(const std::string& kind) {
    for (const auto& e : fs::directory_iterator(part_.Root() / "KvCAD" / "用户数据")) fs::remove(e.path());
    kv::forms::Script lines("click CmdRptNode\nchoose CboKind " + kind + "\nset TxtPwd pw\nclick CmdPrint\n");
    kv::forms::ScriptDriver driver(lines);
    kv::forms::MemoryTranscript transcript;
    kv::forms::DriverScope scope(driver, &transcript);
    driver.WorkModeless();
    for (const auto& [k, text] : transcript.Lines())
      if (k == "msgbox") throw std::runtime_error(kind + ": " + text);
  }
  void Close() {
    if (FrmView::Instance().IsLoaded()) FrmView::Instance().UnloadAtExit();
  }
  int Nodes() const { return FrmView::Instance().TView.NodeCount(); }

 private:
  Installation() : part_("kv_productdata_bench") {
    kv::os::InstallShippedFiles(KV_SHIPPED_FILES, part_.Root());
    fs::create_directories(part_.Root() / "KvCAD" / "用户数据");
    kv::registry::Store settings(part_.Root() / "KvCAD" / "kvcad.reg");
    const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008");
    settings.SetValue(key, "单位名称", "某某机械有限公司");
    settings.SetValue(key, "LibreOffice程序", "/bin/true");
    auto& reg = kv::com::Registry::Current();
    if (!reg.IsRegistered("KvCADLib03.Product")) reg.Register<KvCADLib03::Product>("KvCADLib03.Product");
    product_ = kv::com::CreateObject("KvCADLib03.Product");
    part_.NewDrawing();
  }
  ~Installation() { Close(); }

  kvbench::PartInstallation part_;
  kv::vb::ObjectPtr product_;
  std::set<std::string> made_;
};

void BM_OpenBrowser(benchmark::State& state) {
  auto& inst = Installation::Get();
  const std::string p = inst.Product(static_cast<int>(state.range(0)));
  kvbench::Guarded(state, [&] {
    for (auto _ : state) inst.Browse(p, "100");
  });
  state.SetComplexityN(inst.Nodes());
  state.counters["nodes"] = inst.Nodes();
  inst.Close();
}
BENCHMARK(BM_OpenBrowser)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_BoughtSummary(benchmark::State& state) {
  auto& inst = Installation::Get();
  const std::string p = inst.Product(static_cast<int>(state.range(0)));
  kvbench::Guarded(state, [&] {
    inst.Browse(p, "100");
    for (auto _ : state) inst.Report("外购件汇总");
  });
  state.SetComplexityN(state.range(0) * 30 + 20);
  state.counters["rows"] = static_cast<double>(state.range(0) * 30 + 20);
  inst.Close();
}
BENCHMARK(BM_BoughtSummary)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_PartsList(benchmark::State& state) {
  auto& inst = Installation::Get();
  const std::string p = inst.Product(static_cast<int>(state.range(0)));
  kvbench::Guarded(state, [&] {
    inst.Browse(p, "900");
    for (auto _ : state) inst.Report("零件明细");
  });
  state.SetComplexityN(state.range(0) * 31);
  state.counters["rows"] = static_cast<double>(state.range(0) * 31);
  inst.Close();
}
BENCHMARK(BM_PartsList)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
