// Layer moves, hiding and showing layers, purge, and the selection-set commands after a failed
// run.
#include "DrawToolFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;

using LayerTools = DrawToolTest;

// Nothing is deleted between the six passes, so each target layer ends up holding the line, text
// and dimension of its own pass; that is the 3 in layer_used.PHA=3. The circle stays out of the
// selection and must keep layer 0.
TEST_F(LayerTools, MoveEverySelectedObjectWhateverItsKind) {
  const struct {
    const char* method;
    const char* layer;
    int color;
    const char* linetype;
  } cases[] = {{"ToObj", "OBJ", 7, "Continuous"}, {"ToCEN", "CEN", 1, "CENTER"},
               {"ToHID", "HID", 4, "HIDDEN"},     {"ToOTH", "OTH", 3, "Continuous"},
               {"ToPHA", "PHA", 5, "PHANTOM"},    {"ToDIM", "DIM", 3, "Continuous"}};
  for (const auto& c : cases) {
    auto line = ms().AddLine({0, 0, 0}, {10, 0, 0});
    // Colour 2 belongs to no layer in the table, so a command that gave the line its layer's
    // colour would fail the check below.
    line->SetColor(2);
    auto text = ms().AddText("A", {0, 5, 0}, 2.5);
    auto dim = ms().AddDimRotated({0, 0, 0}, {10, 0, 0}, {5, 8, 0}, 0);
    auto untouched = ms().AddCircle({50, 0, 0}, 3);
    const auto r = Run(c.method, "select " + Ref(*line) + " " + Ref(*text) + " " + Ref(*dim) + "\n");
    EXPECT_FALSE(r.raised) << r.error;
    for (const cad::Entity* e : {static_cast<cad::Entity*>(line.get()), static_cast<cad::Entity*>(text.get()),
                                 static_cast<cad::Entity*>(dim.get())})
      EXPECT_EQ(e->Layer(), c.layer) << c.method << " " << e->ObjectName();
    EXPECT_EQ(line->Color(), 2) << "the colour stays";
    EXPECT_EQ(untouched->Layer(), "0");
    auto layer = doc().Layers().Item(c.layer);
    EXPECT_EQ(layer->Color(), c.color);
    EXPECT_EQ(layer->Linetype(), c.linetype);
    EXPECT_FALSE(doc().SelectionSets().Find("ToLayer"));
  }
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "layer_used.PHA=3"));
  EXPECT_TRUE(Has(facts, "layer.HID=4|HIDDEN|1|0|0"));
}

TEST_F(LayerTools, ASelectionOfNothingStillMakesTheLayer) {
  ms().AddLine({0, 0, 0}, {10, 0, 0});
  // Enter closes the selection with nothing in it. The layer has to be made all the same, while
  // the line, not being selected, stays on 0.
  Run("ToOTH", "enter\n");
  EXPECT_TRUE(doc().Layers().Find("OTH"));
  EXPECT_EQ(ms().Item(0)->Layer(), "0");
  EXPECT_FALSE(doc().SelectionSets().Find("ToLayer"));
}

// A set of the command's name left behind by an earlier failure does not block the next run.
TEST_F(LayerTools, SelectionCommandsRunAfterAFailedRun) {
  // Each command is paired with the name of the set it uses. The names must match, since the
  // leftover set goes away only when the command takes up that same name.
  const struct {
    const char* method;
    const char* set;
  } cases[] = {{"ToObj", "ToLayer"},      {"CreateCenLine", "KvCLine"}, {"JoinLine", "JoinLine"},
               {"AddFa", "KvAddFa"},      {"DelFa", "KvDelFa"}};
  for (const auto& c : cases) {
    auto circle = ms().AddCircle({0, 0, 0}, 5);
    auto line = ms().AddLine({20, 0, 0}, {30, 0, 0});
    auto dim = ms().AddDimRotated({0, 0, 0}, {10, 0, 0}, {5, 8, 0}, 0);
    // the failed run: the set was added and the command ended before deleting it
    doc().SelectionSets().Add(c.set)->AddItems({line});
    const auto r = Run(c.method, "select " + Ref(*circle) + " " + Ref(*line) + " " + Ref(*dim) + "\n");
    EXPECT_FALSE(r.raised) << c.method << ": " << r.error;
    EXPECT_FALSE(doc().SelectionSets().Find(c.set)) << c.method;
    const std::string method = c.method;
    if (method == "ToObj") { EXPECT_EQ(circle->Layer(), "OBJ"); }
    // The line drawn above and two centre lines through the circle make 3.
    if (method == "CreateCenLine") { EXPECT_EQ(All<cad::Line>().size(), 3u); }
    if (method == "JoinLine") { EXPECT_TRUE(line->IsErased()); }
    if (method == "AddFa") { EXPECT_EQ(dim->TextPrefix(), "%%C"); }
    if (method == "DelFa") { EXPECT_EQ(dim->TextPrefix(), ""); }
    // The next pass counts the lines of the whole drawing, so this one has to leave it empty.
    // JoinLine has already erased its line, hence the IsErased test before Delete.
    const auto left = ms().Entities();
    for (const auto& e : left)
      if (!e->IsErased()) e->Delete();
  }
}

TEST_F(LayerTools, HideTheLayerOfAPickedObjectEvenTheCurrentOne) {
  auto part = doc().Layers().Add("PART");
  auto line = ms().AddLine({0, 0, 0}, {10, 0, 0});
  line->SetLayer("PART");
  auto current = ms().AddCircle({50, 0, 0}, 5);
  Run("HideLayer", "pick " + Ref(*line) + "\n");
  EXPECT_FALSE(part->LayerOn());
  EXPECT_TRUE(doc().ActiveLayer()->LayerOn());
  Run("HideLayer", "pick " + Ref(*current) + "\n");
  EXPECT_FALSE(doc().ActiveLayer()->LayerOn()) << "the current layer is switched off too";

  // PART is now both off and frozen, so one ShowLayer run can show that it switches layers on
  // without thawing them.
  part->SetFreeze(true);
  Run("ShowLayer", "");
  for (const auto& layer : doc().Layers()) EXPECT_TRUE(layer->LayerOn()) << layer->Name();
  EXPECT_TRUE(part->Freeze()) << "frozen stays frozen";
  const auto facts = EzdxfFacts();
  // After colour and linetype the fields read 1|1|0 here against 1|0|0 for HID above: on in both
  // cases, frozen only here.
  EXPECT_TRUE(Has(facts, "layer.PART=7|Continuous|1|1|0"));
}

TEST_F(LayerTools, HideLayerLetsACancelledPickReachTheHost) {
  // Esc at the pick must come out as a raised error. ShowLayer then runs on the same document to
  // show that later commands still work.
  const auto r = Run("HideLayer", "esc\n");
  EXPECT_TRUE(r.raised);
  const auto s = Run("ShowLayer", "");
  EXPECT_FALSE(s.raised);
}

TEST_F(LayerTools, PurgeRemovesNestedUnreferencedDefinitionsAndKeepsTheRest) {
  auto& blocks = doc().GetBlocks();
  // Unreferenced chain three deep: Outer holds Middle holds Inner.
  blocks.Add({0, 0, 0}, "Inner")->AddCircle({0, 0, 0}, 1);
  // At first only Outer is unreferenced. Middle becomes free once Outer is gone and Inner once
  // Middle is gone, so a single look at the references is not enough.
  blocks.Add({0, 0, 0}, "Middle")->InsertBlock({0, 0, 0}, "Inner", 1, 1, 1, 0);
  blocks.Add({0, 0, 0}, "Outer")->InsertBlock({0, 0, 0}, "Middle", 1, 1, 1, 0);
  // A referenced definition and what it holds stay.
  blocks.Add({0, 0, 0}, "Part")->AddLine({0, 0, 0}, {1, 0, 0});
  // Part is used only from inside Used, so it survives only if references within blocks count as
  // well as those in model space.
  blocks.Add({0, 0, 0}, "Used")->InsertBlock({0, 0, 0}, "Part", 1, 1, 1, 0);
  ms().InsertBlock({10, 10, 0}, "Used", 1, 1, 1, 0);
  Run("PurgeAll", "");
  EXPECT_EQ(BlockNames(), (std::vector<std::string>{"Part", "Used"}));
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "block.Used.INSERT=1"));
  EXPECT_FALSE(Has(facts, "block.Inner=1"));
}

}  // namespace
}  // namespace KvCADLib02::testing

namespace KvCADLib02::testing {
namespace {

// One undo step takes a command back, however many entities it moved or drew.
TEST_F(LayerTools, OneUndoTakesTheCommandBack) {
  std::string select = "select";
  std::vector<std::shared_ptr<kv::cad::Circle>> circles;
  for (int i = 0; i < 50; ++i) {
    circles.push_back(ms().AddCircle({i * 30.0, 0, 0}, 5));
    select += " " + Ref(*circles.back());
  }
  Run("ToHID", select + "\n");
  Run("CreateCenLine", select + "\n");
  // 50 circles with two centre lines each make 50 + 100 = 150.
  EXPECT_EQ(ms().Count(), 150);
  // One undo removes the 100 lines but must not reach the layer move before them, so circle 7 is
  // still on HID.
  EXPECT_TRUE(doc().UndoLastStep());
  EXPECT_EQ(ms().Count(), 50);
  EXPECT_EQ(circles[7]->Layer(), "HID");
  Run("ToOTH", select + "\n");
  EXPECT_TRUE(doc().UndoLastStep());
  for (const auto& c : circles) EXPECT_EQ(c->Layer(), "HID");
}

}  // namespace
}  // namespace KvCADLib02::testing
