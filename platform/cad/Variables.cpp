#include "platform/cad/Variables.h"

#include "platform/cad/Tables.h"

namespace kv::cad {

using kv::vb::Error;
using kv::vb::Variant;

namespace {
Variable Make(const char* name, VarType type, int code, bool saved, Variant v) {
  Variable var;
  var.name = name;
  var.type = type;
  var.groupCode = code;
  var.saved = saved;
  var.value = std::move(v);
  return var;
}

Variant Convert(VarType type, const Variant& v, const std::string& name) {
  switch (type) {
    case VarType::Int16: return Variant(v.AsInteger());
    case VarType::Int32: return Variant(v.AsLong());
    case VarType::Double: return Variant(v.AsDouble());
    case VarType::String:
    case VarType::Handle: return Variant(v.AsString());
    case VarType::Point2:
    case VarType::Point3: return VariantFromPoint(PointFromVariant(v));
    case VarType::Raw: break;
  }
  RaiseHost("系统变量 " + name + " 不能这样设置");
}
}  // namespace

Variables::Variables() {
  const Variant origin = VariantFromPoint({});
  vars_ = {
      Make("CLAYER", VarType::String, 8, true, Variant("0")),
      Make("TEXTSTYLE", VarType::String, 7, true, Variant("Standard")),
      Make("DIMSTYLE", VarType::String, 2, true, Variant("Standard")),
      Make("CELTYPE", VarType::String, 6, true, Variant("ByLayer")),
      Make("CECOLOR", VarType::Int16, 62, true, Variant(int16_t{256})),
      Make("INSBASE", VarType::Point3, 10, true, origin),
      Make("EXTMIN", VarType::Point3, 10, true, origin),
      Make("EXTMAX", VarType::Point3, 10, true, VariantFromPoint({420, 297, 0})),
      Make("LIMMIN", VarType::Point2, 10, true, origin),
      Make("LIMMAX", VarType::Point2, 10, true, VariantFromPoint({420, 297, 0})),
      Make("LTSCALE", VarType::Double, 40, true, Variant(1.0)),
      Make("CELTSCALE", VarType::Double, 40, true, Variant(1.0)),
      Make("TEXTSIZE", VarType::Double, 40, true, Variant(2.5)),
      Make("PLINEWID", VarType::Double, 40, true, Variant(0.0)),
      Make("MIRRTEXT", VarType::Int16, 70, true, Variant(int16_t{0})),
      Make("ATTMODE", VarType::Int16, 70, true, Variant(int16_t{1})),
      Make("FILLMODE", VarType::Int16, 70, true, Variant(int16_t{1})),
      Make("LUNITS", VarType::Int16, 70, true, Variant(int16_t{2})),
      Make("LUPREC", VarType::Int16, 70, true, Variant(int16_t{4})),
      Make("AUNITS", VarType::Int16, 70, true, Variant(int16_t{0})),
      Make("AUPREC", VarType::Int16, 70, true, Variant(int16_t{0})),
      Make("INSUNITS", VarType::Int16, 70, true, Variant(int16_t{4})),
      Make("MEASUREMENT", VarType::Int16, 70, true, Variant(int16_t{1})),
      Make("PDMODE", VarType::Int16, 70, true, Variant(int16_t{0})),
      Make("PDSIZE", VarType::Double, 40, true, Variant(0.0)),
      // Session settings, never saved in a drawing.
      Make("PICKBOX", VarType::Int16, 70, false, Variant(int16_t{3})),
      Make("ERRNO", VarType::Int16, 70, false, Variant(int16_t{0})),
      Make("LASTPROMPT", VarType::String, 1, false, Variant("")),
      Make("CMDECHO", VarType::Int16, 70, false, Variant(int16_t{1})),
      Make("FILEDIA", VarType::Int16, 70, false, Variant(int16_t{1})),
  };
  // The drawing's current dimension settings ($DIM... in the header).
  for (const auto& d : DimVariables()) {
    VarType t = d.kind == 'd' ? VarType::Double : d.kind == 'i' ? VarType::Int16 : VarType::String;
    int code = d.kind == 'd' ? 40 : d.kind == 'i' ? 70 : 1;
    if (std::string(d.name) == "DIMTXSTY") code = 7;
    vars_.push_back(Make(d.name, t, code, true, DimVariableDefault(d.name)));
  }
}

Variable* Variables::Find(const std::string& name) {
  std::string key = NameKey(name);
  if (!key.empty() && key[0] == '$') key.erase(0, 1);
  for (auto& v : vars_)
    if (v.name == key) return &v;
  return nullptr;
}
const Variable* Variables::Find(const std::string& name) const {
  return const_cast<Variables*>(this)->Find(name);
}

bool Variables::Has(const std::string& name) const { return Find(name) != nullptr; }

Variant Variables::Get(const std::string& name) const {
  const Variable* v = Find(name);
  if (!v) throw Error(kv::vb::kErrInvalidCall, "未知的系统变量 " + name);
  return v->value;
}

void Variables::Set(const std::string& name, const Variant& value) {
  Variable* v = Find(name);
  if (!v) throw Error(kv::vb::kErrInvalidCall, "未知的系统变量 " + name);
  if (v->type == VarType::Raw) RaiseHost("系统变量 " + v->name + " 是只读的");
  Variant converted = Convert(v->type, value, v->name);
  if (v->name == "PICKBOX" && (converted.AsInteger() < 0 || converted.AsInteger() > 50))
    throw Error(kv::vb::kErrInvalidCall, "PICKBOX 必须在 0 到 50 之间");
  v->value = std::move(converted);
}

double Variables::GetDouble(const std::string& name) const { return Get(name).AsDouble(); }
std::string Variables::GetString(const std::string& name) const { return Get(name).AsString(); }
Point3 Variables::GetPoint(const std::string& name) const { return PointFromVariant(Get(name)); }

void Variables::Define(const Variable& in) {
  Variable v = in;
  v.name = NameKey(v.name);
  if (!v.name.empty() && v.name[0] == '$') v.name.erase(0, 1);
  if (Variable* known = Find(v.name)) {
    if (v.type == VarType::Raw || known->type == VarType::Raw) {
      *known = v;
      return;
    }
    try {
      known->value = Convert(known->type, v.value, known->name);
    } catch (const Error&) {
      *known = v;  // keep what the file said rather than lose it
    }
    return;
  }
  vars_.push_back(std::move(v));
}

}  // namespace kv::cad
