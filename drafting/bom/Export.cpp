#include "drafting/bom/Export.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/BillRows.h"
#include "drafting/bom/Formats.h"
#include "drafting/bom/FrmJoinBom.h"
#include "drafting/bom/Names.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/os/Files.h"
#include "platform/os/Replace.h"
#include "platform/os/Shipped.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace db = kv::db;
namespace fs = std::filesystem;
namespace forms = kv::forms;

namespace {

constexpr const char* kInsert =
    R"(INSERT INTO "项目数据" ("序号", "代号", "名称", "数量", "材料", "备注", "类别", "重量", "备件数量", "顺序号") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))";
constexpr const char* kCopied = R"("序号", "代号", "名称", "数量", "材料", "备注", "类别", "重量")";

vb::Variant Null() { return vb::Variant(vb::Null{}); }
bool Blank(const std::string& s) { return vb::Trim(s).empty(); }

double NumberOf(const std::string& text, const std::string& what) {
  if (const auto v = vb::ParseNumber(text)) return *v;
  throw vb::Error(vb::kErrTypeMismatch, what + "<" + text + ">不是数字");
}

// The output name typed at the prompt, as a file of the user-data folder; nothing when it is
// refused or the user keeps the existing file.
std::optional<fs::path> AskOutputFile(Lib02Module& lib, const std::vector<std::string>& sources) {
  const std::string name =
      lib.AcadDoc->Utility().GetString(false, "\r\n请键入输出文件名：");
  try {
    kv::os::SafeFileName(name);
  } catch (const vb::Error&) {
    forms::MsgBox("输出文件名<" + name +
                      ">有误：只能是一个文件名（不能为空，不能含“/”“\\”或控制字符，不能以“.”开头）！",
                  forms::vbCritical, "反馈信息");
    return std::nullopt;
  }
  if (std::find(sources.begin(), sources.end(), name) != sources.end()) {
    forms::MsgBox("输出文件名<" + name + ">与被合并的明细表文件同名，请另取一个名字！",
                  forms::vbCritical, "反馈信息");
    return std::nullopt;
  }
  const fs::path file = ExportFile(lib, name);
  if (kv::os::FileExists(file) &&
      forms::MsgBox("文件<" + file.string() + ">已存在，是否覆盖？", forms::vbYesNo + forms::vbQuestion,
                    "确认") != forms::vbYes)
    return std::nullopt;
  return file;
}

// Writes the rows into a copy of the template beside the output, which replaces the output
// only when every row is in; any failure leaves the old output (or none) and names the file.
template <class Fill>
void WriteExport(const Lib02Module& lib, const fs::path& file, Fill fill) {
  try {
    const fs::path tmpl = kv::os::InstalledFile(lib.AcadApp->Path() + "\\KvCAD\\DB\\KvBOM模板.mdb");
    kv::os::ReplacementFile out(file);
    out.Write(kv::os::ReadFile(tmpl));
    {
      db::Connection cn;
      cn.OpenLocalFile(out.TempPath());
      db::Transaction tx(cn);
      fill(cn);
      tx.Commit();
      cn.Close();
    }
    out.Commit();
  } catch (const vb::Error& e) {
    throw vb::Error(e.Number(), "文件<" + file.string() + ">未能写成：" + e.Description());
  }
}

struct ExportRows {
  db::Connection& cn;
  int order = 1;
  void Add(vb::Variant no, const std::string& code, const std::string& name, vb::Variant quantity,
           vb::Variant material, const std::string& memo, const std::string& kind,
           vb::Variant weight, vb::Variant spares) {
    cn.Execute(kInsert, no, code, name, quantity, material, memo, kind, weight, spares, order++);
  }
};

void WriteBill(Lib02Module& lib, db::Connection& cn) {
  std::vector<BlockRefPtr> own;
  ReadBillRows(lib, own);
  ExportRows rows{cn};
  for (const auto& b : own) {
    const std::string code = AttributeText(*b, 0);
    const std::string what = "零件" + code + "（标注块" + b->Name() + "）";
    const std::string num = AttributeText(*b, 2), mat = AttributeText(*b, 3);
    const std::string wt = AttributeText(*b, 5), kind = AttributeText(*b, 6);
    std::string spares;
    const std::string memo = StoredMemo(AttributeText(*b, 4), MemoKind::Own, true, spares);
    rows.Add(Null(), code, RemoveBlanks(ConvertSymbols(AttributeText(*b, 1))),
             vb::Variant(Blank(num) ? std::string(" ") : QuantityText(num, what + "的数量")),
             vb::Variant(Blank(mat) ? std::string(" ") : mat), memo, kind.empty() ? "零件" : kind,
             vb::Variant(Blank(wt) ? 0.0 : NumberOf(wt, what + "的重量")),
             spares.empty() ? Null() : vb::Variant(spares));
  }
  if (lib.HaveStdRows) {
    for (const auto& r : lib.StdBillRows) {
      std::string spares;
      const auto no = static_cast<int32_t>(vb::CInt(r.F1));
      rows.Add(vb::Variant(no), r.F2, StdExportName(r), vb::Variant(r.F4), Null(),
               StoredMemo(r.F5, MemoKind::Std, true, spares), "标准件", Null(), Null());
    }
  }
  if (lib.HaveWgRows) {
    for (const auto& r : lib.WgBillRows) {
      std::string spares;
      rows.Add(Null(), r.F1.empty() ? " " : r.F1, WgExportName(r),
               vb::Variant(QuantityText(r.F3, "外购件" + r.F1 + "的数量")), vb::Variant(" "),
               StoredMemo(r.F5, MemoKind::Wg, true, spares), r.F6, Null(), Null());
    }
  }
}

// The rows of an exported bill in the order they were written.
std::vector<std::vector<vb::Variant>> ReadExport(const fs::path& file) {
  db::Connection cn;
  cn.OpenLocalFile(file);
  db::Recordset rs;
  rs.Open(std::string("SELECT ") + kCopied + R"( FROM "项目数据" ORDER BY rowid)", cn);
  std::vector<std::vector<vb::Variant>> rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    std::vector<vb::Variant> row;
    for (int i = 0; i < rs.FieldCount(); ++i) row.push_back(rs.Fields(i).Value());
    rows.push_back(std::move(row));
  }
  rs.Close();
  cn.Close();
  return rows;
}

// An exported bill that the merge reads, a failure naming the file and its part in the merge.
std::vector<std::vector<vb::Variant>> ReadBill(const fs::path& file, const std::string& role) {
  try {
    return ReadExport(file);
  } catch (const vb::Error& e) {
    throw vb::Error(e.Number(), role + "的明细表文件<" + file.string() + ">不能读取：" + e.Description());
  }
}

void CopyRow(db::Connection& cn, const std::vector<vb::Variant>& row, int& order) {
  db::Params p(row.begin(), row.end());
  p.push_back(Null());
  p.emplace_back(order++);
  cn.ExecuteParams(kInsert, p);
}

void ShowDone(const fs::path& file, const char* title) {
  forms::MsgBox("输出完毕！\r\n输出文件为：" + file.string(), forms::vbOKOnly, title);
}

}  // namespace

fs::path ExportFile(const Lib02Module& lib, const std::string& name) {
  return kv::os::InstalledName(lib.AcadApp->Path() + "\\KvCAD\\用户数据\\" + name + ".mdb");
}

std::string QuantityText(const std::string& quantity, const std::string& what) {
  return vb::CStr(NumberOf(quantity, what));
}

void WriteDB(Lib02Module& lib) {
  if (!TakeAsmCode(lib, false)) return;
  const auto file = AskOutputFile(lib, {});
  if (!file) return;
  WriteExport(lib, *file, [&](db::Connection& cn) { WriteBill(lib, cn); });
  ShowDone(*file, "输出BOM信息到外部文件");
}

void JoinBom(Lib02Module& lib) {
  auto& dlg = FrmJoinBom::Instance();
  if (!lib.ShowForValues(dlg)) return;
  const std::string parent = dlg.TxtBomName.Text();
  const std::vector<std::string> children = dlg.ChildCodes();
  dlg.Unload();

  const auto parentRows = ReadBill(ExportFile(lib, parent), "父结合部");
  std::vector<std::string> sources{parent};
  sources.insert(sources.end(), children.begin(), children.end());
  const auto file = AskOutputFile(lib, sources);
  if (!file) return;
  WriteExport(lib, *file, [&](db::Connection& cn) {
    int order = 1;
    for (const auto& row : parentRows) {
      CopyRow(cn, row, order);
      const std::string code = row[1].IsNull() ? std::string() : row[1].AsString();
      for (const auto& child : children) {
        if (vb::Len(code) <= vb::Len(child) || vb::Left(code, vb::Len(child)) != child) continue;
        for (const auto& c : ReadBill(ExportFile(lib, child), "子结合部")) CopyRow(cn, c, order);
        break;
      }
    }
  });
  ShowDone(*file, "合并BOM信息到外部数据库文件");
}

}  // namespace KvCADLib02
