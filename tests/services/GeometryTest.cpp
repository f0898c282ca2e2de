// The geometry helpers with their edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/vb/Error.h"
#include "services/Geometry.h"
#include "services/KvCAD.h"
#include "services/ZnCAD.h"

namespace {

namespace g = kv::services::geometry;
const double kPi = 4 * std::atan(1.0);

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const kv::vb::Error& e) {
    return e.Number();
  }
  return 0;
}

TEST(Geometry, InverseFunctions) {
  EXPECT_EQ(g::ArcCos(0), 2 * std::atan(1.0));
  EXPECT_EQ(g::ArcSin(0), 0);
  EXPECT_NEAR(g::ArcSin(0.5), kPi / 6, 1e-15);
  EXPECT_NEAR(g::ArcCos(0.5), kPi / 3, 1e-15);
  EXPECT_NEAR(g::ArcCos(-0.5), 2 * kPi / 3, 1e-15);
  EXPECT_EQ(g::ArcSin(1), kPi / 2);
  EXPECT_EQ(g::ArcSin(-1), -kPi / 2);
  EXPECT_EQ(g::ArcCos(1), 0);
  EXPECT_EQ(g::ArcCos(-1), kPi);
}

TEST(Geometry, DegreesUseTheDecimalConstant) {
  EXPECT_DOUBLE_EQ(g::DtoR(180), 3.14159);
  EXPECT_DOUBLE_EQ(g::DtoR(90), 1.570795);
  EXPECT_NEAR(std::cos(g::DtoR(120)), -0.4999985, 1e-7);
  EXPECT_NEAR(g::RtoD(kPi), 180.00015, 1e-5);
  for (double x : {0.0, 1.0, 30.0, 120.0, -45.5}) EXPECT_NEAR(g::RtoD(g::DtoR(x)), x, 1e-12);
}

TEST(Geometry, ArcAngleGivesOnlyTheSlope) {
  EXPECT_NEAR(g::GetArcAng(1, 1, 0, 0), kPi / 4, 1e-15);
  EXPECT_NEAR(g::GetArcAng(-1, -1, 0, 0), kPi / 4, 1e-15);
  EXPECT_NEAR(g::GetArcAng(-1, 1, 0, 0), -kPi / 4, 1e-15);
}

struct CentreCase {
  double x1, y1, x2, y2, x3, y3, cx, cy;
};
class Centre : public ::testing::TestWithParam<CentreCase> {};
TEST_P(Centre, IsTheCentreOfTheCircleThroughThePoints) {
  const auto& c = GetParam();
  EXPECT_NEAR(g::GetX(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.cx, 1e-12);
  EXPECT_NEAR(g::GetY(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.cy, 1e-12);
}
INSTANTIATE_TEST_SUITE_P(
    Points, Centre,
    ::testing::Values(CentreCase{0, 1, 1, 0, 0, -1, 0, 0}, CentreCase{0, 2, 1, 1, 0, 0, 0, 1},
                      // the ends on one horizontal line: the true centre now (mend)
                      CentreCase{1, 0, 0, 1, -1, 0, 0, 0},
                      CentreCase{3, 0, 0, 3, 0, -3, 0, 0},
                      CentreCase{6, 3, 7, 0, 6, -3, 2, 0}));

TEST(Geometry, VerticalChordsGiveTheShortFormulasExactly) {
  // The head views depend on these values to the last bit.
  EXPECT_EQ(g::GetY(6, 6, 7, 4.5, 6, 3), ((36.0 + 36) - (36 + 9)) / (2 * (6.0 - 3)));
  EXPECT_EQ(g::GetY(0, 2, 5, 9, 0, 0), g::GetY(0, 2, 1, 1, 0, 0));  // the second point is unused
}

struct FailCase {
  const char* what;
  std::function<void()> call;
  int number;
};
class GeometryFails : public ::testing::TestWithParam<FailCase> {};
TEST_P(GeometryFails, RaisesTheRunTimeError) {
  EXPECT_EQ(ErrorOf(GetParam().call), GetParam().number) << GetParam().what;
}
INSTANTIATE_TEST_SUITE_P(
    Domain, GeometryFails,
    ::testing::Values(FailCase{"ArcSin above 1", [] { g::ArcSin(1.5); }, 5},
                      FailCase{"ArcCos below -1", [] { g::ArcCos(-2); }, 5},
                      FailCase{"ArcSin NaN", [] { g::ArcSin(std::nan("")); }, 5},
                      FailCase{"GetArcAng x1 = x", [] { g::GetArcAng(0, 1, 0, 0); }, 11},
                      FailCase{"GetArcAng same point", [] { g::GetArcAng(0, 0, 0, 0); }, 5},
                      FailCase{"GetX collinear", [] { g::GetX(0, 0, 1, 1, 2, 2); }, 11},
                      FailCase{"GetY with identical ends (0/0)", [] { g::GetY(0, 1, 2, 0, 0, 1); }, 5},
                      FailCase{"GetX x2 = x1 on a vertical chord", [] { g::GetX(0, 1, 0, 0, 0, -1); }, 11},
                      FailCase{"DtoR overflow", [] { g::DtoR(1e308); }, 6},
                      FailCase{"GetY overflow", [] { g::GetY(1e200, 1, 0, 0, 1e200, 0); }, 6}));

TEST(Geometry, TwinsGiveTheSameResults) {
  kv::services::KvCAD kv;
  kv::services::ZnCAD zn;
  for (double x : {-0.9, 0.0, 0.3, 1.0}) {
    EXPECT_EQ(kv.ArcCos(x), zn.ArcCos(x));
    EXPECT_EQ(kv.ArcSin(x), zn.ArcSin(x));
    EXPECT_EQ(kv.DtoR(x * 100), zn.DtoR(x * 100));
    EXPECT_EQ(kv.RtoD(x), zn.RtoD(x));
  }
  EXPECT_EQ(kv.GetX(6, 3, 7, 0, 6, -3), zn.GetX(6, 3, 7, 0, 6, -3));
  EXPECT_EQ(kv.GetY(6, 3, 7, 0, 6, -3).AsDouble(), 0);
  EXPECT_EQ(kv.GetArcAng(1, 1, 0, 0).Type(), kv::vb::VarType::Double);
}

}  // namespace
