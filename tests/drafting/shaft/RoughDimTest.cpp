// Roughness symbols on the extension and dimension lines of rotated and aligned dimensions,
// drawn by the model and written by another program.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "drafting/shaft/Rough.h"
#include "platform/dxf/Dxf.h"
#include "tests/drafting/shaft/ShaftFixture.h"

namespace KvCADLib02::testing {
namespace {

// One expected result: where the dimension is picked, where the symbol's tip must land and the
// direction of its base in radians.
struct Placed {
  Point3 pick, tip;
  double angle;
};

// The tip and the base direction of the symbol the command drew last: the tick's second
// vertex, and the direction of its long leg less the 1.047 it is turned by.
void ExpectSymbol(const std::vector<Shape>& drawn, size_t before, const Placed& c) {
  const std::string what =
      "pick " + ::testing::PrintToString(c.pick.x) + "," + ::testing::PrintToString(c.pick.y);
  // The index before is the count taken ahead of the command, so it addresses the first new
  // entity. Checking the size first keeps that access in range; a failed ASSERT leaves only this
  // helper, not the calling test.
  ASSERT_GT(drawn.size(), before) << what << ": nothing drawn";
  const Shape& tick = drawn[before];
  ASSERT_EQ(tick.kind, "polyline") << what;
  EXPECT_NEAR(tick.v[3], c.tip.x, 1e-6) << what;
  EXPECT_NEAR(tick.v[4], c.tip.y, 1e-6) << what;
  const double angle = std::atan2(tick.v[1] - tick.v[4], tick.v[0] - tick.v[3]) - 1.047;
  // Angles are compared modulo a full turn, because atan2 returns values within ±pi. An expected
  // 4.712385 is measured as about -1.5708; the difference of -6.283185 folds to 0.
  EXPECT_NEAR(std::remainder(angle - c.angle, 2 * 3.141592653589793), 0, 1e-6) << what;
}

class OnDimensions : public ShaftTest {
 protected:
  // Runs RoughJG32 once per pick on the dimension, each on a drawing of its own.
  template <class Make>
  void ForEachPick(const std::vector<Placed>& cases, Make make) {
    // The dimension is built after SetUp so that it belongs to the fresh drawing, and again for
    // each pick, so no symbol from an earlier case is counted.
    for (const auto& c : cases) {
      SetUp();
      auto dim = make();
      const size_t before = Drawn().size();
      Run("Rough.RoughJG32", {PickOf(dim, c.pick.x, c.pick.y)});
      ExpectSymbol(Drawn(), before, c);
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(Doc().GetVariable("PICKBOX").AsInteger(), 3);
      TearDown();
    }
  }
};

TEST_F(OnDimensions, AHorizontalDimensionTakesTheNearestOfItsThreeLines) {
  // The extension lines stand at X 0 and 50 and the dimension line at Y 10.125. The pick (2, 5) is
  // 2 from the first and 5.125 from the last, so the tip falls on X 0. The side picked sets the
  // angle: above 0, left 1.570795, below 3.14159, right 4.712385. These rounded values matter, as
  // exact multiples of pi/2 would miss the 1e-6 tolerance.
  ForEachPick({{{2, 5, 0}, {0, 5, 0}, 4.712385},
               {{-1, 5, 0}, {0, 5, 0}, 1.570795},
               {{25, 11, 0}, {25, 10.125, 0}, 0},
               {{25, 9, 0}, {25, 10.125, 0}, 3.14159},
               {{48, 5, 0}, {50, 5, 0}, 1.570795},
               {{52, 5, 0}, {50, 5, 0}, 4.712385}},
              [&] {
                auto dim = Model().AddDimRotated({0, 0, 0}, {50, 0, 0}, {25, 10.125, 0}, 0);
                EXPECT_NEAR(dim->TextPosition().y, 12, 1e-12);
                return dim;
              });
}

TEST_F(OnDimensions, AVerticalDimensionTakesItsLinesWithTheAxesExchanged) {
  // Here the extension lines are horizontal, at Y 0 and 40, and the dimension line is vertical at
  // X -10. The angles still follow the side of the pick, so (-9, 20), right of the line, gives
  // 4.712385.
  ForEachPick(
      {{{-5, 1, 0}, {-5, 0, 0}, 0},
       {{-5, -1, 0}, {-5, 0, 0}, 3.14159},
       {{-5, 41, 0}, {-5, 40, 0}, 0},
       {{-9, 20, 0}, {-10, 20, 0}, 4.712385},
       {{-11, 20, 0}, {-10, 20, 0}, 1.570795}},
      [&] {
        return Model().AddDimRotated({0, 0, 0}, {0, 40, 0}, {-10, 20, 0}, 3.141592653589793 / 2);
      });
}

TEST_F(OnDimensions, ArrowsAndTextOutsideAreTakenOffTheBox) {
  // 5 long: arrows and text do not fit between the extension lines.
  auto outside = [&](bool textLow) {
    auto dim = Model().AddDimRotated({0, 0, 0}, {5, 0, 0}, {2.5, 10, 0}, 0);
    if (textLow) {
      // Moves the text left of the first extension line, clear of the outside arrow, so that the
      // box grows on that side.
      const double away = 2 * dim->ArrowheadSize() + dim->TextGap() + dim->TextWidth() / 2;
      dim->SetTextPosition({-away, 11.875, 0});
    }
    Point3 lo, hi;
    dim->GetBoundingBox(lo, hi);
    // Confirms the premise: the box is wider than the measured 5, so its sides cannot stand for
    // the extension lines at X 0 and 5. EXPECT is needed here because ASSERT cannot be used in a
    // lambda that returns a value.
    EXPECT_GT(hi.x - lo.x, 5.5);
    return dim;
  };
  const std::vector<Placed> picks{{{1, 5, 0}, {0, 5, 0}, 4.712385},
                                  {{-0.5, 5, 0}, {0, 5, 0}, 1.570795},
                                  {{4, 5, 0}, {5, 5, 0}, 1.570795},
                                  {{6, 5, 0}, {5, 5, 0}, 4.712385}};
  ForEachPick(picks, [&] { return outside(false); });
  ForEachPick(picks, [&] { return outside(true); });
}

TEST_F(OnDimensions, AHorizontalDimensionIsKnownByItsAngleNotItsBoxWidth) {
  // Turned by a rounding error: the box is no longer exactly the measurement wide.
  ForEachPick({{{2, 5, 0}, {0, 5, 0}, 4.712385}, {{25, 11, 0}, {25, 10.125, 0}, 0}}, [&] {
    return Model().AddDimRotated({0, 0, 0}, {50, 0, 0}, {25, 10.125, 0}, 1e-12);
  });
}

TEST_F(OnDimensions, AnAlignedDimensionTakesTheFirstLineNearThePick) {
  // The tip keeps the pick's X and takes its Y from the sloping line; it is not the perpendicular
  // foot. At X 14 the dimension line through (-6, 8) with slope 0.75 gives 8 + 0.75 * 20 = 23. The
  // extension line tips differ from the exact 4/3 and 28 2/3 by about 3.7e-6, which matches a
  // quarter turn rounded to 1.570795.
  ForEachPick({{{-1, 1, 0}, {-1, 1.3333370188812332, 0}, 2.214293455203491},
               {{41, 29, 0}, {41, 28.66667035220153, 0}, -0.9272938912067156},
               {{14, 23.5, 0}, {14, 23, 0}, std::atan(0.75)},
               {{14, 22.5, 0}, {14, 23, 0}, std::atan(0.75) + 3.14159}},
              [&] {
                return Model().AddDimAligned({0, 0, 0}, {40, 30, 0}, {-6, 8, 0});
              });
}

TEST_F(OnDimensions, AlignedDimensionsStraightUpOrAcrossHaveNoSlopeToDivideBy) {
  // The measured points share X 0, so the dimension line has no finite slope. The picks at X 5 lie
  // on the far side from the dimension line at X -10, yet still take the extension lines' heights,
  // Y 0 and 30.
  ForEachPick({{{5, 0.5, 0}, {5, 0, 0}, 0},
               {{5, 29, 0}, {5, 30, 0}, 3.14159},
               {{-9, 15, 0}, {-10, 15, 0}, 4.712385},
               {{-11, 15, 0}, {-10, 15, 0}, 1.570795}},
              [&] {
                return Model().AddDimAligned({0, 0, 0}, {0, 30, 0}, {-10, 15, 0});
              });
  // Now the dimension line is level and the extension lines are the vertical ones, at X 0 and 40.
  ForEachPick({{{1, 5, 0}, {0, 5, 0}, 4.712385},
               {{38, 5, 0}, {40, 5, 0}, 1.570795},
               {{20, 11, 0}, {20, 10, 0}, 0},
               {{20, 9, 0}, {20, 10, 0}, 3.14159}},
              [&] {
                return Model().AddDimAligned({0, 0, 0}, {40, 0, 0}, {20, 10, 0});
              });
}

TEST_F(OnDimensions, APickAwayFromAnAlignedDimensionsLinesIsRefused) {
  auto dim = Model().AddDimAligned({0, 0, 0}, {40, 30, 0}, {-6, 8, 0});
  // The point (20, 0) is 16 from the nearest of the three lines, the first extension line. The
  // single entity left is the dimension itself, and PICKBOX must read 3 after a refusal too.
  Run("Rough.RoughJG32", {PickOf(dim, 20, 0)}, "answer ok\n");
  EXPECT_EQ(Drawn().size(), 1u);
  EXPECT_EQ(Messages(), std::vector<std::string>{"[反馈信息] 请在尺寸界线或尺寸线附近选择！"});
  EXPECT_EQ(Doc().GetVariable("PICKBOX").AsInteger(), 3);
}

TEST_F(OnDimensions, OtherDimensionsGetNoSymbol) {
  auto dim = Model().AddDimDiametric({-10, 0, 0}, {10, 0, 0}, 5);
  Run("Rough.RoughJG32", {PickOf(dim, 0, 0)}, "answer ok\n");
  EXPECT_EQ(Drawn().size(), 1u);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"[反馈信息] 选择对象只能为直线、圆、圆弧或尺寸！"});
}

TEST_F(OnDimensions, TheMeasuringTextIsGoneWhateverTheDecimals) {
  for (const int dec : {0, 1, 2, 4, 6}) {
    SCOPED_TRACE(dec);
    SetUp();
    Doc().SetVariable("DIMDEC", kv::vb::Variant(static_cast<int16_t>(dec)));
    // A measurement of 50.25 reads differently at 0, 1 and 2 decimals, so the text to be removed
    // varies with DIMDEC.
    auto dim = Model().AddDimRotated({0, 0, 0}, {50.25, 0, 0}, {25, 10.125, 0}, 0);
    Run("Rough.RoughJG32", {PickOf(dim, 2, 5)});
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 3u);  // the dimension, the tick, the value: no measuring text
    ExpectSymbol(drawn, 1, {{2, 5, 0}, {0, 5, 0}, 4.712385});
    TearDown();
  }
}

TEST_F(OnDimensions, DimensionsWrittenByAnotherProgram) {
  const auto dir =
      std::filesystem::path(::testing::TempDir()) / ("kv-rough-dims-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "dims.dxf";
  const char* python = std::getenv("KV_PYTHON");
  const std::string command = std::string(python ? python : "/usr/bin/python3") +
                              " " KVCAD_SOURCE_DIR "/tests/drafting/shaft/ezdxf_dimensions.py " +
                              file.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  kv::dxf::Install();
  const std::vector<Placed> cases{{{2, 5, 0}, {0, 5, 0}, 4.712385},
                                  {{25, 11, 0}, {25, 10.125, 0}, 0},
                                  {{95, 39, 0}, {95, 40, 0}, 3.14159},
                                  {{91, 20, 0}, {90, 20, 0}, 4.712385}};
  for (const auto& c : cases) {
    SetUp();
    // The opened file replaces the drawing SetUp made, so the input driver has to be set on the
    // new document before Run.
    doc = app->Open(file.string());
    doc->Utility().SetInputDriver(input);
    std::shared_ptr<kv::cad::Dimension> dim;
    // Picks out the dimension whose first extension point lies closest to the pick, so a case
    // needs no handle or index into the file.
    double best = 1e9;
    for (const auto& e : Model()) {
      auto d = std::dynamic_pointer_cast<kv::cad::Dimension>(e);
      if (!d) continue;
      const double away =
          std::hypot(d->ExtLine1Point().x - c.pick.x, d->ExtLine1Point().y - c.pick.y);
      if (away < best) best = away, dim = d;
    }
    ASSERT_NE(dim, nullptr);
    const size_t before = Drawn().size();
    Run("Rough.RoughJG32", {PickOf(dim, c.pick.x, c.pick.y)});
    ExpectSymbol(Drawn(), before, c);
    TearDown();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace KvCADLib02::testing
