/*
 * Finds borrowed nodes whose code contains the typed text, shows them in the list and, if the box
 * is ticked, writes the same hits to a text file. CmdOK_Click does all of it in one pass: it opens
 * its own connection, copies each row into both the list and `hits`, and closes the connection
 * before the file part begins. The replace question therefore never keeps the database waiting.
 */
#include "office/productdata/FrmSearchJY.h"

#include <filesystem>
#include <memory>

#include "office/productdata/ProductData.h"
#include "platform/db/Recordset.h"
#include "platform/os/Files.h"
#include "platform/os/Gbk.h"
#include "platform/os/Shipped.h"
#include "platform/vb/Strings.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
namespace fs = std::filesystem;
using namespace productdata;

// No hits leave the heading alone. The person appears in the list view but is not written to the
// file.
std::vector<std::string> BorrowedLines(const std::string& typed, const std::vector<BorrowedUse>& hits) {
  std::vector<std::string> lines{typed + "借用状况一览："};
  for (const auto& h : hits)
    lines.push_back("    " + kv::vb::Trim(h.assembly) + "于" + h.date + "借用：    " + h.node);
  return lines;
}

FrmSearchJY::FrmSearchJY() : FormOf("FrmSearchJY") {
  TxtPartName.KeyPress = [](int& key) { UpperCaseKey(key); };
  // A click into the code box empties the list, so old hits do not stand beside a new search text.
  TxtPartName.MouseDown = [this](int, int, double, double) { LstViewStatus.ClearItems(); };
  CmdOK.Click = [this] { CmdOK_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmSearchJY::Design() {
  SetCaption("查找借用件状况");
  SetStartUpPosition(forms::vbStartUpScreen);
  Label1.SetCaption("借用件代号");
  Label2.SetCaption("借用状况");
  LstViewStatus.SetWidth(8000);
  ChkOutFile.SetCaption("输出到文件");
  CmdOK.SetCaption("确定");
  CmdOK.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  SetTabOrder({&TxtPartName, &ChkOutFile, &CmdOK, &CmdCancel, &LstViewStatus});
}

void FrmSearchJY::Form_Activate() {
  // The column count serves as the flag that the columns exist, so a repeated activation does not
  // add them again.
  if (LstViewStatus.ColumnCount() > 0) return;
  // With the width of 8000 set in Design, each of the four columns gets 2000.
  const double quarter = LstViewStatus.Width() / 4;
  for (const char* caption : {"被借用零件代号", "借用结合部代号", "借用时间", "入库者"})
    LstViewStatus.AddColumn("", caption, quarter);
}

void FrmSearchJY::CmdOK_Click() {
  const std::string typed = TxtPartName.Text();
  std::shared_ptr<kv::db::Connection> cn;
  std::vector<BorrowedUse> hits;
  try {
    cn = OpenConnection();
    const kv::db::Dialect d = cn->SqlDialect();
    kv::db::Recordset rs;
    // The inner join drops a borrowed row whose assembly has no check-in record.
    rs.Open(R"(SELECT a."结合部代号", a."结点代号", b."入库时间", b."入库者" FROM "产品结构" a )"
            R"(INNER JOIN "产品结构入库人员信息表" b ON b."结合部代号" = a."结合部代号" WHERE )" +
                d.Like(R"(a."结点代号")", "'%' || ? || '%'") + R"( AND a."借用件" = 'Y' ORDER BY )" +
                d.OrderText(R"(a."结点代号")"),
            *cn, kv::db::Dialect::LikeKeepWildcards(typed));
    // Cleared only after the query has succeeded, so a failed search leaves the former list
    // standing.
    LstViewStatus.ClearItems();
    if (rs.Eof()) {
      CloseConnection(cn);
      return Feedback("抱歉，此借用件信息尚未入库！", "借用件状况");
    }
    for (; !rs.Eof(); rs.MoveNext()) {
      // The query returns the assembly before the node while BorrowedUse starts with the node,
      // hence the order 1, 0, 2, 3.
      BorrowedUse h{rs.Fields(1).Text(), rs.Fields(0).Text(), rs.Fields(2).Text(), rs.Fields(3).Text()};
      auto& item = LstViewStatus.AddItem(h.node);
      item.SetSubItem(1, h.assembly);
      item.SetSubItem(2, h.date);
      item.SetSubItem(3, h.person);
      // Moved last, because the list item above still needs the texts.
      hits.push_back(std::move(h));
    }
    CloseConnection(cn);
  } catch (const forms::ScriptError&) {
    // `cn` is still null if opening it failed; CloseConnection accepts that.
    CloseConnection(cn);
    throw;
  } catch (const kv::vb::Error& e) {
    CloseConnection(cn);
    return Feedback(e.Description(), "连接出错");
  }
  if (ChkOutFile.Value() != forms::vbChecked) return;

  // The typed text names the file: a bare name in the user-data folder, nothing else.
  fs::path file;
  try {
    const std::string name = typed.empty() ? std::string(".txt") : kv::os::SafeFileName(typed + ".txt");
    file = kv::os::InstalledName(Lib03().AcadApp->Path() + "\\KvCAD\\用户数据\\") / name;
  } catch (const kv::vb::Error&) {
    return Feedback("借用件代号“" + typed + "”不能作为文件名（不得含有“/”“\\”或控制字符），没有输出到文件！");
  }
  // Declining the replacement ends the command without a message; the hits stay in the list.
  if (!MayReplace(file)) return;
  try {
    kv::os::WriteGbkLines(file, BorrowedLines(typed, hits));
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error& e) {
    return Feedback(e.Description(), "连接出错");
  }
  forms::MsgBox("输出完毕！\r\n输出文件为：" + file.string(), forms::vbOKOnly, "输出借用件信息到外部文件");
}

}  // namespace KvCADLib03
