#include "office/productdata/StructureReport.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "office/productdata/Codes.h"
#include "office/productdata/FrmView.h"
#include "office/productdata/ProductData.h"
#include "platform/db/Recordset.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/os/Shipped.h"
#include "platform/registry/Programs.h"
#include "platform/registry/Store.h"
#include "platform/vb/Conversions.h"
#include "platform/xlsx/Office.h"
#include "platform/xlsx/Workbook.h"

namespace KvCADLib03 {

namespace fs = std::filesystem;
namespace forms = kv::forms;
namespace vb = kv::vb;
namespace xlsx = kv::xlsx;
using forms::Node;
using namespace productdata;

namespace {

constexpr const char* kNothingToReport = "没有符合条件的报表可生产，请检查输入是否正确！";
constexpr const char* kStd = "标准件";
constexpr const char* kBought = "外购件";

struct Cell {
  int32_t row;
  const char* column;
};

// A kind's sheet: its template block of `blockRows` rows with `perPage` data rows from row 3
// on, and the footer cells of the page and count captions.
struct Layout {
  const char* kind;
  const char* sheet;
  int32_t blockRows;
  int32_t perPage;
  Cell page, count;
};

constexpr Layout kLayouts[] = {
    {"零件明细", "零件明细表", 31, 21, {28, "U"}, {28, "AA"}},
    {"外购件汇总", "外购件汇总表", 47, 39, {46, "H"}, {46, "K"}},
    {"标准件汇总", "标准件汇总表", 47, 39, {46, "H"}, {46, "K"}},
    {"标准件明细", "标准件明细表", 44, 36, {44, "N"}, {42, "N"}},
    {"涂漆件明细", "涂漆件明细表", 44, 36, {44, "K"}, {42, "K"}},
};
constexpr int32_t kFirstDataRow = 3;

int32_t ColumnOf(const char* letters) { return xlsx::ParseA1(std::string(letters) + "1").column; }

// The page blocks of one report: page k is a copy of the template block at rows k·N+1 to
// k·N+N, made section by section; the template itself goes when the report is complete.
class Pages {
 public:
  Pages(xlsx::Sheet sheet, const Layout& layout, FrmView& view)
      : sheet_(std::move(sheet)), layout_(layout), view_(view) {}

  // A cell of the template block, so the pages made after it carry it.
  void Header(Cell at, const std::string& text) { Text(at.row, at.column, text); }

  // Makes the pages of a section of `count` data rows behind the pages made so far and
  // returns the sheet row of each data row.
  std::vector<int32_t> Section(size_t count) {
    std::vector<int32_t> rows;
    if (count == 0) return rows;
    const int64_t per = layout_.perPage, n = layout_.blockRows;
    const int64_t pages = (static_cast<int64_t>(count) + per - 1) / per;
    if ((pageIndex_ + pages + 1) * n > xlsx::kMaxRows)
      throw vb::Error(vb::kErrInvalidCall, "报表超过了工作表能容纳的行数");
    const int64_t first = pageIndex_;
    // The template block makes the first page; the pages made so far are copied again, so a
    // long section takes a few copies of the sheet rather than one per page.
    sheet_.CopyRows(1, layout_.blockRows, static_cast<int32_t>(first * n + 1));
    for (int64_t made = 1; made < pages;) {
      const int64_t more = std::min(made, pages - made);
      sheet_.CopyRows(static_cast<int32_t>(first * n + 1), static_cast<int32_t>((first + more) * n),
                      static_cast<int32_t>((first + made) * n + 1));
      made += more;
    }
    for (int64_t k = 1; k <= pages; ++k) {
      const int32_t top = static_cast<int32_t>(pageIndex_ * n);
      Text(top + layout_.page.row, layout_.page.column, "第 " + std::to_string(k) + " 页");
      Text(top + layout_.count.row, layout_.count.column, "共 " + std::to_string(pages) + " 页");
      view_.SetStatus("正在生成第" + std::to_string(pageIndex_) + "页");
      ++pageIndex_;
    }
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const int64_t page = first + static_cast<int64_t>(i) / per;
      rows.push_back(static_cast<int32_t>(page * n + kFirstDataRow + static_cast<int64_t>(i) % per));
    }
    return rows;
  }

  bool Any() const { return pageIndex_ > 1; }
  // The template block goes, so the first page moves to the top.
  void Finish() { sheet_.DeleteRows(1, layout_.blockRows); }

  void Text(int32_t row, const char* column, const std::string& text) {
    if (!text.empty()) sheet_.SetText({row, ColumnOf(column)}, text);
  }
  void Number(int32_t row, const char* column, double value) { sheet_.SetNumber({row, ColumnOf(column)}, value); }
  // A value read as text: a number where it reads as one, as the spreadsheet takes typed text.
  void Value(int32_t row, const char* column, const std::string& text) {
    if (auto v = vb::ParseNumber(text)) return Number(row, column, *v);
    Text(row, column, text);
  }

 private:
  xlsx::Sheet sheet_;
  const Layout& layout_;
  FrmView& view_;
  int64_t pageIndex_ = 1;
};

kv::db::Connection& Connection() {
  auto& lib = Pdm();
  if (!lib.Cn) throw vb::Error(vb::kErrObjectNotSet, "数据库没有连接");
  return *lib.Cn;
}

const std::string& Product() { return Pdm().ViewProduct; }

// ---- the parts list of one assembly

struct ListedPart {
  std::string code;
  double quantity = 0;  // in the reported assembly, through the pass-through assemblies
};

// Own-part rows of an assembly that have a part record, in check-in order.
std::vector<ListedPart> OwnPartRows(const std::string& assembly) {
  kv::db::Recordset rs;
  rs.Open(R"(SELECT a."结点代号", a."结点数量" FROM "产品结构" a INNER JOIN "零件属性" b ON b."代号" = a."结点代号" )"
          R"(WHERE a."结合部代号" = ? AND COALESCE(a."结点类型", '') <> ? AND COALESCE(a."结点类型", '') <> ? )"
          R"(ORDER BY a."结点编号")",
          Connection(), assembly, kStd, kBought);
  std::vector<ListedPart> rows;
  for (; !rs.Eof(); rs.MoveNext())
    rows.push_back({rs.Fields(0).Text(), rs.Fields(1).Double()});
  return rows;
}

// Behind a pass-through assembly its own parts, and theirs behind a nested one; an assembly
// already being expanded is not expanded again.
void ExpandPassThrough(std::vector<ListedPart>& list, const ListedPart& part, std::vector<std::string>& path) {
  if (!IsPassThrough(part.code)) return;
  const std::string whole = WholeByD(part.code, Product());
  for (const auto& p : path)
    if (p == whole) return;
  path.push_back(whole);
  for (ListedPart child : OwnPartRows(whole)) {
    child.quantity *= part.quantity;
    list.push_back(child);
    ExpandPassThrough(list, child, path);
  }
  path.pop_back();
}

void ReportPartDetail(Pages& pages, const StructureTally& tally, const std::string& nodeText,
                      const std::string& parentText, const std::string& company) {
  const std::string assembly = WholeByD(nodeText, Product());
  const std::string parent = WholeByD(parentText, Product());
  std::vector<ListedPart> list;
  std::vector<std::string> path{assembly};
  for (const ListedPart& part : OwnPartRows(assembly)) {
    list.push_back(part);
    ExpandPassThrough(list, part, path);
  }
  if (list.empty()) return;
  pages.Header({24, "AM"}, assembly);
  pages.Header({26, "AM"}, parent);
  pages.Header({28, "AM"}, Product());
  pages.Header({30, "AG"}, company);
  const auto rows = pages.Section(list.size());
  // A pass-through assembly's own parts are counted for the assembly around it: their
  // quantities here are those of its rows.
  const bool passThrough = IsPassThrough(assembly);
  size_t next = 0;
  for (const ListedPart& part : list) {
    const OwnPartEntry* e = tally.FindOwnPart(part.code);
    if (!e) continue;
    const int32_t row = rows[next++];
    pages.Text(row, "A", WithoutProduct(e->code, Product()));
    pages.Text(row, "D", e->name);
    const auto each = passThrough ? std::optional<double>(part.quantity)
                                  : StructureTally::QtyForParent(e->unitUses, assembly);
    if (each) pages.Number(row, "I", *each);
    pages.Number(row, "K", StructureTally::TotalQty(e->totalUses));
    pages.Text(row, "L", e->material);
    pages.Text(row, "AN", tally.WhereUsedText(e->totalUses));
  }
}

// The sub-assemblies below a node, each reported as its own section after the ones above it:
// every child assembly that passes nothing through, then the walk below each of them.
void WalkSubAssemblies(FrmView& view, Node& node, const std::function<void(Node&, const std::string&)>& report) {
  node.SetExpanded(true);
  std::vector<Node*> below;
  for (Node* child : node.Children()) {
    if (child->Text().find('/') != std::string::npos || !IsAssemblyCode(child->Text())) continue;
    below.push_back(child);
    view.NodeClicked(*child);
    report(*child, node.Text());
  }
  for (Node* child : below) WalkSubAssemblies(view, *child, report);
}

// ---- the summaries of the whole structure

template <class Entry, class First, class Each>
void Summary(Pages& pages, const std::vector<Entry>& entries, const std::string& root, const std::string& company,
             First first, Each each) {
  if (entries.empty()) return;
  pages.Header({42, "M"}, company);
  pages.Header({46, "M"}, root);
  size_t count = 0;
  for (const auto& e : entries) count += e.uses.size();
  const auto rows = pages.Section(count);
  size_t next = 0;
  for (const auto& e : entries) {
    // The use recorded last comes first.
    for (size_t k = e.uses.size(); k-- > 0;) {
      const int32_t row = rows[next++];
      if (k + 1 == e.uses.size()) first(row, e, e.uses[k]);
      each(row, e.uses[k]);
    }
  }
}

void ReportBoughtSummary(Pages& pages, StructureTally& tally, const std::string& root, const std::string& company) {
  tally.SortBoughtList();
  Summary(
      pages, tally.BoughtParts(), root, company,
      [&](int32_t row, const BoughtPartEntry& e, const UseEntry& use) {
        pages.Text(row, "A", e.key);
        pages.Text(row, "G", e.third);
        pages.Number(row, "O", StructureTally::TotalQty(e.uses));
        pages.Text(row, "P", WithoutProduct(use.remark, Product()));
      },
      [&](int32_t row, const UseEntry& use) {
        pages.Text(row, "M", WithoutProduct(use.parent, Product()));
        pages.Number(row, "N", use.quantity);
      });
}

void ReportStdSummary(Pages& pages, StructureTally& tally, const std::string& root, const std::string& company) {
  tally.SortStdList();
  Summary(
      pages, tally.StdParts(), root, company,
      [&](int32_t row, const StdPartEntry& e, const UseEntry& use) {
        pages.Text(row, "A", e.name);
        pages.Text(row, "E", e.spec);
        pages.Text(row, "J", e.standard);
        pages.Number(row, "Q", StructureTally::TotalQty(e.uses));
        pages.Text(row, "R", WithoutProduct(use.remark, Product()));
      },
      [&](int32_t row, const UseEntry& use) {
        pages.Text(row, "N", WithoutProduct(use.parent, Product()));
        pages.Value(row, "O", WithoutProduct(use.itemNo, Product()));
        pages.Number(row, "P", use.quantity);
      });
}

// ---- the standard and purchased parts of one assembly

void ReportStdDetail(Pages& pages, const std::string& nodeText, const std::string& parentText,
                     const std::string& company) {
  const std::string assembly = WholeByD(nodeText, Product());
  const std::string parent = WholeByD(parentText, Product());
  struct Row {
    std::string itemNo, code, quantity, remark;
    bool bought;
  };
  std::vector<Row> list;
  for (const char* kind : {kStd, kBought}) {
    kv::db::Recordset rs;
    rs.Open(R"(SELECT "结点序号", "结点代号", "结点数量", "备注" FROM "产品结构" WHERE "结合部代号" = ? AND "结点类型" = ? )"
            R"(ORDER BY "结点序号", "结点编号")",
            Connection(), assembly, kind);
    for (; !rs.Eof(); rs.MoveNext())
      list.push_back({rs.Fields(0).Text(), rs.Fields(1).Text(), rs.Fields(2).Text(), rs.Fields(3).Text(), kind == kBought});
  }
  if (list.empty()) return;
  pages.Header({39, "O"}, company);
  pages.Header({42, "R"}, assembly);
  pages.Header({43, "R"}, parent);
  pages.Header({44, "R"}, Product());
  const auto rows = pages.Section(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Row& r = list[i];
    const int32_t row = rows[i];
    if (!(r.bought && r.itemNo == "0")) pages.Value(row, "A", r.itemNo);
    const auto f = SplitNodeCode(r.code);
    pages.Text(row, "B", f.first);
    pages.Text(row, "H", f.second);
    pages.Text(row, "M", f.third);
    pages.Value(row, "P", r.quantity);
    pages.Text(row, "S", r.bought ? "外购件 " + r.remark : r.remark);
  }
}

// ---- the painted parts of the whole structure

void ReportPainted(Pages& pages, const StructureTally& tally, const std::string& company) {
  struct Row {
    const OwnPartEntry* entry;
    std::string name, remark;
    bool primer, filler, coat;
  };
  std::vector<Row> list;
  for (const OwnPartEntry& e : tally.OwnParts()) {
    kv::db::Recordset rs;
    rs.Open(R"(SELECT "代号", "名称", "底漆", "涂漆", "打腻子", "涂漆备注" FROM "零件属性" WHERE "代号" = ? AND "涂漆件" = 1)",
            Connection(), e.code);
    if (rs.Eof()) continue;
    list.push_back({&e, rs.Fields("名称").Text(), rs.Fields("涂漆备注").Text(), rs.Fields("底漆").Double() != 0,
                    rs.Fields("打腻子").Double() != 0, rs.Fields("涂漆").Double() != 0});
  }
  if (list.empty()) return;
  pages.Header({39, "M"}, company);
  pages.Header({43, "M"}, Product());
  const auto rows = pages.Section(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Row& r = list[i];
    const int32_t row = rows[i];
    pages.Text(row, "A", WithoutProduct(r.entry->code, Product()));
    pages.Text(row, "F", r.name);
    pages.Number(row, "K", StructureTally::TotalQty(r.entry->totalUses));
    if (r.primer) pages.Text(row, "L", "√");
    if (r.filler) pages.Text(row, "M", "√");
    if (r.coat) pages.Text(row, "N", "√");
    pages.Text(row, "O", r.remark);
  }
}

// ---- output

// A folder of the system's temporary files that is gone with the object.
class JobFolder {
 public:
  JobFolder() {
    std::string pattern = (fs::temp_directory_path() / "kvcad-report-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw vb::Error(75, "无法建立临时文件夹");
    path_ = pattern;
  }
  ~JobFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  JobFolder(const JobFolder&) = delete;
  JobFolder& operator=(const JobFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Where previews stay for the viewer: a folder of the temporary files that only this user
// owns and may enter.
fs::path PreviewFolder() {
  const fs::path dir = fs::temp_directory_path() / ("kvcad-preview-" + std::to_string(::getuid()));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw vb::Error(75, "无法建立预览文件夹 " + dir.string());
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw vb::Error(75, "预览文件夹 " + dir.string() + " 不是本用户独有的文件夹");
  return dir;
}

std::string ReportPrinter() {
  kv::registry::Store store(kv::registry::Store::DefaultPath());
  kv::registry::Value value;
  if (!store.KeyExists(kv::registry::Root::LocalMachine, kv::registry::kProgramsKey)) return {};
  const auto key = store.OpenKey(kv::registry::Root::LocalMachine, kv::registry::kProgramsKey);
  if (store.TryQueryValue(key, kReportPrinterSetting, value) != kv::registry::Lookup::Found ||
      value.type != kv::registry::ValueType::String)
    return {};
  return value.text;
}

// The report's sheet alone, as a PDF opened by the preview program or printed.
void Output(xlsx::Workbook& book, const Layout& layout, const fs::path& file, bool preview) {
  try {
    const xlsx::Office office{kv::registry::ConfiguredProgram(kv::registry::kLibreOfficeProgram)};
    const fs::path viewer = preview ? kv::registry::ConfiguredProgram(kv::registry::kReportPreviewProgram) : fs::path();
    JobFolder job;
    const fs::path sheet = job.Path() / file.filename();
    book.KeepOnlySheet(layout.sheet);
    book.Save(sheet);
    if (!preview) return xlsx::Print(office, sheet, ReportPrinter());
    const fs::path pdf = xlsx::ConvertToPdf(office, sheet, PreviewFolder());
    const auto started = kv::os::StartProgram({viewer.string(), pdf.string()}, pdf.parent_path());
    if (!started) throw vb::Error(vb::kErrAutomation, "无法启动预览程序 " + viewer.string() + "：" + started.reason);
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    ShowFailure("报表已保存为 " + file.string() + "，但没有" + (preview ? "预览" : "打印") + "：" + e.Description());
  }
}

}  // namespace

fs::path ReportFile(const fs::path& folder, std::string_view code, std::string_view kind) {
  std::string name;
  for (const char c : code) {
    const auto u = static_cast<unsigned char>(c);
    name += (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) ? '_' : c;
  }
  name += kind;
  name += ".xlsx";
  return folder / kv::os::SafeFileName(name);
}

void BuildStructureReport(FrmView& view) {
  auto& lib = Pdm();
  Node* node = view.TView.SelectedItem();
  if (!node) return;
  const Layout* layout = nullptr;
  for (const Layout& l : kLayouts)
    if (lib.ReportKind == l.kind) layout = &l;
  if (!layout) return Feedback(kNothingToReport);

  const std::string code = WholeByD(node->Text(), lib.ViewProduct);
  const std::string parentCode = node->Parent() ? node->Parent()->Text() : node->Text();
  fs::path file;
  std::optional<xlsx::Workbook> book;
  try {
    file = ReportFile(kv::os::InstalledName(Lib03().AcadApp->Path() + "\\KvCAD\\用户数据\\"), code, layout->kind);
    if (!MayReplace(file)) return;
    view.SetStatus("正在生成报表，请稍后...");
    const std::string company = Lib03().KvObj.GetCompanyName();
    book = xlsx::Workbook::Open(kv::os::InstalledFile(Lib03().AcadApp->Path() + "\\KvCAD\\DB\\设计报表.xls"));
    auto sheet = book->FindSheet(layout->sheet);
    if (!sheet) throw vb::Error(vb::kErrSubscript, "报表模板中没有工作表“" + std::string(layout->sheet) + "”");
    Pages pages(*sheet, *layout, view);
    StructureTally& tally = view.Tally();
    const Node* root = node;
    while (root->Parent()) root = root->Parent();
    const std::string kind = layout->kind;
    if (kind == "零件明细") {
      ReportPartDetail(pages, tally, node->Text(), parentCode, company);
      if (lib.ReportWithSub)
        WalkSubAssemblies(view, *node, [&](Node& n, const std::string& up) { ReportPartDetail(pages, tally, n.Text(), up, company); });
    } else if (kind == "外购件汇总") {
      ReportBoughtSummary(pages, tally, root->Text(), company);
    } else if (kind == "标准件汇总") {
      ReportStdSummary(pages, tally, root->Text(), company);
    } else if (kind == "标准件明细") {
      ReportStdDetail(pages, node->Text(), parentCode, company);
      if (lib.ReportWithSub)
        WalkSubAssemblies(view, *node, [&](Node& n, const std::string& up) { ReportStdDetail(pages, n.Text(), up, company); });
    } else {
      ReportPainted(pages, tally, company);
    }
    if (!pages.Any()) {
      view.SetStatus("");
      view.ReportProblems();
      return Feedback(kNothingToReport);
    }
    pages.Finish();
    book->Save(file);
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error& e) {
    view.SetStatus("");
    view.ReportProblems();
    return ShowFailure("程序运行出错！错误为：" + e.Description());
  }
  Output(*book, *layout, file, lib.ReportOutput == "Preview");
  view.SetStatus("");
  view.ReportProblems();
}

}  // namespace KvCADLib03
