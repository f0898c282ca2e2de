// The layer, text-style and dimension-style merges on a foreign drawing written by ezdxf, worked
// as a draughtsman works the dialogs, and read back by ezdxf.
#include <gtest/gtest.h>

#include "drafting/bom/Lib02.h"
#include "drafting/sheet/FrmUnitLayer.h"
#include "drafting/sheet/FrmUnitTxtStyle.h"
#include "tests/drafting/sheet/tables/TablesFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace forms = kv::forms;
using Step = std::function<void(forms::Form&)>;

// The n-th change noticed for this entity fails, as a host error would.
void FailFor(cad::Document& doc, const cad::Entity& e) {
  cad::DocumentEvents events;
  // Throws at every reported change to this id, from the first on; changes to other entities pass.
  // The id is captured by value, so the listener does not depend on the entity reference.
  events.objectModified = [id = e.ObjectID()](int32_t changed) {
    if (changed == id) throw kv::vb::Error(kv::vb::kErrAutomation, "宿主拒绝了修改");
  };
  doc.AddListener(events);
}

// Compares layer names exactly, so callers pass the drawing's own spelling: "Wall", although the
// dialog lists WALL, and "obj", although its target row reads OBJ. Returns null when nothing
// matches.
std::shared_ptr<cad::Entity> FirstOnLayer(const cad::Block& space, const std::string& type,
                                          const std::string& layer) {
  for (const auto& e : space)
    if (e->ObjectName() == type && e->Layer() == layer) return e;
  return nullptr;
}

using UnitLayer = SheetTablesTest;

TEST(LayerNames, StandardLayersAndColourNames) {
  // Case does not matter, but the whole name must match: "OBJ1" and "00" below begin like standard
  // names and are refused, and so is an empty name.
  for (const char* name : {"0", "Defpoints", "DEFPOINTS", "obj", "Obj", "CEN", "chn", "eng", "pha"})
    EXPECT_TRUE(FrmUnitLayer::IsStandardLayer(name)) << name;
  for (const char* name : {"OBJ1", "DIMS", "00", "墙体", ""})
    EXPECT_FALSE(FrmUnitLayer::IsStandardLayer(name)) << name;
  const struct {
    int color;
    const char* name;
  } colours[] = {{1, "Red"},   {2, "Yellow"}, {3, "Green"}, {4, "Cyan"},  {5, "Blue"},
                 {6, "Magenta"}, {7, "White"}, {8, "White"}, {256, "White"}, {0, "White"}};
  // Indexes 1 to 6 have names of their own; the others tried here, 0, 7, 8 and 256, give White.
  for (const auto& c : colours) EXPECT_EQ(FrmUnitLayer::ColorName(c.color), c.name) << c.color;
}

TEST_F(UnitLayer, MergesEveryReachableObjectAndKeepsWhatCannotGo) {
  LoadForeign();
  auto& dlg = FrmUnitLayer::Instance();
  // The step may capture locals by reference because RunSteps runs it before returning. It uses
  // the shared dialog instance to reach the typed list boxes, which the plain Form parameter does
  // not offer.
  const Step step = [&](forms::Form&) {
    EXPECT_EQ(Rows(dlg.LstOldLayer),
              (std::vector<std::string>{"WALL(Red/Continuous)", "PAPER(Yellow/Continuous)",
                                        "ATTR(Cyan/Continuous)", "NESTED(Blue/Continuous)",
                                        "KEEP(Magenta/Continuous)", "GONE(White/Continuous)",
                                        "DIMS(Green/Continuous)", "EMPTY(White/Continuous)"}));
    EXPECT_EQ(Rows(dlg.LstNewLayer).size(), 9u);
    EXPECT_EQ(dlg.LstOldLayer.HorizontalExtent(), 500);
    Act(dlg, "choose LstNewLayer OBJ(White/Continuous)");
    // Rows 0 to 6 run from WALL to DIMS, which leaves row 7, EMPTY, out of the selection on
    // purpose.
    Act(dlg, "select LstOldLayer 0 1 2 3 4 5 6");
    Act(dlg, "click CmdAct");
    // Paper space holds PAPER and the reference to AVE_X holds KEEP; EMPTY, though not chosen,
    // went with the purge.
    EXPECT_EQ(Rows(dlg.LstOldLayer),
              (std::vector<std::string>{"PAPER(Yellow/Continuous)", "KEEP(Magenta/Continuous)"}));
    // A fatal assertion returns from this lambda, not from the test, so a closed dialog skips the
    // second press while the checks after RunSteps still run.
    ASSERT_TRUE(dlg.IsShowing());
    Act(dlg, "choose LstNewLayer CEN(Red/CENTER)");
    // The list was refilled by the first press, so row 0 is now PAPER, not WALL. Trying it again
    // with another target must leave both rows in place.
    Act(dlg, "select LstOldLayer 0");
    Act(dlg, "click CmdAct");
    EXPECT_EQ(Rows(dlg.LstOldLayer).size(), 2u);
    Act(dlg, "close");
  };
  RunSteps("UnitDwg.LayerUnit", {}, {step});
  EXPECT_TRUE(Messages().empty());

  // An entity fact reads owner|type|layer|text style|dimension style, with a field left empty
  // where it does not apply: "entity=model|LEADER|obj||ISO-25" is a leader on layer obj without a
  // text style.
  const auto facts = SavedFacts();
  for (const char* f :
       {"audit_errors=0",
        // model space, the attribute and the end of its sequence
        "entity=model|LINE|obj||", "entity=model|CIRCLE|obj||", "entity=model|TEXT|obj|MyText|",
        "entity=model|MTEXT|obj|MyText|", "entity=model|ATTRIB|obj|MyText|", "seqend=TAG|obj",
        "entity=model|LEADER|obj||ISO-25",
        // blocks two deep, and a name holding "ave_" only in small letters
        "entity=OUTER|LINE|obj||", "entity=INNER|LINE|obj||", "entity=DEEP|CIRCLE|obj||",
        "entity=TAG|ATTDEF|obj|MyText|", "entity=ave_y|LINE|obj||",
        // what stays: the AVE_X reference and block, paper space
        "entity=AVE_X|LINE|Keep||", "entity=paper|LINE|Paper||", "layer=Paper", "layer=Keep",
        "layer=obj", "layer=CEN"})
    EXPECT_TRUE(Has(facts, f)) << f;
  EXPECT_EQ(Count(facts, "entity=model|INSERT|Keep"), 1);
  // Emptied layers are deleted, unreferenced objects purged (marker blocks too, as the host does).
  for (const char* f : {"layer=Wall", "layer=Attr", "layer=Nested", "layer=Gone", "layer=Dims",
                        "layer=Empty", "block=UNUSED", "block=ZnHCodeQ517", "textstyle=Orphan",
                        "dimstyle=Unused"})
    EXPECT_FALSE(Has(facts, f)) << f;
  // The prefix takes in the type digit, so this adds up the kinds: one each of 0, 1, 2, 3, 5 and 6
  // and two of 4 make 8. Merging layers must not lose a dimension.
  EXPECT_EQ(Count(facts, "entity=model|DIMENSION"), 8);
}

TEST_F(UnitLayer, APressWithoutTargetClosesAndChangesNothing) {
  LoadForeign();
  // Taken before the command, as the baseline for the count after it.
  const int layers = doc->Layers().Count();
  auto& dlg = FrmUnitLayer::Instance();
  RunSteps("UnitDwg.LayerUnit", {}, {[&](forms::Form&) {
             Act(dlg, "select LstOldLayer 0 1");
             Act(dlg, "click CmdAct");
             // The press itself closes the dialog, so the step needs no "close" action; StepDriver
             // would report a form still showing.
             EXPECT_FALSE(dlg.IsLoaded());
           }});
  EXPECT_EQ(doc->Layers().Count(), layers);
  // The unreferenced block is still there, which shows that the purge did not run either.
  EXPECT_TRUE(doc->GetBlocks().Find("UNUSED"));
  EXPECT_TRUE(FirstOnLayer(*doc->ModelSpace(), "AcDbLine", "Wall"));
}

TEST_F(UnitLayer, OnlyStandardLayersListsNothingAndAPressPurgesAndCloses) {
  // Nothing refers to this block, so its disappearance at the end is the sign that the purge ran
  // even with no old layer to merge.
  doc->GetBlocks().Add({0, 0, 0}, "Spare")->AddLine({0, 0, 0}, {1, 1, 0});
  auto& dlg = FrmUnitLayer::Instance();
  RunSteps("UnitDwg.LayerUnit", {}, {[&](forms::Form&) {
             EXPECT_TRUE(Rows(dlg.LstOldLayer).empty());
             Act(dlg, "choose LstNewLayer DIM(Green/Continuous)");
             // Checked before the press: the target layer has to exist as soon as its row is
             // chosen.
             EXPECT_TRUE(doc->Layers().Has("DIM"));
             Act(dlg, "click CmdAct");
             EXPECT_FALSE(dlg.IsLoaded());
           }});
  EXPECT_FALSE(doc->GetBlocks().Find("Spare"));
  EXPECT_EQ(doc->ActiveLayer()->Name(), "DIM");
}

TEST_F(UnitLayer, AFailureBeforeTheFirstDeletionEndsThePressAndIsSaid) {
  LoadForeign();
  // Layer WALL is the first one selected, so an error on its circle strikes before a layer has
  // been deleted. That is the case in which the command reports the error and gives up the press;
  // the next test covers an error after a deletion.
  FailFor(*doc, *FirstOnLayer(*doc->ModelSpace(), "AcDbCircle", "Wall"));
  auto& dlg = FrmUnitLayer::Instance();
  RunSteps("UnitDwg.LayerUnit", {},
           {[&](forms::Form&) {
             Act(dlg, "choose LstNewLayer OBJ(White/Continuous)");
             Act(dlg, "select LstOldLayer 0 2");
             Act(dlg, "click CmdAct");
             EXPECT_EQ(Rows(dlg.LstOldLayer).size(), 8u);  // the lists are as they were
             Act(dlg, "close");
           }},
           "answer ok\n");
  // A transcript entry is the box title in brackets followed by its text, here the text thrown by
  // FailFor. The script's "answer ok" dismisses this one box.
  EXPECT_EQ(Messages(), std::vector<std::string>{"[出错信息] 宿主拒绝了修改"});
  // What moved before the failure stays moved; nothing was deleted or purged.
  EXPECT_TRUE(FirstOnLayer(*doc->ModelSpace(), "AcDbLine", "obj"));
  // The line was moved before the circle failed, so objects of one layer can end up split between
  // old and new; the press is not rolled back.
  EXPECT_TRUE(FirstOnLayer(*doc->ModelSpace(), "AcDbCircle", "Wall"));
  EXPECT_TRUE(doc->Layers().Has("Wall"));
  EXPECT_TRUE(doc->Layers().Has("Attr"));
  EXPECT_TRUE(doc->GetBlocks().Find("UNUSED"));
}

TEST_F(UnitLayer, AfterTheFirstDeletionAFailingStepIsSkippedAndItsLayerStaysListed) {
  LoadForeign();
  std::shared_ptr<cad::Attribute> attrib;
  // The loop runs on after a hit, so the last reference with attributes supplies the entity that
  // will fail.
  for (const auto& e : *doc->ModelSpace())
    if (auto ref = std::dynamic_pointer_cast<cad::BlockReference>(e); ref && ref->HasAttributes())
      attrib = ref->GetAttributes().front();
  // Must be fatal, because FailFor dereferences the pointer next.
  ASSERT_TRUE(attrib);
  FailFor(*doc, *attrib);
  auto& dlg = FrmUnitLayer::Instance();
  RunSteps("UnitDwg.LayerUnit", {}, {[&](forms::Form&) {
             Act(dlg, "choose LstNewLayer OBJ(White/Continuous)");
             Act(dlg, "select LstOldLayer 0 2");  // WALL, then ATTR
             // WALL is emptied and deleted first, so the error on the attribute comes while ATTR
             // is merged and is passed over without a message. This is why RunSteps gets no script
             // here.
             Act(dlg, "click CmdAct");
             // With WALL gone the rows move up by one: PAPER from 1 to 0 and ATTR from 2 to 1.
             EXPECT_EQ(Rows(dlg.LstOldLayer)[1], "ATTR(Cyan/Continuous)");
             EXPECT_EQ(Rows(dlg.LstOldLayer)[0], "PAPER(Yellow/Continuous)");
             Act(dlg, "close");
           }});
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(doc->Layers().Has("Wall"));
  EXPECT_EQ(attrib->Layer(), "Attr");
  // The rest of ATTR's objects moved: the definition's ATTDEF and the end of the sequence.
  auto tag = doc->GetBlocks().Find("TAG");
  EXPECT_TRUE(FirstOnLayer(*tag, "AcDbAttributeDefinition", "obj"));
  EXPECT_TRUE(doc->Layers().Has("Attr"));
}

using UnitTxtStyle = SheetTablesTest;

TEST(TxtStyleNames, StandardStylesAndDimensionStylesByKind) {
  // Fixed names match whole and in any case, while "ac" counts as a prefix: "AcadISO" passes,
  // "XAC" and "Standard1" below do not. Unlike a layer name, an empty style name counts as
  // standard.
  for (const char* name : {"Standard", "STANDARD", "greeks", "Hz", "romand", "ROMAND", "znand",
                           "ZnAND", "AcadISO", "ac", "aC1", ""})
    EXPECT_TRUE(FrmUnitTxtStyle::IsStandardStyle(name)) << name;
  for (const char* name : {"MyText", "宋体", "A", "XAC", "Standard1"})
    EXPECT_FALSE(FrmUnitTxtStyle::IsStandardStyle(name)) << name;
  using K = cad::EntityKind;
  const struct {
    K kind;
    const char* style;
  } kinds[] = {{K::RotatedDimension, "Standard$0"},     {K::AlignedDimension, "Standard$0"},
               {K::AngularDimension, "Standard$2"},     {K::Angular3PointDimension, "Standard$2"},
               {K::RadialDimension, "Standard$4"},      {K::DiametricDimension, "Standard$3"},
               {K::OrdinateDimension, ""}};
  // Linear kinds share $0 and angular kinds $2, while diametric takes $3 and radial $4. An
  // ordinate dimension yields an empty name, meaning no style for its kind, and the merge test
  // below finds it still in ISO-25.
  for (const auto& k : kinds) EXPECT_EQ(FrmUnitTxtStyle::StandardDimStyle(k.kind), k.style);
}

TEST_F(UnitTxtStyle, MergesTextsDimensionsAndLeadersAndKeepsWhatCannotGo) {
  LoadForeign();
  auto& dlg = FrmUnitTxtStyle::Instance();
  RunSteps("UnitDwg.TxtStyleUnit", {}, {[&](forms::Form&) {
             EXPECT_EQ(Rows(dlg.LstNewTxtStyle),
                       (std::vector<std::string>{"Standard", "GREEKS", "Romand", "ZnAND", "HZ"}));
             auto rows = Rows(dlg.LstOldTxtStyle);
             // Sorted because the order of the old styles is not part of what is tested, whereas
             // the order of the targets above is.
             std::sort(rows.begin(), rows.end());
             EXPECT_EQ(rows, (std::vector<std::string>{"MyText", "Orphan", "Other"}));
             Act(dlg, "choose LstNewTxtStyle HZ");
             // The target style must be in the drawing from the moment it is chosen, before the
             // press.
             EXPECT_TRUE(doc->TextStyles().Has("HZ"));
             Act(dlg, "choose LstOldTxtStyle MyText");
             Act(dlg, "click CmdAct");
             // MyText is still used by the AVE_X block and the dimension style of the
             // ordinate dimension; Orphan went with the purge.
             auto left = Rows(dlg.LstOldTxtStyle);
             std::sort(left.begin(), left.end());
             EXPECT_EQ(left, (std::vector<std::string>{"MyText", "Other"}));
             Act(dlg, "close");
           }});
  EXPECT_TRUE(Messages().empty());
  // Although the merge target is HZ, the drawing's dimension text style, the one in dimension
  // style Standard and the active text style end at Standard.
  EXPECT_EQ(doc->GetVariable("DIMTXSTY").AsString(), "Standard");
  EXPECT_EQ(doc->DimStyles().Item("Standard")->Var("DIMTXSTY").AsString(), "Standard");
  EXPECT_EQ(doc->ActiveTextStyle()->Name(), "Standard");
  EXPECT_EQ(doc->TextStyles().Item("HZ")->Width, 0.7);

  const auto facts = SavedFacts();
  // Layer names stay as drawn, since this merge concerns styles. The text in romand already has a
  // standard style and is left in it. The digit after DIMENSION is the kind: 0 rotated, 1 aligned,
  // 2 angular, 3 diametric, 4 radial, 5 three-point angular, 6 ordinate.
  for (const char* f :
       {"audit_errors=0", "entity=model|TEXT|Wall|HZ|", "entity=model|TEXT|Wall|romand|",
        "entity=model|MTEXT|Wall|HZ|", "entity=model|ATTRIB|Attr|HZ|", "entity=OUTER|MTEXT|Wall|HZ|",
        "entity=DEEP|TEXT|Nested|HZ|", "entity=TAG|ATTDEF|Attr|HZ|", "entity=ave_y|TEXT|Keep|HZ|",
        "entity=AVE_X|TEXT|Keep|MyText|", "entity=paper|TEXT|Paper|Other|",
        // dimensions by kind; MyStandard and the ordinate dimension keep theirs
        "entity=model|DIMENSION0|Dims|HZ|Standard$0", "entity=model|DIMENSION1|Dims|HZ|Standard$0",
        "entity=model|DIMENSION2|Dims|HZ|Standard$2", "entity=model|DIMENSION5|Dims|HZ|Standard$2",
        "entity=model|DIMENSION3|Dims|HZ|Standard$3", "entity=model|DIMENSION4|Dims|HZ|Standard$4",
        "entity=model|DIMENSION4|Dims|Standard|MyStandard",
        "entity=model|DIMENSION6|Dims|HZ|ISO-25", "entity=model|LEADER|Dims||Standard",
        "entity=paper|DIMENSION0|Paper|Standard|PaperDim", "textstyle=MyText", "textstyle=Other"})
    EXPECT_TRUE(Has(facts, f)) << f;
  for (const char* f : {"textstyle=Orphan", "dimstyle=Unused", "block=UNUSED"})
    EXPECT_FALSE(Has(facts, f)) << f;
}

TEST_F(UnitTxtStyle, APressWithoutTargetClosesAndChangesNothing) {
  LoadForeign();
  // Read before the command, because a press that goes through would set this variable to
  // Standard.
  const std::string dimtxsty = doc->GetVariable("DIMTXSTY").AsString();
  auto& dlg = FrmUnitTxtStyle::Instance();
  RunSteps("UnitDwg.TxtStyleUnit", {}, {[&](forms::Form&) {
             Act(dlg, "choose LstOldTxtStyle MyText");
             Act(dlg, "click CmdAct");
             EXPECT_FALSE(dlg.IsLoaded());
           }});
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(doc->GetVariable("DIMTXSTY").AsString(), dimtxsty);
  EXPECT_TRUE(doc->TextStyles().Has("Orphan"));
  EXPECT_TRUE(FirstOnLayer(*doc->ModelSpace(), "AcDbText", "Wall"));
  // The cast relies on FirstOnLayer having matched the class name "AcDbText".
  EXPECT_EQ(std::static_pointer_cast<cad::Text>(FirstOnLayer(*doc->ModelSpace(), "AcDbText", "Wall"))
                ->StyleName(),
            "MyText");
}

TEST_F(UnitTxtStyle, OnlyStandardStylesSetsTheDimensionTextStyleAndPurgesNothing) {
  doc->GetBlocks().Add({0, 0, 0}, "Spare")->AddLine({0, 0, 0}, {1, 1, 0});
  // The name starts with AC and so counts as standard, which keeps the old list empty although the
  // drawing has gained a style.
  doc->TextStyles().Add("ACStyle");
  auto& dlg = FrmUnitTxtStyle::Instance();
  RunSteps("UnitDwg.TxtStyleUnit", {}, {[&](forms::Form&) {
             EXPECT_TRUE(Rows(dlg.LstOldTxtStyle).empty());
             Act(dlg, "choose LstNewTxtStyle ZnAND");
             Act(dlg, "click CmdAct");
             EXPECT_FALSE(dlg.IsLoaded());
           }});
  EXPECT_EQ(doc->GetVariable("DIMTXSTY").AsString(), "Standard");
  // Differs from the layer dialog, where a press with an empty old list does purge and the same
  // block disappears.
  EXPECT_TRUE(doc->GetBlocks().Find("Spare"));
  EXPECT_EQ(doc->TextStyles().Item("ZnAND")->fontFile, "swissko.ttf");
}

TEST_F(UnitTxtStyle, ADimensionStyleTheDrawingLacksLeavesThatDimensionAlone) {
  // Leaves out the style meant for radial dimensions, so one kind has no style to go to while the
  // others do.
  LoadForeign("Standard$4");
  auto& dlg = FrmUnitTxtStyle::Instance();
  RunSteps("UnitDwg.TxtStyleUnit", {}, {[&](forms::Form&) {
             Act(dlg, "choose LstNewTxtStyle Standard");
             Act(dlg, "choose LstOldTxtStyle MyText");
             Act(dlg, "click CmdAct");
             Act(dlg, "close");
           }});
  EXPECT_TRUE(Messages().empty());
  const auto facts = SavedFacts();
  // The radial dimension stays in ISO-25, yet the merge goes on: the diametric one still gets
  // Standard$3 and the text still moves to the target.
  EXPECT_TRUE(Has(facts, "entity=model|DIMENSION4|Dims|Standard|ISO-25"));
  EXPECT_TRUE(Has(facts, "entity=model|DIMENSION3|Dims|Standard|Standard$3"));
  EXPECT_TRUE(Has(facts, "entity=model|TEXT|Wall|Standard|"));
}

using UnitDimStyle = SheetTablesTest;

// This command has no dialog to step through, just a closing message, so Run with a scripted
// answer is enough. Which styles survive depends on use: ISO-25 is held by the leader and PaperDim
// by the paper space dimension, while MyStandard loses its last user and goes.
TEST_F(UnitDimStyle, UnifiesModelSpaceDimensionsAndDeletesOtherStyles) {
  LoadForeign();
  Run("UnitDwg.DimStyleUnit", {}, "answer ok\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{"[反馈信息] 转换已顺利完成！"});
  const auto facts = SavedFacts();
  for (const char* f :
       {"audit_errors=0", "entity=model|DIMENSION0|DIM|Standard|Standard$0",
        "entity=model|DIMENSION1|DIM|Standard|Standard$0", "entity=model|DIMENSION2|DIM|Standard|Standard$2",
        "entity=model|DIMENSION5|DIM|Standard|Standard$2", "entity=model|DIMENSION3|DIM|Standard|Standard$3",
        "entity=model|DIMENSION4|DIM|Standard|Standard$4", "entity=model|DIMENSION6|DIM|Standard|Standard",
        // leaders and paper space are not dimensions of model space
        "entity=model|LEADER|Dims||ISO-25", "entity=paper|DIMENSION0|Paper|Standard|PaperDim",
        "dimstyle=ISO-25", "dimstyle=PaperDim", "dimstyle=Standard$3", "layer=DIM"})
    EXPECT_TRUE(Has(facts, f)) << f;
  // Has would be content with one matching line; the count proves that both radial dimensions
  // moved, including the one in MyStandard that the text style merge leaves alone. Ordinate
  // dimensions, too, are treated differently here and go to plain Standard.
  EXPECT_EQ(Count(facts, "entity=model|DIMENSION4|DIM|"), 2);
  for (const char* f : {"dimstyle=MyStandard", "dimstyle=Unused"}) EXPECT_FALSE(Has(facts, f)) << f;
}

// Styles are checked before the first change, so a missing one leaves no DIM layer, no deleted
// style and no moved dimension. The single message names the style in place of the completion
// text.
TEST_F(UnitDimStyle, AMissingStyleIsNamedAndNothingChanges) {
  LoadForeign("Standard$3");
  Run("UnitDwg.DimStyleUnit", {}, "answer ok\n");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"[反馈信息] 图中缺少标注样式：Standard$3，请先建立这些样式！"});
  EXPECT_FALSE(doc->Layers().Has("DIM"));
  EXPECT_TRUE(doc->DimStyles().Has("Unused"));
  // Reads as an implication: if the entity is a dimension, it is still on Dims; other entities
  // pass whatever their layer.
  for (const auto& e : *doc->ModelSpace())
    EXPECT_TRUE(!cad::IsDimension(e->Kind()) || e->Layer() == "Dims") << e->ObjectName();
}

// Without LoadForeign the drawing has no foreign dimensions to convert, yet the command must still
// make the DIM layer and report completion.
TEST_F(UnitDimStyle, AnEmptyDrawingEndsWithTheMessage) {
  Run("UnitDwg.DimStyleUnit", {}, "answer ok\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{"[反馈信息] 转换已顺利完成！"});
  EXPECT_TRUE(doc->Layers().Has("DIM"));
}

}  // namespace
}  // namespace KvCADLib02::testing
