#include "platform/cad/Utility.h"

#include <cmath>

#include "platform/cad/Document.h"
#include "platform/cad/Nesting.h"

namespace kv::cad {

using kv::vb::Error;

std::string_view InputKindName(InputKind k) {
  switch (k) {
    case InputKind::Point: return "point";
    case InputKind::Corner: return "corner";
    case InputKind::Distance: return "distance";
    case InputKind::Angle: return "angle";
    case InputKind::Orientation: return "orientation";
    case InputKind::Real: return "real";
    case InputKind::Integer: return "integer";
    case InputKind::String: return "string";
    case InputKind::Keyword: return "keyword";
    case InputKind::Entity: return "entity";
    case InputKind::SubEntity: return "subentity";
    case InputKind::SelectOnScreen: return "selection";
  }
  return "?";
}

std::string_view InputEndName(InputEnd e) {
  switch (e) {
    case InputEnd::Value: return "value";
    case InputEnd::Keyword: return "keyword";
    case InputEnd::Enter: return "enter";
    case InputEnd::Space: return "space";
    case InputEnd::Esc: return "esc";
    case InputEnd::RightClick: return "right click";
    case InputEnd::NothingPicked: return "nothing picked";
  }
  return "?";
}

InputAnswer InputAnswer::OfPoint(const Point3& p) {
  InputAnswer a;
  a.point = p;
  a.hasPoint = true;
  return a;
}
InputAnswer InputAnswer::OfNumber(double v) {
  InputAnswer a;
  a.number = v;
  a.hasNumber = true;
  return a;
}
InputAnswer InputAnswer::OfText(const std::string& s) {
  InputAnswer a;
  a.text = s;
  return a;
}
InputAnswer InputAnswer::OfKeyword(const std::string& k) {
  InputAnswer a;
  a.end = InputEnd::Keyword;
  a.text = k;
  return a;
}
InputAnswer InputAnswer::OfEntity(std::shared_ptr<Entity> e, const Point3& pick) {
  InputAnswer a = OfPoint(pick);
  a.entity = std::move(e);
  return a;
}
InputAnswer InputAnswer::OfPick(const Point3& pick) { return OfPoint(pick); }
InputAnswer InputAnswer::OfEntities(std::vector<std::shared_ptr<Entity>> list) {
  InputAnswer a;
  a.entities = std::move(list);
  return a;
}
InputAnswer InputAnswer::OfPrevious() {
  InputAnswer a;
  a.previous = true;
  return a;
}
InputAnswer InputAnswer::OfWindow(const Point3& p, const Point3& q, bool crossing) {
  InputAnswer a = OfPoint(p);
  a.corner = q;
  a.window = true;
  a.crossing = crossing;
  return a;
}
InputAnswer InputAnswer::Ending(InputEnd e) {
  InputAnswer a;
  a.end = e;
  return a;
}

QueueInputDriver::QueueInputDriver(std::vector<InputAnswer> answers)
    : answers_(answers.begin(), answers.end()) {}

InputAnswer QueueInputDriver::Answer(const InputQuery& query, Document&) {
  queries.push_back(query);
  if (answers_.empty())
    RaiseHost("输入脚本已用完，未回答的请求: " + std::string(InputKindName(query.kind)) + " \"" +
              query.prompt + "\"");
  InputAnswer a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

// ---- Utility
void Utility::InitializeUserInput(int bits, const std::string& keywords) {
  bits_ = bits;
  keywords_.clear();
  size_t pos = 0;
  while (pos < keywords.size()) {
    size_t next = keywords.find(' ', pos);
    std::string word = keywords.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    if (!word.empty()) keywords_.push_back(word);
    if (next == std::string::npos) break;
    pos = next + 1;
  }
}

std::string Utility::GetInput() const { return lastKeyword_; }

namespace {
// Picks the entity of `space` nearest to p within tol (later entities win ties).
std::shared_ptr<Entity> Nearest(const Block& space, const Point3& p, double tol,
                                const geom::Transform* t) {
  std::shared_ptr<Entity> best;
  double bestDistance = tol;
  const auto& list = space.Entities();
  NestedWalk walk(space.OwnerDocument());
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const auto& e = *it;
    if (e->IsErased() || !e->Visible()) continue;
    if (e->Kind() == EntityKind::AttributeDefinition && t) continue;
    if (e->Kind() == EntityKind::BlockReference) {
      const double d = walk.DistanceTo(static_cast<const BlockReference&>(*e), p, t ? *t : geom::Transform{}, bestDistance);
      if (d <= bestDistance && (!best || d < bestDistance)) {
        best = e;
        bestDistance = d;
      }
      continue;
    }
    for (const auto& c : e->Curves()) {
      const double d = geom::DistanceTo(t ? geom::Apply(*t, c) : c, p);
      if (d <= bestDistance && (!best || d < bestDistance)) {
        best = e;
        bestDistance = d;
      }
    }
  }
  return best;
}
}  // namespace

std::shared_ptr<Entity> Utility::HitTest(const Point3& p) const {
  if (!doc_) return nullptr;
  const double tol = doc_->Vars().GetDouble("PICKBOX") * pixelSize_;
  return Nearest(*doc_->ModelSpace(), p, tol, nullptr);
}

InputAnswer Utility::Request(InputQuery query) {
  if (!driver_) RaiseHost("没有安装用户输入驱动，无法回答: \"" + query.prompt + "\"");
  query.bits |= bits_;
  if (query.keywords.empty()) query.keywords = keywords_;
  bits_ = 0;
  keywords_.clear();
  if (doc_) doc_->Vars().Set("LASTPROMPT", kv::vb::Variant(query.prompt));
  InputAnswer a = driver_->Answer(query, *doc_);
  const bool pick = query.kind == InputKind::Entity || query.kind == InputKind::SubEntity;
  if (pick && a.end == InputEnd::Value && !a.entity) {
    if (!a.hasPoint) {
      a.end = InputEnd::NothingPicked;
    } else if (query.kind == InputKind::Entity) {
      a.entity = HitTest(a.point);
      if (!a.entity) a.end = InputEnd::NothingPicked;
    } else {
      // Descend into block references to the innermost entity under the pick.
      const double tol = doc_->Vars().GetDouble("PICKBOX") * pixelSize_;
      auto top = HitTest(a.point);
      geom::Transform t;
      std::shared_ptr<Entity> cur = top;
      while (cur && cur->Kind() == EntityKind::BlockReference) {
        auto& ref = static_cast<BlockReference&>(*cur);
        auto def = ref.Definition();
        if (!def) break;
        t = ref.InsertTransform().Then(t);
        auto inner = Nearest(*def, a.point, tol, &t);
        if (!inner) break;
        a.containers.insert(a.containers.begin(), cur);
        cur = inner;
      }
      a.entity = cur;
      if (!cur) a.end = InputEnd::NothingPicked;
    }
  }
  if (a.end == InputEnd::Keyword) {
    for (const auto& k : query.keywords)
      if (NamesEqual(k, a.text)) a.text = k;
    lastKeyword_ = a.text;
  }
  if (doc_) {
    int16_t err = 0;
    if (a.end == InputEnd::NothingPicked) err = 7;
    else if (a.end == InputEnd::Enter || a.end == InputEnd::Space || a.end == InputEnd::RightClick)
      err = 52;
    doc_->Vars().Set("ERRNO", kv::vb::Variant(err));
  }
  last_ = a;
  return a;
}

InputAnswer Utility::Ask(InputKind kind, const std::string& prompt,
                         const std::optional<Point3>& base, bool allowSpaces) {
  InputQuery q;
  q.kind = kind;
  q.prompt = prompt;
  q.base = base;
  q.allowSpaces = allowSpaces;
  return Request(q);
}

void Utility::RaiseEnding(const InputAnswer& a) const {
  switch (a.end) {
    case InputEnd::Esc: throw InputEnded(a.end, kv::vb::kErrAutomation, "用户取消了输入");
    case InputEnd::Keyword:
      throw InputEnded(a.end, -2145320928, "用户输入的是关键字");
    case InputEnd::NothingPicked: throw InputEnded(a.end, kv::vb::kErrAutomation, "未选中对象");
    default: throw InputEnded(a.end, kv::vb::kErrAutomation, "用户输入为空");
  }
}

namespace {
[[noreturn]] void WrongKind(const char* wanted) {
  throw InputEnded(InputEnd::Value, kv::vb::kErrTypeMismatch, std::string("需要输入") + wanted);
}
}  // namespace

Point3 Utility::GetPoint(const std::optional<Point3>& base, const std::string& prompt) {
  InputAnswer a = Ask(InputKind::Point, prompt, base);
  if (a.end != InputEnd::Value) RaiseEnding(a);
  if (!a.hasPoint) WrongKind("点");
  return a.point;
}

Point3 Utility::GetCorner(const Point3& base, const std::string& prompt) {
  InputAnswer a = Ask(InputKind::Corner, prompt, base);
  if (a.end != InputEnd::Value) RaiseEnding(a);
  if (!a.hasPoint) WrongKind("点");
  return a.point;
}

double Utility::GetDistance(const std::optional<Point3>& base, const std::string& prompt) {
  InputAnswer a = Ask(InputKind::Distance, prompt, base);
  if (a.end != InputEnd::Value) RaiseEnding(a);
  if (a.hasNumber) return a.number;
  if (a.hasPoint && base) return geom::Distance(*base, a.point);
  WrongKind("距离");
}

double Utility::GetAngle(const std::optional<Point3>& base, const std::string& prompt) {
  InputAnswer a = Ask(InputKind::Angle, prompt, base);
  if (a.end != InputEnd::Value) RaiseEnding(a);
  if (a.hasNumber) return a.number;
  if (a.hasPoint && base) return geom::AngleFromXAxis(*base, a.point);
  WrongKind("角度");
}

double Utility::GetOrientation(const std::optional<Point3>& base, const std::string& prompt) {
  InputAnswer a = Ask(InputKind::Orientation, prompt, base);
  if (a.end != InputEnd::Value) RaiseEnding(a);
  if (a.hasNumber) return a.number;
  if (a.hasPoint && base) return geom::AngleFromXAxis(*base, a.point);
  WrongKind("方向");
}

double Utility::GetReal(const std::string& prompt) {
  InputAnswer a = Ask(InputKind::Real, prompt, std::nullopt);
  if (a.end != InputEnd::Value) RaiseEnding(a);
  if (!a.hasNumber) WrongKind("实数");
  return a.number;
}

int32_t Utility::GetInteger(const std::string& prompt) {
  InputAnswer a = Ask(InputKind::Integer, prompt, std::nullopt);
  if (a.end != InputEnd::Value) RaiseEnding(a);
  if (!a.hasNumber || a.number != std::floor(a.number) || std::fabs(a.number) > 32767)
    WrongKind("-32768 到 32767 之间的整数");
  return static_cast<int32_t>(a.number);
}

std::string Utility::GetString(bool hasSpaces, const std::string& prompt) {
  InputAnswer a = Ask(InputKind::String, prompt, std::nullopt, hasSpaces);
  if (a.end == InputEnd::Enter || a.end == InputEnd::Space) return {};
  if (a.end != InputEnd::Value) RaiseEnding(a);
  std::string s = a.text;
  if (!hasSpaces) {
    const size_t sp = s.find(' ');
    if (sp != std::string::npos) s.erase(sp);
  }
  return s;
}

std::string Utility::GetKeyword(const std::string& prompt) {
  InputAnswer a = Ask(InputKind::Keyword, prompt, std::nullopt);
  if (a.end == InputEnd::Enter || a.end == InputEnd::Space) return {};
  if (a.end == InputEnd::Keyword) return a.text;
  if (a.end != InputEnd::Value) RaiseEnding(a);
  return a.text;
}

void Utility::GetEntity(std::shared_ptr<Entity>& entity, Point3& pickPoint,
                        const std::string& prompt) {
  InputAnswer a = Ask(InputKind::Entity, prompt.empty() ? "选择对象:" : prompt, std::nullopt);
  if (a.end != InputEnd::Value) RaiseEnding(a);
  entity = a.entity;
  pickPoint = a.point;
}

void Utility::GetSubEntity(std::shared_ptr<Entity>& entity, Point3& pickPoint,
                           geom::Transform& toWorld,
                           std::vector<std::shared_ptr<Entity>>& containers,
                           const std::string& prompt) {
  InputAnswer a = Ask(InputKind::SubEntity, prompt.empty() ? "选择对象:" : prompt, std::nullopt);
  if (a.end != InputEnd::Value) RaiseEnding(a);
  entity = a.entity;
  pickPoint = a.point;
  containers = a.containers;
  toWorld = geom::Transform{};
  for (const auto& c : containers)  // innermost first
    toWorld = toWorld.Then(static_cast<const BlockReference&>(*c).InsertTransform());
}

void Utility::Prompt(const std::string& text) {
  if (doc_) doc_->Vars().Set("LASTPROMPT", kv::vb::Variant(text));
  if (driver_) driver_->Prompt(text);
}

double Utility::AngleFromXAxis(const Point3& p1, const Point3& p2) const {
  return geom::AngleFromXAxis(p1, p2);
}
Point3 Utility::PolarPoint(const Point3& p, double angle, double distance) const {
  return geom::PolarPoint(p, angle, distance);
}

}  // namespace kv::cad
