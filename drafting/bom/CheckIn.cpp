/*
 * Checks the drawing's assembly into the database, replacing its stored structure with what the
 * balloons show now. CheckInStructure settles the assembly code, asks for name, person and
 * password unless the code is already verified, and then runs every write in one transaction:
 * first the check-in record, then the nodes. WriteNodes rereads the balloons through ReadBillRows
 * and saves a part record beside each own-part node. The lib object carries the database
 * connection, the product code and the bill rows between these steps, so the assembly code must be
 * taken before anything is written.
 */
#include "drafting/bom/CheckIn.h"

#include <algorithm>
#include <vector>

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/BillRows.h"
#include "drafting/bom/CheckInPassword.h"
#include "drafting/bom/FrmStructureInlib.h"
#include "drafting/bom/Names.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/os/User.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace db = kv::db;

// The text before the first slash wins over the "改制" and "外购" tests, yet the purchased flag is
// taken from the whole string. So "外购/底漆" gives type "外购" with purchased and primer set, while
// plain "外购" gives "外购零件". The three finish flags need their slash and are looked for only when
// there is one.
PartTypeColumns PartTypeColumnsOf(const std::string& t) {
  PartTypeColumns c;
  const bool slash = vb::InStr(t, "/") > 0;
  c.purchased = vb::InStr(t, "外购") > 0;
  if (slash) {
    c.type = vb::Left(t, vb::InStr(t, "/") - 1);
  } else if (vb::InStr(t, "改制") > 0) {
    c.type = t;
  } else if (c.purchased) {
    c.type = "外购零件";
  } else {
    c.type = "零件";
  }
  if (slash) {
    c.primer = vb::InStr(t, "/底漆") > 0;
    c.filler = vb::InStr(t, "/打腻子") > 0;
    c.topCoat = vb::InStr(t, "/涂漆") > 0;
  }
  // Positions count from 1, and the cut drops the three characters of "/漆色" plus one separator. In
  // "零件/涂漆/漆色:红" the length is 10 and p is 6, so 10 - 6 - 3 = 1 character, "红", is kept. A string
  // ending right at the marker would give -1, which max turns into an empty colour.
  if (const int32_t p = vb::InStr(t, "/漆色"); p > 0)
    c.paintColour = vb::Right(t, std::max(vb::Len(t) - p - 3, 0));
  return c;
}

// Each list starts and ends with a slash, so a group is appended without a separator: product "AB"
// turns "/Admins(G)/" into "/Admins(G)/AB(G)/". The search includes the leading slash, which keeps
// "AB" from matching inside "/XAB(G)/". When the product is appended, the read list is set back to
// the default instead of being extended.
RightsList RightsFor(const std::optional<RightsList>& existing, const std::string& p) {
  const std::string group = p + "(G)/";
  if (!existing) return {"/Users(G)/", "/Admins(G)/" + group, "/Admins(G)/" + group, "/Admins(G)/" + group};
  if (vb::InStr(existing->write, "/" + group) > 0) return *existing;
  return {"/Users(G)/", existing->write + group, existing->remove + group, existing->change + group};
}

namespace {

// What the dialog confirmed; the password only until it is hashed.
struct Confirmed {
  bool first = false;
  std::string code, name, person, memo, password;
};

// The password is hashed before the first statement, so a hashing failure raises before this
// function has touched a table. The assembly code is the first parameter of the INSERT but the
// last of the UPDATE, following the order of the question marks. The closing UPDATE renames the
// assembly's own part row and adds none if that row is absent.
void WriteRecord(db::Connection& cn, const Confirmed& c) {
  const std::string account = vb::Trim(kv::os::LoginName());
  const std::string today = vb::Format(vb::Today(), "yyyy-mm-dd");
  const std::string hashed = HashCheckInPassword(c.password);
  if (c.first) {
    cn.Execute(R"(INSERT INTO "产品结构入库人员信息表" ("结合部代号", "入库者", "入库帐号", "入库密码", "入库时间", "备注") VALUES (?, ?, ?, ?, ?, ?))",
               c.code, c.person, account, hashed, today, c.memo);
  } else {
    cn.Execute(R"(UPDATE "产品结构入库人员信息表" SET "入库者" = ?, "入库帐号" = ?, "入库密码" = ?, "入库时间" = ?, "备注" = ? WHERE "结合部代号" = ?)",
               c.person, account, hashed, today, c.memo, c.code);
  }
  cn.Execute(R"(UPDATE "零件属性" SET "名称" = ? WHERE "代号" = ?)", c.name, c.code);
}

// The Variant members are those that may have to be stored as Null or as a number; which of them
// are filled depends on the kind of row.
struct Node {
  std::string code, type;
  vb::Variant number;  // 结点序号
  std::string quantity;
  vb::Variant borrowed, spares, classCode;
  std::string memo;
};

void AddNode(db::Connection& cn, const std::string& asmCode, const Node& n, int order) {
  cn.Execute(R"(INSERT INTO "产品结构" ("结合部代号", "结点代号", "结点类型", "结点序号", "结点数量", "借用件", "备注", "顺序号", "备件数量", "结点编码") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
             asmCode, n.code, n.type, n.number, n.quantity, n.borrowed, n.memo, order, n.spares,
             n.classCode);
}

vb::Variant TextOrNull(const std::string& s, bool present) {
  return present ? vb::Variant(s) : vb::Variant(vb::Null{});
}

// The part record of an own part: looked up by its code, changed or added.
void SavePartRecord(db::Connection& cn, const Lib02Module& lib, const std::string& code,
                    const kv::cad::BlockReference& balloon, const std::string& memo) {
  // Own-part attributes are read by position: 0 code, 1 name, 2 quantity, 3 material, 4 memo, 5
  // weight, 6 type.
  const std::string typeString = AttributeText(balloon, 6);
  const PartTypeColumns t = PartTypeColumnsOf(typeString);
  db::Recordset rs;
  rs.Open(R"(SELECT "读", "写", "删", "改" FROM "零件属性" WHERE "代号" = ?)", cn, code);
  std::optional<RightsList> old;
  if (!rs.Eof())
    old = RightsList{rs.Fields("读").Text(), rs.Fields("写").Text(), rs.Fields("删").Text(),
                     rs.Fields("改").Text()};
  rs.Close();
  const RightsList rights = RightsFor(old, lib.ProductCode);

  // Column names come from this fixed list only; every value is a parameter.
  std::vector<std::pair<std::string, vb::Variant>> columns{
      {"名称", vb::Variant(AttributeText(balloon, 1))},
      {"材料", vb::Variant(AttributeText(balloon, 3))},
      {"重量", vb::Variant(vb::Trim(AttributeText(balloon, 5)))},
      {"备注", vb::Variant(memo)},
      {"类型", vb::Variant(t.type)},
      {"图纸类型", vb::Variant("AUTOCAD图")},
      {"入库帐号", vb::Variant(lib.CheckInPerson)},
      {"读", vb::Variant(rights.read)},
      {"写", vb::Variant(rights.write)},
      {"删", vb::Variant(rights.remove)},
      {"改", vb::Variant(rights.change)}};
  // A flag that is not set adds no column, so an UPDATE leaves the stored value as it was. The
  // paint colour below follows the same rule.
  const std::pair<bool, const char*> flags[] = {
      {t.purchased, "外购"}, {t.primer, "底漆"}, {t.filler, "打腻子"}, {t.topCoat, "涂漆"}};
  for (const auto& [set, column] : flags)
    if (set) columns.emplace_back(column, vb::Variant(1));
  if (t.paintColour) columns.emplace_back("涂漆备注", vb::Variant(*t.paintColour));

  // Parameters must be pushed in the order of the question marks: the code goes last for the
  // UPDATE's WHERE and first for the INSERT. With the eleven fixed columns and no flags, the
  // INSERT has twelve marks.
  db::Params params;
  std::string sql;
  if (old) {
    sql = R"(UPDATE "零件属性" SET )";
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + db::Dialect::Quote(columns[i].first) + " = ?";
      params.push_back(columns[i].second);
    }
    sql += R"( WHERE "代号" = ?)";
    params.emplace_back(code);
  } else {
    std::string names = R"("代号")", marks = "?";
    params.emplace_back(code);
    for (const auto& [name, value] : columns) {
      names += ", " + db::Dialect::Quote(name);
      marks += ", ?";
      params.push_back(value);
    }
    sql = R"(INSERT INTO "零件属性" ()" + names + ") VALUES (" + marks + ")";
  }
  cn.ExecuteParams(sql, params);
}

// The old nodes go first, so a repeated check-in replaces the structure instead of adding to it.
// One running order spans the three lists: with 3 own, 2 standard and 1 purchased row they get
// 1-3, 4-5 and 6.
void WriteNodes(db::Connection& cn, Lib02Module& lib, const std::string& asmCode) {
  cn.Execute(R"(DELETE FROM "产品结构" WHERE "结合部代号" = ?)", asmCode);
  std::vector<BlockRefPtr> own;
  ReadBillRows(lib, own);
  int order = 1;
  for (const auto& b : own) {
    const std::string itemCode = AttributeText(*b, 0);
    std::string spares;
    Node n;
    // A code without a hyphen gets the product code in front: "03" under product "AB" is stored as
    // "AB-03". The part record uses this full code too, while the borrowed test below works on the
    // code as drawn.
    n.code = vb::InStr(itemCode, "-") > 0 ? itemCode : lib.ProductCode + "-" + itemCode;
    const std::string kind = AttributeText(*b, 6);
    n.type = kind.empty() ? "零件" : kind;
    n.number = vb::Variant(0);
    n.quantity = AttributeText(*b, 2);
    n.borrowed = vb::Variant(IsProductCode(lib, itemCode) ? "N" : "Y");
    // StoredMemo also fills spares, so it has to run before the spare count is stored; an empty
    // count becomes Null.
    n.memo = StoredMemo(AttributeText(*b, 4), MemoKind::Own, false, spares);
    n.spares = TextOrNull(spares, !spares.empty());
    n.classCode = vb::Variant(vb::Null{});
    AddNode(cn, asmCode, n, order++);
    SavePartRecord(cn, lib, n.code, *b, n.memo);
  }
  if (lib.HaveStdRows) {
    // Only standard rows carry a real item number, taken from F1; own and purchased nodes store 0.
    for (const auto& r : lib.StdBillRows) {
      std::string spares;
      Node n{StdNodeCode(r), "标准件", vb::Variant(static_cast<int32_t>(vb::CInt(r.F1))), r.F4,
             vb::Variant(vb::Null{}), vb::Variant(vb::Null{}), vb::Variant(vb::Null{}),
             StoredMemo(r.F5, MemoKind::Std, false, spares)};
      AddNode(cn, asmCode, n, order++);
    }
  }
  if (lib.HaveWgRows) {
    for (const auto& r : lib.WgBillRows) {
      std::string spares;
      Node n{WgNodeCode(r), "外购件", vb::Variant(0), r.F3, vb::Variant(vb::Null{}),
             vb::Variant(vb::Null{}), vb::Variant(r.F6),
             StoredMemo(r.F5, MemoKind::Wg, false, spares)};
      AddNode(cn, asmCode, n, order++);
    }
  }
}

// The dialog, shown while the cache holds no verified mark for this assembly. Nothing when it
// was cancelled.
std::optional<Confirmed> AskCheckIn(Lib02Module& lib, const std::string& code) {
  auto& dlg = FrmStructureInlib::Instance();
  // Unloads the form on every way out, cancel and exceptions included. The returned Confirmed is
  // built before this destructor runs, so its texts are read while the form is still loaded.
  struct Unloader {
    FrmStructureInlib& f;
    ~Unloader() {
      if (f.IsLoaded()) f.Unload();
    }
  } unloader{dlg};
  dlg.TxtAsmCode.SetText(code);
  dlg.TxtAsmCode.SetEnabled(false);
  if (!lib.ShowForValues(dlg)) return std::nullopt;
  return Confirmed{dlg.FirstCheckIn(), code, dlg.TxtAsmName.Text(), dlg.TxtPersonName.Text(),
                   dlg.TxtMemo.Text(), dlg.TxtPwd.Text()};
}

}  // namespace

bool CheckInStructure(Lib02Module& lib) {
  const kv::libcore::CommandData data(lib);
  lib.OpenDatabase();
  if (!TakeAsmCode(lib, false)) return false;
  const std::string code = lib.CheckInCode();
  std::optional<Confirmed> confirmed;
  // For a code already verified the dialog is skipped, confirmed stays empty, and the check-in
  // record is left untouched while the nodes are still rewritten.
  if (!lib.IsCheckInVerified()) {
    confirmed = AskCheckIn(lib, code);
    if (!confirmed) return false;
  }
  try {
    db::Transaction tx(*lib.Cn);
    if (confirmed) {
      WriteRecord(*lib.Cn, *confirmed);
      confirmed->password.assign(confirmed->password.size(), '\0');
    }
    WriteNodes(*lib.Cn, lib, code);
    tx.Commit();
  } catch (const CommandStopped&) {
    return false;
  } catch (const vb::Error& e) {
    kv::forms::MsgBox("结构入库失败，数据库中的产品结构未作改动：" + e.Description(),
                      kv::forms::vbCritical, "出错信息");
    return false;
  }
  // Reached only after Commit, so a failed attempt does not mark the code as verified.
  lib.CheckInVerified = code;
  return true;
}

}  // namespace KvCADLib02
