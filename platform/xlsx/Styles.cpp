/*
 * Reads a workbook's styles part into lookup tables and adds number formats, cell formats and
 * shared strings on request. Load fills the tables that map a cell format's index to its number
 * format id and to whether it shows a date. To change a cell's number format, FormatId turns a
 * format code into an id and WithFormat turns that id into a cell format index. Each addition goes
 * into both the XML tree and the matching table, since positions in the two must agree, and sets
 * the dirty flag that makes Workbook::Save write the part.
 */
#include "platform/xlsx/Detail.h"

namespace kv::xlsx::detail {
namespace {

// The styles part's elements in the order the format fixes.
const char* const kStyleOrder[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles",
                                   "dxfs", "tableStyles", "colors", "extLst"};

// Returns the existing child or creates it at its place in kStyleOrder. The loop passes the wanted
// name, then stops at the first later element that is present: a missing numFmts goes before fonts
// if there is one, else before fills, and so on. With no later element it is appended.
pugi::xml_node EnsureChild(pugi::xml_node root, const char* local) {
  if (pugi::xml_node n = Child(root, local)) return n;
  pugi::xml_node before;
  bool after = false;
  for (const char* name : kStyleOrder) {
    if (after)
      if (pugi::xml_node n = Child(root, name)) {
        before = n;
        break;
      }
    if (std::string_view(name) == local) after = true;
  }
  const std::string q = Qualified(root, local);
  return before ? root.insert_child_before(q.c_str(), before) : root.append_child(q.c_str());
}

// Counts elements alone, so comments or text between them do not inflate the count attribute.
void SetCount(pugi::xml_node list) {
  size_t n = 0;
  for (pugi::xml_node c : list.children())
    if (c.type() == pugi::node_element) ++n;
  if (!list.attribute("count")) list.append_attribute("count");
  list.attribute("count").set_value(static_cast<unsigned long long>(n));
}

}  // namespace

void Styles::Load(const std::string& label) {
  pugi::xml_node root = doc.document_element();
  if (!Is(root, "styleSheet")) Refuse(label, "is damaged: " + part + " is not a styles part");
  formats.clear();
  xfFormat.clear();
  xfDate.clear();
  for (pugi::xml_node f : Child(root, "numFmts").children()) {
    if (!Is(f, "numFmt")) continue;
    const auto id = ParseCount(f.attribute("numFmtId").value());
    // The upper bound also keeps the later cast from int64_t to int within range.
    if (!id || *id > 100000) Refuse(label, "is damaged: " + part + " has a number format without a valid id");
    formats[static_cast<int>(*id)] = f.attribute("formatCode").value();
  }
  // A code the file defines for an id wins over the built-in meaning. Ids from 164 up have no
  // built-in meaning, so without a definition they are not dates.
  auto isDate = [&](int id) {
    auto it = formats.find(id);
    if (it != formats.end()) return IsDateFormat(id, it->second);
    return id < 164 && IsDateFormat(id, "");
  };
  for (pugi::xml_node xf : Child(root, "cellXfs").children()) {
    if (!Is(xf, "xf")) continue;
    const char* text = xf.attribute("numFmtId").value();
    // A missing numFmtId means format 0, while one that is present but unreadable refuses the
    // file.
    const auto id = *text ? ParseCount(text) : std::optional<int64_t>(0);
    if (!id || *id > 100000) Refuse(label, "is damaged: " + part + " has a cell format with a bad number format id");
    xfFormat.push_back(static_cast<int>(*id));
    xfDate.push_back(isDate(static_cast<int>(*id)));
  }
  // Widths count in digits of the font of the default cell style.
  int64_t fontId = 0;
  for (pugi::xml_node xf : Child(root, "cellStyleXfs").children())
    if (Is(xf, "xf")) {
      fontId = ParseCount(xf.attribute("fontId").value()).value_or(0);
      break;
    }
  int64_t i = 0;
  for (pugi::xml_node font : Child(root, "fonts").children()) {
    if (!Is(font, "font")) continue;
    // The index counts font elements alone, and the increment must happen on each of them,
    // matching or not.
    if (i++ != fontId) continue;
    const auto size = ParseDouble(Child(font, "sz").attribute("val").value());
    digitWidth = DigitWidth(Child(font, "name").attribute("val").value(), size.value_or(11));
    break;
  }
}

// Looks for an id in three steps: a built-in id the file has not redefined, then a definition with
// the same code, then a new definition.
int Styles::FormatId(std::string_view code) {
  const int builtin = BuiltinFormatId(code);
  if (builtin >= 0 && !formats.count(builtin)) return builtin;
  for (const auto& [id, c] : formats)
    if (c == code) return id;
  // New ids start at 164, above the built-in range: with no formats, or a largest id of 14, the
  // result is 164; with a largest id of 170 it is 171.
  const int id = std::max(163, formats.empty() ? 0 : formats.rbegin()->first) + 1;
  pugi::xml_node list = EnsureChild(doc.document_element(), "numFmts");
  pugi::xml_node f = list.append_child(Qualified(list, "numFmt").c_str());
  f.append_attribute("numFmtId").set_value(id);
  f.append_attribute("formatCode").set_value(std::string(code).c_str());
  SetCount(list);
  formats[id] = std::string(code);
  dirty = true;
  return id;
}

// Returns the index of a cell format like xf but with the given number format. Existing formats
// are never altered, because other cells may share them; a copy is appended and remembered in
// derived, so the same request gets the same index again.
int Styles::WithFormat(int xf, int formatId) {
  if (xf >= 0 && static_cast<size_t>(xf) < xfFormat.size() && xfFormat[xf] == formatId) return xf;
  if (auto it = derived.find({xf, formatId}); it != derived.end()) return it->second;
  pugi::xml_node list = EnsureChild(doc.document_element(), "cellXfs");
  const std::string q = Qualified(list, "xf");
  if (xfFormat.empty()) {
    // The implicit default format becomes a real one first, so indexes stay as they were.
    pugi::xml_node def = list.append_child(q.c_str());
    // For example, in a file without cell formats, asking for xf 0 with format 14 puts the default
    // at index 0 and the copy at 1.
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"}) def.append_attribute(a).set_value(0);
    xfFormat.push_back(0);
    xfDate.push_back(false);
  }
  pugi::xml_node source;
  int i = 0;
  for (pugi::xml_node c : list.children())
    if (Is(c, "xf") && i++ == xf) source = c;
  pugi::xml_node copy = list.append_copy(source);
  if (!copy.attribute("numFmtId")) copy.append_attribute("numFmtId");
  copy.attribute("numFmtId").set_value(formatId);
  if (!copy.attribute("applyNumberFormat")) copy.append_attribute("applyNumberFormat");
  copy.attribute("applyNumberFormat").set_value(1);
  SetCount(list);
  auto it = formats.find(formatId);
  xfFormat.push_back(formatId);
  // The same date rule as in Load, applied to the one new entry.
  xfDate.push_back(it != formats.end() ? IsDateFormat(formatId, it->second) : formatId < 164 && IsDateFormat(formatId, ""));
  const int index = static_cast<int>(xfFormat.size()) - 1;
  derived[{xf, formatId}] = index;
  dirty = true;
  return index;
}

// Returns the index of a plain string, reusing an earlier entry with the same text.
int SharedStrings::Add(std::string_view text) {
  const std::string key(text);
  if (auto it = plain.find(key); it != plain.end()) return it->second;
  pugi::xml_node root = doc.document_element();
  pugi::xml_node si = root.append_child(Qualified(root, "si").c_str());
  pugi::xml_node t = si.append_child(Qualified(root, "t").c_str());
  // Without this attribute a reader may drop spaces at the ends or alter line breaks and tabs.
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.find_first_of("\t\n\r") != std::string::npos))
    t.append_attribute("xml:space").set_value("preserve");
  t.text().set(EncodeEscapes(text).c_str());
  // The index comes from texts, not plain, because formatted items take up positions in the table
  // too.
  const int index = static_cast<int>(texts.size());
  texts.push_back(key);
  plain.emplace(key, index);
  dirty = true;
  return index;
}

}  // namespace kv::xlsx::detail
