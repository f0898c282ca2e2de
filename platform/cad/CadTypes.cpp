#include "platform/cad/CadTypes.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

namespace kv::cad {

std::string_view ObjectNameOf(EntityKind kind) {
  switch (kind) {
    case EntityKind::Line: return "AcDbLine";
    case EntityKind::Arc: return "AcDbArc";
    case EntityKind::Circle: return "AcDbCircle";
    case EntityKind::Ellipse: return "AcDbEllipse";
    case EntityKind::Polyline2d: return "AcDb2dPolyline";
    case EntityKind::LwPolyline: return "AcDbPolyline";
    case EntityKind::Point: return "AcDbPoint";
    case EntityKind::Text: return "AcDbText";
    case EntityKind::MText: return "AcDbMText";
    case EntityKind::AttributeDefinition: return "AcDbAttributeDefinition";
    case EntityKind::Attribute: return "AcDbAttribute";
    case EntityKind::BlockReference: return "AcDbBlockReference";
    case EntityKind::Hatch: return "AcDbHatch";
    case EntityKind::RotatedDimension: return "AcDbRotatedDimension";
    case EntityKind::AlignedDimension: return "AcDbAlignedDimension";
    case EntityKind::AngularDimension: return "AcDb2LineAngularDimension";
    case EntityKind::Angular3PointDimension: return "AcDb3PointAngularDimension";
    case EntityKind::DiametricDimension: return "AcDbDiametricDimension";
    case EntityKind::RadialDimension: return "AcDbRadialDimension";
    case EntityKind::OrdinateDimension: return "AcDbOrdinateDimension";
    case EntityKind::Leader: return "AcDbLeader";
    case EntityKind::Opaque: return "";
  }
  return "";
}

bool IsDimension(EntityKind k) {
  switch (k) {
    case EntityKind::RotatedDimension:
    case EntityKind::AlignedDimension:
    case EntityKind::AngularDimension:
    case EntityKind::Angular3PointDimension:
    case EntityKind::DiametricDimension:
    case EntityKind::RadialDimension:
    case EntityKind::OrdinateDimension:
      return true;
    default:
      return false;
  }
}

namespace {
// Number of UTF-8 code points; invalid bytes count one each.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

bool IsValidSymbolName(const std::string& name) {
  if (name.empty() || CodePoints(name) > 255) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    switch (c) {
      case '<': case '>': case '/': case '\\': case '"': case ':': case ';': case '?':
      case '*': case '|': case '=': case '`': case ',':
        return false;
      default:
        break;
    }
  }
  // Leading or trailing blanks are trimmed by the host and so never stored.
  return name.front() != ' ' && name.back() != ' ';
}

void ValidateSymbolName(const std::string& name, std::string_view what) {
  if (IsValidSymbolName(name)) return;
  std::string shown;
  for (unsigned char c : name) shown += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  if (name.empty())
    throw kv::vb::Error(kv::vb::kErrInvalidCall, std::string(what) + "名称不能为空");
  throw kv::vb::Error(kv::vb::kErrInvalidCall,
                      std::string(what) + "名称无效: \"" + shown +
                          "\"（不能含 < > / \\ \" : ; ? * | = ` , 或控制字符，最多 255 个字符）");
}

const std::string& SharedName::Empty() {
  static const std::string empty;
  return empty;
}

void SharedName::Assign(std::string_view s) {
  if (s.empty()) {
    p_.reset();
    return;
  }
  // The few names a drawing uses come back again and again: a small cache spares the pool.
  thread_local std::shared_ptr<const std::string> recent[4];
  thread_local unsigned next = 0;
  for (const auto& r : recent)
    if (r && *r == s) {
      p_ = r;
      return;
    }
  static std::mutex lock;
  static std::unordered_map<std::string, std::weak_ptr<const std::string>> pool;
  static std::size_t pruneAt = 1024;
  std::lock_guard<std::mutex> guard(lock);
  auto it = pool.find(std::string(s));
  std::shared_ptr<const std::string> p = it == pool.end() ? nullptr : it->second.lock();
  if (!p) {
    if (pool.size() >= pruneAt) {  // names nobody holds any more
      std::erase_if(pool, [](const auto& entry) { return entry.second.expired(); });
      pruneAt = 2 * pool.size() + 1024;
    }
    p = std::make_shared<const std::string>(s);
    pool[*p] = p;
  }
  recent[next++ % 4] = p;
  p_ = std::move(p);
}

const SharedName& NameZero() {
  static const SharedName name("0");
  return name;
}
const SharedName& NameByLayer() {
  static const SharedName name("ByLayer");
  return name;
}
const SharedName& NameStandard() {
  static const SharedName name("Standard");
  return name;
}

const XData& XDataBox::get() const {
  static const XData none;
  return p_ ? *p_ : none;
}

std::string HandleHex(std::uint64_t handle) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char buf[16];
  int n = 0;
  do buf[15 - n++] = kDigits[handle & 15];
  while (handle >>= 4);
  return std::string(buf + 16 - n, static_cast<size_t>(n));
}

bool TryHandleFromHex(std::string_view text, std::uint64_t& v) {
  if (text.empty() || text.size() > 16) return false;
  v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * 16 + static_cast<std::uint64_t>(d);
  }
  return true;
}

std::uint64_t HandleFromHex(const std::string& text) {
  std::uint64_t v = 0;
  if (!TryHandleFromHex(text, v)) throw kv::vb::Error(kv::vb::kErrInvalidCall, "句柄无效: \"" + text + "\"");
  return v;
}

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

std::string NameKey(std::string_view name) {
  std::string k(name);
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return k;
}

void RaiseErased(std::string_view what) {
  throw kv::vb::Error(kv::vb::kErrAutomation, std::string(what) + "对象已被删除");
}

void RaiseHost(const std::string& text) { throw kv::vb::Error(kv::vb::kErrAutomation, text); }

Point3 PointFromVariant(const kv::vb::Variant& v) {
  const auto& a = v.AsArray();
  if (a.size() != 2 && a.size() != 3)
    throw kv::vb::Error(kv::vb::kErrTypeMismatch, "点需要 2 或 3 个坐标");
  Point3 p{a[0].AsDouble(), a[1].AsDouble(), a.size() == 3 ? a[2].AsDouble() : 0.0};
  return p;
}

kv::vb::Variant VariantFromPoint(const Point3& p) {
  return kv::vb::Variant(kv::vb::Array{kv::vb::Variant(p.x), kv::vb::Variant(p.y),
                                       kv::vb::Variant(p.z)});
}

}  // namespace kv::cad
