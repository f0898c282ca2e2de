#include "platform/vb/Variant.h"

#include <cmath>

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Error.h"

namespace kv::vb {

void Variant::ThrowTypeMismatch() { Raise(kErrTypeMismatch); }

bool Variant::IsNumber() const {
  switch (Type()) {
    case VarType::Boolean: case VarType::Integer: case VarType::Long: case VarType::Double:
      return true;
    default:
      return false;
  }
}

double Variant::AsDouble() const {
  switch (Type()) {
    case VarType::Empty: return 0;
    case VarType::Boolean: return std::get<bool>(v_) ? -1 : 0;
    case VarType::Integer: return std::get<int16_t>(v_);
    case VarType::Long: return std::get<int32_t>(v_);
    case VarType::Double: return std::get<double>(v_);
    case VarType::String: return CDbl(std::get<std::string>(v_));
    case VarType::Date: return std::get<Date>(v_).serial;
    case VarType::Null: Raise(94);
    default: ThrowTypeMismatch();
  }
}

int16_t Variant::AsInteger() const {
  if (Type() == VarType::Integer) return std::get<int16_t>(v_);
  return CInt(AsDouble());
}

int32_t Variant::AsLong() const {
  if (Type() == VarType::Long) return std::get<int32_t>(v_);
  return CLng(AsDouble());
}

bool Variant::AsBool() const {
  if (Type() == VarType::Boolean) return std::get<bool>(v_);
  if (Type() == VarType::String) return CBool(std::get<std::string>(v_));
  return AsDouble() != 0;
}

std::string Variant::AsString() const {
  switch (Type()) {
    case VarType::Empty: return "";
    case VarType::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case VarType::Integer: return CStr(static_cast<int64_t>(std::get<int16_t>(v_)));
    case VarType::Long: return CStr(static_cast<int64_t>(std::get<int32_t>(v_)));
    case VarType::Double: return CStr(std::get<double>(v_));
    case VarType::String: return std::get<std::string>(v_);
    case VarType::Date: return Format(std::get<Date>(v_));
    case VarType::Null: Raise(94);
    default: ThrowTypeMismatch();
  }
}

Date Variant::AsDate() const {
  if (Type() == VarType::Date) return std::get<Date>(v_);
  if (Type() == VarType::String) {
    if (auto d = ParseDate(std::get<std::string>(v_))) return *d;
  }
  return Date{AsDouble()};
}

ObjectPtr Variant::AsObject() const {
  if (Type() != VarType::Object || !std::get<ObjectPtr>(v_)) Raise(kErrObjectNotSet);
  return std::get<ObjectPtr>(v_);
}

const Array& Variant::AsArray() const {
  if (Type() != VarType::Array) ThrowTypeMismatch();
  return *std::get<std::shared_ptr<Array>>(v_);
}

Array& Variant::AsArray() {
  if (Type() != VarType::Array) ThrowTypeMismatch();
  return *std::get<std::shared_ptr<Array>>(v_);
}

bool Variant::operator==(const Variant& other) const {
  if (Type() == VarType::Array && other.Type() == VarType::Array) return AsArray() == other.AsArray();
  if (Type() == VarType::Object && other.Type() == VarType::Object)
    return std::get<ObjectPtr>(v_) == std::get<ObjectPtr>(other.v_);
  if (IsNumber() && other.IsNumber()) return AsDouble() == other.AsDouble();
  return v_ == other.v_;
}

}  // namespace kv::vb
