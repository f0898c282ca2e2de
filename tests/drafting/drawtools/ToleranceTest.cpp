// The tolerance table on both engines, the deviations a dimension gets from it or typed, and
// fit annotations.
#include <cmath>
#include <map>
#include <numbers>
#include <regex>
#include <set>

#include "DrawToolFixture.h"
#include "data/setup/DbSetup.h"
#include "drafting/drawtools/FrmAddTol.h"
#include "drafting/drawtools/FrmAsmTol.h"
#include "drafting/drawtools/ToleranceTable.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Conversions.h"
#include "tests/platform/db/DbFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace db = kv::db;
namespace vb = kv::vb;
namespace fs = std::filesystem;
using cad::Point3;

// Standard tolerances in micrometres by grade (5 to 13) and size step up to 500 mm.
const int kSteps[] = {0, 3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400, 500};
// Column i of a row covers sizes over kSteps[i] up to kSteps[i + 1]. Grade 7 in the fifth column,
// 18 to 30 mm, is 21, the 0.021 that H7 gives at 25.
const std::map<int, std::vector<int>> kIT = {
    {5, {4, 5, 6, 8, 9, 11, 13, 15, 18, 20, 23, 25, 27}},
    {6, {6, 8, 9, 11, 13, 16, 19, 22, 25, 29, 32, 36, 40}},
    {7, {10, 12, 15, 18, 21, 25, 30, 35, 40, 46, 52, 57, 63}},
    {8, {14, 18, 22, 27, 33, 39, 46, 54, 63, 72, 81, 89, 97}},
    {9, {25, 30, 36, 43, 52, 62, 74, 87, 100, 115, 130, 140, 155}},
    {10, {40, 48, 58, 70, 84, 100, 120, 140, 160, 185, 210, 230, 250}},
    {11, {60, 75, 90, 110, 130, 160, 190, 220, 250, 290, 320, 360, 400}},
    {12, {100, 120, 150, 180, 210, 250, 300, 350, 400, 460, 520, 570, 630}},
    {13, {140, 180, 220, 270, 330, 390, 460, 540, 630, 720, 810, 890, 970}}};

// Takes the lower limit of a table row and not a nominal size, so the lower bound is included: 18
// gives the step 18 to 30, although a nominal size of 18 belongs to 10 to 18. The result is -1
// when no step fits, as for 500.
int StepOf(double lo) {
  for (int i = 0; i < 13; ++i)
    if (lo >= kSteps[i] && lo < kSteps[i + 1]) return i;
  return -1;
}

// "0", or millimetres with three decimals (four for a half micrometre), "-" and no "+".
bool PrintedAsTables(const std::string& t) {
  if (t == "0") return true;
  // Accepts 0.021 and -0.0045; refuses 0.02 for too few decimals, 0.0044 for a fourth decimal
  // other than 5 and +0.021 for its sign.
  static const std::regex printed(R"(-?[0-9]+\.([0-9]{3}|[0-9]{3}5))");
  return std::regex_match(t, printed);
}

// Micrometres from a printed millimetre text.
long long Micro10(const std::string& mm) { return std::llround(vb::CDbl(mm) * 10000); }

// A dimension's tolerance settings as ezdxf reads them back.
std::string Settings(const std::vector<std::string>& dims, const cad::Entity& dim) {
  // Each dimension's line starts with its handle and a bar. The bar is part of the compared
  // prefix, so handle 2A does not match a line for 2AB.
  for (const auto& l : dims)
    if (l.rfind(dim.Handle() + "|", 0) == 0) return l.substr(dim.Handle().size() + 1);
  return "(not found)";
}

class ToleranceHome : public SeededHome {};

TEST_P(ToleranceHome, EveryRowHoldsItsZone) {
  db::Recordset rs;
  rs.Open(R"(SELECT "直径最小值", "直径最大值", "公差带名", "类型", "上公差", "下公差" FROM "公差信息" ORDER BY "序")",
          cn_);
  // Collects the size ranges of each zone while the rows are read, so that gaps can be looked for
  // once the table is complete.
  std::map<std::pair<std::string, std::string>, std::vector<std::pair<double, double>>> spans;
  std::set<std::string> codes;
  int rows = 0;
  for (; !rs.Eof(); rs.MoveNext(), ++rows) {
    const double lo = rs.Fields("直径最小值").Double(), hi = rs.Fields("直径最大值").Double();
    const std::string code = rs.Fields("公差带名").Text(), kind = rs.Fields("类型").Text();
    const std::string up = rs.Fields("上公差").Text(), low = rs.Fields("下公差").Text();
    const std::string where = code + " " + vb::CStr(lo) + "-" + vb::CStr(hi);
    codes.insert(code);
    EXPECT_EQ(kind, code[0] >= 'A' && code[0] <= 'Z' ? "Hole" : "Shaft") << where;
    EXPECT_GT(vb::CDbl(up), vb::CDbl(low)) << where;
    for (const std::string& t : {up, low}) {
      EXPECT_TRUE(PrintedAsTables(t)) << where << " prints " << t;
    }
    // Splits JS7 into the letters JS and the grade 7; the checks below depend on both.
    const size_t digits = code.find_first_of("0123456789");
    const std::string letters = code.substr(0, digits);
    const int grade = std::stoi(code.substr(digits));
    const int step = StepOf(lo);
    // This has to stop the test, because the step is used as an index next and -1 would read
    // outside the row.
    ASSERT_GE(step, 0) << where;
    // A row may cover part of a main step: t6 has no row at 20 but one at 28. It must not reach
    // into the next step, since the tolerance changes there.
    EXPECT_LE(hi, kSteps[step + 1]) << where << " crosses a main step";
    int it = kIT.at(grade)[static_cast<size_t>(step)];
    // An odd width cannot be halved into whole micrometres, so JS grades 7 to 11 drop one: js7 at
    // 25 has 21, becomes 20 and prints as 0.010 and -0.010. Grade 6 keeps its 9 at size 8 and
    // prints 0.0045.
    if ((letters == "JS" || letters == "js") && grade >= 7 && grade <= 11 && it % 2) --it;
    // Both sides are in tenths of a micrometre, which keeps half micrometres whole: 0.0045 becomes
    // 45.
    EXPECT_EQ(Micro10(up) - Micro10(low), it * 10LL) << where;
    if (letters == "JS" || letters == "js") { EXPECT_EQ(Micro10(up), -Micro10(low)) << where; }
    if (letters == "H") { EXPECT_EQ(low, "0") << where; }
    if (letters == "h") { EXPECT_EQ(up, "0") << where; }
    spans[{code, kind}].push_back({lo, hi});
  }
  // Guards against an empty or partly filled table, where the checks in the loop would pass with
  // little to look at.
  EXPECT_GT(rows, 1500);
  // Once sorted, the ranges of a zone must follow one another without a break and end at 500. The
  // start is left open, as some zones begin at a larger size.
  for (auto& [key, list] : spans) {
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list.back().second, 500) << key.first;
    for (size_t i = 1; i < list.size(); ++i)
      EXPECT_EQ(list[i - 1].second, list[i].first) << key.first << " gap or overlap";
  }
  // A zone missing altogether would leave no trace in the loops above, so a sample of codes is
  // asked for by name.
  for (const char* code : {"A11", "B12", "D8", "D11", "E9", "F6", "G7", "H6", "H13", "JS6", "JS11", "J8",
                           "K6", "M8", "N7", "P6", "R7", "S6", "T7", "U7", "a11", "b12", "c11", "d11",
                           "e7", "f5", "f9", "g5", "h5", "h13", "js5", "js11", "j5", "j7", "k7", "m5",
                           "n7", "p5", "r5", "s7", "t5", "u7", "v6", "x6", "y6", "z6"})
    EXPECT_TRUE(codes.count(code)) << code;
  // The size key refuses a second row of the same zone and step.
  EXPECT_THROW(cn_.Execute(R"(INSERT INTO "公差信息" ("序", "直径最小值", "直径最大值", "公差带名", "类型", "上公差", "下公差") VALUES (?, ?, ?, ?, ?, ?, ?))",
                           99999, 18.0, 30.0, "H7", "Hole", "0.021", "0"),
               vb::Error);
}

// Values as the limit-deviation tables print them, and the zones they leave out.
TEST_P(ToleranceHome, LookUpsGiveThePrintedValues) {
  // A size on a step limit belongs to the smaller step: H7 gives 0.018 at 18 and 0.021 at 18.001.
  // Js7 and jS7 must be found too, so letter case in the code cannot be relied on to separate H7
  // from h7; the kind passed beside it does.
  const struct {
    const char* code;
    double size;
    const char* upper;  // nullptr: no row
    const char* lower;
  } cases[] = {
      {"H7", 25, "0.021", "0"},       {"h7", 25, "0", "-0.021"},       {"H7", 30, "0.021", "0"},
      {"H7", 18, "0.018", "0"},       {"H7", 18.001, "0.021", "0"},    {"H8", 50, "0.039", "0"},
      {"js7", 8, "0.007", "-0.007"},  {"js7", 25, "0.010", "-0.010"},  {"JS6", 8, "0.0045", "-0.0045"},
      {"js5", 15, "0.004", "-0.004"}, {"js11", 5, "0.037", "-0.037"},  {"K7", 25, "0.006", "-0.015"},
      {"K8", 100, "0.016", "-0.038"}, {"M6", 300, "-0.009", "-0.041"}, {"M8", 60, "0.005", "-0.041"},
      {"N7", 25, "-0.007", "-0.028"}, {"N8", 150, "-0.004", "-0.067"}, {"P7", 25, "-0.014", "-0.035"},
      {"R7", 60, "-0.030", "-0.060"}, {"S7", 70, "-0.048", "-0.078"},  {"T7", 28, "-0.033", "-0.054"},
      {"U7", 20, "-0.033", "-0.054"}, {"J6", 2, "0.002", "-0.004"},    {"J7", 25, "0.012", "-0.009"},
      {"a11", 2, "-0.270", "-0.330"}, {"A11", 480, "2.050", "1.650"},  {"b12", 2, "-0.140", "-0.240"},
      {"c11", 35, "-0.120", "-0.280"}, {"D9", 25, "0.117", "0.065"},   {"E8", 25, "0.073", "0.040"},
      {"F7", 25, "0.041", "0.020"},   {"G6", 25, "0.020", "0.007"},    {"d9", 25, "-0.065", "-0.117"},
      {"e8", 25, "-0.040", "-0.073"}, {"f7", 25, "-0.020", "-0.041"},  {"g6", 25, "-0.007", "-0.020"},
      {"j6", 2, "0.004", "-0.002"},   {"k6", 25, "0.015", "0.002"},    {"m6", 25, "0.021", "0.008"},
      {"n6", 25, "0.028", "0.015"},   {"p6", 25, "0.035", "0.022"},    {"r6", 60, "0.060", "0.041"},
      {"s6", 110, "0.101", "0.079"},  {"t6", 28, "0.054", "0.041"},    {"u6", 28, "0.061", "0.048"},
      {"v6", 16, "0.050", "0.039"},   {"x6", 12, "0.051", "0.040"},    {"y6", 20, "0.076", "0.063"},
      {"z6", 110, "0.332", "0.310"},  {"h13", 450, "0", "-0.970"},     {"H11", 100, "0.220", "0"},
      {"Js7", 25, "0.010", "-0.010"}, {"jS7", 25, "0.010", "-0.010"},  {"t6", 20, nullptr, nullptr},
      {"T6", 20, nullptr, nullptr},   {"v6", 12, nullptr, nullptr},    {"y6", 18, nullptr, nullptr},
      {" H7", 25, nullptr, nullptr},  {"H7 ", 25, nullptr, nullptr},   {"H_", 25, nullptr, nullptr},
      {"H%", 25, nullptr, nullptr},   {"H7", 0, nullptr, nullptr},     {"H7", 500.5, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto z = kv::tolerance::LookUpZone(cn_, c.size, c.code, kv::tolerance::ZoneKind(c.code));
    // The rows without limits hold codes and sizes that must not match: blanks are not trimmed, _
    // and % do not act as wildcards, and 0 and 500.5 lie outside the table.
    if (!c.upper) {
      EXPECT_FALSE(z) << c.code << " at " << c.size;
      continue;
    }
    ASSERT_TRUE(z) << c.code << " at " << c.size;
    EXPECT_EQ(z->upper, c.upper) << c.code << " at " << c.size;
    EXPECT_EQ(z->lower, c.lower) << c.code << " at " << c.size;
  }
  EXPECT_EQ(kv::tolerance::ZoneKind("H7"), "Hole");
  EXPECT_EQ(kv::tolerance::ZoneKind("h7"), "Shaft");
  // Only a first character from A to Z means a hole. A digit, a Chinese character or no character
  // at all counts as a shaft.
  EXPECT_EQ(kv::tolerance::ZoneKind("7h"), "Shaft");
  EXPECT_EQ(kv::tolerance::ZoneKind("孔H7"), "Shaft");
  EXPECT_EQ(kv::tolerance::ZoneKind(""), "Shaft");
}

TEST_P(ToleranceHome, DimensionsTakeTheirZoneFromTheTable) {
  auto d25 = ms().AddDimRotated({0, 0, 0}, {25, 0, 0}, {12, 10, 0}, 0);
  auto d30 = ms().AddDimRotated({0, 50, 0}, {30, 50, 0}, {12, 60, 0}, 0);
  const double a30 = 30 * std::numbers::pi / 180;
  auto angle30 = ms().AddDim3PointAngular({100, 0, 0}, {110, 0, 0},
                                          {100 + 10 * std::cos(a30), 10 * std::sin(a30), 0}, {112, 3, 0});
  // 0.349065850398866 is 20° in radians. An angular dimension is looked up by its degrees, so t7
  // is searched at size 20, where the zone has no row.
  auto angle20 = ms().AddDim3PointAngular({200, 0, 0}, {210, 0, 0},
                                          {200 + 10 * std::cos(0.349065850398866), 10 * std::sin(0.349065850398866), 0},
                                          {212, 3, 0});
  auto code = [&](const std::string& c, const cad::Entity& dim) {
    return Run("AddTol", "dialog FrmAddTol\noption OptCode\nset TxtCode " + c + "\nclick CmdOK\npick " +
                             Ref(dim) + "\n");
  };
  code("H7", *d25);
  // Size 30 still belongs to the step 18 to 30, whose 21 micrometres are cut to 20 for js7, hence
  // 0.01 on either side.
  code("js7", *d30);
  code("h7", *angle30);  // 30° exactly, so the step up to 30
  auto missing = Run("AddTol", "dialog FrmAddTol\noption OptCode\nset TxtCode t7\nclick CmdOK\npick " +
                                   Ref(*angle20) + "\nanswer ok\n");
  EXPECT_EQ(Boxes(missing), (std::vector<std::string>{"[反馈信息] 库中不存在符合条件的公差带！"}));
  const auto dims = EzdxfDimensions();
  EXPECT_TRUE(Has(dims, "audit_errors=0"));
  // The lower deviation is stored with its sign turned, so the -0.021 of h7 reads back as
  // dimtm=0.021. Here dimtfac is 1.0 for js7, whose limits mirror each other, and 0.7 for the
  // others; dimtzin is 8 where one limit is 0.
  EXPECT_EQ(Settings(dims, *d25), "dimtol=1|dimtp=0.021|dimtm=0.0|dimtdec=3|dimtzin=8|dimtfac=0.7|dimtolj=0");
  EXPECT_EQ(Settings(dims, *d30), "dimtol=1|dimtp=0.01|dimtm=0.01|dimtdec=3|dimtzin=0|dimtfac=1.0|dimtolj=0");
  EXPECT_EQ(Settings(dims, *angle30), "dimtol=1|dimtp=0.0|dimtm=0.021|dimtdec=3|dimtzin=8|dimtfac=0.7|dimtolj=0");
  EXPECT_EQ(angle20->ToleranceDisplay(), cad::acTolNone) << "a zone not found changes nothing";
}

// Without this line the TEST_P cases above would not run at all.
KV_DB_INSTANTIATE(ToleranceHome);

using Deviations = DrawToolTest;

TEST_F(Deviations, TypedDeviationsAsTheDimensionShowsThem) {
  // The decimals typed set dimtdec: 3 for 0.021, no more than 5 for 0.123456, and 5 again when
  // neither limit has any. The last two rows differ only in writing: 0.02 between blanks counts as
  // the mirror of -0.02 and gets dimtfac 1.0, while +0.02 does not and keeps 0.7.
  const struct {
    const char* upper;
    const char* lower;
    const char* settings;
  } cases[] = {
      {"0.021", "0", "dimtol=1|dimtp=0.021|dimtm=0.0|dimtdec=3|dimtzin=8|dimtfac=0.7|dimtolj=0"},
      {"0", "0", "dimtol=1|dimtp=0.0|dimtm=0.0|dimtdec=5|dimtzin=8|dimtfac=1.0|dimtolj=0"},
      {"1", "-1", "dimtol=1|dimtp=1.0|dimtm=1.0|dimtdec=5|dimtzin=0|dimtfac=1.0|dimtolj=0"},
      {"0.123456", "-0.1", "dimtol=1|dimtp=0.123456|dimtm=0.1|dimtdec=5|dimtzin=0|dimtfac=0.7|dimtolj=0"},
      {"-0.020", "-0.041", "dimtol=1|dimtp=-0.02|dimtm=0.041|dimtdec=3|dimtzin=0|dimtfac=0.7|dimtolj=0"},
      {"+0.02", "-0.02", "dimtol=1|dimtp=0.02|dimtm=0.02|dimtdec=2|dimtzin=0|dimtfac=0.7|dimtolj=0"},
      {" 0.02 ", "-0.02", "dimtol=1|dimtp=0.02|dimtm=0.02|dimtdec=2|dimtzin=0|dimtfac=1.0|dimtolj=0"},
  };
  // Keeps each dimension with its expected settings, so that the drawing is read back once after
  // the loop and not for each case.
  std::vector<std::pair<std::shared_ptr<cad::Dimension>, const char*>> made;
  double y = 0;
  for (const auto& c : cases) {
    auto dim = ms().AddDimRotated({0, y, 0}, {40, y, 0}, {20, y + 8, 0}, 0);
    y += 30;
    Run("AddTol", std::string("dialog FrmAddTol\nset TxtTP ") + c.upper + "\nset TxtTM " + c.lower +
                      "\nclick CmdOK\npick " + Ref(*dim) + "\n");
    made.push_back({dim, c.settings});
  }
  const auto dims = EzdxfDimensions();
  EXPECT_TRUE(Has(dims, "audit_errors=0"));
  for (const auto& [dim, settings] : made) EXPECT_EQ(Settings(dims, *dim), settings);
  // A completed run unloads this dialog, so a case does not start with the texts of the one
  // before.
  EXPECT_FALSE(drawtools::FrmAddTol::Instance().IsLoaded());
}

TEST_F(Deviations, TheDialogRefusesWhatCannotBeShown) {
  auto dim = ms().AddDimRotated({0, 0, 0}, {40, 0, 0}, {20, 8, 0}, 0);
  // In the second row, switching to code mode does not excuse an empty deviation box. The last row
  // gets as far as the code only because both boxes hold something when the dialog opens. A scale
  // of 0 is refused just like text.
  const struct {
    const char* actions;
    const char* message;
  } cases[] = {
      {"set TxtTP\nclick CmdOK\n", "上公差及下公差都不能为空！"},
      {"set TxtTM\noption OptCode\nclick CmdOK\n", "上公差及下公差都不能为空！"},
      {"set TxtScale abc\nclick CmdOK\n", "输入数值有误，请重新输入！"},
      {"set TxtScale 0\nclick CmdOK\n", "输入数值有误，请重新输入！"},
      {"set TxtTM 0.02x\nclick CmdOK\n", "输入数值有误，请重新输入！"},
      {"option OptCode\nclick CmdOK\n", "公差带代号不能为空！"},
  };
  for (const auto& c : cases) {
    // Refused input leaves the dialog open, so the script has to close it.
    const auto r = Run("AddTol", std::string("dialog FrmAddTol\n") + c.actions + "answer ok\nclose\n");
    EXPECT_EQ(Boxes(r), (std::vector<std::string>{std::string("[反馈信息] ") + c.message}))
        << c.actions;
  }
  // Not a dimension: the message, and the line is as it was.
  auto line = ms().AddLine({0, -50, 0}, {10, -50, 0});
  const auto r = Run("AddTol", "dialog FrmAddTol\nset TxtTP 0.1\nclick CmdOK\npick " + Ref(*line) + "\nanswer ok\n");
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 选择对象只能为尺寸，请重新选择！"}));
  EXPECT_EQ(dim->ToleranceDisplay(), cad::acTolNone);
  // An abandoned pick keeps the dialog, and the next run shows it again in typed mode.
  Run("AddTol", "dialog FrmAddTol\nset TxtTP 0.3\nclick CmdOK\nesc\n");
  // Nothing is typed in this run; the 0.3 checked below comes from the abandoned one.
  Run("AddTol", "dialog FrmAddTol\nclick CmdOK\npick " + Ref(*dim) + "\n");
  EXPECT_DOUBLE_EQ(dim->ToleranceUpperLimit(), 0.3);
}

TEST_F(Deviations, ADatabaseThatCannotOpenIsReported) {
  auto dim = ms().AddDimRotated({0, 0, 0}, {25, 0, 0}, {12, 8, 0}, 0);
  // Points the command at a file in a folder that should not exist, so the failure comes from
  // opening the database and not from the lookup.
  ToolKvCAD::Connect = [] {
    auto cn = std::make_shared<kv::db::Connection>();
    cn->OpenLocalFile(fs::temp_directory_path() / "kv-no-such-dir" / "KvCAD.db");
    return cn;
  };
  const auto r = Run("AddTol", "dialog FrmAddTol\noption OptCode\nset TxtCode H7\nclick CmdOK\npick " + Ref(*dim) +
                                   "\nanswer ok\n");
  const auto boxes = Boxes(r);
  ASSERT_EQ(boxes.size(), 1u);
  // Only the title is compared, as the text after it may vary with the cause of the failure.
  EXPECT_EQ(boxes[0].rfind("[出错信息] ", 0), 0u) << boxes[0];
  EXPECT_EQ(dim->ToleranceDisplay(), cad::acTolNone);
}

// ---- fit annotations

using Fits = DrawToolTest;

// One part of the stacked fit annotation. The offset is multiplied by DIMSCALE before it is
// compared.
struct FitPiece {
  bool centred;
  std::string text;  // "" for the bar
  double y;          // paper offset
};

// Measures in a scratch document, so that the drawing under test, whose entities are counted, gets
// no extra text. The factor 0.7 is that of the fit texts; without it the width would not match
// theirs.
double WidthOf(const std::string& text, double height) {
  auto scratch = cad::Document::Create();
  auto t = scratch->ModelSpace()->AddText(text, {0, 0, 0}, height);
  t->SetScaleFactor(0.7);
  Point3 lo, hi;
  t->GetBoundingBox(lo, hi);
  return hi.x - lo.x;
}

TEST_F(Fits, FourLayoutsAtBothAngles) {
  // Pieces are listed from the bottom up, in the order the block holds them. In the fourth layout
  // a line takes 1.5 + 0.4 = 1.9, which gives 0 and 1.9, the bar at 3.8, then 4.2 and 6.1. Typed
  // h7 and G6 must come out as H7 and g6.
  const struct {
    const char* setup;
    std::string widest;
    double widestHeight;
    std::vector<FitPiece> pieces;
  } layouts[] = {
      {"set TxtUDh1 h7\nset TxtLDh1 G6\n", "g6", 2.5,
       {{false, "g6", 0}, {false, "", 2.9}, {false, "H7", 3.3}}},
      {"option Opt2\nset TxtUDh2 H8\nset TxtXSC2 +0.015\nset TxtXXC2 -0.01\n", "+0.015", 1.5,
       {{false, "-0.01", 0}, {false, "+0.015", 1.9}, {false, "", 3.8}, {true, "H8", 4.2}}},
      {"option Opt3\nset TxtSSC3 +0.1\nset TxtSXC3 0\nset TxtXDH3 F7\n", "+0.1", 1.5,
       {{true, "f7", 0}, {false, "", 2.4}, {false, "0", 2.8}, {false, "+0.1", 4.7}}},
      {"option Opt4\nset TxtSSC4 +0.2\nset TxtSXC4 +0.1\nset TxtXSC4 -0.05\nset TxtXXC4 -0.0625\n", "-0.0625",
       1.5,
       {{false, "-0.0625", 0}, {false, "-0.05", 1.9}, {false, "", 3.8}, {false, "+0.1", 4.2},
        {false, "+0.2", 6.1}}},
  };
  doc().SetVariable("DIMSCALE", vb::Variant(2.0));
  const double ds = 2;
  const double gap = doc().GetVariable("DIMGAP").AsDouble();
  for (const bool upright : {false, true}) {
    for (const auto& l : layouts) {
      auto dim = ms().AddDimRotated({0, 0, 0}, {30, 0, 0}, {15, 10, 0}, 0);
      const Point3 tp = dim->TextPosition();
      const auto r = Run("AddAsmTol", std::string("dialog FrmAsmTol\n") + l.setup +
                                          (upright ? "option Opt90\n" : "") + "click CmdAct\npick " +
                                          Ref(*dim) + "\n");
      const auto refs = All<cad::BlockReference>();
      ASSERT_EQ(refs.size(), 1u) << l.setup;
      const auto ref = refs[0];
      EXPECT_EQ(ref->Layer(), "DIM");
      EXPECT_NEAR(ref->Rotation(), 0, 1e-12);
      const Point3 ins = ref->InsertionPoint();
      // wM is the width of the dimension's own text, 30. The block starts half of that plus one
      // scaled unit from the text position in reading direction, and g across it; upright, x and y
      // change places.
      const double wM = WidthOf("30", 3.5 * ds), g = (1.75 + gap - 0.5) * ds;
      const Point3 expectIns = upright ? Point3{tp.x + g, tp.y + wM / 2 + ds, tp.z}
                                       : Point3{tp.x + wM / 2 + ds, tp.y - g, tp.z};
      EXPECT_NEAR(ins.x, expectIns.x, 1e-9) << l.setup;
      EXPECT_NEAR(ins.y, expectIns.y, 1e-9) << l.setup;
      EXPECT_EQ(ref->Name().substr(6, 5), "ZnTol");
      const auto def = ref->Definition();
      ASSERT_EQ(def->Count(), static_cast<int>(l.pieces.size())) << l.setup;
      const double w = WidthOf(l.widest, l.widestHeight * ds);
      // the quarter turn is 3.14159 / 2, a few micrometres off the exact one
      const double tol = upright ? 1e-4 : 1e-9;
      // offsets before the turn: (x, y); at 90° they become (-y, x)
      auto place = [&](double x, double y) {
        // At DIMSCALE 2 the bar of the first layout starts at (-0.5, 2.9) on paper, which is (-1,
        // 5.8) from the insertion point when flat and (-5.8, -1) when upright.
        return upright ? Point3{ins.x - y, ins.y + x, ins.z} : Point3{ins.x + x, ins.y + y, ins.z};
      };
      for (size_t i = 0; i < l.pieces.size(); ++i) {
        const auto& p = l.pieces[i];
        const auto e = def->Item(static_cast<int>(i));
        EXPECT_EQ(e->Layer(), "DIM");
        EXPECT_EQ(e->Color(), 256);
        if (p.text.empty()) {
          auto bar = std::dynamic_pointer_cast<cad::Line>(e);
          ASSERT_TRUE(bar) << l.setup << " piece " << i;
          // The bar reaches half a paper unit past the widest text at both ends.
          const Point3 a = place(-0.5 * ds, p.y * ds), b = place(w + 0.5 * ds, p.y * ds);
          EXPECT_NEAR(bar->StartPoint().x, a.x, tol) << l.setup;
          EXPECT_NEAR(bar->StartPoint().y, a.y, tol) << l.setup;
          EXPECT_NEAR(bar->EndPoint().x, b.x, tol) << l.setup << " bar as wide as " << l.widest;
          EXPECT_NEAR(bar->EndPoint().y, b.y, tol) << l.setup;
          continue;
        }
        auto text = std::dynamic_pointer_cast<cad::Text>(e);
        ASSERT_TRUE(text) << l.setup << " piece " << i;
        EXPECT_EQ(text->TextString(), p.text);
        EXPECT_DOUBLE_EQ(text->ScaleFactor(), 0.7);
        EXPECT_NEAR(text->Rotation(), upright ? 3.14159 / 2 : 0, 1e-9);
        // A centred text is placed by its alignment point, halfway along the widest text; the
        // others start at the left edge and are placed by their insertion point.
        const Point3 at = place(p.centred ? w / 2 : 0, p.y * ds);
        const Point3 got = p.centred ? text->TextAlignmentPoint() : text->InsertionPoint();
        EXPECT_NEAR(got.x, at.x, tol) << l.setup << " " << p.text;
        EXPECT_NEAR(got.y, at.y, tol) << l.setup << " " << p.text;
        if (p.centred) { EXPECT_EQ(text->Alignment(), cad::acAlignmentCenter); }
      }
      EXPECT_TRUE(Boxes(r).empty());
      // The two are the dimension and the block reference.
      EXPECT_EQ(ms().Count(), 2) << "no measuring text stays";
      const auto facts = EzdxfFacts();
      EXPECT_TRUE(Has(facts, "audit_errors=0")) << l.setup;
      const auto left = ms().Entities();
      for (const auto& e : left) e->Delete();
      // The dialog is only hidden after a run and keeps its texts, so it is unloaded here to give
      // the next layout empty boxes.
      kv::forms::Form& f = drawtools::FrmAsmTol::Instance();
      f.Unload();
    }
  }
}

TEST_F(Fits, TheDialogKeepsItsTextsAndSetsTheFirstLetter) {
  auto& dlg = drawtools::FrmAsmTol::Instance();
  auto dim = ms().AddDimRotated({0, 0, 0}, {30, 0, 0}, {15, 10, 0}, 0);
  Run("AddAsmTol", "dialog FrmAsmTol\noption Opt2\nset TxtUDh2 h8\nset TxtXSC2 0\nset TxtXXC2 -0.1\n"
                   "option Opt90\nclick CmdAct\npick " + Ref(*dim) + "\n");
  EXPECT_EQ(dlg.TxtUDh2.Text(), "H8");
  EXPECT_TRUE(dlg.IsLoaded()) << "OK only hides it";
  // The next run shows what was typed, with layout 1 and 0° selected again.
  Run("AddAsmTol", "dialog FrmAsmTol\nset TxtUDh1 H7\nset TxtLDh1 k6\nclick CmdAct\npick " + Ref(*dim) + "\n");
  EXPECT_EQ(dlg.TxtXXC2.Text(), "-0.1");
  EXPECT_TRUE(dlg.Opt1.Value());
  EXPECT_TRUE(dlg.Opt0.Value());
  // The first run used layout 2, so this shows that a run without a choice brings the shared value
  // back to 1.
  EXPECT_EQ(drawtools::FitLayout, 1);
  EXPECT_EQ(All<cad::BlockReference>().size(), 2u);
  // A letter typed into a box that holds text keeps its case; pasting is never changed.
  dlg.TxtUDh1.SetText("");
  dlg.TxtUDh1.TypeText("7");
  // With the caret before the 7 the h becomes the first letter, but the box is not empty, so it is
  // not turned into H.
  dlg.TxtUDh1.SetSelStart(0);
  dlg.TxtUDh1.TypeKey('h');
  EXPECT_EQ(dlg.TxtUDh1.Text(), "h7");
  dlg.TxtLDh1.SetText("");
  dlg.TxtLDh1.TypeText("G6");
  EXPECT_EQ(dlg.TxtLDh1.Text(), "g6");
  dlg.TxtXDH3.SetText("");
  // Typed, F7 becomes f7 in this box, as the third layout above shows; pasted, it stays as it is.
  dlg.TxtXDH3.Paste("F7");
  EXPECT_EQ(dlg.TxtXDH3.Text(), "F7");
  // Cancel unloads it: the next run starts with empty boxes.
  Run("AddAsmTol", "dialog FrmAsmTol\nclick CmdCancel\n");
  EXPECT_FALSE(dlg.IsLoaded());
  EXPECT_EQ(dlg.TxtUDh2.Text(), "");
  // Leaves the shared dialog unloaded, so that no typed text carries over into a later test.
  dlg.Unload();
}

TEST_F(Fits, OnlyADimensionTakesAFit) {
  auto line = ms().AddLine({0, 0, 0}, {30, 0, 0});
  const auto r = Run("AddAsmTol", "dialog FrmAsmTol\nset TxtUDh1 H7\nset TxtLDh1 g6\nclick CmdAct\npick " + Ref(*line) +
                                      "\nanswer ok\n");
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 选择对象只能为尺寸，请重新选择！"}));
  // The line is refused before a block definition is made, so neither a definition nor a reference
  // is left behind.
  EXPECT_TRUE(BlockNames().empty());
  EXPECT_EQ(ms().Count(), 1);
}

}  // namespace
}  // namespace KvCADLib02::testing
