// Inserting a drawing file as a block: frames and parameter tables are drawings of their own,
// written by our writer and placed into the user's drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dxf/Dxf.h"
#include "platform/vb/Error.h"
#include "tests/platform/dxf/DxfTestSupport.h"

namespace kv::dxf {
namespace {

namespace cad = kv::cad;
using cad::Point3;
using kv::vb::Variant;
using testing::TempDir;

int ErrorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const kv::vb::Error& e) {
    EXPECT_FALSE(e.Description().empty());
    return e.Number();
  }
  return 0;
}

// A parameter-table drawing: base point (100, 50), lines on its own layer, a nested title
// block with xdata, attribute definitions in a fixed order and a text in its own style.
class InsertFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Install();
    // Each case its own folder: ctest runs them side by side.
    dir = TempDir() + "/insert-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    path = dir + "/链轮.dxf";
    auto src = cad::Document::Create();
    src->SetVariable("INSBASE", cad::VariantFromPoint({100, 50, 0}));
    auto frame = src->Layers().Add("图框");
    frame->SetColor(3);
    auto hz = src->TextStyles().Add("HZ");
    hz->fontFile = "Txt.shx";
    hz->BigFontFile = "HZTXT.shx";
    hz->Width = 0.7;
    auto title = src->GetBlocks().Add({}, "标题栏");
    title->AddLine({0, 0, 0}, {180, 0, 0})->SetLayer("图框");
    title->SetXData({{1001, Variant("ProductID")}, {1000, Variant("Q517")}, {1000, Variant("")}});
    auto ms = src->ModelSpace();
    ms->AddLine({100, 50, 0}, {200, 50, 0})->SetLayer("图框");
    ms->InsertBlock({100, 50, 0}, "标题栏", 1, 1, 1, 0);
    auto t = ms->AddText("齿数", {110, 60, 0}, 5);
    t->SetStyleName("HZ");
    ms->AddAttribute(7, cad::acAttributeModeVerify, "齿数", {120, 50, 0}, "Z", "17");
    ms->AddAttribute(7, cad::acAttributeModeInvisible, "", {130, 50, 0}, "代号", "A1");
    ms->AddAttribute(7, cad::acAttributeModeVerify, "", {140, 50, 0}, "Z", "二");
    WriteFile(*src, path);
  }
  std::string dir, path;
  std::shared_ptr<cad::Document> doc = cad::Document::Create();
};

TEST_F(InsertFile, FileBecomesADefinitionNamedAfterItsStem) {
  auto ref = doc->ModelSpace()->InsertBlock({0, 0, 0}, path, 2, 2, 1, 0);
  EXPECT_EQ(ref->Name(), "链轮");
  auto def = ref->Definition();
  EXPECT_EQ(def->Origin(), (Point3{100, 50, 0}));
  EXPECT_EQ(def->Count(), 6);
  // What the contents need came along.
  EXPECT_EQ(doc->Layers().Item("图框")->Color(), 3);
  EXPECT_EQ(doc->TextStyles().Item("HZ")->BigFontFile, "HZTXT.shx");
  auto title = doc->GetBlocks().Find("标题栏");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetXData("ProductID").size(), 3u);
  EXPECT_TRUE(doc->RegisteredApplications().Has("ProductID"));
}

TEST_F(InsertFile, AttributesFollowDefinitionOrderAndTheInsertion) {
  auto ref = doc->ModelSpace()->InsertBlock({10, 20, 0}, path, 2, 2, 1, 0);
  auto attrs = ref->GetAttributes();
  struct Want { const char* tag; const char* value; double x; bool invisible; };
  const Want want[] = {
      {"Z", "17", 10 + 2 * 20, false},
      {"代号", "A1", 10 + 2 * 30, true},
      {"Z", "二", 10 + 2 * 40, false},
  };
  ASSERT_EQ(attrs.size(), std::size(want));
  for (size_t i = 0; i < attrs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(attrs[i]->TagString(), want[i].tag);
    EXPECT_EQ(attrs[i]->TextString(), want[i].value);
    EXPECT_NEAR(attrs[i]->InsertionPoint().x, want[i].x, 1e-9);
    EXPECT_NEAR(attrs[i]->InsertionPoint().y, 20, 1e-9);
    EXPECT_DOUBLE_EQ(attrs[i]->Height(), 14);
    EXPECT_EQ(attrs[i]->Invisible(), want[i].invisible);
  }
}

TEST_F(InsertFile, SecondInsertReusesTheDefinitionAndTheDrawingSavesWhole) {
  auto a = doc->ModelSpace()->InsertBlock({0, 0, 0}, path, 1, 1, 1, 0);
  // A later edit of the file does not change a definition already in the drawing.
  std::filesystem::remove(path);
  auto b = doc->ModelSpace()->InsertBlock({300, 0, 0}, dir + "/链轮.dwg", 1, 1, 1, 0);
  EXPECT_EQ(a->Definition(), b->Definition());
  const std::string saved = dir + "/host.dxf";
  doc->SaveAs(saved);
  auto back = cad::Document::Create();
  ReadFile(*back, saved);
  int refs = 0;
  for (const auto& e : *back->ModelSpace())
    if (e->Kind() == cad::EntityKind::BlockReference) {
      ++refs;
      auto r = std::static_pointer_cast<cad::BlockReference>(e);
      EXPECT_EQ(r->Name(), "链轮");
      EXPECT_EQ(r->GetAttributes().size(), 3u);
    }
  EXPECT_EQ(refs, 2);
  EXPECT_EQ(back->GetBlocks().Item("链轮")->Origin(), (Point3{100, 50, 0}));
  auto v = testing::Ezdxf(saved);
  EXPECT_EQ(v.exitCode, 0) << v.output;
}

TEST_F(InsertFile, BadFilesLeaveTheDrawingAsItWas) {
  const std::string broken = dir + "/broken.dxf";
  {
    std::ofstream out(broken, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n";
  }
  struct Case { std::string file; int error; };
  const Case cases[] = {
      {dir + "/missing.dxf", 53},
      {broken, 321},
      {dir + "/bad|name.dxf", 5},
  };
  const int blocksBefore = doc->GetBlocks().Count();
  const int layersBefore = doc->Layers().Count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ErrorNumber([&] { doc->ModelSpace()->InsertBlock({}, c.file, 1, 1, 1, 0); }),
              c.error);
    EXPECT_EQ(doc->GetBlocks().Count(), blocksBefore);
    EXPECT_EQ(doc->Layers().Count(), layersBefore);
    EXPECT_EQ(doc->ModelSpace()->Count(), 0);
  }
}


// What the merges and markers leave in a drawing survives a save: empty unreferenced marker
// definitions with their xdata, the layer of a reference's end-of-sequence record, and a kept
// foreign record after it was moved.
TEST(SavedEdits, MarkersSequenceEndsAndMovedRecordsSurvive) {
  auto doc = cad::Document::Create();
  doc->Layers().Add("新层");
  auto marker = doc->GetBlocks().Add({}, "ZnAsmName001");
  marker->SetXData({{1001, Variant("ProductID")}, {1000, Variant("Q517-20100")}, {1000, Variant("")}});
  auto def = doc->GetBlocks().Add({}, "ZnHole1");
  def->AddAttribute(3.5, cad::acAttributeModeVerify, "", {}, "N", "1");
  auto ref = doc->ModelSpace()->InsertBlock({}, "ZnHole1", 1, 1, 1, 0);
  ref->SetLayer("新层");
  ref->WillChange();
  ref->seqendLayer = "新层";
  auto spline = std::make_shared<cad::OpaqueEntity>("SPLINE");
  spline->Groups() = {{100, "AcDbEntity"}, {8, "0"}, {100, "AcDbSpline"},
                      {70, "8"}, {71, "1"}, {72, "4"}, {73, "2"}, {74, "0"},
                      {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"},
                      {10, "0"}, {20, "0"}, {30, "0"}, {10, "10"}, {20, "0"}, {30, "0"}};
  doc->ModelSpace()->AppendEntity(spline);
  spline->Move({0, 0, 0}, {5, 7, 0});
  const std::string path = TempDir() + "/saved-edits.dxf";
  WriteFile(*doc, path);

  auto back = cad::Document::Create();
  ReadFile(*back, path);
  auto m = back->GetBlocks().Find("ZnAsmName001");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Count(), 0);
  auto x = m->GetXData("");
  ASSERT_EQ(x.size(), 3u);
  EXPECT_EQ(x[1].value.AsString(), "Q517-20100");
  EXPECT_EQ(x[2].value.AsString(), "");
  std::shared_ptr<cad::BlockReference> r;
  std::shared_ptr<cad::OpaqueEntity> sp;
  for (const auto& e : *back->ModelSpace()) {
    if (e->Kind() == cad::EntityKind::BlockReference) r = std::static_pointer_cast<cad::BlockReference>(e);
    if (e->Kind() == cad::EntityKind::Opaque) sp = std::static_pointer_cast<cad::OpaqueEntity>(e);
  }
  ASSERT_TRUE(r);
  EXPECT_EQ(r->seqendLayer, "新层");
  ASSERT_TRUE(sp);
  std::vector<std::string> xs;
  for (const auto& g : sp->Groups())
    if (g.code == 10 || g.code == 20) xs.push_back(g.value);
  EXPECT_EQ(xs, (std::vector<std::string>{"5", "7", "15", "7"}));
  auto v = testing::Ezdxf(path);
  EXPECT_EQ(v.exitCode, 0) << v.output;
  EXPECT_TRUE(v.Has("xdata", "BLOCK_RECORD:ZnAsmName001|ProductID|1000:Q517-20100;1000:")) << v.output;
  EXPECT_EQ(v.Count("modelspace.SPLINE"), 1);
}

}  // namespace
}  // namespace kv::dxf
