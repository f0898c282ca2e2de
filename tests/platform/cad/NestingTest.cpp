// Blocks inside blocks: a definition may never contain itself, and extents, selections and
// picks over nested references give what their curves give, in work that grows with the
// definitions and entities, not with the paths through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_map>

#include "platform/cad/Document.h"
#include "platform/cad/HandleIndex.h"
#include "platform/cad/Nesting.h"

namespace kv::cad {
namespace {

using kv::vb::Error;

int ErrorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Number();
  }
  return 0;
}

class Cycles : public ::testing::Test {
 protected:
  // OUTER holds MIDDLE, which holds INNER.
  void SetUp() override {
    inner = doc->GetBlocks().Add({0, 0, 0}, "INNER");
    inner->AddLine({0, 0, 0}, {1, 0, 0});
    middle = doc->GetBlocks().Add({0, 0, 0}, "MIDDLE");
    middle->InsertBlock({0, 0, 0}, "INNER", 1, 1, 1, 0);
    outer = doc->GetBlocks().Add({0, 0, 0}, "OUTER");
    ref = outer->InsertBlock({0, 0, 0}, "MIDDLE", 1, 1, 1, 0);
  }
  std::shared_ptr<Document> doc = Document::Create();
  std::shared_ptr<Block> inner, middle, outer;
  std::shared_ptr<BlockReference> ref;
};

TEST_F(Cycles, ADefinitionThatWouldContainItselfIsRefusedAndNothingChanges) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"inserting a block into itself", [&] { inner->InsertBlock({0, 0, 0}, "INNER", 1, 1, 1, 0); }},
      {"inserting into a block it contains", [&] { middle->InsertBlock({0, 0, 0}, "OUTER", 1, 1, 1, 0); }},
      {"two levels down, in another letter case", [&] { inner->InsertBlock({0, 0, 0}, "outer", 1, 1, 1, 0); }},
      {"re-pointing a reference", [&] { ref->SetName("OUTER"); }},
      {"appending a copy of a reference", [&] {
         auto copy = std::static_pointer_cast<BlockReference>(ref->Clone());
         inner->AppendEntity(copy);
       }},
  };
  for (const auto& c : cases) {
    const int counts[] = {inner->Count(), middle->Count(), outer->Count()};
    EXPECT_EQ(ErrorNumber(c.act), kv::vb::kErrInvalidCall) << c.what;
    EXPECT_EQ((std::vector<int>{inner->Count(), middle->Count(), outer->Count()}),
              (std::vector<int>{counts[0], counts[1], counts[2]}))
        << c.what;
    EXPECT_EQ(ref->Name(), "MIDDLE") << c.what;
  }
  // Sharing a definition on several levels is no cycle.
  EXPECT_NO_THROW(outer->InsertBlock({5, 0, 0}, "INNER", 1, 1, 1, 0));
  EXPECT_NO_THROW(doc->ModelSpace()->InsertBlock({0, 0, 0}, "OUTER", 1, 1, 1, 0));
}

// Nested references with rotations, mirrors, uneven scales and attributes, checked against
// their curves: the pruned walk must give exactly what the curves give.
class AgainstCurves : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> u(-50, 50), angle(0, 6.283), scale(0.3, 2.5);
    std::vector<std::string> names;
    for (int level = 0; level < 5; ++level) {
      const std::string name = "L" + std::to_string(level);
      auto b = doc->GetBlocks().Add({u(rng) / 10, u(rng) / 10, 0}, name);
      b->AddLine({u(rng), u(rng), 0}, {u(rng), u(rng), 0});
      b->AddArc({u(rng), u(rng), 0}, std::fabs(u(rng)) + 1, angle(rng), angle(rng));
      b->AddCircle({u(rng), u(rng), 0}, std::fabs(u(rng)) / 4 + 0.5);
      b->AddAttribute(2.5, 0, "标记", {u(rng), u(rng), 0}, "TAG" + name, "值");
      for (int k = 0; k < 3 && !names.empty(); ++k) {
        const double sx = scale(rng), sy = (k == 1 ? -1 : 1) * scale(rng);
        b->InsertBlock({u(rng), u(rng), 0}, names[rng() % names.size()], sx, sy, 1, angle(rng));
      }
      names.push_back(name);
    }
    for (int k = 0; k < 4; ++k)
      refs.push_back(doc->ModelSpace()->InsertBlock({u(rng), u(rng), 0}, "L4", scale(rng), scale(rng), 1, angle(rng)));
  }
  std::shared_ptr<Document> doc = Document::Create();
  std::vector<std::shared_ptr<BlockReference>> refs;
};

TEST_F(AgainstCurves, ExtentsWindowsCrossingsAndPicksAgree) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> u(-300, 300);
  NestedWalk walk(doc.get());
  for (const auto& r : refs) {
    const auto curves = r->Curves();
    ASSERT_GT(curves.size(), 40u);
    geom::Box want;
    for (const auto& c : curves) want.Add(geom::Bounds(c));
    const geom::Box got = walk.Extents(*r);
    const double tol = 1e-9 * (std::fabs(want.max.x) + std::fabs(want.max.y) + 1);
    EXPECT_NEAR(got.min.x, want.min.x, tol);
    EXPECT_NEAR(got.min.y, want.min.y, tol);
    EXPECT_NEAR(got.max.x, want.max.x, tol);
    EXPECT_NEAR(got.max.y, want.max.y, tol);
    for (int i = 0; i < 200; ++i) {
      const geom::Point3 a{u(rng), u(rng), 0}, b{u(rng), u(rng), 0};
      const bool crosses = std::any_of(curves.begin(), curves.end(), [&](const auto& c) { return geom::CrossesWindow(c, a, b); });
      const bool inside = std::all_of(curves.begin(), curves.end(), [&](const auto& c) { return geom::InsideWindow(c, a, b); });
      EXPECT_EQ(walk.CrossesWindow(*r, a, b), crosses);
      EXPECT_EQ(walk.InsideWindow(*r, a, b), inside);
      double nearest = 1e300;
      for (const auto& c : curves) nearest = std::min(nearest, geom::DistanceTo(c, a));
      for (double limit : {1.0, 20.0, 1e300}) {
        const double d = walk.DistanceTo(*r, a, geom::Transform{}, limit);
        if (nearest <= limit) EXPECT_NEAR(d, nearest, 1e-9) << limit;
        else EXPECT_GT(d, limit);
      }
    }
  }
  // A whole window around everything selects every reference through the model's own members.
  auto set = doc->SelectionSets().Add("ALL");
  set->Select(acSelectionSetWindow, {-1e4, -1e4, 0}, {1e4, 1e4, 0});
  EXPECT_EQ(set->Count(), 4);
}

// Forty levels, two references of the level below on each: 2^32 paths within the depth the
// curves go to, but 40 definitions.
class DeepFanOut : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = doc->GetBlocks().Add({0, 0, 0}, "B0");
    b->AddLine({0, 0, 0}, {1, 0, 0});
    for (int level = 1; level <= 40; ++level) {
      const std::string below = "B" + std::to_string(level - 1);
      b = doc->GetBlocks().Add({0, 0, 0}, "B" + std::to_string(level));
      b->AddLine({0, 0, 0}, {1, 0, 0});
      b->InsertBlock({0, 0, 0}, below, 1, 1, 1, 0);
      b->InsertBlock({1, 0, 0}, below, 1, 1, 1, 0);
    }
    top = doc->ModelSpace()->InsertBlock({100, 100, 0}, "B40", 1, 1, 1, 0);
    doc->ModelSpace()->AddCircle({0, 0, 0}, 1);
  }
  std::shared_ptr<Document> doc = Document::Create();
  std::shared_ptr<BlockReference> top;
};

TEST_F(DeepFanOut, ExtentsSelectionsAndPicksFinishInLittleWork) {
  NestedWalk walk(doc.get());
  const long budget = walk.Budget();
  const geom::Box box = walk.Extents(*top);
  EXPECT_EQ(box.min.x, 100);
  EXPECT_EQ(box.max.x, 133);  // 33 levels drawn, each one unit further right
  EXPECT_TRUE(walk.CrossesWindow(*top, {130.5, 99, 0}, {130.6, 101, 0}));
  EXPECT_FALSE(walk.CrossesWindow(*top, {100, 100.5, 0}, {200, 101, 0}));
  EXPECT_FALSE(walk.InsideWindow(*top, {99, 99, 0}, {120, 101, 0}));
  EXPECT_EQ(walk.DistanceTo(*top, {132.5, 100.25, 0}, geom::Transform{}, 1.0), 0.25);
  EXPECT_LT(budget - walk.Budget(), 10000) << "the work grows with the definitions, not the paths";

  // The model's own members, each with a walk of its own.
  Point3 lo, hi;
  top->GetBoundingBox(lo, hi);
  EXPECT_EQ(hi.x, 133);
  doc->ZoomExtents();
  EXPECT_EQ(doc->Vars().GetPoint("EXTMAX").x, 133);
  auto set = doc->SelectionSets().Add("X");
  set->Select(acSelectionSetCrossing, {110.5, 99, 0}, {110.6, 101, 0});
  EXPECT_EQ(set->Count(), 1);
  set->Clear();
  set->Select(acSelectionSetWindow, {-2, -2, 0}, {200, 200, 0});
  EXPECT_EQ(set->Count(), 2);
  EXPECT_EQ(doc->Utility().HitTest({120.5, 100, 0}), top);
  EXPECT_EQ(doc->Utility().HitTest({1, 0, 0})->ObjectName(), "AcDbCircle");
}

TEST(Handles, TheSeedNeverWrapsToAHandleInUse) {
  auto doc = Document::Create();
  EXPECT_EQ(ErrorNumber([&] { doc->ReserveHandle("FFFFFFFFFFFFFFFF"); }), kv::vb::kErrOverflow);
  doc->ReserveHandle("FFFFFFFFFFFFFFFD");
  const std::string last = doc->AllocateHandle();
  EXPECT_EQ(last, "FFFFFFFFFFFFFFFE");
  EXPECT_EQ(ErrorNumber([&] { doc->AllocateHandle(); }), kv::vb::kErrOverflow);
  EXPECT_EQ(ErrorNumber([&] { doc->ModelSpace()->AddLine({0, 0, 0}, {1, 1, 0}); }), kv::vb::kErrOverflow);
  EXPECT_EQ(doc->ModelSpace()->Count(), 0);
  EXPECT_EQ(doc->HandleSeed(), "FFFFFFFFFFFFFFFF");
}

}  // namespace
}  // namespace kv::cad

// The handle index against a plain map, through growth, removals and runs of neighbouring
// handles that share slots.
namespace kv::cad {
namespace {

TEST(HandleIndex, AgreesWithAMap) {
  HandleIndex index;
  std::unordered_map<std::uint64_t, std::int32_t> want;
  std::mt19937_64 rng(7);
  for (int step = 0; step < 200000; ++step) {
    const std::uint64_t h = rng() % 3 == 0 ? (rng() % 4000) + 1 : ((rng() % 50) << 40) + (rng() % 64) + 1;
    switch (rng() % 3) {
      case 0: index.Set(h, step + 1), want[h] = step + 1; break;
      case 1: index.Erase(h), want.erase(h); break;
      default: {
        auto it = want.find(h);
        ASSERT_EQ(index.Find(h), it == want.end() ? 0 : it->second) << step;
      }
    }
  }
  ASSERT_EQ(index.Size(), want.size());
  for (const auto& [h, id] : want) ASSERT_EQ(index.Find(h), id);
}

}  // namespace
}  // namespace kv::cad
