// The centre-line cross and the hexagon-head views against the worked examples, and the
// active layer put back on every path.
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures.h"
#include "services/KvCAD.h"
#include "services/Standards.h"
#include "services/ZnCAD.h"

namespace {

using kv::cad::Arc;
using kv::cad::Circle;
using kv::cad::Line;
using kv::cad::Point3;
using kv::cad::Polyline2d;
using kv::vb::Variant;

constexpr double kTol = 5e-5;
const double kTwoPi = 8 * std::atan(1.0);

Variant Pt(double x, double y, double z = 0) {
  return Variant(kv::vb::Array{Variant(x), Variant(y), Variant(z)});
}

// Angles compared on the circle.
void ExpectAngle(double actual, double expected) {
  double d = std::fmod(actual - expected, kTwoPi);
  if (d > kTwoPi / 2) d -= kTwoPi;
  if (d < -kTwoPi / 2) d += kTwoPi;
  EXPECT_NEAR(d, 0, kTol) << actual << " vs " << expected;
}

void ExpectPoint(const Point3& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, kTol);
  EXPECT_NEAR(p.y, y, kTol);
  EXPECT_NEAR(p.z, z, kTol);
}

class HeadViews : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* l : {"CEN", "OBJ", "DIM"}) kv::services::CreateStandardLayer(l, *host.doc);
    host.doc->SetActiveLayer(host.doc->Layers().Item("DIM"));
    block = host.doc->GetBlocks().Add(Point3{0, 0, 0}, "GB5782-M10");
  }
  template <class T>
  std::shared_ptr<T> At(int i) {
    auto e = std::dynamic_pointer_cast<T>(block->Item(i));
    EXPECT_TRUE(e) << "entity " << i;
    return e;
  }
  std::string Active() { return host.doc->ActiveLayer()->Name(); }
  Variant Doc() { return Variant(kv::vb::ObjectPtr(host.doc)); }
  Variant Blk() { return Variant(kv::vb::ObjectPtr(block)); }

  kvtest::Host host;
  std::shared_ptr<kv::cad::Block> block;
  kv::services::KvCAD kv;
  kv::services::ZnCAD zn;
};

TEST_F(HeadViews, CentreLineCross) {
  kv.DrawCenLineC(Pt(10, 20, 5), 10, Blk(), Doc());
  ASSERT_EQ(block->Count(), 2);
  auto h = At<Line>(0), v = At<Line>(1);
  ExpectPoint(h->StartPoint(), 3.5, 20, 0);
  ExpectPoint(h->EndPoint(), 16.5, 20, 0);
  ExpectPoint(v->StartPoint(), 10, 13.5, 0);
  ExpectPoint(v->EndPoint(), 10, 26.5, 0);
  EXPECT_EQ(h->Layer(), "CEN");
  EXPECT_EQ(v->Layer(), "CEN");
  EXPECT_EQ(Active(), "DIM");
}

TEST_F(HeadViews, EndViewOfSizeTen) {
  kv.DrawHeadC(Pt(0, 0, 0), 10, Blk(), Doc());
  ASSERT_EQ(block->Count(), 2);
  auto poly = At<Polyline2d>(0);
  const auto c = poly->Coordinates();
  ASSERT_EQ(c.size(), 21u);
  const double expected[7][2] = {{-5, 2.886753}, {0, 5.773501}, {5, 2.886753}, {5, -2.886753},
                                 {0, -5.773501}, {-5, -2.886753}, {-5, 2.886753}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(c[3 * i], expected[i][0], 1e-6) << i;
    EXPECT_NEAR(c[3 * i + 1], expected[i][1], 1e-6) << i;
  }
  auto circle = At<Circle>(1);
  EXPECT_DOUBLE_EQ(circle->Radius(), 5);
  EXPECT_EQ(poly->Layer(), "OBJ");
  EXPECT_EQ(circle->Layer(), "OBJ");
  EXPECT_EQ(Active(), "DIM");
}

TEST_F(HeadViews, EndViewOfAFractionalWidthIsDrawnTrue) {
  // the view scales with s: 5.5 is the size-ten view times 0.55, not a rounded 6
  kv.DrawHeadC(Pt(0, 0, 0), 5.5, Blk(), Doc());
  ASSERT_EQ(block->Count(), 2);
  const auto c = At<Polyline2d>(0)->Coordinates();
  ASSERT_EQ(c.size(), 21u);
  EXPECT_NEAR(c[0], -2.75, 1e-9);
  EXPECT_NEAR(c[4], 5.773501 * 0.55, 1e-6);
  EXPECT_DOUBLE_EQ(At<Circle>(1)->Radius(), 2.75);
}

struct ArcExpect {
  double cx, cy, r, start, end;
};

void ExpectArc(const std::shared_ptr<Arc>& a, const ArcExpect& e) {
  ASSERT_TRUE(a);
  ExpectPoint(a->Center(), e.cx, e.cy, 0);
  EXPECT_NEAR(a->Radius(), e.r, kTol);
  ExpectAngle(a->StartAngle(), e.start);
  ExpectAngle(a->EndAngle(), e.end);
}

TEST_F(HeadViews, SideViewTowardPlusX) {
  kv.DrawHeadZ(Pt(0, 0), 3, 1, 12, 7, 1, Blk(), "OBJ", Doc());
  ASSERT_EQ(block->Count(), 7);
  const double ys[4] = {6, -6, 3, -3};
  for (int i = 0; i < 4; ++i) {
    auto l = At<Line>(i);
    ExpectPoint(l->StartPoint(), 0, ys[i], 0);
    ExpectPoint(l->EndPoint(), 6, ys[i], 0);
  }
  ExpectArc(At<Arc>(4), {5.375, 4.5, 1.625, -1.1760, 1.1760});
  ExpectArc(At<Arc>(5), {2, 0, 5, -0.6435, 0.6435});
  ExpectArc(At<Arc>(6), {5.375, -4.5, 1.625, -1.1760, 1.1760});
  for (int i = 0; i < 7; ++i) EXPECT_EQ(block->Item(i)->Layer(), "OBJ");
  EXPECT_EQ(Active(), "DIM");
}

TEST_F(HeadViews, SideViewTowardMinusXIsTheMirrorImage) {
  kv.DrawHeadZ(Pt(0, 0), 3, 1, 12, 7, -1, Blk(), "OBJ", Doc());
  ASSERT_EQ(block->Count(), 7);
  ExpectPoint(At<Line>(0)->EndPoint(), -6, 6, 0);
  ExpectArc(At<Arc>(5), {-2, 0, 5, 2.4981, 3.7851});
  // each arc passes through its apex at the end face x = -7
  for (int i = 4; i < 7; ++i) {
    auto a = At<Arc>(i);
    const double mid = a->StartAngle() + std::fmod(a->EndAngle() - a->StartAngle() + kTwoPi, kTwoPi) / 2;
    EXPECT_NEAR(a->Center().x + a->Radius() * std::cos(mid), -7, 1e-4) << i;
  }
}

struct DegenerateSide {
  const char* what;
  double s1, s2;
  int16_t orient;
};

class HeadViewsDegenerate : public HeadViews,
                            public ::testing::WithParamInterface<DegenerateSide> {};

// Ends and apex on one vertical, or the two ends of an arc in one point: the centre has no
// value, and the call fails after the four lines.
TEST_P(HeadViewsDegenerate, SideViewFailsAfterTheLines) {
  const auto& c = GetParam();
  EXPECT_THROW(kv.DrawHeadZ(Pt(0, 0), c.s1, c.s2, 12, 7, c.orient, Blk(), "OBJ", Doc()),
               kv::vb::Error)
      << c.what;
  EXPECT_EQ(block->Count(), 4) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadViewsDegenerate,
                         ::testing::Values(DegenerateSide{"no chamfer", 3, 0, 1},
                                           DegenerateSide{"Orient 0", 3, 1, 0},
                                           DegenerateSide{"s1 = e/2", 6, 1, 1}));

TEST_F(HeadViews, MissingLayerDrawsNothingAndKeepsTheActiveLayer) {
  auto doc = kv::cad::Document::Create();
  kv::services::CreateStandardLayer("DIM", *doc);
  doc->SetActiveLayer(doc->Layers().Item("DIM"));
  auto blk = doc->GetBlocks().Add(Point3{0, 0, 0}, "X");
  EXPECT_THROW(kv.DrawCenLineC(Pt(0, 0), 10, Variant(kv::vb::ObjectPtr(blk)),
                               Variant(kv::vb::ObjectPtr(doc))),
               kv::vb::Error);
  EXPECT_EQ(blk->Count(), 0);
  EXPECT_EQ(doc->ActiveLayer()->Name(), "DIM");
}

TEST_F(HeadViews, AHostFailureAfterTheSwitchStillRestoresTheActiveLayer) {
  // a zero size: the circle of radius 0 is refused after the polyline was added
  EXPECT_THROW(kv.DrawHeadC(Pt(0, 0, 0), 0, Blk(), Doc()), kv::vb::Error);
  EXPECT_EQ(Active(), "DIM");
  // a deleted container refuses the first line
  auto gone = host.doc->GetBlocks().Add(Point3{0, 0, 0}, "GONE");
  gone->Delete();
  EXPECT_THROW(kv.DrawCenLineC(Pt(0, 0), 10, Variant(kv::vb::ObjectPtr(gone)), Doc()),
               kv::vb::Error);
  EXPECT_EQ(Active(), "DIM");
}

TEST_F(HeadViews, BadArgumentsRaise) {
  EXPECT_THROW(kv.DrawHeadC(Variant(kv::vb::Array{Variant(0.0), Variant(0.0)}), 10, Blk(), Doc()),
               kv::vb::Error);  // no Z: subscript out of range
  EXPECT_THROW(kv.DrawCenLineC(Pt(0, 0), 10, Variant(kv::vb::ObjectPtr()), Doc()), kv::vb::Error);
  EXPECT_EQ(block->Count(), 0);
}

TEST_F(HeadViews, ZnCADDrawsTheSameFromPointObjects) {
  const auto& lib = host.app->Library();
  Variant p(kv::vb::ObjectPtr(lib.CreatePoint(10, 20, 5)));
  zn.DrawCenLineC(p, 10, Blk(), Doc());
  ExpectPoint(At<Line>(0)->StartPoint(), 3.5, 20, 0);
  ExpectPoint(At<Line>(1)->EndPoint(), 10, 26.5, 0);
  Variant q(kv::vb::ObjectPtr(lib.CreatePoint(0, 0, 3)));
  zn.DrawHeadC(q, 10, Blk(), Doc());
  const auto c = At<Polyline2d>(2)->Coordinates();
  for (size_t i = 2; i < c.size(); i += 3) EXPECT_DOUBLE_EQ(c[i], 3);
  ExpectPoint(At<Circle>(3)->Center(), 0, 0, 3);
  zn.DrawHeadZ(q, 3, 1, 12, 7, 1, Blk(), "OBJ", Doc());
  ExpectArc(At<Arc>(9), {2, 0, 5, -0.6435, 0.6435});
  EXPECT_EQ(Active(), "DIM");
  EXPECT_THROW(zn.DrawHeadC(Pt(0, 0, 0), 10, Blk(), Doc()), kv::vb::Error);  // not a point object
}

// ---- standard layers and text styles
TEST(StandardLayers, NewStandardLayersGetColourAndLinetype) {
  auto doc = kv::cad::Document::Create();
  struct Row {
    const char* name;
    int color;
    const char* linetype;
  };
  for (const Row& r : {Row{"CEN", 1, "CENTER"}, Row{"HID", 4, "HIDDEN"}, Row{"PHA", 5, "PHANTOM"},
                       Row{"OBJ", 7, "Continuous"}, Row{"DIM", 3, "Continuous"},
                       Row{"BOM", 3, "Continuous"}}) {
    kv::services::CreateStandardLayer(r.name, *doc);
    auto l = doc->Layers().Find(r.name);
    ASSERT_TRUE(l) << r.name;
    EXPECT_EQ(l->Name(), r.name);
    EXPECT_EQ(l->Color(), r.color) << r.name;
    EXPECT_EQ(l->Linetype(), r.linetype) << r.name;
  }
}

TEST(StandardLayers, AStandardNameInOtherCaseGetsTheDefaults) {
  auto doc = kv::cad::Document::Create();
  kv::services::CreateStandardLayer("Cen", *doc);
  auto l = doc->Layers().Item("Cen");
  EXPECT_EQ(l->Name(), "Cen");
  EXPECT_EQ(l->Color(), 7);
  EXPECT_EQ(l->Linetype(), "Continuous");
  EXPECT_FALSE(doc->Linetypes().Has("CENTER"));
}

TEST(StandardLayers, AnExistingLayerIsLeftAlone) {
  auto doc = kv::cad::Document::Create();
  doc->Layers().Add("cen")->SetColor(2);
  kv::services::CreateStandardLayer("CEN", *doc);
  EXPECT_EQ(doc->Layers().Item("CEN")->Name(), "cen");
  EXPECT_EQ(doc->Layers().Item("CEN")->Color(), 2);
}

TEST(StandardLayers, ALinetypeInOtherCaseFailsSilently) {
  auto doc = kv::cad::Document::Create();
  doc->Linetypes().Add("Center");
  kv::services::CreateStandardLayer("CEN", *doc);
  auto l = doc->Layers().Find("CEN");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Color(), 7);
  EXPECT_EQ(l->Linetype(), "Continuous");
}

TEST(StandardLayers, NothingForADocumentIsIgnored) {
  kv::services::KvCAD kv;
  EXPECT_NO_THROW(kv.CreateLayer("OBJ", Variant(kv::vb::ObjectPtr())));
  EXPECT_NO_THROW(kv.CreateTxtStyle("HZ", Variant()));
}

TEST(StandardTextStyles, FontsAndWidth) {
  auto doc = kv::cad::Document::Create();
  kv::services::CreateStandardTextStyle("HZ", *doc);
  auto hz = doc->TextStyles().Item("HZ");
  EXPECT_EQ(hz->fontFile, "Txt.shx");
  EXPECT_EQ(hz->BigFontFile, "HZTXT.shx");
  EXPECT_DOUBLE_EQ(hz->Width, 0.7);
  kv::services::CreateStandardTextStyle("Romand", *doc);
  EXPECT_EQ(doc->TextStyles().Item("Romand")->fontFile, "TIMES.ttf");
  EXPECT_EQ(doc->TextStyles().Item("Romand")->BigFontFile, "");
  kv::services::CreateStandardTextStyle("Other", *doc);
  EXPECT_DOUBLE_EQ(doc->TextStyles().Item("Other")->Width, 1.0);
  kv::services::CreateStandardTextStyle("standard", *doc);
  EXPECT_EQ(doc->TextStyles().Item("Standard")->fontFile, "txt.shx");
}

TEST(StandardTextStyles, AnExistingStyleInOtherCaseIsLeftAlone) {
  auto doc = kv::cad::Document::Create();
  doc->TextStyles().Add("hz");
  kv::services::CreateStandardTextStyle("HZ", *doc);
  EXPECT_EQ(doc->TextStyles().Item("HZ")->fontFile, "txt.shx");
  EXPECT_EQ(doc->TextStyles().Count(), 2);
}

}  // namespace
