#pragma once
// Forward reading of a query's rows, ADO-shaped: Open, Eof, MoveNext, Fields("name").
// The rows are read when the recordset opens, so the connection is free at once.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/vb/Variant.h"

namespace kv::db {

class Field {
 public:
  Field(std::string name, vb::Variant value) : name_(std::move(name)), value_(std::move(value)) {}
  const std::string& Name() const { return name_; }
  const vb::Variant& Value() const { return value_; }
  bool IsNull() const { return value_.IsNull(); }
  std::string Text() const;  // NULL → "", a number as CStr writes it
  double Double() const;     // NULL → 0; text that is no number raises 13
  int32_t Long() const;      // NULL → 0; CLng of the value

 private:
  std::string name_;
  vb::Variant value_;
};

class Recordset {
 public:
  Recordset() = default;

  template <class... A>
  void Open(std::string_view sql, Connection& cn, A&&... params) {
    OpenParams(sql, cn, MakeParams(std::forward<A>(params)...));
  }
  void OpenParams(std::string_view sql, Connection& cn, const Params& params);
  void Close();
  int State() const { return open_ ? kStateOpen : kStateClosed; }

  // ADO's EOF (the name EOF itself is a macro of the C library).
  bool Eof() const { return !open_ || pos_ >= rows_.size(); }
  void MoveNext();
  void MoveFirst();
  long RecordCount() const;

  // By name, ignoring ASCII case; an unknown name raises 3265, reading at EOF raises 3021.
  Field Fields(std::string_view name) const;
  Field Fields(int index) const;
  int FieldCount() const { return static_cast<int>(names_.size()); }
  const std::vector<std::string>& FieldNames() const { return names_; }

  // Internal: filled by the connection.
  std::vector<std::string>& MutableNames() { return names_; }
  std::vector<std::vector<vb::Variant>>& MutableRows() { return rows_; }

 private:
  const std::vector<vb::Variant>& Row(const char* what) const;
  int IndexOf(std::string_view name) const;
  std::vector<std::string> names_;
  std::vector<std::vector<vb::Variant>> rows_;
  size_t pos_ = 0;
  bool open_ = false;
};

}  // namespace kv::db
