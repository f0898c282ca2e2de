/*
 * Gives the drafting commands their error handling, their rollback of added entities and their
 * picking of horizontal and vertical lines. A command runs under RunTrapped, while an
 * AddedEntities guard inside it holds what it adds. Picks go from PickLine to PickShaftLine, which
 * orders the ends and sets the direction that the pair, face and ordering functions then compare.
 */
#include "drafting/shaft/ShaftCommon.h"

#include <charconv>
#include <cmath>
#include <regex>
#include <utility>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace forms = kv::forms;

// The command's local guards are already destroyed when a handler starts, so cleanup sees the
// drawing with uncommitted additions taken back, and it runs before the message box opens.
void RunTrapped(const std::function<void()>& command, const std::function<void()>& cleanup) {
  auto clean = [&] {
    if (cleanup) cleanup();
  };
  try {
    command();
  } catch (const forms::ScriptError&) {
    clean();
    throw;
  } catch (const cad::InputEnded&) {
    clean();
  } catch (const kv::vb::Error& e) {
    clean();
    const std::string reason = e.Description().empty()
                                   ? "运行时错误 " + kv::vb::CStr(static_cast<int32_t>(e.Number()))
                                   : e.Description();
    forms::MsgBox(reason, forms::vbCritical | forms::vbOKOnly, "出错信息");
  }
}

void Feedback(const std::string& text) {
  forms::MsgBox(text, forms::vbCritical | forms::vbOKOnly, "反馈信息");
}

AddedEntities::~AddedEntities() {
  if (committed_) return;
  for (auto it = added_.rbegin(); it != added_.rend(); ++it) {
    // Destructors are noexcept by default, so a delete that throws must be stopped here or the
    // program would terminate.
    try {
      if (*it && !(*it)->IsErased()) (*it)->Delete();
    } catch (...) {
      // taking back the rest matters more than the one that would not go
    }
  }
}

void AddedEntities::Replace(const std::vector<cad::EntityPtr>& originals) {
  // Owners are read while the originals still stand, so that copies can go back into the same
  // blocks.
  std::vector<cad::Block*> owners;
  for (const auto& e : originals) owners.push_back(e->OwnerBlock());
  try {
    for (const auto& e : originals) e->Delete();
  } catch (...) {
    // A failed delete may have happened all the same (its notice failed): every original
    // that is gone comes back.
    for (size_t i = 0; i < originals.size(); ++i) {
      try {
        if (originals[i]->IsErased() && owners[i]) owners[i]->AppendEntity(originals[i]->Clone());
      } catch (...) {
      }
    }
    // committed_ is still false here, so the destructor takes the additions back.
    throw;
  }
  committed_ = true;
}

std::shared_ptr<cad::Line> AddLineOn(AddedEntities& run, cad::Block& space, const Point3& a,
                                     const Point3& b, const std::string& layer) {
  // Kept before the layer is set, so a failing SetLayer leaves no stray line.
  auto line = run.Keep(space.AddLine(a, b));
  line->SetLayer(layer);
  return line;
}

void PickShaftLine(const cad::EntityPtr& entity, std::shared_ptr<cad::Line>& line,
                   Point3& startPoint, Point3& endPoint, std::string& layerName,
                   std::string& direction, bool& failed) {
  direction.clear();
  auto picked = std::dynamic_pointer_cast<cad::Line>(entity);
  if (!picked || !cad::NamesEqual(entity->ObjectName(), "AcDBLine")) {
    Feedback("选择对象只能为直线，请重新选择！");
    failed = true;
    return;
  }
  line = picked;
  layerName = line->Layer();
  line->Highlight(true);
  const Point3 s = line->StartPoint(), e = line->EndPoint();
  // A line drawn from (50, 10) to (0, 10) gives "H" with start (0, 10) and end (50, 10).
  if (std::fabs(s.y - e.y) < 0.00001) {
    direction = "H";
    startPoint = s.x < e.x ? s : e;
    endPoint = s.x < e.x ? e : s;
  } else if (std::fabs(s.x - e.x) < 0.00001) {
    direction = "V";
    startPoint = s.y < e.y ? s : e;
    endPoint = s.y < e.y ? e : s;
  } else {
    failed = true;
    Feedback("选择对象有误，请重新选择！");
  }
}

bool PickLine(cad::Document& doc, const std::string& prompt, ShaftLine& out) {
  cad::EntityPtr entity;
  doc.Utility().GetEntity(entity, out.pick, "\r\n" + prompt);
  bool failed = false;
  PickShaftLine(entity, out.line, out.S, out.E, out.layer, out.dir, failed);
  return !failed;
}

bool PickContourPair(cad::Document& doc, ShaftLine& l1, ShaftLine& l2) {
  if (!PickLine(doc, "请选择第一条轮廓线：", l1)) return false;
  if (!PickLine(doc, "请选择第二条轮廓线：", l2)) return false;
  // Compares entities, not positions: two separate lines lying on each other pass.
  if (l1.line == l2.line) {
    Feedback("两次选择的是同一条直线，请重新选择！");
    return false;
  }
  if (l1.dir != l2.dir) {
    Feedback("两条轮廓线方向不同，请重新选择！");
    return false;
  }
  return true;
}

bool PickFace(cad::Document& doc, const ShaftLine& contour, ShaftLine& face) {
  if (!PickLine(doc, "请选择端面轮廓线：", face)) return false;
  if (face.dir == contour.dir) {
    Feedback("端面轮廓线不能与轮廓线平行，请重新选择！");
    return false;
  }
  return true;
}

void OrderContourPair(ShaftLine& l1, ShaftLine& l2) {
  // Relies on both lines having one direction, as PickContourPair ensures: "H" picks at Y 10 and
  // then 30 are swapped.
  if ((l1.dir == "V" && l1.S.x < l2.S.x) || (l1.dir == "H" && l1.E.y < l2.E.y)) std::swap(l1, l2);
}

std::optional<double> PlainNumber(std::string_view text) {
  static const std::regex number(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
  // The pattern refuses "12mm", and also "inf" and "nan", which from_chars would read; a match
  // also guarantees a character for front() below.
  if (!std::regex_match(text.begin(), text.end(), number)) return std::nullopt;
  // from_chars reads no leading plus and no locale.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value too large for a double, such as 1e999, gives nothing as well.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace KvCADLib02
