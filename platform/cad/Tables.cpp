#include "platform/cad/Tables.h"

#include <algorithm>
#include <cmath>

#include "platform/cad/Document.h"

namespace kv::cad {

using kv::vb::Error;
using kv::vb::Variant;

const std::string& SymbolRecord::Name() const { Live(); return name_; }
void SymbolRecord::Live() const {
  if (erased_) RaiseErased(name_);
}

// ---- Layer
int Layer::Color() const { Live(); return color_; }
void Layer::SetColor(int c) {
  Live();
  if (c < 1 || c > 255) throw Error(kv::vb::kErrInvalidCall, "图层颜色必须在 1 到 255 之间");
  color_ = c;
}
const std::string& Layer::Linetype() const { Live(); return linetype_; }
void Layer::SetLinetype(const std::string& name) {
  Live();
  std::string stored = name;
  if (doc) {
    auto lt = doc->Linetypes().Find(name);
    if (!lt) RaiseHost("线型 \"" + name + "\" 不存在");
    if (NamesEqual(name, "ByLayer") || NamesEqual(name, "ByBlock"))
      RaiseHost("图层的线型不能是 " + name);
    stored = lt->Name();
  }
  linetype_ = stored;
}
bool Layer::LayerOn() const { Live(); return on_; }
void Layer::SetLayerOn(bool on) { Live(); on_ = on; }
bool Layer::Freeze() const { Live(); return (flags & 1) != 0; }
void Layer::SetFreeze(bool f) {
  Live();
  if (f && doc && NamesEqual(doc->Vars().GetString("CLAYER"), name_))
    RaiseHost("不能冻结当前图层 \"" + name_ + "\"");
  flags = f ? (flags | 1) : (flags & ~1);
}
bool Layer::Lock() const { Live(); return (flags & 4) != 0; }
void Layer::SetLock(bool l) { Live(); flags = l ? (flags | 4) : (flags & ~4); }
bool Layer::Plottable() const { Live(); return plot_; }
void Layer::SetPlottable(bool p) { Live(); plot_ = p; }
int Layer::Lineweight() const { Live(); return lineweight_; }
void Layer::SetLineweight(int lw) { Live(); lineweight_ = lw; }
void Layer::Delete() {
  Live();
  if (!doc) RaiseHost("图层不在图形中");
  doc->Layers().Delete(name_);
}

double Linetype::PatternLength() const {
  Live();
  double len = 0;
  for (double d : pattern) len += std::fabs(d);
  return len;
}

void TextStyle::Delete() {
  Live();
  if (!doc) RaiseHost("文字样式不在图形中");
  doc->TextStyles().Delete(name_);
}

Variant DimStyle::Var(const std::string& name) const {
  const std::string key = NameKey(name);
  auto it = vars.find(key);
  if (it != vars.end()) return it->second;
  return DimVariableDefault(key);
}
void DimStyle::SetVar(const std::string& name, const Variant& value) {
  Live();
  const std::string key = NameKey(name);
  const DimVarInfo* info = FindDimVariable(key);
  if (!info) throw Error(kv::vb::kErrInvalidCall, "未知的标注变量: " + name);
  if (info->kind == 'd') vars[key] = Variant(value.AsDouble());
  else if (info->kind == 'i') vars[key] = Variant(value.AsInteger());
  else vars[key] = Variant(value.AsString());
}
void DimStyle::Delete() {
  Live();
  if (!doc) RaiseHost("标注样式不在图形中");
  doc->DimStyles().Delete(name_);
}

// ---- dimension variables
const std::vector<DimVarInfo>& DimVariables() {
  static const std::vector<DimVarInfo> vars = {
      {"DIMPOST", 3, 's', 0, ""},       {"DIMAPOST", 4, 's', 0, ""},
      {"DIMSCALE", 40, 'd', 1, nullptr}, {"DIMASZ", 41, 'd', 2.5, nullptr},
      {"DIMEXO", 42, 'd', 0.625, nullptr}, {"DIMDLI", 43, 'd', 3.75, nullptr},
      {"DIMEXE", 44, 'd', 1.25, nullptr}, {"DIMRND", 45, 'd', 0, nullptr},
      {"DIMDLE", 46, 'd', 0, nullptr},  {"DIMTP", 47, 'd', 0, nullptr},
      {"DIMTM", 48, 'd', 0, nullptr},   {"DIMTXT", 140, 'd', 2.5, nullptr},
      {"DIMCEN", 141, 'd', 2.5, nullptr}, {"DIMTSZ", 142, 'd', 0, nullptr},
      {"DIMALTF", 143, 'd', 25.4, nullptr}, {"DIMLFAC", 144, 'd', 1, nullptr},
      {"DIMTVP", 145, 'd', 0, nullptr}, {"DIMTFAC", 146, 'd', 1, nullptr},
      {"DIMGAP", 147, 'd', 0.625, nullptr}, {"DIMALTRND", 148, 'd', 0, nullptr},
      {"DIMTOL", 71, 'i', 0, nullptr},  {"DIMLIM", 72, 'i', 0, nullptr},
      {"DIMTIH", 73, 'i', 0, nullptr},  {"DIMTOH", 74, 'i', 0, nullptr},
      {"DIMSE1", 75, 'i', 0, nullptr},  {"DIMSE2", 76, 'i', 0, nullptr},
      {"DIMTAD", 77, 'i', 1, nullptr},  {"DIMZIN", 78, 'i', 8, nullptr},
      {"DIMAZIN", 79, 'i', 0, nullptr}, {"DIMALT", 170, 'i', 0, nullptr},
      {"DIMALTD", 171, 'i', 2, nullptr}, {"DIMTOFL", 172, 'i', 1, nullptr},
      {"DIMSAH", 173, 'i', 0, nullptr}, {"DIMTIX", 174, 'i', 0, nullptr},
      {"DIMSOXD", 175, 'i', 0, nullptr}, {"DIMCLRD", 176, 'i', 0, nullptr},
      {"DIMCLRE", 177, 'i', 0, nullptr}, {"DIMCLRT", 178, 'i', 0, nullptr},
      {"DIMADEC", 179, 'i', 0, nullptr}, {"DIMDEC", 271, 'i', 2, nullptr},
      {"DIMTDEC", 272, 'i', 2, nullptr}, {"DIMALTU", 273, 'i', 2, nullptr},
      {"DIMALTTD", 274, 'i', 2, nullptr}, {"DIMAUNIT", 275, 'i', 0, nullptr},
      {"DIMFRAC", 276, 'i', 0, nullptr}, {"DIMLUNIT", 277, 'i', 2, nullptr},
      {"DIMDSEP", 278, 'i', 46, nullptr}, {"DIMTMOVE", 279, 'i', 0, nullptr},
      {"DIMJUST", 280, 'i', 0, nullptr}, {"DIMSD1", 281, 'i', 0, nullptr},
      {"DIMSD2", 282, 'i', 0, nullptr}, {"DIMTOLJ", 283, 'i', 1, nullptr},
      {"DIMTZIN", 284, 'i', 0, nullptr}, {"DIMALTZ", 285, 'i', 0, nullptr},
      {"DIMALTTZ", 286, 'i', 0, nullptr}, {"DIMUPT", 288, 'i', 0, nullptr},
      {"DIMATFIT", 289, 'i', 3, nullptr}, {"DIMTXSTY", 340, 's', 0, "Standard"},
      {"DIMLWD", 371, 'i', -2, nullptr}, {"DIMLWE", 372, 'i', -2, nullptr},
  };
  return vars;
}

const DimVarInfo* FindDimVariable(const std::string& name) {
  for (const auto& v : DimVariables())
    if (NamesEqual(v.name, name)) return &v;
  return nullptr;
}

Variant DimVariableDefault(const std::string& name) {
  const DimVarInfo* info = FindDimVariable(name);
  if (!info) throw Error(kv::vb::kErrInvalidCall, "未知的标注变量: " + name);
  if (info->kind == 'd') return Variant(info->defaultNumber);
  if (info->kind == 'i') return Variant(static_cast<int16_t>(info->defaultNumber));
  return Variant(std::string(info->defaultText ? info->defaultText : ""));
}

// ---- generic table
template <class T>
std::shared_ptr<T> SymbolTable<T>::Item(int index) const {
  if (index < 0 || index >= Count())
    throw Error(kv::vb::kErrSubscript, std::string(what) + "序号超出范围: " + std::to_string(index));
  return items_[static_cast<size_t>(index)];
}

template <class T>
std::shared_ptr<T> SymbolTable<T>::Item(const std::string& name) const {
  auto p = Find(name);
  if (!p) RaiseHost(std::string(what) + " \"" + name + "\" 不存在");
  return p;
}

template <class T>
std::shared_ptr<T> SymbolTable<T>::Find(const std::string& name) const {
  for (const auto& r : items_)
    if (NamesEqual(r->Name(), name)) return r;
  return nullptr;
}

template <class T>
std::shared_ptr<T> SymbolTable<T>::Add(const std::string& name) {
  ValidateSymbolName(name, what);
  if (auto existing = Find(name)) return existing;
  return AddRaw(name, {});
}

template <class T>
std::shared_ptr<T> SymbolTable<T>::AddRaw(const std::string& name, const std::string& handle) {
  if (name.empty()) throw Error(kv::vb::kErrInvalidCall, std::string(what) + "名称不能为空");
  if (auto existing = Find(name)) {
    if (!handle.empty() && doc && !NamesEqual(existing->Handle(), handle)) {
      int32_t id = existing->ObjectID();
      std::string h = existing->Handle();  // released once the new handle is claimed
      doc->RegisterRecord(existing.get(), h, id, handle);
      existing->SetHandleRaw(h);
    }
    return existing;
  }
  auto r = std::make_shared<T>();
  r->SetNameRaw(name);
  r->doc = doc;
  if (doc) {
    std::string h;
    int32_t id = 0;
    doc->RegisterRecord(r.get(), h, id, handle);
    r->SetHandleRaw(h);
    r->SetObjectIdRaw(id);
  } else {
    r->SetHandleRaw(handle);
  }
  items_.push_back(r);
  return r;
}

template <class T>
void SymbolTable<T>::RemoveAt(size_t i) {
  items_[i]->MarkErased();
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

template class SymbolTable<Layer>;
template class SymbolTable<Linetype>;
template class SymbolTable<TextStyle>;
template class SymbolTable<DimStyle>;
template class SymbolTable<RegisteredApplication>;

namespace {
template <class T>
size_t IndexOf(const std::vector<std::shared_ptr<T>>& items, const std::string& name,
               const char* what) {
  for (size_t i = 0; i < items.size(); ++i)
    if (NamesEqual(items[i]->Name(), name)) return i;
  RaiseHost(std::string(what) + " \"" + name + "\" 不存在");
}
}  // namespace

void Layers::Delete(const std::string& name) {
  const size_t i = IndexOf(items_, name, what);
  const std::string n = items_[i]->Name();
  if (NamesEqual(n, "0") || NamesEqual(n, "DEFPOINTS")) RaiseHost("不能删除图层 \"" + n + "\"");
  if (doc && NamesEqual(doc->Vars().GetString("CLAYER"), n))
    RaiseHost("不能删除当前图层 \"" + n + "\"");
  if (doc && doc->LayerInUse(n)) RaiseHost("图层 \"" + n + "\" 正在使用，不能删除");
  RemoveAt(i);
}

namespace {
struct BuiltInLinetype {
  const char* name;
  const char* description;
  std::vector<double> pattern;
};
const std::vector<BuiltInLinetype>& BuiltIns() {
  static const std::vector<BuiltInLinetype> list = [] {
    std::vector<BuiltInLinetype> base = {
        {"CENTER", "Center ____ _ ____ _ ____ _ ____ _ ____ _ ____", {31.75, -6.35, 6.35, -6.35}},
        {"HIDDEN", "Hidden __ __ __ __ __ __ __ __ __ __ __ __ __ __", {6.35, -3.175}},
        {"PHANTOM", "Phantom ______  __  __  ______  __  __  ______",
         {31.75, -6.35, 6.35, -6.35, 6.35, -6.35}},
        {"DASHED", "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", {12.7, -6.35}},
        {"DASHDOT", "Dash dot __ . __ . __ . __ . __ . __ . __ . __", {12.7, -6.35, 0, -6.35}},
        {"DOT", "Dot . . . . . . . . . . . . . . . . . . . . . . . .", {0, -6.35}},
    };
    std::vector<BuiltInLinetype> all;
    for (const auto& b : base) {
      all.push_back(b);
      BuiltInLinetype half{nullptr, b.description, {}}, twice{nullptr, b.description, {}};
      for (double d : b.pattern) {
        half.pattern.push_back(d / 2);
        twice.pattern.push_back(d * 2);
      }
      static std::vector<std::string> names;  // keeps the derived names alive
      names.reserve(64);
      names.push_back(std::string(b.name) + "2");
      half.name = names.back().c_str();
      names.push_back(std::string(b.name) + "X2");
      twice.name = names.back().c_str();
      all.push_back(half);
      all.push_back(twice);
    }
    return all;
  }();
  return list;
}
}  // namespace

const Linetype* Linetypes::BuiltIn(const std::string& name) {
  static const std::vector<std::shared_ptr<Linetype>> made = [] {
    std::vector<std::shared_ptr<Linetype>> v;
    for (const auto& b : BuiltIns()) {
      auto lt = std::make_shared<Linetype>();
      lt->SetNameRaw(b.name);
      lt->Description = b.description;
      lt->pattern = b.pattern;
      v.push_back(lt);
    }
    return v;
  }();
  for (const auto& lt : made)
    if (NamesEqual(lt->Name(), name)) return lt.get();
  return nullptr;
}

std::shared_ptr<Linetype> Linetypes::Load(const std::string& name, const std::string& fileName) {
  if (auto existing = Find(name)) RaiseHost("线型 \"" + existing->Name() + "\" 已存在");
  const Linetype* def = BuiltIn(name);
  if (!def) RaiseHost("在 \"" + fileName + "\" 中找不到线型 \"" + name + "\"");
  auto lt = Add(def->Name());
  lt->Description = def->Description;
  lt->pattern = def->pattern;
  return lt;
}

void Linetypes::Delete(const std::string& name) {
  const size_t i = IndexOf(items_, name, what);
  const std::string n = items_[i]->Name();
  if (NamesEqual(n, "ByLayer") || NamesEqual(n, "ByBlock") || NamesEqual(n, "Continuous"))
    RaiseHost("不能删除线型 \"" + n + "\"");
  if (doc && doc->LinetypeInUse(n)) RaiseHost("线型 \"" + n + "\" 正在使用，不能删除");
  RemoveAt(i);
}

void TextStyles::Delete(const std::string& name) {
  const size_t i = IndexOf(items_, name, what);
  const std::string n = items_[i]->Name();
  if (NamesEqual(n, "Standard")) RaiseHost("不能删除文字样式 \"Standard\"");
  if (doc && NamesEqual(doc->Vars().GetString("TEXTSTYLE"), n))
    RaiseHost("不能删除当前文字样式 \"" + n + "\"");
  if (doc && doc->TextStyleInUse(n)) RaiseHost("文字样式 \"" + n + "\" 正在使用，不能删除");
  RemoveAt(i);
}

void DimStyles::Delete(const std::string& name) {
  const size_t i = IndexOf(items_, name, what);
  const std::string n = items_[i]->Name();
  if (NamesEqual(n, "Standard")) RaiseHost("不能删除标注样式 \"Standard\"");
  if (doc && NamesEqual(doc->Vars().GetString("DIMSTYLE"), n))
    RaiseHost("不能删除当前标注样式 \"" + n + "\"");
  if (doc && doc->DimStyleInUse(n)) RaiseHost("标注样式 \"" + n + "\" 正在使用，不能删除");
  RemoveAt(i);
}

void RegisteredApplications::Delete(const std::string& name) {
  const size_t i = IndexOf(items_, name, what);
  const std::string n = items_[i]->Name();
  if (NamesEqual(n, "ACAD")) RaiseHost("不能删除应用程序 \"ACAD\"");
  if (doc && doc->AppInUse(n)) RaiseHost("应用程序 \"" + n + "\" 正在使用，不能删除");
  RemoveAt(i);
}

}  // namespace kv::cad
