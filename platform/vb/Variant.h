#pragma once
// The late-bound value type of the automation calls: what a VB Variant held.
// Conversions with VB's rules (CInt, CDbl, CStr ...) live in Conversions.h and are
// what the Variant's As* members use.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kv::vb {

// Base of every object a Variant can hold (automation objects, host entities).
class Object {
 public:
  virtual ~Object() = default;
};
using ObjectPtr = std::shared_ptr<Object>;

struct Null {
  bool operator==(const Null&) const = default;
};
struct Empty {
  bool operator==(const Empty&) const = default;
};
// A date as VB keeps it: days since 1899-12-30, time as the fraction.
struct Date {
  double serial = 0;
  bool operator==(const Date&) const = default;
};

class Variant;
using Array = std::vector<Variant>;

enum class VarType { Empty, Null, Boolean, Integer, Long, Double, String, Date, Object, Array };

class Variant {
 public:
  Variant() = default;
  Variant(Empty) {}
  Variant(Null v) : v_(v) {}
  Variant(bool v) : v_(v) {}
  Variant(int16_t v) : v_(v) {}
  Variant(int32_t v) : v_(v) {}
  Variant(int64_t v) : v_(static_cast<double>(v)) {}
  Variant(double v) : v_(v) {}
  Variant(const char* v) : v_(std::string(v)) {}
  Variant(std::string v) : v_(std::move(v)) {}
  Variant(Date v) : v_(v) {}
  Variant(ObjectPtr v) : v_(std::move(v)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Variant(std::shared_ptr<T> v) : v_(ObjectPtr(std::move(v))) {}
  Variant(Array v) : v_(std::make_shared<Array>(std::move(v))) {}

  VarType Type() const { return static_cast<VarType>(v_.index()); }
  bool IsEmpty() const { return Type() == VarType::Empty; }
  bool IsNull() const { return Type() == VarType::Null; }
  bool IsObject() const { return Type() == VarType::Object; }
  bool IsArray() const { return Type() == VarType::Array; }
  bool IsString() const { return Type() == VarType::String; }
  bool IsNumber() const;  // Boolean, Integer, Long, Double

  // VB conversions; they throw kv::vb::Error (13 type mismatch, 6 overflow) as VB does.
  bool AsBool() const;
  int16_t AsInteger() const;   // CInt
  int32_t AsLong() const;      // CLng
  double AsDouble() const;     // CDbl
  std::string AsString() const;  // CStr (Null raises 94, Empty is "")
  Date AsDate() const;
  ObjectPtr AsObject() const;  // raises 91 when not an object or Nothing
  template <class T>
  std::shared_ptr<T> As() const {
    auto p = std::dynamic_pointer_cast<T>(AsObject());
    if (!p) ThrowTypeMismatch();
    return p;
  }
  const Array& AsArray() const;  // raises 13 when not an array
  Array& AsArray();

  // Raw access for code that has checked Type().
  template <class T>
  const T& Get() const { return std::get<T>(v_); }

  bool operator==(const Variant& other) const;

 private:
  [[noreturn]] static void ThrowTypeMismatch();
  std::variant<Empty, Null, bool, int16_t, int32_t, double, std::string, Date, ObjectPtr,
               std::shared_ptr<Array>>
      v_;
};

// The conversion functions on a Variant, as VB code writes them (CStr(v), CDbl(v) ...).
// Templates so that text and numbers still pick the overloads in Conversions.h.
template <class V>
  requires std::same_as<V, Variant>
std::string CStr(const V& v) { return v.AsString(); }
template <class V>
  requires std::same_as<V, Variant>
double CDbl(const V& v) { return v.AsDouble(); }
template <class V>
  requires std::same_as<V, Variant>
int16_t CInt(const V& v) { return v.AsInteger(); }
template <class V>
  requires std::same_as<V, Variant>
int32_t CLng(const V& v) { return v.AsLong(); }
template <class V>
  requires std::same_as<V, Variant>
bool CBool(const V& v) { return v.AsBool(); }

}  // namespace kv::vb
