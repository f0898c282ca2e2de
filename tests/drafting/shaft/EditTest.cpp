// The outline edits as a draughtsman works them: dialog, picks, the lines that result with
// their layers, over both orientations and both pick orders; refusals and host failures that
// leave the drawing as it was.
#include <cmath>

#include "drafting/shaft/Shaft.h"
#include "tests/drafting/shaft/ShaftFixture.h"

namespace KvCADLib02::testing {
namespace {

using Edits = ShaftTest;

// One edit: the fixture lines, which of them are picked where, and the drawing after.
struct EditCase {
  const char* name;
  const char* method;
  std::string dialog;
  std::vector<Shape> lines;
  // The number is an index into `lines`, and the point tells where on that line the pick lands.
  std::vector<std::pair<int, Point3>> picks;
  std::vector<Shape> want;
  std::optional<Point3> point = std::nullopt;  // the break point
  bool pair = true;  // the first two picks are a contour pair: either may come first
};

// A quarter turn to the left: (20, 15) becomes (-15, 20). It has to match QuarterTurn, or the
// picks would miss the turned lines.
Point3 Turned(const Point3& p, bool turn) { return turn ? Point3{-p.y, p.x, p.z} : p; }

// Draws the lines of a case on construction, turned if asked, and then translates its picks and
// its expected result into the same orientation. The tests thus state a case once, in the
// horizontal position.
class EditRun {
 public:
  EditRun(ShaftTest& t, const EditCase& c, bool turn) : t_(t), c_(c), turn_(turn) {
    for (const auto& s : turn ? QuarterTurn(c.lines) : c.lines)
      made_.push_back(t.AddLine({s.v[0], s.v[1], 0}, {s.v[2], s.v[3], 0}, s.layer));
  }
  std::vector<InputAnswer> Answers(bool swapped) const {
    auto picks = c_.picks;
    // Just the first two picks change places, so the case needs at least two; a face picked third
    // stays third.
    if (swapped) std::swap(picks[0], picks[1]);
    std::vector<InputAnswer> out;
    for (const auto& [index, at] : picks) {
      const Point3 p = Turned(at, turn_);
      out.push_back(PickOf(made_[index], p.x, p.y));
    }
    // The break point comes after the line picks and is a bare point, not a pick on an object.
    if (c_.point) {
      const Point3 p = Turned(*c_.point, turn_);
      out.push_back(Pt(p.x, p.y));
    }
    return out;
  }
  std::vector<Shape> Want() const { return turn_ ? QuarterTurn(c_.want) : c_.want; }
  const std::vector<std::shared_ptr<kv::cad::Line>>& Made() const { return made_; }

 private:
  ShaftTest& t_;
  // Held by reference, so the case must outlive the run.
  const EditCase& c_;
  bool turn_;
  // In the order of the case's lines, since picks refer to them by index. The shared pointers also
  // let a test ask an erased line about its state.
  std::vector<std::shared_ptr<kv::cad::Line>> made_;
};

// A step drawn by NewShaft from the origin, 40 long and 30 across, its contour lines on "U"
// (upper) and "D" (lower), its faces on "F".
std::vector<Shape> Step() {
  // Picks count on this order: 0 is the left face, 1 the upper contour, 2 the lower contour and 3
  // the right face.
  return {L(0, -15, 0, 15, "F"), L(0, 15, 40, 15, "U"), L(0, -15, 40, -15, "D"),
          L(40, -15, 40, 15, "F")};
}
// Hole walls at Y ±10 from X 0 to 30 with faces at both ends.
std::vector<Shape> Hole() {
  // The same order as in Step(), so picks 0 and 3 are the faces and 1 and 2 the walls.
  return {L(0, -10, 0, 10, "F"), L(0, 10, 30, 10, "U"), L(0, -10, 30, -10, "D"),
          L(30, -10, 30, 10, "F")};
}

const std::string kChamfer2 = "dialog FrmShaftChamfer\nset CboValue 2\nclick CmdAct\n";
const std::string kHoleChamfer1 = "dialog FrmHoleChamfer\nchoose CboValue 1\nclick CmdAct\n";
// On a shaft the width runs along the axis and the depth across it: 3 and 1 cut the last 3 of the
// length down from 15 to 14.
const std::string kGroove31 =
    "dialog FrmShaftEndTuiDao\nset TxtWidth 3\nset TxtDepth 1\nclick CmdAct\n";
// On a hole the two values swap roles: the width 24 is measured across the axis and gives walls at
// 12 on both sides, while the depth 4 runs along it, from X 26 to 30.
const std::string kHoleGroove =
    "dialog FrmHoleEndTuiDao\nset TxtWidth 24\nset TxtDepth 4\nclick CmdAct\n";

// The host failure test takes entries 0, 2, 4 and 7 from this list by position, so a new case
// belongs at the end.
std::vector<EditCase> EndEdits() {
  // The first case traced: a chamfer of 2 shortens the face from 15 to 13 on both sides, starts
  // the contour lines at X 2, joins (0, 13) to (2, 15) and its mirror image, and adds an edge
  // across at X 2. A hole chamfer leaves the face alone and widens instead, from 10 at X 1 to 11
  // at the mouth. In the case with the face at X 20, which is 20 from either end, the cut is
  // expected at the start, X 0 to 3.
  return {
      {"shaft chamfer at the left face",
       "Shaft.ShaftChamfer",
       kChamfer2,
       Step(),
       {{1, {20, 15, 0}}, {2, {20, -15, 0}}, {0, {0, 5, 0}}},
       {L(40, -15, 40, 15, "F"), L(0, -13, 0, 13, "F"), L(2, 15, 40, 15, "U"),
        L(2, -15, 40, -15, "D"), L(0, -13, 2, -15, "F"), L(0, 13, 2, 15, "F"),
        L(2, 15, 2, -15, "F")}},
      {"shaft chamfer at the right face",
       "Shaft.ShaftChamfer",
       kChamfer2,
       Step(),
       {{1, {20, 15, 0}}, {2, {20, -15, 0}}, {3, {40, 5, 0}}},
       {L(0, -15, 0, 15, "F"), L(40, -13, 40, 13, "F"), L(0, 15, 38, 15, "U"),
        L(0, -15, 38, -15, "D"), L(40, -13, 38, -15, "F"), L(40, 13, 38, 15, "F"),
        L(38, 15, 38, -15, "F")}},
      {"hole chamfer at the mouth on the left",
       "Shaft.HoleChamfer",
       kHoleChamfer1,
       Hole(),
       {{1, {15, 10, 0}}, {2, {15, -10, 0}}, {0, {0, 0, 0}}},
       {L(0, -10, 0, 10, "F"), L(30, -10, 30, 10, "F"), L(1, 10, 30, 10, "U"),
        L(1, -10, 30, -10, "D"), L(0, 11, 1, 10, "F"), L(0, -11, 1, -10, "F"),
        L(1, 10, 1, -10, "F")}},
      {"hole chamfer at the mouth on the right",
       "Shaft.HoleChamfer",
       kHoleChamfer1,
       Hole(),
       {{1, {15, 10, 0}}, {2, {15, -10, 0}}, {3, {30, 0, 0}}},
       {L(0, -10, 0, 10, "F"), L(30, -10, 30, 10, "F"), L(0, 10, 29, 10, "U"),
        L(0, -10, 29, -10, "D"), L(30, 11, 29, 10, "F"), L(30, -11, 29, -10, "F"),
        L(29, 10, 29, -10, "F")}},
      {"undercut before the right face",
       "Shaft.ShaftEndTuiDao",
       kGroove31,
       Step(),
       {{1, {20, 15, 0}}, {2, {20, -15, 0}}, {3, {40, 0, 0}}},
       {L(0, -15, 0, 15, "F"), L(40, -15, 40, 15, "F"), L(0, 15, 37, 15, "U"),
        L(0, -15, 37, -15, "D"), L(37, 15, 37, -15, "F"), L(37, 14, 40, 14, "F"),
        L(37, -14, 40, -14, "F")}},
      {"undercut after the left face",
       "Shaft.ShaftEndTuiDao",
       kGroove31,
       Step(),
       {{1, {20, 15, 0}}, {2, {20, -15, 0}}, {0, {0, 0, 0}}},
       {L(0, -15, 0, 15, "F"), L(40, -15, 40, 15, "F"), L(3, 15, 40, 15, "U"),
        L(3, -15, 40, -15, "D"), L(3, 15, 3, -15, "F"), L(0, 14, 3, 14, "F"),
        L(0, -14, 3, -14, "F")}},
      {"undercut at a face in the middle is cut at the start",
       "Shaft.ShaftEndTuiDao",
       kGroove31,
       {L(0, 15, 40, 15, "U"), L(0, -15, 40, -15, "D"), L(20, -15, 20, 15, "F")},
       {{0, {20, 15, 0}}, {1, {20, -15, 0}}, {2, {20, 0, 0}}},
       {L(20, -15, 20, 15, "F"), L(3, 15, 40, 15, "U"), L(3, -15, 40, -15, "D"),
        L(3, 15, 3, -15, "F"), L(0, 14, 3, 14, "F"), L(0, -14, 3, -14, "F")}},
      {"hole undercut before the bottom face",
       "Shaft.HoleEndTuiDao",
       kHoleGroove,
       Hole(),
       {{1, {15, 10, 0}}, {2, {15, -10, 0}}, {3, {30, 0, 0}}},
       {L(0, -10, 0, 10, "F"), L(30, -10, 30, 10, "F"), L(0, 10, 26, 10, "U"),
        L(0, -10, 26, -10, "D"), L(26, 12, 26, -12, "F"), L(26, 12, 30, 12, "F"),
        L(26, -12, 30, -12, "F")}},
      {"hole undercut after a face on the left",
       "Shaft.HoleEndTuiDao",
       kHoleGroove,
       Hole(),
       {{1, {15, 10, 0}}, {2, {15, -10, 0}}, {0, {0, 0, 0}}},
       {L(0, -10, 0, 10, "F"), L(30, -10, 30, 10, "F"), L(4, 10, 30, 10, "U"),
        L(4, -10, 30, -10, "D"), L(4, 12, 4, -12, "F"), L(0, 12, 4, 12, "F"),
        L(0, -12, 4, -12, "F")}},
  };
}

// Nine cases in two orientations and two pick orders make 36 runs, and for a case the expected
// drawing does not depend on which contour line was picked first.
TEST_F(Edits, EndEditsOverBothOrientationsAndBothPickOrders) {
  for (const auto& c : EndEdits()) {
    for (const bool turn : {false, true}) {
      for (const bool swapped : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (turn ? ", vertical" : ", horizontal") +
                     (swapped ? ", second line first" : ""));
        // A new drawing for each combination, as leftover lines would spoil the comparison.
        SetUp();
        EditRun run(*this, c, turn);
        Run(c.method, run.Answers(swapped), c.dialog);
        EXPECT_TRUE(SameDrawing(run.Want(), Drawn()));
        EXPECT_TRUE(Messages().empty());
        // Goes over the new lines as well as the old ones, so no highlight may be left on anything
        // in the model.
        for (const auto& e : Model()) EXPECT_FALSE(e->Highlighted()) << Describe(ShapeOf(*e));
        TearDown();
      }
    }
  }
}

TEST_F(Edits, AShaftChamferDrawsItsLinesInTheirOrderAndDirection) {
  // Copied out of the list, which is gone after this statement, while the run keeps a reference to
  // the case.
  const auto c = EndEdits()[0];
  EditRun run(*this, c, false);
  Run(c.method, run.Answers(false), c.dialog);
  // Compares with SameShapes where the sweep over all end edits uses SameDrawing, so the sequence
  // in the case's `want` list matters here.
  EXPECT_TRUE(SameShapes(c.want, Drawn()));
  EXPECT_EQ(Prompts(),
            (std::vector<std::string>{"\r\n请选择第一条轮廓线：", "\r\n请选择第二条轮廓线：",
                                      "\r\n请选择端面轮廓线："}));
}

// With the face on top at Y 50, a width of 4 ends the contour lines at 46 and a depth of 2 moves
// the groove walls in from 10 to 8. Separate layers for the two sides show that each shortened
// line keeps its own, while the groove lines take the layer of the face.
TEST_F(Edits, AVerticalUndercutCutsBelowTheTopFace) {
  const EditCase c{"vertical shaft end",
                   "Shaft.ShaftEndTuiDao",
                   "dialog FrmShaftEndTuiDao\nset TxtWidth 4\nset TxtDepth 2\nclick CmdAct\n",
                   {L(10, 0, 10, 50, "R"), L(-10, 0, -10, 50, "LEFT"), L(-10, 50, 10, 50, "F")},
                   {{0, {10, 20, 0}}, {1, {-10, 20, 0}}, {2, {0, 50, 0}}},
                   {L(-10, 50, 10, 50, "F"), L(10, 0, 10, 46, "R"), L(-10, 0, -10, 46, "LEFT"),
                    L(10, 46, -10, 46, "F"), L(8, 46, 8, 50, "F"), L(-8, 46, -8, 50, "F")}};
  EditRun run(*this, c, false);
  Run(c.method, run.Answers(false), c.dialog);
  EXPECT_TRUE(SameShapes(c.want, Drawn()));
}

// The break curves: S-curve and lens at the break point, then at the gap.
std::vector<Shape> Break(double x1, double x2, const char* upper, const char* lower) {
  // Each vertex is X, Y and bulge, the bulge being the tangent of a quarter of the arc's angle:
  // tan 15° is about 0.268 and stands for an arc of 60 degrees. The last vertex has bulge 0
  // because no arc leaves it. Where the S-curve and the short curve have opposite bulges over the
  // same half they enclose the lens, which is the lower half at x1 and the upper half at x2.
  const double t = std::tan(3.14159 / 12);
  return {{"polyline", upper, {x1, 20, -t, x1, 0, t, x1, -20, 0}, {}},
          {"polyline", upper, {x1, 0, -t, x1, -20, 0}, {}},
          {"polyline", lower, {x2, 20, -t, x2, 0, t, x2, -20, 0}, {}},
          {"polyline", lower, {x2, 20, t, x2, 0, 0}, {}},
          L(0, 20, x1, 20, upper),
          L(x2, 20, 100, 20, upper),
          L(0, -20, x1, -20, lower),
          L(x2, -20, 100, -20, lower)};
}

TEST_F(Edits, BreakLinesSplitTheContourAtTheGapOfTheLens) {
  const double t = std::tan(3.14159 / 12);
  struct Case {
    const char* name;
    double dimScale;
    bool lowerFirst;
  };
  // Picking the lower line first must give the same drawing, with the curves at the break point
  // still on the upper line's layer.
  for (const Case& c : {Case{"DimScale 1", 1, false}, Case{"DimScale 2", 2, false},
                        Case{"lower line first", 1, true}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    Doc().SetVariable("DIMSCALE", kv::vb::Variant(c.dimScale));
    auto upper = AddLine({0, 20, 0}, {100, 20, 0}, "U");
    auto lower = AddLine({0, -20, 0}, {100, -20, 0}, "D");
    std::vector<InputAnswer> picks{PickOf(upper, 30, 20), PickOf(lower, 30, -20)};
    if (c.lowerFirst) std::swap(picks[0], picks[1]);
    // The point lies 1 above the contour; just its X counts, as the curves are expected at X 50 on
    // the axis.
    picks.push_back(Pt(50, 21));
    Run("Shaft.BreakShaft", picks, "dialog FrmBreakShaft\nclick CmdAct\n");
    // The lens is two rises wide, 2 * 2.68 = 5.36, and 2 more are added, so the gap is about 7.36
    // at DimScale 1 and 14.72 at DimScale 2.
    const double gap = (2 * 10 * t + 2) * c.dimScale;  // the lens rises 10·t over its chord
    EXPECT_TRUE(SameShapes(Break(50, 50 + gap, "U", "D"), Drawn()));
    TearDown();
  }
}

// The break goes from the picked Y 60 towards smaller Y, to about 52.64. The right line is drawn
// upwards and the left one downwards, yet all the remaining pieces are expected to run from top to
// bottom.
TEST_F(Edits, BreakLinesOnAVerticalShaftFollowDownwards) {
  const double t = std::tan(3.14159 / 12);
  auto right = AddLine({20, 0, 0}, {20, 100, 0}, "R");
  auto left = AddLine({-20, 100, 0}, {-20, 0, 0}, "LEFT");
  // The left line is picked first, but the curves at the break point still belong to the right
  // line's layer.
  Run("Shaft.BreakShaft", {PickOf(left, -20, 50), PickOf(right, 20, 50), Pt(19, 60)},
      "dialog FrmBreakShaft\nclick CmdAct\n");
  const double y2 = 60 - (20 * t + 2);
  const std::vector<Shape> want{{"polyline", "R", {20, 60, -t, 0, 60, t, -20, 60, 0}, {}},
                                {"polyline", "R", {0, 60, -t, -20, 60, 0}, {}},
                                {"polyline", "LEFT", {20, y2, -t, 0, y2, t, -20, y2, 0}, {}},
                                {"polyline", "LEFT", {20, y2, t, 0, y2, 0}, {}},
                                L(20, 100, 20, 60, "R"),
                                L(20, y2, 20, 0, "R"),
                                L(-20, 100, -20, 60, "LEFT"),
                                L(-20, y2, -20, 0, "LEFT")};
  EXPECT_TRUE(SameShapes(want, Drawn()));
}

TEST_F(Edits, ABreakOutsideTheContourLinesIsRefused) {
  // The whole gap must fit inside both lines. -5 lies before the start and 0 right on it, 95 is
  // past the lower line's end at 80, and 75 starts inside but needs about 7.36 and would end at
  // 82.36.
  for (const Point3 at :
       {Point3{-5, 21, 0}, Point3{0, 21, 0}, Point3{95, 21, 0}, Point3{75, 21, 0}}) {
    SCOPED_TRACE(::testing::PrintToString(at.x));
    SetUp();
    auto upper = AddLine({0, 20, 0}, {100, 20, 0}, "U");
    auto lower = AddLine({0, -20, 0}, {80, -20, 0}, "D");  // shorter: a break at 75 leaves it
    // Taken before the command runs, so that the refusal can be shown to leave both lines as they
    // were.
    const auto before = Drawn();
    Run("Shaft.BreakShaft", {PickOf(upper, 30, 20), PickOf(lower, 30, -20), Pt(at.x, at.y)},
        "dialog FrmBreakShaft\nclick CmdAct\nanswer ok\n");
    EXPECT_TRUE(SameShapes(before, Drawn()));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"[反馈信息] 打断位置超出轮廓线范围，请重新选择！"});
    TearDown();
  }
}

struct CornerCase {
  const char* name;
  Shape l1, l2;
  Point3 p1, p2;
  std::vector<Shape> want;  // after line 2
};

// The side on which each line is picked decides which of the four corners at the crossing (50, 20)
// is cut. Line one is trimmed and gives its layer to the slanted line; line two stays whole.
TEST_F(Edits, ASingleChamferCutsTheCornerOnThePickedSides) {
  const Shape h = L(0, 20, 100, 20, "A"), v = L(50, 0, 50, 40, "B");
  // The first case traced: a chamfer of 5 to the left and above ends line one at X 45 and joins
  // (45, 20) to (50, 25). In the tie both picks lie on the crossing itself, and the result is that
  // of right and below.
  const std::vector<CornerCase> cases{
      {"left, above",
       h,
       v,
       {10, 20, 0},
       {50, 35, 0},
       {L(45, 20, 50, 25, "A"), L(0, 20, 45, 20, "A")}},
      {"left, below",
       h,
       v,
       {10, 20, 0},
       {50, 5, 0},
       {L(45, 20, 50, 15, "A"), L(0, 20, 45, 20, "A")}},
      {"right, above",
       h,
       v,
       {90, 20, 0},
       {50, 35, 0},
       {L(55, 20, 50, 25, "A"), L(55, 20, 100, 20, "A")}},
      {"right, below",
       h,
       v,
       {90, 20, 0},
       {50, 5, 0},
       {L(55, 20, 50, 15, "A"), L(55, 20, 100, 20, "A")}},
      {"a tie takes the second side",
       h,
       v,
       {50, 20, 0},
       {50, 20, 0},
       {L(55, 20, 50, 15, "A"), L(55, 20, 100, 20, "A")}},
      {"vertical, upper part, right",
       v,
       h,
       {50, 30, 0},
       {90, 20, 0},
       {L(50, 25, 55, 20, "B"), L(50, 25, 50, 40, "B")}},
      {"vertical, lower part, left",
       v,
       h,
       {50, 5, 0},
       {10, 20, 0},
       {L(50, 15, 45, 20, "B"), L(50, 0, 50, 15, "B")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto a = AddLine({c.l1.v[0], c.l1.v[1], 0}, {c.l1.v[2], c.l1.v[3], 0}, c.l1.layer);
    auto b = AddLine({c.l2.v[0], c.l2.v[1], 0}, {c.l2.v[2], c.l2.v[3], 0}, c.l2.layer);
    Run("Shaft.SingleChamfer", {PickOf(a, c.p1.x, c.p1.y), PickOf(b, c.p2.x, c.p2.y)},
        "dialog FrmSingleChamfer\nset CboValue 5\nclick CmdAct\n");
    // Line two comes first because it is still the original entity, while line one was replaced by
    // lines added after it.
    std::vector<Shape> want{c.l2};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_TRUE(SameShapes(want, Drawn()));
    EXPECT_FALSE(b->Highlighted());
    TearDown();
  }
}

// Works like the chamfer test: the picks choose the quadrant, and line one alone is trimmed or
// lengthened to the tangent point. The arc's centre lies one radius from both lines, so left and
// above of (50, 20) with radius 5 gives (45, 25).
TEST_F(Edits, ASingleFilletRoundsTheCornerOnThePickedSides) {
  constexpr double pi = 3.14159;
  // The angles run counter-clockwise from start to end: from -pi / 2 to 0 the arc goes from the
  // point below its centre to the point on its right.
  auto arc = [](double cx, double cy, double r, double s, double e, const char* layer) {
    return Shape{"arc", layer, {cx, cy, r, s, e}, {}};
  };
  const Shape h = L(0, 20, 50, 20, "A"), v = L(50, 0, 50, 40, "B");
  // In the third case line one ends at X 40, short of the tangent point at X 45, and is drawn out
  // to it; the other cases cut line one back.
  const std::vector<CornerCase> cases{
      {"left, above",
       h,
       v,
       {10, 20, 0},
       {50, 35, 0},
       {arc(45, 25, 5, -pi / 2, 0, "A"), L(0, 20, 45, 20, "A")}},
      {"left, below",
       h,
       v,
       {10, 20, 0},
       {50, 5, 0},
       {arc(45, 15, 5, 0, pi / 2, "A"), L(0, 20, 45, 20, "A")}},
      {"a fillet line short of the corner is lengthened",
       L(0, 20, 40, 20, "A"),
       v,
       {10, 20, 0},
       {50, 35, 0},
       {arc(45, 25, 5, -pi / 2, 0, "A"), L(0, 20, 45, 20, "A")}},
      {"right, above",
       L(0, 20, 100, 20, "A"),
       v,
       {90, 20, 0},
       {50, 35, 0},
       {arc(55, 25, 5, pi, -pi / 2, "A"), L(55, 20, 100, 20, "A")}},
      {"right, below",
       L(0, 20, 100, 20, "A"),
       v,
       {90, 20, 0},
       {50, 5, 0},
       {arc(55, 15, 5, pi / 2, pi, "A"), L(55, 20, 100, 20, "A")}},
      {"vertical, above, right",
       v,
       L(0, 20, 60, 20, "B"),
       {50, 30, 0},
       {55, 20, 0},
       {arc(55, 25, 5, pi, -pi / 2, "B"), L(50, 25, 50, 40, "B")}},
      {"vertical, above, left",
       v,
       L(0, 20, 60, 20, "B"),
       {50, 30, 0},
       {10, 20, 0},
       {arc(45, 25, 5, -pi / 2, 0, "B"), L(50, 25, 50, 40, "B")}},
      {"vertical, below, right",
       v,
       L(0, 20, 60, 20, "B"),
       {50, 5, 0},
       {55, 20, 0},
       {arc(55, 15, 5, pi / 2, pi, "B"), L(50, 0, 50, 15, "B")}},
      {"vertical, below, left",
       v,
       L(0, 20, 60, 20, "B"),
       {50, 5, 0},
       {10, 20, 0},
       {arc(45, 15, 5, 0, pi / 2, "B"), L(50, 0, 50, 15, "B")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto a = AddLine({c.l1.v[0], c.l1.v[1], 0}, {c.l1.v[2], c.l1.v[3], 0}, c.l1.layer);
    auto b = AddLine({c.l2.v[0], c.l2.v[1], 0}, {c.l2.v[2], c.l2.v[3], 0}, c.l2.layer);
    Run("Shaft.SingleFillet", {PickOf(a, c.p1.x, c.p1.y), PickOf(b, c.p2.x, c.p2.y)},
        "dialog FrmSingleFillet\nset CboValue 5\nclick CmdAct\n");
    std::vector<Shape> want{c.l2};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_TRUE(SameShapes(want, Drawn()));
    TearDown();
  }
}

TEST_F(Edits, TheFilletOfThePartEndsAtTheTangentPoints) {
  // R 2 on a vertical fillet line: the quarter arc's ends touch both lines.
  auto v = AddLine({50, 0, 0}, {50, 40, 0}, "A");
  auto h = AddLine({0, 20, 0}, {60, 20, 0}, "B");
  Run("Shaft.SingleFillet", {PickOf(v, 50, 30), PickOf(h, 55, 20)},
      "dialog FrmSingleFillet\nset CboValue 2\nclick CmdAct\n");
  // The vertical line has been replaced, so the horizontal one is now item 0 and the arc, drawn
  // first of the new shapes, is item 1.
  const auto arc = std::dynamic_pointer_cast<kv::cad::Arc>(Model().Item(1));
  ASSERT_NE(arc, nullptr);
  // The centre is (52, 22), so the arc starts at its left and ends below it. The tolerance has to
  // cover the shortened pi: 3.14159 is about 2.7e-6 off, which moves an end by about 5.3e-6 at
  // radius 2.
  EXPECT_NEAR(arc->StartPoint().x, 50, 1e-5);
  EXPECT_NEAR(arc->StartPoint().y, 22, 1e-5);
  EXPECT_NEAR(arc->EndPoint().x, 52, 1e-5);
  EXPECT_NEAR(arc->EndPoint().y, 20, 1e-5);
  EXPECT_TRUE(SameShapes({L(0, 20, 60, 20, "B"),
                          {"arc", "A", {52, 22, 2, 3.14159, -1.570795}, {}},
                          L(50, 22, 50, 40, "A")},
                         Drawn()));
}

// Picks that are refused: a message, nothing drawn, nothing deleted.
TEST_F(Edits, RefusedPicksChangeNothing) {
  struct Case {
    const char* name;
    const char* method;
    std::string script;
    std::vector<Shape> lines;  // a circle is added as entity 9 when wanted
    std::vector<int> picks;
    const char* message;
  };
  const std::string chamfer = kChamfer2;
  const std::string single = "dialog FrmSingleChamfer\nclick CmdAct\n";
  const std::string fillet = "dialog FrmSingleFillet\nclick CmdAct\n";
  const std::string groove = kGroove31;
  const std::string brk = "dialog FrmBreakShaft\nclick CmdAct\n";
  // The pick lists stop at the pick that is refused: the first for a slanted line or a circle, the
  // second for two lines that don't go together, the third for a face.
  const std::vector<Case> cases{
      {"contour lines of two directions",
       "Shaft.ShaftChamfer",
       chamfer,
       Step(),
       {1, 0},
       "两条轮廓线方向不同，请重新选择！"},
      {"a contour line again as the face",
       "Shaft.ShaftChamfer",
       chamfer,
       Step(),
       {1, 2, 1},
       "端面轮廓线不能与轮廓线平行，请重新选择！"},
      {"a face parallel to the contour lines",
       "Shaft.HoleChamfer",
       "dialog FrmHoleChamfer\nclick CmdAct\n",
       {L(0, 10, 30, 10, "U"), L(0, -10, 30, -10, "D"), L(0, 0, 30, 0, "F")},
       {0, 1, 2},
       "端面轮廓线不能与轮廓线平行，请重新选择！"},
      {"the same line twice",
       "Shaft.ShaftEndTuiDao",
       groove,
       Step(),
       {1, 1},
       "两次选择的是同一条直线，请重新选择！"},
      {"a slanted line",
       "Shaft.BreakShaft",
       brk,
       {L(0, 0, 10, 10, "U")},
       {0},
       "选择对象有误，请重新选择！"},
      {"a circle",
       "Shaft.HoleEndTuiDao",
       "dialog FrmHoleEndTuiDao\nset TxtWidth 1\nset TxtDepth 1\nclick CmdAct\n",
       Step(),
       {9},
       "选择对象只能为直线，请重新选择！"},
      {"parallel lines for a chamfer",
       "Shaft.SingleChamfer",
       single,
       Step(),
       {1, 2},
       "两条直线不能平行，请重新选择！"},
      {"parallel lines for a fillet",
       "Shaft.SingleFillet",
       fillet,
       Step(),
       {0, 3},
       "两条直线不能平行，请重新选择！"},
      {"contour lines of two directions for a break",
       "Shaft.BreakShaft",
       brk,
       Step(),
       {0, 1},
       "两条轮廓线方向不同，请重新选择！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<kv::cad::EntityPtr> made;
    for (const auto& s : c.lines)
      made.push_back(AddLine({s.v[0], s.v[1], 0}, {s.v[2], s.v[3], 0}, s.layer));
    // Added in every case, picked or not, and before the snapshot, so it belongs to the drawing
    // that must stay unchanged.
    auto circle = Model().AddCircle({100, 0, 0}, 5);
    const auto before = Drawn();
    std::vector<InputAnswer> picks;
    // The lists hold at most four lines, so index 9 can't be one of them and stands for the
    // circle. The pick point is the same throughout, as these refusals depend on which objects are
    // picked.
    for (int i : c.picks) picks.push_back(PickOf(i == 9 ? circle : made[i], 1, 1));
    Run(c.method, picks, c.script + "answer ok\n");
    EXPECT_TRUE(SameShapes(before, Drawn()));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("[反馈信息] ") + c.message});
    TearDown();
  }
}

TEST_F(Edits, DialogsRefuseValuesTheyCannotDrawAndStayOpen) {
  struct Case {
    const char* method;
    const char* dialog;
    // May hold several script commands, such as a good width before a bad depth, so that one known
    // entry is at fault.
    std::string typing;  // the bad entry, then a good one follows
    std::string fix;
    const char* message;
  };
  // Covers text, zero, a negative number, an empty entry and digits with a letter behind them. For
  // a slot the length may not be below the width: 5 by 6 is refused, while the corrections to 6 by
  // 6 and 5 by 5 are accepted.
  const std::vector<Case> cases{
      {"Shaft.ShaftChamfer", "FrmShaftChamfer", "set CboValue abc", "set CboValue 1",
       "倒角值输入有误！"},
      {"Shaft.HoleChamfer", "FrmHoleChamfer", "set CboValue 0", "choose CboValue 2",
       "倒角值输入有误！"},
      {"Shaft.SingleChamfer", "FrmSingleChamfer", "set CboValue -1", "set CboValue 0.5",
       "倒角值输入有误！"},
      {"Shaft.SingleFillet", "FrmSingleFillet", "set CboValue 0", "set CboValue 3",
       "圆角半径值输入有误！"},
      {"Shaft.ShaftEndTuiDao", "FrmShaftEndTuiDao", "set TxtWidth 3\nset TxtDepth",
       "set TxtDepth 1", "槽宽/槽深输入有误！"},
      {"Shaft.HoleEndTuiDao", "FrmHoleEndTuiDao", "set TxtWidth 3\nset TxtDepth 1x",
       "set TxtDepth 1", "槽宽/槽深输入有误！"},
      {"Shaft.Slot", "FrmSlot", "set TxtLength 20\nset TxtWidth 6a", "set TxtWidth 6",
       "槽宽/槽长输入有误！"},
      {"Shaft.Slot", "FrmSlot", "set TxtLength\nset TxtWidth 6", "set TxtLength 20",
       "槽宽/槽长输入有误！"},
      {"Shaft.Slot", "FrmSlot", "set TxtLength 5\nset TxtWidth 6", "set TxtLength 6",
       "槽宽/槽长输入有误！"},
      {"Shaft.Slot", "FrmSlot", "set TxtLength 5\nset TxtWidth 0", "set TxtWidth 5",
       "槽宽/槽长输入有误！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + ": " + c.typing);
    SetUp();
    // After the correction the command asks for its first pick (or point); Esc ends it.
    Run(c.method, {Esc()},
        std::string("dialog ") + c.dialog + "\n" + c.typing + "\nclick CmdAct\nanswer ok\ndialog " +
            c.dialog + "\n" + c.fix + "\nclick CmdAct\n");
    // Exactly one message means that the corrected entry went through at once.
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("[反馈信息] ") + c.message});
    EXPECT_EQ(Prompts().size(), 1u);
    // This holds for the slot as well: Esc at its insertion point leaves a block definition but no
    // reference in the drawing.
    EXPECT_TRUE(Drawn().empty());
    TearDown();
  }
}

// With no picks queued and no prompt recorded, the commands are shown to ask for their values
// before they ask for any line.
TEST_F(Edits, ClosingADialogEndsTheCommandBeforeAnyPick) {
  for (const char* m : {"ShaftChamfer", "HoleChamfer", "SingleChamfer", "SingleFillet",
                        "ShaftEndTuiDao", "HoleEndTuiDao", "Slot", "BreakShaft"}) {
    SCOPED_TRACE(m);
    SetUp();
    Run(std::string("Shaft.") + m, {}, "close\n");
    EXPECT_TRUE(Prompts().empty());
    EXPECT_TRUE(Messages().empty());
    TearDown();
  }
}

// A host failure part way through an edit takes back what it added and keeps the originals.
TEST_F(Edits, AHostFailureLeavesTheOriginalLines) {
  struct Case {
    const char* name;
    EditCase edit;
    bool atDelete;  // fail the second delete instead of a change of a new entity
  };
  // Entries 0, 2, 4 and 7 are a shaft chamfer, a hole chamfer, a shaft undercut and a hole
  // undercut.
  const auto ends = EndEdits();
  const Shape h = L(0, 20, 50, 20, "A"), v = L(50, 0, 50, 40, "B");
  // The expected list stays empty, since this test compares with the drawing as it was before the
  // command.
  const EditCase chamfer{"single chamfer",
                         "Shaft.SingleChamfer",
                         "dialog FrmSingleChamfer\nset CboValue 5\nclick CmdAct\n",
                         {h, v},
                         {{0, {10, 20, 0}}, {1, {50, 35, 0}}},
                         {}};
  const EditCase fillet{"single fillet",
                        "Shaft.SingleFillet",
                        "dialog FrmSingleFillet\nset CboValue 5\nclick CmdAct\n",
                        {h, v},
                        {{0, {10, 20, 0}}, {1, {50, 35, 0}}},
                        {}};
  const EditCase brk{"break",
                     "Shaft.BreakShaft",
                     "dialog FrmBreakShaft\nclick CmdAct\n",
                     {L(0, 20, 100, 20, "U"), L(0, -20, 100, -20, "D")},
                     {{0, {30, 20, 0}}, {1, {30, -20, 0}}},
                     {},
                     Point3{50, 21, 0}};
  const std::vector<Case> cases{{"shaft chamfer", ends[0], false},
                                {"hole chamfer", ends[2], false},
                                {"undercut", ends[4], false},
                                {"hole undercut", ends[7], false},
                                {"single chamfer", chamfer, false},
                                {"single fillet", fillet, false},
                                {"break", brk, false},
                                {"shaft chamfer, at a delete", ends[0], true},
                                {"break, at a delete", brk, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EditRun run(*this, c.edit, false);
    const auto before = Drawn();
    // The argument lets one delete pass and fails the next, so one original is already gone when
    // the error strikes and has to be restored.
    if (c.atDelete)
      FailErase(1);
    else
      FailModification(1);
    Run(c.edit.method, run.Answers(false), c.edit.dialog + "answer ok\n");
    const std::string failure = c.atDelete ? "宿主拒绝了删除" : "宿主拒绝了修改";
    EXPECT_EQ(Messages(), std::vector<std::string>{"[出错信息] " + failure});
    if (c.atDelete) {
      // The line deleted before the failure comes back as a copy.
      EXPECT_TRUE(SameDrawing(before, Drawn()));
    } else {
      // Here the host fails before any original is deleted, so the very same entities must remain
      // in their old sequence. After a failed delete one of them is a copy, which is why that
      // branch compares with SameDrawing.
      EXPECT_TRUE(SameShapes(before, Drawn()));
      for (const auto& line : run.Made()) EXPECT_FALSE(line->IsErased());
    }
    TearDown();
  }
}

// The first line is picked and highlighted, then Esc ends the command at the second pick with no
// message and no change. Unlike Shaft.LineCen, which regenerates the view on Esc and so clears the
// highlight, this command leaves it on.
TEST_F(Edits, EscAtAPickEndsQuietly) {
  auto upper = AddLine({0, 20, 0}, {100, 20, 0}, "U");
  AddLine({0, -20, 0}, {100, -20, 0}, "D");
  const auto before = Drawn();
  Run("Shaft.BreakShaft", {PickOf(upper, 30, 20), Esc()}, "dialog FrmBreakShaft\nclick CmdAct\n");
  EXPECT_TRUE(SameShapes(before, Drawn()));
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(upper->Highlighted());  // as the host leaves it until the view is regenerated
}

}  // namespace
}  // namespace KvCADLib02::testing
