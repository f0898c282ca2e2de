/*
 * Indexes a worksheet's XML, answers questions about its cells and edits the XML in place.
 * SheetData::Index walks the document, refuses malformed content and fills tables of node handles;
 * Decode and other helpers then dereference parse results untested because Index has checked them.
 * Editing methods check their arguments, change nodes and set dirty. SetText and SetNumber keep
 * the tables current through EnsureCell, while row and column edits call Index again at the end.
 * Legacy workbooks are read from a table of finished values and are turned away by Editable.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Utf8.h"
#include "platform/xlsx/Detail.h"

namespace kv::xlsx {
namespace detail {
namespace {

constexpr double kMaxRowHeight = 409.5;
constexpr double kMaxStoredWidth = 255 + 1;  // 255 characters and their padding

// A missing attribute reads as empty text and so as false.
bool Flag(pugi::xml_attribute a) {
  const std::string_view v = a.value();
  return v == "1" || v == "true";
}

// Dereferences without a test, so it is only for cells that Index has been over or EnsureCell has
// made; both see to it that "r" is there and valid.
CellRef RefOf(pugi::xml_node cell) { return *TryParseA1(cell.attribute("r").value()); }

void SetAttr(pugi::xml_node n, const char* name, const std::string& value) {
  // append_attribute alone would add a second attribute of the same name, so it runs only when
  // there is none.
  if (!n.attribute(name)) n.append_attribute(name);
  n.attribute(name).set_value(value.c_str());
}

std::optional<vb::Date> ParseIsoDate(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double s = 0;
  const std::string t(text);
  vb::DateParts p;
  char sep = 0;
  // All seven conversions must succeed, the separator being one of them. Fractions of a second are
  // cut off: "2024-03-05T10:20:30.9" gives second 30.
  if (std::sscanf(t.c_str(), "%4d-%2d-%2d%c%2d:%2d:%lf", &y, &mo, &d, &sep, &h, &mi, &s) == 7 && sep == 'T') {
    p = {y, mo, d, h, mi, static_cast<int>(s)};
  } else if (t.size() == 10 && std::sscanf(t.c_str(), "%4d-%2d-%2d", &y, &mo, &d) == 3) {
    p = {y, mo, d, 0, 0, 0};
  } else if (std::sscanf(t.c_str(), "%2d:%2d:%lf", &h, &mi, &s) == 3) {
    // A time alone is put on 30 December 1899, day zero of the date serials, so its serial lies
    // from 0 up to 1. Read tests for that range when it writes the text.
    p = {1899, 12, 30, h, mi, static_cast<int>(s)};
  } else {
    return std::nullopt;
  }
  try {
    // A date that MakeDate refuses counts as unparsable, so Index can report it with the name of
    // its cell.
    return vb::MakeDate(p);
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

// Only the field that fits kind is filled: number for Number and, as 1 or 0, for Boolean; text for
// Text; date for Date.
struct Decoded {
  enum Kind { Empty, Number, Text, Boolean, Date } kind = Empty;
  double number = 0;
  std::string text;
  vb::Date date;
};

Decoded Decode(const SheetData& s, pugi::xml_node c) {
  Decoded d;
  const std::string_view t = c.attribute("t").value();
  const std::string v = Child(c, "v").text().get();
  if (t == "inlineStr") {
    d.kind = Decoded::Text;
    d.text = ItemText(Child(c, "is"));
  } else if (t == "s") {
    // Index lets an empty value pass, so it has to be caught before the parsed index is
    // dereferenced.
    if (v.empty()) return d;
    d.kind = Decoded::Text;
    d.text = s.book->strings.texts[static_cast<size_t>(*ParseCount(v))];
  } else if (t == "str" || t == "e") {
    // A v element that is present but empty is a result of empty text and stays Text; with no v
    // element at all the cell is Empty.
    if (v.empty() && !Child(c, "v")) return d;
    d.kind = Decoded::Text;
    d.text = DecodeEscapes(v);
  } else if (t == "b") {
    if (v.empty()) return d;
    d.kind = Decoded::Boolean;
    d.number = (v == "1" || v == "true") ? 1 : 0;
  } else if (t == "d") {
    if (v.empty()) return d;
    d.kind = Decoded::Date;
    d.date = *ParseIsoDate(v);
  } else if (!v.empty()) {
    // Left for a missing type or "n", since Index refuses types it does not know.
    d.kind = Decoded::Number;
    d.number = *ParseDouble(v);
  }
  return d;
}

// A missing or unreadable index means style 0.
int StyleOf(pugi::xml_node n, const char* attr = "s") {
  return static_cast<int>(ParseCount(n.attribute(attr).value()).value_or(0));
}

// Because first may not come after last, the row counts that callers compute as last - first + 1
// are at least 1.
void CheckRows(int32_t first, int32_t last) {
  if (first < 1 || last > kMaxRows || first > last)
    BadArgument("rows " + std::to_string(first) + " to " + std::to_string(last) + " are not rows of a sheet (1 to " +
                std::to_string(kMaxRows) + ", first not after last)");
}

void CheckColumns(int32_t first, int32_t last) {
  if (first < 1 || last > kMaxColumns || first > last)
    BadArgument("columns " + std::to_string(first) + " to " + std::to_string(last) +
                " are not columns of a sheet (1 to " + std::to_string(kMaxColumns) + ", first not after last)");
}

void CheckCell(CellRef c) {
  if (c.row < 1 || c.row > kMaxRows || c.column < 1 || c.column > kMaxColumns)
    BadArgument("row " + std::to_string(c.row) + ", column " + std::to_string(c.column) +
                " is not a cell of a sheet (1 to " + std::to_string(kMaxRows) + " rows, 1 to " +
                std::to_string(kMaxColumns) + " columns)");
}

// Moves a row and everything in it that names its row number.
void Renumber(pugi::xml_node row, int32_t number) {
  // The old number must be read before the next line overwrites it: the difference is how far
  // formula ranges move.
  const int32_t old = static_cast<int32_t>(*ParseCount(row.attribute("r").value()));
  row.attribute("r").set_value(number);
  const int32_t delta = number - old;
  for (pugi::xml_node c : row.children()) {
    if (!Is(c, "c")) continue;
    const CellRef ref = RefOf(c);
    c.attribute("r").set_value(A1({number, ref.column}).c_str());
    pugi::xml_node f = Child(c, "f");
    // The range sits on the cell where a shared or array formula starts. Moving row 5 to row 8
    // turns C5:C7 into C8:C10; left alone, Index would refuse the cell because its range no longer
    // starts there.
    if (pugi::xml_attribute fr = f.attribute("ref")) {
      CellRange r = *TryParseRange(fr.value());
      r.first.row += delta;
      r.last.row += delta;
      fr.set_value(RangeText(r).c_str());
    }
  }
}

CellRange Moved(CellRange r, int32_t delta) {
  r.first.row += delta;
  r.last.row += delta;
  return r;
}

// Recounts from the elements themselves, so call it after brk elements have been added or removed.
void CountBreaks(pugi::xml_node list) {
  size_t n = 0, manual = 0;
  for (pugi::xml_node b : list.children())
    if (Is(b, "brk")) {
      ++n;
      manual += Flag(b.attribute("man"));
    }
  SetAttr(list, "count", std::to_string(n));
  SetAttr(list, "manualBreakCount", std::to_string(manual));
}

void CountMerges(pugi::xml_node list) {
  size_t n = 0;
  for (pugi::xml_node m : list.children()) n += Is(m, "mergeCell");
  SetAttr(list, "count", std::to_string(n));
}

}  // namespace

std::string SheetData::Where() const { return "the sheet \"" + name + "\" of " + book->label; }

void SheetData::Index() {
  const std::string& label = book->label;
  // Does not return, as Refuse throws; the checks below dereference their values right after
  // calling it.
  auto damaged = [&](const std::string& why) { Refuse(label, "is damaged: " + part + ": " + why); };
  // Index also runs after edits, so nothing from the earlier pass may stay, above all no handles
  // to removed nodes.
  rows.clear();
  cells.clear();
  cols.clear();
  merges.clear();
  breaks.clear();
  groups.clear();
  // -1 stands for no shared formula, so that CopyRows, which numbers from maxShared + 1, starts at
  // 0.
  maxShared = -1;
  root = doc.document_element();
  if (!Is(root, "worksheet")) damaged("it is not a worksheet");
  const Styles& styles = book->styles;
  const size_t styleCount = styles.Count();
  // A missing attribute is accepted. Style indexes start at 0, so with 5 styles "4" is the last
  // one allowed and "5" is damage.
  auto checkStyle = [&](pugi::xml_node n, const char* attr, const std::string& what) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return;
    const auto s = ParseCount(a.value());
    if (!s || static_cast<size_t>(*s) >= styleCount)
      damaged(what + " refers to style \"" + a.value() + "\", but there are " + std::to_string(styleCount));
  };

  pugi::xml_node format = Child(root, "sheetFormatPr");
  defaultRowHeight = 15;
  if (pugi::xml_attribute h = format.attribute("defaultRowHeight")) {
    const auto v = ParseDouble(h.value());
    if (!v || *v < 0 || *v > kMaxRowHeight) damaged("the default row height \"" + std::string(h.value()) + "\" is no height");
    defaultRowHeight = *v;
  }
  zeroHeight = Flag(format.attribute("zeroHeight"));
  const auto base = ParseDouble(format.attribute("baseColWidth").value());
  const auto width = ParseDouble(format.attribute("defaultColWidth").value());
  // Unlike the widths of single columns, an unusable default is not refused. It is worked out from
  // baseColWidth instead, or from 8 characters when that is unusable too.
  defaultStoredWidth = width && *width >= 0 && *width <= kMaxStoredWidth
                           ? *width
                           : DefaultStoredWidth(base && *base >= 0 && *base <= 255 ? *base : 8, styles.digitWidth);

  for (pugi::xml_node col : Child(root, "cols").children()) {
    if (!Is(col, "col")) continue;
    const auto min = ParseCount(col.attribute("min").value()), max = ParseCount(col.attribute("max").value());
    if (!min || !max || *min < 1 || *max > kMaxColumns || *min > *max)
      damaged("a column range \"" + std::string(col.attribute("min").value()) + ":" + col.attribute("max").value() +
              "\" is beyond the sheet's " + std::to_string(kMaxColumns) + " columns");
    if (pugi::xml_attribute w = col.attribute("width")) {
      const auto v = ParseDouble(w.value());
      if (!v || *v < 0 || *v > kMaxStoredWidth) damaged("the column width \"" + std::string(w.value()) + "\" is no width");
    }
    checkStyle(col, "style", "columns " + std::to_string(*min) + " to " + std::to_string(*max));
    cols.push_back({static_cast<int32_t>(*min), static_cast<int32_t>(*max), col});
  }

  sheetData = Child(root, "sheetData");
  if (!sheetData) damaged("it has no cell data (sheetData)");
  const auto& texts = book->strings.texts;
  int64_t prevRow = 0;
  for (pugi::xml_node row : sheetData.children()) {
    if (!Is(row, "row")) continue;
    // A row without a number follows the row before it: after row 7 it becomes row 8.
    int64_t r = prevRow + 1;
    if (pugi::xml_attribute ra = row.attribute("r")) {
      const auto v = ParseCount(ra.value());
      if (!v || *v < 1 || *v > kMaxRows)
        damaged("row \"" + std::string(ra.value()) + "\" is beyond the sheet's " + std::to_string(kMaxRows) + " rows");
      r = *v;
    } else if (r > kMaxRows) {
      damaged("it has more than " + std::to_string(kMaxRows) + " rows");
    } else {
      SetAttr(row, "r", std::to_string(r));  // every row carries its number from here on
    }
    const auto row32 = static_cast<int32_t>(r);
    // Tested before the row is stored, since the assignment below would silently replace the
    // earlier one.
    if (rows.count(row32)) damaged("row " + std::to_string(r) + " appears twice");
    checkStyle(row, "s", "row " + std::to_string(r));
    if (pugi::xml_attribute h = row.attribute("ht")) {
      const auto v = ParseDouble(h.value());
      if (!v || *v < 0 || *v > kMaxRowHeight)
        damaged("row " + std::to_string(r) + " has the height \"" + h.value() + "\", which is no height");
    }
    rows[row32] = row;
    prevRow = r;
    int64_t prevCol = 0;
    for (pugi::xml_node c : row.children()) {
      if (!Is(c, "c")) continue;
      // Without a reference of its own a cell stands right of the one before it: after C4 comes
      // D4. The guess may lie one past the last column, which is an error only when the cell has
      // no "r" to replace it.
      CellRef ref{row32, static_cast<int32_t>(prevCol + 1)};
      if (pugi::xml_attribute ca = c.attribute("r")) {
        const auto v = TryParseA1(ca.value());
        if (!v) damaged("the cell reference \"" + std::string(ca.value()) + "\" is malformed or beyond the sheet's limits");
        if (v->row != row32) damaged("cell " + std::string(ca.value()) + " stands in row " + std::to_string(r));
        ref = *v;
      } else if (ref.column > kMaxColumns) {
        damaged("row " + std::to_string(r) + " has more than " + std::to_string(kMaxColumns) + " cells");
      } else {
        SetAttr(c, "r", A1(ref));
      }
      const std::string name = A1(ref);
      // emplace leaves the table alone and returns false when the key is there already, so one
      // call both stores the cell and finds duplicates.
      if (!cells.emplace(Key(ref.row, ref.column), c).second) damaged("cell " + name + " appears twice");
      prevCol = ref.column;
      checkStyle(c, "s", "cell " + name);
      const std::string t = c.attribute("t").value();
      const std::string v = Child(c, "v").text().get();
      // Each type's value is tested here so that Decode can use it untested. Empty values pass,
      // since Decode turns them into empty cells or empty text.
      if (t == "s") {
        const auto index = ParseCount(v);
        if (!v.empty() && (!index || static_cast<size_t>(*index) >= texts.size()))
          damaged("cell " + name + " refers to shared string \"" + v + "\", but there are " + std::to_string(texts.size()));
      } else if (t.empty() || t == "n") {
        if (!v.empty() && !ParseDouble(v)) damaged("cell " + name + " holds \"" + v + "\", which is no number");
      } else if (t == "b") {
        if (!v.empty() && v != "0" && v != "1" && v != "true" && v != "false")
          damaged("cell " + name + " holds \"" + v + "\", which is no truth value");
      } else if (t == "d") {
        if (!v.empty() && !ParseIsoDate(v)) damaged("cell " + name + " holds \"" + v + "\", which is no date");
      } else if (t != "e" && t != "str" && t != "inlineStr") {
        damaged("cell " + name + " has the unknown type \"" + t + "\"");
      }
      pugi::xml_node f = Child(c, "f");
      if (pugi::xml_attribute fr = f.attribute("ref")) {
        const auto range = TryParseRange(fr.value());
        // Renumber moves a cell and its range by the same distance, so this still holds when Index
        // runs after a row edit.
        if (!range || range->first != ref)
          damaged("the formula of cell " + name + " covers \"" + fr.value() + "\", which does not start at it");
        // Kept for CheckWhole, which refuses row edits that would cut such a range.
        groups.push_back(*range);
      }
      if (std::string_view(f.attribute("t").value()) == "shared") {
        const auto si = ParseCount(f.attribute("si").value());
        if (!si) damaged("the shared formula of cell " + name + " has no index");
        // The highest index in use, above which CopyRows numbers the shared formulas of its
        // copies.
        maxShared = std::max(maxShared, *si);
      }
    }
  }

  for (pugi::xml_node m : Child(root, "mergeCells").children()) {
    if (!Is(m, "mergeCell")) continue;
    const auto range = TryParseRange(m.attribute("ref").value());
    if (!range)
      damaged("the merged range \"" + std::string(m.attribute("ref").value()) +
              "\" is malformed or beyond the sheet's limits");
    merges.emplace_back(*range, m);
  }
  for (pugi::xml_node b : Child(root, "rowBreaks").children()) {
    if (!Is(b, "brk")) continue;
    const auto id = ParseCount(b.attribute("id").value());
    if (!id || *id > kMaxRows)
      damaged("a page break after row \"" + std::string(b.attribute("id").value()) + "\" is beyond the sheet");
    breaks.emplace_back(static_cast<int32_t>(*id), b);
  }
  // RowBreaks hands the list out in this order, whatever the order in the document.
  std::sort(breaks.begin(), breaks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace detail

using detail::SheetData;

Sheet::Sheet(std::shared_ptr<detail::Book> book, std::shared_ptr<SheetData> sheet)
    : book_(std::move(book)), sheet_(std::move(sheet)) {}

// Reads and edits go through here, so a Sheet still held after its sheet was dropped raises an
// error instead of showing old content.
SheetData& Sheet::Data() const {
  if (sheet_->dropped) vb::Raise(vb::kErrSubscript, "the sheet \"" + sheet_->name + "\" was dropped from " + book_->label);
  return *sheet_;
}

// Editing methods call this before they touch a node, so a dropped sheet or a legacy workbook is
// refused with nothing changed.
SheetData& Sheet::Editable() const {
  SheetData& s = Data();
  if (book_->legacy) detail::BadArgument(book_->label + " is a legacy .xls workbook, which is read here but never written");
  return s;
}

// Does not go through Data, so the name of a dropped sheet can still be asked for.
const std::string& Sheet::Name() const { return sheet_->name; }

namespace detail {
namespace {

// A cell's value and text, as the spreadsheet shows them.
SheetData::Content Read(const SheetData& s, CellRef cell) {
  CheckCell(cell);
  // Legacy cells are stored as finished values and texts, with no XML to decode.
  if (s.book->legacy) {
    auto it = s.legacy.find(Key(cell.row, cell.column));
    return it == s.legacy.end() ? SheetData::Content{} : it->second;
  }
  auto it = s.cells.find(Key(cell.row, cell.column));
  // A cell the sheet does not list is empty, not an error; only a position outside the sheet
  // raises one.
  if (it == s.cells.end()) return {};
  const Decoded d = Decode(s, it->second);
  switch (d.kind) {
    case Decoded::Empty: return {};
    case Decoded::Text: return {d.text, d.text};
    case Decoded::Boolean: return {d.number != 0, d.number != 0 ? "TRUE" : "FALSE"};
    // The second argument is true for a serial from 0 up to 1, a time without a day.
    case Decoded::Date: return {d.date, DateTimeText(d.date, d.date.serial >= 0 && d.date.serial < 1)};
    case Decoded::Number:
      // The style decides whether a number is a date. When ToDate gives nothing for it, the plain
      // number is returned. DateText is dereferenced on the strength of ToDate's success, so both
      // must accept the same numbers.
      if (s.book->styles.IsDate(StyleOf(it->second)))
        if (auto date = ToDate(d.number, s.book->date1904)) return {*date, *DateText(d.number, s.book->date1904)};
      return {d.number, vb::CStr(d.number)};
  }
  return {};
}

}  // namespace
}  // namespace detail

std::string Sheet::Text(CellRef cell) const { return detail::Read(Data(), cell).text; }

vb::Variant Sheet::Value(CellRef cell) const { return detail::Read(Data(), cell).value; }

double Sheet::RowHeight(int32_t row) const {
  detail::CheckRows(row, row);
  const SheetData& s = Data();
  if (book_->legacy) return kLegacyRowHeight;
  auto it = s.rows.find(row);
  // zeroHeight hides only rows that the sheet does not list; a listed row goes by its own hidden
  // flag.
  if (it == s.rows.end()) return s.zeroHeight ? 0 : s.defaultRowHeight;
  // Tested before the height, because a hidden row may still carry the height it had.
  if (detail::Flag(it->second.attribute("hidden"))) return 0;
  if (auto ht = detail::ParseDouble(it->second.attribute("ht").value())) return *ht;
  return s.defaultRowHeight;
}

double Sheet::ColumnWidth(int32_t column) const {
  detail::CheckColumns(column, column);
  const SheetData& s = Data();
  if (book_->legacy) return kLegacyColumnWidth;
  const int digit = book_->styles.digitWidth;
  for (const auto& span : s.cols) {
    // The first range that holds the column decides. If it is neither hidden nor gives a width,
    // the loop ends and the sheet's default applies.
    if (column < span.min || column > span.max) continue;
    if (detail::Flag(span.node.attribute("hidden"))) return 0;
    if (auto w = detail::ParseDouble(span.node.attribute("width").value())) return detail::DisplayWidth(*w, digit);
    break;
  }
  // Stored widths include padding, so the default is converted like a column's own width.
  return detail::DisplayWidth(s.defaultStoredWidth, digit);
}

std::vector<CellRange> Sheet::MergedRanges() const {
  std::vector<CellRange> out;
  for (const auto& m : Data().merges) out.push_back(m.first);
  return out;
}

std::vector<int32_t> Sheet::RowBreaks() const {
  std::vector<int32_t> out;
  for (const auto& b : Data().breaks) out.push_back(b.first);
  return out;
}

// ---- editing ----

namespace detail {
namespace {

// Finds the cell's node or makes it, along with its row if need be, in ascending position. New
// nodes are entered in s.rows and s.cells, so callers need no Index afterwards.
pugi::xml_node EnsureCell(SheetData& s, CellRef cell) {
  if (auto it = s.cells.find(Key(cell.row, cell.column)); it != s.cells.end()) return it->second;
  pugi::xml_node row;
  if (auto it = s.rows.find(cell.row); it != s.rows.end()) {
    row = it->second;
  } else {
    const std::string q = Qualified(s.sheetData, "row");
    // The first row with a higher number: with rows 2 and 9 present, a new row 5 goes in front of
    // 9.
    auto next = s.rows.upper_bound(cell.row);
    row = next == s.rows.end() ? s.sheetData.append_child(q.c_str()) : s.sheetData.insert_child_before(q.c_str(), next->second);
    row.append_attribute("r").set_value(cell.row);
    s.rows[cell.row] = row;
  }
  // Stays null when no cell lies further right; the new cell then goes at the end of the row.
  pugi::xml_node before;
  for (pugi::xml_node c : row.children())
    if (Is(c, "c") && RefOf(c).column > cell.column) {
      before = c;
      break;
    }
  const std::string q = Qualified(s.sheetData, "c");
  pugi::xml_node c = before ? row.insert_child_before(q.c_str(), before) : row.append_child(q.c_str());
  c.append_attribute("r").set_value(A1(cell).c_str());
  // A new cell takes the format its row has, else its column's, as the spreadsheet does.
  int style = Flag(row.attribute("customFormat")) ? StyleOf(row) : 0;
  // Style 0 counts as no style, so a row format of 0 also gives way to the column's.
  if (!style)
    for (const auto& span : s.cols)
      if (cell.column >= span.min && cell.column <= span.max) style = StyleOf(span.node, "style");
  if (style) c.append_attribute("s").set_value(style);
  s.cells[Key(cell.row, cell.column)] = c;
  return c;
}

// Empties a cell for a new value, keeping its style; returns where the value goes.
pugi::xml_node ClearValue(pugi::xml_node c) {
  // Removes the formula as well as its result, and repeats in case a child stands there more than
  // once.
  for (const char* child : {"f", "v", "is"})
    while (pugi::xml_node n = Child(c, child)) c.remove_child(n);
  // The type describes the old value. SetText sets its own afterwards; SetNumber leaves it out,
  // which means a number.
  for (const char* attr : {"t", "cm", "vm"}) c.remove_attribute(attr);
  pugi::xml_node ext = Child(c, "extLst");
  const std::string q = Qualified(c, "v");
  // The format wants the value before extLst, so it cannot simply be appended when there is one.
  return ext ? c.insert_child_before(q.c_str(), ext) : c.append_child(q.c_str());
}

// Column elements covering exactly first..last, split and filled in where needed.
std::vector<pugi::xml_node> ColumnSpans(SheetData& s, int32_t first, int32_t last) {
  pugi::xml_node list = Child(s.root, "cols");
  // The format wants cols ahead of sheetData.
  if (!list) list = s.root.insert_child_before(Qualified(s.root, "cols").c_str(), s.sheetData);
  auto setRange = [](pugi::xml_node n, int32_t min, int32_t max) {
    SetAttr(n, "min", std::to_string(min));
    SetAttr(n, "max", std::to_string(max));
  };
  // Splits any element that crosses either end of the wanted range. With one element for 1 to 10
  // and a call for 3 to 5, edge 3 gives 1 to 2 and 3 to 10, then edge 6 cuts the latter into 3 to
  // 5 and 6 to 10.
  for (int32_t edge : {first, last + 1}) {
    for (pugi::xml_node n : list.children()) {
      if (!Is(n, "col")) continue;
      const auto min = static_cast<int32_t>(*ParseCount(n.attribute("min").value()));
      const auto max = static_cast<int32_t>(*ParseCount(n.attribute("max").value()));
      if (min < edge && edge <= max) {
        // A full copy, so both halves keep the width, style and other attributes of the element
        // that was split.
        pugi::xml_node rest = list.insert_copy_after(n, n);
        setRange(n, min, edge - 1);
        setRange(rest, edge, max);
        break;
      }
    }
  }
  std::vector<std::pair<int32_t, pugi::xml_node>> all;
  for (pugi::xml_node n : list.children())
    if (Is(n, "col")) all.emplace_back(static_cast<int32_t>(*ParseCount(n.attribute("min").value())), n);
  // The gaps are found by walking upwards, and Index does not insist that the elements stand in
  // order.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<pugi::xml_node> out;
  int32_t next = first;
  // Adds an element for the gap from next to `to`, or nothing if there is none. For columns 3 to 8
  // with only 5 to 6 present, the calls add 3 to 4 and then 7 to 8.
  auto fill = [&](int32_t to) {
    if (next > to) return;
    pugi::xml_node n = list.append_child(Qualified(list, "col").c_str());
    setRange(n, next, to);
    // The sheet's default width is written out, so a column that only gets a style stays as wide
    // as it was.
    SetAttr(n, "width", NumberText(s.defaultStoredWidth));
    out.push_back(n);
  };
  for (const auto& [min, n] : all) {
    const auto max = static_cast<int32_t>(*ParseCount(n.attribute("max").value()));
    // After the splits an element lies wholly inside the range or wholly outside it, so this
    // leaves out just the ones outside.
    if (max < first || min > last) continue;
    fill(min - 1);
    out.push_back(n);
    next = max + 1;
  }
  fill(last);
  // Columns in ascending order, as the format wants them.
  all.clear();
  // Collected again, because fill has appended elements that the first list lacks. append_move
  // relinks the same nodes, so the handles in out stay valid.
  for (pugi::xml_node n : list.children())
    if (Is(n, "col")) all.emplace_back(static_cast<int32_t>(*ParseCount(n.attribute("min").value())), n);
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [min, n] : all) list.append_move(n);
  return out;
}

// Ranges that must move whole: merged cells and shared or array formulas.
void CheckWhole(const SheetData& s, int32_t first, int32_t last, int32_t insertAt) {
  // For rows 5 to 8, A7:B9 overlaps the block without lying inside it and is refused, while A5:B6
  // goes along whole.
  auto check = [&](const CellRange& r, const char* what) {
    const bool overlaps = r.first.row <= last && r.last.row >= first;
    const bool inside = r.first.row >= first && r.last.row <= last;
    if (overlaps && !inside)
      BadArgument("the " + std::string(what) + " " + RangeText(r) + " of " + s.Where() + " crosses the edge of rows " +
                  std::to_string(first) + " to " + std::to_string(last));
    // With insertAt 7, A6:B8 would be torn apart, but A7:B8 starts at the insertion and moves down
    // whole. DeleteRows passes 0 to skip this test.
    if (insertAt > 0 && r.first.row < insertAt && r.last.row >= insertAt)
      BadArgument("the " + std::string(what) + " " + RangeText(r) + " of " + s.Where() +
                  " would be cut by rows inserted at row " + std::to_string(insertAt));
  };
  for (const auto& m : s.merges) check(m.first, "merged range");
  for (const auto& g : s.groups) check(g, "formula range");
}

// Merges and breaks may lie below the last listed row, and they move with the rest, so they count
// when CopyRows looks for room.
int32_t LastUsedRow(const SheetData& s) {
  int32_t last = s.rows.empty() ? 0 : s.rows.rbegin()->first;
  for (const auto& m : s.merges) last = std::max(last, m.first.last.row);
  for (const auto& b : s.breaks) last = std::max(last, b.first);
  return last;
}

// Rows from `from` on (with their merges and breaks) move by delta.
void ShiftRows(SheetData& s, int32_t from, int32_t delta) {
  // Only the XML changes: the keys of s.rows and the numbers in s.merges and s.breaks stay old, so
  // Index must run before they are used again.
  for (auto it = s.rows.lower_bound(from); it != s.rows.end(); ++it) Renumber(it->second, it->first + delta);
  // Testing the first row is enough, because CheckWhole has already refused ranges that reach
  // across the edge.
  for (auto& [range, node] : s.merges)
    if (range.first.row >= from) node.attribute("ref").set_value(RangeText(Moved(range, delta)).c_str());
  for (auto& [id, node] : s.breaks)
    if (id >= from) node.attribute("id").set_value(id + delta);
}

void SortRows(SheetData& s) {
  std::vector<std::pair<int64_t, pugi::xml_node>> all;
  for (pugi::xml_node r : s.sheetData.children())
    if (Is(r, "row")) all.emplace_back(*ParseCount(r.attribute("r").value()), r);
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Each row is moved to the end in turn, so after the last one they stand in ascending order.
  // CopyRows needs this because it appends its copies behind all other rows.
  for (const auto& [n, r] : all) s.sheetData.append_move(r);
}

void SortBreaks(pugi::xml_node list) {
  std::vector<std::pair<int64_t, pugi::xml_node>> all;
  for (pugi::xml_node b : list.children())
    if (Is(b, "brk")) all.emplace_back(*ParseCount(b.attribute("id").value()), b);
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [n, b] : all) list.append_move(b);
}

void CheckText(std::string_view text) {
  if (!vb::IsValidUtf8(text)) BadArgument("the text for a cell is not valid UTF-8");
  size_t chars = 0;
  // Counts the bytes that begin a character and skips UTF-8 continuation bytes, so a two-byte
  // letter counts once. This only works on valid UTF-8, which is tested first.
  for (char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (chars > kMaxTextChars)
    BadArgument("a cell holds at most " + std::to_string(kMaxTextChars) + " characters, not " + std::to_string(chars));
}

}  // namespace
}  // namespace detail

void Sheet::SetText(CellRef cell, std::string_view text) {
  detail::CheckCell(cell);
  SheetData& s = Editable();
  detail::CheckText(text);
  // The cell stores an index into the shared strings, not the text. Add comes after the checks, so
  // a refused call leaves no unused string behind.
  const int index = book_->Strings().Add(text);
  pugi::xml_node c = detail::EnsureCell(s, cell);
  pugi::xml_node v = detail::ClearValue(c);
  // Has to follow ClearValue, which removes the type.
  c.append_attribute("t").set_value("s");
  v.text().set(index);
  s.dirty = true;
  book_->edited = true;  // it may have held a formula
}

void Sheet::SetNumber(CellRef cell, double value) {
  detail::CheckCell(cell);
  SheetData& s = Editable();
  // Refuses NaN and the infinities before EnsureCell could make a cell that then gets no value.
  if (!std::isfinite(value)) detail::BadArgument("a cell cannot hold " + vb::CStr(value));
  pugi::xml_node c = detail::EnsureCell(s, cell);
  detail::ClearValue(c).text().set(detail::NumberText(value).c_str());
  s.dirty = true;
  book_->edited = true;
}

void Sheet::SetColumnFormat(int32_t first, int32_t last, std::string_view numberFormat) {
  detail::CheckColumns(first, last);
  SheetData& s = Editable();
  if (numberFormat.empty() || numberFormat.size() > 255 || !vb::IsValidUtf8(numberFormat))
    detail::BadArgument("\"" + std::string(numberFormat) + "\" is not a number format");
  detail::Styles& styles = book_->StylesForEdit();
  const int id = styles.FormatId(numberFormat);
  // The column elements hold the format for cells made later; EnsureCell takes it from there.
  for (pugi::xml_node n : detail::ColumnSpans(s, first, last))
    detail::SetAttr(n, "style", std::to_string(styles.WithFormat(detail::StyleOf(n, "style"), id)));
  // Cells with a style of their own do not follow the column, so each existing cell in the range
  // is changed too, starting from the style it has now.
  for (auto& [key, c] : s.cells) {
    // The low 16 bits of a cell's key are its column.
    const auto column = static_cast<int32_t>(key & 0xFFFF);
    if (column >= first && column <= last) detail::SetAttr(c, "s", std::to_string(styles.WithFormat(detail::StyleOf(c), id)));
  }
  s.dirty = true;
  // ColumnSpans may have split or added elements, so the ranges in s.cols no longer match the XML.
  s.Index();
}

void Sheet::SetColumnWidth(int32_t first, int32_t last, double characters) {
  detail::CheckColumns(first, last);
  SheetData& s = Editable();
  // Written as a negated range test so that NaN, which fails every comparison, is refused as well.
  if (!(characters >= 0 && characters <= 255))
    detail::BadArgument("a column is 0 to 255 characters wide, not " + vb::CStr(characters));
  const double stored = detail::StoredWidth(characters, book_->styles.digitWidth);
  for (pugi::xml_node n : detail::ColumnSpans(s, first, last)) {
    detail::SetAttr(n, "width", detail::NumberText(stored));
    detail::SetAttr(n, "customWidth", "1");
    // Width 0 hides the columns and any other width shows them again; without the removal
    // ColumnWidth would go on answering 0.
    if (characters == 0) detail::SetAttr(n, "hidden", "1");
    else n.remove_attribute("hidden");
  }
  s.dirty = true;
  s.Index();
}

// Inserts a copy of rows first to last at target and moves what stood there down. The block is
// taken before the shift, so target may lie inside it: copying 2 to 4 to row 3 gives old row 2,
// the copies at 3 to 5, and old rows 3 and 4 at 6 and 7.
void Sheet::CopyRows(int32_t first, int32_t last, int32_t target) {
  detail::CheckRows(first, last);
  detail::CheckRows(target, target);
  SheetData& s = Editable();
  const int32_t height = last - first + 1;
  detail::CheckWhole(s, first, last, target);
  const int32_t lastUsed = detail::LastUsedRow(s);
  // The copy itself must fit, and so must the used rows it pushes down. Rows that end above target
  // do not move and need no room.
  if (target + height - 1 > kMaxRows || (lastUsed >= target && lastUsed + height > kMaxRows))
    detail::BadArgument("there is no room in " + s.Where() + " for " + std::to_string(height) + " more rows");

  // What the block holds, taken before anything moves.
  pugi::xml_document block;
  // The copies keep their old row numbers, from which the new ones are worked out below.
  for (auto it = s.rows.lower_bound(first); it != s.rows.end() && it->first <= last; ++it) block.append_copy(it->second);
  std::vector<CellRange> blockMerges;
  for (const auto& m : s.merges)
    if (m.first.first.row >= first && m.first.last.row <= last) blockMerges.push_back(m.first);
  pugi::xml_document blockBreaks;
  for (const auto& b : s.breaks)
    if (b.first >= first && b.first <= last) blockBreaks.append_copy(b.second);

  // Opens a gap of height rows at target for the copies.
  detail::ShiftRows(s, target, height);
  const int32_t offset = target - first;
  // With a highest index of 4, shared is 5, so the copy of group 0 becomes group 5 and that of
  // group 2 becomes group 7, none of them in use yet.
  const int64_t shared = s.maxShared + 1;
  for (pugi::xml_node r : block.children()) {
    pugi::xml_node copy = s.sheetData.append_copy(r);
    // Copying row 3 of block 2 to 4 to target 10 gives offset 8 and so row 11.
    detail::Renumber(copy, static_cast<int32_t>(*detail::ParseCount(copy.attribute("r").value())) + offset);
    // Shared formulas of the copy form groups of their own.
    for (pugi::xml_node c : copy.children()) {
      pugi::xml_node f = detail::Child(c, "f");
      if (std::string_view(f.attribute("t").value()) == "shared")
        f.attribute("si").set_value(*detail::ParseCount(f.attribute("si").value()) + shared);
    }
  }
  detail::SortRows(s);
  if (pugi::xml_node list = detail::Child(s.root, "mergeCells"); list && !blockMerges.empty()) {
    for (const auto& m : blockMerges)
      list.append_child(detail::Qualified(list, "mergeCell").c_str())
          .append_attribute("ref")
          .set_value(detail::RangeText(detail::Moved(m, offset)).c_str());
    detail::CountMerges(list);
  }
  // The copied breaks still carry old row numbers, as they were taken before the shift, so the
  // same offset fits them.
  if (pugi::xml_node list = detail::Child(s.root, "rowBreaks"); list && blockBreaks.first_child()) {
    for (pugi::xml_node b : blockBreaks.children()) {
      pugi::xml_node copy = list.append_copy(b);
      copy.attribute("id").set_value(*detail::ParseCount(copy.attribute("id").value()) + offset);
    }
    detail::SortBreaks(list);
    detail::CountBreaks(list);
  }
  s.dirty = true;
  book_->edited = true;
  // The tables still describe the sheet before the insertion, and the copied rows, merges and
  // breaks are not in them yet.
  s.Index();
}

void Sheet::DeleteRows(int32_t first, int32_t last) {
  detail::CheckRows(first, last);
  SheetData& s = Editable();
  const int32_t height = last - first + 1;
  // Comes before the first removal, so a range that crosses the edge leaves the sheet as it was.
  detail::CheckWhole(s, first, last, 0);

  // Walks the table rather than the XML children, so removing a node does not disturb the loop.
  for (auto it = s.rows.lower_bound(first); it != s.rows.end() && it->first <= last; ++it) s.sheetData.remove_child(it->second);
  if (pugi::xml_node list = detail::Child(s.root, "mergeCells")) {
    for (const auto& [range, node] : s.merges)
      if (range.first.row >= first && range.last.row <= last) list.remove_child(node);
    // A list that has become empty is removed whole rather than kept with a count of 0.
    if (!detail::Child(list, "mergeCell")) s.root.remove_child(list);
    else detail::CountMerges(list);
  }
  if (pugi::xml_node list = detail::Child(s.root, "rowBreaks")) {
    for (const auto& [id, node] : s.breaks)
      if (id >= first && id <= last) list.remove_child(node);
    if (!detail::Child(list, "brk")) s.root.remove_child(list);
    else detail::CountBreaks(list);
  }
  // What was removed is gone from the index too, so the shift sees only what stays.
  std::erase_if(s.rows, [&](const auto& r) { return r.first >= first && r.first <= last; });
  std::erase_if(s.merges, [&](const auto& m) { return m.first.first.row >= first && m.first.last.row <= last; });
  std::erase_if(s.breaks, [&](const auto& b) { return b.first >= first && b.first <= last; });
  // Closes the gap: after deleting rows 3 to 5, height is 3 and row 6 becomes row 3.
  detail::ShiftRows(s, last + 1, -height);
  s.dirty = true;
  book_->edited = true;
  // The shift changed numbers only in the XML; this brings the tables back in line with it.
  s.Index();
}

}  // namespace kv::xlsx
