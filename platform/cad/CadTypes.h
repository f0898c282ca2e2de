#pragma once
// Small types shared by the whole drawing model: points, entity kinds, raw DXF groups,
// extended data and the error helpers every member uses.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cad/geom/Geom.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace kv::cad {

using geom::Point3;

class Application;
class Document;
class Block;
class Blocks;
class Entity;
class Layer;
class Linetype;
class TextStyle;
class DimStyle;
class SelectionSet;
class Utility;

enum class EntityKind {
  Line, Arc, Circle, Ellipse, Polyline2d, LwPolyline, Point, Text, MText,
  AttributeDefinition, Attribute, BlockReference, Hatch,
  RotatedDimension, AlignedDimension, AngularDimension, Angular3PointDimension,
  DiametricDimension, RadialDimension, OrdinateDimension, Leader, Opaque
};
// The host's ObjectName for a kind ("AcDbLine", ...); Opaque gives "" (the entity knows its own).
std::string_view ObjectNameOf(EntityKind kind);
bool IsDimension(EntityKind kind);

// One raw DXF group as read from a file (value text already decoded to UTF-8). Opaque entities,
// objects, table records and unknown header variables keep their data as such lists.
struct Group {
  int code = 0;
  std::string value;
  bool operator==(const Group&) const = default;
};
// A record the model does not interpret: its DXF type ("SPLINE", "DICTIONARY", "VPORT") and
// every group in file order.
struct RawObject {
  std::string type;
  std::vector<Group> groups;
};

// Extended data: 1001 starts an application's part; then 1000 string, 1002 "{" / "}",
// 1003 layer name, 1004 binary (hex text), 1005 handle (hex text), 1010/1011/1012/1013 point
// (Array of 3 Double), 1040/1041/1042 Double, 1070 Integer (int16), 1071 Long (int32).
struct XDataItem {
  int code = 0;
  kv::vb::Variant value;
};
using XData = std::vector<XDataItem>;

// A name that many objects carry (layer, linetype, text style): one shared copy for each
// spelling in the process, so an entity holds a pointer, not a string of its own.
class SharedName {
 public:
  SharedName() = default;
  explicit SharedName(std::string_view s) { Assign(s); }
  SharedName& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  const std::string& str() const { return p_ ? *p_ : Empty(); }
  operator const std::string&() const { return str(); }
  bool empty() const { return !p_; }
  friend bool operator==(const SharedName& a, std::string_view b) { return a.str() == b; }

 private:
  void Assign(std::string_view s);
  static const std::string& Empty();
  std::shared_ptr<const std::string> p_;  // none for ""
};

// The names new objects start with ("0", "ByLayer", "Standard"), made once.
const SharedName& NameZero();
const SharedName& NameByLayer();
const SharedName& NameStandard();

// Extended data of an object; most have none, and then it costs a pointer.
class XDataBox {
 public:
  XDataBox() = default;
  XDataBox(const XDataBox& o) : p_(o.p_ ? std::make_unique<XData>(*o.p_) : nullptr) {}
  XDataBox& operator=(const XDataBox& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<XData>(*o.p_) : nullptr;
    return *this;
  }
  XDataBox(XDataBox&&) noexcept = default;
  XDataBox& operator=(XDataBox&&) noexcept = default;
  const XData& get() const;
  void set(XData x) { p_ = x.empty() ? nullptr : std::make_unique<XData>(std::move(x)); }

 private:
  std::unique_ptr<XData> p_;
};

// Symbol names as the host accepts them: not empty, at most 255 characters, none of
// < > / \ " : ; ? * | = ` , and no control characters. Raises Error 5 naming the name otherwise.
void ValidateSymbolName(const std::string& name, std::string_view what);
bool IsValidSymbolName(const std::string& name);
// ASCII case-insensitive equality and key (CJK text is unaffected).
bool NamesEqual(std::string_view a, std::string_view b);
// A handle as the drawing writes it: upper-case hexadecimal without leading zeros.
std::string HandleHex(std::uint64_t handle);
// The handle a hex text names; text that is no handle raises 5 (or gives false).
std::uint64_t HandleFromHex(const std::string& text);
bool TryHandleFromHex(std::string_view text, std::uint64_t& handle);
std::string NameKey(std::string_view name);

// Raised by every member of an entity or object that was deleted (number 440).
[[noreturn]] void RaiseErased(std::string_view what);
// Raised for host-side failures of the model (number 440) with a user-readable text.
[[noreturn]] void RaiseHost(const std::string& text);

// Converts a Variant holding an Array of 3 (or 2) numbers into a point, and back.
Point3 PointFromVariant(const kv::vb::Variant& v);
kv::vb::Variant VariantFromPoint(const Point3& p);

}  // namespace kv::cad
