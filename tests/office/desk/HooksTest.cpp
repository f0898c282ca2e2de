// The command hooks as the host calls them: the protection of the bill-of-materials and
// title-block references, and the automatic layers.
#include <gtest/gtest.h>

#include "office/desk/DeskModule.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "office/desk/System.h"
#include "tests/office/desk/DeskToolsFixture.h"

namespace KvCADLib03::testing {
namespace {

namespace cad = kv::cad;
namespace vb = kv::vb;

// Plays the host around the start and end hooks and checks what they leave in the drawing, in the
// message boxes and in the variants passed to them. SetUp draws a balloon, a title block and a
// plain line; Command keeps the host's order of calls, and Erase builds on it. The variants are
// members, so what one command stores in them is still there for the next command of the same
// test. An undo requested by the end hook runs after the command has ended, and the tests look at
// the drawing after that.
constexpr const char* kWarning = "警告信息|不能直接使用AutoCAD命令对此对象进行删除或属性编辑操作！";

class HooksTest : public DeskToolsTest {
 protected:
  void SetUp() override {
    DeskToolsTest::SetUp();
    // When the base SetUp gives up early it returns only from itself, so this one has to stop too;
    // doc may not be usable then.
    if (!server) return;
    ms = doc->ModelSpace();
    for (const char* name : {"ZnBomItem001", "ZnMXBQ517", "znbomx", "ZnBoX"}) {
      auto def = doc->GetBlocks().Add({}, name);
      def->AddCircle({}, 5);
    }
    balloon = ms->InsertBlock({100, 100, 0}, "ZnBomItem001", 1, 1, 1, 0);
    title = ms->InsertBlock({300, 0, 0}, "ZnMXBQ517", 1, 1, 1, 0);
    line = ms->AddLine({0, 0, 0}, {50, 0, 0});
  }
  // One command as the host runs it: its step, the start hook, the command, IDNum from what
  // it changed last (or as given), the end hook; then the undo the end hook asked for.
  void Command(const std::string& name, const std::function<void()>& work, std::optional<int32_t> id = {},
               const std::string& script = "") {
    kv::forms::Script lines(script, "hooks.kvs");
    kv::forms::ScriptDriver driver(lines);
    kv::forms::DriverScope scope(driver, &transcript);
    // Holds back what the end hook sends. Run at once, the undo would fall inside the very step it
    // is meant to take back.
    doc->QueueSentCommands(true);
    int32_t touched = 0;
    // Both callbacks overwrite touched, so the last object reported wins. When several objects are
    // erased, the balloon need not be the one whose id reaches the end hook.
    const int l = doc->AddListener({nullptr, nullptr, [&](int32_t i) { touched = i; }, [&](int32_t i) { touched = i; }, nullptr});
    doc->StartCommand(name);
    hooks.StartLayer(name, curLayer, blkRef, layerChanged, bomNum, idNum);
    work();
    // An explicit 0 counts as given; touched is used only when the optional is empty.
    idNum = vb::Variant(id.value_or(touched));
    hooks.EndLayer(name, curLayer, blkRef, layerChanged, bomNum, idNum);
    doc->EndCommand();
    // The listener writes to the local touched, so it must go before this function returns.
    // Removed here, it also does not see the changes made by the undo.
    doc->RemoveListener(l);
    // Each sent command gets a start and an end of its own, after the step of the tested command
    // is closed, so an undo takes back that whole step.
    for (const auto& text : doc->TakeSentCommands()) {
      doc->StartCommand(cad::Document::SentCommandName(text));
      doc->RunSentCommand(text);
      doc->EndCommand();
    }
    // Lines left over mean that an expected box never appeared, which the state of the drawing
    // alone might not show.
    EXPECT_TRUE(lines.AtEnd()) << name << ": script lines left\n" << transcript.Text();
  }
  void Erase(std::vector<std::shared_ptr<cad::Entity>> picked, const std::string& script = "") {
    Command("ERASE", [&] {
      for (const auto& e : picked) e->Delete();
      // Leaves the erased objects as the previous selection, the first of the two ways by which
      // the end hook can find a protected reference.
      doc->SetPreviousSelection(picked);
    }, std::nullopt, script);
  }
  std::vector<int32_t> Slots() const {
    std::vector<int32_t> out;
    for (const auto& v : bomNum.AsArray()) out.push_back(v.AsLong());
    return out;
  }

  System hooks;
  vb::Variant curLayer, blkRef, layerChanged{false}, bomNum{vb::Array{}}, idNum{int32_t{0}};
  std::shared_ptr<cad::Block> ms;
  std::shared_ptr<cad::BlockReference> balloon, title;
  std::shared_ptr<cad::Line> line;
};

TEST_P(HooksTest, ProtectedReferencesByTheFirstFiveLettersOfTheirBlockName) {
  struct Case {
    const char* block;
    bool protectedRef;
  };
  // ZnBoX shares four letters with ZnBom and differs in the fifth, while znbomx differs in case
  // only.
  const Case cases[] = {{"ZnBomItem001", true}, {"ZnMXBQ517", true}, {"znbomx", true}, {"ZnBoX", false}};
  for (const auto& c : cases) {
    auto ref = ms->InsertBlock({0, 50, 0}, c.block, 1, 1, 1, 0);
    EXPECT_EQ(desktools::IsProtectedReference(*ref), c.protectedRef) << c.block;
  }
  EXPECT_FALSE(desktools::IsProtectedReference(*line));
  // Each accepted name contains ERASE or ATTEDIT in some mix of capitals, with or without a
  // prefix. ERAS falls short by a letter, and EXPLODE is let through although it breaks up a
  // reference.
  for (const char* name : {"ERASE", "erase", "-ATTEDIT", "ATTEDIT", "KvTest.Probe.Erase"})
    EXPECT_TRUE(desktools::IsEraseOrEdit(name)) << name;
  for (const char* name : {"MOVE", "EXPLODE", "ERAS", "KvCADLib02.BOM.DelItem"}) EXPECT_FALSE(desktools::IsEraseOrEdit(name)) << name;
}

TEST_P(HooksTest, ErasingABalloonWarnsAndIsUndone) {
  Erase({balloon, line}, "answer ok\n");
  // The expected text has the form "title|text" that Messages() returns.
  EXPECT_EQ(Messages(), (std::vector<std::string>{kWarning}));
  EXPECT_FALSE(balloon->IsErased());
  EXPECT_FALSE(line->IsErased()) << "the whole command is undone";
  EXPECT_EQ(doc->SelectionSets().Find("DelSys"), nullptr);
  // StartLayer recorded the protected references, the last slot 0.
  EXPECT_EQ(Slots(), (std::vector<int32_t>{balloon->ObjectID(), title->ObjectID(), 0}));
  EXPECT_EQ(blkRef.As<cad::BlockReference>(), balloon);
}

TEST_P(HooksTest, APlainLineErasesWithoutAWord) {
  // The balloon and title block are still in the drawing, so the start hook has ids to compare
  // with; the line must match none of them.
  Erase({line});
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(line->IsErased());
}

TEST_P(HooksTest, TheEndHookCatchesABalloonEitherWay) {
  struct Case {
    const char* name;
    bool keepSelection;  // else the previous selection is emptied before the end hook
    bool idIsBalloon;    // else IDNum is 0
    bool refused;
  };
  // In the last case IDNum is 0 and so is the closing slot of BomNum, yet the erase must pass: the
  // closing 0 is not a match.
  const Case cases[] = {
      {"through the previous selection alone", true, false, true},
      {"through IDNum alone", false, true, true},
      {"neither", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTranscript();
    const int32_t balloonId = balloon->ObjectID();
    Command("ERASE", [&] {
      balloon->Delete();
      doc->SetPreviousSelection(c.keepSelection ? std::vector<std::shared_ptr<cad::Entity>>{balloon}
                                                : std::vector<std::shared_ptr<cad::Entity>>{});
    }, c.idIsBalloon ? balloonId : 0, c.refused ? "answer ok\n" : "");
    EXPECT_EQ(!balloon->IsErased(), c.refused);
    EXPECT_EQ(Messages().size(), c.refused ? 1u : 0u);
    // A case that lets the erase through really loses the balloon; taking the step back gives any
    // following case the same drawing.
    if (balloon->IsErased()) {
      ASSERT_TRUE(doc->UndoLastStep());
    }
  }
}

TEST_P(HooksTest, WithoutProtectedReferencesAtTheStartIDNumIsNotLookedAt) {
  // Erased outside Command, so both are gone before the start hook collects ids, and BomNum holds
  // nothing but its closing 0.
  balloon->Delete();
  title->Delete();
  const int32_t lineId = line->ObjectID();
  // Even an IDNum that equals the one slot's 0 is not compared.
  Command("ERASE", [&] { line->Delete(); }, 0);
  EXPECT_EQ(Slots(), (std::vector<int32_t>{0}));
  EXPECT_TRUE(Messages().empty());
  (void)lineId;
  // Commands that are no erase or edit leave BomNum as it was.
  bomNum = vb::Variant(vb::Array{vb::Variant(int32_t{7}), vb::Variant(int32_t{0})});
  Command("MOVE", [&] {});
  EXPECT_EQ(Slots(), (std::vector<int32_t>{7, 0}));
}

TEST_P(HooksTest, ALeftoverDelSysDoesNotBlockTheNextErase) {
  // The leftover set holds the line and not the balloon, so a hook that merely reused its contents
  // would miss the protected object.
  doc->SelectionSets().Add("DelSys")->AddItems({line});
  Erase({balloon}, "answer ok\n");
  EXPECT_FALSE(balloon->IsErased());
  EXPECT_EQ(doc->SelectionSets().Find("DelSys"), nullptr);
  Erase({line});
  EXPECT_TRUE(line->IsErased());
}

TEST_P(HooksTest, AnAttributeEditOfTheTitleBlockIsRefused) {
  Command("ATTEDIT", [&] { doc->SetPreviousSelection({title}); }, title->ObjectID(), "answer ok\n");
  EXPECT_EQ(Messages(), (std::vector<std::string>{kWarning}));
}

TEST_P(HooksTest, AutomaticLayersSwitchForTheirCommandsAndComeBack) {
  kv::libcore::AttachCad(Lib03());
  auto& lib = Desk();
  struct Case {
    const char* name;
    std::vector<AutoLayerEntry> table;
    const char* command;
    const char* during;  // the layer current while the command runs
  };
  // Only the command's name is put into capitals. The command "line" becomes LINE and meets the
  // entry LINE, while the entry "line" is compared as written and meets nothing.
  const Case cases[] = {
      {"an entry in capitals", {{"LINE", "OBJ"}}, "LINE", "OBJ"},
      {"the command's name is compared in capitals", {{"LINE", "OBJ"}}, "line", "OBJ"},
      {"a lower-case entry never matches", {{"line", "OBJ"}}, "LINE", "0"},
      {"two entries for one command: the first wins", {{"LINE", "CEN"}, {"LINE", "OBJ"}}, "LINE", "CEN"},
      {"an erase in the table gets its layer back too", {{"ERASE", "OTH"}}, "ERASE", "OTH"},
      {"an empty list switches nothing", {}, "LINE", "0"},
      {"another command", {{"LINE", "OBJ"}}, "MOVE", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lib.AutoLayerOn = true;
    lib.AutoLayerTable = c.table;
    doc->SetActiveLayer(doc->Layers().Item("0"));
    // Both are taken while the command runs, because the end hook has already switched the layer
    // back when Command returns.
    std::string during, drawnOn;
    Command(c.command, [&] {
      during = doc->ActiveLayer()->Name();
      drawnOn = ms->AddLine({0, 0, 0}, {1, 1, 0})->Layer();
    });
    EXPECT_EQ(during, c.during);
    EXPECT_EQ(drawnOn, c.during);
    EXPECT_EQ(doc->ActiveLayer()->Name(), "0");
    // The flag must be down again, or it would carry over into the next command as if a layer were
    // still waiting to be restored.
    EXPECT_FALSE(layerChanged.AsBool());
  }
  EXPECT_EQ(doc->Layers().Item("OBJ")->Color(), 7) << "a standard layer is made with its colour";
  // Off: nothing switches whatever the table holds.
  lib.AutoLayerOn = false;
  lib.AutoLayerTable = {{"LINE", "OBJ"}};
  std::string during;
  Command("LINE", [&] { during = doc->ActiveLayer()->Name(); });
  EXPECT_EQ(during, "0");
}

TEST_P(HooksTest, AStartHookThatCannotSwitchSaysSoOnTheCommandLine) {
  kv::libcore::AttachCad(Lib03());
  Desk().AutoLayerOn = true;
  // A layer name may not contain "<", so the switch fails inside the start hook.
  Desk().AutoLayerTable = {{"LINE", "A<B"}};
  Command("LINE", [] {});
  ASSERT_FALSE(input->prompts.empty());
  // rfind with position 0 tests for a prefix; the reason that follows the colon is left open.
  EXPECT_EQ(input->prompts.back().rfind("自动分层失败：", 0), 0u) << input->prompts.back();
  EXPECT_TRUE(Messages().empty()) << "no box around every command";
  EXPECT_EQ(doc->ActiveLayer()->Name(), "0");
}

// The tests here never call Server() or Local(), so they are instantiated for SQLite alone.
KV_DESKTOOLS_LOCAL_ONLY(HooksTest);

}  // namespace
}  // namespace KvCADLib03::testing
