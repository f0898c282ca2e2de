/*
 * Implements the guards and drawing helpers that the commands share. Guard objects take a state in
 * the constructor and give it back in the destructor, so a command can return early or throw
 * between the two. For a leader, PickLeader fixes tip, bend and side, and AddLeader draws through
 * them to an end the caller has chosen. For a symbol, constructing SymbolBlock picks a free name
 * and opens the definition, the caller fills it, and Insert places the reference before
 * committing.
 */
#include "drafting/drawtools/CommandFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/forms/Dialogs.h"
#include "platform/os/Clock.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

namespace KvCADLib02::drawtools {

namespace cad = kv::cad;
namespace vb = kv::vb;

void Feedback(std::string_view text, std::string_view title) {
  kv::forms::MsgBox(text, kv::forms::vbCritical | kv::forms::vbOKOnly, title);
}

void ShowFailure(const vb::Error& e) {
  // An error without a description is shown by its number, so the box is not empty.
  const std::string reason = e.Description().empty()
                                 ? "运行时错误 " + vb::CStr(static_cast<int32_t>(e.Number()))
                                 : e.Description();
  kv::forms::MsgBox(reason, kv::forms::vbCritical | kv::forms::vbOKOnly, "出错信息");
}

std::string OnNewLine(std::string_view prompt) { return "\r\n" + std::string(prompt); }

bool NameIsNoCase(const cad::Entity& e, std::string_view name) {
  return cad::NamesEqual(e.ObjectName(), name);
}

bool IsDimensionEntity(const cad::Entity& e) { return cad::IsDimension(e.Kind()); }

// ---- NamedSelection

NamedSelection::NamedSelection(cad::Document& doc, const std::string& name) {
  auto& sets = doc.SelectionSets();
  if (auto stale = sets.Find(name)) stale->Delete();
  set_ = sets.Add(name);
}

NamedSelection::~NamedSelection() {
  // The set may already have been deleted through Set(), so that is checked first.
  if (set_ && !set_->IsDeleted()) set_->Delete();
}

std::vector<EntityPtr> NamedSelection::SelectOnScreen() {
  set_->SelectOnScreen();
  return set_->Items();
}

// ---- Highlighted

Highlighted::Highlighted(EntityPtr e) : e_(std::move(e)) { e_->Highlight(true); }

Highlighted::~Highlighted() { Off(); }

// May be called repeatedly: the destructor calls it again after an early Off, and an entity that
// is erased or no longer highlighted is left alone.
void Highlighted::Off() {
  if (e_ && !e_->IsErased() && e_->Highlighted()) e_->Highlight(false);
}

// ---- PickBoxScope

PickBoxScope::PickBoxScope(cad::Document& doc, int size)
    : doc_(doc), saved_(doc.GetVariable("Pickbox")) {
  // The old size was read in the initialiser list, before this write replaces it.
  doc_.SetVariable("PickBox", vb::Variant(static_cast<int16_t>(size)));
}

PickBoxScope::~PickBoxScope() {
  // Destructors are noexcept by default, so an error escaping from here would terminate the
  // program.
  try {
    doc_.SetVariable("PickBox", saved_);
  } catch (const vb::Error&) {
    // the value was read from the same variable, so it is always accepted
  }
}

// ---- text widths

double MeasureTextWidth(cad::Block& space, const std::string& text, const Point3& at,
                        double height, double widthFactor, const std::string& style) {
  if (text.empty()) return 0;
  auto probe = space.AddText(text, at, height);
  // Armed right after the text is added, so a failing setter or measurement still removes the
  // probe.
  struct Remove {
    std::shared_ptr<cad::Text>& t;
    ~Remove() {
      if (t && !t->IsErased()) t->Delete();
    }
  } remove{probe};
  probe->SetVisible(false);
  probe->SetScaleFactor(widthFactor);
  if (!style.empty()) probe->SetStyleName(style);
  Point3 lo, hi;
  // Measured after width factor and style are set, because both change the extent.
  probe->GetBoundingBox(lo, hi);
  return hi.x - lo.x;
}

// ---- UnloadAtEnd

UnloadAtEnd::~UnloadAtEnd() {
  try {
    // The command may have unloaded the form itself by now.
    if (dlg_.IsLoaded()) dlg_.Unload();
  } catch (...) {
    // an unload handler that fails must not hide the command's own outcome
  }
}

// ---- DrawnTogether

DrawnTogether::~DrawnTogether() {
  if (kept_) return;
  for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
    // The try is inside the loop so that one failed deletion does not stop the remaining ones.
    try {
      if (*it && !(*it)->IsErased()) (*it)->Delete();
    } catch (...) {
      // the others still go
    }
  }
}

// ---- leaders

std::optional<LeaderPoints> PickLeader(cad::Document& doc) {
  auto& u = doc.Utility();
  LeaderPoints l;
  l.p1 = u.GetPoint(std::nullopt, OnNewLine("请输入起始点："));
  l.p2 = u.GetPoint(l.p1, "请输入终止点：");
  l.p3 = u.GetPoint(l.p2, "请输入方位点：");
  // Compared in plan only, as AddLeader divides by the plan distance between these two points.
  if (l.p1.x == l.p2.x && l.p1.y == l.p2.y) {
    Feedback("终止点不能与起始点重合！");
    return std::nullopt;
  }
  l.side = l.p3.x - l.p2.x >= 0 ? 1 : -1;
  return l;
}

std::shared_ptr<cad::Polyline2d> AddLeader(DrawnTogether& drawn, cad::Block& space, const LeaderPoints& l,
                                           double ds, double endX) {
  const Point3 &p1 = l.p1, &p2 = l.p2;
  // Must not be zero; PickLeader refuses coinciding points. From (0,0) to (30,40) at ds = 1 the
  // direction is (0.6, 0.8), which puts the arrowhead's base at (3,4).
  const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
  const double ux = (p2.x - p1.x) / len, uy = (p2.y - p1.y) / len;
  auto leader = drawn.Add(space.AddPolyline({p1.x, p1.y, p1.z, p1.x + 5 * ds * ux, p1.y + 5 * ds * uy, p1.z,
                                             p2.x, p2.y, p2.z, endX, p2.y, p2.z}));
  // Segment 0 widens from nothing at the tip to 1.5·ds at its base, which draws the arrowhead.
  leader->SetWidth(0, 0, 1.5 * ds);
  leader->SetLayer("OTH");
  return leader;
}

// ---- symbol blocks

namespace {
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::string SymbolBlockName(const cad::Blocks& blocks, std::string_view word, vb::Date now) {
  // Tails longer than nine digits are no running number of ours.
  constexpr size_t kLongestTail = 9;
  long long n = 0;
  for (const auto& b : blocks) {
    const std::string& name = b->Name();
    // Shorter names cannot match, and skipping them keeps the substr positions below within the
    // string.
    if (name.size() < 6 + word.size() + 3) continue;
    if (!AllDigits(std::string_view(name).substr(0, 6))) continue;
    if (std::string_view(name).substr(6, word.size()) != word) continue;
    const std::string_view tail = std::string_view(name).substr(6 + word.size());
    if (tail.size() < 3 || tail.size() > kLongestTail || !AllDigits(tail)) continue;
    // The nine-digit limit keeps stoll in range. The time stamp plays no part in the maximum: with
    // "101500ZnBenchMark007" present, the next name at 14:03:09 is "140309ZnBenchMark008".
    n = std::max(n, std::stoll(std::string(tail)));
  }
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d", vb::Hour(now), vb::Minute(now),
                vb::Second(now));
  for (++n;; ++n) {
    char number[24];
    std::snprintf(number, sizeof number, "%03lld", n);
    std::string name = std::string(stamp) + std::string(word) + number;
    if (!blocks.Find(name)) return name;
  }
}

std::string SymbolBlockName(const cad::Blocks& blocks, std::string_view word) {
  return SymbolBlockName(blocks, word, kv::os::Clock::Now());
}

// build_ uses name_, which works because the class declares name_ before build_.
SymbolBlock::SymbolBlock(cad::Document& doc, std::string_view word, const Point3& base)
    : doc_(doc),
      name_(SymbolBlockName(doc.GetBlocks(), word)),
      build_(doc.GetBlocks(), base, name_) {}

std::shared_ptr<cad::BlockReference> SymbolBlock::Insert(const Point3& at, double scale,
                                                         const std::string& layer,
                                                         double rotation) {
  // Z scale stays 1 and the insertion angle 0; the turn is applied by Rotate below.
  auto ref = doc_.ModelSpace()->InsertBlock(at, name_, scale, scale, 1, 0);
  try {
    ref->SetLayer(layer);
    ref->Rotate(at, rotation);
  } catch (...) {
    // The reference is removed here because build_ covers just the definition, which remains
    // uncommitted when the error passes on.
    ref->Delete();
    throw;
  }
  build_.Commit();
  return ref;
}

}  // namespace KvCADLib02::drawtools
