/*
 * Collects the balloons of a drawing into sorted bill rows and prepares their memo and name texts
 * for output. ReadBillRows walks the model references once: own-part balloons stay references,
 * while the other two kinds are copied into rows, sorted, and merged into the lists held by the
 * module. The sorts share one exchange sort and read numbers from codes only when a comparison
 * needs them, so a malformed code raises only if it is really compared by number. The text helpers
 * at the end work on plain strings and do not touch the drawing.
 */
#include "drafting/bom/BillRows.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Formats.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;

namespace {

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool HasDash(const std::string& s) { return s.find('-') != std::string::npos; }

int16_t Int16Of(const std::string& text, const std::string& what) {
  try {
    return vb::CInt(text);
  } catch (const vb::Error&) {
    throw vb::Error(vb::kErrTypeMismatch, what + "<" + text + ">不是-32768到32767之间的整数");
  }
}

double NumberOf(const std::string& text, const std::string& what) {
  try {
    return vb::CDbl(text);
  } catch (const vb::Error&) {
    throw vb::Error(vb::kErrTypeMismatch, what + "<" + text + ">不是数字");
  }
}

// The product number of a code with "-": before the "-", less a final capital, less its
// first character.
int16_t ProductNumber(const std::string& code) {
  // "K12A-05" gives the head "K12A", then "K12", and so the number 12.
  std::string head = code.substr(0, code.find('-'));
  if (!head.empty() && IsCapital(head.back())) head.pop_back();
  return Int16Of(vb::Mid(head, 2), "零件代号" + code + "中的产品号");
}

// The tail of a combined code: trailing capitals and one "00" dropped, after the prefix.
int16_t CombinedTail(const std::string& code, int32_t prefixLength) {
  std::string t = code;
  while (!t.empty() && IsCapital(t.back())) t.pop_back();
  if (vb::Right(t, 2) == "00") t = vb::Left(t, vb::Len(t) - 2);
  // Gives the same number as CombinedNumber in the balloon code: the prefix differs from AsmCode
  // by one replaced character, so both have the same length.
  return Int16Of(vb::Mid(t, prefixLength + 1), "零件代号" + code + "在结合部代号后的部分");
}

// An own-part code with what the order reads from it, each number worked out when a comparison
// first needs it (so a code that is never compared that way never fails).
struct OwnKey {
  std::string code;
  // Set once by Key. An empty prefix leaves inAssembly false, although every code would start with
  // it.
  bool dash = false, bDash = false, inAssembly = false;
  std::optional<int16_t> product, tail;
};

// The rule for own-part codes: the assembly prefix is AsmCode with its first "&" as "/".
class OwnOrder {
 public:
  explicit OwnOrder(const std::string& asmCode)
      : combined_(vb::InStr(asmCode, "&") > 0), prefix_(vb::Replace(asmCode, "&", "/", 1, 1)) {}

  OwnKey Key(std::string code) const {
    OwnKey k;
    k.dash = HasDash(code);
    k.bDash = vb::InStr(code, "B-") > 0;
    k.inAssembly = !prefix_.empty() && StartsWithExact(code, prefix_);
    // The code is moved last, because the flags above are read from it.
    k.code = std::move(code);
    return k;
  }

  // Whether the part with key i comes after the one with key j.
  bool After(OwnKey& i, OwnKey& j) const {
    // The resulting order is: codes of the assembly, then codes without a dash, then codes with
    // one. Without a prefix the first group is empty and the "B-" rule is off.
    if (prefix_.empty()) return WithoutPrefix(i, j, false);
    if (i.inAssembly && j.inAssembly) {
      if (!combined_) return i.code > j.code;
      return Tail(i) > Tail(j);
    }
    if (!i.inAssembly && j.inAssembly) return true;
    if (i.inAssembly && !j.inAssembly) return false;
    return WithoutPrefix(i, j, true);
  }

 private:
  bool WithoutPrefix(OwnKey& i, OwnKey& j, bool bRule) const {
    if (!i.dash && !j.dash) return i.code > j.code;
    if (i.dash && !j.dash) return true;
    if (!i.dash && j.dash) return false;
    // Two "B-" codes are compared as text, so a pair such as "B-05" and "B-07", which has no
    // product number, does not raise.
    if (bRule && i.bDash && j.bDash) return i.code > j.code;
    const int16_t pi = Product(i), pj = Product(j);
    // "K9-07" comes before "K12-05" because 9 is less than 12, though as text it would come after.
    // Equal products fall back to the text of the code.
    return pi > pj || (pi == pj && i.code > j.code);
  }
  static int16_t Product(OwnKey& k) {
    if (!k.product) k.product = ProductNumber(k.code);
    return *k.product;
  }
  int16_t Tail(OwnKey& k) const {
    if (!k.tail) k.tail = CombinedTail(k.code, vb::Len(prefix_));
    return *k.tail;
  }

  bool combined_;
  std::string prefix_;
};

// The exchange sort all three orders use: each position against every later one, swapping
// when the entry at i must come after the entry at j.
template <class T, class After>
void ExchangeSort(std::vector<T>& items, After&& after) {
  // Equal entries are not swapped with each other but can still change places: 2a, 2b, 1 becomes
  // 1, 2b, 2a. Nothing may rely on their drawing order.
  for (size_t i = 0; i + 1 < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      if (after(items[i], items[j])) std::swap(items[i], items[j]);
}

std::string SumText(const std::string& a, const std::string& b, const std::string& what) {
  return vb::CStr(NumberOf(a, what + "的数量") + NumberOf(b, what + "的数量"));
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string DropEnd(const std::string& s, const std::string& tail) {
  return s.substr(0, s.size() - tail.size());
}

// Kept as strings because the full-width marks take more than one byte each.
const char* const kMarks[] = {"，", ",", ";", "：", ".", "。"};

}  // namespace

void SortOwnCodes(const std::string& asmCode, std::vector<std::string>& codes) {
  const OwnOrder order(asmCode);
  std::vector<OwnKey> keys;
  for (auto& c : codes) keys.push_back(order.Key(std::move(c)));
  ExchangeSort(keys, [&](OwnKey& a, OwnKey& b) { return order.After(a, b); });
  for (size_t i = 0; i < keys.size(); ++i) codes[i] = std::move(keys[i].code);
}

// Writes to `balloons` only after the sort has finished, so a code that raises leaves the list in
// its old order.
void SortOwnBalloons(Lib02Module& lib, std::vector<BlockRefPtr>& balloons) {
  const OwnOrder order(lib.AsmCode);
  std::vector<std::pair<OwnKey, BlockRefPtr>> keyed;
  for (const auto& b : balloons) keyed.emplace_back(order.Key(AttributeText(*b, 0)), b);
  ExchangeSort(keyed, [&](auto& a, auto& b) { return order.After(a.first, b.first); });
  for (size_t i = 0; i < keyed.size(); ++i) balloons[i] = keyed[i].second;
}

// Item numbers are compared as numbers, so "10" follows "9". A single row is never compared and
// its number is not read.
void SortStdRows(std::vector<BillRow>& rows) {
  // Each item number is read when it is first compared, as the procedure reads it.
  std::vector<std::pair<std::optional<int16_t>, BillRow>> keyed;
  for (auto& r : rows) keyed.emplace_back(std::nullopt, std::move(r));
  auto number = [](std::pair<std::optional<int16_t>, BillRow>& k) {
    if (!k.first) k.first = Int16Of(k.second.F1, "标准件" + k.second.F2 + "的序号");
    return *k.first;
  };
  ExchangeSort(keyed, [&](auto& a, auto& b) { return number(a) > number(b); });
  for (size_t i = 0; i < keyed.size(); ++i) rows[i] = std::move(keyed[i].second);
}

void SortWgRows(std::vector<BillRow>& rows) {
  ExchangeSort(rows, [](const BillRow& a, const BillRow& b) { return a.F1 > b.F1; });
  ExchangeSort(rows, [](const BillRow& a, const BillRow& b) {
    return StartsWithExact(a.F6, "DQ") && !StartsWithExact(b.F6, "DQ");
  });
}

void ReadBillRows(Lib02Module& lib, std::vector<BlockRefPtr>& ownBalloons) {
  lib.StdBillRows.clear();
  lib.WgBillRows.clear();
  // This comes before the sort of the own balloons, which reads lib.AsmCode. When it fails the row
  // lists are already empty, but `ownBalloons` and the two flags keep their earlier values.
  if (!TakeAsmCode(lib, false)) throw CommandStopped{};
  ownBalloons.clear();
  lib.HaveStdRows = lib.HaveWgRows = false;

  std::vector<BillRow> stdRows, wgRows;
  for (const auto& ref : ModelReferences(*lib.AcadDoc)) {
    const std::string kind = BalloonKindOf(ref->Name());
    if (kind == "Item") {
      ownBalloons.push_back(ref);
    } else if (kind == "WG") {
      lib.HaveWgRows = true;
      const auto& r = *ref;
      // The indexes follow the order in FillShelfBalloon: F1 code, F2 name, F3 quantity, F4
      // specification, F5 memo, F6 kind. Index 5 is the WG display text and is left out.
      wgRows.push_back({AttributeText(r, 0), AttributeText(r, 1), AttributeText(r, 2),
                    AttributeText(r, 3), AttributeText(r, 4), AttributeText(r, 6)});
    } else if (kind == "BJ") {
      lib.HaveStdRows = true;
      const auto& r = *ref;
      // F1 to F6 are here BJNo, BJCode, BJName, BJNum, BJMemo and BJSpec, so the columns mean
      // something different from those of the WG rows.
      stdRows.push_back({AttributeText(r, 0), AttributeText(r, 2), AttributeText(r, 1),
                     AttributeText(r, 4), AttributeText(r, 5), AttributeText(r, 3)});
    }
  }
  SortOwnBalloons(lib, ownBalloons);
  if (lib.HaveWgRows) {
    SortWgRows(wgRows);
    for (auto& row : wgRows) {
      auto same = [&](const BillRow& m) {
        return kv::cad::NamesEqual(m.F1, row.F1) && kv::cad::NamesEqual(m.F2, row.F2) &&
               kv::cad::NamesEqual(m.F4, row.F4);
      };
      auto it = std::find_if(lib.WgBillRows.begin(), lib.WgBillRows.end(), same);
      if (it == lib.WgBillRows.end()) {
        lib.WgBillRows.push_back(std::move(row));
      } else {
        // Two equal parts with quantities 2 and 3 become one row with "5"; its other fields are
        // those of the row sorted first. Quantities are converted only when rows merge.
        it->F3 = SumText(it->F3, row.F3, "外购件" + row.F1 + " " + row.F2);
      }
    }
  }
  if (lib.HaveStdRows) {
    SortStdRows(stdRows);
    for (auto& row : stdRows) {
      auto it = std::find_if(lib.StdBillRows.begin(), lib.StdBillRows.end(),
                             [&](const BillRow& m) { return m.F1 == row.F1; });
      if (it == lib.StdBillRows.end()) {
        lib.StdBillRows.push_back(std::move(row));
      } else {
        it->F4 = SumText(it->F4, row.F4, "序号" + row.F1 + "的标准件");
      }
    }
  }
}

std::string ConvertSymbols(const std::string& text) {
  // Text comparison ignores case, so "%%c20" becomes "Φ20" just like "%%C20".
  const std::string c = vb::Replace(text, "%%C", "Φ", 1, -1, vb::CompareMethod::Text);
  return vb::Replace(c, "%%D", "°", 1, -1, vb::CompareMethod::Text);
}

// Cuts from "备件" through "装箱时领", then one mark after the gap and one at the end of the result:
// "发黑，备件2件装箱时领，涂油" gives "发黑，涂油", and without the last part "发黑". Unless both words occur in this
// order the memo is returned as it is.
std::string StripSpareNote(const std::string& memo) {
  const int32_t p = vb::InStr(memo, "备件");
  if (p == 0) return memo;
  const int32_t q = vb::InStr(p + 2, memo, "装箱时领");
  if (q == 0) return memo;
  std::string rest = vb::Mid(memo, q + 4);
  for (const char* mark : kMarks) {
    if (StartsWithExact(rest, mark)) {
      rest = rest.substr(std::string(mark).size());
      break;
    }
  }
  std::string result = vb::Left(memo, p - 1) + rest;
  for (const char* mark : kMarks) {
    if (EndsWith(result, mark)) {
      result = DropEnd(result, mark);
      break;
    }
  }
  return result;
}

// "涂油[备件数量:2" splits into "涂油" and "2". Without a colon the text is still cut, but `spares` stays
// empty.
void SplitSpareCount(const std::string& memo, std::string& text, std::string& spares) {
  spares.clear();
  text = memo;
  const int32_t p = vb::InStr(memo, "[备件数量");
  if (p == 0) return;
  const int32_t colon = vb::InStr(p, memo, ":");
  if (colon > 0) spares = vb::Trim(vb::Mid(memo, colon + 1));
  text = vb::Left(memo, p - 1);
}

std::string TableMemo(const std::string& memo, MemoKind kind) {
  std::string m = memo, spares;
  if (kind == MemoKind::Own) SplitSpareCount(memo, m, spares);
  // The longer ending must be tested first, since it also ends in "显示". Here it blanks the whole
  // memo, while the shorter one is just removed.
  if (EndsWith(m, "不显示")) {
    m = " ";
  } else if (EndsWith(m, "显示")) {
    m = DropEnd(m, "显示");
  }
  return StripSpareNote(ConvertSymbols(m));
}

std::string StoredMemo(const std::string& memo, MemoKind kind, bool blankIfEmpty,
                       std::string& spares) {
  std::string m = blankIfEmpty ? BlankIfEmpty(memo) : memo;
  spares.clear();
  // The copy keeps the input apart from m, which receives the result.
  if (kind == MemoKind::Own) SplitSpareCount(std::string(m), m, spares);
  if (EndsWith(m, "不显示")) {
    // Unlike TableMemo, this keeps the words before "不显示" for kinds other than Wg: "涂油不显示" is
    // stored as "涂油".
    m = kind == MemoKind::Wg ? " " : DropEnd(m, "不显示");
  } else if (EndsWith(m, "显示")) {
    m = DropEnd(m, "显示");
  }
  return ConvertSymbols(m);
}

// Symbols stay as written here, whereas StdExportName converts them, so the two texts can differ
// for the same row.
std::string StdNodeCode(const BillRow& row) { return row.F2 + "#" + row.F6 + "#" + row.F3; }
std::string WgNodeCode(const BillRow& row) { return row.F1 + "#" + WgExportName(row); }
std::string StdExportName(const BillRow& row) { return ConvertSymbols(row.F6) + "#" + row.F3; }
std::string WgExportName(const BillRow& row) {
  // Blanks are removed after joining, so both specification and name lose them; WgNodeCode puts F1
  // in front with its blanks kept.
  return RemoveBlanks(ConvertSymbols(row.F4) + "#" + row.F2);
}

}  // namespace KvCADLib02
