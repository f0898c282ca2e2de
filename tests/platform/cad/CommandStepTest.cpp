// What a command's end hook may read of the entities the command erased, texts sent while a
// command runs, the host's undo of the step before, and exploding a block reference.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/cad/Document.h"

namespace kv::cad {
namespace {

int ErrorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const kv::vb::Error& e) {
    return e.Number();
  }
  return 0;
}

class CommandStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = Document::Create();
    ms = doc->ModelSpace();
    auto def = doc->GetBlocks().Add({}, "ZnBomItem001");
    def->AddCircle({}, 5);
    def->AddAttribute(3, 0, "", {0, 0, 0}, "ItemCode", "1");
    balloon = ms->InsertBlock({100, 100, 0}, "ZnBomItem001", 1, 1, 1, 0);
    line = ms->AddLine({0, 0, 0}, {10, 0, 0});
    id = balloon->ObjectID();
  }
  // The reference erased in an open step, after it was selected (the previous selection).
  void EraseBalloonInAStep() {
    doc->StartCommand("ERASE");
    balloon->Delete();
    doc->SetPreviousSelection({balloon});
  }
  std::shared_ptr<Document> doc;
  std::shared_ptr<Block> ms;
  std::shared_ptr<BlockReference> balloon;
  std::shared_ptr<Line> line;
  int32_t id = 0;
};

TEST_F(CommandStepTest, AnErasedReferenceStaysInThePreviousSelectionWhileItsStepIsOpen) {
  EraseBalloonInAStep();
  auto delSys = doc->SelectionSets().Add("DelSys");
  delSys->Select(acSelectionSetPrevious);
  ASSERT_EQ(delSys->Count(), 1);
  auto item = delSys->Item(0);
  ASSERT_EQ(item, balloon);
  EXPECT_EQ(delSys->Items().size(), 1u);
  // What may be read, and what raises as for any erased entity.
  EXPECT_EQ(item->ObjectName(), "AcDbBlockReference");
  EXPECT_TRUE(item->IsErased());
  EXPECT_EQ(balloon->Name(), "ZnBomItem001");
  struct Case {
    const char* member;
    std::function<void()> call;
  };
  const Case raising[] = {
      {"ObjectID", [&] { (void)item->ObjectID(); }},
      {"Handle", [&] { (void)item->Handle(); }},
      {"Layer", [&] { (void)item->Layer(); }},
      {"Move", [&] { item->Move({0, 0, 0}, {1, 0, 0}); }},
      {"Delete", [&] { item->Delete(); }},
      {"AddItems", [&] { doc->SelectionSets().Add("Other")->AddItems({balloon}); }},
  };
  for (const auto& c : raising) EXPECT_EQ(ErrorNumber(c.call), 440) << c.member;
  // A set filled any other way drops it; Erase and Highlight pass it by.
  auto all = doc->SelectionSets().Add("All");
  all->Select(acSelectionSetAll);
  EXPECT_EQ(all->Items(), (std::vector<std::shared_ptr<Entity>>{line}));
  auto window = doc->SelectionSets().Add("Window");
  window->Select(acSelectionSetCrossing, {90, 90, 0}, {110, 110, 0});
  EXPECT_EQ(window->Count(), 0);
  EXPECT_EQ(ErrorNumber([&] { delSys->Highlight(true); }), 0);
  delSys->Delete();

  doc->EndCommand();
  EXPECT_TRUE(doc->PreviousSelection().empty());
  auto after = doc->SelectionSets().Add("After");
  after->Select(acSelectionSetPrevious);
  EXPECT_EQ(after->Count(), 0);
  EXPECT_EQ(ErrorNumber([&] { (void)balloon->Name(); }), 440) << "once the step ends the name is gone too";

  ASSERT_TRUE(doc->UndoLastStep());
  EXPECT_FALSE(balloon->IsErased());
  EXPECT_EQ(balloon->ObjectID(), id);
  EXPECT_EQ(doc->EntityById(id), balloon);
}

TEST_F(CommandStepTest, OnlyTheOpenStepsErasuresStay) {
  // Erased before the step: gone from the previous selection as before.
  doc->StartCommand("ERASE");
  line->Delete();
  doc->SetPreviousSelection({line, balloon});
  doc->EndCommand();
  doc->StartCommand("MOVE");
  EXPECT_EQ(doc->PreviousSelection(), (std::vector<std::shared_ptr<Entity>>{balloon}));
  auto set = doc->SelectionSets().Add("S");
  set->Select(acSelectionSetPrevious);
  EXPECT_EQ(set->Count(), 1);
  // A set that took the reference through Previous while it was live does not keep it once it
  // is erased in a later step.
  doc->EndCommand();
  doc->StartCommand("ERASE");
  balloon->Delete();
  EXPECT_EQ(set->Count(), 0);
}

TEST_F(CommandStepTest, SentTextsWaitForTheHostWhenQueued) {
  doc->QueueSentCommands(true);
  doc->StartCommand("ERASE");
  line->Delete();
  doc->SendCommand("UNDO\r1\r");
  EXPECT_TRUE(line->IsErased()) << "nothing runs inside the command";
  EXPECT_EQ(ErrorNumber([&] { doc->SendCommand("line\r0,0\r"); }), 5) << "an unknown text still raises at once";
  doc->EndCommand();
  const auto sent = doc->TakeSentCommands();
  ASSERT_EQ(sent, (std::vector<std::string>{"UNDO\r1\r"}));
  EXPECT_TRUE(doc->TakeSentCommands().empty());
  EXPECT_EQ(Document::SentCommandName(sent[0]), "UNDO");
  EXPECT_EQ(Document::SentCommandName("-purge\ra\r\rn\r"), "-PURGE");
  // The host runs it as a command of its own: it undoes the step before, and leaves nothing
  // further to undo.
  doc->StartCommand("UNDO");
  doc->RunSentCommand(sent[0]);
  doc->EndCommand();
  EXPECT_FALSE(line->IsErased());
  EXPECT_FALSE(doc->UndoLastStep());
  // Outside a command, or not queued, a text runs at once as before.
  doc->SendCommand("purge\rb\r\rn\r");
  doc->QueueSentCommands(false);
  doc->StartCommand("ERASE");
  line->Delete();
  doc->SendCommand("undo\r1\r");
  EXPECT_FALSE(line->IsErased());
  doc->EndCommand();
  EXPECT_TRUE(doc->TakeSentCommands().empty());
}

TEST_F(CommandStepTest, ExplodeCopiesTheDefinitionThroughTheInsertion) {
  auto def = doc->GetBlocks().Add({}, "Plate");
  def->AddLine({0, 0, 0}, {10, 0, 0});
  def->AddCircle({5, 5, 0}, 2);
  auto ref = ms->InsertBlock({100, 50, 0}, "Plate", 2, 2, 2, 3.141592653589793 / 2);
  const size_t before = ms->Entities().size();
  doc->StartCommand("EXPLODE");
  const auto copies = ref->Explode();
  ref->Delete();
  doc->EndCommand();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(ms->Entities().size(), before + 1);
  auto l = std::dynamic_pointer_cast<Line>(copies[0]);
  ASSERT_TRUE(l);
  EXPECT_NEAR(l->StartPoint().x, 100, 1e-9);
  EXPECT_NEAR(l->EndPoint().y, 70, 1e-9);
  auto c = std::dynamic_pointer_cast<Circle>(copies[1]);
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->Radius(), 4, 1e-9);
  EXPECT_NEAR(c->Center().x, 90, 1e-9);
  // One step: the undo takes the copies and brings the reference back.
  ASSERT_TRUE(doc->UndoLastStep());
  EXPECT_FALSE(ref->IsErased());
  EXPECT_TRUE(copies[0]->IsErased());
  EXPECT_EQ(ms->Entities().size(), before);

  // Uneven scales and arrays cannot be placed by a similarity: refused, nothing added.
  ref->SetYScaleFactor(3);
  EXPECT_EQ(ErrorNumber([&] { ref->Explode(); }), 5);
  EXPECT_EQ(ms->Entities().size(), before);
  auto mirrored = ms->InsertBlock({0, 0, 0}, "Plate", -1, 1, 1, 0);
  ASSERT_EQ(mirrored->Explode().size(), 2u);
}

}  // namespace
}  // namespace kv::cad
