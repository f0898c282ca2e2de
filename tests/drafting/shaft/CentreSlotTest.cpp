// Centre lines between parallel lines and concentric arcs, and the keyway slot block.
#include <cmath>

#include "drafting/shaft/Shaft.h"
#include "tests/drafting/shaft/ShaftFixture.h"

namespace KvCADLib02::testing {
namespace {

using CentreLines = ShaftTest;
using Slots = ShaftTest;

// The axis takes its direction and length from line one and its side offset from line two, then
// runs 1.5 times DimScale past both ends. Swapping the lines or reversing line one therefore
// changes the expected end points.
TEST_F(CentreLines, TheAxisRunsMidwayAndOverhangsLineOne) {
  struct Case {
    const char* name;
    Shape l1, l2;
    double dimScale;
    Shape want;
  };
  // The slanted pair traced: line one runs along (0.6, 0.8), and line two lies (6.4, -4.8) square
  // to it, so the axis is shifted by half of that, (3.2, -2.4). The overhang of 1.5 adds (0.9,
  // 1.2) at each end, which gives (2.3, -3.6) to (34.1, 38.8).
  const std::vector<Case> cases{
      {"horizontal pair", L(0, 10, 100, 10, "U"), L(0, -10, 100, -10, "D"), 1,
       L(-1.5, 0, 101.5, 0, "CEN")},
      {"line one drawn leftwards", L(100, 10, 0, 10, "U"), L(0, -10, 100, -10, "D"), 1,
       L(101.5, 0, -1.5, 0, "CEN")},
      {"lower line first", L(0, -10, 100, -10, "D"), L(100, 10, 0, 10, "U"), 1,
       L(-1.5, 0, 101.5, 0, "CEN")},
      {"vertical lines drawn opposite ways", L(5, 0, 5, 40, "A"), L(15, 40, 15, 0, "B"), 1,
       L(10, -1.5, 10, 41.5, "CEN")},
      {"line one's length counts", L(0, 0, 0, 30, "A"), L(12, 5, 12, 25, "B"), 1,
       L(6, -1.5, 6, 31.5, "CEN")},
      {"right line first, drawn downwards", L(12, 25, 12, 5, "B"), L(0, 0, 0, 30, "A"), 1,
       L(6, 26.5, 6, 3.5, "CEN")},
      {"slanted pair", L(0, 0, 30, 40, "A"), L(10, 0, 40, 40, "B"), 1,
       L(2.3, -3.6, 34.1, 38.8, "CEN")},
      {"DimScale 2 doubles the overhang", L(0, 10, 100, 10, "U"), L(0, -10, 100, -10, "D"), 2,
       L(-3, 0, 103, 0, "CEN")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test body, so each starts its own drawing; otherwise the lines of the
    // case before would be counted by Drawn().
    SetUp();
    Doc().SetVariable("DIMSCALE", kv::vb::Variant(c.dimScale));
    auto a = AddLine({c.l1.v[0], c.l1.v[1], 0}, {c.l1.v[2], c.l1.v[3], 0}, c.l1.layer);
    auto b = AddLine({c.l2.v[0], c.l2.v[1], 0}, {c.l2.v[2], c.l2.v[3], 0}, c.l2.layer);
    Run("Shaft.LineCen", {PickOf(a, 1, 1), PickOf(b, 1, 1)});
    // Both source lines stay as they were and the axis follows them as the third shape.
    EXPECT_TRUE(SameShapes({c.l1, c.l2, c.want}, Drawn()));
    EXPECT_FALSE(a->Highlighted());
    EXPECT_FALSE(b->Highlighted());
    EXPECT_EQ(Doc().Layers().Item("CEN")->Linetype(), "CENTER");
    TearDown();
  }
}

TEST_F(CentreLines, LinePairsThatHaveNoAxisAreRefused) {
  struct Case {
    const char* name;
    Shape l1, l2;
    const char* message;
  };
  // One degree apart gives slopes of about 0.577 and 0.601, which must already count as different
  // directions. Line two starts at Y 5, so the pair does not share a start point.
  const double c30 = std::cos(30 * 3.141592653589793 / 180),
               s30 = std::sin(30 * 3.141592653589793 / 180);
  const double c31 = std::cos(31 * 3.141592653589793 / 180),
               s31 = std::sin(31 * 3.141592653589793 / 180);
  const std::vector<Case> cases{
      {"30 and 31 degrees", L(0, 0, 10 * c30, 10 * s30, "A"), L(0, 5, 10 * c31, 5 + 10 * s31, "B"),
       "选中的两条直线斜率不同，请重新选择"},
      {"one line on the other", L(0, 0, 50, 0, "A"), L(10, 0, 40, 0, "B"),
       "选中的两条直线重合，请重新选择"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto a = AddLine({c.l1.v[0], c.l1.v[1], 0}, {c.l1.v[2], c.l1.v[3], 0}, c.l1.layer);
    auto b = AddLine({c.l2.v[0], c.l2.v[1], 0}, {c.l2.v[2], c.l2.v[3], 0}, c.l2.layer);
    // The refusal opens a message box, and the script has to answer it for the command to return.
    Run("Shaft.LineCen", {PickOf(a, 1, 1), PickOf(b, 1, 1)}, "answer ok\n");
    EXPECT_EQ(Drawn().size(), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("[反馈信息] ") + c.message});
    EXPECT_FALSE(a->Highlighted());
    EXPECT_FALSE(b->Highlighted());
    TearDown();
  }
}

// Both ways out after a good first pick are covered here: a second object of the wrong type and
// Esc. Either must take the highlight off the first line again.
TEST_F(CentreLines, OnlyLinesAreTakenAndEscRegenerates) {
  auto line = AddLine({0, 0, 0}, {50, 0, 0}, "A");
  auto circle = Model().AddCircle({0, 20, 0}, 5);
  Run("Shaft.LineCen", {PickOf(line, 1, 0), PickOf(circle, 0, 25)}, "answer ok\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{"[反馈信息] 选择对象只能为直线，请重新选择！"});
  EXPECT_FALSE(line->Highlighted());

  // The count is taken between the two runs, so a regeneration in the refused run can't hide a
  // missing one after Esc.
  const int regens = Doc().RegenCount();
  Run("Shaft.LineCen", {PickOf(line, 1, 0), Esc()});
  EXPECT_EQ(Doc().RegenCount(), regens + 1);
  EXPECT_FALSE(line->Highlighted());
  // Neither run drew an axis: just the line and the circle are there.
  EXPECT_EQ(Drawn().size(), 2u);
  EXPECT_EQ(Prompts().back(), "\r\n请选择第二条直线：");
}

TEST_F(CentreLines, ACentreArcRunsMidwayBetweenConcentricArcs) {
  struct Case {
    const char* name;
    Point3 c2;
    double s2, e2;
    const char* message;  // nullptr: the centre arc is drawn
  };
  // The second case shifts the centre by 0.0006 in X and in Y, which is 0.0012 as a sum but about
  // 0.00085 in a straight line, and that is refused. The last one ends at 3 instead of 3.14159, a
  // difference of about 8 degrees.
  const std::vector<Case> cases{
      {"concentric, same angles", {0, 0, 0}, 0, 3.141592653589793, nullptr},
      {"centres 0.0012 apart",
       {0.0006, 0.0006, 0},
       0,
       3.141592653589793,
       "选中的两条圆弧圆心不同，请重新选择"},
      {"other end angle", {0, 0, 0}, 0, 3, "选中的两条圆弧起始角或终止角不同，请重新选择"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto a1 = Model().AddArc({0, 0, 0}, 20, 0, 3.141592653589793);
    auto a2 = Model().AddArc(c.c2, 30, c.s2, c.e2);
    // The case that draws gets an empty script, as no message box is due.
    Run("Shaft.ArcCen", {PickOf(a1, 0, 20), PickOf(a2, 0, 30)}, c.message ? "answer ok\n" : "");
    if (c.message) {
      EXPECT_EQ(Drawn().size(), 2u);
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string("[反馈信息] ") + c.message});
    } else {
      ASSERT_EQ(Drawn().size(), 3u);
      // Radius 25 is the mean of 20 and 30; centre and angles are those of the two source arcs.
      EXPECT_TRUE(SameShapes({{"arc", "CEN", {0, 0, 25, 0, 3.141592653589793}, {}}}, {Drawn()[2]}));
      EXPECT_TRUE(Messages().empty());
    }
    EXPECT_FALSE(a1->Highlighted());
    EXPECT_FALSE(a2->Highlighted());
    TearDown();
  }
}

// The circle is refused at the first pick, so one answer in the queue is enough.
TEST_F(CentreLines, OnlyArcsAreTakenForACentreArc) {
  auto circle = Model().AddCircle({0, 0, 0}, 5);
  Run("Shaft.ArcCen", {PickOf(circle, 5, 0)}, "answer ok\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{"[反馈信息] 选择对象只能为圆弧，请重新选择！"});
  EXPECT_FALSE(circle->Highlighted());
}

// The x between the sizes keeps pairs apart whose digits run together: without it 11 by 1 and 1 by
// 11 would both read 111, and 11 by 11 and 111 by 1 both 1111.
TEST(SlotNames, EverySizePairHasItsOwnName) {
  EXPECT_EQ(SlotBlockName(20, 6), "KvCADSlot20x6");
  EXPECT_EQ(SlotBlockName(6.5, 6.5), "KvCADSlot6.5x6.5");
  EXPECT_NE(SlotBlockName(11, 1), SlotBlockName(1, 11));
  EXPECT_NE(SlotBlockName(11, 11), SlotBlockName(111, 1));
}

std::string SlotDialog(const char* length, const char* width) {
  return std::string("dialog FrmSlot\nset TxtLength ") + length + "\nset TxtWidth " + width +
         "\nclick CmdAct\n";
}

// Model and paper space are blocks as well, so layouts are left out and what remains are the
// definitions a test added or a command made.
int Definitions(const kv::cad::Document& doc) {
  int n = 0;
  for (const auto& b : doc.GetBlocks())
    if (!b->IsLayout()) ++n;
  return n;
}

TEST_F(Slots, ASlotBlockIsDrawnOnceAndInsertedAtThePoint) {
  Run("Shaft.Slot", {Pt(100, 50)}, SlotDialog("20", "6"));
  const auto def = Doc().GetBlocks().FindExact("KvCADSlot20x6");
  ASSERT_NE(def, nullptr);
  // For length 20 and width 6 the arcs have radius 3 and their centres lie 20 - 6 = 14 apart, the
  // first on the block origin. The centre line reaches 1.5 past the slot's ends at -3 and 17, so
  // it runs from -4.5 to 18.5, and the cross lines reach 3 + 1.5 = 4.5 up and down.
  const std::vector<Shape> want{{"arc", "OBJ", {0, 0, 3, 1.570795, 4.712385}, {}},
                                {"arc", "OBJ", {14, 0, 3, -1.570795, 1.570795}, {}},
                                L(0, 3, 14, 3, "OBJ"),
                                L(0, -3, 14, -3, "OBJ"),
                                L(-4.5, 0, 18.5, 0, "CEN"),
                                L(0, 4.5, 0, -4.5, "CEN"),
                                L(14, 4.5, 14, -4.5, "CEN")};
  EXPECT_TRUE(SameShapes(want, ShapesOf(*def)));
  EXPECT_EQ(def->Origin(), (Point3{0, 0, 0}));
  EXPECT_TRUE(SameShapes({{"insert", "0", {100, 50, 1, 0}, "KvCADSlot20x6"}}, Drawn()));
  EXPECT_EQ(Prompts(), std::vector<std::string>{"请输入插入点："});

  // The same sizes again, now at DimScale 2: the definition is reused as it was drawn.
  Doc().SetVariable("DIMSCALE", kv::vb::Variant(2.0));
  Run("Shaft.Slot", {Pt(0, 0)}, SlotDialog("20", "6"));
  EXPECT_EQ(Definitions(Doc()), 1);
  // The pointer still refers to the first definition, and its unchanged shapes show that the
  // second run did not draw into it.
  EXPECT_TRUE(SameShapes(want, ShapesOf(*def)));
  EXPECT_EQ(Drawn().size(), 2u);
}

// Both size pairs give 1111 when the digits are simply joined, so a shared name would make the
// second insertion show the first slot.
TEST_F(Slots, SizesThatOnceSharedANameGetTwoDefinitions) {
  Run("Shaft.Slot", {Pt(0, 0)}, SlotDialog("11", "11"));
  Run("Shaft.Slot", {Pt(50, 0)}, SlotDialog("111", "1"));
  EXPECT_EQ(Definitions(Doc()), 2);
  const auto full = Doc().GetBlocks().FindExact("KvCADSlot11x11");
  ASSERT_NE(full, nullptr);
  // L = b: both arcs share the centre and close into a circle.
  EXPECT_TRUE(SameShapes({{"arc", "OBJ", {0, 0, 5.5, 1.570795, 4.712385}, {}},
                          {"arc", "OBJ", {0, 0, 5.5, -1.570795, 1.570795}, {}}},
                         {ShapesOf(*full)[0], ShapesOf(*full)[1]}));
  ASSERT_NE(Doc().GetBlocks().FindExact("KvCADSlot111x1"), nullptr);
}

// The planted block bears the name without the x and holds one circle. Taking it for the 20 by 6
// slot would insert that circle, so a second definition with all seven shapes must appear.
TEST_F(Slots, AnOlderDefinitionWithoutTheSeparatorIsNotReused) {
  Doc().GetBlocks().Add({0, 0, 0}, "KvCADSlot206")->AddCircle({0, 0, 0}, 1);
  Run("Shaft.Slot", {Pt(0, 0)}, SlotDialog("20", "6"));
  EXPECT_EQ(Definitions(Doc()), 2);
  EXPECT_EQ(ShapesOf(*Doc().GetBlocks().FindExact("KvCADSlot20x6")).size(), 7u);
}

// The host fails while the block is being drawn. If the half-made block stayed, the next run would
// find its name and insert it unfinished, so it has to be removed before the error is reported.
TEST_F(Slots, AFailedDefinitionLeavesNoneToReuse) {
  FailModification(3);
  // No pick is queued, because the failure comes before the insertion point is asked for.
  Run("Shaft.Slot", {}, SlotDialog("20", "6") + "answer ok\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{"[出错信息] 宿主拒绝了修改"});
  EXPECT_EQ(Definitions(Doc()), 0);
  EXPECT_TRUE(Drawn().empty());

  Run("Shaft.Slot", {Pt(5, 5)}, SlotDialog("20", "6"));
  // The same sizes now give the full set of seven shapes, which proves that the name was free
  // again.
  EXPECT_EQ(ShapesOf(*Doc().GetBlocks().FindExact("KvCADSlot20x6")).size(), 7u);
}

// By the time the point is asked for the block is complete, so it may stay for a later insertion;
// Esc just skips the reference.
TEST_F(Slots, EscAtTheInsertionPointKeepsTheFinishedDefinition) {
  Run("Shaft.Slot", {Esc()}, SlotDialog("20", "6"));
  EXPECT_EQ(Definitions(Doc()), 1);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace KvCADLib02::testing
