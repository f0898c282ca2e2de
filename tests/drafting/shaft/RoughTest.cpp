// Roughness symbols: where they go on lines and circles, how they are drawn, the general note,
// and the pick box and active layer around the pick.
#include <algorithm>
#include <cmath>

#include "drafting/shaft/FrmAddRough.h"
#include "drafting/shaft/Rough.h"
#include "platform/dxf/Dxf.h"
#include "tests/drafting/shaft/ShaftFixture.h"
#include "tests/host/HostRun.h"

namespace KvCADLib02::testing {
namespace {

using Roughness = ShaftTest;

// Compares angles as plain numbers, not modulo a full turn, so an expected -0.784602 does not
// match 5.498583 although both point the same way. The tip's z is not compared.
void ExpectPlace(const RoughPlace& got, Point3 tip, double angle, const std::string& what) {
  EXPECT_NEAR(got.tip.x, tip.x, 1e-6) << what;
  EXPECT_NEAR(got.tip.y, tip.y, 1e-6) << what;
  EXPECT_NEAR(got.SymbolAngle, angle, 1e-6) << what;
}

// The tip keeps one coordinate of the pick instead of being the perpendicular foot: on the
// diagonal, a pick at (4, 6) gives (4, 4), not (5, 5). On the upright lines it is y that is kept.
TEST(RoughPlacement, OnALineTheSymbolStandsOnThePickedSide) {
  struct Case {
    Point3 s, e, pick, tip;
    double angle;
  };
  // The half turn in these angles is 3.14159, not full-precision π. The two differ by about
  // 2.7e-6, more than the 1e-6 tolerance, so exact values would fail. The line ending at x =
  // 50.0005 counts as upright: the tip stays at x = 50, where following its slope at y = 10 would
  // give 50.0000625.
  const std::vector<Case> cases{
      {{0, 0, 0}, {100, 0, 0}, {30, 2, 0}, {30, 0, 0}, 0},
      {{0, 0, 0}, {100, 0, 0}, {30, -2, 0}, {30, 0, 0}, 3.14159},
      {{0, 0, 0}, {100, 0, 0}, {30, 0, 0}, {30, 0, 0}, 0},
      {{50, 0, 0}, {50.0005, 80, 0}, {52, 10, 0}, {50, 10, 0}, 4.712385},
      {{50, 0, 0}, {50.0005, 80, 0}, {48, 10, 0}, {50, 10, 0}, 1.570795},
      {{50, 80, 0}, {50, 0, 0}, {50, 10, 0}, {50, 10, 0}, 4.712385},
      {{0, 0, 0}, {10, 10, 0}, {4, 6, 0}, {4, 4, 0}, 0.785398},
      {{0, 0, 0}, {10, 10, 0}, {6, 4, 0}, {6, 6, 0}, 3.926988},
  };
  for (const auto& c : cases)
    ExpectPlace(
        OnLine(c.s, c.e, c.pick), c.tip, c.angle,
        "pick " + ::testing::PrintToString(c.pick.x) + "," + ::testing::PrintToString(c.pick.y));
}

// The tip is where the ray from the centre through the pick meets the circle, and the angle is the
// slope of that ray plus or minus about a quarter turn. The quarter turn here is 1.57: a pick at
// (10, 10) gives 0.785398 - 1.57 = -0.784602, and one at (3, 3) gives 0.785398 + 1.57 = 2.355398.
TEST(RoughPlacement, OnACircleTheSymbolFacesAwayOrTowardsTheCentre) {
  struct Case {
    Point3 pick, tip;
    double angle;
  };
  // 10 / √2, the coordinate where a 45 degree ray meets the circle of radius 10.
  const double r = 7.0710678118654755;
  const std::vector<Case> cases{
      {{10, 10, 0}, {r, r, 0}, -0.784602},     // right, above, outside
      {{3, 3, 0}, {r, r, 0}, 2.355398},        // right, above, inside
      {{-20, 0, 0}, {-10, 0, 0}, 1.57},        // left, level, outside
      {{-5, 5, 0}, {-r, r, 0}, 3.924602},      // left, above, inside
      {{-5, -5, 0}, {-r, -r, 0}, -0.784602},   // left, below, inside
      {{-10, -10, 0}, {-r, -r, 0}, 2.355398},  // left, below, outside
      {{5, -5, 0}, {r, -r, 0}, 0.784602},      // right, below, inside
      {{10, -10, 0}, {r, -r, 0}, 3.924602},    // right, below, outside
      {{0, 20, 0}, {0, 10, 0}, 0},             // straight above the centre
      {{0, -5, 0}, {0, -10, 0}, 3.14159},      // straight below, inside or not
      {{0, 0, 0}, {0, -10, 0}, 3.14159},       // on the centre
  };
  for (const auto& c : cases)
    ExpectPlace(
        OnCircle({0, 0, 0}, 10, c.pick), c.tip, c.angle,
        "pick " + ::testing::PrintToString(c.pick.x) + "," + ::testing::PrintToString(c.pick.y));
}

// Calls DrawRough without a command around it, so tip, angle, value and kind are set exactly, with
// no pick or dialog involved.
class Drawing : public ShaftTest {
 protected:
  // Draws one symbol directly, as the placement hands it over.
  std::vector<Shape> Draw(Point3 tip, double angle, const std::string& value,
                          const std::string& kind, bool general = false) {
    // SetUp leaves the shared library state without a document and with DimScale at 0. Attaching
    // comes first because CreateLayer is handed lib.AcadDoc, and the scale is read on every call,
    // so a test must set DIMSCALE before it calls Draw.
    auto& lib = Lib02();
    kv::libcore::AttachCad(lib);
    lib.ReadDimScale();
    lib.Kv().CreateLayer("DIM", lib.AcadDoc);
    AddedEntities run;
    if (general)
      DrawRough(lib, run, tip, 8.083, 17.321, 2.3333, angle, 5.0, value, kind);
    else
      DrawRough(lib, run, tip, 5.7735, 12.7017, 1.6667, angle, 3.5, value, kind);
    run.Commit();
    return Drawn();
  }
};

// Builds the expected text in the number order ShapeOf uses, with the width factor 0.7 and the
// layer DIM that hold for symbol texts.
Shape Text(double x, double y, double h, double rotation, const std::string& s) {
  return {"text", "DIM", {x, y, h, rotation, 0.7}, s};
}

const Shape kTickJ{"polyline",
                   "DIM",
                   {6.353023, 10.998740, 0, 0, 0, 0, -2.884774, 5.001138, 0, 2.888726, 5.001138, 0},
                   {}};
// The same tick without its bar, so it has three vertices instead of four.
const Shape kTick{"polyline", "DIM", {6.353023, 10.998740, 0, 0, 0, 0, -2.884774, 5.001138, 0}, {}};

// SameShapes compares in drawing order, so this also fixes the sequence tick, circle, text. The
// circle's centre lies two radii from the tip (2 × 1.6667 = 3.3334) at angle 1.57, which makes it
// touch both legs of the tick.
TEST_F(Drawing, TheSymbolOfEachKindAtTheTipUpright) {
  struct Case {
    const char* kind;
    std::vector<Shape> want;
  };
  // This corner is 0.55 × 12.7017 = 6.985935 from the tip at 1.9 radians.
  const Shape text = Text(-2.258480, 6.610791, 3.5, 0, "3.2");
  const std::vector<Case> cases{
      {"J", {kTickJ, text}},
      {"N", {kTick, {"circle", "DIM", {0.002654, 3.333399, 1.6667}, {}}, text}},
      {"W", {kTick, text}},
      {"Q", {kTick, text}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each case gets a new drawing inside one test. The framework's own SetUp and TearDown still
    // run around the loop, so both must tolerate being called again.
    SetUp();
    EXPECT_TRUE(SameShapes(c.want, Draw({0, 0, 0}, 0, "3.2", c.kind)));
    TearDown();
  }
}

// The corner depends on the number of characters: three give 0.55 of the long leg at 1.9 radians,
// four the same distance at 2.0, and five 0.75 of the leg at 2.4. The two Chinese characters take
// the row for three, so characters are counted, not UTF-8 bytes.
TEST_F(Drawing, TheValueTextTakesTheCornersOfItsLength) {
  struct Case {
    const char* value;
    double angle;
    std::optional<Shape> text;  // nothing: no text
  };
  const std::vector<Case> cases{
      {"12.5", 0, Text(-2.907175, 6.352293, 3.5, 0, "12.5")},
      {"Rz200", 0, Text(-7.024615, 6.434648, 3.5, 0, "Rz200")},
      {"3.2", 3.14159, Text(-2.698245, -10.421293, 3.5, 0, "3.2")},
      {"", 0, std::nullopt},
      {" ", 0, std::nullopt},
      {"   ", 0, std::nullopt},
      // Lengths the corners were not made for take the nearest row.
      {"5", 0, Text(-2.258480, 6.610791, 3.5, 0, "5")},
      {"25", 0, Text(-2.258480, 6.610791, 3.5, 0, "25")},
      {"0.025", 0, Text(-7.024615, 6.434648, 3.5, 0, "0.025")},
      {"Rz1000", 0, Text(-7.024615, 6.434648, 3.5, 0, "Rz1000")},
      {"粗糙", 0, Text(-2.258480, 6.610791, 3.5, 0, "粗糙")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    SetUp();
    const auto drawn = Draw({0, 0, 0}, c.angle, c.value, "W");
    // Kind W has no circle, so the text, if there is one, is the second entity. A blank value
    // leaves just the tick.
    ASSERT_EQ(drawn.size(), c.text ? 2u : 1u);
    if (c.text) {
      EXPECT_TRUE(SameShapes({*c.text}, {drawn[1]}));
    }
    TearDown();
  }
}

// Both limits belong to the range: 2.3 and 5.0 turn the text, 2.29 and 5.01 do not. The angle is
// tested as given, without normalising, so -3.14159 stays unturned although 3.14159 would turn.
TEST_F(Drawing, TheTextTurnsWithTheSymbolOnlyBetween2Point3And5) {
  struct Case {
    double angle;
    bool turned;
  };
  for (const Case c : {Case{2.3, true}, Case{5.0, true}, Case{2.29, false}, Case{5.01, false},
                       Case{-1.0, false}, Case{4.712385, true}, Case{-3.14159, false}}) {
    SCOPED_TRACE(c.angle);
    SetUp();
    const auto drawn = Draw({10, 20, 0}, c.angle, "3.2", "W");
    ASSERT_EQ(drawn.size(), 2u);
    const double L = 12.7017;
    auto along = [](Point3 p, double len, double a) {
      return Point3{p.x + len * std::cos(a), p.y + len * std::sin(a), 0};
    };
    // The unturned text starts at t1. A turned one starts at the opposite corner t3, because its
    // rotation differs from the symbol's by a half turn. With the tip at the origin and angle
    // 3.14159, t1 is about (2.258, -6.611); adding 3.811 downwards and 4.954 to the left gives
    // (-2.698, -10.421), the corner expected in the length test.
    const Point3 t1 = along({10, 20, 0}, 0.55 * L, c.angle + 1.9);
    const Point3 t3 = along(along(t1, 0.3 * L, c.angle + 1.57), 0.39 * L, c.angle);
    const Point3 at = c.turned ? t3 : t1;
    EXPECT_TRUE(SameShapes({Text(at.x, at.y, 3.5, c.turned ? c.angle - 3.14159 : c.angle, "3.2")},
                           {drawn[1]}));
    TearDown();
  }
}

// The expected figures are six-decimal values doubled, which doubles their rounding error as well,
// hence the wider tolerance of 2e-6.
TEST_F(Drawing, DimScaleTwoDoublesEveryLength) {
  Doc().SetVariable("DIMSCALE", kv::vb::Variant(2.0));
  const auto drawn = Draw({0, 0, 0}, 0, "3.2", "N");
  std::vector<double> tick;
  for (double v : kTick.v) tick.push_back(2 * v);
  EXPECT_TRUE(SameShapes({{"polyline", "DIM", tick, {}},
                          {"circle", "DIM", {0.005308, 6.666798, 3.3334}, {}},
                          Text(-4.516960, 13.221582, 7, 0, "3.2")},
                         drawn, 2e-6));
}

// DXF is a line-based format of group codes and values, so a raw line break followed by 0 and
// SECTION would be read as new structure. The caret matters because DXF uses it to write control
// characters. In the fact compared below, the break appears as backslash letters, which keeps that
// fact on one line.
TEST_F(Drawing, ATypedValueReachesTheSavedDrawingAsTyped) {
  // Whatever a value holds, the saved file keeps its line structure and reads back the same.
  const std::string value = "Ra\r\n  0\nSECTION^粗";
  Draw({0, 0, 0}, 0, value, "J");
  kvtest::TempDir dir;
  kv::dxf::WriteFile(Doc(), (dir.path / "rough.dxf").string());
  const auto facts = kvtest::EzdxfFacts(dir.path / "rough.dxf");
  auto has = [&](const std::string& line) {
    return std::find(facts.begin(), facts.end(), line) != facts.end();
  };
  EXPECT_TRUE(has("audit_errors=0"));
  EXPECT_TRUE(has("modelspace.TEXT=1"));
  EXPECT_TRUE(has("text=Ra\\r\\n  0\\nSECTION^粗"));
}

// Draw creates the layer DIM before it draws, so this covers the layer creation and the drawing
// together.
TEST_F(Drawing, TheSymbolIsDrawnOnDimAndTheActiveLayerComesBack) {
  Doc().Layers().Add("MINE");
  Doc().SetActiveLayer(Doc().Layers().Item("MINE"));
  Draw({0, 0, 0}, 0, "3.2", "N");
  EXPECT_EQ(Doc().ActiveLayer()->Name(), "MINE");
  for (const auto& s : Drawn()) EXPECT_EQ(s.layer, "DIM");
}

// The seven fixed commands on a line picked above it at (30, 4): four units away, so the pick
// box of 5 finds the line where the user's 3 would not.
TEST_F(Roughness, TheFixedCommandsPlaceTheirKindAndValue) {
  struct Case {
    const char* method;
    size_t vertices;
    bool circle;
    const char* value;  // "" no text
  };
  const std::vector<Case> cases{
      {"Rough.RoughJG08", 4, false, "0.8"},   {"Rough.RoughJG16", 4, false, "1.6"},
      {"Rough.RoughJG32", 4, false, "3.2"},   {"Rough.RoughJG63", 4, false, "6.3"},
      {"Rough.RoughJG125", 4, false, "12.5"}, {"Rough.RoughNJG", 3, true, ""},
      {"Rough.RoughNJG32", 3, true, "3.2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    SetUp();
    AddLine({0, 0, 0}, {100, 0, 0}, "OBJ");
    Run(c.method, {Pick(30, 4)});
    const auto drawn = Drawn();
    // The object line comes first in model space, then the tick, then the circle if the kind has
    // one, with the text last. The fixed 2 counts the line and the tick.
    ASSERT_EQ(drawn.size(), 2u + (c.circle ? 1 : 0) + (*c.value ? 1 : 0));
    EXPECT_EQ(drawn[1].kind, "polyline");
    // Four vertices mean the tick is closed by its bar, three that it is open.
    EXPECT_EQ(drawn[1].v.size(), 3 * c.vertices);
    EXPECT_NEAR(drawn[1].v[3], 30, 1e-9);  // the tip is on the line below the pick
    EXPECT_NEAR(drawn[1].v[4], 0, 1e-9);
    if (c.circle) {
      EXPECT_EQ(drawn[2].kind, "circle");
    }
    if (*c.value) {
      EXPECT_EQ(drawn.back().text, c.value);
    }
    EXPECT_EQ(Doc().GetVariable("PICKBOX").AsInteger(), 3);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"选择对象:"});
    EXPECT_TRUE(Doc().TextStyles().Find("HZ") != nullptr);
    TearDown();
  }
}

// The arc covers one radian from +X, so the pick and the expected tip at (-10, 0) both lie off it.
// PickOf names the entity because nothing is under that point.
TEST_F(Roughness, AnArcCountsAsItsWholeCircle) {
  auto arc = Model().AddArc({0, 0, 0}, 10, 0, 1);  // a short arc near +X
  Run("Rough.RoughJG32", {PickOf(arc, -20, 0)});
  const auto drawn = Drawn();
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_NEAR(drawn[1].v[3], -10, 1e-9);
  EXPECT_NEAR(drawn[1].v[4], 0, 1e-9);
}

// The first case accepts the dialog untouched and so fixes its defaults, the barred tick and 1.6.
// The last one clicks two images to show that the later click decides, and sets a value that is
// free text.
TEST_F(Roughness, TheGeneralDialogChoosesKindAndValue) {
  struct Case {
    std::string actions;
    size_t vertices;
    bool circle;
    const char* value;
  };
  const std::vector<Case> cases{
      {"", 4, false, "1.6"},
      {"option OptN\nset CboNum 6.3\n", 3, true, "6.3"},
      {"click Image3\nchoose CboNum Rz200\n", 3, false, "Rz200"},
      {"click Image2\nclick Image1\nset CboNum Ra 0.8\n", 4, false, "Ra 0.8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actions);
    SetUp();
    AddLine({0, 0, 0}, {100, 0, 0}, "OBJ");
    Run("Rough.RoughTY", {Pick(30, 2)}, "dialog FrmAddRough\n" + c.actions + "click CmdAct\n");
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 3u + (c.circle ? 1 : 0));
    EXPECT_EQ(drawn[1].v.size(), 3 * c.vertices);
    EXPECT_EQ(drawn.back().text, c.value);
    // Placing a symbol on an object unloads the dialog, while placing the general note leaves it
    // loaded.
    EXPECT_FALSE(FrmAddRough::Instance().IsLoaded());
    TearDown();
  }
}

TEST_F(Roughness, TheGeneralNoteAtDimScaleTwo) {
  Doc().SetVariable("DIMSCALE", kv::vb::Variant(2.0));
  Run("Rough.RoughTY", {Pt(100, 100)},
      "dialog FrmAddRough\nset CboNum 6.3\ncheck ChkOther 1\nclick CmdAct\n");
  const auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 3u);
  // The large tick doubled: its long leg 2 × 17.321 at 1.047 from the tip.
  ASSERT_EQ(drawn[0].kind, "polyline");
  EXPECT_NEAR(drawn[0].v[0], 100 + 34.642 * std::cos(1.047), 1e-6);
  EXPECT_NEAR(drawn[0].v[1], 100 + 34.642 * std::sin(1.047), 1e-6);
  EXPECT_NEAR(drawn[0].v[3], 100, 1e-9);
  EXPECT_EQ(drawn[1].text, "6.3");
  EXPECT_NEAR(drawn[1].v[2], 10, 1e-9);
  EXPECT_TRUE(SameShapes({Text(70, 104, 14, 0, "其余")}, {drawn[2]}));
  // Shape carries no text style, so the label is fetched as an entity. Item counts from 0, which
  // makes 2 the third entity, after the tick and the value.
  const auto note = std::dynamic_pointer_cast<kv::cad::Text>(Model().Item(2));
  EXPECT_EQ(note->StyleName(), "HZ");
  EXPECT_EQ(Prompts(), std::vector<std::string>{"\r\n请输入插入点："});

  // The dialog stays loaded: shown again it has 加工 chosen, 其余 clear, the value kept.
  auto& dlg = FrmAddRough::Instance();
  EXPECT_TRUE(dlg.IsLoaded());
  EXPECT_EQ(dlg.ChkOther.Value(), kv::forms::vbUnchecked);
  AddLine({0, 0, 0}, {50, 0, 0}, "OBJ");
  // The script does not set CboNum, so the 6.3 found afterwards can come only from the value the
  // dialog kept.
  Run("Rough.RoughTY", {Pick(30, 2)}, "dialog FrmAddRough\noption OptN\nclick CmdAct\n");
  ASSERT_EQ(Drawn().size(), 3u + 1 + 3);  // the note, the line, tick, circle, text
  EXPECT_EQ(Drawn().back().text, "6.3");
}

// The first run chooses OptW, which has no bar, so a closed tick in the second run shows that the
// kind was reset rather than remembered.
TEST_F(Roughness, TheGeneralDialogShownAgainStartsFromMachinedWithTheValueKept) {
  Run("Rough.RoughTY", {Pt(0, 0)},
      "dialog FrmAddRough\noption OptW\nset CboNum 25\ncheck ChkOther 1\nclick CmdAct\n");
  AddLine({0, 50, 0}, {100, 50, 0}, "OBJ");
  Run("Rough.RoughTY", {Pick(30, 52)}, "dialog FrmAddRough\nclick CmdAct\n");
  const auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 3u + 1 + 2);   // the note (tick, value, 其余), the line, tick, value
  EXPECT_EQ(drawn[4].v.size(), 3u * 4);  // closed by its bar: 加工 again
  EXPECT_EQ(drawn[5].text, "25");
  EXPECT_FALSE(FrmAddRough::Instance().IsLoaded());
}

// No answers are queued, so the command must end without asking for a point or an object. PICKBOX
// starts at 7, which differs from the 5 used for picking and from the usual 3.
TEST_F(Roughness, ClosingTheGeneralDialogChangesNothing) {
  Doc().SetVariable("PICKBOX", kv::vb::Variant(int16_t{7}));
  Run("Rough.RoughTY", {}, "dialog FrmAddRough\nclose\n");
  EXPECT_TRUE(Drawn().empty());
  EXPECT_TRUE(Prompts().empty());
  EXPECT_EQ(Doc().GetVariable("PICKBOX").AsInteger(), 7);
}

// A cancelled pick and a pick on nothing end silently, while a wrong object or a host error shows
// one message box. After the host error the drawing still holds just its two entities, so no part
// of the symbol remains.
TEST_F(Roughness, ThePickBoxAndTheLayerComeBackOnEveryPath) {
  struct Case {
    const char* name;
    std::vector<InputAnswer> answers;
    std::string script;
    bool fail;
    const char* message;
    size_t drawn;  // besides the fixture's two entities
  };
  const std::vector<Case> cases{
      {"a cancelled pick", {Esc()}, "", false, nullptr, 0},
      {"a pick on nothing", {Pick(500, 500)}, "", false, nullptr, 0},
      {"a polyline",
       {Pick(0, 52)},
       "answer ok\n",
       false,
       "[反馈信息] 选择对象只能为直线、圆、圆弧或尺寸！",
       0},
      {"a host failure while drawing",
       {Pick(30, 2)},
       "answer ok\n",
       true,
       "[出错信息] 宿主拒绝了修改",
       0},
      {"a symbol", {Pick(30, 2)}, "", false, nullptr, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    AddLine({0, 0, 0}, {100, 0, 0}, "OBJ");
    Model().AddPolyline({0, 50, 0, 100, 50, 0});
    Doc().Layers().Add("MINE");
    Doc().SetActiveLayer(Doc().Layers().Item("MINE"));
    Doc().SetVariable("PICKBOX", kv::vb::Variant(int16_t{7}));
    // Set after the scene is built, so that counting starts with the changes the command makes.
    if (c.fail) FailModification(0);
    Run("Rough.RoughJG32", c.answers, c.script);
    EXPECT_EQ(Doc().GetVariable("PICKBOX").AsInteger(), 7);
    EXPECT_EQ(Doc().ActiveLayer()->Name(), "MINE");
    EXPECT_EQ(Drawn().size(), 2 + c.drawn);
    EXPECT_EQ(Messages(),
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    TearDown();
  }
}

// Three runs in order: the note leaves the dialog loaded with 25, the fixed command unloads it,
// and the third run must then find the default. Without the unload the kept 25 would be drawn. The
// last pick is at x = 80, clear of the symbol placed at 60.
TEST_F(Roughness, TheFixedCommandsUnloadAGeneralDialogLeftLoaded) {
  Run("Rough.RoughTY", {Pt(0, 0)},
      "dialog FrmAddRough\nset CboNum 25\ncheck ChkOther 1\nclick CmdAct\n");
  ASSERT_TRUE(FrmAddRough::Instance().IsLoaded());
  AddLine({0, 0, 0}, {100, 0, 0}, "OBJ");
  Run("Rough.RoughJG32", {Pick(60, 2)});
  EXPECT_FALSE(FrmAddRough::Instance().IsLoaded());
  // Shown again, the list is filled afresh with 1.6 chosen.
  Run("Rough.RoughTY", {Pick(80, 2)}, "dialog FrmAddRough\nclick CmdAct\n");
  EXPECT_EQ(Drawn().back().text, "1.6");
}

}  // namespace
}  // namespace KvCADLib02::testing
