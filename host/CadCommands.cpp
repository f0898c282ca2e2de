#include "host/CadCommands.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "platform/com/Dispatch.h"

namespace kv::host {
namespace {
using cad::Document;
using cad::EntityPtr;
using cad::InputAnswer;
using cad::InputEnd;
using cad::InputKind;
using cad::InputQuery;
using cad::Point3;

// A point, or nothing when the request ended otherwise (Enter, Esc ...); a keyword answer
// comes back in `keyword`.
std::optional<Point3> AskPoint(Document& doc, const std::string& prompt, const std::optional<Point3>& base,
                               std::vector<std::string> keywords = {}, std::string* keyword = nullptr) {
  InputQuery q;
  q.kind = InputKind::Point;
  q.prompt = prompt;
  q.base = base;
  q.keywords = std::move(keywords);
  const InputAnswer a = doc.Utility().Request(q);
  if (a.end == InputEnd::Keyword && keyword) *keyword = a.text;
  if (a.end != InputEnd::Value || !a.hasPoint) return std::nullopt;
  return a.point;
}

void Say(Document& doc, const std::string& text) { doc.Utility().Prompt(text); }

bool InModelSpace(const Document& doc, const EntityPtr& e) {
  return e && !e->IsErased() && e->Ident().owner == doc.ModelSpace().get();
}

void Line(Document& doc) {
  auto first = AskPoint(doc, "指定第一点:", std::nullopt);
  if (!first) return;
  std::vector<Point3> points{*first};
  std::vector<EntityPtr> drawn;
  while (true) {
    std::string keyword;
    const auto next = AskPoint(doc, drawn.empty() ? "指定下一点:" : "指定下一点或 [放弃(U)]:", points.back(),
                               drawn.empty() ? std::vector<std::string>{} : std::vector<std::string>{"U"}, &keyword);
    if (!next) {
      if (!com::NameEquals(keyword, "U")) return;
      drawn.back()->Delete();
      drawn.pop_back();
      points.pop_back();
      continue;
    }
    drawn.push_back(doc.ModelSpace()->AddLine(points.back(), *next));
    points.push_back(*next);
  }
}

void Erase(Document& doc) {
  const auto picked = SelectObjects(doc);
  for (const auto& e : picked) e->Delete();
  // The end hook of the command reads what it erased through the previous selection.
  doc.SetPreviousSelection(picked);
}

void Move(Document& doc) {
  const auto picked = SelectObjects(doc);
  if (picked.empty()) return;
  doc.SetPreviousSelection(picked);
  const auto base = AskPoint(doc, "指定基点:", std::nullopt);
  if (!base) return;
  const auto to = AskPoint(doc, "指定第二个点:", *base);
  if (!to) return;
  for (const auto& e : picked) e->Move(*base, *to);
}

void Explode(Document& doc) {
  const auto picked = SelectObjects(doc);
  doc.SetPreviousSelection(picked);
  int refused = 0;
  for (const auto& e : picked) {
    auto ref = std::dynamic_pointer_cast<cad::BlockReference>(e);
    if (!ref) {
      ++refused;
      continue;
    }
    try {
      ref->Explode();
    } catch (const vb::Error& err) {
      Say(doc, err.Description());
      ++refused;
      continue;
    }
    ref->Delete();
  }
  if (refused > 0) Say(doc, std::to_string(refused) + " 个对象不能分解。");
}

void AttEdit(Document& doc) {
  InputQuery pick;
  pick.kind = InputKind::Entity;
  pick.prompt = "选择块参照:";
  const InputAnswer a = doc.Utility().Request(pick);
  if (a.end != InputEnd::Value || !a.entity) return;
  auto ref = std::dynamic_pointer_cast<cad::BlockReference>(a.entity);
  if (!ref || !ref->HasAttributes()) {
    Say(doc, "所选对象不是带属性的块参照。");
    return;
  }
  doc.SetPreviousSelection({ref});
  const auto attributes = ref->GetAttributes();
  std::string tags;
  for (const auto& at : attributes) tags += (tags.empty() ? "" : " ") + at->TagString();
  Say(doc, "块 " + ref->Name() + " 的属性: " + tags);
  const std::string tag = doc.Utility().GetString(false, "输入属性标记:");
  const auto it = std::find_if(attributes.begin(), attributes.end(),
                               [&](const auto& at) { return com::NameEquals(at->TagString(), tag); });
  if (it == attributes.end()) {
    Say(doc, "块 " + ref->Name() + " 没有属性 \"" + tag + "\"。");
    return;
  }
  const std::string value = doc.Utility().GetString(true, "输入新值 <" + (*it)->TextString() + ">:");
  if (!value.empty()) (*it)->SetTextString(value);
}

void UndoSteps(Document& doc, int32_t count) {
  if (!doc.UndoLastStep()) {
    Say(doc, "没有可放弃的操作。");
    return;
  }
  Say(doc, "已放弃上一个命令。");
  if (count > 1) Say(doc, "只保留了上一个命令的放弃记录。");
}

void Undo(Document& doc) {
  InputQuery q;
  q.kind = InputKind::Integer;
  q.prompt = "输入要放弃的操作数目 <1>:";
  const InputAnswer a = doc.Utility().Request(q);
  if (a.end == InputEnd::Esc) return;
  int32_t count = 1;
  if (a.end == InputEnd::Value) {
    if (!(a.number >= 1 && a.number <= 2147483647.0)) {
      Say(doc, "要放弃的操作数目必须是正整数。");
      return;
    }
    count = static_cast<int32_t>(a.number);
  }
  UndoSteps(doc, count);
}

void U(Document& doc) { UndoSteps(doc, 1); }

}  // namespace

std::vector<EntityPtr> SelectObjects(Document& doc) {
  std::vector<EntityPtr> picked;
  std::unordered_set<const cad::Entity*> has;
  while (true) {
    InputQuery q;
    q.kind = InputKind::SelectOnScreen;
    q.prompt = "选择对象:";
    const InputAnswer a = doc.Utility().Request(q);
    if (a.end == InputEnd::Esc) return {};
    if (a.end == InputEnd::NothingPicked) continue;
    if (a.end != InputEnd::Value) return picked;
    std::vector<EntityPtr> got;
    if (a.previous) got = doc.PreviousSelection();
    else if (a.window) got = cad::SelectInWindow(*doc.ModelSpace(), a.crossing ? cad::acSelectionSetCrossing : cad::acSelectionSetWindow, a.point, a.corner);
    else if (!a.entities.empty()) got = a.entities;
    else if (a.entity) got = {a.entity};
    int added = 0;
    for (const auto& e : got)
      if (InModelSpace(doc, e) && has.insert(e.get()).second) {
        picked.push_back(e);
        ++added;
      }
    Say(doc, "找到 " + std::to_string(added) + " 个，总计 " + std::to_string(picked.size()) + " 个");
  }
}

const std::vector<CadCommand>& CadCommands() {
  static const std::vector<CadCommand> commands = {
      {"LINE", "draws lines from point to point", Line},
      {"ERASE", "erases the objects selected", Erase},
      {"EXPLODE", "turns block references into their definitions' objects", Explode},
      {"MOVE", "moves the objects selected from a base point to a second point", Move},
      {"ATTEDIT", "gives an attribute of a block reference a new value", AttEdit},
      {"UNDO", "undoes the last command", Undo},
      {"U", "undoes the last command", U},
  };
  return commands;
}

const CadCommand* FindCadCommand(std::string_view name) {
  for (const auto& c : CadCommands())
    if (com::NameEquals(c.name, name)) return &c;
  return nullptr;
}

}  // namespace kv::host
