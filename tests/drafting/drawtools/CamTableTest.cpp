// Cam data files read line by line, and the cam drawings made from them: the profile, its
// centre lines, the table's texts and grid in column blocks, and the refusals.
#include <cmath>
#include <fstream>
#include <sstream>

#include "DrawToolFixture.h"
#include "drafting/drawtools/CamData.h"
#include "drafting/drawtools/FrmCamTable.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace vb = kv::vb;
namespace fs = std::filesystem;
using cad::Point3;
using drawtools::CamKind;

const std::string kFixtures = KVCAD_SOURCE_DIR "/tests/fixtures/cam/";

drawtools::CamRead Parse(const std::string& text, CamKind kind = CamKind::Polar) {
  std::istringstream in(text);
  return drawtools::ReadCamData(in, kind);
}

TEST(CamData, ReadsRecordsSkipsBlankLinesAndNamesTheFirstBadLine) {
  const std::string padded = "1,0,50" + std::string(drawtools::kLongestCamLine - 6, ' ');
  const struct {
    const char* what;
    std::string text;
    size_t rows;
    int64_t badLine;
  } cases[] = {
      {"LF", "h\n1,0,50\n2,90,40\n", 2, 0},
      {"CR LF", "h\r\n1,0,50\r\n2,90,40\r\n", 2, 0},
      {"no end after the last record", "h\n1,0,50\n2,90,40", 2, 0},
      {"blank lines anywhere", "h\n\n1,0,50\n \t\n2,90,40\n\r\n\n", 2, 0},
      {"blanks around the fields", "h\n 1 , 0 , 50 \n2,\t90,40\n", 2, 0},
      {"signs, decimals and exponents", "h\n1,-1.5e1,+50.25\n2,.5,4.\n", 2, 0},
      {"the point number is not read", "h\nA,0,50\n,90,40\n", 2, 0},
      {"empty file", "", 0, 0},
      {"heading only", "h\n", 0, 0},
      {"a heading of any length and bytes", std::string(10000, '\xB0') + "\n1,0,50\n2,1,1\n", 2, 0},
      {"two fields", "h\n1,0,50\n2,90\n", 0, 3},
      {"four fields", "h\n1,0,50,7\n", 0, 2},
      {"a field that is no number", "h\n1,0,50\n\n2,x,40\n", 0, 4},
      {"an empty number", "h\n1,,50\n", 0, 2},
      {"a semicolon", "h\n1,0;50\n", 0, 2},
      {"binary", "h\n\x01\x02\x00\x7f,\x80\n", 0, 2},
      {"a line as long as allowed", "h\n" + padded + "\n2,1,1\n", 2, 0},
      {"one character longer", "h\n" + padded + " \n2,1,1\n", 0, 2},
      {"a long line without an end", "h\n1,0,50\n" + std::string(100000, '9'), 0, 3},
  };
  for (const auto& c : cases) {
    const auto r = Parse(c.text);
    EXPECT_EQ(r.badLine, c.badLine) << c.what;
    if (c.badLine == 0) {
      EXPECT_EQ(r.profile.Rows(), c.rows) << c.what;
      EXPECT_EQ(r.profile.vertices.size(), 3 * c.rows) << c.what;
    }
  }
}

TEST(CamData, TableTextsOfPolarAndCartesianFiles) {
  const struct {
    const char* what;
    CamKind kind;
    const char* text;
    std::vector<std::string> angles, radii;
  } cases[] = {
      {"the polar example", CamKind::Polar, "h\n1,0,50\n2,90,40\n3,180,50\n4,270,60\n",
       {"0.0000", "90.0000", "180.0000", "270.0000"}, {"50.0000", "40.0000", "50.0000", "60.0000"}},
      {"a negative first angle stays, later ones are raised", CamKind::Polar, "h\n1,-10,5\n2,-10,5\n3,-370,5\n4,725.5,5\n",
       {"-10.0000", "350.0000", "350.0000", "725.5000"}, {"5.0000", "5.0000", "5.0000", "5.0000"}},
      {"an angle far below zero ends", CamKind::Polar, "h\n1,0,1\n2,-1e20,1\n", {"0.0000", "80.0000"}, {"1.0000", "1.0000"}},
      {"the Cartesian example", CamKind::XY, "h\n1,50,0\n2,0,40\n3,-50,0\n4,0,-60\n",
       {"0.0000", "90.0000", "180.0000", "270.0000"}, {"50.0000", "40.0000", "50.0000", "60.0000"}},
      {"measured from the first point", CamKind::XY, "h\n1,0,10\n2,3,3\n3,-3,-4\n",
       {"0.0000", "315.0000", "143.1301"}, {"10.0000", "4.2426", "5.0000"}},
  };
  for (const auto& c : cases) {
    const auto r = Parse(c.text, c.kind);
    ASSERT_EQ(r.badLine, 0) << c.what;
    EXPECT_EQ(r.profile.angles, c.angles) << c.what;
    EXPECT_EQ(r.profile.radii, c.radii) << c.what;
  }
  // The profile of the polar example with the system's pi, and the extents with the origin.
  const auto p = Parse("h\n1,0,50\n2,90,40\n3,180,50\n4,270,60\n").profile;
  const double expected[] = {50, 0, 0, 0, 40, 0, -50, 0, 0, 0, -60, 0};
  for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(p.vertices[i], expected[i], 3e-4) << i;
  EXPECT_NEAR(p.minX, -50, 1e-6);
  EXPECT_NEAR(p.maxY, 40, 1e-6);
  const auto q = Parse("h\n1,10,20\n2,30,40\n", CamKind::XY).profile;
  EXPECT_EQ(q.minX, 0);
  EXPECT_EQ(q.minY, 0);
  EXPECT_EQ(q.maxX, 30);
}

TEST(CamData, FilesThatCannotBeReadSaySo) {
  const struct {
    std::string path;
    int number;
  } cases[] = {{kFixtures + "missing.txt", 53}, {kFixtures, 75}};
  for (const auto& c : cases) {
    try {
      drawtools::ReadCamFile(c.path, CamKind::Polar);
      ADD_FAILURE() << c.path << " was read";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), c.number) << c.path;
      EXPECT_NE(e.Description().find(c.path), std::string::npos) << e.Description();
    }
  }
  for (const char* file : {"polar4.txt", "polar4_blank_end.txt", "polar4_gbk_heading.txt"}) {
    const auto r = drawtools::ReadCamFile(kFixtures + file, CamKind::Polar);
    EXPECT_EQ(r.badLine, 0) << file;
    EXPECT_EQ(r.profile.radii, (std::vector<std::string>{"50.0000", "40.0000", "50.0000", "60.0000"})) << file;
  }
  EXPECT_EQ(drawtools::ReadCamFile(kFixtures + "polar4_bad_line.txt", CamKind::Polar).badLine, 4);
  EXPECT_EQ(drawtools::ReadCamFile(kFixtures + "xy4.dat", CamKind::XY).profile.angles,
            (std::vector<std::string>{"0.0000", "90.0000", "180.0000", "270.0000"}));
}

class CamTables : public DrawToolTest {
 protected:
  // The dialog filled and accepted, the corner given.
  static std::string Script(const std::string& file, const std::string& rows = "4", const std::string& corner = "0,0",
                            const std::string& height = "3.5", const std::string& colSpa = "20",
                            const std::string& rowSpa = "7") {
    return "dialog FrmCamTable\nset TxtFName " + file + "\nset TxtRowCount " + rows + "\nset TxtHeight " + height +
           "\nset TxtColSpa " + colSpa + "\nset TxtRowSpa " + rowSpa + "\nclick CmdAct\n" +
           (corner.empty() ? "" : "point " + corner + "\n");
  }
  // A polar file of n points at 10° steps, radius 50.
  std::string Points(int n) {
    const fs::path f = dir_.path() / ("cam" + std::to_string(n) + ".txt");
    std::ofstream out(f);
    out << "n,angle,radius\n";
    for (int i = 0; i < n; ++i) out << i + 1 << "," << i * 10 << ",50\n";
    return f.string();
  }
  std::vector<std::shared_ptr<cad::Line>> LinesOn(const std::string& layer) const {
    std::vector<std::shared_ptr<cad::Line>> out;
    for (const auto& l : All<cad::Line>())
      if (l->Layer() == layer) out.push_back(l);
    return out;
  }
  kvtest::TempDir dir_;
};

TEST_F(CamTables, PolarTableFromTheFilePicked) {
  const int zooms = doc().ZoomCount();
  const auto r = Run("CamPolarTable", "dialog FrmCamTable\nmousedown TxtFName\nfile " + kFixtures +
                                          "polar4.txt\nset TxtRowCount 4\nset TxtHeight 3.5\nset TxtColSpa 20\n"
                                          "set TxtRowSpa 7\nclick CmdAct\npoint 100,200\n");
  EXPECT_TRUE(Boxes(r).empty()) << r.transcript;
  EXPECT_NE(r.transcript.find("绘制凸轮工程图及数据表格_极坐标"), std::string::npos);
  EXPECT_NE(r.transcript.find("数据文件（*.txt，*.dat）|*.txt;*.dat "), std::string::npos);
  const auto pl = All<cad::Polyline2d>();
  ASSERT_EQ(pl.size(), 1u);
  EXPECT_FALSE(pl[0]->Closed());
  EXPECT_EQ(pl[0]->Layer(), "OBJ");
  const Point3 profile[] = {{50, 0, 0}, {0, 40, 0}, {-50, 0, 0}, {0, -60, 0}};
  ASSERT_EQ(pl[0]->NumberOfVertices(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(pl[0]->Coordinate(i).x, profile[i].x, 3e-4) << i;  // pi is 3.14159
    EXPECT_NEAR(pl[0]->Coordinate(i).y, profile[i].y, 3e-4) << i;
  }
  const auto cen = LinesOn("CEN");
  ASSERT_EQ(cen.size(), 2u);
  EXPECT_NEAR(cen[0]->StartPoint().x, -51.5, 1e-3);
  EXPECT_NEAR(cen[0]->EndPoint().x, 51.5, 1e-3);
  EXPECT_NEAR(cen[1]->StartPoint().y, -61.5, 1e-3);
  EXPECT_NEAR(cen[1]->EndPoint().y, 41.5, 1e-3);
  const auto texts = All<cad::Text>();
  ASSERT_EQ(texts.size(), 10u);
  const char* expected[] = {"0.0000", "50.0000", "90.0000", "40.0000", "180.0000", "50.0000", "270.0000", "60.0000"};
  for (size_t i = 0; i < 8; ++i) {
    const auto& t = *texts[i];
    EXPECT_EQ(t.TextString(), expected[i]) << i;
    const Point3 at = t.InsertionPoint();
    EXPECT_NEAR(at.x, 100 + 1 + (i % 2) * 20, 1e-9) << i;
    EXPECT_NEAR(at.y, 200 - 7.0 * static_cast<double>(i / 2), 1e-9) << i;
    EXPECT_EQ(t.Height(), 3.5);
    EXPECT_EQ(t.ScaleFactor(), 0.7);
    EXPECT_EQ(t.StyleName(), "Standard");
    EXPECT_EQ(t.Layer(), "CHN");
    EXPECT_EQ(t.Color(), 256);
  }
  EXPECT_EQ(texts[8]->TextString(), " 角 度");
  EXPECT_EQ(texts[9]->TextString(), " 半 径");
  EXPECT_EQ(texts[8]->StyleName(), "HZ");
  EXPECT_NEAR(texts[8]->InsertionPoint().x, 102, 1e-9);
  EXPECT_NEAR(texts[8]->InsertionPoint().y, 206, 1e-9);
  EXPECT_NEAR(texts[9]->InsertionPoint().x, 122, 1e-9);
  EXPECT_EQ(doc().ZoomCount(), zooms + 1) << "the view shows the whole drawing";
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "text= 角 度"));
  EXPECT_TRUE(Has(facts, "modelspace.TEXT=10"));
}

TEST_F(CamTables, CartesianTableMeasuresAnglesFromTheFirstPoint) {
  doc().SetVariable("DIMSCALE", vb::Variant(2.0));
  const auto r = Run("CamXYTable", Script(kFixtures + "xy4.dat", "4", "0,0", "2.5", "15", "5"));
  EXPECT_TRUE(Boxes(r).empty()) << r.transcript;
  EXPECT_NE(r.transcript.find("绘制凸轮工程图及数据表格_直角坐标"), std::string::npos);
  const auto pl = All<cad::Polyline2d>();
  ASSERT_EQ(pl.size(), 1u);
  EXPECT_EQ(pl[0]->Coordinate(3).y, -60) << "Cartesian points are taken as they are";
  const auto cen = LinesOn("CEN");
  ASSERT_EQ(cen.size(), 2u);
  EXPECT_EQ(cen[0]->StartPoint().x, -53) << "1.5 beyond at DIMSCALE 2";
  EXPECT_EQ(cen[1]->EndPoint().y, 43);
  const auto texts = All<cad::Text>();
  ASSERT_EQ(texts.size(), 10u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[2 * i]->TextString(), vb::Format(90.0 * static_cast<double>(i), "0.0000"));
    EXPECT_EQ(texts[2 * i]->Height(), 5);
    EXPECT_NEAR(texts[2 * i + 1]->InsertionPoint().x, 2 + 30, 1e-9);
    EXPECT_NEAR(texts[2 * i]->InsertionPoint().y, -10.0 * static_cast<double>(i), 1e-9);
  }
  EXPECT_EQ(texts[8]->Height(), 7);
}

// Rows per block and the grid: the Part's two layouts and a file of blank-ended records.
TEST_F(CamTables, GridOfColumnBlocks) {
  const struct {
    int points;
    const char* perBlock;
    size_t blocks;
    size_t horizontals;
    double lastY;
  } cases[] = {
      {10, "4", 3, 6, -23.5},   // 4, 4 and 2 rows; as tall as four rows
      {10, "20", 1, 12, -65.5},  // one block, the grid ends below row 10
      {5, "20", 1, 7, -30.5},
      {4, "1", 4, 3, -2.5},
  };
  for (const auto& c : cases) {
    for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
    const auto r = Run("CamPolarTable", Script(Points(c.points), c.perBlock));
    EXPECT_TRUE(Boxes(r).empty()) << r.transcript;
    const double right = 40.0 * static_cast<double>(c.blocks), top = 11.5;
    std::vector<std::shared_ptr<cad::Line>> across, down;
    for (const auto& l : All<cad::Line>()) {
      if (l->Layer() == "CEN") continue;
      (l->StartPoint().y == l->EndPoint().y ? across : down).push_back(l);
    }
    ASSERT_EQ(across.size(), c.horizontals) << c.points << "/" << c.perBlock;
    ASSERT_EQ(down.size(), 2 * c.blocks + 1) << c.points << "/" << c.perBlock;
    for (size_t j = 0; j < across.size(); ++j) {
      EXPECT_NEAR(across[j]->StartPoint().y, top - 7.0 * static_cast<double>(j), 1e-9);
      EXPECT_EQ(across[j]->EndPoint().x, right);
      EXPECT_EQ(across[j]->Layer(), j == 0 || j + 1 == across.size() ? "OBJ" : "OTH") << j;
    }
    for (size_t j = 0; j < down.size(); ++j) {
      EXPECT_NEAR(down[j]->StartPoint().x, 20.0 * static_cast<double>(j), 1e-9);
      EXPECT_EQ(down[j]->StartPoint().y, top);
      EXPECT_NEAR(down[j]->EndPoint().y, c.lastY, 1e-9);
      EXPECT_EQ(down[j]->Layer(), j % 2 == 0 ? "OBJ" : "OTH") << j;
    }
    const auto texts = All<cad::Text>();
    ASSERT_EQ(texts.size(), 2 * static_cast<size_t>(c.points) + 2 * c.blocks);
    const size_t last = static_cast<size_t>(c.points) - 1, per = static_cast<size_t>(std::stoi(c.perBlock));
    EXPECT_NEAR(texts[2 * last]->InsertionPoint().x, 1 + 40.0 * static_cast<double>(last / per), 1e-9);
    EXPECT_NEAR(texts[2 * last]->InsertionPoint().y, -7.0 * static_cast<double>(last % per), 1e-9);
    for (size_t b = 0; b < c.blocks; ++b)
      EXPECT_NEAR(texts[2 * static_cast<size_t>(c.points) + 2 * b]->InsertionPoint().x, 2 + 40.0 * static_cast<double>(b),
                  1e-9);
  }
}

TEST_F(CamTables, RefusalsDrawNothing) {
  const std::string bad = kFixtures + "polar4_bad_line.txt", missing = kFixtures + "missing.txt";
  const std::string one = Points(1);
  const struct {
    const char* what;
    std::string script;
    std::vector<std::string> boxes;
  } cases[] = {
      {"a box left empty",
       "dialog FrmCamTable\nset TxtFName x\nset TxtRowCount 4\nclick CmdAct\nanswer ok\nclick CmdExit\n",
       {"[反馈信息] 各项输入内容都不能为空！"}},
      {"rows", Script(one, "0", "") + "answer ok\nset TxtRowCount 2.5\nclick CmdAct\nanswer ok\nclick CmdExit\n",
       {"[反馈信息] 制表参数输入有误！", "[反馈信息] 制表参数输入有误！"}},
      {"height", Script(one, "4", "", "x") + "answer ok\nset TxtHeight -1\nclick CmdAct\nanswer ok\nclose\n",
       {"[反馈信息] 制表参数输入有误！", "[反馈信息] 制表参数输入有误！"}},
      {"spacings", Script(one, "4", "", "3.5", "0") + "answer ok\nset TxtColSpa 20\nset TxtRowSpa 0.001\nclick CmdAct\n"
                   "answer ok\nclick CmdExit\n",
       {"[反馈信息] 制表参数输入有误！", "[反馈信息] 制表参数输入有误！"}},
      {"a file dialog cancelled", "dialog FrmCamTable\nmousedown TxtFName\ncancel\nclick CmdExit\n", {}},
      {"a malformed line", Script(bad, "4", "") + "answer ok\n", {"[反馈信息] 数据文件第 4 行格式有误！"}},
      {"a file that is not there", Script(missing, "4", "") + "answer ok\n", {"[出错信息] 数据文件不存在：" + missing}},
      {"one point", Script(one, "4", "") + "answer ok\n", {"[反馈信息] 数据点少于两个，无法绘制！"}},
  };
  for (const auto& c : cases) {
    const auto r = Run("CamPolarTable", c.script);
    EXPECT_EQ(Boxes(r), c.boxes) << c.what << "\n" << r.transcript;
    EXPECT_EQ(ms().Count(), 0) << c.what;
    EXPECT_FALSE(drawtools::FrmCamTable::Instance().IsLoaded()) << c.what;
  }
}

TEST_F(CamTables, AnEndedCornerKeepsTheProfileAndAFailedTableLeavesNoneOfIt) {
  auto r = Run("CamPolarTable", Script(kFixtures + "polar4_blank_end.txt", "4", "") + "esc\n");
  EXPECT_TRUE(Boxes(r).empty()) << r.transcript;
  EXPECT_EQ(All<cad::Polyline2d>().size(), 1u);
  EXPECT_EQ(All<cad::Line>().size(), 2u);
  EXPECT_TRUE(All<cad::Text>().empty());
  // DIMSCALE 0 gives the table's texts no height: the profile stays, nothing of the table.
  for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
  doc().SetVariable("DIMSCALE", vb::Variant(0.0));
  r = Run("CamPolarTable", Script(kFixtures + "polar4.txt") + "answer ok\n");
  ASSERT_EQ(Boxes(r).size(), 1u) << r.transcript;
  EXPECT_EQ(Boxes(r)[0].rfind("[出错信息] ", 0), 0u) << Boxes(r)[0];
  EXPECT_EQ(All<cad::Polyline2d>().size(), 1u);
  EXPECT_EQ(All<cad::Line>().size(), 2u);
  EXPECT_TRUE(All<cad::Text>().empty());
}

}  // namespace
}  // namespace KvCADLib02::testing
