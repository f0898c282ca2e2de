// The bearing commands with their dialogs, driven by scripts: what the dialogs offer and
// preselect, what OK, Cancel, the close box and bad input do, refused rows, failures while
// drawing, reuse, the pattern scale rule and the needle bearings' ring types.
#include <cmath>

#include "fasteners/bearings/FrmBearSeries.h"
#include "fasteners/bearings/SectionFrame.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/registry/Credentials.h"
#include "platform/registry/Store.h"
#include "tests/fasteners/bearings/BearingFixture.h"
#include "tests/tools/PartCommands.h"

namespace kv::testing {
namespace {

using KvCADLib04::kBearingRefusal;
using KvCADLib04::Lib04;

const char* const kCommands[][2] = {
    {"Bear60000", "FrmBear60000"}, {"Bear60000N", "FrmBear60000N"}, {"Bear51000", "FrmBear51000"},
    {"Bear70000", "FrmBear70000"}, {"Bear10000", "FrmBear10000"},   {"Bear00000", "FrmBear00000"},
    {"BearGZ", "FrmBearGZ"},       {"Bear30000", "FrmBear30000"},   {"BearSLGZ", "FrmBearSLGZ"},
    {"BearYZGZ", "FrmBearYZGZ"}};

bool Says(const std::vector<std::string>& messages, const std::string& title, const std::string& text) {
  return messages.size() == 1 && messages[0].find("[" + title + "]") != std::string::npos &&
         messages[0].find(text) != std::string::npos;
}

TEST_F(BearingTest, TheClassRegistersItsCommandsInInterfaceOrder) {
  std::vector<std::string> names;
  for (const auto& m : KvCADLib04::Bearing::Table().Describe()) names.push_back(m.name);
  std::vector<std::string> want;
  for (const auto& c : kCommands) want.push_back(c[0]);
  EXPECT_EQ(names, want);
}

// OK as a dialog opens draws its preselected series, first bore (and width), variant A: the
// deep groove bearings' second series, the needles' first series without inner ring.
TEST_F(BearingTest, OKAsTheDialogOpensDrawsThePreselection) {
  const char* blocks[] = {"Bear6000002A10", "Bear60000N02A10", "Bear800011A10",    "Bear7000010A10",
                          "Bear1000002A10", "Bear0000032A10",  "BearGZRNA48A11030", "Bear3000002A15",
                          "BearSLGZ30A25",  "BearYZGZ10A25"};
  doc->SetActiveLayer(doc->Layers().Add("图层1"));
  for (size_t i = 0; i < std::size(kCommands); ++i) {
    SCOPED_TRACE(kCommands[i][0]);
    const kv::cad::Point3 at{static_cast<double>(i) * 100, 20, 0};
    EXPECT_EQ(Run(kCommands[i][0], std::string("dialog ") + kCommands[i][1] + "\nclick CmdAct\n", {at}), 0);
    ASSERT_TRUE(Def(blocks[i])) << (References().empty() ? "" : References().back()->Name());
    EXPECT_EQ(References().back()->Name(), blocks[i]);
    EXPECT_EQ(References().back()->InsertionPoint(), at);
    EXPECT_EQ(doc->ActiveLayer()->Name(), "图层1");
    EXPECT_EQ(input->queries.back().prompt, KvCADLib04::kInsertPrompt);
    EXPECT_EQ(Lib04().Cn, nullptr);
  }
  EXPECT_TRUE(Messages().empty());
  for (const char* layer : {"OBJ", "CEN", "OTH"}) EXPECT_TRUE(doc->Layers().Find(layer)) << layer;
  EXPECT_FALSE(doc->Layers().Find("HID"));
}

// What the dialogs show as they open, and how the needle dialog follows its ring choice.
TEST_F(BearingTest, DialogsOpenWithTheirPreselectionsAndFollowTheRingChoice) {
  std::vector<std::string> seen;
  auto& deep = KvCADLib04::FrmBear60000::Instance();
  deep.CmdAct.GotFocus = [&] {
    seen.push_back(std::to_string(deep.CboKind.ListCount()) + "|" + deep.CboKind.List(0) + "," + deep.CboKind.List(1) +
                   "|" + deep.CboKind.Text() + "|" + deep.CboDia.Text() + "|" + (deep.OptA.Value() ? "A" : "B") +
                   "|" + deep.Image1.Picture() + "," + deep.Image2.Picture());
  };
  EXPECT_EQ(Run("Bear60000", "dialog FrmBear60000\nfocus CmdAct\nchoose CboKind #2\nfocus CboKind\nfocus CmdAct\n"
                             "option OptB\nclick CmdAct\n"),
            0);
  deep.CmdAct.GotFocus = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"4|10,02|02|10|A|Bear60000A,Bear60000B",
                                            "4|10,02|03|10|A|Bear60000A,Bear60000B",
                                            "4|10,02|03|10|B|Bear60000A,Bear60000B"}));
  EXPECT_TRUE(Def("Bear6000003B10"));

  seen.clear();
  auto& needle = KvCADLib04::FrmBearGZ::Instance();
  needle.CmdAct.GotFocus = [&] {
    seen.push_back(std::string(needle.OptY.Value() ? "有" : "") + (needle.OptN.Value() ? "无" : "") + "|" +
                   std::to_string(needle.CboKind.ListCount()) + "|" + needle.CboKind.Text() + "|" +
                   std::to_string(needle.CboDia.ListCount()) + "|" + needle.CboDia.Text() + "|" +
                   std::to_string(needle.CboWidth.ListCount()) + "|" + needle.CboWidth.Text());
  };
  EXPECT_EQ(Run("BearGZ", "dialog FrmBearGZ\nfocus CmdAct\noption OptY\nfocus CmdAct\nchoose CboKind NA49\n"
                          "choose CboDia 20\nfocus CmdAct\nclick CmdAct\n"),
            0);
  needle.CmdAct.GotFocus = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"无|3|RNA48|6|110|1|30", "有|3|NA48|6|110|1|30", "有|3|NA49|21|20|1|17"}));
  EXPECT_TRUE(Def("BearGZNA49A2017"));
  EXPECT_EQ(Def("BearGZNA49A2017")->Count(), 20);  // with its inner ring
  EXPECT_TRUE(Messages().empty());
}

// OK refuses a series the list does not hold and a bore or width that is no positive number,
// names the box and keeps the dialog open; the close box then ends with nothing drawn.
TEST_F(BearingTest, OKRefusesWhatNoBearingCanBeMadeOfAndTheDialogStaysOpen) {
  struct Case { const char* method; const char* lines; const char* message; };
  const Case cases[] = {
      {"Bear60000", "set CboKind 05\n", "轴承系列应为列表中的一项"},
      {"Bear60000", "set CboKind 02<x>\n", "轴承系列应为列表中的一项"},
      {"Bear30000", "set CboKind\n", "轴承系列应为列表中的一项"},
      {"Bear70000", "set CboDia x\n", "内径应为正数"},
      {"Bear51000", "set CboDia -20\n", "内径应为正数"},
      {"BearSLGZ", "set CboDia 1e999\n", "内径应为正数"},
      {"BearGZ", "set CboWidth 0\n", "宽度应为正数"},
      {"BearGZ", "set CboKind NA49\n", "轴承系列应为列表中的一项"},  // listed only with inner ring
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.lines);
    transcript.Clear();
    const std::string dialog = std::string("dialog Frm") + c.method + "\n";
    EXPECT_EQ(Run(c.method, dialog + c.lines + "click CmdAct\nanswer ok\n" + dialog + "close\n", {}), 0);
    EXPECT_TRUE(Says(Messages(), "反馈信息", c.message)) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_EQ(Definitions(), 0);
    EXPECT_EQ(Lib04().Cn, nullptr);
  }
}

TEST_F(BearingTest, CancelAndTheCloseBoxDrawNothingAndCloseTheConnection) {
  for (const auto& c : kCommands) {
    for (const char* end : {"close\n", "click CmdCancel\n", "key CboDia 27\n"}) {
      SCOPED_TRACE(std::string(c[0]) + " " + end);
      EXPECT_EQ(Run(c[0], std::string("dialog ") + c[1] + "\n" + end, {}), 0);
      EXPECT_EQ(Lib04().Cn, nullptr);
      EXPECT_FALSE(kv::forms::FindOpenForm(c[1]));
      EXPECT_FALSE(KvCADLib04::FrmBearGZ::Instance().IsLoaded());
    }
  }
  EXPECT_EQ(Definitions(), 0);
  EXPECT_TRUE(References().empty());
  EXPECT_TRUE(Messages().empty());
}

// Typed series and sizes: a series in another case draws under the listed spelling, a bore
// or width the table lacks gets the bearings' refusal, and any bore of the typed series is
// looked up although typing a series does not refill the bores.
TEST_F(BearingTest, TypedSeriesAndSizesReachTheirOutcome) {
  struct Case { const char* method; const char* lines; const char* block; };
  const Case cases[] = {
      {"BearGZ", "option OptY\nset CboKind  na49 \nset CboDia 20\nset CboWidth 17\n", "BearGZNA49A2017"},
      {"BearGZ", "set CboKind rna69\nset CboDia 20\nset CboWidth 30\noption OptB\n", "BearGZRNA69B2030"},
      {"Bear60000", "set CboKind 03\nset CboDia 100\n", "Bear6000003A100"},
      {"Bear60000", "set CboDia 21\n", ""},
      {"Bear30000", "set CboDia 17.5\n", ""},
      {"BearGZ", "set CboWidth 18\n", ""},  // RNA4822 is 30 wide
      {"Bear51000", "set CboKind 14\nset CboDia 10\n", ""},  // series 14 starts at 25
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.lines);
    transcript.Clear();
    const int before = Definitions();
    std::string script = std::string("dialog Frm") + c.method + "\n" + c.lines + "click CmdAct\n";
    if (!*c.block) script += "answer ok\n";
    EXPECT_EQ(Run(c.method, script, *c.block ? std::vector<kv::cad::Point3>{{0, 0, 0}} : std::vector<kv::cad::Point3>{}),
              0);
    if (*c.block) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(References().back()->Name(), c.block);
    } else {
      EXPECT_TRUE(Says(Messages(), "反馈信息", kBearingRefusal)) << (Messages().empty() ? "" : Messages()[0]);
      EXPECT_EQ(Definitions(), before);
    }
    EXPECT_EQ(Lib04().Cn, nullptr);
  }
}

// Rows that break what their section needs are refused with the bearings' words before a
// definition is made.
TEST_F(BearingTest, RowsThatCannotBeDrawnAreRefusedBeforeDrawing) {
  struct Case { const char* sql; const char* method; const char* lines; };
  const Case cases[] = {
      // the cup as wide as half the bearing: no roller end to offset
      {"UPDATE \"轴承30000\" SET \"c\" = \"t\" / 2 WHERE \"系列号\" = '02' AND \"d\" = 20", "Bear30000",
       "choose CboDia 20\n"},
      {"UPDATE \"轴承30000\" SET \"c\" = 5 WHERE \"系列号\" = '02' AND \"d\" = 20", "Bear30000", "choose CboDia 20\n"},
      {"UPDATE \"轴承30000\" SET \"b\" = \"t\" + 1 WHERE \"系列号\" = '02' AND \"d\" = 20", "Bear30000",
       "choose CboDia 20\n"},
      // wider than the spherical raceway's diameter: no arc sine
      {"UPDATE \"轴承结构参数\" SET \"b\" = 50 WHERE \"类型\" = '10000' AND \"系列号\" = '02' AND \"d\" = 25",
       "Bear10000", "choose CboDia 25\n"},
      {"UPDATE \"轴承结构参数\" SET \"r\" = 6 WHERE \"类型\" = '60000' AND \"系列号\" = '02' AND \"d\" = 10",
       "Bear60000", ""},
      {"UPDATE \"轴承结构参数\" SET \"da\" = \"d\" WHERE \"类型\" = '60000' AND \"系列号\" = '02' AND \"d\" = 10",
       "Bear60000", ""},
      {"UPDATE \"轴承结构参数\" SET \"r\" = NULL WHERE \"类型\" = '70000' AND \"系列号\" = '10' AND \"d\" = 10",
       "Bear70000", ""},
      {"UPDATE \"轴承60000N\" SET \"c\" = 0.4 WHERE \"系列号\" = '02' AND \"d\" = 10", "Bear60000N", ""},
      {"UPDATE \"轴承60000N\" SET \"d3\" = \"da\" WHERE \"系列号\" = '02' AND \"d\" = 10", "Bear60000N", ""},
      {"UPDATE \"轴承结构参数\" SET \"r\" = 4 WHERE \"类型\" = '51000' AND \"系列号\" = '11' AND \"d\" = 10",
       "Bear51000", ""},
      {"UPDATE \"轴承结构参数\" SET \"b\" = 5 WHERE \"类型\" = '00000' AND \"系列号\" = '32' AND \"d\" = 10",
       "Bear00000", ""},
      {"UPDATE \"轴承滚针\" SET \"r\" = 5 WHERE \"系列号\" = 'RNA48' AND \"d\" = 110", "BearGZ", ""},
      {"UPDATE \"轴承结构参数\" SET \"b\" = 10 WHERE \"类型\" = '双列圆柱滚子' AND \"d\" = 25", "BearSLGZ", ""},
      {"UPDATE \"轴承结构参数\" SET \"r\" = 3 WHERE \"类型\" = '圆柱滚子' AND \"系列号\" = '10' AND \"d\" = 25",
       "BearYZGZ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    transcript.Clear();
    std::filesystem::copy_file(Root() / "pristine.db", dbFile, std::filesystem::copy_options::overwrite_existing);
    Exec(c.sql);
    EXPECT_EQ(Run(c.method, std::string("dialog Frm") + c.method + "\n" + c.lines + "click CmdAct\nanswer ok\n", {}), 0);
    EXPECT_TRUE(Says(Messages(), "反馈信息", kBearingRefusal)) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_EQ(Definitions(), 0);
    EXPECT_EQ(Lib04().Cn, nullptr);
  }
}

// A failure while the definition is built is said with its reason and leaves no definition;
// the next run builds it whole.
TEST_F(BearingTest, AFailureWhileDrawingIsSaidAndLeavesNoDefinition) {
  auto cen = doc->Layers().Add("CEN");
  cen->SetFreeze(true);  // the centre-line crosses cannot make it active
  for (const char* method : {"Bear60000", "Bear51000", "Bear10000"}) {
    SCOPED_TRACE(method);
    transcript.Clear();
    EXPECT_EQ(Run(method, std::string("dialog Frm") + method + "\nclick CmdAct\nanswer ok\n", {}), 0);
    EXPECT_TRUE(Says(Messages(), "出错信息", "冻结")) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_EQ(Definitions(), 0);
    EXPECT_EQ(Lib04().Cn, nullptr);
  }
  cen->SetFreeze(false);
  transcript.Clear();
  EXPECT_EQ(Run("Bear60000", "dialog FrmBear60000\nclick CmdAct\n"), 0);
  ASSERT_TRUE(Def("Bear6000002A10"));
  EXPECT_EQ(Def("Bear6000002A10")->Count(), 20);

  // A host refusal half-way through a section: what was drawn goes with the definition.
  auto& lib = Attach();
  bool failed = false;
  {
    kv::forms::Script lines("answer ok\n");
    kv::forms::ScriptDriver driver(lines);
    kv::forms::DriverScope scope(driver, &transcript);
    KvCADLib04::SectionFrame frame(lib, "Bear6000002A12");
    ASSERT_FALSE(frame.Found());
    KvCADLib04::BearingRow row;
    row.d = 12;
    failed = !frame.Make("轴承结构参数",
                         {{"类型", kv::vb::Variant(std::string("60000"))},
                          {"系列号", kv::vb::Variant(std::string("02"))},
                          {"d", kv::vb::Variant(12.0)}},
                         {"da", "b", "r"}, KvCADLib04::Section::DeepGroove, row,
                         [&](kv::cad::Block& blk, const KvCADLib04::BearingRow& got) {
                           KvCADLib04::SectionPen pen(lib, blk, "A", got.d);
                           pen.Hatched(KvCADLib04::DeepGroove(got).outer, 0);
                           pen.Line(0, 0, got.b, 0, "没有的图层");
                         });
  }
  EXPECT_TRUE(failed);
  EXPECT_FALSE(doc->GetBlocks().Find("Bear6000002A12"));
  EXPECT_NE(Messages().back().find("[出错信息]"), std::string::npos) << Messages().back();
}

// The pattern scale is DIMSCALE (1 when it is 0), halved up to bore 17: 17 is halved, 17.5 is not.
TEST_F(BearingTest, PatternScaleFollowsDimScaleAndTheBore) {
  Exec("INSERT INTO \"轴承结构参数\" (\"序\", \"类型\", \"系列号\", \"d\", \"da\", \"b\", \"r\") "
       "VALUES (999, '60000', '02', 17.5, 40, 12, 0.6)");
  struct Case { double dimScale; const char* bore; const char* block; double scale; };
  const Case cases[] = {{2, "17", "Bear6000002A17", 1},     {2, "17.5", "Bear6000002A17.5", 2},
                        {0, "17", "Bear6000002A17", 0.5},   {0, "20", "Bear6000002A20", 1},
                        {-3, "25", "Bear6000002A25", 1},    {0.5, "10", "Bear6000002A10", 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    doc = app->NewDocument();
    doc->Utility().SetInputDriver(input);
    app->SetActiveDocument(doc);
    doc->SetVariable("DIMSCALE", c.dimScale);
    EXPECT_EQ(Run("Bear60000", std::string("dialog FrmBear60000\nset CboDia ") + c.bore + "\nclick CmdAct\n"), 0);
    const auto def = Def(c.block);
    ASSERT_TRUE(def) << (Messages().empty() ? "" : Messages().back());
    int hatches = 0;
    for (const auto& s : ShapesOf(*def))
      if (s.kind == "hatch ANSI31") {
        EXPECT_DOUBLE_EQ(s.v[1], c.scale);
        ++hatches;
      }
    EXPECT_EQ(hatches, 4);
  }
  EXPECT_TRUE(Messages().empty());
}

// Drawn once, a bearing is inserted again without any lookup: its row is spoilt after the
// first run and the second run inserts the first definition unchanged (turned, for the
// thrust bearing).
TEST_F(BearingTest, SecondRunReusesTheDefinitionWithoutALookup) {
  const char* tables[] = {"轴承结构参数", "轴承60000N", "轴承结构参数", "轴承结构参数", "轴承结构参数",
                          "轴承结构参数", "轴承滚针",   "轴承30000",    "轴承结构参数", "轴承结构参数"};
  for (size_t i = 0; i < std::size(kCommands); ++i) {
    SCOPED_TRACE(kCommands[i][0]);
    std::filesystem::copy_file(Root() / "pristine.db", dbFile, std::filesystem::copy_options::overwrite_existing);
    const std::string script = std::string("dialog ") + kCommands[i][1] + "\nclick CmdAct\n";
    EXPECT_EQ(Run(kCommands[i][0], script), 0);
    ASSERT_FALSE(References().empty());
    const auto first = References().back()->Definition();
    const auto shapes = ShapesOf(*first);
    const int count = Definitions();
    Exec(std::string("UPDATE \"") + tables[i] + "\" SET \"da\" = -1");
    EXPECT_EQ(Run(kCommands[i][0], script, {{7, 7, 0}}), 0);
    EXPECT_EQ(Definitions(), count);
    EXPECT_EQ(References().back()->Definition(), first);
    EXPECT_NEAR(References().back()->InsertionPoint().x, 7, 1e-9);
    EXPECT_NEAR(References().back()->InsertionPoint().y, 7, 1e-9);
    EXPECT_NEAR(References().back()->Rotation(), i == 2 ? 1.570795 : 0, 1e-12);
    EXPECT_TRUE(SameShapes(shapes, ShapesOf(*first), 0));
    EXPECT_EQ(Lib04().Cn, nullptr);
  }
  EXPECT_TRUE(Messages().empty());
}

// A definition of the name in another letter case is the one reused; the layers are made
// before the reuse check.
TEST_F(BearingTest, ReuseFindsADefinitionWhateverItsLetterCaseAndMakesTheLayersFirst) {
  doc->GetBlocks().Add({0, 0, 0}, "bear6000002a10");
  doc->GetBlocks().Add({0, 0, 0}, "beargzrna48b11030");
  EXPECT_EQ(Run("Bear60000", "dialog FrmBear60000\nclick CmdAct\n"), 0);
  EXPECT_EQ(Run("BearGZ", "dialog FrmBearGZ\noption OptB\nclick CmdAct\n"), 0);
  EXPECT_EQ(Definitions(), 2);
  ASSERT_EQ(References().size(), 2u);
  EXPECT_EQ(References()[0]->Name(), "bear6000002a10");
  EXPECT_EQ(References()[1]->Name(), "beargzrna48b11030");
  for (const char* layer : {"OBJ", "CEN", "OTH"}) EXPECT_TRUE(doc->Layers().Find(layer)) << layer;
}

TEST_F(BearingTest, EscAtTheInsertionPromptKeepsACompleteDefinition) {
  for (const auto& c : kCommands) {
    SCOPED_TRACE(c[0]);
    const std::string script = std::string("dialog ") + c[1] + "\nclick CmdAct\n";
    input->Push(kv::cad::InputAnswer::Ending(kv::cad::InputEnd::Esc));
    const size_t refs = References().size();
    const int defs = Definitions();
    EXPECT_EQ(Run(c[0], script, {}), 0);  // ends quietly
    EXPECT_EQ(Definitions(), defs + 1);
    EXPECT_EQ(References().size(), refs);
    EXPECT_EQ(Run(c[0], script), 0);
    EXPECT_EQ(Definitions(), defs + 1);
    EXPECT_EQ(References().size(), refs + 1);
    EXPECT_GT(References().back()->Definition()->Count(), 10);
    EXPECT_EQ(Lib04().Cn, nullptr);
  }
  EXPECT_TRUE(Messages().empty());
}

// A needle series that holds both ring types lists its bores and widths by the ring chosen,
// and the variant without inner ring gets its own name.
TEST_P(BearingOnEngines, NeedleRingTypesKeepApart) {
  Exec("INSERT INTO \"轴承滚针\" (\"序\", \"系列号\", \"d\", \"b\", \"da\", \"r\", \"有无内圈\") "
       "VALUES (999, 'NA49', 22, 17, 37, 0.3, 'N')");
  std::string bores;
  auto& dlg = KvCADLib04::FrmBearGZ::Instance();
  dlg.CmdAct.GotFocus = [&] {
    bores = dlg.CboKind.Text() + ":";
    for (int i = 0; i < dlg.CboDia.ListCount(); ++i) bores += " " + dlg.CboDia.List(i);
  };
  EXPECT_EQ(Run("BearGZ", "dialog FrmBearGZ\nchoose CboKind NA49\nfocus CmdAct\nclick CmdAct\n"), 0);
  EXPECT_EQ(bores, "NA49: 22");
  ASSERT_TRUE(Def("BearGZNA49A2217N"));
  EXPECT_EQ(Def("BearGZNA49A2217N")->Count(), 12);  // no inner ring
  EXPECT_EQ(Run("BearGZ", "dialog FrmBearGZ\noption OptY\nchoose CboKind NA49\nfocus CmdAct\nclick CmdAct\n"), 0);
  dlg.CmdAct.GotFocus = nullptr;
  EXPECT_EQ(bores.substr(0, 27), "NA49: 10 12 15 17 20 25 30 ");
  EXPECT_EQ(bores.find(" 22"), std::string::npos) << bores;
  EXPECT_TRUE(Def("BearGZNA49A1013"));
  // A bore of the other ring type is no row of this one.
  transcript.Clear();
  EXPECT_EQ(Run("BearGZ", "dialog FrmBearGZ\noption OptY\nchoose CboKind NA49\nset CboDia 22\nset CboWidth 17\n"
                          "click CmdAct\nanswer ok\n",
                {}),
            0);
  EXPECT_TRUE(Says(Messages(), "反馈信息", kBearingRefusal));
  EXPECT_EQ(Definitions(), 2);
}

// With no series of a ring type the lists stay empty and OK says so; the other type works.
TEST_P(BearingOnEngines, ARingTypeWithoutSeriesLeavesTheListsEmpty) {
  Exec("DELETE FROM \"轴承滚针\" WHERE \"有无内圈\" = 'N'");
  std::string lists;
  auto& dlg = KvCADLib04::FrmBearGZ::Instance();
  dlg.CmdAct.GotFocus = [&] {
    if (!lists.empty()) return;
    lists = std::to_string(dlg.CboKind.ListCount()) + std::to_string(dlg.CboDia.ListCount()) +
            std::to_string(dlg.CboWidth.ListCount()) + "|" + dlg.CboKind.Text();
  };
  EXPECT_EQ(Run("BearGZ", "dialog FrmBearGZ\nfocus CmdAct\nclick CmdAct\nanswer ok\noption OptY\nclick CmdAct\n"), 0);
  dlg.CmdAct.GotFocus = nullptr;
  EXPECT_EQ(lists, "000|");
  EXPECT_TRUE(Says(Messages(), "反馈信息", "轴承系列应为列表中的一项"));
  EXPECT_TRUE(Def("BearGZNA48A11030"));
}

// The deep groove dialog opens on its second series when it lists two or more, on the only
// one otherwise, and says so when the table has none.
TEST_P(BearingOnEngines, TheDeepGrooveDialogPreselectsWhatItCan) {
  Exec("DELETE FROM \"轴承结构参数\" WHERE \"类型\" = '60000' AND \"系列号\" <> '04'");
  EXPECT_EQ(Run("Bear60000", "dialog FrmBear60000\nclick CmdAct\n"), 0);
  EXPECT_TRUE(Def("Bear6000004A17"));
  Exec("DELETE FROM \"轴承结构参数\" WHERE \"类型\" = '60000'");
  EXPECT_EQ(Run("Bear60000", "answer ok\n", {}), 0);
  EXPECT_TRUE(Says(Messages(), "出错信息", "规格表 轴承结构参数 中没有 60000 的规格"))
      << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_EQ(Definitions(), 1);
  EXPECT_EQ(Lib04().Cn, nullptr);
  EXPECT_TRUE(kv::forms::OpenForms().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, BearingOnEngines, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(BearingTest, DataTheDialogCannotReadIsSaidAndNothingIsDrawn) {
  struct Case { const char* sql; const char* method; const char* message; };
  const Case cases[] = {
      {nullptr, "Bear70000", "无法读取规格表 轴承结构参数"},  // no database at all
      {"DROP TABLE \"轴承30000\"", "Bear30000", "无法读取规格表 轴承30000"},
      {"DROP TABLE \"轴承滚针\"", "BearGZ", "无法读取规格表 轴承滚针"},
      {"DELETE FROM \"轴承60000N\"", "Bear60000N", "规格表 轴承60000N 中没有 轴承60000N 的规格"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    transcript.Clear();
    std::filesystem::copy_file(Root() / "pristine.db", dbFile, std::filesystem::copy_options::overwrite_existing);
    if (c.sql)
      Exec(c.sql);
    else
      std::filesystem::remove(dbFile);
    EXPECT_EQ(Run(c.method, "answer ok\n", {}), 0);
    EXPECT_TRUE(Says(Messages(), "出错信息", c.message)) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_EQ(Definitions(), 0);
    EXPECT_EQ(Lib04().Cn, nullptr);
    for (auto* form : kv::forms::OpenForms()) ADD_FAILURE() << form->Name() << " left open";
  }
}

// A server that cannot be reached is said with its reason, never with the login.
TEST_F(BearingTest, AnUnreachableServerIsSaidWithoutTheLogin) {
  kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
  const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, kKvCADSettingsKey);
  settings.SetValue(key, "用户类型", "网络用户");
  settings.SetValue(key, "SQLServer服务器IP地址", "127.0.0.1:1");
  kv::registry::Credentials credentials(Root() / "credentials");
  credentials.Set("DatabaseUser", "designer");
  credentials.Set("DatabasePassword", "s3cret-pw");
  EXPECT_EQ(Run("Bear10000", "answer ok\n", {}), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("[出错信息] 无法读取规格表 轴承结构参数"), std::string::npos) << Messages()[0];
  EXPECT_EQ(Messages()[0].find("s3cret-pw"), std::string::npos) << Messages()[0];
  EXPECT_EQ(Messages()[0].find("designer"), std::string::npos) << Messages()[0];
  EXPECT_EQ(Definitions(), 0);
  EXPECT_EQ(Lib04().Cn, nullptr);
}

}  // namespace
}  // namespace kv::testing
