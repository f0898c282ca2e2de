// The merges and the tables as a draughtsman runs them: kvcad with the real shared services,
// one script for prompts and dialogs, the drawing read back by ezdxf and the workbook by
// openpyxl, with the local and the server database setting (the commands use no database).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/drafting/sheet/tables/TablesFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace fs = std::filesystem;

#ifdef KVCAD_EXE
// An installed root whose settings choose the shared server (which is never reached).
const fs::path& ServerRoot() {
  // dir is built before root because the lambda installs into it, and both live for the whole
  // process, so later calls return the same root without a second setup. If the lambda throws,
  // root stays uninitialised and the next call runs setup again.
  static kvtest::TempDir dir;
  static const fs::path root = [] {
    const fs::path r = dir.path / "root";
    const auto setup = kvtest::Kvcad({"setup", "--root", r.string()});
    if (setup.code != 0) throw std::runtime_error(setup.err);
    const fs::path reg = r / "KvCAD" / "kvcad.reg";
    // The settings file comes from the setup above, so the swap has to follow it. Nothing else in
    // the file is changed, which leaves the two roots different in this one setting.
    kvtest::WriteText(reg, std::regex_replace(kvtest::ReadText(reg), std::regex("个人用户"), "网络用户"));
    return r;
  }();
  return root;
}

// Script and drawing go to fixed names in the test's directory, so a second RunHost in one test
// writes over both. Read the results of a run before starting the next.
class TablesHost : public SheetTablesTest {
 protected:
  // kvcad run of the script; the drawing written to out.dxf.
  kvtest::RunResult RunHost(const fs::path& root, const std::string& script, const fs::path& drawing = {}) {
    kvtest::WriteText(dir.path / "s.kvs", script);
    std::vector<std::string> args{"run", "--root", root.string(), "--script", (dir.path / "s.kvs").string(),
                                  "--out", Out().string()};
    // An empty path leaves the argument out altogether instead of passing an empty file name.
    if (!drawing.empty()) args.insert(args.end(), {"--drawing", drawing.string()});
    return kvtest::Kvcad(args);
  }
  fs::path Out() const { return dir.path / "out.dxf"; }
};

// The dimension styles first: the merges' purge takes every dimension style nothing uses yet,
// the standard ones among them.
const char* kMerges = R"(command UnitDwg.DimStyleUnit
answer ok

command UnitDwg.LayerUnit
dialog FrmUnitLayer
choose LstNewLayer OBJ(White/Continuous)
select LstOldLayer 0 1 2 3 4 5 6 7
click CmdAct
close

command UnitDwg.TxtStyleUnit
dialog FrmUnitTxtStyle
choose LstNewTxtStyle HZ
choose LstOldTxtStyle MyText
click CmdAct
close
)";

// The foreign drawing is written once and given to both runs as input. Their output goes to
// out.dxf, so the second run starts from the same drawing as the first.
TEST_F(TablesHost, TheThreeMergesOnAForeignDrawingWithEitherDatabaseSetting) {
  const fs::path foreign = dir.path / "foreign.dxf";
  Python("unitdwg_drawing.py", {"write", foreign.string()});
  for (const fs::path& root : {kvtest::InstalledRoot(), ServerRoot()}) {
    SCOPED_TRACE(root.string());
    const auto r = RunHost(root, kMerges, foreign);
    // ASSERT leaves the test at the first failing root, because facts read from a failed run would
    // mean nothing. The checks after it are EXPECT and report every mismatch.
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("msgbox: [反馈信息] 转换已顺利完成！"), std::string::npos) << r.out;
    const auto facts = Python("unitdwg_drawing.py", {"read", Out().string()});
    // The fields after the owner and the type are the layer, the text style and the dimension
    // style. The text in AVE_X must keep Keep and MyText although MyText is merged into HZ
    // elsewhere, and paper space keeps its own layer and dimension style.
    for (const char* f :
         {"audit_errors=0", "entity=model|TEXT|obj|HZ|", "entity=model|ATTRIB|obj|HZ|", "seqend=TAG|obj",
          "entity=DEEP|TEXT|obj|HZ|", "entity=AVE_X|TEXT|Keep|MyText|", "entity=model|LEADER|obj||Standard",
          "entity=model|DIMENSION0|DIM|Standard|Standard$0", "entity=model|DIMENSION5|DIM|Standard|Standard$2",
          "entity=model|DIMENSION6|DIM|Standard|Standard", "entity=paper|LINE|Paper||",
          "entity=paper|DIMENSION0|Paper|Standard|PaperDim", "layer=Keep", "layer=Paper"})
      EXPECT_TRUE(Has(facts, f)) << f;
    // The other half of the merge: what was replaced or unused must be gone from the tables, not
    // merely unreferenced.
    for (const char* f : {"layer=Wall", "layer=Dims", "block=UNUSED", "textstyle=Orphan", "dimstyle=ISO-25",
                          "dimstyle=MyStandard"})
      EXPECT_FALSE(Has(facts, f)) << f;
    EXPECT_EQ(kvtest::Fact(kvtest::EzdxfFacts(Out()), "audit_errors"), 0);
  }
}

TEST_F(TablesHost, AWorkbookRangeDrawnAndWrittenBackToANewWorkbook) {
  const auto book = Book("parts", "parts.xlsx");
  // The workbook lands in the root's user data and not in the test's directory, so the name
  // carries the temporary directory's name. A name already there would raise a replace question
  // for which the script has no answer.
  const std::string name = "往返-" + dir.path.filename().string();
  // The export repeats the geometry of the import: the same corner 100,200, five rows to a block,
  // rows 20 apart and columns 12, 30 and 8 wide. With other numbers the texts would miss their
  // cells.
  const std::string script = "command TableTool.Xls2CAD\ndialog FrmXls2CAD\nmousedown TxtFileName\nfile " +
                             book.string() +
                             "\nset TxtStart a1\nset TxtEnd c12\nset TxtRowCount 5\nset TxtHeight 3.5\n"
                             "click CmdOK\npoint 100,200\n\n"
                             "command TableTool.CAD2Xls\ndialog FrmCAD2Xls\nset TxtFileName " + name +
                             "\nset TxtRowCount 5\nset TxtColCount 3\nset TxtRowSpa 20\nset TxtColSpa 12/30/8\n"
                             "click CmdOK\nwindow 0,0 400,300\npoint 100,200\nanswer ok\n";
  for (const fs::path& root : {kvtest::InstalledRoot(), ServerRoot()}) {
    SCOPED_TRACE(root.string());
    const auto r = RunHost(root, script);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const fs::path written = root / "KvCAD" / "用户数据" / (name + ".xlsx");
    EXPECT_NE(r.out.find("选中文本已导出到文件：" + written.string() + "！"), std::string::npos) << r.out;
    const auto drawing = kvtest::EzdxfFacts(Out());
    EXPECT_EQ(kvtest::Fact(drawing, "audit_errors"), 0);
    // 12 rows by 3 columns give 36 texts. The 16 lines are 4 of the frame, 8 between columns and 4
    // between rows.
    EXPECT_EQ(kvtest::Fact(drawing, "modelspace.TEXT"), 36);
    EXPECT_EQ(kvtest::Fact(drawing, "modelspace.LINE"), 16);
    const auto cells = BookFacts(written);
    EXPECT_EQ(Count(cells, "cell=Sheet1!"), 36);
    // The @ is the text format, so the number 12 comes back as text and 001 keeps its zeros.
    for (const char* f : {"cell=Sheet1!A12|12|@", "cell=Sheet1!B6|零件6|@", "cell=Sheet1!C8|001|@",
                          "columns=Sheet1!1-3|@"})
      EXPECT_TRUE(Has(cells, f)) << f;
    fs::remove(written);
  }
}
#endif

}  // namespace
}  // namespace KvCADLib02::testing
