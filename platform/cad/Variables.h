#pragma once
// System variables of a document, looked up case-insensitively. Drawing variables are saved in
// the DXF header ($NAME with their group code); session variables (PICKBOX, ERRNO, LASTPROMPT)
// are not. Points are Arrays of three Doubles. Unknown variables read from a file are kept
// (typed by their group code, or raw when they have several groups) and written back.
#include <string>
#include <vector>

#include "platform/cad/CadTypes.h"

namespace kv::cad {

enum class VarType { Int16, Int32, Double, String, Point2, Point3, Handle, Raw };

struct Variable {
  std::string name;      // upper case, without "$"
  VarType type = VarType::Double;
  int groupCode = 40;    // DXF group code of the value (10 for points)
  bool saved = true;     // in the DXF header
  kv::vb::Variant value;
  std::vector<Group> raw;  // VarType::Raw: the groups as read
};

class Variables {
 public:
  Variables();  // the known variables with their defaults
  bool Has(const std::string& name) const;
  // Unknown name raises 5 ("未知的系统变量 NAME").
  kv::vb::Variant Get(const std::string& name) const;
  // Converts to the variable's type (13/6 on bad values); read-only ones raise 440.
  void Set(const std::string& name, const kv::vb::Variant& value);
  double GetDouble(const std::string& name) const;
  std::string GetString(const std::string& name) const;
  Point3 GetPoint(const std::string& name) const;
  // For the file reader: sets a known variable from a file value or defines an unknown one.
  void Define(const Variable& v);
  const std::vector<Variable>& All() const { return vars_; }
  Variable* Find(const std::string& name);
  const Variable* Find(const std::string& name) const;

 private:
  std::vector<Variable> vars_;
};

}  // namespace kv::cad
