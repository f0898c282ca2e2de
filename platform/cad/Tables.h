#pragma once
// Symbol tables: layers, linetypes, text styles, dimension styles, registered applications.
// Names are compared case-insensitively (ASCII), kept as first written, and validated as the
// host does (ValidateSymbolName). Records are handed out as shared_ptrs in table order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cad/CadTypes.h"

namespace kv::cad {

// Base of every table record.
class SymbolRecord : public kv::vb::Object {
 public:
  const std::string& Name() const;
  const std::string& Handle() const { return handle_; }
  int32_t ObjectID() const { return objectId_; }
  // DXF 70 flags as read (the model sets the bits it knows: layers 1 frozen, 4 locked).
  int flags = 0;
  // Groups of the record the model does not interpret, kept for the writer (file order).
  std::vector<Group> extraGroups;
  XData xdata;
  bool IsErased() const { return erased_; }

  // Internal: the table sets these.
  void SetNameRaw(std::string n) { name_ = std::move(n); }
  void SetHandleRaw(std::string h) { handle_ = std::move(h); }
  void SetObjectIdRaw(int32_t id) { objectId_ = id; }
  void MarkErased() { erased_ = true; }
  Document* doc = nullptr;

 protected:
  void Live() const;
  std::string name_;
  std::string handle_;
  int32_t objectId_ = 0;
  bool erased_ = false;
};

class Layer : public SymbolRecord {
 public:
  int Color() const;  // 1..255 (7 by default); a file's negative colour means off
  void SetColor(int c);  // 1..255, else 5
  const std::string& Linetype() const;
  void SetLinetype(const std::string& name);  // must exist in the document, else 440
  bool LayerOn() const;
  void SetLayerOn(bool on);
  bool Freeze() const;
  void SetFreeze(bool f);  // the current layer cannot be frozen (440)
  bool Lock() const;
  void SetLock(bool l);
  bool Plottable() const;
  void SetPlottable(bool p);
  int Lineweight() const;  // -3 default
  void SetLineweight(int lw);
  std::string Description;
  void Delete();  // same rules as Layers::Delete

 private:
  int color_ = 7;
  std::string linetype_ = "Continuous";
  bool on_ = true, plot_ = true;
  int lineweight_ = -3;
  friend class Layers;
};

// Dash pattern: positive dash, negative gap, 0 dot (drawing units at LTSCALE 1).
class Linetype : public SymbolRecord {
 public:
  std::string Description;
  std::vector<double> pattern;
  double PatternLength() const;
  // Complex elements (text/shapes) of a foreign file are kept in extraGroups.
};

class TextStyle : public SymbolRecord {
 public:
  std::string fontFile = "txt.shx";
  std::string BigFontFile;
  double Width = 1.0;         // width factor
  double Height = 0.0;        // fixed height, 0 = none
  double ObliqueAngle = 0.0;  // radians
  int TextGenerationFlag = 0;
  double LastHeight = 2.5;
  void Delete();
};

// A dimension style: its variables by upper-case name (DimVariables() lists the known ones).
class DimStyle : public SymbolRecord {
 public:
  std::map<std::string, kv::vb::Variant> vars;
  kv::vb::Variant Var(const std::string& name) const;  // style value, else the default
  void SetVar(const std::string& name, const kv::vb::Variant& value);
  void Delete();
};

class RegisteredApplication : public SymbolRecord {};

// Known dimension variables: name, DXF group code in DIMSTYLE and in the ACAD DSTYLE xdata,
// value type (kind: 'd' double, 'i' int16, 's' string; DIMTXSTY is a text style *name* here,
// the writer turns it into the style's handle, group 340) and default (metric).
struct DimVarInfo {
  const char* name;
  int groupCode;
  char kind;
  double defaultNumber;
  const char* defaultText;
};
const std::vector<DimVarInfo>& DimVariables();
const DimVarInfo* FindDimVariable(const std::string& name);
kv::vb::Variant DimVariableDefault(const std::string& name);

// A generic table in table order.
template <class T>
class SymbolTable : public kv::vb::Object {
 public:
  using Ptr = std::shared_ptr<T>;
  int Count() const { return static_cast<int>(items_.size()); }
  // By 0-based index (out of range raises 9) or name (missing raises 440 "... 不存在").
  Ptr Item(int index) const;
  Ptr Item(const std::string& name) const;
  Ptr Find(const std::string& name) const;  // nullptr when missing
  bool Has(const std::string& name) const { return Find(name) != nullptr; }
  const std::vector<Ptr>& Records() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // Adds a record (existing name: returns the existing one). Validates the name.
  Ptr Add(const std::string& name);
  // For the file reader: adds with a given handle ("" allocates one); replaces nothing: an
  // existing name returns the existing record and adopts the handle when it had none.
  Ptr AddRaw(const std::string& name, const std::string& handle);

  Document* doc = nullptr;
  const char* what = "记录";

 protected:
  void RemoveAt(size_t i);
  std::vector<Ptr> items_;
};

class Layers : public SymbolTable<Layer> {
 public:
  Layers() { what = "图层"; }
  // Refused (440) for "0", "DEFPOINTS", the current layer and a layer used by any entity
  // anywhere (all blocks, attribute references, opaque entities).
  void Delete(const std::string& name);
};

class Linetypes : public SymbolTable<Linetype> {
 public:
  Linetypes() { what = "线型"; }
  // Loads a definition from the built-in file ("acad.lin", "acadiso.lin" or any name): CENTER,
  // HIDDEN, PHANTOM, DASHED, DASHDOT, DOT and their "2"/"X2" variants. A name already present
  // in any letter case raises 440 ("线型 X 已存在"); an unknown name raises 440.
  std::shared_ptr<Linetype> Load(const std::string& name, const std::string& fileName);
  // The built-in definition of a name, nullptr when unknown.
  static const Linetype* BuiltIn(const std::string& name);
  // Refused for ByLayer, ByBlock, Continuous and linetypes in use by layers or entities.
  void Delete(const std::string& name);
};

class TextStyles : public SymbolTable<TextStyle> {
 public:
  TextStyles() { what = "文字样式"; }
  // Refused for "Standard", the current style, and styles used by any text, mtext, attribute
  // definition or reference, dimension (DIMTXSTY) or dimension style.
  void Delete(const std::string& name);
};

class DimStyles : public SymbolTable<DimStyle> {
 public:
  DimStyles() { what = "标注样式"; }
  // Refused for "Standard", the current style and styles used by dimensions or leaders.
  void Delete(const std::string& name);
};

class RegisteredApplications : public SymbolTable<RegisteredApplication> {
 public:
  RegisteredApplications() { what = "注册应用程序"; }
  void Delete(const std::string& name);  // "ACAD" and apps used in xdata are refused
};

}  // namespace kv::cad
