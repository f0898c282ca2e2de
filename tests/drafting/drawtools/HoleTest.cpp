// Threaded holes, countersinks, counterbores and through holes with their dialogs, on both
// engines; the pick of contour lines and the placement between them.
#include <cmath>
#include <functional>
#include <numbers>

#include "DrawToolFixture.h"
#include "drafting/drawtools/FrmScrewHole.h"
#include "drafting/drawtools/HoleDialogs.h"
#include "drafting/drawtools/HoleOutlines.h"
#include "host/HostTranscript.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
namespace db = kv::db;
namespace vb = kv::vb;
using cad::Point3;

// The expected angles and cone heights use this short value on purpose. Rotations are compared
// within 1e-9, while full pi is about 2.7e-6 larger, so swapping in std::numbers::pi would fail
// the "up" case.
constexpr double kPi = 3.14159;

// One drawn line in drawing coordinates. The points are ordered: a is the start and b the end, and
// the comparison does not treat a reversed line as equal.
struct Seg {
  Point3 a, b;
  std::string layer;
};

// The lines of a symbol block as they stand in the drawing.
std::vector<Seg> WorldLines(const cad::BlockReference& ref) {
  std::vector<Seg> out;
  // The definition holds its lines relative to the block's own origin, so each point goes through
  // the insertion's transform before it can be compared with drawing coordinates.
  const auto t = ref.InsertTransform();
  // Entities that are not lines are skipped, so the size checks made on this result count lines
  // alone. The order of the definition is kept, and the tests rely on it when they index into the
  // list.
  for (const auto& e : *ref.Definition())
    if (auto l = std::dynamic_pointer_cast<cad::Line>(e))
      out.push_back({t.Apply(l->StartPoint()), t.Apply(l->EndPoint()), l->Layer()});
  return out;
}

// Compares position by position, so the drawing order is part of what is tested. Z is not
// compared. The default tolerance of 1e-4 suits the rotated holes; tests with plain decimals pass
// 1e-9.
void ExpectLines(const std::vector<Seg>& got, const std::vector<Seg>& want, const std::string& what,
                 double tol = 1e-4) {
  // A different count ends the helper before want[i] could run past its end. The fatal check
  // leaves this function only, and the calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    for (const auto& [g, w] : {std::pair{got[i].a, want[i].a}, std::pair{got[i].b, want[i].b}}) {
      EXPECT_NEAR(g.x, w.x, tol) << what << ", line " << i + 1;
      EXPECT_NEAR(g.y, w.y, tol) << what << ", line " << i + 1;
    }
    EXPECT_EQ(got[i].layer, want[i].layer) << what << ", line " << i + 1;
  }
}

// Turns a point counter-clockwise about the origin and keeps Z. A hole bottom at (0,-29) turned by
// kPi / 2 lands at about (29,0), which is why "right" is the positive quarter turn.
Point3 Turn(const Point3& p, double angle) {
  return {p.x * std::cos(angle) - p.y * std::sin(angle), p.x * std::sin(angle) + p.y * std::cos(angle), p.z};
}

// ---- threaded holes

class HoleHome : public SeededHome {
 protected:
  // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. With no
  // reference it returns null, so callers assert the pointer before using it; with several it
  // records a failure and returns the first.
  std::shared_ptr<cad::BlockReference> OnlyReference() {
    const auto refs = All<cad::BlockReference>();
    EXPECT_EQ(refs.size(), 1u);
    return refs.empty() ? nullptr : refs[0];
  }
};

// Draws each case at the origin and compares the eight lines of its block with an outline worked
// out from the typed depth and the table's values. The expected outline is built pointing down and
// then turned to the chosen direction.
TEST_P(HoleHome, ThreadedHolesInFrontView) {
  const struct {
    const char* what;
    const char* dia;
    const char* pitch;  // nullptr: coarse
    const char* depth;
    const char* direction;
    double angle;
    // dj is the diameter between the inner walls, and extra is what the bored depth adds to the
    // typed thread depth. For M10 at depth 20 the bore ends at 20 + 9 = 29.
    double dj, extra;
  } cases[] = {
      {"M10 down", "10", nullptr, "20", "OptDown", 0, 8.376, 9},
      {"M10 up", "10", nullptr, "20", "OptUp", kPi, 8.376, 9},
      {"M10 left", "10", nullptr, "20", "OptLeft", -kPi / 2, 8.376, 9},
      {"M10 right", "10", nullptr, "20", "OptRight", kPi / 2, 8.376, 9},
      {"M4.5 looks up 4.5", "4.5", nullptr, "10", "OptDown", 0, 3.688, 5},
      {"fine M20x1.5", "20", "1.5", "30", "OptDown", 0, 18.376, 9},
      {"fine M14x1.5 takes the coarse depth of 14", "14", "1.5", "20", "OptDown", 0, 12.376, 12},
      {"fine M4 at any pitch", "4", "0.5", "8", "OptDown", 0, 3.459, 3},
      {"a typed M7 takes the larger neighbour's depth", "7", nullptr, "12.5", "OptDown", 0, 5.917, 8},
  };
  for (const auto& c : cases) {
    // The list is copied before anything is deleted, so the loop does not walk a sequence that its
    // own deletions change. The clearing itself is needed because OnlyReference expects exactly
    // one block per case.
    for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
    std::string script = std::string("dialog FrmScrewHole\nset CboDia ") + c.dia + "\n";
    // The fine option has to come before the pitch: with the coarse option and a listed diameter
    // the pitch box is locked.
    if (c.pitch) script += std::string("option OptThin\nchoose CboLJ ") + c.pitch + "\n";
    script += std::string("set TxtDepth ") + c.depth + "\noption " + c.direction + "\nclick CmdAct\npoint 0,0\n";
    const auto r = Run("ScrewHole", script);
    EXPECT_TRUE(Boxes(r).empty()) << c.what << "\n" << r.transcript;
    const auto ref = OnlyReference();
    ASSERT_TRUE(ref) << c.what;
    EXPECT_EQ(ref->Layer(), "OBJ");
    // A negative angle is expected back in the range from 0 to 2 pi: "left" is drawn at -1.570795
    // and reads as about 4.71239. "Up" stays as it is, because kPi lies just below the real pi and
    // the remainder is still positive.
    EXPECT_NEAR(ref->Rotation(), std::remainder(c.angle, 2 * std::numbers::pi) < 0 ? c.angle + 2 * std::numbers::pi : c.angle,
                1e-9)
        << c.what;
    // The name is six leading characters, the 11 of the word and a three-digit running number,
    // together 20. The leading six are not compared, only their length counts.
    EXPECT_EQ(ref->Name().size(), 20u);
    EXPECT_EQ(ref->Name().substr(6, 11), "ZnScrewHole");
    // For M10 at depth 20 this gives t = 20, L = 29, r1 = 4.188 and r2 = 5.
    const double t = vb::CDbl(c.depth), L = t + c.extra, r1 = c.dj / 2, r2 = vb::CDbl(c.dia) / 2;
    // The tip rises at 30 degrees from the bore wall's end. With r1 = 4.188, h is about 2.418, so
    // the tip of the M10 case lies at Y -31.418.
    const double h = r1 * std::tan(kPi / 6);
    // The order is that of the definition: two bore walls, bore bottom, two tip lines, two thread
    // walls, thread end. Only the two thread walls are on OTH; the line that closes the thread at
    // depth t is on OBJ.
    std::vector<Seg> want = {{{-r1, 0, 0}, {-r1, -L, 0}, "OBJ"},     {{r1, 0, 0}, {r1, -L, 0}, "OBJ"},
                             {{-r1, -L, 0}, {r1, -L, 0}, "OBJ"},     {{-r1, -L, 0}, {0, -L - h, 0}, "OBJ"},
                             {{r1, -L, 0}, {0, -L - h, 0}, "OBJ"},   {{-r2, 0, 0}, {-r2, -t, 0}, "OTH"},
                             {{r2, 0, 0}, {r2, -t, 0}, "OTH"},       {{-r2, -t, 0}, {r2, -t, 0}, "OBJ"}};
    // The insertion point is the origin, so turning the points is enough and no shift has to be
    // added.
    for (auto& s : want) {
      s.a = Turn(s.a, c.angle);
      s.b = Turn(s.b, c.angle);
    }
    ExpectLines(WorldLines(*ref), want, c.what);
  }
  EXPECT_TRUE(Has(EzdxfFacts(), "audit_errors=0"));
}

// The side view is a loose circle and arc in model space, not a block, so no reference may appear.
// The script sets OptUp as well, and the arc's opening is still where the checks below put it; no
// depth is typed.
TEST_P(HoleHome, ThreadedHoleInSideView) {
  const auto r = Run("ScrewHole",
                     "dialog FrmScrewHole\nchoose CboDia 10\noption OptC\noption OptUp\nclick CmdAct\npoint 5,6,2\n");
  EXPECT_TRUE(Boxes(r).empty()) << r.transcript;
  EXPECT_TRUE(All<cad::BlockReference>().empty());
  const auto circles = All<cad::Circle>();
  const auto arcs = All<cad::Arc>();
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(circles[0]->Center(), (Point3{5, 6, 2}));
  EXPECT_DOUBLE_EQ(circles[0]->Radius(), 8.376 / 2);
  EXPECT_EQ(circles[0]->Layer(), "OBJ");
  EXPECT_EQ(arcs[0]->Radius(), 5);
  EXPECT_EQ(arcs[0]->Layer(), "OTH");
  // Open between 190° and 280°.
  EXPECT_NEAR(arcs[0]->TotalAngle(), 270 * kPi / 180, 1e-9);
  // Cosine and sine are compared instead of the angle itself, so a start stored as -80° or as 280°
  // passes alike. Together they fix the direction; the cosine alone would also accept +80°.
  EXPECT_NEAR(std::cos(arcs[0]->StartAngle()), std::cos(-80 * kPi / 180), 1e-9);
  EXPECT_NEAR(std::sin(arcs[0]->StartAngle()), std::sin(-80 * kPi / 180), 1e-9);
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "modelspace.ARC=1"));
}

// Walks one dialog through its states. Each "focus CmdCancel" step takes a snapshot of the
// controls, and the refused clicks in between show that the dialog stays open after a faulty
// entry.
TEST_P(HoleHome, ThreadDialogListsPitchesAndRefusesWhatCannotBeDrawn) {
  auto& dlg = drawtools::FrmScrewHole::Instance();
  std::vector<std::string> seen;
  // The hook sits on the form's shared instance before the run starts, so the snapshots are taken
  // while the dialog is running. It writes into a local vector and must be removed before the test
  // ends.
  dlg.CmdCancel.GotFocus = [&] {
    std::string pitches;
    for (int i = 0; i < dlg.CboLJ.ListCount(); ++i) pitches += (i ? "," : "") + dlg.CboLJ.List(i);
    // One snapshot reads: diameter/number of listed diameters, pitch, [listed pitches], then the
    // states. "20/15 2 [2,1.5,1] fine front down" is diameter 20 of 15 listed, with three fine
    // pitches to choose from.
    seen.push_back(dlg.CboDia.Text() + "/" + std::to_string(dlg.CboDia.ListCount()) + " " + dlg.CboLJ.Text() + " [" +
                   pitches + "]" + (dlg.CboLJ.Enabled() ? "" : " locked") + (dlg.OptThick.Value() ? " coarse" : " fine") +
                   (dlg.OptZ.Value() ? " front" : " side") + (dlg.OptDown.Value() ? " down" : ""));
  };
  const auto r = Run("ScrewHole",
                     "dialog FrmScrewHole\nfocus CmdCancel\n"
                     "option OptThin\nfocus CmdCancel\n"
                     "choose CboDia 20\nfocus CmdCancel\n"
                     "option OptThick\nfocus CmdCancel\n"
                     "set CboDia 13\nfocus CmdCancel\nclick CmdAct\nanswer ok\n"
                     "set CboDia M10\nfocus CmdCancel\nclick CmdAct\nanswer ok\n"
                     "set CboDia 10\nset TxtDepth \nclick CmdAct\nanswer ok\n"
                     "set TxtDepth 0\nclick CmdAct\nanswer ok\n"
                     "set TxtDepth x\nclick CmdAct\nanswer ok\n"
                     "option OptC\nclick CmdCancel\n");
  // The form instance outlives this test while the handler refers to its local vector, so a later
  // focus would write to memory that is gone.
  dlg.CmdCancel.GotFocus = nullptr;
  // The script has six focus steps but there are seven entries: the closing click on CmdCancel
  // moves the focus there too and gives the last one. Diameters the list lacks, 13 and M10, empty
  // the pitch and unlock its box.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "3/15 0.5 [0.5] locked coarse front down",
                      "3/15 0.35 [0.35] fine front down",
                      "20/15 2 [2,1.5,1] fine front down",
                      "20/15 2.5 [2.5] locked coarse front down",
                      "13/15  [] coarse front down",
                      "M10/15  [] coarse front down",
                      "10/15 1.5 [1.5] locked coarse side down",
                  }));
  // The boxes follow the clicks in order: 13 and M10 fail on the empty pitch, then come an empty
  // depth, a depth of 0 and a depth that is no number.
  EXPECT_EQ(Boxes(r), (std::vector<std::string>{"[反馈信息] 螺距不能为空！", "[反馈信息] 螺距不能为空！",
                                                "[反馈信息] 绘制正视图时螺纹深度不能为空！", "[反馈信息] 螺纹深度输入有误！",
                                                "[反馈信息] 螺纹深度输入有误！"}));
  EXPECT_EQ(ms().Count(), 0);
  EXPECT_FALSE(dlg.IsLoaded());
}

// Here every box is filled in properly and it is the table lookup that finds no row. Unlike a
// faulty entry, this closes the dialog: the scripts have no step to close it, and IsLoaded must be
// false.
TEST_P(HoleHome, ThreadsTheTableLacksAreRefused) {
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"a fine pitch the diameter lacks",
       "dialog FrmScrewHole\nchoose CboDia 20\noption OptThin\nset CboLJ 0.7\nset TxtDepth 10\nclick CmdAct\nanswer ok\n"},
      {"a pitch the fine rows lack",
       "dialog FrmScrewHole\nset CboDia 3.5\noption OptThin\nset CboLJ 0.5\noption OptC\nclick CmdAct\nanswer ok\n"},
  };
  for (const auto& c : cases) {
    const auto r = Run("ScrewHole", c.script);
    EXPECT_EQ(Boxes(r), std::vector<std::string>{"[反馈信息] 参数输入有误，请重新输入！"}) << c.what << r.transcript;
    EXPECT_EQ(ms().Count(), 0) << c.what;
    EXPECT_FALSE(drawtools::FrmScrewHole::Instance().IsLoaded()) << c.what;
  }
  // A fine lookup goes by diameter and pitch only, so the coarse pitch typed is the coarse row.
  const auto r = Run("ScrewHole", "dialog FrmScrewHole\nchoose CboDia 10\noption OptThin\nset CboLJ 1.5\noption OptC\n"
                                  "click CmdAct\npoint 0,0\n");
  EXPECT_TRUE(Boxes(r).empty()) << r.transcript;
  ASSERT_EQ(All<cad::Circle>().size(), 1u);
  EXPECT_DOUBLE_EQ(All<cad::Circle>()[0]->Radius(), 8.376 / 2);
}

// Every hole dialog that reads the database says why it cannot open and closes.
TEST_P(HoleHome, ADatabaseThatCannotOpenClosesTheDialog) {
  ToolKvCAD::Connect = []() -> std::shared_ptr<db::Connection> {
    throw vb::Error(-2147467259, "无法连接到数据库服务器");
  };
  for (const char* method : {"ScrewHole", "CTCKHole", "YZCKHole", "LJCKHole", "LWTKHole"}) {
    const auto r = Run(method, "answer ok\n");
    EXPECT_EQ(Boxes(r), std::vector<std::string>{"[出错信息] 无法连接到数据库服务器"}) << method << r.transcript;
    // The method reports the error in its own box and does not pass it on to the caller as well.
    EXPECT_FALSE(r.raised) << method;
    EXPECT_EQ(ms().Count(), 0) << method;
    EXPECT_EQ(doc().GetBlocks().Count(), 2) << method;
  }
}

// ---- the placement between two contour lines

class Outlines : public HoleHome {
 protected:
  // Two contour lines and the centre; the script's picks for them.
  static std::string Picks(const cad::Entity& l1, const cad::Entity& l2, const Point3& c) {
    // Writes the steps in the order the placement asks for them: first line, second line, centre.
    // Z is not written, so the centres used here lie at Z 0. The text has to follow the click that
    // accepts the dialog.
    return "pick " + Ref(l1) + "\npick " + Ref(l2) + "\npoint " + vb::CStr(c.x) + "," + vb::CStr(c.y) + "\n";
  }
};

// Calls the pick function directly, without a dialog, under a script of its own. The pairs
// 0.000009 and 0.00002 enclose the tolerance for a level or upright line. A line of no length
// meets both conditions and comes out as "H".
TEST_P(Outlines, PickContourLineClassifiesLines) {
  const struct {
    const char* what;
    std::function<cad::EntityPtr(cad::Block&)> make;
    const char* orientation;
    const char* message;  // nullptr: accepted
    // A slanted line is highlighted although it is refused, whereas an object that is no line is
    // turned away before any highlighting.
    bool highlighted;
  } cases[] = {
      {"Y off by 0.000009", [](cad::Block& b) { return b.AddLine({0, 0, 0}, {10, 0.000009, 0}); }, "H", nullptr, true},
      {"X off by 0.000009", [](cad::Block& b) { return b.AddLine({0, 0, 0}, {0.000009, 10, 0}); }, "V", nullptr, true},
      {"Y off by 0.00002", [](cad::Block& b) { return b.AddLine({0, 0, 0}, {10, 0.00002, 0}); }, "",
       "选择对象有误，请重新选择！", true},
      {"a point of a line", [](cad::Block& b) { return b.AddLine({3, 4, 0}, {3, 4, 0}); }, "H", nullptr, true},
      {"a circle", [](cad::Block& b) { return b.AddCircle({0, 0, 0}, 5); }, "", "选择对象只能为直线，请重新选择！", false},
      {"a polyline", [](cad::Block& b) { return b.AddPolyline({0, 0, 0, 10, 0, 0}); }, "",
       "选择对象只能为直线，请重新选择！", false},
  };
  for (const auto& c : cases) {
    auto e = c.make(ms());
    // An accepted pick gets an empty script, so an unexpected box would find no answer. A refused
    // one gets exactly one answer, and the AtEnd check below proves that it was used.
    kv::forms::Script script(c.message ? "answer ok\n" : "", "pick.kvs");
    kv::forms::ScriptDriver driver(script);
    kv::forms::MemoryTranscript transcript;
    bool failed = false;
    drawtools::ContourLine line;
    {
      // The inner braces end the scope before the checks, so the driver and transcript are in
      // force for this one call only.
      kv::forms::DriverScope scope(driver, &transcript);
      line = drawtools::PickContourLine(e, failed);
    }
    EXPECT_EQ(line.orientation, c.orientation) << c.what;
    EXPECT_EQ(failed, c.message != nullptr) << c.what;
    // One test for two cases: a refused pick must show its own message, while for an accepted one
    // the word "msgbox" is searched for and must be missing.
    EXPECT_EQ(transcript.Text().find(c.message ? c.message : "msgbox") != std::string::npos, c.message != nullptr)
        << c.what << transcript.Text();
    EXPECT_EQ(e->Highlighted(), c.highlighted) << c.what;
    EXPECT_TRUE(script.AtEnd()) << c.what;
  }
  // The flag is never cleared by a later good pick.
  bool failed = true;
  drawtools::PickContourLine(ms().AddLine({0, 0, 0}, {1, 0, 0}), failed);
  EXPECT_TRUE(failed);
}

// Line 2 on either side of a horizontal or vertical line 1: the hole always opens at line 1.
TEST_P(Outlines, ThroughHolesBetweenContourLines) {
  const struct {
    const char* what;
    Point3 a1, b1, a2, b2, c;
    std::vector<Seg> want;  // the two walls, then the centre line
  } cases[] = {
      {"line 2 below", {0, 10, 0}, {50, 10, 0}, {0, 0, 0}, {50, 0, 0}, {5, 10, 0},
       {{{0, 10, 0}, {0, 0, 0}, "OBJ"}, {{10, 10, 0}, {10, 0, 0}, "OBJ"}, {{5, 11.5, 0}, {5, -1.5, 0}, "CEN"}}},
      {"line 2 above", {0, 0, 0}, {50, 0, 0}, {50, 10, 0}, {0, 10, 0}, {10, 0, 0},
       {{{5, 0, 0}, {5, 10, 0}, "OBJ"}, {{15, 0, 0}, {15, 10, 0}, "OBJ"}, {{10, -1.5, 0}, {10, 11.5, 0}, "CEN"}}},
      {"vertical, line 2 left", {20, 0, 0}, {20, 30, 0}, {0, 0, 0}, {0, 30, 0}, {20, 15, 0},
       {{{20, 10, 0}, {0, 10, 0}, "OBJ"}, {{20, 20, 0}, {0, 20, 0}, "OBJ"}, {{21.5, 15, 0}, {-1.5, 15, 0}, "CEN"}}},
      {"vertical, line 2 right", {0, 30, 0}, {0, 0, 0}, {20, 0, 0}, {20, 30, 0}, {0, 15, 0},
       {{{0, 10, 0}, {20, 10, 0}, "OBJ"}, {{0, 20, 0}, {20, 20, 0}, "OBJ"}, {{-1.5, 15, 0}, {21.5, 15, 0}, "CEN"}}},
      {"same height: k is -1", {0, 0, 0}, {50, 0, 0}, {0, 0, 0}, {60, 0, 0}, {10, 0, 0},
       {{{5, 0, 0}, {5, 0, 0}, "OBJ"}, {{15, 0, 0}, {15, 0, 0}, "OBJ"}, {{10, -1.5, 0}, {10, 1.5, 0}, "CEN"}}},
      {"a centre 0.001 off, on line 1's extension", {0, 10, 0}, {50, 10, 0}, {0, 0, 0}, {50, 0, 0}, {80, 10.001, 0},
       {{{75, 10.001, 0}, {75, 0, 0}, "OBJ"}, {{85, 10.001, 0}, {85, 0, 0}, "OBJ"}, {{80, 11.501, 0}, {80, -1.5, 0}, "CEN"}}},
  };
  for (const auto& c : cases) {
    for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
    auto l1 = ms().AddLine(c.a1, c.b1), l2 = ms().AddLine(c.a2, c.b2);
    const auto r = Run("DJTKHole", "dialog FrmDJTKHole\nset TxtDia 10\nclick CmdOK\n" + Picks(*l1, *l2, c.c));
    EXPECT_TRUE(Boxes(r).empty()) << c.what << r.transcript;
    const auto ref = OnlyReference();
    ASSERT_TRUE(ref) << c.what;
    EXPECT_EQ(ref->InsertionPoint(), c.c) << c.what;
    // The direction is drawn into the definition itself, so holes between vertical lines are not
    // turned either.
    EXPECT_EQ(ref->Rotation(), 0);
    ExpectLines(WorldLines(*ref), c.want, c.what, 1e-9);
    // Picking highlights both lines, and a finished placement has to undo that for each of them.
    EXPECT_FALSE(l1->Highlighted()) << c.what;
    EXPECT_FALSE(l2->Highlighted()) << c.what;
  }
}

// Each case breaks off at a different step, and the script ends there: a wrong first object asks
// for no second line, and two orientations ask for no centre. The accepted 0.001 of the test above
// and the 0.0011 here enclose the tolerance of the centre.
TEST_P(Outlines, RefusedPlacementsLeaveNoDefinition) {
  auto h1 = ms().AddLine({0, 10, 0}, {50, 10, 0});
  auto h2 = ms().AddLine({0, 0, 0}, {50, 0, 0});
  auto v = ms().AddLine({60, 0, 0}, {60, 10, 0});
  auto slant = ms().AddLine({70, 0, 0}, {80, 10, 0});
  auto circle = ms().AddCircle({100, 0, 0}, 5);
  const std::string dialog = "dialog FrmDJTKHole\nset TxtDia 10\nclick CmdOK\n";
  const struct {
    const char* what;
    std::string picks;
    const char* message;
  } cases[] = {
      {"centre 0.0011 off line 1", Picks(*h1, *h2, {5, 10.0011, 0}) + "answer ok\n", "[反馈信息] 中心插入点不在第一条水平线上"},
      {"centre off a vertical line 1", Picks(*v, *v, {60.002, 5, 0}) + "answer ok\n", "[反馈信息] 中心插入点不在第一条垂直线上"},
      {"lines of two orientations", "pick " + Ref(*h1) + "\npick " + Ref(*v) + "\nanswer ok\n",
       "[反馈信息] 两条轮廓线方向不同，请重新选择！"},
      {"a slanted second line", "pick " + Ref(*h1) + "\npick " + Ref(*slant) + "\nanswer ok\n",
       "[反馈信息] 选择对象有误，请重新选择！"},
      {"a circle first", "pick " + Ref(*circle) + "\nanswer ok\n", "[反馈信息] 选择对象只能为直线，请重新选择！"},
      {"Esc at the centre", "pick " + Ref(*h1) + "\npick " + Ref(*h2) + "\nesc\n", nullptr},
  };
  // The count is taken before the first refusal and must not change in any case, so a definition
  // added early and left behind would show at once.
  const int blocks = doc().GetBlocks().Count();
  for (const auto& c : cases) {
    const auto r = Run("DJTKHole", dialog + c.picks);
    EXPECT_EQ(Boxes(r), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.what;
    EXPECT_EQ(doc().GetBlocks().Count(), blocks) << c.what << ": no definition is left";
    EXPECT_TRUE(All<cad::BlockReference>().empty()) << c.what;
  }
  // The refusals used no running number.
  Run("DJTKHole", dialog + Picks(*h1, *h2, {5, 10, 0}));
  ASSERT_EQ(All<cad::BlockReference>().size(), 1u);
  // The number is still 001 after six runs that ended without a hole.
  EXPECT_EQ(All<cad::BlockReference>()[0]->Name().substr(6), "ZnDJTKHole001");
}

// All seats share one pattern of six lines and differ in whether the wall tapers. The hole's row
// gives d1 for the hole, d2 for the seat's mouth and t for its depth.
TEST_P(Outlines, CountersinksAndCounterbores) {
  const struct {
    const char* method;
    std::string dialog;
    const char* word;
    double d1, d2, t;
    // A cone narrows from d2 to d1 over the depth t; otherwise the seat keeps d2 down to a flat
    // bottom.
    bool cone;
    const char* centrePrompt;
  } cases[] = {
      {"CTCKHole", "dialog FrmCTCKHole\nchoose CboDia 10\nclick CmdOK\n", "ZnCTCKHole", 11, 20.3, 5, true,
       "请选择沉头用沉孔中心插入点："},
      {"CTCKHole", "dialog FrmCTCKHole\nchoose CboDia 2.5\nchoose CboKind 木螺钉\nclick CmdOK\n", "ZnCTCKHole", 2.9, 5.4,
       1.4, true, "请选择沉头用沉孔中心插入点："},
      {"YZCKHole", "dialog FrmYZCKHole\nchoose CboDia 10\nclick CmdOk\n", "ZnYZCKHole", 11, 18, 11, false,
       "请选择圆柱头用沉孔中心插入点："},
      {"LJCKHole", "dialog FrmLJCKHole\nchoose CboDia 10\nclick CmdAct\n", "ZnLJCKHole", 11, 22, 1, false,
       "请选择圆柱头用沉孔中心插入点："},
  };
  for (const auto& c : cases) {
    for (const auto& e : std::vector<cad::EntityPtr>(ms().Entities())) e->Delete();
    auto l1 = ms().AddLine({0, 30, 0}, {100, 30, 0});
    auto l2 = ms().AddLine({0, 0, 0}, {100, 0, 0});
    doc().Layers().Add("PART");
    l1->SetLayer("PART");
    const auto r = Run(c.method, c.dialog + Picks(*l1, *l2, {50, 30, 0}));
    EXPECT_TRUE(Boxes(r).empty()) << c.method << r.transcript;
    EXPECT_NE(r.transcript.find(c.centrePrompt), std::string::npos) << c.method;
    const auto ref = OnlyReference();
    ASSERT_TRUE(ref) << c.method;
    EXPECT_EQ(ref->Layer(), "OBJ") << "a seat stands on OBJ whatever the line's layer";
    // Six leading characters, ten of the word and three digits make the 19 checked next.
    EXPECT_EQ(ref->Name().substr(6, 10), c.word);
    EXPECT_EQ(ref->Name().size(), 19u);
    // f is the seat's width at its bottom. The first case has f = 11 and y = 25, so its left wall
    // runs from (39.85,30) to (44.5,25). The YZCKHole case has f = 18 and y = 19, so its left wall
    // drops straight at X 41.
    const double f = c.cone ? c.d1 : c.d2, y = 30 - c.t;
    ExpectLines(WorldLines(*ref),
                {{{50 - f / 2, y, 0}, {50 + f / 2, y, 0}, "OBJ"},
                 {{50 - c.d2 / 2, 30, 0}, {50 - f / 2, y, 0}, "OBJ"},
                 {{50 + c.d2 / 2, 30, 0}, {50 + f / 2, y, 0}, "OBJ"},
                 {{50 - c.d1 / 2, y, 0}, {50 - c.d1 / 2, 0, 0}, "OBJ"},
                 {{50 + c.d1 / 2, y, 0}, {50 + c.d1 / 2, 0, 0}, "OBJ"},
                 {{50, 31.5, 0}, {50, -1.5, 0}, "CEN"}},
                c.method, 1e-9);
  }
  EXPECT_TRUE(Has(EzdxfFacts(), "audit_errors=0"));
}

// Through holes take the layer of the first picked line for the reference, where seats stand on
// OBJ. The lines inside the definition keep OBJ, OTH and CEN in either case.
TEST_P(Outlines, ThroughHolesKeepTheirDecimalsAndTheFirstLinesLayer) {
  auto l1 = ms().AddLine({0, 0, 0}, {0, 40, 0});
  auto l2 = ms().AddLine({25, 0, 0}, {25, 40, 0});
  doc().Layers().Add("PART");
  l1->SetLayer("PART");
  auto r = Run("DJTKHole", "dialog FrmDJTKHole\nset TxtDia 6.6\nclick CmdOK\n" + Picks(*l1, *l2, {0, 20, 0}));
  EXPECT_TRUE(Boxes(r).empty()) << r.transcript;
  auto refs = All<cad::BlockReference>();
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0]->Layer(), "PART");
  auto lines = WorldLines(*refs[0]);
  // The walls lie 3.3 on either side of Y 20, at 16.7 and 23.3; a diameter rounded to 7 would put
  // them at 16.5 and 23.5.
  ExpectLines(lines, {{{0, 16.7, 0}, {25, 16.7, 0}, "OBJ"}, {{0, 23.3, 0}, {25, 23.3, 0}, "OBJ"},
                      {{-1.5, 20, 0}, {26.5, 20, 0}, "CEN"}},
              "6.6 draws 6.6", 1e-9);
  // Colour 256 means ByLayer, so the lines follow the colour of the layer they stand on.
  for (const auto& e : *refs[0]->Definition()) EXPECT_EQ(e->Color(), 256);
  r = Run("LWTKHole", "dialog FrmLWTKHole\nchoose CboDia 12\nclick CmdAct\n" + Picks(*l1, *l2, {0, 20, 0}));
  EXPECT_TRUE(Boxes(r).empty()) << r.transcript;
  refs = All<cad::BlockReference>();
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[1]->Layer(), "PART");
  EXPECT_NE(r.transcript.find("请选择等径通孔中心插入点："), std::string::npos);
  // The threaded hole draws its outer walls first, 12 apart on OTH, then the core walls 10.106
  // apart on OBJ and last the centre line. It has no cross lines, as it runs right through.
  ExpectLines(WorldLines(*refs[1]),
              {{{0, 14, 0}, {25, 14, 0}, "OTH"}, {{0, 26, 0}, {25, 26, 0}, "OTH"},
               {{0, 20 - 10.106 / 2, 0}, {25, 20 - 10.106 / 2, 0}, "OBJ"},
               {{0, 20 + 10.106 / 2, 0}, {25, 20 + 10.106 / 2, 0}, "OBJ"},
               {{-1.5, 20, 0}, {26.5, 20, 0}, "CEN"}},
              "M12 thread", 1e-9);
  const auto facts = EzdxfFacts();
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  EXPECT_TRUE(Has(facts, "layer.OTH=3|Continuous|1|0|0"));
}

// Two kinds of refusal show in the scripts. An empty or faulty number leaves the dialog open, so
// further steps or a closing one follow; a size the table lacks ends it after the box. 1e400
// counts as faulty because it is beyond the range of a double.
TEST_P(Outlines, SizeDialogsRefuseWhatTheTablesCannotDraw) {
  const struct {
    const char* method;
    std::string script;
    std::vector<std::string> boxes;
  } cases[] = {
      {"DJTKHole", "dialog FrmDJTKHole\nclick CmdOK\nanswer ok\nset TxtDia  \nclick CmdOK\nanswer ok\nset TxtDia 0\n"
                   "click CmdOK\nanswer ok\nset TxtDia x\nclick CmdOK\nanswer ok\nclick CmdCancel\n",
       {"[反馈信息] 直径不能为空！", "[反馈信息] 直径不能为空！", "[反馈信息] 直径输入有误！", "[反馈信息] 直径输入有误！"}},
      {"CTCKHole", "dialog FrmCTCKHole\nset CboKind \nclick CmdOK\nanswer ok\nset CboDia -3\nset CboKind 螺钉\nclick CmdOK\n"
                   "answer ok\nset CboDia 10\nset CboKind 沉头螺钉\nclick CmdOK\nanswer ok\n",
       {"[反馈信息] 直径/类型均不能为空！", "[反馈信息] 直径输入有误！", "[反馈信息] 参数输入有误，请重新输入！"}},
      {"YZCKHole", "dialog FrmYZCKHole\nset CboDia 7\nclick CmdOk\nanswer ok\n", {"[反馈信息] 参数输入有误，请重新输入！"}},
      {"LJCKHole", "dialog FrmLJCKHole\nset CboDia 2.5\nclick CmdAct\nanswer ok\n", {"[反馈信息] 参数输入有误，请重新输入！"}},
      {"LWTKHole", "dialog FrmLWTKHole\nset CboDia 13\nclick CmdAct\nanswer ok\n", {"[反馈信息] 参数输入有误，请重新输入！"}},
      {"LWTKHole", "dialog FrmLWTKHole\nset CboDia 1e400\nclick CmdAct\nanswer ok\nclose\n", {"[反馈信息] 直径输入有误！"}},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.method, c.script);
    EXPECT_EQ(Boxes(r), c.boxes) << c.method << "\n" << r.transcript;
    EXPECT_EQ(ms().Count(), 0) << c.method;
    EXPECT_EQ(doc().GetBlocks().Count(), 2) << c.method;
  }
  // The kind goes to the lookup as it stands in the box, blanks included.
  auto& dlg = drawtools::FrmCTCKHole::Instance();
  // The handler runs when CmdOK gets the focus, just before the click, so the trailing blank is in
  // the box when the lookup reads it. A trimmed kind would find its row and show no box.
  dlg.CmdOK.GotFocus = [&] { dlg.CboKind.SetText("螺钉 "); };
  const auto r = Run("CTCKHole", "dialog FrmCTCKHole\nfocus CmdOK\nclick CmdOK\nanswer ok\n");
  // Left in place, the handler would put the blank back in later runs of this shared form.
  dlg.CmdOK.GotFocus = nullptr;
  EXPECT_EQ(Boxes(r), std::vector<std::string>{"[反馈信息] 参数输入有误，请重新输入！"});
}

// Every row of both seat tables and every GB5782 size draws, and the outline is the row's.
TEST_P(Outlines, EverySizeOfTheTablesDraws) {
  auto l1 = ms().AddLine({0, 100, 0}, {1000, 100, 0});
  auto l2 = ms().AddLine({0, 0, 0}, {1000, 0, 0});
  const struct {
    const char* table;
    const char* where;
    const char* method;
    const char* dialog;
    const char* ok;
  } tables[] = {
      {"沉头用沉孔尺寸", "", "CTCKHole", "FrmCTCKHole", "CmdOK"},
      {"圆柱及六角头用沉孔尺寸", " WHERE \"kind\" = '圆柱头'", "YZCKHole", "FrmYZCKHole", "CmdOk"},
      {"圆柱及六角头用沉孔尺寸", " WHERE \"kind\" = '六角头'", "LJCKHole", "FrmLJCKHole", "CmdAct"},
      {"GB5782_5783", " WHERE \"kind\" = 'GB5782'", "LWTKHole", "FrmLWTKHole", "CmdAct"},
  };
  int drawn = 0;
  for (const auto& t : tables) {
    db::Recordset rs;
    const bool seat = std::string(t.method) != "LWTKHole";
    rs.Open(std::string("SELECT * FROM \"") + t.table + "\"" + t.where + " ORDER BY \"序\"", cn_);
    for (; !rs.Eof(); rs.MoveNext()) {
      const std::string d = rs.Fields("d").Text();
      std::string script = std::string("dialog ") + t.dialog + "\nchoose CboDia " + d + "\n";
      // This table is read with all its kinds, so the kind has to be chosen along with the
      // diameter. The other queries are already limited to one kind.
      if (std::string(t.method) == "CTCKHole") script += "choose CboKind " + rs.Fields("kind").Text() + "\n";
      script += std::string("click ") + t.ok + "\n" + Picks(*l1, *l2, {500, 100, 0});
      const auto r = Run(t.method, script);
      const std::string what = std::string(t.method) + " " + d;
      ASSERT_TRUE(Boxes(r).empty()) << what << r.transcript;
      const auto refs = All<cad::BlockReference>();
      // Holes of earlier rows stay in the drawing, so the count has to grow by one with each row,
      // and the newest reference is the last.
      ASSERT_EQ(static_cast<int>(refs.size()), drawn + 1) << what;
      const auto lines = WorldLines(*refs.back());
      ++drawn;
      if (seat) {
        const double d1 = rs.Fields("d1").Double(), d2 = rs.Fields("d2").Double(), depth = rs.Fields("t").Double();
        ASSERT_EQ(lines.size(), 6u) << what;
        // The indexes follow the drawing order of a seat: 1 is its left wall, starting at the
        // mouth, and 3 is the left wall of the hole, starting at depth t.
        EXPECT_NEAR(lines[1].a.x, 500 - d2 / 2, 1e-9) << what;
        EXPECT_NEAR(lines[3].a.x, 500 - d1 / 2, 1e-9) << what;
        EXPECT_NEAR(lines[3].a.y, 100 - depth, 1e-9) << what;
        EXPECT_LT(lines[1].a.x, lines[3].a.x) << what << ": the seat is wider than the hole";
      } else {
        const double dj = rs.Fields("dj").Double(), dd = rs.Fields("d").Double();
        ASSERT_EQ(lines.size(), 5u) << what;
        // Without a seat the order differs: 0 is the left outer wall of the thread and 2 the left
        // wall of the core.
        EXPECT_NEAR(lines[0].a.x, 500 - dd / 2, 1e-9) << what;
        EXPECT_NEAR(lines[2].a.x, 500 - dj / 2, 1e-9) << what;
        EXPECT_LT(lines[0].a.x, lines[2].a.x) << what << ": the thread lies outside the core";
      }
    }
  }
  // A query that returned no rows would pass the loop without a single check, so the total is held
  // above a floor.
  EXPECT_GT(drawn, 80);
  EXPECT_TRUE(Has(EzdxfFacts(), "audit_errors=0"));
}

// Value-parameterized tests run only for suites that are instantiated. Outlines needs a line of
// its own although it derives from HoleHome, because each suite is instantiated by its name.
KV_DB_INSTANTIATE(HoleHome);
KV_DB_INSTANTIATE(Outlines);

}  // namespace
}  // namespace KvCADLib02::testing
