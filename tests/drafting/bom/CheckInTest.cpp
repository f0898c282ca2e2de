// The product-structure check-in on both homes of the shared tables: node rows, part records,
// the check-in record with its hashed password, the dialog's rules, the verified mark, and a
// failure that leaves the stored structure as it was.
#include <gtest/gtest.h>

#include <memory>

#include "BomFixture.h"
#include "DbFixture.h"
#include "data/setup/DbSetup.h"
#include "drafting/bom/CheckIn.h"
#include "drafting/bom/CheckInPassword.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/os/User.h"
#include "platform/vb/DateTime.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace db = kv::db;

class CheckInTest : public BomTest, public ::testing::WithParamInterface<db::Engine> {
 protected:
  // The order matters: home_ has to exist before OpenFresh is given the folder, and the module has
  // to be bound before Drawing, which works through lib().Kv(). savedFile_ is read before the
  // SQLite branch overwrites DatabaseFile.
  void SetUp() override {
    BomTest::SetUp();
    // The skip returns from SetUp at once, but GoogleTest still runs TearDown, which finds home_
    // empty and so leaves cn_ and the schema alone.
    if (GetParam() == db::Engine::PostgreSQL && !kvtest::PgConnectionString())
      GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
    home_ = std::make_unique<kvtest::TempDir>();
    schema_ = kvtest::OpenFresh(cn_, GetParam(), *home_);
    kv::dbsetup::CreateSchema(cn_, std::filesystem::path(KVCAD_SOURCE_DIR) / "data" / "KvCAD.SQL");
    savedFile_ = BomKvCAD::DatabaseFile;
    if (GetParam() == db::Engine::PostgreSQL) {
      BomKvCAD::ServerConnection = *kvtest::PgConnectionString();
      BomKvCAD::ServerSchema = schema_;
    } else {
      BomKvCAD::DatabaseFile = (home_->path() / "KvCAD.db").string();
    }
    // Check-in times are compared as text, so the date is pinned: DateSerial(2024, 5, 6) has to
    // come back from the record as 2024-05-06.
    clock_ = std::make_unique<kv::os::FixedClock>(kv::vb::DateSerial(2024, 5, 6));
    Attach();
    Drawing("Q517-20100");
  }
  void TearDown() override {
    BomTest::TearDown();
    clock_.reset();
    BomKvCAD::DatabaseFile = savedFile_;
    BomKvCAD::ServerSchema.clear();
    if (home_) {
      // The schema is dropped through cn_, so the connection closes after it.
      kvtest::DropFresh(cn_, schema_);
      cn_.Close();
    }
  }
  // A fresh drawing of an assembly with its title block, made the active one.
  void Drawing(const std::string& code) {
    doc_ = app_->NewDocument();
    // The new drawing shares input_, so answers queued by Prompts reach whichever drawing is
    // current.
    doc_->Utility().SetInputDriver(input_);
    app_->SetActiveDocument(doc_);
    // The module holds its own document pointer; without this line it would keep the previous
    // drawing although the application has a new active one.
    lib().AcadDoc = doc_;
    const auto kv = lib().Kv();
    kv.CreateLayer("OBJ", doc_);
    kv.CreateLayer("BOM", doc_);
    kv.CreateTxtStyle("HZ", doc_);
    AddTitleBlock(code);
  }
  // Rows of a query as "a|b|c", NULL shown as "-".
  std::vector<std::string> Rows(const std::string& sql) {
    // NULL and empty text stay apart in the result: an empty weight leaves nothing between two
    // bars, a NULL gives "-". A column that really holds "-" looks the same as NULL.
    db::Recordset rs;
    rs.Open(sql, cn_);
    std::vector<std::string> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
      std::string row;
      for (int i = 0; i < rs.FieldCount(); ++i)
        row += (i ? "|" : "") + (rs.Fields(i).IsNull() ? std::string("-") : rs.Fields(i).Text());
      rows.push_back(row);
    }
    return rows;
  }
  // Rows are ordered by "结点编号" while "顺序号" is printed as the seventh value, so the expected lists
  // check the stored sequence numbers as well as the order.
  std::vector<std::string> Nodes(const std::string& assembly) {
    return Rows(R"(SELECT "结点代号", "结点类型", "结点序号", "结点数量", "借用件", "备注", "顺序号", "备件数量", "结点编码" FROM "产品结构" WHERE "结合部代号" = ')" +
                assembly + R"(' ORDER BY "结点编号")");
  }
  std::string StoredPassword(const std::string& assembly) {
    const auto rows = Rows(R"(SELECT "入库密码" FROM "产品结构入库人员信息表" WHERE "结合部代号" = ')" + assembly + "'");
    return rows.empty() ? std::string() : rows[0];
  }
  // Answers for an assembly without a record: the person is entered and the password typed twice.
  // Once a record exists, the person is locked and the scripts type the password once, so later
  // check-ins bring their own text.
  static std::string FirstDialog(const std::string& name, const std::string& person,
                                 const std::string& pwd, const std::string& again) {
    return "dialog FrmStructureInlib\nset TxtAsmName " + name + "\nset TxtPersonName " + person +
           "\nset TxtPwd " + pwd + "\nset TxtPwdII " + again + "\nclick CmdAct\n";
  }
  // The two queued points are for placing the table. Tests whose check-in is refused or fails pass
  // false, because no table is drawn then.
  void WriteBom(const std::string& script, bool picks = true) {
    if (picks) Prompts({At(300, 0), At(300, 300)});
    RunCommand("WriteBom", script);
  }
  // Covers the ways a balloon's text is taken apart. The memo "热处理显示[备件数量]: 2" is stored as memo
  // 热处理 with spare quantity 2, and a blank after the colon gives a NULL spare quantity. Code 20101
  // gets the drawing's product in front and becomes Q517-20101, while Q620-101 already names a
  // product, stays as it is and is marked borrowed with Y.
  void TypicalBalloons() {
    AddOwnPart({"20101", "底座", "1", "HT200", "热处理显示[备件数量]: 2", " 12.5 ",
                "涂漆件/底漆/涂漆/漆色/涂黑漆"},
               {0, 0, 0}, {0, 30, 0});
    AddOwnPart({"Q620-101", "借用轴", "2", "45", " [备件数量]: ", " ", ""}, {0, 0, 0}, {0, 60, 0});
    AddOwnPart({"20102", "端盖", "1", "Q235-A", "进口不显示[备件数量]: ", "3", "外购"}, {0, 0, 0},
               {0, 90, 0});
    // Item 2 is given before item 1, yet the nodes are expected in item order: the bolt gets
    // sequence 4 and the nut 5.
    AddStdGroup({{"2", "六角螺母", "GB6170-86", "M10", "4", "镀锌不显示"},
                 {"1", "六角头螺栓", "GB5782-86", "M10×40", "4", "镀锌显示"}},
                {100, 0, 0}, {150, 50, 0});
    // The node code joins code, size and name with #, turns %%c into Φ and drops the blank inside
    // the name, giving 6205#Φ25×52#深沟球轴承.
    AddPurchased({"6205", "深沟 球轴承", "2", "%%c25×52", "进口不显示", "ZC0101"}, {200, 0, 0});
  }

  db::Connection cn_;
  std::unique_ptr<kvtest::TempDir> home_;
  std::string schema_, savedFile_;
  std::unique_ptr<kv::os::FixedClock> clock_;
};

TEST_P(CheckInTest, TheFirstCheckInStoresNodesPartRecordsAndTheRecord) {
  // The assembly already has a part record under an old name. Check-in has to update that row with
  // the name typed in the dialog and leave its other columns as they were.
  cn_.Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "材料") VALUES ('Q517-20100', '旧名', '-'))");
  TypicalBalloons();
  WriteBom(FirstDialog("减速器", "张工", "门-7s", "门-7s"));
  // Own parts come first, then the borrowed part, the standard parts and the purchased part. That
  // is why 20102 has sequence 2 although its balloon was added after the borrowed one.
  EXPECT_EQ(Nodes("Q517-20100"),
            (std::vector<std::string>{
                "Q517-20101|涂漆件/底漆/涂漆/漆色/涂黑漆|0|1|N|热处理|1|2|-",
                "Q517-20102|外购|0|1|N|进口|2|-|-",
                "Q620-101|零件|0|2|Y| |3|-|-",
                "GB5782-86#M10×40#六角头螺栓|标准件|1|4|-|镀锌|4|-|-",
                "GB6170-86#M10#六角螺母|标准件|2|4|-|镀锌|5|-|-",
                "6205#Φ25×52#深沟球轴承|外购件|0|2|-| |6|-|ZC0101"}));
  // Only own and borrowed parts get records here; the standard and purchased parts exist as nodes
  // alone. The type text is split at the slashes: 涂漆件/底漆/涂漆/漆色/涂黑漆 sets type 涂漆件, primer 1, paint
  // 1 and paint memo 涂黑漆, with putty left NULL. An empty type becomes 零件, and the weight " 12.5 "
  // is trimmed.
  EXPECT_EQ(Rows(R"(SELECT "代号", "名称", "材料", "重量", "备注", "类型", "外购", "底漆", "打腻子", "涂漆", "涂漆备注", "图纸类型", "入库帐号", "读", "写", "删", "改", "涂漆件" FROM "零件属性" ORDER BY "代号")"),
            (std::vector<std::string>{
                "Q517-20100|减速器|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|0",
                "Q517-20101|底座|HT200|12.5|热处理|涂漆件|-|1|-|1|涂黑漆|AUTOCAD图|张工|/Users(G)/|/Admins(G)/Q517(G)/|/Admins(G)/Q517(G)/|/Admins(G)/Q517(G)/|0",
                "Q517-20102|端盖|Q235-A|3|进口|外购零件|1|-|-|-|-|AUTOCAD图|张工|/Users(G)/|/Admins(G)/Q517(G)/|/Admins(G)/Q517(G)/|/Admins(G)/Q517(G)/|0",
                "Q620-101|借用轴|45||" " |零件|-|-|-|-|-|AUTOCAD图|张工|/Users(G)/|/Admins(G)/Q517(G)/|/Admins(G)/Q517(G)/|/Admins(G)/Q517(G)/|0"}));
  const auto record = Rows(R"(SELECT "入库者", "入库帐号", "入库时间", "备注" FROM "产品结构入库人员信息表")");
  EXPECT_EQ(record, (std::vector<std::string>{"张工|" + kv::os::LoginName() + "|2024-05-06|"}));
  const std::string stored = StoredPassword("Q517-20100");
  EXPECT_EQ(stored.size(), 118u);
  EXPECT_TRUE(VerifyCheckInPassword("门-7s", stored));
  EXPECT_EQ(Shown().find("门-7s"), std::string::npos) << "the password is never shown";
  EXPECT_EQ(Count("action", "set TxtPwd (hidden)"), 1);
  EXPECT_TRUE(lib().IsCheckInVerified());
  EXPECT_TRUE(FindRef("ZnBomBlock201")) << "then the table is drawn";
}

TEST_P(CheckInTest, LaterCheckInsNeedThePasswordOfTheirOwnAssembly) {
  AddOwnBalloon("20101", {0, 30, 0});
  WriteBom(FirstDialog("减速器", "张工", "pw1", "pw1"));
  const std::string first = StoredPassword("Q517-20100");
  // Within one library load the verified assembly goes on without the dialog.
  AddOwnBalloon("20102", {0, 60, 0});
  EXPECT_EQ(Nodes("Q517-20100").size(), 2u);
  EXPECT_EQ(Count("dialog", "FrmStructureInlib \"BOM信息入库\""), 1);
  // Another product's assembly of the same number asks again.
  Drawing("Q620-20100");
  AddOwnBalloon("20101", {0, 30, 0});
  WriteBom(FirstDialog("变速箱", "李工", "pw2", "pw2"));
  EXPECT_EQ(Count("dialog", "FrmStructureInlib \"BOM信息入库\""), 2);
  EXPECT_EQ(Nodes("Q620-20100"), (std::vector<std::string>{"Q620-20101|零件|0|1|N| |1|-|-"}));
  // A later check-in: the person is locked, a wrong password is refused and emptied.
  Drawing("Q517-20100");
  AddOwnBalloon("20101", {0, 30, 0});
  // The wrong password is the one just accepted for Q620-20100, so the refusal shows that
  // passwords belong to one assembly. The dialog stays open after the message, and the same script
  // goes on to fill it in correctly.
  WriteBom("dialog FrmStructureInlib\nset TxtAsmName 减速器\nset TxtPwd pw2\nclick CmdAct\nanswer ok\n"
           "set TxtMemo 第二次\nset TxtPwd pw1\nclick CmdAct\n");
  EXPECT_EQ(Count("msgbox", "[反馈信息] 密码输入有误，请重新输入！"), 1) << Shown();
  // The transcript runs through the whole test: one entry for each first check-in, then the wrong
  // and the right one, which makes four.
  EXPECT_EQ(Count("action", "set TxtPwd (hidden)"), 4);
  EXPECT_EQ(Rows(R"(SELECT "入库者", "备注" FROM "产品结构入库人员信息表" WHERE "结合部代号" = 'Q517-20100')"),
            (std::vector<std::string>{"张工|第二次"}));
  EXPECT_NE(StoredPassword("Q517-20100"), first) << "hashed again with a new salt";
  EXPECT_TRUE(VerifyCheckInPassword("pw1", StoredPassword("Q517-20100")));
  // The new drawing has a single balloon, so the nodes stored from the earlier drawing must have
  // been replaced and not added to.
  EXPECT_EQ(Nodes("Q517-20100").size(), 1u);
  EXPECT_EQ(Nodes("Q620-20100").size(), 1u);
}

TEST_P(CheckInTest, TheDialogRefusesIncompleteAndMismatchedEntries) {
  AddOwnBalloon("20101", {0, 30, 0});
  // The first click has every entry but two different passwords; the second has an empty person.
  // Each message is expected once, so the second click must report the missing entry and not the
  // mismatch again.
  WriteBom(FirstDialog("减速器", "张工", "a", "b") + "answer ok\n" +
               "set TxtPersonName \nclick CmdAct\nanswer ok\nclick CmdCancel\n",
           false);
  EXPECT_EQ(Count("msgbox", "[反馈信息] 两次密码输入不同，请重新输入！"), 1);
  EXPECT_EQ(Count("msgbox", "[反馈信息] 结合部名称、入库人员及入库密码均不得为空！"), 1);
  EXPECT_TRUE(Rows(R"(SELECT * FROM "产品结构入库人员信息表")").empty());
  EXPECT_TRUE(Nodes("Q517-20100").empty());
  EXPECT_FALSE(FindRef("ZnBomBlock201")) << "a cancelled check-in draws no table";
  EXPECT_FALSE(lib().IsCheckInVerified());
}

TEST_P(CheckInTest, AClearPasswordOpensOnlyWithItsExactTextAndIsThenHashed) {
  cn_.Execute(R"(INSERT INTO "产品结构入库人员信息表" ("结合部代号", "入库者", "入库帐号", "入库密码", "入库时间", "备注") VALUES ('Q517-20100', '王工', 'old', 'Old-Pwd', '2001-01-01', '首次'))");
  AddOwnBalloon("20101", {0, 30, 0});
  // The first attempt differs from the stored text in letter case alone and must be refused.
  WriteBom("dialog FrmStructureInlib\nset TxtAsmName 减速器\nset TxtPwd old-pwd\nclick CmdAct\nanswer ok\n"
           "set TxtPwd Old-Pwd\nclick CmdAct\n");
  EXPECT_EQ(Count("msgbox", "密码输入有误"), 1);
  const std::string stored = StoredPassword("Q517-20100");
  // rfind with start position 0 can match at the beginning only, so this is a prefix test.
  EXPECT_EQ(stored.rfind("pbkdf2-sha256$100000$", 0), 0u) << stored;
  EXPECT_TRUE(VerifyCheckInPassword("Old-Pwd", stored));
  // The script sets neither person nor memo, so both keep their stored values while the time moves
  // to the fixed date.
  EXPECT_EQ(Rows(R"(SELECT "入库者", "入库时间", "备注" FROM "产品结构入库人员信息表")"),
            (std::vector<std::string>{"王工|2024-05-06|首次"}));
}

TEST_P(CheckInTest, AFailureAfterTheDeleteLeavesTheStoredStructure) {
  AddOwnBalloon("20101", {0, 30, 0});
  AddStdGroup({{"3", "螺栓", "GB5782-86", "M10×40", "4", " "}}, {100, 0, 0}, {150, 50, 0});
  bool stored = false;
  // Calling CheckInStructure directly stores the structure without drawing a table, so the later
  // check for a missing table says something about the failed run.
  Scripted(FirstDialog("减速器", "张工", "pw", "pw"), [&] { stored = CheckInStructure(lib()); });
  ASSERT_TRUE(stored);
  const auto nodes = Nodes("Q517-20100");
  const auto record = Rows(R"(SELECT * FROM "产品结构入库人员信息表")");
  ASSERT_EQ(nodes.size(), 2u);
  // A merged quantity that is no number, found after the old rows were deleted; the dialog's
  // record change goes back with them.
  AddStdGroup({{"3", "螺栓", "GB5782-86", "M10×40", "四", " "}}, {200, 0, 0}, {250, 50, 0});
  // Without this the assembly would still count as verified, the dialog would not open, and there
  // would be no record change to roll back.
  lib().ClearCheckIn();
  WriteBom("dialog FrmStructureInlib\nset TxtAsmName 减速器\nset TxtMemo 改过\nset TxtPwd pw\n"
           "click CmdAct\nanswer ok\n",
           false);
  EXPECT_EQ(Count("msgbox", "[出错信息] 结构入库失败"), 1) << Shown();
  EXPECT_EQ(Count("msgbox", "<四>"), 1);
  EXPECT_EQ(Nodes("Q517-20100"), nodes);
  // Selecting all columns takes in the password hash too, so a newly salted hash left behind would
  // show just like the changed memo.
  EXPECT_EQ(Rows(R"(SELECT * FROM "产品结构入库人员信息表")"), record);
  EXPECT_FALSE(FindRef("ZnBomBlock201"));
  EXPECT_FALSE(lib().IsCheckInVerified()) << "marked only after a commit";
}

TEST_P(CheckInTest, ADrawingWithoutBalloonsEmptiesTheStructure) {
  // Leftover nodes of two assemblies: the check-in must delete those of Q517-20100 and no others.
  cn_.Execute(R"(INSERT INTO "产品结构" ("结合部代号", "结点代号", "顺序号") VALUES ('Q517-20100', 'Q517-20199', 1))");
  cn_.Execute(R"(INSERT INTO "产品结构" ("结合部代号", "结点代号", "顺序号") VALUES ('Q517-30100', 'Q517-30101', 1))");
  AddMarker("201", {"Q517", ""});
  bool stored = false;
  Scripted(FirstDialog("减速器", "张工", "pw", "pw"), [&] { stored = CheckInStructure(lib()); });
  EXPECT_TRUE(stored);
  EXPECT_TRUE(Nodes("Q517-20100").empty());
  EXPECT_EQ(Nodes("Q517-30100").size(), 1u) << "another assembly's rows stay";
}

// Step 1 creates the record with write rights for Q517. Step 2 checks the same part in from Q620
// and appends that group; its type lacks 底漆, yet the primer stays 1. Step 3 returns to Q517 with
// an empty type: the group is not appended twice and the primer still stays.
TEST_P(CheckInTest, PartRecordsAcrossProductsAndCheckIns) {
  const struct {
    const char* drawing;
    const char* type;
    const char* write;
    const char* primer;
  } steps[] = {{"Q517-20100", "涂漆件/底漆", "/Admins(G)/Q517(G)/", "1"},
               {"Q620-20100", "涂漆件/涂漆", "/Admins(G)/Q517(G)/Q620(G)/", "1"},
               {"Q517-20100", "", "/Admins(G)/Q517(G)/Q620(G)/", "1"}};
  int n = 0;
  for (const auto& s : steps) {
    Drawing(s.drawing);
    AddOwnPart({"Q738-102", "借用盖", "1", "45", " [备件数量]: ", " ", s.type}, {0, 0, 0}, {0, 30, 0});
    // Second balloon of the same code with another name: the part keeps one record, and the later
    // name wins.
    AddOwnPart({"Q738-102", "借用盖二", "1", "45", " [备件数量]: ", " ", s.type}, {0, 0, 0}, {0, 60, 0});
    lib().ClearCheckIn();
    bool stored = false;
    const std::string pw = std::string("pw") + s.drawing;
    // Step 3 is back on the drawing of step 1, whose record exists, so the script leaves out
    // person and repeated password. The password is built from the drawing code and therefore
    // matches the one from step 1.
    Scripted(++n == 3 ? "dialog FrmStructureInlib\nset TxtAsmName 部件\nset TxtPwd " + pw + "\nclick CmdAct\n"
                      : FirstDialog("部件", "张工", pw, pw),
             [&] { stored = CheckInStructure(lib()); });
    ASSERT_TRUE(stored) << Shown();
    EXPECT_EQ(Rows(R"(SELECT "名称", "读", "写", "删", "改", "底漆" FROM "零件属性" WHERE "代号" = 'Q738-102')"),
              (std::vector<std::string>{std::string("借用盖二|/Users(G)/|") + s.write + "|" + s.write + "|" +
                                        s.write + "|" + s.primer}))
        << s.drawing;
    EXPECT_EQ(Nodes(s.drawing).size(), 2u) << "two balloons of one code give two nodes";
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, CheckInTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         kvtest::EngineParamName);

}  // namespace
}  // namespace KvCADLib02::testing
