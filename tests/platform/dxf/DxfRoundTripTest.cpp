/*
 * Saves one varied drawing and checks that it comes back intact, both through the project's own
 * reader and through ezdxf, an independent DXF library. SetUp builds the document in memory and
 * writes it to a file named after the running test; the fixture tests read that file and compare
 * it with the document or with literals taken from SetUp. Expected counts and positions follow
 * from what SetUp adds and in which order, so a change there has to be matched in the tests. The
 * remaining tests stand alone: failed saves, text that imitates file structure, and drawing files
 * used after Install().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "platform/dxf/Dxf.h"
#include "platform/dxf/Groups.h"
#include "platform/vb/Error.h"
#include "tests/platform/dxf/DxfTestSupport.h"

namespace kv::dxf {
namespace {

namespace cad = kv::cad;
using cad::Point3;
using kv::vb::Variant;
using testing::Ezdxf;
using testing::TempDir;

// Tallies entities by ObjectName. A kind that does not occur has no entry, so comparing two maps
// finds lost, added and changed kinds alike, but says nothing about order.
std::map<std::string, int> CountKinds(const cad::Block& b) {
  std::map<std::string, int> n;
  for (const auto& e : b) n[e->ObjectName()]++;
  return n;
}

// A drawing with one of every kind the model writes, Chinese in names, tags and values,
// extended data on an entity and on a block definition.
class RoundTrip : public ::testing::Test {
 protected:
  // Order matters here: linetypes are loaded before a layer names them, the text style exists
  // before a text uses it, and the block has its attribute definitions before it is inserted,
  // since the reference's attributes are indexed right afterwards.
  void SetUp() override {
    doc = cad::Document::Create();
    auto& d = *doc;
    d.Linetypes().Load("CENTER", "acad.lin");
    d.Linetypes().Load("HIDDEN", "acad.lin");
    auto obj = d.Layers().Add("轮廓线");
    obj->SetColor(7);
    auto cen = d.Layers().Add("CEN");
    cen->SetColor(1);
    cen->SetLinetype("CENTER");
    d.Layers().Add("冻结")->SetFreeze(true);
    d.Layers().Add("锁定")->SetLock(true);
    d.Layers().Add("关闭")->SetLayerOn(false);
    auto hz = d.TextStyles().Add("HZ");
    hz->fontFile = "txt.shx";
    hz->BigFontFile = "hztxt.shx";
    hz->Width = 0.7;
    d.SetVariable("DIMSCALE", 2.5);

    auto ms = d.ModelSpace();
    auto line = ms->AddLine({0, 0, 0}, {100, 50, 0});
    line->SetLayer("CEN");
    // Extended data starts with its application name under 1001; the values after it cover a
    // string, a 16-bit integer, a real and a point. With the name that makes six entries, the
    // number the reading test expects.
    line->SetXData({{1001, Variant("KVCAD")}, {1000, Variant("中文值")}, {1000, Variant("")},
                    {1070, Variant(int16_t{5})}, {1040, Variant(2.5)},
                    {1010, Variant(kv::vb::Array{Variant(1.0), Variant(2.0), Variant(3.0)})}});
    ms->AddArc({10, 10, 0}, 5, 0.25, 2.5);
    ms->AddCircle({-10, 5, 0}, 3)->SetColor(3);
    ms->AddEllipse({0, -20, 0}, {8, 0, 0}, 0.5);
    // Flat x, y, z triples: twelve numbers make four vertices, the last on top of the first. The
    // lightweight polyline below takes x, y pairs instead, so its six numbers make three vertices.
    auto heavy = ms->AddPolyline({0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 0, 0});
    // A bulge belongs to the segment that starts at the given vertex and is the tangent of a
    // quarter of the arc's angle: 0.5 gives 4·atan(0.5), about 106 degrees. The negative bulge
    // further down turns clockwise.
    heavy->SetBulge(1, 0.5);
    heavy->SetWidth(0, 0.5, 1.0);
    auto lw = ms->AddLightWeightPolyline({0, 0, 20, 0, 20, 20});
    lw->SetBulge(0, -0.25);
    lw->SetClosed(true);
    ms->AddPoint({1, 2, 0});
    auto t = ms->AddText("技术要求", {5, 5, 0}, 3.5);
    t->SetStyleName("HZ");
    // Alignment is set before the alignment point, as in AutoCAD, where that point has no effect
    // on left-aligned text.
    t->SetAlignment(cad::acAlignmentMiddleCenter);
    t->SetTextAlignmentPoint({50, 60, 0});
    // Holds a real line break and a literal "^J". In the file a line break is itself written as
    // "^J", so the literal caret has to be escaped as "^ " or the reader would return two line
    // breaks.
    ms->AddText("第一行\n第二行 ^J 不是换行", {0, 80, 0}, 2.5);
    // Mixes the MTEXT paragraph code \P with a plain line break; both come back as \P, so this
    // string is not expected to return unchanged.
    ms->AddMText({0, 100, 0}, 80, "一\\P二\n三");

    auto def = d.GetBlocks().Add({0, 0, 0}, "ZnMXB001");
    def->AddLine({0, 0, 0}, {180, 0, 0});
    def->AddAttribute(3.5, cad::acAttributeModeNormal, "代号", {2, 2, 0}, "代号", "Q517");
    def->AddAttribute(3.5, cad::acAttributeModeInvisible, "名称", {40, 2, 0}, "名称", "");
    def->SetXData({{1001, Variant("ProductID")}, {1000, Variant("Q517-201")}, {1000, Variant("")}});
    auto ref = ms->InsertBlock({0, 200, 0}, "ZnMXB001", 1, 1, 1, 0);
    // Index 1 is the second definition added, the invisible one. Giving the reference its own
    // value shows that attributes are saved from the reference and not from the definition's
    // default.
    ref->GetAttributes()[1]->SetTextString("齿轮轴");

    auto solid = ms->AddHatch(cad::acHatchPatternTypePreDefined, "SOLID", true);
    auto boundary = ms->AddPolyline({0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 0, 0});
    // The bulge must be set before the loop is appended below, so that the hatch takes in the
    // curved edge; a later test looks for 0.5 on the first vertex of the loop.
    boundary->SetBulge(0, 0.5);
    solid->AppendOuterLoop({boundary});
    auto ansi = ms->AddHatch(cad::acHatchPatternTypePreDefined, "ANSI31", true);
    auto square = ms->AddLightWeightPolyline({30, 0, 40, 0, 40, 10, 30, 10});
    square->SetClosed(true);
    ansi->AppendOuterLoop({square});
    ansi->SetPatternAngle(1.570795);
    ansi->SetPatternScale(2);
    orphan = ms->AddHatch(cad::acHatchPatternTypePreDefined, "ANSI31", true);
    auto gone = ms->AddLine({50, 0, 0}, {60, 0, 0});
    auto l2 = ms->AddLine({60, 0, 0}, {55, 8, 0});
    auto l3 = ms->AddLine({55, 8, 0}, {50, 0, 0});
    // The three lines close a triangle: (50,0) to (60,0) to (55,8) and back to (50,0). Deleting
    // one of them leaves two, so with the very first line the model space holds three LINE
    // entities.
    orphan->AppendOuterLoop({gone, l2, l3});
    gone->Delete();  // the hatch outlives its boundary: no dangling links may be written

    // The first of five dimensions of different types. Only this one gets tolerances and a prefix,
    // and the detail test finds it again by its kind.
    auto dim = ms->AddDimRotated({0, 0, 0}, {40, 0, 0}, {20, -10, 0}, 0);
    dim->SetToleranceDisplay(cad::acTolDeviation);
    dim->SetToleranceUpperLimit(0.02);
    dim->SetToleranceLowerLimit(0.01);
    dim->SetTextPrefix("%%c");
    ms->AddDimAligned({0, 0, 0}, {30, 40, 0}, {-5, 25, 0});
    ms->AddDimRadial({0, 0, 0}, {10, 0, 0}, 5)->SetTextOverride("R10");
    ms->AddDimDiametric({-10, 0, 0}, {10, 0, 0}, 5);
    ms->AddDim3PointAngular({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {8, 8, 0});
    ms->AddLeader({0, 0, 0, 10, 10, 0, 20, 10, 0});
    // Text outside model space: it must be counted under paper space and must not raise the model
    // space TEXT count above two.
    d.PaperSpace()->AddText("图纸空间", {10, 10, 0}, 5);
    // one file per test, so tests may run in parallel
    path = TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dxf";
    WriteFile(d, path);
  }

  // The document as built, kept unsaved-over as the reference side of the comparisons.
  std::shared_ptr<cad::Document> doc;
  std::shared_ptr<cad::Hatch> orphan;
  std::string path;
};

// Compares the tallies first, then looks up each model space entity by its old handle. The tally
// alone would miss entities that swapped layers or colours; the lookup alone would miss extra
// entities in the copy.
TEST_F(RoundTrip, OurReaderGetsEveryEntityBack) {
  auto back = cad::Document::Create();
  ReadFile(*back, path);
  EXPECT_EQ(CountKinds(*back->ModelSpace()), CountKinds(*doc->ModelSpace()));
  EXPECT_EQ(CountKinds(*back->PaperSpace()), CountKinds(*doc->PaperSpace()));
  auto def = back->GetBlocks().Find("ZnMXB001");
  ASSERT_TRUE(def);
  EXPECT_EQ(CountKinds(*def), CountKinds(*doc->GetBlocks().Find("ZnMXB001")));
  // Handles survive, so HandleToObject keeps working across a save.
  for (const auto& e : *doc->ModelSpace()) {
    auto same = back->EntityByHandle(e->Handle());
    ASSERT_TRUE(same) << e->ObjectName() << " " << e->Handle();
    EXPECT_EQ(same->ObjectName(), e->ObjectName());
    EXPECT_EQ(same->Layer(), e->Layer());
    EXPECT_EQ(same->Color(), e->Color());
  }
}

// Checks what entities merely refer to: layers with their states, the text style, the linetype
// pattern and a header variable. The pattern is compared with the original document, since its
// numbers come from the linetype file and not from this test.
TEST_F(RoundTrip, TablesAndHeaderSurvive) {
  auto back = cad::Document::Create();
  ReadFile(*back, path);
  auto cen = back->Layers().Item("CEN");
  EXPECT_EQ(cen->Color(), 1);
  EXPECT_EQ(cen->Linetype(), "CENTER");
  EXPECT_TRUE(back->Layers().Item("冻结")->Freeze());
  EXPECT_TRUE(back->Layers().Item("锁定")->Lock());
  EXPECT_FALSE(back->Layers().Item("关闭")->LayerOn());
  auto hz = back->TextStyles().Item("HZ");
  EXPECT_EQ(hz->BigFontFile, "hztxt.shx");
  EXPECT_DOUBLE_EQ(hz->Width, 0.7);
  EXPECT_EQ(back->Linetypes().Item("CENTER")->pattern, doc->Linetypes().Item("CENTER")->pattern);
  EXPECT_DOUBLE_EQ(back->GetVariable("DIMSCALE").AsDouble(), 2.5);
}

// Collects the texts in drawing order, the block reference and the first line, then compares them
// with the literals of SetUp.
TEST_F(RoundTrip, TextsAttributesAndXDataSurvive) {
  auto back = cad::Document::Create();
  ReadFile(*back, path);
  std::vector<std::string> texts;
  std::shared_ptr<cad::BlockReference> ref;
  std::shared_ptr<cad::Line> line;
  for (const auto& e : *back->ModelSpace()) {
    if (auto t = std::dynamic_pointer_cast<cad::Text>(e)) texts.push_back(t->TextString());
    if (auto m = std::dynamic_pointer_cast<cad::MText>(e)) texts.push_back(m->TextString());
    if (auto r = std::dynamic_pointer_cast<cad::BlockReference>(e)) ref = r;
    // Keeps the first line only, because that is the one carrying extended data; the later lines
    // belong to the triangle around the third hatch.
    if (auto l = std::dynamic_pointer_cast<cad::Line>(e); l && !line) line = l;
  }
  // The single-line text returns exactly, line break and literal "^J" included, while the plain
  // line break in the MTEXT has become \P.
  EXPECT_EQ(texts, (std::vector<std::string>{"技术要求", "第一行\n第二行 ^J 不是换行", "一\\P二\\P三"}));
  ASSERT_TRUE(ref);
  auto attrs = ref->GetAttributes();
  ASSERT_EQ(attrs.size(), 2u);
  EXPECT_EQ(attrs[0]->TagString(), "代号");
  EXPECT_EQ(attrs[0]->TextString(), "Q517");
  EXPECT_EQ(attrs[1]->TextString(), "齿轮轴");
  EXPECT_TRUE(attrs[1]->Invisible());
  ASSERT_TRUE(line);
  auto x = line->GetXData("KVCAD");
  // One entry for the application name and five values. The assertion stops the test before the
  // indexing below could run past the end.
  ASSERT_EQ(x.size(), 6u);
  EXPECT_EQ(x[1].value.AsString(), "中文值");
  EXPECT_EQ(x[2].value.AsString(), "");
  EXPECT_EQ(x[3].value.AsInteger(), 5);
  EXPECT_DOUBLE_EQ(x[4].value.AsDouble(), 2.5);
  EXPECT_EQ(cad::PointFromVariant(x[5].value), (Point3{1, 2, 3}));
  auto bx = back->GetBlocks().Item("ZnMXB001")->GetXData("");
  ASSERT_EQ(bx.size(), 3u);
  EXPECT_EQ(bx[1].value.AsString(), "Q517-201");
  EXPECT_EQ(bx[2].value.AsString(), "");
}

// Picks entities by type and position: hatches in the order they were added (solid, ANSI31, the
// one that lost its boundary), and the first polyline and first text, which are the ones SetUp
// gave special properties.
TEST_F(RoundTrip, GeometryAndAnnotationDetailsSurvive) {
  auto back = cad::Document::Create();
  ReadFile(*back, path);
  std::vector<std::shared_ptr<cad::Hatch>> hatches;
  std::shared_ptr<cad::Dimension> rotated;
  std::shared_ptr<cad::Polyline2d> heavy;
  std::shared_ptr<cad::Text> aligned;
  for (const auto& e : *back->ModelSpace()) {
    if (auto h = std::dynamic_pointer_cast<cad::Hatch>(e)) hatches.push_back(h);
    if (auto d = std::dynamic_pointer_cast<cad::Dimension>(e); d && e->Kind() == cad::EntityKind::RotatedDimension)
      rotated = d;
    if (auto p = std::dynamic_pointer_cast<cad::Polyline2d>(e); p && !heavy) heavy = p;
    if (auto t = std::dynamic_pointer_cast<cad::Text>(e); t && !aligned) aligned = t;
  }
  ASSERT_EQ(hatches.size(), 3u);
  EXPECT_TRUE(hatches[0]->IsSolid());
  ASSERT_EQ(hatches[0]->Loops().size(), 1u);
  EXPECT_DOUBLE_EQ(hatches[0]->Loops()[0].vertices[0].bulge, 0.5);
  EXPECT_EQ(hatches[1]->PatternName(), "ANSI31");
  // DXF stores pattern angles in degrees, so the radians pass through two conversions and are
  // compared with a tolerance instead of exactly.
  EXPECT_NEAR(hatches[1]->PatternAngle(), 1.570795, 1e-9);
  EXPECT_DOUBLE_EQ(hatches[1]->PatternScale(), 2);
  // ANSI31 consists of a single family of parallel lines.
  EXPECT_EQ(hatches[1]->PatternLines().size(), 1u);
  EXPECT_FALSE(hatches[2]->AssociativeHatch()) << "the boundary was deleted";
  ASSERT_TRUE(rotated);
  EXPECT_EQ(rotated->ToleranceDisplay(), cad::acTolDeviation);
  EXPECT_DOUBLE_EQ(rotated->ToleranceUpperLimit(), 0.02);
  EXPECT_DOUBLE_EQ(rotated->ToleranceLowerLimit(), 0.01);
  EXPECT_EQ(rotated->TextPrefix(), "%%c");
  // With rotation 0 the dimension measures along x, from 0 to 40.
  EXPECT_DOUBLE_EQ(rotated->Measurement(), 40);
  ASSERT_TRUE(heavy);
  EXPECT_DOUBLE_EQ(heavy->GetBulge(1), 0.5);
  double sw = 0, ew = 0;
  heavy->GetWidth(0, sw, ew);
  EXPECT_DOUBLE_EQ(sw, 0.5);
  EXPECT_DOUBLE_EQ(ew, 1.0);
  ASSERT_TRUE(aligned);
  EXPECT_EQ(aligned->Alignment(), cad::acAlignmentMiddleCenter);
  EXPECT_EQ(aligned->TextAlignmentPoint(), (Point3{50, 60, 0}));
  EXPECT_EQ(aligned->StyleName(), "HZ");
}

// Guards against errors that our writer and reader share, which a round trip through our own code
// cannot show. The audit must find nothing to report and nothing to repair.
TEST_F(RoundTrip, EzdxfReadsTheSameDrawing) {
  auto v = Ezdxf(path);
  ASSERT_EQ(v.exitCode, 0) << v.output;
  EXPECT_EQ(v.Get("version"), "AC1021");
  EXPECT_EQ(v.Count("audit_errors"), 0) << v.output;
  EXPECT_EQ(v.Count("audit_fixes"), 0) << v.output;
  for (const auto& [type, n] :
       std::map<std::string, int>{{"LINE", 3}, {"ARC", 1}, {"CIRCLE", 1}, {"ELLIPSE", 1}, {"POLYLINE", 2},
                                  {"LWPOLYLINE", 2}, {"POINT", 1}, {"TEXT", 2}, {"MTEXT", 1}, {"INSERT", 1},
                                  {"HATCH", 3}, {"DIMENSION", 5}, {"LEADER", 1}})
    EXPECT_EQ(v.Count("modelspace." + type), n) << type << "\n" << v.output;
  EXPECT_EQ(v.Count("paperspace.TEXT"), 1);
  EXPECT_EQ(v.Count("block.ZnMXB001.ATTDEF"), 2);
  EXPECT_TRUE(v.Has("attrib", "ZnMXB001|代号|Q517"));
  EXPECT_TRUE(v.Has("attrib", "ZnMXB001|名称|齿轮轴"));
  // The application name has its own field here, so only the values after the 1001 entry are
  // listed, as code and value joined by semicolons.
  EXPECT_TRUE(v.Has("xdata", "BLOCK_RECORD:ZnMXB001|ProductID|1000:Q517-201;1000:")) << v.output;
  EXPECT_TRUE(v.Has("xdata", "LINE|KVCAD|1000:中文值;1000:;1070:5;1040:2.5;1010:[1.0, 2.0, 3.0]")) << v.output;
  EXPECT_TRUE(v.Has("text", "技术要求"));
  // The line break appears as a backslash and an n, because a fact has to fit on one line of the
  // tool's output.
  EXPECT_TRUE(v.Has("text", "第一行\\n第二行 ^J 不是换行"));
  // DXF marks a layer that is off by a negative colour number, and the colour is the first field
  // of this fact. The last two fields are frozen and locked, which the next two checks read from
  // the end.
  EXPECT_EQ(v.Get("layer.关闭").substr(0, 1), "-");
  EXPECT_EQ(v.Get("layer.冻结").substr(v.Get("layer.冻结").size() - 3), "1|0");
  EXPECT_EQ(v.Get("layer.锁定").substr(v.Get("layer.锁定").size() - 3), "0|1");
  EXPECT_EQ(v.Get("layer.CEN"), "1|CENTER|1|0|0");
  // Every dimension has its picture block.
  int pictures = 0;
  // Dimension pictures are blocks named *D and a suffix. "block." is six characters long, so the
  // search from index 6 looks for another dot after the name's start; keys like
  // block.ZnMXB001.ATTDEF, which count the contents of a block, are thereby skipped.
  for (const auto& [k, val] : v.facts)
    if (k.rfind("block.*D", 0) == 0 && k.find('.', 6) == std::string::npos) ++pictures;
  EXPECT_EQ(pictures, 5);
}

// Every record has its own handle and $HANDSEED lies above all of them, in a fresh drawing and
// in one saved again after reading (where kept and new handles mix).
TEST_F(RoundTrip, HandlesAreUniqueAndBelowTheSeed) {
  auto back = cad::Document::Create();
  ReadFile(*back, path);
  for (const std::string& text : {testing::Slurp(path), WriteString(*back)}) testing::ExpectHandlesSound(text);
}

// A second generation of the file: what was read is written and read again, then compared with the
// document from SetUp, so that losses in either pass show.
TEST_F(RoundTrip, SavingAgainKeepsEverything) {
  auto back = cad::Document::Create();
  ReadFile(*back, path);
  std::string again = TempDir() + "/roundtrip2.dxf";
  WriteFile(*back, again);
  auto third = cad::Document::Create();
  ReadFile(*third, again);
  EXPECT_EQ(CountKinds(*third->ModelSpace()), CountKinds(*doc->ModelSpace()));
  auto v = Ezdxf(again);
  EXPECT_EQ(v.exitCode, 0) << v.output;
  EXPECT_EQ(v.Count("modelspace.DIMENSION"), 5);
  int pictures = 0;
  for (const auto& [k, val] : v.facts)
    if (k.rfind("block.*D", 0) == 0 && k.find('.', 6) == std::string::npos) ++pictures;
  EXPECT_EQ(pictures, 5) << "pictures are made anew, not piled up";
}

// A save that fails must leave the earlier file byte for byte as it was and no partial file beside
// it. The NaN centre makes the second save throw after the first has succeeded.
TEST(WriteFile, FailureLeavesTheOldFileWhole) {
  auto doc = cad::Document::Create();
  doc->ModelSpace()->AddLine({0, 0, 0}, {1, 1, 0});
  std::string path = TempDir() + "/atomic.dxf";
  WriteFile(*doc, path);
  std::string before = testing::Slurp(path);
  doc->ModelSpace()->AddCircle({0, 0, 0}, 1)->SetCenter({std::numeric_limits<double>::quiet_NaN(), 0, 0});
  EXPECT_THROW(WriteFile(*doc, path), kv::vb::Error);
  EXPECT_EQ(testing::Slurp(path), before);
  // rfind with position 0 tests for a prefix: it gives 0 when the name starts with "atomic.dxf."
  // and npos otherwise. The plain atomic.dxf does not match, as nothing follows its extension.
  for (const auto& f : std::filesystem::directory_iterator(TempDir()))
    EXPECT_EQ(f.path().filename().string().rfind("atomic.dxf.", 0), std::string::npos) << f.path();
  // A missing directory must also fail with an error, and the message must name the file the user
  // asked for.
  try {
    WriteFile(*cad::Document::Create(), TempDir() + "/no/such/dir/x.dxf");
    ADD_FAILURE() << "no error";
  } catch (const kv::vb::Error& e) {
    EXPECT_NE(e.Description().find("x.dxf"), std::string::npos);
  }
}

TEST(WriteFile, ValuesCannotBreakTheFile) {
  auto doc = cad::Document::Create();
  auto ms = doc->ModelSpace();
  // Written out as is, these lines would form a group 0 with the value EOF and end the drawing
  // early. The control byte and the trailing caret test the escaping itself.
  const std::string nasty = "a\r\n  0\r\nEOF\r\nb\x01^";
  ms->AddText(nasty, {0, 0, 0}, 1);
  // The added 600 characters exceed the 250 that DXF puts into one MTEXT string group, so the text
  // has to be divided and joined again; the last character takes several bytes in UTF-8.
  ms->AddMText({0, 0, 0}, 10, nasty + std::string(600, 'x') + "中");
  std::string text = WriteString(*doc);
  auto back = cad::Document::Create();
  ReadString(*back, text);
  ASSERT_EQ(back->ModelSpace()->Count(), 2);
  EXPECT_EQ(std::dynamic_pointer_cast<cad::Text>(back->ModelSpace()->Item(0))->TextString(), nasty);
  // A carriage return and line feed together become a single \P, whereas the single-line text
  // above keeps both characters.
  EXPECT_EQ(std::dynamic_pointer_cast<cad::MText>(back->ModelSpace()->Item(1))->TextString(),
            "a\\P  0\\PEOF\\Pb\x01^" + std::string(600, 'x') + "中");
}

// Inserts a drawing file by its path, which makes a block named after the file without directory
// and extension, then saves the document and checks that the block definition is in the new file.
TEST(Install, DocumentsSaveAndInsertDrawingFilesThroughTheReader) {
  Install();
  auto doc = cad::Document::Create();
  auto ref = doc->ModelSpace()->InsertBlock({0, 0, 0}, testing::Fixture("r12_gbk.dxf"), 1, 1, 1, 0);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->Name(), "r12_gbk");
  EXPECT_EQ(ref->Definition()->Origin(), (Point3{5, 6, 0})) << "the base point is the file's $INSBASE";
  EXPECT_GT(ref->Definition()->Count(), 3);
  std::string path = TempDir() + "/saved.dxf";
  doc->SaveAs(path);
  auto back = cad::Document::Create();
  ReadFile(*back, path);
  EXPECT_TRUE(back->GetBlocks().Find("r12_gbk"));
}

}  // namespace
}  // namespace kv::dxf
