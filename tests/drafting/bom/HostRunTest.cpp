// The add commands as a draughtsman runs them: the kvcad host with the real shared services,
// its settings and local database from `kvcad setup`, one script for dialogs and prompts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/dxf/Dxf.h"

namespace {

#ifdef KVCAD_EXE
std::vector<std::string> Lines(const std::string& command, int& status) {
  std::vector<std::string> lines;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, out)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  status = ::pclose(out);
  return lines;
}

class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kv-bom-host-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    int status = 0;
    Lines(std::string(KVCAD_EXE) + " setup --root " + (dir_ / "root").string() + " 2>&1", status);
    ASSERT_EQ(status, 0) << "kvcad setup failed";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  int Run(const std::string& script, std::vector<std::string>& transcript,
          const std::string& drawing = {}) {
    const auto file = dir_ / "s.kvs";
    std::ofstream(file) << script;
    int status = 0;
    transcript = Lines(std::string(KVCAD_EXE) + " run --root " + (dir_ / "root").string() +
                           (drawing.empty() ? std::string() : " --drawing " + drawing) +
                           " --script " + file.string() + " --out " + (dir_ / "out.dxf").string() +
                           " 2>&1",
                       status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A sheet whose title block is filled in for assembly Q517-20100, as the sheet tools leave it.
  std::string SheetWithTitleBlock() {
    auto doc = kv::cad::Document::Create();
    static const char* tags[] = {"设计", "校对", "主管", "审定", "日期", "工艺", "标准", "页数", "页码",
                                 "材料", "重量", "比例", "名称", "代号", "图样", "编码", "幅面"};
    auto def = doc->GetBlocks().Add({0, 0, 0}, "ZnMXBQ517-20100");
    double y = 50;
    for (const char* tag : tags) {
      def->AddAttribute(3.5, kv::cad::acAttributeModeNormal, "", {235, y -= 2.5, 0}, tag,
                        std::string(tag) == "代号" ? "Q517-20100" : " ");
    }
    doc->ModelSpace()->InsertBlock({0, 0, 0}, "ZnMXBQ517-20100", 1, 1, 1, 0);
    const auto path = (dir_ / "sheet.dxf").string();
    kv::dxf::WriteFile(*doc, path);
    return path;
  }
  // Rows of a query on an SQLite file, as Python's sqlite3 reads them.
  std::vector<std::string> Sql(const std::filesystem::path& file, const std::string& query) {
    const auto py = dir_ / "q.py";
    std::ofstream(py) << "import sqlite3,sys\n"
                         "for r in sqlite3.connect(sys.argv[1]).execute(sys.argv[2]):\n"
                         "  print('|'.join('-' if v is None else str(v) for v in r))\n";
    int status = 0;
    const char* python = std::getenv("KV_PYTHON");
    return Lines(std::string(python ? python : "/usr/bin/python3") + " " + py.string() + " '" +
                     file.string() + "' '" + query + "'",
                 status);
  }
  // The transcript of the last run as one text, and the facts of its saved drawing.
  std::string Shown(const std::vector<std::string>& transcript) const {
    std::string all;
    for (const auto& l : transcript) all += l + "\n";
    return all;
  }
  bool Has(const std::vector<std::string>& facts, const std::string& line) const {
    return std::find(facts.begin(), facts.end(), line) != facts.end();
  }
  std::vector<std::string> Facts() {
    int status = 0;
    const char* python = std::getenv("KV_PYTHON");
    return Lines(std::string(python ? python : "/usr/bin/python3") + " " KVCAD_SOURCE_DIR
                 "/tests/tools/ezdxf_check.py --lines " + (dir_ / "out.dxf").string(),
                 status);
  }
  std::filesystem::path dir_;
};

TEST_F(HostRun, BalloonsForABoltedJoint) {
  std::vector<std::string> transcript;
  const int rc = Run(
      "command BOM.AddItem\nstring q517-20100\n"
      "dialog FrmPart\nset TxtPartCode 20101\nset TxtPartName 法兰\nset TxtPartNum 1\n"
      "choose CboPartMat 45\nclick CmdAdd\npoint 0,0\npoint 30,40\npoint 50,40\n"
      "command BOM.AddItem\n"
      "dialog FrmPart\nset TxtPartName 盖板\nset TxtPartNum 1\nchoose CboPartMat Q235-A\nclick CmdAdd\n"
      "point 0,-10\npoint 30,-40\npoint 50,-40\n"
      "command BOM.AddBJ\n"
      "dialog FrmBJ\nchoose CboBJKind 螺栓\nchoose CboBJName 六角头螺栓\nfocus CboBJSpec\n"
      "choose CboBJSpec M10×50\nset TxtBJNum 4\nclick CmdMore\nanswer yes\n"
      "choose CboBJKind 螺母\nchoose CboBJName 1型六角螺母\nfocus CboBJSpec\nchoose CboBJSpec M10\n"
      "set TxtBJNum 4\nclick CmdMore\nanswer no\n"
      "point 60,0\npoint 90,30\npoint 120,30\n"
      "command BOM.AddWG\n"
      "dialog FrmWG\nset TxtWGCode 6205\nset TxtWGSpec 25×52×15\nset TxtWGName 深沟球轴承\n"
      "set TxtWGNum 2\nmousedown TxtWGBM\ndialog FrmWGBM\nchoose CboKindB 轴承\nclick CmdAct\n"
      "click CmdAdd\npoint 0,50\npoint -30,80\npoint -50,80\n",
      transcript);
  const std::string all = Shown(transcript);
  ASSERT_EQ(rc, 0) << all;
  const auto facts = Facts();
  auto has = [&](const std::string& line) { return Has(facts, line); };
  EXPECT_TRUE(has("audit_errors=0"));
  for (const char* line : {"attrib=ZnBomItem201001|ItemCode|20101", "attrib=ZnBomItem201002|ItemCode|20102",
                           "attrib=ZnBomItem201002|ItemMat|Q235-A",
                           "attrib=ZnBomBJ201001#R|BJSpec|M10×50",
                           "attrib=ZnBomBJ201002##ZnBomBJ201001R|BJCode|GB6170-86",
                           "attrib=ZnBomWG201001|ItemKind|ZC0101", "attrib=ZnBomWG201001|WG|25×52×15",
                           "xdata=BLOCK_RECORD:ZnAsmName201|ProductID|1000:Q517;1000:"})
    EXPECT_TRUE(has(line)) << line << "\n" << all;
}
TEST_F(HostRun, SetupShipsTheExportTemplate) {
  const auto tmpl = dir_ / "root" / "KvCAD" / "DB" / "KvBOM模板.db";
  ASSERT_TRUE(std::filesystem::exists(tmpl));
  EXPECT_EQ(Sql(tmpl, "SELECT name FROM sqlite_master"), (std::vector<std::string>{"项目数据"}));
  EXPECT_TRUE(Sql(tmpl, "SELECT * FROM \"项目数据\"").empty());
}

TEST_F(HostRun, PartsListCheckInExportAndMergeOnASheet) {
  std::vector<std::string> transcript;
  const int rc = Run(
      "command BOM.AddItem\n"
      "dialog FrmPart\nset TxtPartCode 20101\nset TxtPartName 法兰\nset TxtPartNum 1\n"
      "choose CboPartMat 45\nset TxtPartMemo 调质\ncheck ChkDisplay 1\nset TxtAddNum 2\nclick CmdAdd\n"
      "point 0,0\npoint 30,40\npoint 50,40\n"
      "command BOM.AddBJ\n"
      "dialog FrmBJ\nchoose CboBJKind 螺栓\nchoose CboBJName 六角头螺栓\nfocus CboBJSpec\n"
      "choose CboBJSpec M10×50\nset TxtBJNum 4\nclick CmdMore\nanswer no\n"
      "point 60,0\npoint 90,30\npoint 120,30\n"
      "command BOM.WriteBom\n"
      "dialog FrmStructureInlib\nset TxtAsmName 减速器底座\nset TxtPersonName 张工\n"
      "set TxtPwd s3cret-门\nset TxtPwdII s3cret-门\nclick CmdAct\npoint 260,60\npoint 260,200\n"
      "command BOM.AddItem\n"
      "dialog FrmPart\nset TxtPartName 盖板\nset TxtPartNum 2\nchoose CboPartMat Q235-A\nclick CmdAdd\n"
      "point 0,-10\npoint 30,-40\npoint 50,-40\n"
      "command BOM.WriteDB\nstring Q517-20100\nanswer ok\n"
      "command BOM.WriteDB\nstring Q517-201X\nanswer ok\n"
      "command BOM.JoinBom\ndialog FrmJoinBom\nset TxtBomName Q517-20100\n"
      "set TxtSubBomName Q517-201X\nclick CmdAdd\nclick CmdAct\nstring 合并\nanswer ok\n"
      "command AsmTool.BlkCount\nanswer ok\n"
      "command AsmTool.NonBlkAttrNull\nanswer ok\n"
      "command AsmTool.ReCodePart\nanswer ok\n",
      transcript, SheetWithTitleBlock());
  const std::string all = Shown(transcript);
  ASSERT_EQ(rc, 0) << all;
  EXPECT_EQ(all.find("s3cret"), std::string::npos) << "the password is never shown";
  EXPECT_NE(all.find("action: FrmStructureInlib: set TxtPwd (hidden)"), std::string::npos);
  const auto facts = Facts();
  auto has = [&](const std::string& line) { return Has(facts, line); };
  EXPECT_TRUE(has("audit_errors=0"));
  EXPECT_TRUE(has("attrib=ZnBomBlock201|Height|140")) << all;
  EXPECT_TRUE(has("text=20102")) << "the second part is in the redrawn table";
  const auto db = dir_ / "root" / "KvCAD" / "DB" / "KvCAD.db";
  EXPECT_EQ(Sql(db, "SELECT \"结点代号\", \"结点数量\", \"备注\", \"备件数量\", \"顺序号\" FROM \"产品结构\" ORDER BY \"顺序号\""),
            (std::vector<std::string>{"Q517-20101|1|调质|2|1", "Q517-20102|2| |-|2",
                                      "GB5782-86#M10×50#六角头螺栓|4| |-|3"}));
  const auto record = Sql(db, "SELECT \"入库者\", substr(\"入库密码\", 1, 21), length(\"入库密码\") FROM \"产品结构入库人员信息表\"");
  EXPECT_EQ(record, (std::vector<std::string>{"张工|pbkdf2-sha256$100000$|118"}));
  const auto data = dir_ / "root" / "KvCAD" / "用户数据";
  EXPECT_EQ(Sql(data / "Q517-20100.db", "SELECT \"代号\", \"数量\", \"顺序号\" FROM \"项目数据\" ORDER BY rowid"),
            (std::vector<std::string>{"20101|1|1", "20102|2|2", "GB5782-86|4|3"}));
  EXPECT_EQ(Sql(data / "合并.db", "SELECT count(*), max(\"顺序号\") FROM \"项目数据\""),
            (std::vector<std::string>{"3|3"})) << "no parent code is longer than the child's";
  EXPECT_NE(all.find("msgbox: [反馈信息] No Error"), std::string::npos);
  EXPECT_NE(all.find("msgbox: [反馈信息] 更改已完成！"), std::string::npos);
}
TEST_F(HostRun, BalloonUpkeepThroughTheHost) {
  // Three own parts ending at (30,40), (30,80) and (90,60); then the second is edited (picked on
  // its shelf), the first deleted with the renumbering, the rest lined up and rebuilt silently.
  std::string script;
  const struct {
    const char* code;
    const char* end;
    const char* side;
  } parts[] = {{"20101", "30,40", "50,40"}, {"20102", "30,80", "50,80"}, {"20103", "90,60", "110,60"}};
  for (const auto& p : parts)
    script += std::string("command BOM.AddItem\n") + (script.empty() ? "string Q517-20100\n" : "") +
              "dialog FrmPart\nset TxtPartCode " + p.code +
              "\nset TxtPartName 件" + p.code + "\nset TxtPartNum 1\nchoose CboPartMat 45\nclick CmdAdd\n"
              "point 0,0\npoint " + p.end + "\npoint " + p.side + "\n";
  script +=
      "command BOM.EditItem\npick 40,80\ndialog FrmPart\nset TxtPartNum 4\nset TxtPartMemo 调质\n"
      "check ChkDisplay 1\nclick CmdAdd\n"
      "command BOM.DelItem\ncrossing 35,39 36,41\nanswer yes\n"
      "command BOM.EqualY\ncrossing 29,50 100,90\n"
      "command BOM.EqualX\ncrossing 29,50 100,90\n"
      "command BOM.Sms\n";
  std::vector<std::string> transcript;
  const int rc = Run(script, transcript);
  const std::string all = Shown(transcript);
  ASSERT_EQ(rc, 0) << all;
  const auto facts = Facts();
  auto has = [&](const std::string& line) { return Has(facts, line); };
  EXPECT_TRUE(has("audit_errors=0"));
  // 20102 and 20103 moved down to 20101 and 20102; the edited memo survived the silent rebuild.
  EXPECT_TRUE(has("attrib=ZnBomItem201002|ItemCode|20101")) << all;
  EXPECT_TRUE(has("attrib=ZnBomItem201002|ItemMemo|调质显示[备件数量]: ")) << all;
  EXPECT_TRUE(has("attrib=ZnBomItem201002|ItemNum|4"));
  EXPECT_TRUE(has("attrib=ZnBomItem201003|ItemCode|20102"));
  EXPECT_FALSE(has("block.ZnBomItem201001=8")) << "the deleted balloon's definition went";
  EXPECT_TRUE(has("modelspace.LINE=2")) << "its leader line went with it";
  EXPECT_NE(all.find("msgbox: [确认操作] 后续代号是否依次减1？"), std::string::npos);
}
#else
TEST(HostRun, NeedsTheHostAndTheServices) { GTEST_SKIP() << "built without kvcad and KvDLL"; }
#endif

}  // namespace
