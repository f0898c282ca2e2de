#include "drafting/bom/AsmTool.h"

#include <algorithm>
#include <optional>

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Lib02.h"
#include "drafting/bom/Names.h"
#include "drafting/bom/Numbering.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace cad = kv::cad;
namespace forms = kv::forms;

namespace {

constexpr const char* kTitle = "反馈信息";

// Every call binds the running host and its drawing afresh, without the start-up routine.
void Bind(Lib02Module& lib) {
  auto app = std::dynamic_pointer_cast<cad::Application>(kv::com::GetObject("AutoCAD.Application"));
  if (!app)
    throw vb::Error(vb::kErrCantCreateObject, "正在运行的 AutoCAD.Application 不是绘图程序");
  lib.AcadApp = app;
  lib.AcadDoc = app->ActiveDocument();
}

struct KindNames {
  const char* kind;    // BalloonKind
  const char* prefix;  // of the balloon's block name
  bool circle;
};
constexpr KindNames kKinds[] = {{"Item", "ZnBomItem", false}, {"WG", "ZnBomWG", false},
                                {"BJ", "ZnBomBJ", true}};

// The number of a balloon name of exactly this assembly code: the prefix (any case), the code
// as written and a run of at least three digits; a shelf name ends there, a circle name goes on
// with "#" or "&". With `headOnly` a circle name must end one letter after that mark (the first
// circle of a group). A number 0 counts as 1.
std::optional<int> CurrentNumber(const std::string& name, const KindNames& k,
                                 const std::string& code, bool headOnly) {
  if (!StartsWithNoCase(name, k.prefix)) return std::nullopt;
  const std::string rest = name.substr(std::string(k.prefix).size());
  if (rest.compare(0, code.size(), code) != 0) return std::nullopt;
  const std::string tail = rest.substr(std::min(code.size(), rest.size()));
  size_t n = 0;
  while (n < tail.size() && tail[n] >= '0' && tail[n] <= '9') ++n;
  if (n < 3 || n > 9) return std::nullopt;
  const std::string after = tail.substr(n);
  if (!k.circle && !after.empty()) return std::nullopt;
  if (k.circle) {
    if (after.empty() || (after[0] != '#' && after[0] != '&')) return std::nullopt;
    if (headOnly && after.size() != 2) return std::nullopt;
  }
  return std::max(std::stoi(tail.substr(0, n)), 1);
}

// The numbers of the heads of one kind under the code, as the definitions stand now.
std::vector<int> NumbersInUse(const cad::Document& doc, const KindNames& k, const std::string& code) {
  std::vector<int> numbers;
  for (const auto& def : doc.GetBlocks())
    if (const auto n = CurrentNumber(def->Name(), k, code, true)) numbers.push_back(*n);
  return numbers;
}

std::string Key(const cad::BlockReference& ref) {
  return vb::UCase(AttributeText(ref, 2)) + "#" + vb::UCase(AttributeText(ref, 3)) + "#" +
         vb::UCase(AttributeText(ref, 1));
}

}  // namespace

int NextFreeNumber(std::vector<int> numbers) {
  // SortIntArray's exchange sort, which raises a repeated number by one for every earlier
  // equal value, ends in exactly this order: ascending, each at least one above the one before.
  for (auto& n : numbers) n = std::max(n, 1);
  std::sort(numbers.begin(), numbers.end());
  for (size_t k = 1; k < numbers.size(); ++k) numbers[k] = std::max(numbers[k], numbers[k - 1] + 1);
  for (size_t k = 0; k < numbers.size(); ++k)
    if (numbers[k] != static_cast<int>(k + 1)) return static_cast<int>(k + 1);
  return static_cast<int>(numbers.size()) + 1;
}

void AsmTool::DefineMembers(kv::com::ClassBuilder<AsmTool>& c) {
  c.Method("ReCodePart", &AsmTool::ReCodePart)
      .Method("RenameBlkName", &AsmTool::RenameBlkName)
      .Method("BlkCount", &AsmTool::BlkCount)
      .Method("NonBlkAttrNull", &AsmTool::NonBlkAttrNull)
      .Method("FindEqualItem", &AsmTool::FindEqualItem);
}

void AsmTool::ReCodePart() {
  auto& lib = Lib02();
  Bind(lib);
  auto& doc = *lib.AcadDoc;
  if (!TakeAsmCode(lib, false)) return;
  const std::string& code = lib.AsmCode;
  struct Renamed {
    const KindNames* kind;
    std::string oldName, newName;
  };
  std::vector<Renamed> renamed;
  // The numbers in use are read once; each renamed definition adds the one it takes.
  std::vector<int> used[3];
  for (size_t k = 0; k < 3; ++k) used[k] = NumbersInUse(doc, kKinds[k], code);
  const std::vector<std::shared_ptr<cad::Block>> defs = doc.GetBlocks().Items();
  for (const auto& def : defs) {
    for (size_t k = 0; k < 3; ++k) {
      const KindNames& kind = kKinds[k];
      const std::string name = def->Name();
      if (!StartsWithNoCase(name, kind.prefix) || CurrentNumber(name, kind, code, false)) continue;
      lib.BalloonKind = kind.kind;
      const int n = NextFreeNumber(used[k]);
      const std::string fresh = kind.prefix + code + Format000(n) + (kind.circle ? "#R" : "");
      def->SetName(fresh);
      used[k].push_back(n);
      renamed.push_back({&kind, name, fresh});
    }
  }
  // Each leader is the exact "ZnBomLine" + its balloon's name; references follow their
  // definitions, so they carry the new names already.
  for (const auto* k : {&kKinds[0], &kKinds[1], &kKinds[2]}) {
    for (const auto& r : renamed) {
      if (r.kind != k) continue;
      if (auto leader = doc.GetBlocks().Find("ZnBomLine" + r.oldName))
        leader->SetName("ZnBomLine" + r.newName);
    }
  }
  forms::MsgBox("更改已完成！", forms::vbOKOnly, kTitle);
}

void AsmTool::RenameBlkName() {
  auto& lib = Lib02();
  Bind(lib);
  auto& doc = *lib.AcadDoc;
  const std::string from = doc.Utility().GetString(false, "\r\n请输入欲更改的块名:");
  const std::string to = doc.Utility().GetString(false, "\r\n请输入更改后的块名:");
  const auto def = doc.GetBlocks().FindExact(from);
  if (!def) {
    forms::MsgBox("块<" + from + ">不存在！", forms::vbOKOnly, kTitle);
    return;
  }
  def->SetName(to);
  for (const auto& ref : ModelReferences(doc)) {
    if (ref->Name() != from) continue;
    ref->SetName(to);
    ref->Update();
    return;
  }
  forms::MsgBox("更改已完成！", forms::vbOKOnly, kTitle);
}

void AsmTool::BlkCount() {
  auto& lib = Lib02();
  Bind(lib);
  std::vector<std::string> seen, findings;
  for (const auto& ref : ModelReferences(*lib.AcadDoc)) {
    const std::string name = ref->Name();
    const bool own = StartsWithExact(name, "ZnBomItem");
    if (!own && !StartsWithExact(name, "ZnBomBJ") && !StartsWithExact(name, "ZnBomWG")) continue;
    if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
      seen.push_back(name);
    } else {
      findings.push_back(name + (own ? AttributeText(*ref, 0) : Key(*ref)));
    }
  }
  if (findings.empty()) {
    forms::MsgBox("No Error", forms::vbOKOnly, kTitle);
    return;
  }
  std::string text = "图中存在相同的标注：";
  for (const auto& f : findings) text += "  " + f;
  forms::MsgBox(text, forms::vbCritical, kTitle);
}

void AsmTool::NonBlkAttrNull() {
  auto& lib = Lib02();
  Bind(lib);
  for (const auto& ref : ModelReferences(*lib.AcadDoc)) {
    if (!StartsWithExact(ref->Name(), "ZnBom") || !ref->HasAttributes()) continue;
    const auto attributes = ref->GetAttributes();
    // The last attribute is left as it is: a blank part type would read as a type of its own.
    for (size_t i = 0; i + 1 < attributes.size(); ++i)
      if (attributes[i]->TextString().empty()) attributes[i]->SetTextString(" ");
    ref->Update();
  }
  forms::MsgBox("更改已完成！", forms::vbOKOnly, kTitle);
}

kv::vb::Variant AsmTool::FindEqualItem() {
  auto& lib = Lib02();
  Bind(lib);
  std::vector<std::string> codes, duplicates, parts;
  std::vector<std::pair<std::string, std::string>> seen;  // key, item number
  for (const auto& ref : ModelReferences(*lib.AcadDoc)) {
    const std::string name = ref->Name();
    if (StartsWithExact(name, "ZnBomItem")) {
      const std::string code = AttributeText(*ref, 0);
      if (std::find(codes.begin(), codes.end(), code) != codes.end()) {
        duplicates.push_back(code);
      } else {
        codes.push_back(code);
      }
    } else if (StartsWithExact(name, "ZnBomBJ")) {
      const std::string key = Key(*ref);
      const std::string number = AttributeText(*ref, 0);
      const auto other = std::find_if(seen.begin(), seen.end(), [&](const auto& s) {
        return s.first == key && s.second != number;
      });
      if (other != seen.end()) {
        parts.push_back(other->second + "  " + number);
      } else {
        seen.emplace_back(key, number);
      }
    }
  }
  std::string a, b;
  if (!duplicates.empty()) {
    a = "图中存在重复标注的零件代号：";
    for (const auto& d : duplicates) a += "  " + d;
  }
  if (!parts.empty()) {
    b = "图中存在<规格、代号及名称>都相同而序号不同的标准件标注：";
    for (const auto& p : parts) b += "  " + p;
  }
  if (!a.empty() || !b.empty()) {
    forms::MsgBox(a + "\r" + b + "\r" + "请通过<删除>予以更正！", forms::vbCritical, kTitle);
  } else {
    forms::MsgBox("未发现重复标注对象！", forms::vbOKOnly, kTitle);
  }
  return {};
}

}  // namespace KvCADLib02
