// Offsets of polylines, edits of records kept from foreign drawings, mirrored texts and undo of
// data fields written directly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/cad/Document.h"

namespace kv::cad {
namespace {

using kv::vb::Error;
constexpr double kPi = 3.141592653589793;

int ErrorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    EXPECT_FALSE(e.Description().empty());
    return e.Number();
  }
  return 0;
}

void ExpectNear(const Point3& a, const Point3& b, const std::string& what, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

class EditMoreTest : public ::testing::Test {
 protected:
  std::shared_ptr<Document> doc = Document::Create();
  std::shared_ptr<Block> ms = doc->ModelSpace();
};

TEST_F(EditMoreTest, PolylineOffsetGivesOnePolylineOnTheLeft) {
  struct Case {
    const char* what;
    std::vector<double> xyz;
    bool closed;
    std::vector<std::pair<int, double>> bulges;
    double distance;
    std::vector<Point3> want;
    std::vector<double> wantBulges;
  };
  const double b90 = std::tan(kPi / 8);  // a quarter circle
  const Case cases[] = {
      {"open L, left", {0, 0, 0, 10, 0, 0, 10, 10, 0}, false, {}, 1,
       {{0, 1}, {9, 1}, {9, 10}}, {0, 0, 0}},
      {"open L, right", {0, 0, 0, 10, 0, 0, 10, 10, 0}, false, {}, -1,
       {{0, -1}, {11, -1}, {11, 10}}, {0, 0, 0}},
      {"closed CCW square shrinks", {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, true, {}, 2,
       {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, {0, 0, 0, 0}},
      {"closed CCW square grows", {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, true, {}, -2,
       {{-2, -2}, {12, -2}, {12, 12}, {-2, 12}}, {0, 0, 0, 0}},
      {"repeated vertex is skipped", {0, 0, 0, 5, 0, 0, 5, 0, 0, 10, 0, 0}, false, {}, 1,
       {{0, 1}, {5, 1}, {10, 1}}, {0, 0, 0}},
      // Line, then a tangent CCW quarter arc of radius 5 centred (10, 5): the arc shrinks.
      {"tangent arc", {0, 0, 0, 10, 0, 0, 15, 5, 0}, false, {{1, b90}}, 1,
       {{0, 1}, {10, 1}, {14, 5}}, {0, b90, 0}},
      // A CW arc after a line: the left is outside, the arc grows.
      {"clockwise arc", {0, 0, 0, 10, 0, 0, 15, -5, 0}, false, {{1, -b90}}, 1,
       {{0, 1}, {10, 1}, {16, -5}}, {0, -b90, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto pl = ms->AddPolyline(c.xyz);
    pl->SetClosed(c.closed);
    for (auto [i, b] : c.bulges) pl->SetBulge(i, b);
    pl->SetLayer("0");
    auto made = pl->Offset(c.distance);
    ASSERT_EQ(made.size(), 1u);
    auto off = std::dynamic_pointer_cast<Polyline2d>(made[0]);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->OwnerBlock(), ms.get());
    EXPECT_EQ(off->Closed(), c.closed);
    ASSERT_EQ(off->NumberOfVertices(), static_cast<int>(c.want.size()));
    for (size_t i = 0; i < c.want.size(); ++i) {
      ExpectNear(off->Coordinate(static_cast<int>(i)), c.want[i], "vertex " + std::to_string(i));
      EXPECT_NEAR(off->GetBulge(static_cast<int>(i)), c.wantBulges[i], 1e-12) << i;
    }
  }
}

TEST_F(EditMoreTest, PolylineOffsetRefusals) {
  auto pl = ms->AddPolyline({0, 0, 0, 10, 0, 0, 15, 5, 0});
  pl->SetBulge(1, std::tan(kPi / 8));
  const int before = ms->Count();
  EXPECT_EQ(ErrorNumber([&] { pl->Offset(5); }), 5) << "the arc's radius would vanish";
  EXPECT_EQ(ErrorNumber([&] { pl->Offset(0); }), 5);
  EXPECT_EQ(ErrorNumber([&] { pl->Offset(std::nan("")); }), 5);
  auto dot = ms->AddPolyline({1, 1, 0, 1, 1, 0});
  EXPECT_EQ(ErrorNumber([&] { dot->Offset(1); }), 5);
  EXPECT_EQ(ms->Count(), before + 1) << "no copy is left by a refusal";
  auto lw = ms->AddLightWeightPolyline({0, 0, 10, 0});
  auto made = lw->Offset(3);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->ObjectName(), "AcDbPolyline");
}

// Foreign records: known layouts follow every edit, unknown ones refuse and stay whole.
TEST_F(EditMoreTest, KeptRecordsMoveWhenTheirLayoutIsKnown) {
  auto spline = std::make_shared<OpaqueEntity>("SPLINE");
  spline->Groups() = {{8, "0"}, {70, "8"}, {10, "1"}, {20, "2"}, {30, "0"},
                      {10, "3"}, {20, "2"}, {30, "0"}, {12, "1"}, {22, "0"}, {32, "0"}};
  ms->AppendEntity(spline);
  spline->Move({0, 0, 0}, {10, 5, 0});
  const auto& g = spline->Groups();
  EXPECT_EQ(g[2].value, "11");
  EXPECT_EQ(g[3].value, "7");
  EXPECT_EQ(g[5].value, "13");
  EXPECT_EQ(g[8].value, "1") << "a tangent is a direction, not a place";
  spline->Rotate({0, 0, 0}, kPi / 2);
  EXPECT_NEAR(std::stod(g[2].value), -7, 1e-12);
  EXPECT_NEAR(std::stod(g[3].value), 11, 1e-12);
  EXPECT_NEAR(std::stod(g[8].value), 0, 1e-12);
  EXPECT_NEAR(std::stod(g[9].value), 1, 1e-12);
  auto copy = std::static_pointer_cast<OpaqueEntity>(spline->Mirror({0, 0, 0}, {0, 1, 0}));
  EXPECT_NEAR(std::stod(copy->Groups()[2].value), 7, 1e-12);

  struct Refused { const char* type; std::vector<Group> groups; };
  const Refused refused[] = {
      {"3DSOLID", {{8, "0"}, {1, "acis data"}}},
      {"SOLID", {{8, "0"}, {10, "1"}, {20, "1"}, {230, "-1"}}},  // another plane
      {"XLINE", {{8, "0"}, {10, "x"}, {20, "1"}}},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.type);
    auto e = std::make_shared<OpaqueEntity>(r.type);
    e->Groups() = r.groups;
    ms->AppendEntity(e);
    EXPECT_EQ(ErrorNumber([&] { e->Move({}, {1, 1, 0}); }), 440);
    EXPECT_EQ(e->Groups(), r.groups);
    const int count = ms->Count();
    EXPECT_EQ(ErrorNumber([&] { e->Mirror({}, {1, 0, 0}); }), 440);
    EXPECT_EQ(ms->Count(), count);
  }
}

// Texts mirror as the host does with MIRRTEXT 0: the box is mirrored, the text stays readable.
TEST_F(EditMoreTest, MirroredTextFillsTheMirroredBox) {
  struct Case { const char* what; int alignment; double rotation; Point3 m1, m2; };
  const Case cases[] = {
      {"left, vertical line", acAlignmentLeft, 0, {50, 0, 0}, {50, 1, 0}},
      {"left, horizontal line", acAlignmentLeft, 0, {0, -3, 0}, {1, -3, 0}},
      {"centre, vertical line", acAlignmentCenter, 0, {50, 0, 0}, {50, 1, 0}},
      {"middle centre, horizontal", acAlignmentMiddleCenter, 0, {0, -3, 0}, {1, -3, 0}},
      {"right, rotated", acAlignmentRight, kPi / 6, {0, 0, 0}, {0, 1, 0}},
      {"top left, slanted line", acAlignmentTopLeft, 0, {0, 0, 0}, {1, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = ms->AddText("标准件M8", {10, 4, 0}, 5);
    t->SetScaleFactor(0.7);
    t->SetAlignment(c.alignment);
    t->SetRotation(c.rotation);
    const geom::Transform m = geom::Transform::Mirroring(c.m1, c.m2);
    geom::Box want;
    for (const auto& curve : t->Curves()) {
      const auto& seg = std::get<geom::LineSeg>(curve);
      want.Add(m.Apply(seg.a));
    }
    auto copy = std::static_pointer_cast<Text>(t->Mirror(c.m1, c.m2));
    geom::Box got = copy->Extents();
    ExpectNear(got.min, want.min, "box min", 1e-9);
    ExpectNear(got.max, want.max, "box max", 1e-9);
    EXPECT_GT(std::cos(copy->Rotation() - c.rotation), 0) << "readable";
    EXPECT_EQ(copy->Alignment(), c.alignment);
  }
}

TEST_F(EditMoreTest, DirectFieldWritesJoinTheUndoRecord) {
  auto dim = ms->AddDimAligned({0, 0, 0}, {10, 0, 0}, {5, 5, 0});
  auto def = doc->GetBlocks().Add({}, "B");
  def->AddAttribute(3, acAttributeModeVerify, "", {}, "N", "1");
  doc->Layers().Add("L2");
  auto ref = ms->InsertBlock({}, "B", 1, 1, 1, 0);
  std::vector<int32_t> modified;
  doc->AddListener({nullptr, nullptr, nullptr, [&](int32_t id) { modified.push_back(id); },
                    nullptr});
  doc->StartCommand("STRETCH");
  dim->WillChange();
  dim->point14 = {20, 0, 0};
  ref->WillChange();
  ref->seqendLayer = "L2";
  doc->EndCommand();
  EXPECT_NEAR(dim->Measurement(), 20, 1e-12);
  EXPECT_EQ(modified.size(), 2u);
  ASSERT_TRUE(doc->UndoLastStep());
  EXPECT_EQ(dim->point14, (Point3{10, 0, 0}));
  EXPECT_NEAR(dim->Measurement(), 10, 1e-12);
  EXPECT_EQ(ref->seqendLayer, "");
  EXPECT_EQ(ref->GetAttributes().size(), 1u);
}

}  // namespace
}  // namespace kv::cad
