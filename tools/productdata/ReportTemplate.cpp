// The structure reports' template workbook, KvCAD/DB/设计报表.xlsx: five sheets, each holding
// one template block (the printed page: title, headings, data rows and the footer with its
// title block) that the reports copy once per page.
//
//   kv_report_template OUT.xlsx
//
// Every block prints as one A4 page at 100 % and ends with a manual page break. The cells the
// reports fill are fixed: data columns and rows, header cells and the page and count captions.
// The same bytes every build (fixed zip times, parts in a fixed order).
#include <zip.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/Files.h"

namespace {

// Cell formats of styles.xml, by index.
enum Style {
  // The values are positions in the cellXfs list of kStyles, so an entry added or moved there
  // needs the same change here. kPlain and kTitle are the two formats without borders.
  kPlain = 0,
  kTitle = 1,    // the sheet's title above the table
  kHeading = 2,  // column headings
  kText = 3,     // data text
  kNumber = 4,   // data quantities
  kLabel = 5,    // footer labels
  kValue = 6,    // footer values the reports write
  kBlock = 7,    // the title block's name of the form
};

// Letters are digits 1 to 26 in base 26, with no zero: "AN" gives 1 * 26 + 14 = 40. Upper-case
// letters are expected, and an empty string gives 0.
int ColumnNumber(const std::string& letters) {
  int n = 0;
  for (char c : letters) n = n * 26 + (c - 'A' + 1);
  return n;
}

// The inverse of ColumnNumber, built from the last letter backwards. Taking 1 off before dividing
// makes up for the missing zero digit: 40 gives 39 % 26 = 13, "N", then 39 / 26 = 1, "A", so "AN";
// 26 gives "Z" and stops. Zero gives an empty string.
std::string ColumnLetters(int n) {
  std::string s;
  for (; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

// Both numbers count from 1, as in the sheet itself, so column 0 is free to serve as a lower bound
// when a row's cells are looked up.
struct Ref {
  int row, column;
};

// Splits a reference where its capital letters end: "AN24" gives row 24, column 40. A reference
// without a row number makes std::stoi throw, which ends the program through the handler in main.
Ref ParseRef(const std::string& a1) {
  size_t i = 0;
  while (i < a1.size() && a1[i] >= 'A' && a1[i] <= 'Z') ++i;
  return {std::stoi(a1.substr(i)), ColumnNumber(a1.substr(0, i))};
}

// Works byte by byte, which suits UTF-8 because the bytes of a multi-byte character never equal an
// ASCII one. The quote is escaped too, since a sheet's name goes into an attribute.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// A cell with empty text is still written, with its style alone; that is how blank value boxes and
// the covered cells of a merged range get their borders.
struct CellSpec {
  int style = kPlain;
  std::string text;
};

// Collects one sheet's heights, boxes and merges in memory and turns them into worksheet XML in
// Xml. Boxes may be added in whatever order, because the maps sort rows and columns into the order
// the file format wants.
class SheetSpec {
 public:
  // blockRows is both the number of rows written and the row after which the page breaks. The
  // number of widths sets the last column, so boxes must stay within the two.
  SheetSpec(std::string name, bool landscape, int blockRows, std::vector<double> widths)
      : name_(std::move(name)), landscape_(landscape), blockRows_(blockRows), widths_(std::move(widths)) {}

  // A later call replaces the height of a row set before; a row never named falls back to the
  // sheet's default height.
  void Height(int first, int last, double points) {
    for (int r = first; r <= last; ++r) heights_[r] = points;
  }
  // A range given its style throughout (so a merged range shows its borders), merged when it
  // is more than one cell, the text in its top-left cell.
  void Box(const std::string& range, int style, const std::string& text = {}) {
    // Without a colon the whole string is one reference and both corners are the same cell, so the
    // loops below run once and no merge is recorded.
    const size_t colon = range.find(':');
    const Ref a = ParseRef(range.substr(0, colon));
    const Ref b = colon == std::string::npos ? a : ParseRef(range.substr(colon + 1));
    // This replaces whatever the cells held, text included, so the text has to be set after the
    // loops. Boxes that overlap would lose the earlier one's content here.
    for (int r = a.row; r <= b.row; ++r)
      for (int c = a.column; c <= b.column; ++c) cells_[{r, c}] = {style, {}};
    cells_[{a.row, a.column}].text = text;
    // The list is not checked for overlaps, and spreadsheet programs reject a sheet whose merged
    // ranges overlap, so the boxes of a sheet must be kept apart.
    if (colon != std::string::npos) merges_.push_back(range);
  }
  // The same boxes on every data row: each entry is "FIRST:LAST" (or one column) and a style.
  void DataRows(int first, int last, const std::vector<std::pair<std::string, int>>& columns) {
    // Each row gets merges of its own, so a group of columns becomes one cell per row and not one
    // tall cell.
    for (int r = first; r <= last; ++r)
      for (const auto& [cols, style] : columns) {
        const size_t colon = cols.find(':');
        // The row number is put behind each column name: "A:C" on row 3 becomes "A3:C3", which is
        // merged, while "K" becomes "K3", which is not.
        const std::string range = colon == std::string::npos
                                      ? cols + std::to_string(r)
                                      : cols.substr(0, colon) + std::to_string(r) + ":" + cols.substr(colon + 1) + std::to_string(r);
        Box(range, style);
      }
  }

  const std::string& Name() const { return name_; }

  // The string table and its index belong to the caller and are shared by the sheets. This call
  // adds to them, so the shared strings part can be written only after the last sheet's XML.
  std::string Xml(std::vector<std::string>& strings, std::map<std::string, int>& index, bool selected) const {
    // Gives a text its place in the shared table, adding it on first use. The first text gets 0,
    // and a repeated one gets its earlier number, so it is stored once.
    auto stringIndex = [&](const std::string& t) {
      auto it = index.find(t);
      if (it != index.end()) return it->second;
      strings.push_back(t);
      return index[t] = static_cast<int>(strings.size()) - 1;
    };
    const int lastColumn = static_cast<int>(widths_.size());
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    // The range comes from the declared size and not from the cells present: 40 widths and 31 rows
    // give "A1:AN31".
    x += "<dimension ref=\"A1:" + ColumnLetters(lastColumn) + std::to_string(blockRows_) + "\"/>";
    x += std::string("<sheetViews><sheetView ") + (selected ? "tabSelected=\"1\" " : "") + "workbookViewId=\"0\"/></sheetViews>";
    x += "<sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    // Columns count from 1 in the file and from 0 in widths_, hence the c - 1.
    for (int c = 1; c <= lastColumn; ++c)
      x += "<col min=\"" + std::to_string(c) + "\" max=\"" + std::to_string(c) + "\" width=\"" + Number(widths_[c - 1]) +
           "\" customWidth=\"1\"/>";
    x += "</cols><sheetData>";
    // A row is written even when it holds no cells, so its height is not lost.
    for (int r = 1; r <= blockRows_; ++r) {
      x += "<row r=\"" + std::to_string(r) + "\"";
      if (auto h = heights_.find(r); h != heights_.end()) x += " ht=\"" + Number(h->second) + "\" customHeight=\"1\"";
      x += ">";
      // Cells are sorted by row, then column, and columns start at 1, so {r, 0} falls just before
      // the row's first cell. The walk ends at the next row and yields columns in ascending order,
      // as the format requires.
      for (auto it = cells_.lower_bound({r, 0}); it != cells_.end() && it->first.first == r; ++it) {
        const std::string ref = ColumnLetters(it->first.second) + std::to_string(r);
        x += "<c r=\"" + ref + "\" s=\"" + std::to_string(it->second.style) + "\"";
        if (it->second.text.empty()) {
          x += "/>";
        } else {
          // The type "s" says that the value is an index into the shared strings and not the text
          // itself.
          x += " t=\"s\"><v>" + std::to_string(stringIndex(it->second.text)) + "</v></c>";
        }
      }
      x += "</row>";
    }
    x += "</sheetData><mergeCells count=\"" + std::to_string(merges_.size()) + "\">";
    for (const auto& m : merges_) x += "<mergeCell ref=\"" + m + "\"/>";
    x += "</mergeCells>";
    // The worksheet schema fixes the order of these elements: merges, print options, margins, page
    // set-up, then row breaks. Moving one can make a spreadsheet program report the file as
    // damaged.
    x += "<printOptions horizontalCentered=\"1\"/>";
    x += "<pageMargins left=\"0.4\" right=\"0.4\" top=\"0.4\" bottom=\"0.4\" header=\"0.2\" footer=\"0.2\"/>";
    // The scale is fixed and nothing is fitted to the page, so widths and heights must themselves
    // stay within the printable area. The landscape sheet's rows add up to 24 + 18 + 21 * 15 + 8 *
    // 18 = 501 points, out of about 537 between the margins.
    x += std::string("<pageSetup paperSize=\"9\" scale=\"100\" orientation=\"") + (landscape_ ? "landscape" : "portrait") + "\"/>";
    // The id is the row above the break, so with 31 rows the next page starts at row 32. The max
    // is the last column counted from 0, which makes the break span the sheet's full width.
    x += "<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"" + std::to_string(blockRows_) +
         "\" max=\"16383\" man=\"1\"/></rowBreaks>";
    x += "</worksheet>";
    return x;
  }

 private:
  // "%g" drops trailing zeros and keeps six significant digits: 2.5 stays "2.5" and 24.0 becomes
  // "24". The program leaves the C locale in place, so the decimal sign is a point, as XML needs.
  static std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }

  std::string name_;
  bool landscape_;
  int blockRows_;
  std::vector<double> widths_;
  std::map<int, double> heights_;
  // Keyed by {row, column}; Xml relies on this order to write the cells in sequence.
  std::map<std::pair<int, int>, CellSpec> cells_;
  std::vector<std::string> merges_;
};

// Expands runs of {count, width} to one width per column: {3, 4}, {5, 3} gives three columns of 4
// followed by five of 3. The counts must add up to the sheet's last column.
std::vector<double> Widths(const std::vector<std::pair<int, double>>& runs) {
  std::vector<double> w;
  for (const auto& [count, width] : runs) w.insert(w.end(), count, width);
  return w;
}

// 零件明细表: landscape, 31 rows; data rows 3 to 23 (code A, name D, quantity I, total K,
// material L, where used AN); the title block from row 24.
SheetSpec PartDetail() {
  // The runs add up to 40 columns, A to AN. The narrow ones from Q to AM form a single remarks
  // cell in the data rows but are divided differently in the footer, so changing a width there
  // alters both.
  SheetSpec s("零件明细表", true, 31,
              Widths({{3, 4}, {5, 3}, {2, 2.5}, {1, 6}, {5, 2.2}, {4, 1}, {12, 1.2}, {6, 1.4}, {1, 9}, {1, 24}}));
  s.Height(1, 1, 24);
  s.Height(2, 2, 18);
  s.Height(3, 23, 15);
  s.Height(24, 31, 18);
  s.Box("A1:AN1", kTitle, "零 件 明 细 表");
  for (const auto& [range, text] : std::vector<std::pair<std::string, std::string>>{
           {"A2:C2", "代号"}, {"D2:H2", "名称"}, {"I2:J2", "数量"}, {"K2", "总数量"}, {"L2:P2", "材料"},
           {"Q2:AM2", "备注"}, {"AN2", "所属部件及备注"}})
    s.Box(range, kHeading, text);
  // The groups repeat the heading ranges above, which keeps the vertical lines of the table in one
  // piece; a group changed here has to change there too.
  s.DataRows(3, 23, {{"A:C", kText}, {"D:H", kText}, {"I:J", kNumber}, {"K", kNumber}, {"L:P", kText},
                     {"Q:AM", kText}, {"AN", kText}});
  const char* signs[] = {"编制", "校对", "审核", "批准"};
  // Each signature takes two rows: k = 0 gives 24 and 25, k = 3 gives 30 and 31, the last of the
  // block. These boxes fill columns A to T.
  for (int k = 0; k < 4; ++k) {
    const std::string a = std::to_string(24 + 2 * k), b = std::to_string(25 + 2 * k);
    s.Box("A" + a + ":C" + b, kLabel, signs[k]);
    s.Box("D" + a + ":H" + b, kValue);
    s.Box("I" + a + ":K" + b, kLabel, "日期");
    s.Box("L" + a + ":T" + b, kValue);
  }
  // From here the boxes cover U24 to AN31 without gaps or overlaps, next to the signatures.
  // Resizing one means resizing its neighbours, or borders go missing or merges collide.
  s.Box("U24:AF27", kBlock, "零件明细表");
  s.Box("U28:Z29", kLabel, "第   页");
  s.Box("AA28:AF29", kLabel, "共   页");
  s.Box("U30:AF31", kValue);
  s.Box("AG24:AL25", kLabel, "部件代号");
  s.Box("AM24:AN25", kValue);
  s.Box("AG26:AL27", kLabel, "上级部件");
  s.Box("AM26:AN27", kValue);
  s.Box("AG28:AL29", kLabel, "产品代号");
  s.Box("AM28:AN29", kValue);
  s.Box("AG30:AN31", kValue);
  return s;
}

// 外购件汇总表 and 标准件汇总表: portrait, 47 rows; data rows 3 to 41; company M42, the
// browsed assembly M46, page caption H46, count caption K46.
void SummaryFooter(SheetSpec& s, const std::string& last, const std::string& title) {
  // Shared by two sheets that differ in their right-hand columns: A to L are divided the same way
  // in both, and the boxes from M run to `last`, "P" or "R". It starts at row 42, so the caller's
  // data rows must end at 41.
  s.Box("A42:L45", kBlock, title);
  s.Box("M42:" + last + "43", kValue);
  s.Box("M44:" + last + "45", kLabel, "部件代号");
  s.Box("A46:C47", kLabel, "编制");
  s.Box("D46:G47", kValue);
  s.Box("H46:J47", kLabel, "第   页");
  s.Box("K46:L47", kLabel, "共   页");
  s.Box("M46:" + last + "47", kValue);
}

SheetSpec BoughtSummary() {
  // The two equal runs of six are the column groups A to F and G to L, kept apart so that either
  // can be resized alone. With the four single columns they make 16, A to P.
  SheetSpec s("外购件汇总表", false, 47, Widths({{6, 2.6}, {6, 2.6}, {1, 15}, {1, 6}, {1, 6}, {1, 16}}));
  s.Height(1, 1, 24);
  s.Height(2, 2, 18);
  s.Height(3, 41, 15);
  s.Height(42, 47, 16);
  s.Box("A1:P1", kTitle, "外 购 件 汇 总 表");
  for (const auto& [range, text] : std::vector<std::pair<std::string, std::string>>{
           {"A2:F2", "代号及规格"}, {"G2:L2", "名称"}, {"M2", "所属部件"}, {"N2", "数量"}, {"O2", "总数量"}, {"P2", "备注"}})
    s.Box(range, kHeading, text);
  s.DataRows(3, 41, {{"A:F", kText}, {"G:L", kText}, {"M", kText}, {"N", kNumber}, {"O", kNumber}, {"P", kText}});
  // The footer takes rows 42 to 47, directly below the data rows, and its last column must match
  // the last of the 16 widths.
  SummaryFooter(s, "P", "外购件汇总表");
  return s;
}

SheetSpec StdSummary() {
  // The runs add up to 18 columns, A to R. Here M is the last of the name columns and not a column
  // of its own, yet the shared footer still begins its right-hand part there, so the footer's line
  // does not follow the table's.
  SheetSpec s("标准件汇总表", false, 47,
              Widths({{4, 3.2}, {5, 2.2}, {4, 3.2}, {1, 14}, {1, 4.5}, {1, 4.5}, {1, 5.5}, {1, 12}}));
  s.Height(1, 1, 24);
  s.Height(2, 2, 18);
  s.Height(3, 41, 15);
  s.Height(42, 47, 16);
  s.Box("A1:R1", kTitle, "标 准 件 汇 总 表");
  for (const auto& [range, text] : std::vector<std::pair<std::string, std::string>>{
           {"A2:D2", "标准代号"}, {"E2:I2", "规格"}, {"J2:M2", "名称"}, {"N2", "所属部件"}, {"O2", "序号"},
           {"P2", "数量"}, {"Q2", "总数量"}, {"R2", "备注"}})
    s.Box(range, kHeading, text);
  // Column O holds a sequence number and not a quantity; it uses kNumber because that format
  // centres the content.
  s.DataRows(3, 41, {{"A:D", kText}, {"E:I", kText}, {"J:M", kText}, {"N", kText}, {"O", kNumber}, {"P", kNumber},
                     {"Q", kNumber}, {"R", kText}});
  SummaryFooter(s, "R", "标准件汇总表");
  return s;
}

// 标准件明细表: portrait, 44 rows; data rows 3 to 38; company O39, the assembly R42, its
// parent R43, the product R44, count caption N42, page caption N44.
SheetSpec StdDetail() {
  // The runs add up to 22 columns, A to V, and follow the column groups of the headings one for
  // one.
  SheetSpec s("标准件明细表", false, 44, Widths({{1, 5}, {6, 2.8}, {5, 2.8}, {3, 5}, {3, 2.5}, {4, 4.5}}));
  s.Height(1, 1, 24);
  s.Height(2, 2, 18);
  s.Height(3, 38, 15);
  s.Height(39, 44, 18);
  s.Box("A1:V1", kTitle, "标 准 件 明 细 表");
  for (const auto& [range, text] : std::vector<std::pair<std::string, std::string>>{
           {"A2", "序号"}, {"B2:G2", "标准代号"}, {"H2:L2", "规格"}, {"M2:O2", "名称"}, {"P2:R2", "数量"}, {"S2:V2", "备注"}})
    s.Box(range, kHeading, text);
  s.DataRows(3, 38, {{"A", kNumber}, {"B:G", kText}, {"H:L", kText}, {"M:O", kText}, {"P:R", kNumber}, {"S:V", kText}});
  s.Box("A39:N41", kBlock, "标准件明细表");
  s.Box("O39:V41", kValue);
  const char* signs[] = {"编制", "校对", "审核"};
  const char* labels[] = {"部件代号", "上级部件", "产品代号"};
  // Signatures take one row each here, 42 to 44, with a label and value for an assembly or product
  // code beside them. Columns N to Q are left out of the loop and filled by the three boxes after
  // it.
  for (int k = 0; k < 3; ++k) {
    const std::string r = std::to_string(42 + k);
    s.Box("A" + r + ":C" + r, kLabel, signs[k]);
    s.Box("D" + r + ":H" + r, kValue);
    s.Box("I" + r + ":M" + r, kLabel, labels[k]);
    s.Box("R" + r + ":V" + r, kValue);
  }
  s.Box("N42:Q42", kLabel, "共   页");
  // Empty on purpose of layout: without it the row between the two captions would have no border
  // and no merge in these columns.
  s.Box("N43:Q43", kLabel);
  s.Box("N44:Q44", kLabel, "第   页");
  return s;
}

// 涂漆件明细表: portrait, 44 rows; data rows 3 to 38; company M39, the product M43, count
// caption K42, page caption K44.
SheetSpec Painted() {
  // The runs add up to 18 columns, A to R; L, M and N share a run because the three paint columns
  // are equally wide.
  SheetSpec s("涂漆件明细表", false, 44, Widths({{5, 3.2}, {5, 3.2}, {1, 7}, {3, 6}, {4, 5}}));
  s.Height(1, 1, 24);
  s.Height(2, 2, 18);
  s.Height(3, 38, 15);
  s.Height(39, 44, 18);
  s.Box("A1:R1", kTitle, "涂 漆 件 明 细 表");
  for (const auto& [range, text] : std::vector<std::pair<std::string, std::string>>{
           {"A2:E2", "代号"}, {"F2:J2", "名称"}, {"K2", "总数量"}, {"L2", "底漆"}, {"M2", "打腻子"}, {"N2", "涂漆"},
           {"O2:R2", "涂漆备注"}})
    s.Box(range, kHeading, text);
  s.DataRows(3, 38, {{"A:E", kText}, {"F:J", kText}, {"K", kNumber}, {"L", kNumber}, {"M", kNumber}, {"N", kNumber},
                     {"O:R", kText}});
  s.Box("A39:L41", kBlock, "涂漆件明细表");
  s.Box("M39:R41", kValue);
  const char* signs[] = {"编制", "校对", "审核"};
  // Fills columns A to J of rows 42 to 44. The captions in K and L and the boxes from M to R
  // complete the same three rows below.
  for (int k = 0; k < 3; ++k) {
    const std::string r = std::to_string(42 + k);
    s.Box("A" + r + ":D" + r, kLabel, signs[k]);
    s.Box("E" + r + ":J" + r, kValue);
  }
  s.Box("K42:L42", kLabel, "共   页");
  s.Box("K43:L43", kLabel);
  s.Box("K44:L44", kLabel, "第   页");
  s.Box("M42:R42", kLabel, "产品代号");
  s.Box("M43:R43", kValue);
  s.Box("M44:R44", kValue);
  return s;
}

// Noto Serif CJK SC (fonts-noto-cjk) carries the Chinese glyphs on every Debian desktop.
const char* kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"4\">"
    "<font><sz val=\"10\"/><name val=\"Noto Serif CJK SC\"/><charset val=\"134\"/><family val=\"1\"/></font>"
    "<font><b/><sz val=\"10\"/><name val=\"Noto Serif CJK SC\"/><charset val=\"134\"/><family val=\"1\"/></font>"
    "<font><b/><sz val=\"16\"/><name val=\"Noto Serif CJK SC\"/><charset val=\"134\"/><family val=\"1\"/></font>"
    "<font><b/><sz val=\"14\"/><name val=\"Noto Serif CJK SC\"/><charset val=\"134\"/><family val=\"1\"/></font>"
    "</fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
    "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color auto=\"1\"/></right>"
    "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color auto=\"1\"/></bottom><diagonal/></border>"
    "</borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"8\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" vertical=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyBorder=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" vertical=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"left\" vertical=\"center\" shrinkToFit=\"1\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" vertical=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" vertical=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"left\" vertical=\"center\" shrinkToFit=\"1\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"3\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyBorder=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" vertical=\"center\"/></xf>"
    "</cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// The zip of the parts, in this order, every entry at the same fixed time.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& parts) {
  // The archive is built in memory, so nothing reaches the disk until it is complete. A libzip
  // failure is raised as a runtime_error, which main reports.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* za = out ? zip_open_from_source(out, ZIP_TRUNCATE, &error) : nullptr;
  if (!za) throw std::runtime_error(std::string("zip: ") + zip_error_strerror(&error));
  // Closing the archive gives up its hold on the source. This extra reference keeps the buffer
  // alive so it can be read back afterwards, and the zip_source_free below releases it.
  zip_source_keep(out);
  for (const auto& [name, data] : parts) {
    // The last argument 0 leaves the data with the caller: libzip does not copy it and reads it
    // only in zip_close, so `parts` must stay unchanged until then.
    zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
    const zip_int64_t idx = s ? zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) throw std::runtime_error(std::string("zip: ") + zip_error_strerror(zip_get_error(za)));
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
    // The DOS date packs year, month and day as 0 * 512 + 1 * 32 + 1 = 33. Month and day count
    // from 1, so a plain 0 would be no valid date. Without this call the entries would carry the
    // time of the build and the bytes would differ from run to run.
    zip_file_set_dostime(za, static_cast<zip_uint64_t>(idx), 0, (0 << 9) | (1 << 5) | 1, 0);
  }
  // This is where the entries are read, compressed and written to the buffer; the calls before it
  // only register them.
  if (zip_close(za) != 0) throw std::runtime_error(std::string("zip: ") + zip_error_strerror(zip_get_error(za)));
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(out, &st) != 0 || zip_source_open(out) != 0) throw std::runtime_error("zip: no archive made");
  std::string bytes(static_cast<size_t>(st.size), '\0');
  const zip_int64_t n = zip_source_read(out, bytes.data(), bytes.size());
  zip_source_close(out);
  zip_source_free(out);
  // A read error returns -1, which differs from the size as well, so this one test covers both a
  // failure and a short read.
  if (n != static_cast<zip_int64_t>(bytes.size())) throw std::runtime_error("zip: short read");
  return bytes;
}

std::string Workbook() {
  // The order here sets the tab order, the part numbers and the relationship ids, and the first
  // sheet is the one shown on opening.
  const std::vector<SheetSpec> sheets{PartDetail(), BoughtSummary(), StdSummary(), StdDetail(), Painted()};
  std::vector<std::string> strings;
  std::map<std::string, int> index;
  std::vector<std::pair<std::string, std::string>> parts;
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  std::string book =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
  std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::vector<std::pair<std::string, std::string>> sheetParts;
  for (size_t i = 0; i < sheets.size(); ++i) {
    // One number ties the four places together: the content type, the sheet's entry in the
    // workbook, its relationship and its part name all use it and must agree. The first sheet is
    // 1.
    const std::string n = std::to_string(i + 1);
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    book += "<sheet name=\"" + Escape(sheets[i].Name()) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet" + n + ".xml\"/>";
    // Collects the texts of this sheet as a side effect, so `shared` has to be built after the
    // loop.
    sheetParts.emplace_back("xl/worksheets/sheet" + n + ".xml", sheets[i].Xml(strings, index, i == 0));
  }
  types += "</Types>";
  book += "</sheets></workbook>";
  // The ids continue after the sheets: with five sheets the styles are rId6 and the shared strings
  // rId7. A fixed number here would clash once a sheet is added.
  rels += "<Relationship Id=\"rId" + std::to_string(sheets.size() + 1) +
          "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
          "<Relationship Id=\"rId" + std::to_string(sheets.size() + 2) +
          "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
          "Target=\"sharedStrings.xml\"/></Relationships>";
  std::string shared =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      std::to_string(strings.size()) + "\" uniqueCount=\"" + std::to_string(strings.size()) + "\">";
  // Written in table order, because the cells refer to a string by its position. The preserve
  // attribute asks readers to keep blanks, such as those in the page captions.
  for (const auto& s : strings) shared += "<si><t xml:space=\"preserve\">" + Escape(s) + "</t></si>";
  shared += "</sst>";

  parts.emplace_back("[Content_Types].xml", types);
  parts.emplace_back("_rels/.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                     "Target=\"xl/workbook.xml\"/></Relationships>");
  parts.emplace_back("xl/workbook.xml", book);
  parts.emplace_back("xl/_rels/workbook.xml.rels", rels);
  parts.emplace_back("xl/styles.xml", kStyles);
  parts.emplace_back("xl/sharedStrings.xml", shared);
  // Moves the sheets' XML instead of copying it, since sheetParts is not used again.
  for (auto& p : sheetParts) parts.push_back(std::move(p));
  return Zip(parts);
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage returns 2 and a failure while building or writing returns 1, so a build script can
  // tell them apart.
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_report_template OUT.xlsx\n");
    return 2;
  }
  try {
    const std::filesystem::path out = argv[1];
    kv::os::MakeFolders(out.parent_path());
    // The workbook is complete before the write begins, so an error while building it leaves an
    // existing output file as it was.
    kv::os::WriteFileAtomic(out, Workbook());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kv_report_template: %s\n", e.what());
    return 1;
  }
  return 0;
}
