// BOM.WriteDB and BOM.JoinBom: export files in the user-data folder, read back with Python's
// sqlite3; refused names, overwrite questions, failures that leave nothing behind, merges.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "BomFixture.h"
#include "drafting/bom/Export.h"
#include "platform/db/Connection.h"
#include "platform/os/Files.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace fs = std::filesystem;

class ExportTest : public AssemblyTest {
 protected:
  fs::path File(const std::string& name) { return UserData() / (name + ".db"); }
  // The rows of 项目数据 in written order, as Python's sqlite3 reads them; NULL shown as "-".
  std::vector<std::string> Rows(const fs::path& file) {
    const char* python = std::getenv("KV_PYTHON");
    const std::string script =
        "import sqlite3,sys\n"
        "c=sqlite3.connect(sys.argv[1])\n"
        "for r in c.execute('SELECT * FROM \"项目数据\" ORDER BY rowid'):\n"
        "  print('|'.join('-' if v is None else str(v) for v in r))\n";
    const fs::path py = root_ / "rows.py";
    std::ofstream(py) << script;
    std::vector<std::string> rows;
    FILE* out = ::popen((std::string(python ? python : "/usr/bin/python3") + " " + py.string() +
                         " '" + file.string() + "'")
                            .c_str(),
                        "r");
    char buf[4096];
    while (out && std::fgets(buf, sizeof buf, out)) {
      std::string line(buf);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      rows.push_back(line);
    }
    if (out) ::pclose(out);
    return rows;
  }
  // An exported bill written through the data layer from the shipped template.
  void MakeBill(const std::string& name, const std::vector<std::vector<kv::vb::Variant>>& rows) {
    fs::copy_file(root_ / "KvCAD" / "DB" / "KvBOM模板.db", File(name));
    kv::db::Connection cn;
    cn.OpenLocalFile(File(name));
    int order = 1;
    for (const auto& r : rows)
      cn.Execute(R"(INSERT INTO "项目数据" ("序号", "代号", "名称", "数量", "材料", "备注", "类别", "重量", "备件数量", "顺序号") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
                 r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], kv::vb::Variant("9"), order++);
    cn.Close();
  }
  static kv::vb::Variant T(const char* s) { return kv::vb::Variant(std::string(s)); }
  static kv::vb::Variant N() { return kv::vb::Variant(kv::vb::Null{}); }
  std::vector<std::string> Folder() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(UserData())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void Name(const std::string& typed) { Input().Push(cad::InputAnswer::OfText(typed)); }
  void FourRows() {
    AddOwnPart({"20102", "   ", " ", " ", "", " ", "外购"}, {0, 0, 0}, {0, 60, 0});
    AddOwnPart({"20101", "轴 套", "3.0", "45", "热处理显示[备件数量]: 2", "1.5", ""}, {0, 0, 0},
               {0, 30, 0});
    AddStdGroup({{"3", "六角头螺栓", "GB5782-86", "%%c10×40", "2.5", "镀锌不显示"}}, {100, 0, 0},
                {150, 50, 0});
    AddPurchased({" ", "深沟 球轴承", "2", "25×52", "进口不显示", "ZC0101"}, {200, 0, 0});
  }
};

TEST_F(ExportTest, TheFourRowExample) {
  FourRows();
  Name("演示");
  RunCommand("WriteDB", "answer ok\n");
  EXPECT_EQ(Rows(File("演示")),
            (std::vector<std::string>{"-|20101|轴套|3|45|热处理|零件|1.5|2|1",
                                      "-|20102| | | | |外购|0.0|-|2",
                                      "3|GB5782-86|Φ10×40#六角头螺栓|2.5|-|镀锌|标准件|-|-|3",
                                      "-| |25×52#深沟球轴承|2| | |ZC0101|-|-|4"}));
  EXPECT_EQ(Count("msgbox", "[输出BOM信息到外部文件] 输出完毕！"), 1) << Shown();
  EXPECT_EQ(Count("msgbox", "输出文件为：" + File("演示").string() + " {ok}"), 1) << Shown();
  EXPECT_EQ(Input().queries.back().prompt, "\r\n请键入输出文件名：");
  EXPECT_EQ(Folder(), (std::vector<std::string>{"演示.db"})) << "no temporary stays";
}

TEST_F(ExportTest, OnlyABareFileNameIsTaken) {
  FourRows();
  for (const char* typed : {"../x", "a/b", "", ".hidden", "a\\b"}) {
    Name(typed);
    RunCommand("WriteDB", "answer ok\n");
  }
  EXPECT_EQ(Count("msgbox", "[反馈信息] 输出文件名<"), 5) << Shown();
  EXPECT_TRUE(Folder().empty());
  EXPECT_FALSE(fs::exists(root_ / "KvCAD" / "x.db"));
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterYes) {
  FourRows();
  std::ofstream(File("bill")) << "old";
  Name("bill");
  RunCommand("WriteDB", "answer no\n");
  EXPECT_EQ(Count("msgbox", "[确认] 文件<" + File("bill").string() + ">已存在，是否覆盖？"), 1) << Shown();
  EXPECT_EQ(kv::os::ReadFile(File("bill")), "old");
  Name("bill");
  RunCommand("WriteDB", "answer yes\nanswer ok\n");
  EXPECT_EQ(Rows(File("bill")).size(), 4u);
}

TEST_F(ExportTest, AFailureLeavesNoFileAndNamesTheCause) {
  AddOwnPart({"20101", "轴", "两", "45", " ", " ", ""}, {0, 0, 0}, {0, 30, 0});
  std::ofstream(File("kept")) << "old";
  Name("kept");
  RunCommand("WriteDB", "answer yes\nanswer ok\n");
  EXPECT_EQ(Count("msgbox", "[出错信息] 文件<" + File("kept").string() + ">未能写成"), 1) << Shown();
  EXPECT_EQ(Count("msgbox", "<两>"), 1);
  EXPECT_EQ(kv::os::ReadFile(File("kept")), "old");
  // Without the template nothing is written either.
  const fs::path tmpl = root_ / "KvCAD" / "DB" / "KvBOM模板.db";
  fs::rename(tmpl, root_ / "template.bak");
  Name("new");
  RunCommand("WriteDB", "answer ok\n");
  fs::rename(root_ / "template.bak", tmpl);
  EXPECT_EQ(Count("msgbox", "KvBOM模板.db"), 1) << Shown();
  EXPECT_EQ(Folder(), (std::vector<std::string>{"kept.db"}));
}

TEST_F(ExportTest, MergingChildBillsAfterTheirParentRows) {
  MakeBill("Q517-20100", {{N(), T("Q517-10100"), T("机座"), T("1"), T("HT200"), T(" "), T("零件"), kv::vb::Variant(3.5)},
                          {N(), T("Q517-201X"), T("箱体"), T("1"), T(" "), T(" "), T("零件"), kv::vb::Variant(0.0)},
                          {N(), T("Q517-201X01"), T("箱体部件"), T("2.5"), T(" "), T(" "), T("装配件"), kv::vb::Variant(0.0)},
                          {kv::vb::Variant(4), T("GB5782-86"), T("M10×40#螺栓"), T("4"), kv::vb::Variant(kv::vb::Null{}), T("镀锌"), T("标准件"), kv::vb::Variant(kv::vb::Null{})}});
  MakeBill("Q517-201X", {{N(), T("Q517-201X02"), T("盖"), T("1"), T("45"), T(" "), T("零件"), kv::vb::Variant(1.0)},
                         {N(), T("Q517-201X03"), T("垫"), T("2"), T("45"), T(" "), T("零件"), kv::vb::Variant(0.5)}});
  Name("合并");
  RunCommand("JoinBom",
             "dialog FrmJoinBom\nset TxtBomName Q517-20100\nset TxtSubBomName Q518-20100\nclick CmdAdd\n"
             "set TxtSubBomName Q517-201X\nclick CmdAdd\nclick CmdAct\nanswer ok\n");
  EXPECT_EQ(Rows(File("合并")),
            (std::vector<std::string>{"-|Q517-10100|机座|1|HT200| |零件|3.5|-|1",
                                      "-|Q517-201X|箱体|1| | |零件|0.0|-|2",
                                      "-|Q517-201X01|箱体部件|2.5| | |装配件|0.0|-|3",
                                      "-|Q517-201X02|盖|1|45| |零件|1.0|-|4",
                                      "-|Q517-201X03|垫|2|45| |零件|0.5|-|5",
                                      "4|GB5782-86|M10×40#螺栓|4|-|镀锌|标准件|-|-|6"}));
  EXPECT_EQ(Count("msgbox", "[合并BOM信息到外部数据库文件] 输出完毕！"), 1);
}

TEST_F(ExportTest, MergeRefusals) {
  MakeBill("Q517-20100", {{N(), T("Q517-20101"), T("件"), T("1"), T(" "), T(" "), T("零件"), kv::vb::Variant(0.0)}});
  // A wrong parent code, no child, a child that is no file name: the dialog stays open.
  RunCommand("JoinBom",
             "dialog FrmJoinBom\nset TxtBomName Q517-20101\nclick CmdAct\nanswer ok\n"
             "set TxtBomName Q517-20100\nclick CmdAct\nanswer ok\n"
             "set TxtSubBomName Q517-201/../x\nclick CmdAdd\nclick CmdAct\nanswer ok\nclick CmdCancel\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 父结合部代号有误（最后两位应为“00”）！"), 1) << Shown();
  EXPECT_EQ(Count("msgbox", "[反馈信息] 请先添加子结合部代号"), 1);
  EXPECT_EQ(Count("msgbox", "[反馈信息] 结合部代号<Q517-201/../x>不能用作文件名"), 1);
  // An output named like the parent or a child would destroy its own input.
  for (const char* typed : {"Q517-20100", "Q517-201Y"}) {
    Name(typed);
    RunCommand("JoinBom", "dialog FrmJoinBom\nset TxtBomName Q517-20100\nset TxtSubBomName Q517-201Y\n"
                          "click CmdAdd\nclick CmdAct\nanswer ok\n");
  }
  EXPECT_EQ(Count("msgbox", "与被合并的明细表文件同名"), 2) << Shown();
  // A child whose file is missing: nothing is written.
  fs::remove(File("Q517-20100"));
  MakeBill("Q517-20100", {{N(), T("Q517-201Y01"), T("件"), T("1"), T(" "), T(" "), T("零件"), kv::vb::Variant(0.0)}});
  Name("out");
  RunCommand("JoinBom", "dialog FrmJoinBom\nset TxtBomName Q517-20100\nset TxtSubBomName Q517-201Y\n"
                        "click CmdAdd\nclick CmdAct\nanswer ok\n");
  EXPECT_EQ(Count("msgbox", "[出错信息] 文件<" + File("out").string() + ">未能写成：子结合部的明细表文件<" +
                                File("Q517-201Y").string()),
            1)
      << Shown();
  EXPECT_FALSE(fs::exists(File("out")));
}

}  // namespace
}  // namespace KvCADLib02::testing
