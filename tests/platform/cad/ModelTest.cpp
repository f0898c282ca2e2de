// Blocks, tables, names, attributes, purge.
#include <gtest/gtest.h>

#include "platform/cad/Document.h"

namespace kv::cad {
namespace {

using kv::vb::Error;
using kv::vb::Variant;

class ModelTest : public ::testing::Test {
 protected:
  std::shared_ptr<Document> doc = Document::Create();
  Blocks& blocks = doc->GetBlocks();
  std::shared_ptr<Block> ms = doc->ModelSpace();
};

int ErrorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    EXPECT_FALSE(e.Description().empty());
    return e.Number();
  }
  return 0;
}

TEST(SymbolNames, HostRules) {
  struct Case { std::string name; bool ok; };
  const Case cases[] = {
      {"ZnMXBQ517-20100", true}, {"链轮", true}, {"Standard$2", true}, {"A B", true},
      {"", false}, {"a<b", false}, {"a>b", false}, {"a/b", false}, {"a\\b", false},
      {"a\"b", false}, {"a:b", false}, {"a;b", false}, {"a?b", false}, {"a*b", false},
      {"a|b", false}, {"a=b", false}, {"a`b", false}, {"a,b", false}, {"a\nb", false},
      {"a\tb", false}, {std::string(255, 'x'), true}, {std::string(256, 'x'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidSymbolName(c.name), c.ok) << c.name;
}

TEST_F(ModelTest, BlocksAddReusesExistingNameIgnoringCase) {
  auto a = blocks.Add({1, 2, 0}, "ZnHole1");
  a->AddLine({0, 0, 0}, {1, 0, 0});
  auto b = blocks.Add({9, 9, 0}, "ZNHOLE1");
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->Count(), 1);
  EXPECT_EQ(b->Origin(), (Point3{1, 2, 0}));
  EXPECT_EQ(blocks.FindExact("ZNHOLE1"), nullptr);
  EXPECT_EQ(ErrorNumber([&] { blocks.Add({}, "bad:name"); }), 5);
}

TEST_F(ModelTest, RenameRepointsEveryReference) {
  auto def = blocks.Add({}, "Old");
  auto outer = blocks.Add({}, "Outer");
  auto r1 = ms->InsertBlock({0, 0, 0}, "Old", 1, 1, 1, 0);
  auto r2 = outer->InsertBlock({5, 0, 0}, "old", 1, 1, 1, 0);
  def->SetName("New");
  EXPECT_EQ(r1->Name(), "New");
  EXPECT_EQ(r2->Name(), "New");
  EXPECT_EQ(ErrorNumber([&] { def->SetName("Outer"); }), 440);
  EXPECT_EQ(ErrorNumber([&] { ms->SetName("X"); }), 440);
  // Lookups follow the new name, and the old one is free again.
  EXPECT_EQ(blocks.Find("NEW"), def);
  EXPECT_EQ(blocks.Find("Old"), nullptr);
  EXPECT_NE(blocks.Add({}, "old"), def);
  def->SetName("new");  // a change of letter case only
  EXPECT_EQ(blocks.FindExact("new"), def);
}

TEST_F(ModelTest, DeleteRefusedWhileReferencedAnywhere) {
  auto inner = blocks.Add({}, "Inner");
  auto outer = blocks.Add({}, "Outer");
  outer->InsertBlock({}, "Inner", 1, 1, 1, 0);
  EXPECT_EQ(ErrorNumber([&] { inner->Delete(); }), 440);
  auto ref = doc->PaperSpace()->InsertBlock({}, "Outer", 1, 1, 1, 0);
  EXPECT_EQ(ErrorNumber([&] { outer->Delete(); }), 440);
  ref->Delete();
  outer->Delete();
  EXPECT_EQ(blocks.Find("Outer"), nullptr);
  inner->Delete();
  EXPECT_EQ(ErrorNumber([&] { inner->Count(); }), 440);
  EXPECT_EQ(ErrorNumber([&] { blocks.Remove("*Model_Space"); }), 440);
}

TEST_F(ModelTest, BlockBuildLeavesNothingBehindOnFailure) {
  try {
    BlockBuild build(blocks, {}, "Partial");
    build->AddLine({}, {1, 1, 0});
    build->AddCircle({}, -1);  // fails
    build.Commit();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 5);
  }
  EXPECT_EQ(blocks.Find("Partial"), nullptr);
  {
    BlockBuild build(blocks, {}, "Done");
    build->AddLine({}, {1, 1, 0});
    build.Commit();
  }
  ASSERT_NE(blocks.Find("Done"), nullptr);
  EXPECT_EQ(blocks.Find("Done")->Count(), 1);
  EXPECT_EQ(ErrorNumber([&] { BlockBuild again(blocks, {}, "DONE"); }), 440);
}

TEST_F(ModelTest, NewEntitiesTakeCurrentLayerInsideBlocks) {
  auto cen = doc->Layers().Add("CEN");
  auto def = blocks.Add({}, "B");
  doc->SetActiveLayer(cen);
  auto line = def->AddLine({}, {1, 0, 0});
  auto text = ms->AddText("x", {}, 2.5);
  EXPECT_EQ(line->Layer(), "CEN");
  EXPECT_EQ(text->Layer(), "CEN");
  EXPECT_EQ(line->Color(), 256);
  EXPECT_EQ(line->Linetype(), "ByLayer");
  doc->SetVariable("clayer", Variant("0"));
  EXPECT_EQ(def->AddCircle({}, 1)->Layer(), "0");
  EXPECT_EQ(ErrorNumber([&] { line->SetLayer("NOPE"); }), 440);
  line->SetLayer("cen");
  EXPECT_EQ(line->Layer(), "CEN");
}

TEST_F(ModelTest, LayerDeleteRefusals) {
  auto used = doc->Layers().Add("USED");
  auto attrOnly = doc->Layers().Add("ATTR");
  auto free = doc->Layers().Add("FREE");
  auto cur = doc->Layers().Add("CUR");
  auto def = blocks.Add({}, "T");
  def->AddLine({}, {1, 0, 0})->SetLayer("USED");
  auto attdef = def->AddAttribute(3, 0, "", {}, "TAG", "v");
  auto ref = ms->InsertBlock({}, "T", 1, 1, 1, 0);
  ref->GetAttributes().at(0)->SetLayer("ATTR");
  doc->SetActiveLayer(cur);
  for (const char* name : {"0", "DEFPOINTS", "CUR", "USED", "ATTR"})
    EXPECT_EQ(ErrorNumber([&] { doc->Layers().Delete(name); }), 440) << name;
  doc->Layers().Delete("free");
  EXPECT_EQ(doc->Layers().Find("FREE"), nullptr);
  EXPECT_EQ(ErrorNumber([&] { free->Color(); }), 440);
  (void)used; (void)attrOnly; (void)attdef;
}

TEST_F(ModelTest, TextAndDimStyleDeleteRefusals) {
  auto hz = doc->TextStyles().Add("HZ");
  hz->fontFile = "txt.shx";
  hz->BigFontFile = "hztxt.shx";
  doc->TextStyles().Add("ByDimStyle");
  doc->TextStyles().Add("Unused");
  doc->DimStyles().Add("Standard$2")->SetVar("DIMTXSTY", Variant("ByDimStyle"));
  doc->DimStyles().Add("Spare");
  ms->AddText("x", {}, 3)->SetStyleName("HZ");
  auto dim = ms->AddDimAligned({0, 0, 0}, {10, 0, 0}, {5, 5, 0});
  dim->SetStyleName("Standard$2");
  for (const char* n : {"Standard", "HZ", "ByDimStyle"})
    EXPECT_EQ(ErrorNumber([&] { doc->TextStyles().Delete(n); }), 440) << n;
  doc->TextStyles().Delete("Unused");
  for (const char* n : {"Standard", "Standard$2"})
    EXPECT_EQ(ErrorNumber([&] { doc->DimStyles().Delete(n); }), 440) << n;
  doc->DimStyles().Delete("Spare");
  EXPECT_EQ(ErrorNumber([&] { dim->SetStyleName("Missing"); }), 440);
}

TEST_F(ModelTest, LinetypesLoadFromBuiltIns) {
  auto center = doc->Linetypes().Load("center", "acad.lin");
  EXPECT_EQ(center->Name(), "CENTER");
  EXPECT_DOUBLE_EQ(center->PatternLength(), 50.8);
  EXPECT_EQ(ErrorNumber([&] { doc->Linetypes().Load("CENTER", "acad.lin"); }), 440);
  EXPECT_EQ(ErrorNumber([&] { doc->Linetypes().Load("WAVY", "acad.lin"); }), 440);
  for (const char* n : {"HIDDEN", "PHANTOM"}) EXPECT_NE(doc->Linetypes().Load(n, "acad.lin"), nullptr);
  auto layer = doc->Layers().Add("CEN");
  layer->SetLinetype("Center");
  EXPECT_EQ(layer->Linetype(), "CENTER");
  EXPECT_EQ(ErrorNumber([&] { doc->Linetypes().Delete("CENTER"); }), 440);
  doc->Linetypes().Delete("PHANTOM");
}

TEST_F(ModelTest, AttributesFollowDefinitionOrderAndInsertion) {
  auto def = blocks.Add({10, 0, 0}, "Title");
  def->AddAttribute(7, acAttributeModeVerify, "代号", {20, 0, 0}, "代号", "A1");
  def->AddLine({}, {1, 0, 0});
  auto second = def->AddAttribute(7, acAttributeModeInvisible, "", {10, 5, 0}, "图样", "B");
  second->SetAlignment(acAlignmentMiddleCenter);
  second->SetTextAlignmentPoint({12, 5, 0});
  def->AddAttribute(7, acAttributeModeConstant, "", {0, 0, 0}, "CONST", "C");
  auto ref = ms->InsertBlock({100, 100, 0}, "Title", 2, 2, 2, 1.5707963267948966);
  auto attrs = ref->GetAttributes();
  ASSERT_EQ(attrs.size(), 2u);  // constant definitions make no reference
  EXPECT_EQ(attrs[0]->TagString(), "代号");
  EXPECT_EQ(attrs[1]->TagString(), "图样");
  EXPECT_EQ(attrs[0]->TextString(), "A1");
  EXPECT_DOUBLE_EQ(attrs[0]->Height(), 14);
  EXPECT_NEAR(attrs[0]->InsertionPoint().x, 100, 1e-9);  // (20-10)*2 rotated 90°
  EXPECT_NEAR(attrs[0]->InsertionPoint().y, 120, 1e-9);
  EXPECT_NEAR(attrs[0]->Rotation(), 1.5707963267948966, 1e-12);
  EXPECT_NEAR(attrs[1]->TextAlignmentPoint().x, 90, 1e-9);
  EXPECT_NEAR(attrs[1]->TextAlignmentPoint().y, 104, 1e-9);
  EXPECT_TRUE(attrs[1]->Invisible());
  EXPECT_TRUE(ref->HasAttributes());
}

TEST_F(ModelTest, XDataOnBlockDefinitionsRegistersTheApp) {
  auto def = blocks.Add({}, "ZnAsmName1");
  def->SetXData({{1001, Variant("ProductID")}, {1000, Variant("Q517")}, {1000, Variant("")}});
  auto all = def->GetXData("");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].value.AsString(), "");
  EXPECT_NE(doc->RegisteredApplications().Find("ProductID"), nullptr);
  def->SetXData({{1001, Variant("ProductID")}, {1000, Variant("Q518")}});
  EXPECT_EQ(def->GetXData("productid").size(), 2u);
  EXPECT_EQ(ErrorNumber([&] { def->SetXData({{1000, Variant("no app")}}); }), 5);
  EXPECT_EQ(ErrorNumber([&] { doc->RegisteredApplications().Delete("ProductID"); }), 440);
}

TEST_F(ModelTest, PurgeRemovesOneNestingLevelPerPass) {
  auto leaf = blocks.Add({}, "Leaf");
  auto mid = blocks.Add({}, "Mid");
  auto top = blocks.Add({}, "Top");
  mid->InsertBlock({}, "Leaf", 1, 1, 1, 0);
  top->InsertBlock({}, "Mid", 1, 1, 1, 0);
  blocks.Add({}, "Kept");
  ms->InsertBlock({}, "Kept", 1, 1, 1, 0);
  doc->SendCommand("purge\rb\r\rn\r");
  EXPECT_EQ(blocks.Find("Top"), nullptr);
  EXPECT_NE(blocks.Find("Mid"), nullptr);
  doc->SendCommand("-PURGE\rB\r\rN\r");
  EXPECT_EQ(blocks.Find("Mid"), nullptr);
  doc->SendCommand("-purge\ra\r\rn\r");
  EXPECT_EQ(blocks.Find("Leaf"), nullptr);
  EXPECT_NE(blocks.Find("Kept"), nullptr);
  (void)leaf;
}

TEST_F(ModelTest, SendCommandRefusesOtherText) {
  for (const char* t : {"erase\r", "purge\ra\r", "", "undo\r2\r"}) {
    try {
      doc->SendCommand(t);
      ADD_FAILURE() << t;
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_NE(e.Description().find("不支持"), std::string::npos);
    }
  }
}

TEST_F(ModelTest, DimStyleSaveCopiesCurrentVariables) {
  doc->SetVariable("DIMTXT", Variant(3.5));
  doc->SetVariable("DimDec", Variant(int16_t{1}));
  doc->SendCommand("-dimstyle\rs\rstandard\ry\r");
  auto st = doc->DimStyles().Item("Standard");
  EXPECT_DOUBLE_EQ(st->Var("DIMTXT").AsDouble(), 3.5);
  EXPECT_EQ(st->Var("DIMDEC").AsInteger(), 1);
}

TEST_F(ModelTest, VariablesAreCaseInsensitiveAndTyped) {
  EXPECT_EQ(doc->GetVariable("Pickbox").AsInteger(), 3);
  doc->SetVariable("PickBox", Variant(5.0));
  EXPECT_EQ(doc->GetVariable("PICKBOX").Type(), kv::vb::VarType::Integer);
  EXPECT_FALSE(doc->Vars().Find("PICKBOX")->saved);
  EXPECT_TRUE(doc->Vars().Find("DIMSCALE")->saved);
  EXPECT_EQ(ErrorNumber([&] { doc->GetVariable("NOSUCHVAR"); }), 5);
  EXPECT_EQ(ErrorNumber([&] { doc->SetVariable("DIMSCALE", Variant("abc")); }), 13);
  EXPECT_EQ(ErrorNumber([&] { doc->SetVariable("CLAYER", Variant("missing")); }), 440);
}

TEST_F(ModelTest, HandlesAreUniqueAndFindTheirObjects) {
  auto a = ms->AddLine({}, {1, 0, 0});
  auto b = ms->AddLine({}, {2, 0, 0});
  EXPECT_NE(a->Handle(), b->Handle());
  EXPECT_EQ(doc->HandleToObject(a->Handle()), a);
  auto def = blocks.Add({}, "H");
  EXPECT_EQ(doc->HandleToObject(def->Handle()), def);
  auto refused = std::make_shared<Line>();
  EXPECT_EQ(ErrorNumber([&] { ms->AppendEntity(refused, a->Handle()); }), 440);
  ms->AppendEntity(refused, {});  // the refusal left it free to append
  EXPECT_EQ(refused->OwnerBlock(), ms.get());
  b->Delete();
  EXPECT_EQ(ErrorNumber([&] { doc->HandleToObject(b->Handle()); }), 440);

  // A record given the handle a file names lets its old one go; a handle in use is refused
  // and leaves the record as it was.
  auto layer0 = doc->Layers().Find("0");
  const std::string old = layer0->Handle();
  doc->Layers().AddRaw("0", "7A1");
  EXPECT_EQ(doc->HandleToObject("7A1"), layer0);
  EXPECT_EQ(ErrorNumber([&] { doc->HandleToObject(old); }), 440);
  EXPECT_EQ(ErrorNumber([&] { doc->Layers().AddRaw("0", a->Handle()); }), 440);
  EXPECT_EQ(doc->HandleToObject("7A1"), layer0);
}

TEST_F(ModelTest, ErasedObjectsRaise) {
  auto line = ms->AddLine({}, {1, 0, 0});
  line->Delete();
  const std::vector<std::function<void()>> calls = {
      [&] { line->StartPoint(); }, [&] { line->SetLayer("0"); }, [&] { line->Delete(); },
      [&] { line->Mirror({}, {1, 0, 0}); }, [&] { line->Update(); },
      [&] { line->GetXData(""); }};
  for (const auto& c : calls) EXPECT_EQ(ErrorNumber(c), 440);
  EXPECT_EQ(ms->Count(), 0);
}

}  // namespace
}  // namespace kv::cad
