// The table import and export of a 2,000 x 10 range, and the layer and text-style merges of
// ten foreign layers or styles in drawings of 10,000 and 100,000 entities, through the
// commands' method tables with their dialogs answered by script, over the real KvDLL.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "drafting/bom/Lib02.h"
#include "drafting/sheet/TableTool.h"
#include "drafting/sheet/UnitDwg.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/os/Paths.h"
#include "platform/xlsx/Workbook.h"

namespace {

namespace cad = kv::cad;
namespace fs = std::filesystem;

// ImportScript spells this range as A1 to J2000, and BM_ExportTable relies on it for its ten
// columns and for the 510 it expects in the last cell, so a change here has to be made there too.
constexpr int kRows = 2000, kColumns = 10;

// Holds the set-up that the benchmarks share: one temporary root, one application, one source
// workbook. Only `doc` changes between iterations, replaced by NewDrawing().
class Installation {
 public:
  // Built on the first call, so each benchmark fetches it before its loop to keep the set-up out
  // of the measured time.
  static Installation& Get() {
    static Installation inst;
    return inst;
  }

  std::shared_ptr<cad::QueueInputDriver> NewDrawing() {
    // `doc` is null on the first call; afterwards the previous drawing is closed, so they don't
    // pile up over the iterations.
    if (doc) app_->Close(doc);
    doc = app_->NewDocument();
    auto input = std::make_shared<cad::QueueInputDriver>();
    doc->Utility().SetInputDriver(input);
    return input;
  }

  // CLASS.METHOD with its dialogs answered by `script`; raises when lines are left over or a
  // message box showed other than the expected final one.
  void Run(const std::string& classAndMethod, const std::string& script, const std::string& allowed = {}) {
    // "TableTool.Xls2CAD" creates KvCADLib02.TableTool and invokes Xls2CAD on it; the name must
    // contain the dot.
    const auto dot = classAndMethod.find('.');
    auto object = kv::com::CreateObject("KvCADLib02." + classAndMethod.substr(0, dot));
    kv::forms::Script lines(script);
    kv::forms::ScriptDriver driver(lines);
    kv::forms::MemoryTranscript transcript;
    {
      kv::forms::DriverScope scope(driver, &transcript);
      kv::com::Invoke(object, classAndMethod.substr(dot + 1));
    }
    // A leftover line means some dialog or box did not take its answers, so the time would not be
    // that of the whole command.
    if (!lines.AtEnd()) throw std::runtime_error(classAndMethod + ": script lines left unused");
    for (const auto& [kind, text] : transcript.Lines())
      if (kind == "msgbox" && (allowed.empty() || text.find(allowed) == std::string::npos))
        throw std::runtime_error(classAndMethod + ": " + text);
  }

  fs::path Root() const { return root_; }
  fs::path Book() const { return root_ / "range.xlsx"; }
  std::shared_ptr<cad::Document> doc;

 private:
  // The process id in the name keeps simultaneous runs out of each other's directory.
  Installation() : root_(fs::temp_directory_path() / ("kv_sheet_tables_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(root_ / "KvCAD" / "用户数据");
    kv::os::SetInstallRoot(root_);
    auto& reg = kv::com::Registry::Current();
    reg.LoadLibrary(KV_KVDLL_PATH);
    reg.Register<KvCADLib02::UnitDwg>("KvCADLib02.UnitDwg");
    reg.Register<KvCADLib02::TableTool>("KvCADLib02.TableTool");
    app_ = cad::Application::Create(root_.string());
    running_ = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app_);
    auto book = kv::xlsx::Workbook::New();
    auto sheet = book.ActiveSheet();
    // Cells count from 1. Odd columns hold text and even ones numbers, so both kinds are imported:
    // A1 is 零件1-1 and B1 is 1 x 0.25 + 2 = 2.25.
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        if (c % 2) sheet.SetText({r, c}, "零件" + std::to_string(r) + "-" + std::to_string(c));
        else sheet.SetNumber({r, c}, r * 0.25 + c);
      }
    book.Save(Book());
  }
  // The library's global state may still refer to the drawing and the application, so it lets go
  // first; then the registration, the drawing and the application go, and the directory last. The
  // error_code overload keeps a failed removal from throwing out of the destructor.
  ~Installation() {
    auto& lib = KvCADLib02::Lib02();
    lib.AcadDoc.reset();
    lib.AcadApp.reset();
    lib.AcadBound.clear();
    running_.reset();
    doc.reset();
    app_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path root_;
  std::shared_ptr<cad::Application> app_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
};

std::string ImportScript(const fs::path& book) {
  return "dialog FrmXls2CAD\nmousedown TxtFileName\nfile " + book.string() +
         "\nfocus CboTable\nset TxtStart A1\nset TxtEnd J2000\nset TxtRowCount 50\nset TxtHeight 2.5\n"
         "click CmdOK\n";
}

int Texts(const cad::Document& doc) {
  int n = 0;
  for (const auto& e : *doc.ModelSpace()) n += e->Kind() == cad::EntityKind::Text;
  return n;
}

void BM_ImportRange(benchmark::State& state) {
  auto& inst = Installation::Get();
  for (auto _ : state) {
    state.PauseTiming();
    auto input = inst.NewDrawing();
    // Queued before the command starts, as the answer to its request for a point.
    input->Push(cad::InputAnswer::OfPoint({0, 0, 0}));
    state.ResumeTiming();
    inst.Run("TableTool.Xls2CAD", ImportScript(inst.Book()));
    state.PauseTiming();
    // One text per cell makes 2000 x 10 = 20,000.
    if (Texts(*inst.doc) != kRows * kColumns) state.SkipWithError("the range was not drawn whole");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void BM_ExportTable(benchmark::State& state) {
  auto& inst = Installation::Get();
  const fs::path out = inst.Root() / "back.xlsx";
  for (auto _ : state) {
    state.PauseTiming();
    auto input = inst.NewDrawing();
    input->Push(cad::InputAnswer::OfPoint({0, 0, 0}));
    // The table to export comes from an import run with the timer paused; it uses up the first
    // point, which leaves the queue free for the export's own answers.
    inst.Run("TableTool.Xls2CAD", ImportScript(inst.Book()));
    // Without this, the check below could read the file of an earlier iteration. A missing file is
    // no error here.
    fs::remove(out);
    // Answers are taken in the order pushed: the selection window, wide enough for the whole
    // table, then a point.
    input->Push(cad::InputAnswer::OfWindow({-1e6, -1e6, 0}, {1e6, 1e6, 0}, false));
    input->Push(cad::InputAnswer::OfPoint({0, 0, 0}));
    // Every column is 8.43 characters wide here (no sizes set), the rows 15 points high.
    const std::string script = "dialog FrmCAD2Xls\nmousedown TxtFileName\nfile " + out.string() +
                               "\nset TxtRowCount 50\nset TxtColCount 10\nset TxtRowSpa 15\n"
                               "set TxtColSpa 8.43\nclick CmdOK\nanswer ok\n";
    state.ResumeTiming();
    inst.Run("TableTool.CAD2Xls", script, "选中文本已导出到文件");
    state.PauseTiming();
    auto back = kv::xlsx::Workbook::Open(out);
    // J2000 held 2000 x 0.25 + 10.
    if (back.ActiveSheet().Text({kRows, kColumns}) != "510")
      state.SkipWithError("the last cell did not come back");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

// N entities over ten foreign layers and ten text styles: lines, arcs, texts and references to
// a block (itself on the foreign layers) with two attributes.
void MakeDrawing(cad::Document& doc, int n) {
  for (int i = 0; i < 10; ++i) {
    doc.Layers().Add("外来" + std::to_string(i));
    doc.TextStyles().Add("字体" + std::to_string(i));
  }
  // The block's own line and attributes use foreign layers and styles, so a merge has to reach
  // into block definitions as well as model space.
  auto def = doc.GetBlocks().Add({0, 0, 0}, "明细栏");
  def->AddLine({0, 0, 0}, {180, 0, 0})->SetLayer("外来1");
  def->AddAttribute(3.5, 0, "代号", {2, 2, 0}, "代号", "Q517-201")->SetStyleName("字体2");
  def->AddAttribute(3.5, 0, "名称", {40, 2, 0}, "名称", "齿轮轴")->SetStyleName("字体3");
  auto& ms = *doc.ModelSpace();
  for (int i = 0; i < n; ++i) {
    // A grid of 1,000 per row, 10 apart: i = 12345 lands at x = 3450, y = 120.
    const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    cad::EntityPtr e;
    switch (i % 4) {
      case 0: e = ms.AddLine({x, y, 0}, {x + 5, y + 3, 0}); break;
      case 1: e = ms.AddArc({x, y, 0}, 2.5, 0.5, 2.0); break;
      case 2: {
        auto t = ms.AddText("技术要求 " + std::to_string(i), {x, y, 0}, 3.5);
        // In this case i % 10 would give only even digits; dividing by 4 first goes through all
        // ten styles: i = 2 gives 0, i = 6 gives 1, i = 38 gives 9.
        t->SetStyleName("字体" + std::to_string(i / 4 % 10));
        e = t;
        break;
      }
      default: {
        auto ref = ms.InsertBlock({x, y, 0}, "明细栏", 1, 1, 1, 0);
        // The attributes can lie on another layer than their reference: for i = 7 they are on 外来1
        // and the reference on 外来7.
        for (const auto& a : ref->GetAttributes()) a->SetLayer("外来" + std::to_string(i / 4 % 10));
        e = ref;
      }
    }
    e->SetLayer("外来" + std::to_string(i % 10));
  }
}

// One merge of all ten foreign layers or styles into a target: the dialog's script, and the
// check that none of them is left.
void Merge(benchmark::State& state, const std::string& command, const std::string& script,
           const std::function<bool(const cad::Document&, const std::string&)>& has, const std::string& word) {
  auto& inst = Installation::Get();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    inst.NewDrawing();
    MakeDrawing(*inst.doc, n);
    state.ResumeTiming();
    // `script` must end in an open select line with its trailing space, as the ten list positions
    // are appended to it. If they picked other entries than the foreign ones, the check below
    // would find a foreign name left.
    inst.Run(command, script + "0 1 2 3 4 5 6 7 8 9\nclick CmdAct\n");
    state.PauseTiming();
    for (int i = 0; i < 10; ++i)
      if (has(*inst.doc, word + std::to_string(i))) state.SkipWithError(("left: " + word).c_str());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

// Has() must be false for each old name, so moving the entities is not enough: the emptied layers
// must be gone too.
void BM_LayerMerge(benchmark::State& state) {
  Merge(state, "UnitDwg.LayerUnit",
        "dialog FrmUnitLayer\nchoose LstNewLayer OBJ(White/Continuous)\nselect LstOldLayer ",
        [](const cad::Document& doc, const std::string& name) { return doc.Layers().Has(name); }, "外来");
}

void BM_TxtStyleMerge(benchmark::State& state) {
  Merge(state, "UnitDwg.TxtStyleUnit", "dialog FrmUnitTxtStyle\nchoose LstNewTxtStyle HZ\nselect LstOldTxtStyle ",
        [](const cad::Document& doc, const std::string& name) { return doc.TextStyles().Has(name); }, "字体");
}

BENCHMARK(BM_ImportRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTable)->Unit(benchmark::kMillisecond);
// The library picks its iteration count from measured time, which excludes building the drawings;
// fixing it at three bounds that untimed work. The two sizes feed the linear fit through
// SetComplexityN.
BENCHMARK(BM_LayerMerge)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_TxtStyleMerge)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
