#pragma once
// Inside the workbook layer: the zip package, XML helpers, styles, shared strings and the
// in-memory sheets that Workbook and Sheet are handles to.
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/vb/Variant.h"
#include "platform/xlsx/Workbook.h"

namespace kv::xlsx::detail {

// Reading limits: a workbook is a file the user picked.
inline constexpr uint64_t kMaxFileBytes = 256ull << 20;
inline constexpr size_t kMaxEntries = 10000;
inline constexpr uint64_t kMaxEntryBytes = 256ull << 20;
inline constexpr uint64_t kMaxTotalBytes = 512ull << 20;
// Sheets of repeated rows compress well; bombs compress far better.
inline constexpr uint64_t kMaxRatio = 200;
inline constexpr uint64_t kRatioFloor = 1ull << 20;  // smaller entries may compress as they like
inline constexpr size_t kMaxTextChars = 32767;        // characters a cell holds

// Raises 321 with `label` (which names the file) followed by `what`.
[[noreturn]] void Refuse(const std::string& label, const std::string& what);
// Raises 5 with the description.
[[noreturn]] void BadArgument(const std::string& why);

// ---- the zip package: every entry held in memory, by name ----
class Package {
 public:
  // Reads every entry of the zip in `bytes` within the limits; raises 321 naming `label`.
  static Package Read(const std::string& bytes, const std::string& label);
  // The zip's bytes, entries in their order.
  std::string Write(const std::string& label) const;

  // Part names compare ignoring ASCII case, as the package format says.
  const std::string* Find(std::string_view name) const;
  void Put(const std::string& name, std::string bytes);  // replaces or appends
  void Remove(std::string_view name);
  std::vector<std::string> Names() const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

bool SameName(std::string_view a, std::string_view b);

// ---- XML ----
// Parses a part; refuses malformed XML and any DOCTYPE (no DTD, no entities are ever read).
void ParseXml(pugi::xml_document& doc, const std::string& bytes, const std::string& label, const std::string& part);
std::string SaveXml(const pugi::xml_document& doc);
// Elements compare by local name, so prefixed writers ("x:row") read as well.
std::string_view LocalName(pugi::xml_node node);
bool Is(pugi::xml_node node, std::string_view local);
pugi::xml_node Child(pugi::xml_node node, std::string_view local);
// A new element beside or under `like`, with its namespace prefix.
std::string Qualified(pugi::xml_node like, std::string_view local);
// The relationship id attribute (r:id) of an element.
pugi::xml_attribute RelIdOf(pugi::xml_node node);
// Text of a string item (<si>, <is>): its <t> and the <t> of its runs, not the phonetic runs.
std::string ItemText(pugi::xml_node item);
// The package's escapes for characters XML cannot carry: "_x000D_" is CR.
std::string DecodeEscapes(std::string_view text);
std::string EncodeEscapes(std::string_view text);

// ---- relationships ----
struct Relationship {
  std::string id, type;
  std::string target;  // the part name it resolves to (internal ones)
  bool external = false;
};
std::string RelsPartOf(const std::string& part);  // "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
// Raises 321 for a target that leaves the package.
std::vector<Relationship> ReadRels(const pugi::xml_document& rels, const std::string& source, const std::string& label);
bool TypeIs(const std::string& type, std::string_view last);  // by the type's last segment

// ---- references ----
std::optional<CellRef> TryParseA1(std::string_view text);
std::optional<CellRange> TryParseRange(std::string_view text);  // "A1:B2" or "A1"
std::string RangeText(const CellRange& range);

// ---- numbers, dates, formats ----
std::optional<double> ParseDouble(std::string_view text);
std::optional<int64_t> ParseCount(std::string_view text);  // digits only
std::string NumberText(double value);  // shortest text that reads back equal
// A cell number in a date format, as the cell text gives it; none when it is no date.
std::optional<std::string> DateText(double serial, bool date1904);
std::optional<vb::Date> ToDate(double serial, bool date1904);
// yyyy-mm-dd, with " hh:mm:ss" unless midnight; or hh:mm:ss alone.
std::string DateTimeText(vb::Date date, bool timeOnly);
bool IsDateFormat(int id, const std::string& code);
int BuiltinFormatId(std::string_view code);  // -1 when it is none
// The widest digit of a font in pixels (96 dpi), and the conversions of column widths.
int DigitWidth(const std::string& font, double points);
double DisplayWidth(double stored, int digitWidth);
double StoredWidth(double characters, int digitWidth);
double DefaultStoredWidth(double baseColumnWidth, int digitWidth);

struct Styles {
  pugi::xml_document doc;
  std::string part;
  bool dirty = false;
  std::map<int, std::string> formats;  // custom format codes by id
  std::vector<int> xfFormat;           // format id of each cell format
  std::vector<bool> xfDate;
  int digitWidth = 7;
  std::map<std::pair<int, int>, int> derived;  // (format, format id) -> cell format

  void Load(const std::string& label);
  size_t Count() const { return xfFormat.empty() ? 1 : xfFormat.size(); }
  bool IsDate(int xf) const { return xf >= 0 && static_cast<size_t>(xf) < xfDate.size() && xfDate[xf]; }
  int FormatId(std::string_view code);   // the built-in id, else a custom one (added when new)
  int WithFormat(int xf, int formatId);  // a cell format like xf with that number format
};

struct SharedStrings {
  pugi::xml_document doc;
  std::string part;
  bool dirty = false;
  std::vector<std::string> texts;
  std::unordered_map<std::string, int> plain;  // texts of plain items, for reuse

  int Add(std::string_view text);
};

inline uint64_t Key(int32_t row, int32_t column) {
  return (static_cast<uint64_t>(row) << 16) | static_cast<uint64_t>(column);
}

struct Book;

struct SheetData {
  Book* book = nullptr;
  std::string name, part, relId;
  bool dropped = false;
  bool dirty = false;

  // .xlsx
  pugi::xml_document doc;
  pugi::xml_node root, sheetData;
  std::map<int32_t, pugi::xml_node> rows;
  std::unordered_map<uint64_t, pugi::xml_node> cells;
  struct Span {
    int32_t min, max;
    pugi::xml_node node;
  };
  std::vector<Span> cols;
  std::vector<std::pair<CellRange, pugi::xml_node>> merges;
  std::vector<std::pair<int32_t, pugi::xml_node>> breaks;
  std::vector<CellRange> groups;  // ranges of shared and array formulas
  int64_t maxShared = -1;
  double defaultRowHeight = 15;
  bool zeroHeight = false;
  double defaultStoredWidth = 0;

  // .xls, read whole
  struct Content {
    vb::Variant value;
    std::string text;
  };
  std::unordered_map<uint64_t, Content> legacy;

  std::string Where() const;  // the part and the file, for messages
  // Reads the sheet's structure from its XML, checking every reference and index.
  void Index();
};

struct Book {
  std::filesystem::path path;
  std::string label;  // "the workbook \"...\"" for messages
  bool legacy = false;
  bool date1904 = false;
  bool edited = false;

  Package pkg;
  pugi::xml_document contentTypes;
  bool contentTypesDirty = false;
  std::string workbookPart;
  pugi::xml_document workbook;
  bool workbookDirty = false;
  std::string workbookRelsPart;
  pugi::xml_document workbookRels;
  bool workbookRelsDirty = false;
  Styles styles;
  SharedStrings strings;
  std::vector<std::shared_ptr<SheetData>> sheets;  // worksheets in workbook order
  size_t active = 0;

  // The shared strings and styles parts, made when the workbook has none.
  SharedStrings& Strings();
  Styles& StylesForEdit();
  // Adds a part of the workbook with its relationship and content type; returns its name.
  std::string AddWorkbookPart(const std::string& name, const std::string& type, const std::string& contentType);
};

void LoadLegacy(Book& book, const std::filesystem::path& path);
void LoadXlsx(Book& book, Package package);
Package NewWorkbookPackage();

}  // namespace kv::xlsx::detail
