/*
 * Moves picked balloons onto a common line and takes their leader ends along. EqualY brings the
 * balloons to the highest one; EqualX takes the smallest X of the aligned kinds, moves those
 * through AlignOnX and then places the stacked standard-part circles one by one from their
 * predecessors. Both stop before asking for a selection when the assembly code is refused. Kind,
 * number, side and place in a stack are read out of the block names.
 */
#include "drafting/bom/Align.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/Numbering.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace cad = kv::cad;

namespace {

using Picked = std::vector<std::shared_ptr<cad::Entity>>;

// The picked objects of the command: asks for them, and the set "ChgBlk" goes again at once.
Picked PickObjects(cad::Document& doc) {
  ScopedSelectionSet set(doc, "ChgBlk");
  set->SelectOnScreen();
  return set->Items();
}

std::vector<BlockRefPtr> References(const Picked& picked) {
  std::vector<BlockRefPtr> refs;
  // The type test is what makes the static cast below valid; anything else picked is passed over
  // silently.
  for (const auto& e : picked)
    if (!e->IsErased() && IsBlockReference(*e))
      refs.push_back(std::static_pointer_cast<cad::BlockReference>(e));
  return refs;
}

// Moves one balloon's coordinate (0: x, 1: y) to `value`, and with it the end of each leader
// line that touches the balloon; the other end stays on the part.
void MoveBalloon(cad::Document& doc, const BlockRefPtr& balloon, int axis, double value) {
  Point3 ip = balloon->InsertionPoint();
  const double delta = value - (axis == 0 ? ip.x : ip.y);
  // The leader end is worked out from the balloon's present place, so this must come before
  // SetInsertionPoint. Moving a balloon from y 40 to 55 gives delta 15, and a leader end at y 35
  // goes to 50.
  if (const auto end = LeaderEndPoint(BalloonKindOf(balloon->Name()), *balloon)) {
    auto atBalloon = [&](const Point3& p) { return std::hypot(p.x - end->x, p.y - end->y) <= 0.001; };
    auto moved = [&](Point3 p) {
      (axis == 0 ? p.x : p.y) += delta;
      return p;
    };
    for (const auto& line : LeaderLines(doc, *end, "ChgLine")) {
      // Both ends are read before either is changed, so each is tested at its old place.
      const Point3 s = line->StartPoint(), e = line->EndPoint();
      if (atBalloon(s)) line->SetStartPoint(moved(s));
      if (atBalloon(e)) line->SetEndPoint(moved(e));
      line->Update();
    }
  }
  (axis == 0 ? ip.x : ip.y) = value;
  balloon->SetInsertionPoint(ip);
  balloon->Update();
}

bool IsGroupHead(const std::string& name) {
  return StartsWithNoCase(name, "ZnBomBJ") && (vb::Right(name, 2) == "#R" || vb::Right(name, 2) == "#L");
}

bool IsAligned(const std::string& name) {
  return StartsWithNoCase(name, "ZnBomItem") || StartsWithNoCase(name, "ZnBomWG") ||
         IsGroupHead(name);
}

}  // namespace

int16_t StackPosition(const std::string& name) {
  int16_t count = 0;
  std::string rest = name;
  std::string find = "#ZnBomBJ";
  // The first hit must be "#ZnBomBJ"; after it every further "#" counts.
  // "ZnBomBJ201002#ZnBomBJ201001R" gives 1, while the head "ZnBomBJ201001#R" gives 0 because its
  // "#" is not followed by the prefix.
  for (int32_t k = vb::InStr(rest, find); k > 0; k = vb::InStr(rest, find)) {
    ++count;
    rest = vb::Mid(rest, k + 1);
    find = "#";
  }
  return count;
}

void EqualY(Lib02Module& lib) {
  auto& doc = *lib.AcadDoc;
  if (!TakeAsmCode(lib, false)) return;
  lib.ReadDimScale();
  std::vector<BlockRefPtr> balloons;
  for (const auto& ref : References(PickObjects(doc)))
    if (!BalloonKindOf(ref->Name()).empty()) balloons.push_back(ref);
  // front() below needs at least one balloon.
  if (balloons.empty()) return;
  double y = balloons.front()->InsertionPoint().y;
  for (const auto& b : balloons) y = std::max(y, b->InsertionPoint().y);
  for (const auto& b : balloons) MoveBalloon(doc, b, 1, y);
}

void AlignOnX(Lib02Module& lib, const Picked& picked, double x) {
  for (const auto& ref : References(picked))
    if (IsAligned(ref->Name())) MoveBalloon(*lib.AcadDoc, ref, 0, x);
}

void EqualX(Lib02Module& lib) {
  auto& doc = *lib.AcadDoc;
  if (!TakeAsmCode(lib, false)) return;
  lib.ReadDimScale();
  const Picked picked = PickObjects(doc);
  const auto refs = References(picked);

  // Stays empty when no aligned balloon was picked; AlignOnX is then skipped, but the circles are
  // still placed.
  std::optional<double> x;
  for (const auto& ref : refs)
    if (IsAligned(ref->Name())) x = std::min(x.value_or(ref->InsertionPoint().x), ref->InsertionPoint().x);
  // The standard-part circles by number; one whose number cannot be read stays where it is.
  std::vector<std::pair<int, BlockRefPtr>> group;
  for (const auto& ref : refs) {
    if (!StartsWithNoCase(ref->Name(), "ZnBomBJ")) continue;
    if (const auto n = BalloonNumber(ref->Name(), "ZnBomBJ", lib.AsmCode, true))
      group.emplace_back(*n, ref);
  }
  for (size_t i = 0; i + 1 < group.size(); ++i)
    for (size_t j = i + 1; j < group.size(); ++j)
      if (group[i].first > group[j].first) std::swap(group[i], group[j]);

  // Heads move first, because the circles below measure from them. The group and refs share the
  // same objects, so a move made here is seen there.
  if (x) AlignOnX(lib, picked, *x);
  // Ascending numbers let a circle read the place its lower-numbered predecessor has just been
  // given.
  for (const auto& [number, b] : group) {
    const std::string name = b->Name();
    const int32_t hash = vb::InStrRev(name, "#");
    // The text after the last "#" is the predecessor's name plus a side letter: "ZnBomBJ201001R"
    // yields "ZnBomBJ201001", which matches the start of "ZnBomBJ201001#R".
    const std::string tail = hash > 0 ? vb::Mid(name, hash + 1) : name;
    const std::string predecessor = vb::Left(tail, vb::Len(tail) - 1);
    const std::string side = vb::Right(name, 1);
    const int16_t n = StackPosition(name);
    if (n == 0 || (side != "R" && side != "L")) continue;
    BlockRefPtr before;
    for (const auto& ref : refs) {
      if (StartsWithExact(ref->Name(), predecessor)) {
        before = ref;
        break;
      }
    }
    if (!before) continue;  // its predecessor was not picked: nothing to place it from
    // The first circle after a head stands 18 units off, later ones 12, times the scale: at
    // DimScale 2 a first circle on the left gets -36.
    const double step = (n == 1 ? 18 : 12) * lib.DimScale * (side == "R" ? 1 : -1);
    Point3 ip = b->InsertionPoint();
    ip.x = before->InsertionPoint().x + step;
    b->SetInsertionPoint(ip);
    b->Update();
  }
}

}  // namespace KvCADLib02
