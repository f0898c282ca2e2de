// The twelve commands as a draughtsman uses them: a new table at a picked corner, an edit of
// the table the drawing holds, Cancel, the hand list, and drawings that cannot serve.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "TableFixture.h"
#include "drafting/bom/Lib02.h"
#include "drafting/paramtables/TableDialog.h"
#include "platform/dxf/Dxf.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kCorner = "请输入要素表右上角:";

TEST_F(TableTest, EveryKindIsInsertedFilledAndEditedAgain) {
  doc->SetVariable("DIMSCALE", 2.5);
  double x = 0;
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.word);
    const Filled typed = FillEveryBox(k);
    Run(k, typed.script, {{x, 300, 0}});
    auto tables = Tables(k.word);
    ASSERT_EQ(tables.size(), 1u);
    const auto& t = *tables[0];
    EXPECT_EQ(t.InsertionPoint().x, x);
    EXPECT_EQ(t.InsertionPoint().y, 300);
    EXPECT_EQ(t.XScaleFactor(), 2.5);
    EXPECT_EQ(t.YScaleFactor(), 2.5);
    EXPECT_EQ(t.ZScaleFactor(), 1);
    EXPECT_EQ(t.Rotation(), 0);
    EXPECT_EQ(t.Layer(), "OTH");
    EXPECT_EQ(Texts(t), typed.stored);
    EXPECT_FALSE(TableDialog::Of(k).IsLoaded()) << "OK unloads the dialog";

    // The edit loads every box as typed; Cancel leaves the table as it is.
    Run(k, std::string("dialog ") + k.dialog + "\nclick CmdCancel\n");
    const Filled again = FillEveryBox(k);
    for (const auto& box : k.ReadingOrder()) {
      const std::string line = "set " + box + " " + TableDialog::Of(k).Value(box) + "\n";
      EXPECT_THAT(again.script, HasSubstr(line)) << box;
    }
    // OK without a change writes the same texts; no corner is asked.
    Run(k, std::string("dialog ") + k.dialog + "\nclick CmdOK\n");
    ASSERT_EQ(Tables(k.word).size(), 1u);
    EXPECT_EQ(Texts(*Tables(k.word)[0]), typed.stored);
    x += 150;
  }
  const auto prompts = Prompts();
  EXPECT_EQ(std::count(prompts.begin(), prompts.end(), kCorner), 12);

  const auto path = Root() / "every.dxf";
  kv::dxf::WriteFile(*doc, path.string());
  const auto facts = TableFacts("inserts", path);
  EXPECT_THAT(facts, ::testing::Contains("audit_errors=0"));
  EXPECT_THAT(facts, ::testing::Contains("insert=直齿轮|900,300|2.5,2.5,1|0|OTH"));
  EXPECT_THAT(facts, ::testing::Contains("attrib=直齿轮|7|JD|8-7-7cB"));
  EXPECT_THAT(facts, ::testing::Contains("attrib=圆柱蜗杆|8|XX|左"));
}

TEST_F(TableTest, CancelKeepsWhatWasTypedForTheNextCall) {
  const Kind& k = K("链轮");
  Run(k, "dialog FrmLLYSB\nset TxtJJ 12.7\nset TxtNum 25\nclick CmdCancel\n");
  EXPECT_TRUE(Tables("链轮").empty());
  EXPECT_TRUE(Prompts().empty());
  EXPECT_TRUE(TableDialog::Of(k).IsLoaded());
  EXPECT_FALSE(TableDialog::Of(k).IsShowing());
  // The next call shows them again: OK alone inserts them. The box beside "齿数" is position
  // 0, the one beside "节距" position 3.
  Run(k, "dialog FrmLLYSB\nset TxtWJ 8.51\nclick CmdOK\n", {{10, 10, 0}});
  ASSERT_EQ(Tables("链轮").size(), 1u);
  EXPECT_THAT(Texts(*Tables("链轮")[0]), ElementsAre("25", "", "", "12.7", "8.51"));
  // After OK the dialog is unloaded: its next use starts from empty boxes.
  EXPECT_FALSE(TableDialog::Of(k).IsLoaded());
}

TEST_F(TableTest, ACancelledPickInsertsNothingAndKeepsTheDialog) {
  input->Push(cad::InputAnswer::Ending(cad::InputEnd::Esc));
  Run(K("直齿轮"), "dialog FrmZCYSB\nset TxtMS 3\nclick CmdOK\n");
  EXPECT_THAT(Prompts(), ElementsAre(kCorner));
  EXPECT_TRUE(Tables("直齿轮").empty());
  EXPECT_EQ(doc->GetBlocks().Find("直齿轮"), nullptr) << "no definition is left behind";
  EXPECT_TRUE(TableDialog::Of(K("直齿轮")).IsLoaded());
  EXPECT_EQ(TableDialog::Of(K("直齿轮")).Value("TxtMS"), "3");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TableTest, TheHandListOffersLeftAndRightAndKeepsALoadedHand) {
  struct Case {
    const char* word;
    int handAt;
  };
  for (const Case c : {Case{"圆柱蜗杆", 8}, Case{"小斜齿轮", 5}, Case{"斜齿轮", 6}}) {
    SCOPED_TRACE(c.word);
    const Kind& k = K(c.word);
    TableDialog& dlg = TableDialog::Of(k);
    const std::string open = std::string("dialog ") + k.dialog + "\n";
    // A new table opens with "右"; typing "左" and cancelling does not carry it over.
    Run(k, open + "set CboXX 左\nclick CmdCancel\n");
    auto& hand = static_cast<kv::forms::ComboBox&>(*dlg.FindControl("CboXX"));
    EXPECT_EQ(hand.ListCount(), 2);
    EXPECT_EQ(hand.List(0), "左");
    EXPECT_EQ(hand.List(1), "右");
    Run(k, open + "click CmdOK\n", {{0, 0, 0}});
    ASSERT_EQ(Tables(k.word).size(), 1u);
    EXPECT_EQ(Texts(*Tables(k.word)[0])[c.handAt], "右");
    // A stored "左" is shown and kept, and so is a hand typed outside the list.
    for (const char* stored : {"左", "LH"}) {
      auto texts = Texts(*Tables(k.word)[0]);
      texts[c.handAt] = stored;
      SetTexts(*Tables(k.word)[0], texts);
      Run(k, open + "click CmdCancel\n");
      EXPECT_EQ(hand.Text(), stored);
      EXPECT_EQ(hand.ListCount(), 2);
      Run(k, open + "click CmdOK\n");
      EXPECT_EQ(Texts(*Tables(k.word)[0])[c.handAt], stored);
    }
  }
  // The worm wheel's worm hand is a plain box with nothing preset.
  Run(K("蜗轮"), "dialog FrmWLYSB\nclick CmdOK\n", {{0, -300, 0}});
  EXPECT_EQ(Texts(*Tables("蜗轮")[0])[13], "");
}

TEST_F(TableTest, TheAccuracyDesignationIsShownSplitAndWrittenJoined) {
  struct Case {
    const char* word;
    const char* stored;
    std::vector<std::pair<const char*, const char*>> boxes;
    const char* retyped;  // script lines changing boxes, then what OK writes
    const char* written;
  };
  const Case cases[] = {
      {"斜齿轮", "7-6-6GM", {{"TxtJDI", "7"}, {"TxtJDII", "6"}, {"TxtJDIII", "6"}, {"TxtSPC", "G"}, {"TxtXPC", "M"}},
       "set TxtJDII 7\nset TxtJDIII 7\n", "7GM"},
      {"小直齿轮", "8-7-7bc", {{"TxtJDI", "8"}, {"TxtJDII", "7"}, {"TxtJDIII", "7"}, {"TxtCX", "bc"}}, "", "8-7-7bc"},
      {"弧齿锥齿轮", "8-7-7cB", {{"TxtJDIII", "7"}, {"TxtFXCX", "c"}, {"TxtFXCXZL", "B"}}, "set TxtJDII 8\n", "8-8-7cB"},
      {"直齿锥齿轮", "7bA", {{"TxtJDI", "7"}, {"TxtJDII", "7"}, {"TxtJDIII", "7"}, {"TxtFXCX", "b"}}, "", "7bA"},
      {"直齿锥齿轮", "7c", {{"TxtJDI", "7"}, {"TxtFXCX", ""}, {"TxtFXCXZL", "c"}}, "", "7c"},
      {"蜗轮", "10-9-9c", {{"TxtJDI", "10"}, {"TxtJDII", "9"}, {"TxtCX", "c"}}, "", "10-9-9c"},
      {"齿条", "12GM", {{"TxtJDII", "12"}, {"TxtSPC", "G"}, {"TxtXPC", "M"}}, "set TxtXPC N\n", "12GN"},
  };
  double y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + c.stored);
    const Kind& k = K(c.word);
    auto table = Place(c.word, {0, y, 0});
    y -= 300;
    auto texts = Texts(*table);
    texts[k.AccuracyPos()] = c.stored;
    SetTexts(*table, texts);
    const std::string open = std::string("dialog ") + k.dialog + "\n";
    Run(k, open + "click CmdCancel\n");
    for (const auto& [box, shown] : c.boxes) EXPECT_EQ(TableDialog::Of(k).Value(box), shown) << box;
    Run(k, open + "click CmdOK\n");
    EXPECT_EQ(Texts(*table)[k.AccuracyPos()], c.stored) << "an unchanged OK";
    Run(k, open + c.retyped + "click CmdOK\n");
    EXPECT_EQ(Texts(*table)[k.AccuracyPos()], c.written);
    doc->ModelSpace()->Item(doc->ModelSpace()->Count() - 1)->Delete();
  }
}

TEST_F(TableTest, TheFirstModelSpaceTableOfTheKindIsEdited) {
  // Two tables: the first in drawing order is edited and no third one appears.
  auto first = Place("直齿轮", {0, 0, 0});
  auto second = Place("直齿轮", {200, 0, 0});
  Run(K("直齿轮"), "dialog FrmZCYSB\nset TxtMS 4\nclick CmdOK\n");
  EXPECT_EQ(Texts(*first)[0], "4");
  EXPECT_EQ(Texts(*second)[0], "");
  EXPECT_EQ(Tables("直齿轮").size(), 2u);
  EXPECT_TRUE(Prompts().empty());
  // Another kind's table, a block of another name and tables outside model space are not it.
  auto other = doc->GetBlocks().Add({0, 0, 0}, "直齿锥齿轮X");
  for (int i = 0; i < 14; ++i) other->AddAttribute(3.5, 0, "", {0, -8.0 * i, 0}, "A" + std::to_string(i), "");
  doc->ModelSpace()->InsertBlock({0, -500, 0}, "直齿锥齿轮X", 1, 1, 1, 0);
  Place("弧齿锥齿轮", {0, 0, 0}, 1, 0, doc->PaperSpace().get());
  auto holder = doc->GetBlocks().Add({0, 0, 0}, "装配");
  Place("弧齿锥齿轮", {0, 0, 0}, 1, 0, holder.get());
  Run(K("直齿锥齿轮"), "dialog FrmZCZCYSB\nset TxtMS 5\nclick CmdOK\n", {{400, 0, 0}});
  Run(K("弧齿锥齿轮"), "dialog FrmHCYSB\nset TxtMS 6\nclick CmdOK\n", {{600, 0, 0}});
  ASSERT_EQ(Tables("直齿锥齿轮").size(), 1u);
  EXPECT_EQ(Texts(*Tables("直齿锥齿轮")[0])[0], "5");
  ASSERT_EQ(Tables("弧齿锥齿轮").size(), 1u);
  EXPECT_EQ(Texts(*Tables("弧齿锥齿轮")[0])[1], "6");
  EXPECT_EQ(Tables("弧齿锥齿轮")[0]->InsertionPoint().x, 600);
  EXPECT_THAT(Prompts(), ElementsAre(kCorner, kCorner));
}

TEST_F(TableTest, AnEditedTableKeepsItsPlaceScaleAndExtraTexts) {
  // A sprocket table of an older drawing: scale 4, turned, on another layer, with two texts
  // more than the dialog knows.
  auto def = doc->GetBlocks().Add({0, 0, 0}, "链轮");
  for (int i = 0; i < 7; ++i) def->AddAttribute(3.5, 0, "", {0, -8.0 * i, 0}, "T" + std::to_string(i), "");
  auto table = doc->ModelSpace()->InsertBlock({50, 60, 0}, "链轮", 4, 4, 1, 0.5);
  doc->Layers().Add("旧图层");
  table->SetLayer("旧图层");
  SetTexts(*table, {"18", "6.35", "80.2", "12.7", "8.51", "备注一", "备注二"});
  doc->SetVariable("DIMSCALE", 1.0);
  Run(K("链轮"), "dialog FrmLLYSB\nset TxtNum 19\nclick CmdOK\n");
  EXPECT_THAT(Texts(*table), ElementsAre("19", "6.35", "80.2", "12.7", "8.51", "备注一", "备注二"));
  EXPECT_EQ(table->XScaleFactor(), 4);
  EXPECT_EQ(table->Rotation(), 0.5);
  EXPECT_EQ(table->InsertionPoint().x, 50);
  EXPECT_EQ(table->Layer(), "OTH");
}

// A drawing whose definition of the kind has `attributes` attribute definitions.
void ShortDefinition(cad::Document& d, const std::string& name, int attributes) {
  auto def = d.GetBlocks().Add({0, 0, 0}, name);
  def->AddLine({0, 0, 0}, {-10, 0, 0});
  for (int i = 0; i < attributes; ++i) def->AddAttribute(3.5, 0, "", {0, -8.0 * i, 0}, "T" + std::to_string(i), "");
}

TEST_F(TableTest, ATableDrawingThatCannotServeIsSaidAndNothingChanges) {
  const fs::path file = TableFile("直齿轮");
  const fs::path kept = file.string() + ".kept";
  fs::rename(file, kept);
  struct Restore {
    fs::path from, to;
    ~Restore() {
      std::error_code ec;
      fs::remove(to, ec);
      fs::rename(from, to, ec);
    }
  } restore{kept, file};

  // Missing.
  std::string before = Saved();
  Run(K("直齿轮"), "answer ok\n");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_THAT(Messages()[0], HasSubstr("[出错信息]"));
  EXPECT_THAT(Messages()[0], HasSubstr(file.string()));
  EXPECT_THAT(Messages()[0], HasSubstr("kvcad setup"));
  EXPECT_FALSE(Shown("FrmZCYSB"));
  EXPECT_EQ(Saved(), before);

  // Too short: three attributes where the spur gear has sixteen fields.
  auto shortDoc = cad::Document::Create();
  for (int i = 0; i < 3; ++i) shortDoc->ModelSpace()->AddAttribute(3.5, 0, "", {0, -8.0 * i, 0}, "T" + std::to_string(i), "");
  kv::dxf::WriteFile(*shortDoc, file.string());
  Run(K("直齿轮"), "answer ok\n");
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_THAT(Messages()[1], HasSubstr(file.string()));
  EXPECT_THAT(Messages()[1], HasSubstr("只有 3 个属性"));
  EXPECT_THAT(Messages()[1], HasSubstr("16"));
  EXPECT_FALSE(Shown("FrmZCYSB"));
  EXPECT_EQ(Saved(), before);

  // Not a drawing at all.
  std::ofstream(file) << "not a drawing\n";
  Run(K("直齿轮"), "answer ok\n");
  ASSERT_EQ(Messages().size(), 3u);
  EXPECT_THAT(Messages()[2], HasSubstr(file.string()));
  EXPECT_EQ(Saved(), before);
}

TEST_F(TableTest, AShortTableInTheDrawingIsSaidBeforeTheDialog) {
  // A table of the kind with three attributes, and a definition of that name without one.
  ShortDefinition(*doc, "小直齿轮", 3);
  doc->ModelSpace()->InsertBlock({0, 0, 0}, "小直齿轮", 1, 1, 1, 0);
  ShortDefinition(*doc, "链条", 5);
  const std::string before = Saved();
  Run(K("小直齿轮"), "answer ok\n");
  Run(K("链条"), "answer ok\n");
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_THAT(Messages()[0], HasSubstr("\"小直齿轮\" 只有 3 个属性"));
  EXPECT_THAT(Messages()[0], HasSubstr("15"));
  EXPECT_THAT(Messages()[1], HasSubstr("\"链条\" 只有 5 个属性"));
  EXPECT_FALSE(Shown("FrmXZCLYSB"));
  EXPECT_FALSE(Shown("FrmLTYSB"));
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(TableTest, ADefinitionTheDrawingAlreadyHasIsInsertedAgain) {
  // The table was deleted but its definition stayed (with six attributes, as the chain needs):
  // no file is read.
  ShortDefinition(*doc, "链条", 6);
  const fs::path file = TableFile("链条");
  fs::rename(file, file.string() + ".kept");
  Run(K("链条"), "dialog FrmLTYSB\nset TxtJJ 12.7\nclick CmdOK\n", {{5, 5, 0}});
  fs::rename(file.string() + ".kept", file);
  ASSERT_EQ(Tables("链条").size(), 1u);
  EXPECT_EQ(Texts(*Tables("链条")[0])[0], "12.7");
  EXPECT_EQ(Tables("链条")[0]->Definition()->Count(), 7);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace KvCADLib02::testing
