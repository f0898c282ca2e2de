// The parts as drawn, entity by entity, against the worked examples of each standard.
#include <algorithm>
#include <cmath>
#include <functional>

#include "fasteners/Lib04.h"
#include "tests/fasteners/bolts/BoltFixture.h"

namespace kv::testing {
namespace {

using KvCADLib04::DrawThreadedShank;

constexpr double kPi = 3.14159;

Shape L(const char* layer, double x1, double y1, double x2, double y2) {
  return {"line", layer, {x1, y1, x2, y2}};
}
// x, y pairs of a polyline without bulges.
Shape P(const char* layer, std::vector<double> xy) {
  Shape s{"polyline", layer, {}};
  for (size_t i = 0; i + 1 < xy.size(); i += 2) s.v.insert(s.v.end(), {xy[i], xy[i + 1], 0});
  return s;
}

TEST(ThreadedShank, WorkedExamples) {
  struct Case {
    const char* name;
    kv::cad::Point3 p;
    double L, thread;
    std::vector<Shape> want;
  };
  // d 12, dj 10: chamfer c = 1.
  const Case cases[] = {
      {"thread 30 of 60",
       {0, 0, 0},
       60,
       30,
       {P("OBJ", {0, 6, 59, 6, 60, 5, 60, -5, 59, -6, 0, -6}), L("OBJ", 59, 6, 59, -6),
        L("OBJ", 30, 6, 30, -6), L("OTH", 30, 5, 60, 5), L("OTH", 30, -5, 60, -5)}},
      {"full thread",
       {0, 0, 0},
       60,
       60,
       {P("OBJ", {0, 6, 59, 6, 60, 5, 60, -5, 59, -6, 0, -6}), L("OBJ", 59, 6, 59, -6),
        L("OTH", 0, 5, 60, 5), L("OTH", 0, -5, 60, -5)}},
      {"thread longer than the shank",
       {0, 0, 0},
       20,
       30,
       {P("OBJ", {0, 6, 19, 6, 20, 5, 20, -5, 19, -6, 0, -6}), L("OBJ", 19, 6, 19, -6),
        L("OTH", 0, 5, 20, 5), L("OTH", 0, -5, 20, -5)}},
      {"shifted start",
       {10, 20, 0},
       60,
       30,
       {P("OBJ", {10, 26, 69, 26, 70, 25, 70, 15, 69, 14, 10, 14}), L("OBJ", 69, 26, 69, 14),
        L("OBJ", 40, 26, 40, 14), L("OTH", 40, 25, 70, 25), L("OTH", 40, 15, 70, 15)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = kv::cad::Document::Create();
    doc->Layers().Add("OBJ");
    doc->Layers().Add("OTH");
    auto blk = doc->GetBlocks().Add({0, 0, 0}, "SHANK");
    const auto p = c.p;
    DrawThreadedShank(c.p, 12, c.L, c.thread, 10, *blk);
    EXPECT_TRUE(SameShapes(c.want, ShapesOf(*blk)));
    EXPECT_EQ(c.p, p);
  }
}

TEST(HexBolts, GB5782ThreadLengthRule) {
  struct Case { double d, L, b, want; };
  const Case cases[] = {{16, 125, 30, 38}, {16, 130, 30, 44}, {20, 125, 0, 46}, {20, 126, 0, 52},
                        {24, 100, 0, 54}, {30, 200, 0, 72},   {12, 60, 30, 30}, {12, 200, 30, 30}};
  for (const auto& c : cases)
    EXPECT_EQ(KvCADLib04::GB5782ThreadLength(c.d, c.L, c.b), c.want) << c.d << " x " << c.L;
}

TEST_F(BoltTest, GB5782FrontViewOfM16) {
  for (double len : {125.0, 130.0}) {
    Attach();
    bolt->DrawGB5782(16, len, "Z");
  }
  const auto row = Row("GB5782_5783", "GB5782", 16);
  const double k = row.at("k");
  for (auto [name, len, thread] : {std::tuple{"GB578216125Z", 125.0, 38.0}, {"GB578216130Z", 130.0, 44.0}}) {
    SCOPED_TRACE(name);
    auto blk = Def(name);
    ASSERT_TRUE(blk);
    const auto shapes = ShapesOf(*blk);
    ASSERT_EQ(shapes.size(), 1u + 5 + 7 + 2);
    EXPECT_TRUE(SameShapes({L("CEN", -k - 1.5, 0, len + 1.5, 0)}, {shapes[0]}));
    EXPECT_TRUE(SameShapes({L("OBJ", len - thread, 8, len - thread, -8)}, {shapes[3]}));
    // Bearing face across the corners, top face shorter by (e/2 - s1)/2 at each end.
    const double s = row.at("s");
    const double e = 2 * (s / std::sqrt(3.0) * 0.5 + s / std::sqrt(3.0) / 2);
    EXPECT_NEAR(shapes[13].v[1], e / 2, 1e-4);
    EXPECT_NEAR(shapes[14].v[0], -k, 1e-9);
    const double s1 = e / 2 - s / (2 * std::tan(kPi / 3));
    EXPECT_NEAR(shapes[14].v[1], e / 2 - (e / 2 - s1) / 2, 1e-4);
  }
  EXPECT_EQ(References().size(), 2u);
}

TEST_F(BoltTest, GB5783ThreadsTheWholeShankAndEndViewsIgnoreTheLength) {
  Attach();
  bolt->DrawGB5783(12, 60, "Z");
  auto front = Def("GB57831260Z");
  ASSERT_TRUE(front);
  const auto shapes = ShapesOf(*front);
  ASSERT_EQ(shapes.size(), 1u + 4 + 7 + 2);  // no thread-end line
  EXPECT_TRUE(SameShapes({L("OTH", 0, Dj(12) / 2, 60, Dj(12) / 2)}, {shapes[3]}));

  Attach();
  bolt->DrawGB5783(12, 60, "C");
  Attach();
  bolt->DrawGB5783(12, 80, "C");
  ASSERT_TRUE(Def("GB578312C"));
  EXPECT_EQ(Definitions(), 2);
  EXPECT_EQ(References().size(), 3u);
  const auto end = ShapesOf(*Def("GB578312C"));
  ASSERT_EQ(end.size(), 4u);  // hexagon, circle, two centre lines
  EXPECT_EQ(end[1].kind, "circle");
  EXPECT_NEAR(end[1].v[2], Row("GB5782_5783", "GB5783", 12).at("s") / 2, 1e-9);
}

TEST_F(BoltTest, GB70SocketConeMeetsOnTheAxis) {
  Attach();
  bolt->DrawGB70(8, 30, "Z");
  const auto row = Row("GB70", "", 8);
  const double k = row.at("k"), t = row.at("t"), s = row.at("s"), dk = row.at("dk");
  auto blk = Def("GB70830Z");
  ASSERT_TRUE(blk);
  const auto shapes = ShapesOf(*blk);
  ASSERT_EQ(shapes.size(), 1u + 5 + 1 + 7 + 2);
  EXPECT_TRUE(SameShapes({L("CEN", -k - 1.5, 0, 31.5, 0)}, {shapes[0]}));
  EXPECT_TRUE(SameShapes({P("OBJ", {0, dk / 2, -k, dk / 2, -k, -dk / 2, 0, -dk / 2, 0, dk / 2})}, {shapes[6]}));
  const double e = 2 * s / std::sqrt(3.0);
  const double s2 = ((e - s) / 2) * std::tan(30 * kPi / 180);
  const double h = (e / 2) / std::tan(188.4954 / 180);
  EXPECT_NEAR(1.7320473, std::tan(188.4954 / 180), 1e-6);
  const auto& lower = shapes[14];
  const auto& upper = shapes[15];
  EXPECT_EQ(lower.layer, "HID");
  EXPECT_NEAR(lower.v[0], -k + t - s2, 1e-3);
  EXPECT_NEAR(lower.v[2], -k + t - s2 + h, 1e-3);
  EXPECT_NEAR(lower.v[3], 0, 1e-12);
  EXPECT_NEAR(upper.v[2], lower.v[2], 1e-12);
  EXPECT_TRUE(std::all_of(shapes.begin() + 7, shapes.end(), [](const Shape& x) { return x.layer == "HID"; }));
}

TEST_F(BoltTest, GB71SlottedEndAndConePoint) {
  Attach();
  bolt->DrawGB71(6, 12);
  const auto row = Row("GB71_78_80", "GB71", 6);
  const double dt = row.at("dt"), n = row.at("n"), t = row.at("t"), dj = Dj(6), d = 6, len = 12;
  const double c = (d - dj) / 2, xc = len - (d - dt) / 2, xe = xc + c;
  auto blk = Def("GB71612");
  ASSERT_TRUE(blk);
  EXPECT_TRUE(SameShapes(
      {L("CEN", -1.5, 0, 13.5, 0),
       P("OBJ", {0, -dj / 2, 0, -n / 2, t, -n / 2, t, n / 2, 0, n / 2, 0, dj / 2, c, d / 2, xc, d / 2, len,
                 dt / 2, len, -dt / 2, xc, -d / 2, c, -d / 2, 0, -dj / 2}),
       L("OBJ", xc, 3, xc, -3), L("OBJ", c, 3, c, n / 2), L("OBJ", c, -3, c, -n / 2),
       L("OTH", 0, dj / 2, xe, dj / 2), L("OTH", 0, -dj / 2, xe, -dj / 2), L("OTH", xe, dj / 2, xe, -dj / 2)},
      ShapesOf(*blk)));
}

// The outlines and thread lines of the other set screw points, entity by entity; the socket
// of the hexagon socket ones follows them.
TEST_F(BoltTest, SetScrewPointsEntityByEntity) {
  const double d = 6, len = 20, dj = Dj(6), c = (d - dj) / 2;
  const auto gb75 = Row("GB75_79", "GB75", 6);
  const auto gb79 = Row("GB75_79", "GB79", 6);
  const auto gb78 = Row("GB71_78_80", "GB78", 6);
  const double dp = gb75.at("dp"), s = gb75.at("s"), t = gb75.at("t"), z = gb75.at("z");
  const double dp9 = gb79.at("dp"), z9 = gb79.at("z"), djz = gb79.at("djz");
  const double dt = gb78.at("dt"), xc = len - (d - dt) / 2, xe = xc + c;
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<Shape> want;
    size_t socket;  // entities of the socket after the listed ones
  };
  const Case cases[] = {
      {"GB75620",
       [&] { bolt->DrawGB75(d, len); },
       {L("CEN", -1.5, 0, len + 1.5, 0),
        P("OBJ", {0, -dj / 2, 0, -s / 2, t, -s / 2, t, s / 2, 0, s / 2, 0, dj / 2, c, d / 2, len - z, d / 2,
                  len - z, -d / 2, c, -d / 2, 0, -dj / 2}),
        P("OBJ", {len - z, dp / 2, len, dp / 2, len, -dp / 2, len - z, -dp / 2, len - z, dp / 2}),
        L("OBJ", c, d / 2, c, s / 2), L("OBJ", c, -d / 2, c, -s / 2), L("OTH", 0, dj / 2, len - z, dj / 2),
        L("OTH", 0, -dj / 2, len - z, -dj / 2)},
       0},
      {"GB78620Z",
       [&] { bolt->DrawGB78(d, len, "Z"); },
       {L("CEN", -1.5, 0, len + 1.5, 0),
        P("OBJ", {0, -dj / 2, 0, dj / 2, c, d / 2, xc, d / 2, len, dt / 2, len, -dt / 2, xc, -d / 2, c, -d / 2,
                  0, -dj / 2}),
        L("OBJ", xc, d / 2, xc, -d / 2), L("OBJ", c, d / 2, c, -d / 2), L("OTH", 0, dj / 2, xe, dj / 2),
        L("OTH", 0, -dj / 2, xe, -dj / 2), L("OTH", xe, dj / 2, xe, -dj / 2)},
       9},
      {"GB79620Z",
       [&] { bolt->DrawGB79(d, len, "Z"); },
       {L("CEN", -1.5, 0, len + 1.5, 0),
        P("OBJ", {0, -d / 2 + djz, 0, d / 2 - djz, djz, d / 2, len - z9, d / 2, len - z9, -d / 2, djz, -d / 2, 0,
                  -d / 2 + djz}),
        L("OBJ", djz, d / 2, djz, -d / 2), L("OBJ", len - z9, d / 2, len - z9, -d / 2),
        P("OBJ", {len - z9, dp9 / 2, len, dp9 / 2, len, -dp9 / 2, len - z9, -dp9 / 2}),
        L("OTH", 0, d / 2 - djz, len - z9, d / 2 - djz), L("OTH", 0, -d / 2 + djz, len - z9, -d / 2 + djz)},
       9},
  };
  for (const auto& screw : cases) {
    SCOPED_TRACE(screw.name);
    Attach();
    screw.draw();
    auto blk = Def(screw.name);
    ASSERT_TRUE(blk);
    auto shapes = ShapesOf(*blk);
    ASSERT_EQ(shapes.size(), screw.want.size() + screw.socket);
    EXPECT_TRUE(std::all_of(shapes.begin() + screw.want.size(), shapes.end(),
                            [](const Shape& x) { return x.layer == "HID"; }));
    shapes.resize(screw.want.size());
    EXPECT_TRUE(SameShapes(screw.want, shapes));
  }
}

TEST_F(BoltTest, GB80ThreadRootsEndOnThePointChamfer) {
  Attach();
  bolt->DrawGB80(8, 20, "Z");
  const auto row = Row("GB71_78_80", "GB80", 8);
  const double dt = row.at("dt"), dj = Dj(8), d = 8, len = 20;
  const double a = (dt / 2) * std::sin(30 * kPi / 180);
  const double vx = len - a * (dj - dt) / (d - dt);
  auto blk = Def("GB80820Z");
  ASSERT_TRUE(blk);
  const auto shapes = ShapesOf(*blk);
  ASSERT_EQ(shapes.size(), 14u + 7 + 2 + 2);  // the construction lines leave no trace
  EXPECT_TRUE(SameShapes({L("OTH", 0, dj / 2, vx, dj / 2), L("OTH", 0, -dj / 2, vx, -dj / 2),
                          L("OTH", vx, dj / 2, vx, -dj / 2)},
                         {shapes[11], shapes[12], shapes[13]}));
  // V lies on the point chamfer.
  const double along = (vx - (len - a)) / (len - (len - a));
  EXPECT_NEAR(d / 2 + along * (dt / 2 - d / 2), dj / 2, 1e-9);
  EXPECT_TRUE(SameShapes({L("HID", len, dt / 2, len - a, 0), L("HID", len, -dt / 2, len - a, 0)},
                         {shapes[23], shapes[24]}));
}

TEST_F(BoltTest, SocketSetScrewEndViewHasThreeQuartersOfTheRoot) {
  Attach();
  bolt->DrawGB78(6, 10, "C");
  auto blk = Def("GB786C");
  ASSERT_TRUE(blk);
  const auto shapes = ShapesOf(*blk);
  ASSERT_EQ(shapes.size(), 2u + 1 + 1 + 2);
  EXPECT_TRUE(SameShapes({{"circle", "OBJ", {0, 0, 3}}, {"arc", "OTH", {0, 0, Dj(6) / 2, 2 * M_PI - kPi / 2, kPi}}},
                         {shapes[2], shapes[3]}, 1e-9));
  EXPECT_TRUE(SameShapes({L("CEN", -4.5, 0, 4.5, 0), L("CEN", 0, -4.5, 0, 4.5)}, {shapes[4], shapes[5]}));
}

TEST_F(BoltTest, GB819IsThirteenLines) {
  Attach();
  bolt->DrawGB819(5, 20);
  const auto row = Row("GB819", "", 5);
  const double k = row.at("k"), dk = row.at("dk"), dj = Dj(5);
  const double a = (dk - 5) / 2;
  auto blk = Def("GB819520");
  ASSERT_TRUE(blk);
  EXPECT_TRUE(SameShapes(
      {L("CEN", -k - 1.5, 0, 20 - k + 1.5, 0), L("OBJ", 0, -2.5, 0, 2.5), L("OBJ", 0, 2.5, 20 - k, 2.5),
       L("OBJ", 20 - k, 2.5, 20 - k, -2.5), L("OBJ", 0, -2.5, 20 - k, -2.5), L("OBJ", 0, 2.5, -a, dk / 2),
       L("OBJ", 0, -2.5, -a, -dk / 2), L("OBJ", -a, -dk / 2, -a, dk / 2), L("OBJ", -a, dk / 2, -k, dk / 2),
       L("OBJ", -a, -dk / 2, -k, -dk / 2), L("OBJ", -k, dk / 2, -k, -dk / 2), L("OTH", 0, dj / 2, 20 - k, dj / 2),
       L("OTH", 0, -dj / 2, 20 - k, -dj / 2)},
      ShapesOf(*blk)));
  EXPECT_TRUE(doc->Layers().Find("HID"));
}

TEST_F(BoltTest, SquareNeckM10) {
  Attach();
  bolt->DrawGB14801(10, 50, "Z", "GB14");
  const auto row = Row("GB14_801", "GB14", 10);
  const double f = row.at("f"), k = row.at("k"), c = row.at("c"), dk = row.at("dk");
  const double D = 14.142135623730951;
  const double t = (D - 10) / 2 * std::tan(0.2617991);
  EXPECT_NEAR(t, 0.5549, 1e-4);
  auto blk = Def("GB141050Z");
  ASSERT_TRUE(blk);
  const auto shapes = ShapesOf(*blk);
  ASSERT_EQ(shapes.size(), 21u);
  EXPECT_TRUE(SameShapes({L("OBJ", 0, D / 2, f - t, D / 2)}, {shapes[6]}, 1e-6));
  // The dome passes through its rim and its top.
  const auto& dome = shapes[5];
  EXPECT_EQ(dome.kind, "arc");
  EXPECT_NEAR(std::hypot(-c - dome.v[0], dk / 2 - dome.v[1]), dome.v[2], 1e-9);
  EXPECT_NEAR(dome.v[0] - dome.v[2], -k, 1e-9);
  EXPECT_GT(dome.v[3], kPi / 2);
  EXPECT_LT(dome.v[4], 3 * kPi / 2);
  // The neck curves end on the corner line and the axis.
  for (int i : {8, 9}) {
    const auto& arc = shapes[i];
    for (double ang : {arc.v[3], arc.v[4]}) {
      EXPECT_NEAR(arc.v[0] + arc.v[2] * std::cos(ang), f - t, 1e-4);
    }
  }
  EXPECT_TRUE(SameShapes({L("OBJ", 50 - row.at("b"), Dj(10) / 2, 50 - row.at("b") - t, 5)}, {shapes[19]}, 1e-6));
}

TEST_F(BoltTest, SquareNeckEndView) {
  Attach();
  bolt->DrawGB14801(10, 50, "C", "GB801");
  auto blk = Def("GB801-10C");
  ASSERT_TRUE(blk);
  const double D = 10 * std::sqrt(2.0), dk = Row("GB14_801", "GB801", 10).at("dk");
  EXPECT_TRUE(SameShapes({{"circle", "HID", {0, 0, 5}}, {"circle", "OBJ", {0, 0, dk / 2}},
                          L("HID", -D / 2, 0, 0, D / 2), L("HID", -D / 2, 0, 0, -D / 2),
                          L("HID", D / 2, 0, 0, D / 2), L("HID", D / 2, 0, 0, -D / 2),
                          L("CEN", -dk / 2 - 1.5, 0, dk / 2 + 1.5, 0), L("CEN", 0, -dk / 2 - 1.5, 0, dk / 2 + 1.5)},
                         ShapesOf(*blk)));
}

TEST_F(BoltTest, GB818RecessConeWorkedExample) {
  Exec("UPDATE \"GB818\" SET \"rf\" = 8, \"k\" = 3.7, \"t\" = 2 WHERE \"d\" = 5");
  Attach();
  bolt->DrawGB818(5, 10);
  auto blk = Def("GB818510");
  ASSERT_TRUE(blk);
  const auto shapes = ShapesOf(*blk);
  ASSERT_EQ(shapes.size(), 12u);
  EXPECT_NEAR(shapes[5].v[0], -3.2993, 1e-4);
  EXPECT_NEAR(std::hypot(shapes[6].v[0], shapes[6].v[1]), 4.1395, 1e-4);
  EXPECT_TRUE(SameShapes({L("HID", -2, 1.5155, -2, -1.5155)}, {shapes[7]}, 1e-4));
  // The notch and the rim start and end on the dome's arcs.
  const auto& arc2 = shapes[1];
  EXPECT_NEAR(arc2.v[1] + arc2.v[2] * std::sin(arc2.v[4]), shapes[3].v[1], 1e-9);
  const auto& fillets = *std::dynamic_pointer_cast<kv::cad::PolylineBase>(blk->Item(8));
  EXPECT_DOUBLE_EQ(fillets.Vertices()[0].bulge, 0.5);
  EXPECT_DOUBLE_EQ(fillets.Vertices()[4].bulge, 0.5);
  EXPECT_DOUBLE_EQ(fillets.Vertices()[1].bulge, 0);
}

TEST_F(BoltTest, GB2673IsTenEntities) {
  Attach();
  bolt->DrawGB2673(10, 16);
  auto blk = Def("GB26731016");
  ASSERT_TRUE(blk);
  const auto row = Row("GB2673", "", 10);
  const double a = row.at("a"), r = row.at("r");
  const auto shapes = ShapesOf(*blk);
  ASSERT_EQ(shapes.size(), 10u);
  const double theta = std::asin(a / (2 * r));
  const auto& neck = shapes[1];
  EXPECT_NEAR(neck.v[0], a / 2, 1e-9);
  EXPECT_NEAR(neck.v[1] - neck.v[2], 5 - r * (1 - std::cos(theta)), 1e-9);
  for (double ang : {neck.v[3], neck.v[4]}) {
    const double x = neck.v[0] + r * std::cos(ang), y = neck.v[1] + r * std::sin(ang);
    EXPECT_NEAR(y, 5, 1e-4);
    EXPECT_TRUE(std::abs(x) < 1e-4 || std::abs(x - a) < 1e-4) << x;
  }
  int lines = 0, arcs = 0, plines = 0;
  for (const auto& s : shapes) (s.kind == "line" ? lines : s.kind == "arc" ? arcs : plines)++;
  EXPECT_EQ(lines, 5);  // the centre line and four more
  EXPECT_EQ(arcs, 2);
  EXPECT_EQ(plines, 3);
}

}  // namespace
}  // namespace kv::testing
