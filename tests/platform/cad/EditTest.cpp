// Entity edits, hatch pattern rule, dimensions, text placement, selection, undo.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/cad/Document.h"
#include "platform/cad/geom/TextMetrics.h"

namespace kv::cad {
namespace {

using kv::vb::Error;
using kv::vb::Variant;
constexpr double kPi = 3.141592653589793;

class EditTest : public ::testing::Test {
 protected:
  std::shared_ptr<Document> doc = Document::Create();
  std::shared_ptr<Block> ms = doc->ModelSpace();
};

TEST_F(EditTest, LineOffsetIsLeftPositiveAndZeroRefused) {
  auto line = ms->AddLine({0, 0, 0}, {10, 0, 0});
  line->SetLayer("0");
  auto left = line->Offset(2);
  auto right = line->Offset(-2);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NEAR(std::static_pointer_cast<Line>(left[0])->StartPoint().y, 2, 1e-12);
  EXPECT_NEAR(std::static_pointer_cast<Line>(right[0])->StartPoint().y, -2, 1e-12);
  EXPECT_EQ(ms->Count(), 3);
  EXPECT_THROW(line->Offset(0), Error);
}

TEST_F(EditTest, IntersectWithGivesFlatListOrNothing) {
  struct Case { Point3 a1, a2, b1, b2; geom::Extend ext; size_t values; };
  const Case cases[] = {
      {{0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, geom::Extend::None, 3},
      {{0, 0, 0}, {10, 0, 0}, {5, 1, 0}, {5, 5, 0}, geom::Extend::None, 0},
      {{0, 0, 0}, {10, 0, 0}, {5, 1, 0}, {5, 5, 0}, geom::Extend::ExtendBoth, 3},
      {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, geom::Extend::ExtendBoth, 0},
  };
  for (const auto& c : cases) {
    auto a = ms->AddLine(c.a1, c.a2);
    auto b = ms->AddLine(c.b1, c.b2);
    EXPECT_EQ(a->IntersectWith(*b, c.ext).size(), c.values);
  }
}

TEST_F(EditTest, MirrorOfBulgedPolylineNegatesBulgesAndKeepsSource) {
  auto pl = ms->AddPolyline({0, 1, 0, 10, 1, 0, 10, 3, 0});
  pl->SetBulge(0, 0.5);
  auto copy = std::static_pointer_cast<Polyline2d>(pl->Mirror({0, 0, 0}, {10, 0, 0}));
  EXPECT_EQ(copy->ObjectName(), "AcDb2dPolyline");
  EXPECT_DOUBLE_EQ(copy->GetBulge(0), -0.5);
  EXPECT_NEAR(copy->Coordinate(2).y, -3, 1e-12);
  EXPECT_DOUBLE_EQ(pl->GetBulge(0), 0.5);
  EXPECT_THROW(pl->SetBulge(3, 1), Error);
}

TEST_F(EditTest, BoundingBoxOfBulgedPolylineUsesTheArc) {
  // A 60° arc over a chord of 10: its height is r(1 - cos 30°) with r = 10.
  auto pl = ms->AddPolyline({0, 0, 0, 10, 0, 0});
  pl->SetBulge(0, std::tan(kPi / 12));
  Point3 lo, hi;
  pl->GetBoundingBox(lo, hi);
  // A positive bulge turns counter-clockwise, so going +X the arc lies below the chord.
  EXPECT_NEAR(lo.y, -10 * (1 - std::cos(kPi / 6)), 1e-9);
  EXPECT_NEAR(hi.y, 0, 1e-9);
  EXPECT_NEAR(lo.x, 0, 1e-9);
}

TEST_F(EditTest, BlockReferenceRotateMovesInsertionAndRotation) {
  doc->GetBlocks().Add({}, "B")->AddLine({0, 0, 0}, {1, 0, 0});
  auto ref = ms->InsertBlock({10, 0, 0}, "B", 1, 1, 1, 0);
  ref->Rotate({0, 0, 0}, kPi / 2);
  EXPECT_NEAR(ref->InsertionPoint().y, 10, 1e-12);
  EXPECT_NEAR(ref->Rotation(), kPi / 2, 1e-12);
}

// Hatch rule: mirror reflects the pattern; PatternAngle reports the reflected family's angle
// less ANSI31's 45°, in [0, π); setting the angle rebuilds.
TEST_F(EditTest, HatchMirrorRule) {
  auto pl = ms->AddPolyline({0, 1, 0, 10, 1, 0, 10, 5, 0, 0, 5, 0, 0, 1, 0});
  struct Case { double angle; Point3 m1, m2; double reported; };
  const Case cases[] = {
      {0, {0, 0, 0}, {10, 0, 0}, kPi / 2},
      {kPi / 2, {0, 0, 0}, {10, 0, 0}, 0},
      {0, {0, 0, 0}, {0, 10, 0}, kPi / 2},
  };
  for (const auto& c : cases) {
    auto h = ms->AddHatch(0, "ANSI31", true);
    h->AppendOuterLoop({pl});
    h->SetPatternAngle(c.angle);
    h->SetPatternScale(2);
    h->Evaluate();
    auto m = std::static_pointer_cast<Hatch>(h->Mirror(c.m1, c.m2));
    EXPECT_NEAR(m->PatternAngle(), c.reported, 1e-12);
    EXPECT_FALSE(m->AssociativeHatch());
    EXPECT_TRUE(h->AssociativeHatch());
    ASSERT_EQ(m->PatternLines().size(), 1u);
    // The effective line family is the reflection of the source's.
    const double src = h->PatternLines()[0].angle, got = m->PatternLines()[0].angle;
    const double theta = std::atan2(c.m2.y - c.m1.y, c.m2.x - c.m1.x);
    EXPECT_NEAR(std::sin(got - (2 * theta - src)), 0, 1e-12);
    // Setting "mirrored angle + π" rebuilds along the same family.
    m->SetPatternAngle(m->PatternAngle() + 3.14159);
    m->Evaluate();
    EXPECT_NEAR(std::sin(m->PatternLines()[0].angle - got), 0, 2e-5);
    EXPECT_NEAR(m->PatternScale(), 2, 1e-12);
  }
}

TEST_F(EditTest, HatchRefusesBadSettingsAndOpenLoops) {
  auto h = ms->AddHatch(0, "ANSI31", true);
  EXPECT_THROW(h->SetPatternScale(0), Error);
  EXPECT_THROW(ms->AddHatch(0, "NOSUCH", true), Error);
  EXPECT_THROW(h->Evaluate(), Error);  // no loop
  auto open = ms->AddPolyline({0, 0, 0, 10, 0, 0, 10, 5, 0});
  h->AppendOuterLoop({open});
  EXPECT_THROW(h->Evaluate(), Error);
  auto flat = ms->AddHatch(0, "SOLID", true);
  flat->AppendOuterLoop({ms->AddPolyline({0, 0, 0, 10, 0, 0, 0, 0, 0})});
  EXPECT_THROW(flat->Evaluate(), Error);
  auto circle = ms->AddHatch(0, "SOLID", true);
  circle->AppendOuterLoop({ms->AddCircle({0, 0, 0}, 6)});
  EXPECT_NO_THROW(circle->Evaluate());
  auto lines = ms->AddHatch(0, "SOLID", false);
  lines->AppendOuterLoop({ms->AddLine({0, 0, 0}, {4, 0, 0}), ms->AddLine({4, 0, 0}, {0, 3, 0}),
                          ms->AddLine({0, 3, 0}, {0, 0, 0})});
  EXPECT_NO_THROW(lines->Evaluate());
  EXPECT_THROW(h->AppendOuterLoop({ms->AddText("x", {}, 1)}), Error);
}

TEST_F(EditTest, DimensionMeasurementByKind) {
  struct Case { std::function<std::shared_ptr<Dimension>()> make; double m; const char* name; };
  const Case cases[] = {
      {[&] { return ms->AddDimRotated({0, 0, 0}, {30, 40, 0}, {0, 60, 0}, 0); }, 30,
       "AcDbRotatedDimension"},
      {[&] { return ms->AddDimRotated({0, 0, 0}, {30, 40, 0}, {-10, 0, 0}, kPi / 2); }, 40,
       "AcDbRotatedDimension"},
      {[&] { return ms->AddDimAligned({0, 0, 0}, {30, 40, 0}, {0, 10, 0}); }, 50,
       "AcDbAlignedDimension"},
      {[&] { return ms->AddDim3PointAngular({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 0}); },
       kPi / 2, "AcDb3PointAngularDimension"},
      {[&] { return ms->AddDimAngular({0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {6, 2, 0}); }, kPi / 4,
       "AcDb2LineAngularDimension"},
      {[&] { return ms->AddDimDiametric({-6, 0, 0}, {6, 0, 0}, 5); }, 12, "AcDbDiametricDimension"},
      {[&] { return ms->AddDimRadial({0, 0, 0}, {0, 6, 0}, 5); }, 6, "AcDbRadialDimension"},
      {[&] { return ms->AddDimOrdinate({7, 9, 0}, {7, 20, 0}, true); }, 7, "AcDbOrdinateDimension"},
  };
  for (const auto& c : cases) {
    auto d = c.make();
    EXPECT_NEAR(d->Measurement(), c.m, 1e-12) << c.name;
    EXPECT_EQ(d->ObjectName(), c.name);
  }
}

// Box rule: with arrows and text inside, a horizontal dimension's X extent is exactly its
// Measurement; with them outside, Measurement + 4·arrow + text width + 2·gap.
TEST_F(EditTest, DimensionBoxRule) {
  struct Case { double x1, x2; bool inside; };
  const Case cases[] = {{0, 40, true}, {12.5, 100.25, true}, {0, 3, false}, {-7.25, -4, false}};
  for (const auto& c : cases) {
    auto d = ms->AddDimRotated({c.x1, 0, 0}, {c.x2, 3, 0}, {0, 20, 0}, 0);
    Point3 lo, hi;
    d->GetBoundingBox(lo, hi);
    const double m = d->Measurement();
    const double expected = c.inside ? m
                                     : m + 4 * d->ArrowheadSize() + d->TextWidth() +
                                           2 * d->TextGap();
    EXPECT_EQ(hi.x - lo.x, expected) << c.x1 << " " << c.x2;
    // The text stands TextGap + TextHeight/2 above the dimension line.
    EXPECT_DOUBLE_EQ(d->TextPosition().y, 20 + d->TextGap() + d->TextHeight() / 2);
  }
}

TEST_F(EditTest, DimensionOverridesAndTolerances) {
  doc->DimStyles().Add("Standard$2");
  auto d = ms->AddDimAligned({0, 0, 0}, {10, 0, 0}, {5, 5, 0});
  d->SetTextPrefix("%%c");
  EXPECT_EQ(d->TextPrefix(), "%%c");
  EXPECT_EQ(d->DisplayedText(), "%%c10");
  d->SetToleranceDisplay(acTolDeviation);
  d->SetToleranceUpperLimit(0.02);
  d->SetToleranceLowerLimit(0.01);
  d->SetTolerancePrecision(3);
  d->SetToleranceSuppressTrailingZeros(true);
  EXPECT_EQ(d->ToleranceDisplay(), acTolDeviation);
  EXPECT_EQ(d->Overrides().at("DIMTOL").AsInteger(), 1);
  EXPECT_TRUE(d->ToleranceSuppressTrailingZeros());
  d->SetTextOverride("<>H7");
  EXPECT_EQ(d->DisplayedText(), "%%c10H7");
  d->SetStyleName("standard$2");
  EXPECT_EQ(d->StyleName(), "Standard$2");
  EXPECT_THROW(d->SetTextStyle("Nope"), Error);
  EXPECT_THROW(d->SetOverride("DIMNOSUCH", Variant(1.0)), Error);
}

// Text placement: with a non-left alignment the alignment point is the anchor and the
// insertion point follows from the metric.
TEST_F(EditTest, TextAlignmentDerivesInsertionPoint) {
  const double h = 3.5, wf = 0.7;
  const double w = MeasureText("GB5782", "txt.shx", "", h, wf).width;
  struct Case { int alignment; double dx, dy; };
  const Case cases[] = {
      {acAlignmentLeft, 0, 0},          {acAlignmentCenter, w / 2, 0},
      {acAlignmentRight, w, 0},         {acAlignmentMiddleCenter, w / 2, h / 2},
      {acAlignmentTopRight, w, h},      {acAlignmentBottomLeft, 0, 0},
      {acAlignmentMiddle, w / 2, h / 2},
  };
  for (const auto& c : cases) {
    auto t = ms->AddText("GB5782", {50, 60, 0}, h);
    t->SetScaleFactor(wf);
    t->SetAlignment(c.alignment);
    if (c.alignment != acAlignmentLeft) t->SetTextAlignmentPoint({100, 100, 0});
    const Point3 ip = t->InsertionPoint();
    if (c.alignment == acAlignmentLeft) {
      EXPECT_EQ(ip, (Point3{50, 60, 0}));
      continue;
    }
    EXPECT_NEAR(ip.x, 100 - c.dx, 1e-9) << c.alignment;
    EXPECT_NEAR(ip.y, 100 - c.dy, 1e-9) << c.alignment;
    Point3 lo, hi;
    t->GetBoundingBox(lo, hi);
    EXPECT_NEAR(hi.x - lo.x, w, 1e-9);
    EXPECT_NEAR(lo.x, 100 - c.dx, 1e-9);
  }
}

TEST_F(EditTest, TextWidthGrowsWithWidthFactor) {
  auto t = ms->AddText("螺栓M12", {}, 3.5);
  double last = 0;
  for (double wf : {0.5, 0.55, 0.6, 0.7, 1.0}) {
    t->SetScaleFactor(wf);
    Point3 lo, hi;
    t->GetBoundingBox(lo, hi);
    EXPECT_GT(hi.x - lo.x, last);
    last = hi.x - lo.x;
  }
  t->SetVisible(false);
  Point3 lo, hi;
  EXPECT_NO_THROW(t->GetBoundingBox(lo, hi));  // measuring texts are invisible
}

TEST_F(EditTest, CrossingSelectionWithDegenerateWindowsReachesBlockContents) {
  auto balloon = doc->GetBlocks().Add({}, "Balloon");
  balloon->AddCircle({0, 0, 0}, 6);
  balloon->AddLine({-6, 0, 0}, {6, 0, 0});
  auto ref = ms->InsertBlock({100, 50, 0}, "Balloon", 2, 2, 2, 0);
  auto shelf = ms->AddLine({0, 0, 0}, {20, 0, 0});
  auto set = doc->SelectionSets().Add("DelSys");
  struct Case { Point3 p1, p2; size_t count; };
  const Case cases[] = {
      {{100, 50, 0}, {100, 49, 0}, 1},   // zero width through the diameter line
      {{10, 0, 0}, {11, 1, 0}, 1},       // 1×1 on the shelf
      {{100, 50.5, 0}, {100.5, 51, 0}, 0},  // inside the circle, touching nothing
      {{-1, -1, 0}, {200, 200, 0}, 2},
  };
  for (const auto& c : cases) {
    set->Clear();
    set->Select(acSelectionSetCrossing, c.p1, c.p2);
    EXPECT_EQ(static_cast<size_t>(set->Count()), c.count);
  }
  set->Clear();
  set->Select(acSelectionSetWindow, {-1, -1, 0}, {21, 1, 0});
  ASSERT_EQ(set->Count(), 1);
  EXPECT_EQ(set->Item(0), shelf);
  auto prev = doc->SelectionSets().Add("Prev");
  prev->Select(acSelectionSetPrevious);
  EXPECT_EQ(prev->Count(), 1);
  EXPECT_THROW(doc->SelectionSets().Add("delsys"), Error);
  set->Erase();
  EXPECT_TRUE(shelf->IsErased());
  set->Delete();
  EXPECT_EQ(doc->SelectionSets().Find("DelSys"), nullptr);
  (void)ref;
}

TEST_F(EditTest, UndoReversesTheLastCommandStep) {
  auto keep = ms->AddLine({0, 0, 0}, {1, 0, 0});
  auto moved = ms->AddLine({0, 0, 0}, {2, 0, 0});
  std::vector<std::string> events;
  std::vector<int32_t> erased;
  doc->AddListener({[&](const std::string& n) { events.push_back("start " + n); },
                    [&](const std::string& n) { events.push_back("end " + n); },
                    [&](int32_t id) { erased.push_back(id); }, nullptr, nullptr});
  doc->StartCommand("ERASE");
  keep->Delete();
  moved->SetEndPoint({5, 5, 0});
  auto added = ms->AddCircle({}, 1);
  doc->EndCommand();
  EXPECT_EQ(events, (std::vector<std::string>{"start ERASE", "end ERASE"}));
  EXPECT_EQ(erased, (std::vector<int32_t>{keep->Ident().objectId}));
  doc->SendCommand("undo\r1\r");
  EXPECT_FALSE(keep->IsErased());
  EXPECT_EQ(moved->EndPoint(), (Point3{2, 0, 0}));
  EXPECT_TRUE(added->IsErased());
  ASSERT_EQ(ms->Count(), 2);
  EXPECT_EQ(ms->Item(0), keep);
  EXPECT_FALSE(doc->UndoLastStep());  // one step only
}

TEST_F(EditTest, UndoLeavesNothingOfWhatTheStepMadeAndErased) {
  auto kept = ms->AddLine({0, 0, 0}, {1, 0, 0});
  doc->StartCommand("MEASURE");
  auto scratch = ms->AddText("宽度", {0, 0, 0}, 5);
  scratch->Delete();
  auto drawn = ms->AddCircle({}, 1);
  doc->EndCommand();
  EXPECT_TRUE(doc->UndoLastStep());
  EXPECT_TRUE(scratch->IsErased());
  EXPECT_TRUE(drawn->IsErased());
  ASSERT_EQ(ms->Count(), 1);
  EXPECT_EQ(ms->Item(0), kept);
}

TEST_F(EditTest, UndoPutsTheBlockTableBack) {
  // Before: a definition "OLD" in use, "GONE" unused, "KEEP" to be renamed.
  doc->GetBlocks().Add({}, "OLD")->AddCircle({}, 1);
  auto gone = doc->GetBlocks().Add({}, "GONE");
  gone->AddLine({0, 0, 0}, {1, 1, 0});
  auto keep = doc->GetBlocks().Add({}, "KEEP");
  auto ref = ms->InsertBlock({5, 5, 0}, "OLD", 1, 1, 1, 0);
  auto names = [&] {
    std::vector<std::string> n;
    for (const auto& b : doc->GetBlocks()) n.push_back(b->Name());
    return n;
  };
  const auto before = names();
  doc->StartCommand("REBUILD");
  // A rebuild as the balloon commands do it: the new definition complete under a temporary
  // name, then swapped in; a failed build that removed itself; a rename; a removal.
  auto fresh = doc->GetBlocks().Add({}, "$NEW");
  fresh->AddLine({0, 0, 0}, {2, 0, 0});
  auto newRef = ms->InsertBlock({5, 5, 0}, "$NEW", 1, 1, 1, 0);
  ref->Delete();
  doc->GetBlocks().Item("OLD")->Delete();
  fresh->SetName("OLD");
  doc->GetBlocks().Add({}, "FAILED")->Delete();
  keep->SetName("KEPT");
  gone->Delete();
  doc->EndCommand();
  ASSERT_TRUE(doc->UndoLastStep());
  EXPECT_EQ(names(), before);
  EXPECT_FALSE(ref->IsErased());
  EXPECT_TRUE(newRef->IsErased());
  EXPECT_EQ(ref->Name(), "OLD");
  EXPECT_EQ(ref->Definition()->Entities()[0]->Kind(), EntityKind::Circle);
  EXPECT_FALSE(gone->IsErased());
  EXPECT_FALSE(gone->Entities()[0]->IsErased());
  EXPECT_EQ(doc->GetBlocks().Find("GONE"), gone);
  EXPECT_EQ(keep->Name(), "KEEP");
  EXPECT_FALSE(doc->GetBlocks().Find("$NEW"));
  for (const auto& e : ms->Entities())
    if (e->Kind() == EntityKind::BlockReference) {
      EXPECT_FALSE(static_cast<const BlockReference&>(*e).Definition()->IsErased());
    }
}

TEST_F(EditTest, UndoRestoresEditedAttributes) {
  doc->GetBlocks().Add({}, "T")->AddAttribute(3, 0, "", {}, "TAG", "old");
  auto ref = ms->InsertBlock({}, "T", 1, 1, 1, 0);
  doc->StartCommand("ATTEDIT");
  ref->GetAttributes()[0]->SetTextString("new");
  doc->EndCommand();
  EXPECT_TRUE(doc->UndoLastStep());
  EXPECT_EQ(ref->GetAttributes()[0]->TextString(), "old");
}

TEST_F(EditTest, ZoomExtentsCoversBlockContents) {
  doc->GetBlocks().Add({}, "C")->AddCircle({0, 0, 0}, 5);
  ms->InsertBlock({100, 100, 0}, "C", 2, 2, 2, 0);
  ms->AddLine({0, 0, 0}, {10, 0, 0});
  doc->ZoomExtents();
  EXPECT_EQ(doc->Vars().GetPoint("EXTMIN"), (Point3{0, 0, 0}));
  EXPECT_NEAR(doc->Vars().GetPoint("EXTMAX").x, 110, 1e-9);
  EXPECT_NEAR(doc->Vars().GetPoint("EXTMAX").y, 110, 1e-9);
  EXPECT_NEAR(doc->ViewCenter().x, 55, 1e-9);
}

TEST(DrawingIOHook, MissingIORaisesAndInstalledIOIsUsed) {
  SetDrawingIO({});
  auto doc = Document::Create();
  EXPECT_THROW(doc->SaveAs("/tmp/x.dxf"), Error);
  EXPECT_THROW(doc->Save(), Error);
  std::string savedTo;
  SetDrawingIO({nullptr, [&](const Document&, const std::string& p) { savedTo = p; }});
  doc->SaveAs("/tmp/kv-cad-test.dxf");
  EXPECT_EQ(savedTo, "/tmp/kv-cad-test.dxf");
  EXPECT_EQ(doc->Name(), "kv-cad-test.dxf");
  try {
    doc->ModelSpace()->InsertBlock({}, "/nonexistent/frame.dwg", 1, 1, 1, 0);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 53);
  }
  SetDrawingIO({});
}

}  // namespace
}  // namespace kv::cad
