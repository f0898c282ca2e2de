#include "platform/db/Recordset.h"

#include <cctype>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace kv::db {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x < 0x80) x = static_cast<unsigned char>(std::tolower(x));
    if (y < 0x80) y = static_cast<unsigned char>(std::tolower(y));
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string Field::Text() const {
  switch (value_.Type()) {
    case vb::VarType::Null:
    case vb::VarType::Empty:
      return {};
    case vb::VarType::String:
      return value_.Get<std::string>();
    default:
      return value_.AsString();
  }
}

double Field::Double() const {
  if (value_.IsNull() || value_.IsEmpty()) return 0;
  return value_.AsDouble();
}

int32_t Field::Long() const {
  if (value_.IsNull() || value_.IsEmpty()) return 0;
  return value_.AsLong();
}

void Recordset::Close() {
  names_.clear();
  rows_.clear();
  pos_ = 0;
  open_ = false;
}

void Recordset::MoveNext() {
  if (Eof()) throw vb::Error(3021, "当前记录已在记录集末尾（EOF），不能再移动。");
  ++pos_;
}

void Recordset::MoveFirst() {
  if (!open_) throw vb::Error(3704, "记录集已关闭。");
  pos_ = 0;
}

long Recordset::RecordCount() const {
  if (!open_) throw vb::Error(3704, "记录集已关闭。");
  return static_cast<long>(rows_.size());
}

int Recordset::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (SameName(names_[i], name)) return static_cast<int>(i);
  return -1;
}

const std::vector<vb::Variant>& Recordset::Row(const char* what) const {
  if (!open_) throw vb::Error(3704, "记录集已关闭。");
  if (pos_ >= rows_.size())
    throw vb::Error(3021, std::string("没有当前记录（EOF），不能读取字段") + what + "。");
  return rows_[pos_];
}

Field Recordset::Fields(std::string_view name) const {
  const int i = IndexOf(name);
  if (i < 0) {
    if (!open_) throw vb::Error(3704, "记录集已关闭。");
    throw vb::Error(3265, "记录集中没有字段“" + std::string(name) + "”。");
  }
  const std::string quoted = "“" + std::string(name) + "”";
  return Field(names_[i], Row(quoted.c_str())[i]);
}

Field Recordset::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) {
    if (!open_) throw vb::Error(3704, "记录集已关闭。");
    throw vb::Error(3265, "记录集中没有第 " + std::to_string(index) + " 个字段。");
  }
  return Field(names_[index], Row("")[index]);
}

}  // namespace kv::db
