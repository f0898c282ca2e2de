// BOM.WriteBom and BOM.Sms: the table's layout, columns, thick lines, groups and memos; redraws
// at the old corner and height; a failed redraw keeping the old table; the silent rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "BomFixture.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/PartsList.h"
#include "platform/dxf/Dxf.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;

class PartsListTest : public BomTest {
 protected:
  void SetUp() override {
    BomTest::SetUp();
    Attach();
    AddTitleBlock("Q517-20100");
    AddMarker("201", {"Q517", ""});
    lib().AsmCode = "201";
    lib().ProductCode = "Q517";
    // The check-in of this assembly was confirmed already, so no dialog comes.
    lib().CheckInVerified = lib().CheckInCode();
  }
  // What the drawing holds: every definition with its entities, every model-space entity with
  // its handle, and every attribute value.
  std::vector<std::string> Summary() const {
    std::vector<std::string> out;
    for (const auto& block : doc_->GetBlocks()) {
      std::string line = block->Name() + ":";
      for (const auto& e : block->Entities()) line += " " + e->Handle();
      out.push_back(line);
    }
    for (const auto& e : doc_->ModelSpace()->Entities()) {
      std::string line = e->Handle() + " " + e->ObjectName();
      if (e->Kind() == cad::EntityKind::BlockReference)
        for (const auto& a : Attributes(static_cast<const cad::BlockReference&>(*e))) line += " " + a;
      out.push_back(line);
    }
    return out;
  }
  void SetDimScale(double s) {
    doc().SetVariable("DIMSCALE", kv::vb::Variant(s));
    lib().DimScale = s;
  }
  void OwnParts(int count, double x = 0) {
    for (int i = 1; i <= count; ++i)
      AddOwnBalloon("201" + std::string(i < 10 ? "0" : "") + std::to_string(i), {x, 30.0 * i, 0});
  }
  void Draw(cad::Point3 corner, cad::Point3 top) {
    Prompts({cad::InputAnswer::OfPoint(corner), cad::InputAnswer::OfPoint(top)});
    RunCommand("WriteBom", "");
  }
  std::shared_ptr<cad::Block> Table() { return doc().GetBlocks().Find("ZnBomBlock201"); }
  // The rows of the table by their bottom, relative to the corner, per column x offset.
  struct Row {
    double x, bottom;
    bool thick;
  };
  std::vector<Row> Rows(const cad::Block& table) {
    const cad::Point3 c = table.Origin();
    std::vector<Row> rows;
    for (const auto& e : table.Entities()) {
      if (e->Kind() != cad::EntityKind::Line) continue;
      const auto& l = static_cast<const cad::Line&>(*e);
      if (l.StartPoint().y != l.EndPoint().y) continue;
      rows.push_back({l.StartPoint().x - c.x, l.StartPoint().y - 8 - c.y, l.Color() == 7});
    }
    return rows;
  }
  // Table texts by content: their left baseline point relative to the corner.
  std::map<std::string, std::shared_ptr<cad::Text>> Texts(const cad::Block& table) {
    std::map<std::string, std::shared_ptr<cad::Text>> texts;
    for (const auto& e : table.Entities())
      if (e->Kind() == cad::EntityKind::Text)
        texts[std::static_pointer_cast<cad::Text>(e)->TextString()] = std::static_pointer_cast<cad::Text>(e);
    return texts;
  }
};

TEST_F(PartsListTest, TheLayoutExampleOfTheFirstRun) {
  SetDimScale(2);
  OwnParts(7);
  Draw({100, 50, 0}, {100, 170, 0});
  auto table = Table();
  ASSERT_TRUE(table) << Shown();
  auto ref = FindRef("ZnBomBlock201");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->InsertionPoint().x, 100);
  EXPECT_EQ(ref->XScaleFactor(), 2);
  EXPECT_EQ(ref->Layer(), "BOM");
  EXPECT_EQ(Attributes(*ref), (std::vector<std::string>{"Height=60"}));
  EXPECT_EQ(table->Origin().y, 50);
  // In the drawing the header covers x 100 to 460 and y 50 to 66.
  const auto box = ref->Extents();
  EXPECT_NEAR(box.max.x, 460, 1e-9);
  EXPECT_NEAR(box.max.y, 50 + 2 * 56 + 0.0, 1e-9) << "column 1 ends with the top of bottom 48";
  const auto rows = Rows(*table);
  std::vector<double> first, second;
  std::set<double> thick;
  for (const auto& r : rows) {
    (r.x == 0 ? first : second).push_back(r.bottom);
    if (r.thick) thick.insert(r.bottom);
    if (r.x != 0) {
      EXPECT_EQ(r.x, -180);
    }
  }
  EXPECT_EQ(first, (std::vector<double>{0, 8, 16, 24, 32, 40, 48}));
  EXPECT_EQ(second, (std::vector<double>{-45, -37, -29}));
  EXPECT_EQ(thick, (std::set<double>{0, 48, -29})) << "the header, the highest row, the closing row";
  // Header and row texts.
  auto texts = Texts(*table);
  for (const auto& [head, dx] : std::vector<std::pair<std::string, double>>{
           {"序 号", 2}, {"代    号", 27}, {"名   称", 83}, {"数量", 123}, {"备   注", 149}}) {
    ASSERT_TRUE(texts.count(head)) << head;
    EXPECT_EQ(texts[head]->InsertionPoint().x - 100, dx);
    EXPECT_EQ(texts[head]->InsertionPoint().y - 50, 0.5);
    EXPECT_EQ(texts[head]->Height(), 7);
  }
  EXPECT_EQ(texts["20101"]->InsertionPoint().x - 100, 17.5);
  EXPECT_EQ(texts["20101"]->InsertionPoint().y - 50, 10);
  EXPECT_EQ(texts["20107"]->InsertionPoint().x - 100, -180 + 17.5);
  EXPECT_EQ(texts["20107"]->InsertionPoint().y - 50, -43);
  EXPECT_EQ(texts["零件20101"]->Alignment(), cad::acAlignmentMiddle);
  EXPECT_EQ(texts["零件20101"]->TextAlignmentPoint().x - 100, 90);
  EXPECT_EQ(texts["零件20101"]->TextAlignmentPoint().y - 50, 12.5);
  EXPECT_EQ(texts["20101"]->StyleName(), "HZ");
  EXPECT_EQ(texts["20101"]->Layer(), "BOM");
  // The verticals of every row; the outer ones colour 7.
  size_t outer = 0, inner = 0;
  for (const auto& e : table->Entities()) {
    if (e->Kind() != cad::EntityKind::Line) continue;
    const auto& l = static_cast<const cad::Line&>(*e);
    if (l.StartPoint().x != l.EndPoint().x) continue;
    const double dx = l.StartPoint().x - 100;
    (dx == 0 || dx == 180 || dx == -180) ? ++outer : ++inner;
    EXPECT_EQ(l.Color(), (dx == 0 || dx == 180 || dx == -180 || dx == -360) ? 7 : 256) << dx;
  }
  EXPECT_EQ(inner, 10u * 4);
  const auto facts = CheckedByEzdxf();
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
  EXPECT_NE(std::find(facts.begin(), facts.end(), "attrib=ZnBomBlock201|Height|60"), facts.end());
}

TEST_F(PartsListTest, ATopBelowTheCornerGivesShortColumns) {
  OwnParts(6);
  Draw({0, 0, 0}, {0, -10, 0});
  std::map<double, std::vector<double>> columns;
  for (const auto& r : Rows(*Table())) columns[r.x].push_back(r.bottom);
  EXPECT_EQ(columns[0], (std::vector<double>{0, 8}));
  EXPECT_EQ(columns[-180], (std::vector<double>{-45, -37, -29, -21}));
  EXPECT_EQ(columns[-360], (std::vector<double>{-45, -37, -29}));
  EXPECT_EQ(Attributes(*FindRef("ZnBomBlock201")), (std::vector<std::string>{"Height=-10"}));
}

TEST_F(PartsListTest, GroupsStandardAndPurchasedRowsAndMemos) {
  AddOwnPart({"20101", "底座", "1", "HT200", "涂漆显示[备件数量]: 2", " ", ""}, {0, 0, 0}, {0, 30, 0});
  AddOwnPart({"20102", "盖", "1", "HT200", "涂漆不显示[备件数量]: 2", " ", ""}, {0, 0, 0}, {0, 60, 0});
  AddOwnPart({"20201", "轴", "1", "45", "%%c20显示[备件数量]: ", " ", ""}, {0, 0, 0}, {0, 90, 0});
  AddOwnPart({"Q620-101", "借用件", "1", "45", " [备件数量]: ", " ", ""}, {0, 0, 0}, {0, 120, 0});
  AddStdGroup({{"1", "六角头螺栓－全螺纹的名字很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长", "GB5783-86",
                "M10×40", "4", "备件2件，装箱时领显示"}},
              {100, 0, 0}, {150, 50, 0});
  AddPurchased({"6205", "深沟球轴承", "2", "25×52", "涂漆显示", "ZC0101"}, {200, 0, 0});
  Draw({300, 0, 0}, {300, 400, 0});
  auto texts = Texts(*Table());
  auto bottom = [&](const std::string& t) {
    EXPECT_TRUE(texts.count(t)) << t;
    return texts.count(t) ? texts[t]->InsertionPoint().y - 2 : -1;
  };
  EXPECT_EQ(bottom("20101"), 8);
  EXPECT_EQ(bottom("20102"), 16);
  EXPECT_EQ(bottom("20201"), 40) << "two blank rows: sub-assembly 202 begins";
  EXPECT_EQ(bottom("Q620-101"), 64) << "two blank rows: a borrowed code";
  EXPECT_EQ(bottom("GB5783-86"), 88);
  EXPECT_EQ(bottom("6205"), 112);
  EXPECT_TRUE(texts.count("涂漆"));
  EXPECT_EQ(texts["涂漆"]->InsertionPoint().x - 300, 137.5);
  EXPECT_TRUE(texts.count("Φ20")) << "symbols converted";
  EXPECT_TRUE(texts.count("25×52 深沟球轴承"));
  // The second memo is not shown, the packing note is dropped.
  size_t blanks = 0, empties = 0;
  for (const auto& e : Table()->Entities()) {
    if (e->Kind() != cad::EntityKind::Text) continue;
    blanks += static_cast<const cad::Text&>(*e).TextString() == " ";
    empties += static_cast<const cad::Text&>(*e).TextString().empty();
  }
  EXPECT_EQ(blanks, 2u) << "20102 and Q620-101";
  EXPECT_EQ(empties, 1u) << "the packing note";
  // A name too wide for its column is narrowed in steps of 0.05, never below 0.3.
  const auto name = std::find_if(texts.begin(), texts.end(), [](const auto& kv) {
    return kv.first.rfind("M10×40 六角头螺栓", 0) == 0;
  });
  ASSERT_NE(name, texts.end());
  EXPECT_NEAR(name->second->ScaleFactor(), 0.3, 1e-12);
  EXPECT_EQ(name->second->InsertionPoint().x - 300, 62.5);
}

TEST_F(PartsListTest, FitTextWidthStepsDown) {
  auto block = doc().GetBlocks().Add({0, 0, 0}, "测量");
  const struct {
    const char* text;
    double limit;
  } cases[] = {{"M10×40 六角头螺栓", 55}, {"M10×40 内六角圆柱头螺钉全螺纹", 55}, {"短", 55}};
  for (const auto& c : cases) {
    auto t = partslist::AddTableText({0, 0, 0}, c.text, 5, *block, c.limit);
    const auto box = t->Extents();
    const double w = box.max.x - box.min.x;
    const double k = (0.7 - t->ScaleFactor()) / 0.05;
    EXPECT_NEAR(k, std::round(k), 1e-9) << c.text;
    EXPECT_GE(t->ScaleFactor(), 0.3 - 1e-12);
    if (t->ScaleFactor() > 0.3 + 1e-9) {
      EXPECT_LT(w, c.limit) << c.text;
    }
    if (t->ScaleFactor() < 0.7 - 1e-9) {
      t->SetScaleFactor(t->ScaleFactor() + 0.05);
      const auto wider = t->Extents();
      EXPECT_GE(wider.max.x - wider.min.x, c.limit) << "one step less would not fit: " << c.text;
    }
  }
}

TEST_F(PartsListTest, StandardPartsOnly) {
  AddStdGroup({{"2", "螺母", "GB6170-86", "M10", "4", " "}, {"1", "螺栓", "GB5782-86", "M10×40", "4", " "}},
              {100, 0, 0}, {150, 50, 0});
  Draw({300, 0, 0}, {300, 400, 0});
  std::vector<double> bottoms;
  for (const auto& r : Rows(*Table())) bottoms.push_back(r.bottom);
  EXPECT_EQ(bottoms, (std::vector<double>{0, 8, 16, 24, 32, 40, 48}));
  auto texts = Texts(*Table());
  EXPECT_EQ(texts["1"]->InsertionPoint().y - 2, 24) << "ordered by item number";
  EXPECT_EQ(texts["1"]->Alignment(), cad::acAlignmentCenter);
  EXPECT_EQ(texts["1"]->TextAlignmentPoint().x - 300, 7.5);
}

TEST_F(PartsListTest, RedrawsKeepTheCornerAndTheHeightAndTakeTheNewScale) {
  OwnParts(2);
  Draw({100, 50, 0}, {100, 170, 0});
  const size_t before = Table()->Count();
  // A new balloon redraws the table through the refresh, without prompts.
  SetDimScale(2);
  AddOwnBalloon("20103", {0, 200, 0});
  auto ref = FindRef("ZnBomBlock201");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->InsertionPoint().x, 100);
  EXPECT_EQ(ref->InsertionPoint().y, 50);
  EXPECT_EQ(ref->XScaleFactor(), 2);
  EXPECT_EQ(Attributes(*ref), (std::vector<std::string>{"Height=120"}));
  EXPECT_GT(Table()->Count(), before);
  EXPECT_TRUE(Texts(*Table()).count("20103"));
  EXPECT_EQ(Input().Remaining(), 0u);
  EXPECT_EQ(ModelEntities<cad::BlockReference>(cad::EntityKind::BlockReference).size(),
            1u + 1 + 3 * 2) << "one table, the title block, three balloons with their dots";
  EXPECT_TRUE(BlockNames("$").empty());
}

TEST_F(PartsListTest, AFailingRedrawKeepsTheOldTable) {
  OwnParts(2);
  Draw({100, 50, 0}, {100, 170, 0});
  const auto drawn = Summary();
  // A height that is no number, then a table of another code first while this code's name is
  // taken by a second table: each redraw is refused before the old table goes.
  auto height = FindRef("ZnBomBlock201")->GetAttributes()[0];
  height->SetTextString("高");
  RunCommand("WriteBom", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "[出错信息] 明细表<ZnBomBlock201>的高度属性<高>不是数字"), 1) << Shown();
  height->SetTextString("120");
  EXPECT_EQ(Summary(), drawn);
  auto other = doc().GetBlocks().Add({0, 0, 0}, "ZnBomBlock305");
  other->AddAttribute(3.5, cad::acAttributeModeInvisible, "", {0, 0, 0}, "Height", "60");
  // Model space in order: the other table now comes first.
  auto first = doc().ModelSpace()->InsertBlock({500, 0, 0}, "ZnBomBlock305", 1, 1, 1, 0);
  auto& entities = doc().ModelSpace()->MutableEntities();
  std::rotate(entities.begin(), entities.end() - 1, entities.end());
  const auto twoTables = Summary();
  RunCommand("WriteBom", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "[出错信息] 块<ZnBomBlock201>已被另一张明细表使用"), 1) << Shown();
  EXPECT_EQ(Summary(), twoTables);
  EXPECT_FALSE(first->IsErased());
  EXPECT_TRUE(BlockNames("$").empty());
}

TEST_F(PartsListTest, ATableOfAnotherCodeIsReplacedWithItsOwnDefinition) {
  OwnParts(1);
  auto old = doc().GetBlocks().Add({10, 20, 0}, "ZnBomBlock305");
  old->AddAttribute(3.5, cad::acAttributeModeInvisible, "", {10, 20, 0}, "Height", "80");
  doc().ModelSpace()->InsertBlock({10, 20, 0}, "ZnBomBlock305", 1, 1, 1, 0);
  RunCommand("WriteBom", "");
  EXPECT_FALSE(doc().GetBlocks().Find("ZnBomBlock305"));
  auto ref = FindRef("ZnBomBlock201");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->InsertionPoint().x, 10);
  EXPECT_EQ(Attributes(*ref), (std::vector<std::string>{"Height=80"}));
}

TEST_F(PartsListTest, RefusalsAndCancelledPicks) {
  OwnParts(1);
  // No title block: a message, no check-in, no table.
  FindRef("ZnMXBQ517-20100")->Delete();
  doc().GetBlocks().Find("ZnMXBQ517-20100")->Delete();
  lib().ClearCheckIn();
  RunCommand("WriteBom", "answer ok\n");
  EXPECT_EQ(Count("msgbox", "请先通过命令<填写标题栏>输入标题栏内容，然后再进行结构入库操作！"), 1);
  EXPECT_EQ(Count("dialog", "FrmStructureInlib"), 0);
  AddTitleBlock("Q517-20100");
  lib().CheckInVerified = lib().CheckInCode();
  Prompts({cad::InputAnswer::Ending(cad::InputEnd::Esc)});
  RunCommand("WriteBom", "");
  Prompts({cad::InputAnswer::OfPoint({0, 0, 0}), cad::InputAnswer::Ending(cad::InputEnd::Enter)});
  RunCommand("WriteBom", "");
  EXPECT_FALSE(Table());
  EXPECT_EQ(Count("msgbox", "出错信息"), 0);
}

TEST_F(PartsListTest, SmsRemovesTheTableAndStandardBalloonsAndKeepsEveryMemo) {
  AddOwnPart({"20101", "底座", "1", "HT200", "热处理不显示[备件数量]: 3", "2.5", "外购"}, {0, 0, 0},
             {0, 30, 0});
  AddPurchased({"6205", "轴承", "2", "25×52", "进口显示", "DQ0101"}, {100, 0, 0});
  AddStdGroup({{"1", "螺栓", "GB5782-86", "M10×40", "4", " "}, {"2", "螺母", "GB6170-86", "M10", "4", " "}},
              {200, 0, 0}, {250, 50, 0});
  Draw({300, 0, 0}, {300, 200, 0});
  ASSERT_TRUE(Table());
  RunCommand("Sms", "");
  EXPECT_FALSE(Table());
  EXPECT_FALSE(FindRef("ZnBomBlock201"));
  EXPECT_TRUE(BlockNames("ZnBomBJ").empty());
  EXPECT_TRUE(BlockNames("ZnBomLineZnBomBJ").empty());
  EXPECT_EQ(Attributes(*FindRef("ZnBomItem201001"))[4], "ItemMemo=热处理不显示[备件数量]: 3");
  EXPECT_EQ(Attributes(*FindRef("ZnBomWG201001"))[4], "ItemMemo=进口显示");
  EXPECT_TRUE(FindRef("ZnBomLineZnBomItem201001"));
  EXPECT_TRUE(lib().SilentRebuild);
  EXPECT_EQ(ModelEntities<cad::Line>(cad::EntityKind::Line).size(), 2u) << "the circles' leader went";
  const auto facts = CheckedByEzdxf();
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
}

}  // namespace
}  // namespace KvCADLib02::testing
