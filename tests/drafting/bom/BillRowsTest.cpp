// The bill rows read from the balloons, their orders and merges, and the text rules that the
// parts list, the check-in and the export share.
#include <gtest/gtest.h>

#include "BomFixture.h"
#include "drafting/bom/Align.h"
#include "drafting/bom/AsmTool.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/BillRows.h"
#include "drafting/bom/CheckIn.h"
#include "drafting/bom/Export.h"
#include "drafting/bom/Formats.h"
#include "drafting/bom/PartsList.h"

namespace KvCADLib02::testing {
namespace {

// The two percent signs directly before the letter are the ones that count: in "%%%C" the first
// sign is left over, which gives "%Φ".
TEST(BillText, ConvertSymbolsAndThePackingNote) {
  EXPECT_EQ(ConvertSymbols("%%c20 %%D"), "Φ20 °");
  EXPECT_EQ(ConvertSymbols("%%C%%d%%%C"), "Φ°%Φ");
  // The note runs from "备件" to "装箱时领" and takes neighbouring punctuation with it. At the end of
  // the memo the mark before the note goes too, so "A." leaves "A". With text following, the mark
  // before the note stays and the one after it goes, which is why "调质；另附" has the full-width mark.
  const struct {
    const char* memo;
    const char* stripped;
  } notes[] = {
      {"热处理。备件2件，装箱时领。", "热处理"},
      {"备件1件,装箱时领", ""},
      {"镀锌", "镀锌"},
      {"备件2件", "备件2件"},  // no closing word: left as it is
      {"调质；备件1件装箱时领;另附", "调质；另附"},
      {"A.备件1件装箱时领", "A"},
      {"备件装箱时领", ""},
      {"装箱时领备件", "装箱时领备件"},  // the closing word must come after "备件"
  };
  for (const auto& n : notes) EXPECT_EQ(StripSpareNote(n.memo), n.stripped) << n.memo;
}

// One memo has three readings. The ending "显示" or "不显示" is cut off and tells the table whether to
// show the text: "涂漆不显示" gives the table one blank, while check-in and export still get "涂漆". For
// a purchased part "进口不显示" is blank in all three. The count after "[备件数量]: " is split off for an
// own part; with MemoKind::Wg it stays in the text.
TEST(BillText, MemosOfTheTableTheCheckInAndTheExportSideBySide) {
  const struct {
    MemoKind kind;
    const char* memo;
    const char* table;
    const char* checkIn;
    const char* exported;
    const char* spares;
  } cases[] = {
      {MemoKind::Own, "涂漆显示[备件数量]: 2", "涂漆", "涂漆", "涂漆", "2"},
      {MemoKind::Own, "涂漆不显示[备件数量]: 2", " ", "涂漆", "涂漆", "2"},
      {MemoKind::Own, "热处理显示[备件数量]:   3 ", "热处理", "热处理", "热处理", "3"},
      {MemoKind::Own, " [备件数量]: ", " ", " ", " ", ""},
      {MemoKind::Own, "Φ%%c20显示", "ΦΦ20", "ΦΦ20", "ΦΦ20", ""},
      {MemoKind::Own, "", "", "", " ", ""},
      {MemoKind::Std, "镀锌不显示", " ", "镀锌", "镀锌", ""},
      {MemoKind::Std, "备件1件,装箱时领显示", "", "备件1件,装箱时领", "备件1件,装箱时领", ""},
      {MemoKind::Wg, "涂漆显示", "涂漆", "涂漆", "涂漆", ""},
      {MemoKind::Wg, "进口不显示", " ", " ", " ", ""},
      {MemoKind::Wg, "[备件数量]: 2", "[备件数量]: 2", "[备件数量]: 2", "[备件数量]: 2", ""},
  };
  for (const auto& c : cases) {
    // No case expects "x", so it would show if StoredMemo left spares untouched. Without a count
    // it has to write the empty string.
    std::string spares = "x";
    EXPECT_EQ(TableMemo(c.memo, c.kind), c.table) << c.memo;
    EXPECT_EQ(StoredMemo(c.memo, c.kind, false, spares), c.checkIn) << c.memo;
    EXPECT_EQ(spares, c.spares) << c.memo;
    EXPECT_EQ(StoredMemo(c.memo, c.kind, true, spares), c.exported) << c.memo;
  }
}

TEST(BillText, JoinedNamesAndBlanks) {
  // The numbered fields of BillRow change meaning with the kind of row. Here F2 is the standard,
  // F3 the name, F4 the quantity and F6 the size; in the purchased row below F1 is the code, F2
  // the name, F3 the quantity, F4 the size and F6 the class.
  const BillRow std{"3", "GB5782-86", "六角头螺栓", "4", " ", "M10×40"};
  EXPECT_EQ(StdNodeCode(std), "GB5782-86#M10×40#六角头螺栓");
  EXPECT_EQ(StdExportName({"3", "GB119-86", "圆柱销", "2", " ", "%%c6×20"}), "Φ6×20#圆柱销");
  const BillRow wg{"6205", "深沟 球轴承", "2", "%%c25 × 52", " ", "ZC0101"};
  EXPECT_EQ(WgNodeCode(wg), "6205#Φ25×52#深沟球轴承");
  EXPECT_EQ(WgExportName(wg), "Φ25×52#深沟球轴承");
  EXPECT_EQ(RemoveBlanks("M 6"), "M6");
  EXPECT_EQ(RemoveBlanks("   "), " ");
  EXPECT_EQ(RemoveBlanks(""), " ");
}

TEST(BillOrder, OwnPartCodes) {
  const struct {
    const char* asmCode;
    std::vector<std::string> codes, ordered;
  } cases[] = {
      {"201", {"Q620-101", "20102", "X1", "Q518-103", "20101"},
       {"20101", "20102", "X1", "Q518-103", "Q620-101"}},
      {"", {"Q517B-102", "Q517-101"}, {"Q517-101", "Q517B-102"}},
      {"", {"Q620-101", "20105", "Q518-9"}, {"20105", "Q518-9", "Q620-101"}},
      {"201&3", {"201/310", "201/302", "201/300A"}, {"201/302", "201/310", "201/300A"}},
      {"201", {"QB-2", "QB-10", "AB-1"}, {"AB-1", "QB-10", "QB-2"}},  // both "B-": as text
  };
  for (const auto& c : cases) {
    auto codes = c.codes;
    if (std::string(c.asmCode) == "201&3") {
      // "201/300A" is the sub-assembly itself: nothing follows the code, so it cannot be ordered.
      EXPECT_THROW(SortOwnCodes(c.asmCode, codes), kv::vb::Error);
      codes = {"201/310", "201/302"};
      SortOwnCodes(c.asmCode, codes);
      EXPECT_EQ(codes, (std::vector<std::string>{"201/302", "201/310"}));
      continue;
    }
    SortOwnCodes(c.asmCode, codes);
    EXPECT_EQ(codes, c.ordered) << c.asmCode;
  }
}

// Item numbers are ordered as numbers: 2, 9 and 10 join to "2910", where text order would give
// "1029".
TEST(BillOrder, StandardAndPurchasedRows) {
  auto row = [](const char* no) { return BillRow{no, "", "", "", "", ""}; };
  std::vector<BillRow> std{row("10"), row("9"), row("2")};
  SortStdRows(std);
  EXPECT_EQ(std[0].F1 + std[1].F1 + std[2].F1, "2910");
  // "DQ" classes go behind the others, but the DQ rows do not keep their order among themselves:
  // DQ01, DQ02, JX03 becomes JX03, DQ02, DQ01, as if the first and last rows had changed places.
  const struct {
    std::vector<std::string> classes, after;
  } wg[] = {{{"DQ01", "DQ02", "JX03"}, {"JX03", "DQ02", "DQ01"}},
            {{"DQ01", "JX02", "DQ03"}, {"JX02", "DQ01", "DQ03"}}};
  for (const auto& c : wg) {
    std::vector<BillRow> rows;
    for (size_t i = 0; i < c.classes.size(); ++i)
      rows.push_back({"A" + std::to_string(i), "", "", "", "", c.classes[i]});
    SortWgRows(rows);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].F6, c.after[i]);
  }
  std::vector<BillRow> bad{row("1"), row("x")};
  EXPECT_THROW(SortStdRows(bad), kv::vb::Error);
}

// The type string is three dialog fields run together: kind of part, paint, and details from the
// first "/" on. The slash stays with the details, so joining the three gives back the same string.
TEST(BillText, PartTypeStringsGoBackToTheDialogAndComeBackTheSame) {
  const struct {
    const char* type;
    const char* part;
    const char* paint;
    const char* details;
  } cases[] = {
      {"外购零件", "外购零件", "", ""},
      {"外购", "外购", "", ""},
      {"涂漆件", "", "涂漆件", ""},
      {"", "", "", ""},
      {"标准件改制", "标准件改制", "", ""},
      {"外购涂漆件/底漆/漆色/涂黑漆", "外购", "涂漆件", "/底漆/漆色/涂黑漆"},
      {"标准件改制喷塑件/涂漆", "标准件改制", "喷塑件", "/涂漆"},
      {"烤漆件/打腻子", "", "烤漆件", "/打腻子"},
  };
  for (const auto& c : cases) {
    const auto boxes = SplitPartType(c.type);
    EXPECT_EQ(boxes.partType, c.part) << c.type;
    EXPECT_EQ(boxes.paintType, c.paint) << c.type;
    EXPECT_EQ(boxes.paintMemo, c.details) << c.type;
    EXPECT_EQ(PartTypeString(boxes.partType, boxes.paintType, boxes.paintMemo), c.type);
  }
}

// A paint type without details does not count: "涂漆件" alone is recorded as "零件" with no flags.
// Among the details, "底漆", "打腻子" and "涂漆" set one flag each, and the word after "漆色" becomes the
// colour.
TEST(BillText, PartRecordColumnsAndRights) {
  const struct {
    const char* type;
    const char* kind;
    bool purchased, primer, filler, topCoat;
    const char* colour;  // nullptr: not written
  } cases[] = {
      {"标准件改制", "标准件改制", false, false, false, false, nullptr},
      {"外购件改制", "外购件改制", true, false, false, false, nullptr},
      {"外购", "外购零件", true, false, false, false, nullptr},
      {"", "零件", false, false, false, false, nullptr},
      {"涂漆件", "零件", false, false, false, false, nullptr},
      {"涂漆件/底漆/涂漆/漆色/涂黑漆", "涂漆件", false, true, false, true, "涂黑漆"},
      {"外购涂漆件/打腻子", "外购涂漆件", true, false, true, false, nullptr},
  };
  for (const auto& c : cases) {
    const auto t = PartTypeColumnsOf(c.type);
    EXPECT_EQ(t.type, c.kind) << c.type;
    EXPECT_EQ(t.purchased, c.purchased) << c.type;
    EXPECT_EQ(t.primer, c.primer) << c.type;
    EXPECT_EQ(t.filler, c.filler) << c.type;
    EXPECT_EQ(t.topCoat, c.topCoat) << c.type;
    EXPECT_EQ(t.paintColour.has_value(), c.colour != nullptr) << c.type;
    if (c.colour) {
      EXPECT_EQ(*t.paintColour, c.colour);
    }
  }
  const RightsList first = RightsFor(std::nullopt, "Q517");
  EXPECT_EQ(first, (RightsList{"/Users(G)/", "/Admins(G)/Q517(G)/", "/Admins(G)/Q517(G)/",
                               "/Admins(G)/Q517(G)/"}));
  // A further product is appended to write, remove and change, so the first one keeps its access.
  // The last check passes "d" and "c", which do not name Q517, and they still stay as they are
  // because the product is found in write.
  const RightsList second = RightsFor(first, "Q620");
  EXPECT_EQ(second.write, "/Admins(G)/Q517(G)/Q620(G)/");
  EXPECT_EQ(second.remove, second.write);
  EXPECT_EQ(second.change, second.write);
  EXPECT_EQ(RightsFor(RightsList{"/Others/", second.write, "d", "c"}, "Q517"),
            (RightsList{"/Others/", second.write, "d", "c"}))
      << "a product already named keeps the four lists";
}

// Tells whether a row of own parts opens a new group after the previous row. Under 201 the
// hundreds decide, so 20101 to 20201 splits and 20101 to 20102 does not; a change of product, Q620
// to Q518, splits as well. Under A01 the step from A0101 to A0201 does not split.
TEST(BillText, GroupsOfOwnParts) {
  const struct {
    const char* asmCode;
    const char* previous;
    const char* code;
    bool group;
  } cases[] = {
      {"201", "20101", "20201", true},  {"201", "20101", "20102", false},
      {"201", "20101", "Q620-101", true}, {"201", "20100", "20101", true},
      {"201", "20199A", "20101", false}, {"201&3", "201/301", "201/302", false},
      {"201&3", "20130", "20131", true}, {"", "301", "302", false},
      {"A01", "A0101", "A0201", false}, {"201", "Q620-101", "Q620-102", false},
      {"201", "Q620-101", "Q518-101", true}, {"201", "B1-101", "B1-201", true},
      {"201-", "B1-101", "B1-102", true}, {"201", "B1-101", "B1-102", false},
      {"5", "5", "6", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StartsNewGroup(c.asmCode, c.previous, c.code), c.group)
        << c.asmCode << " " << c.previous << " " << c.code;
}

// The first gap from 1 upwards is reused: {1, 3} gives 2. A zero or a repeated number takes up a
// place too, so {0} gives 2 and {1, 1} gives 3.
TEST(BillText, NumbersAndStackPositions) {
  const struct {
    std::vector<int> numbers;
    int next;
  } free[] = {{{2, 3}, 1}, {{1, 3}, 2}, {{1, 2}, 3}, {{}, 1}, {{0}, 2}, {{1, 1}, 3}};
  for (const auto& c : free) EXPECT_EQ(NextFreeNumber(c.numbers), c.next);
  EXPECT_EQ(StackPosition("ZnBomBJ201001#R"), 0);
  EXPECT_EQ(StackPosition("ZnBomBJ201002##ZnBomBJ201001R"), 1);
  EXPECT_EQ(StackPosition("ZnBomBJ201003##ZnBomBJ201001#ZnBomBJ201002R"), 2);
  EXPECT_EQ(StackPosition("ZnBomBJ201003&#ZnBomBJ201001#ZnBomBJ201002L"), 2);
  EXPECT_EQ(QuantityText("3.0", "数量"), "3");
  EXPECT_EQ(QuantityText("2.5", "数量"), "2.5");
  EXPECT_THROW(QuantityText(" ", "数量"), kv::vb::Error);
}

// The last two digits carry into the hundreds: 20199 plus 1 is 20200. If they are 00, the step
// applies to the hundreds instead, so 20300 minus 1 is 20200. The width is kept, which leaves
// 02105 its leading zero and makes A0110 minus 1 come out as A0109.
TEST(CodeShift, WorkedExamplesAndWidths) {
  const struct {
    const char* asmCode;
    const char* code;
    int step;
    const char* shifted;
  } cases[] = {
      {"201", "20103", 1, "20104"},      {"201", "20105", -1, "20104"},
      {"201", "20109", 1, "20110"},      {"201", "20105A", 1, "20106A"},
      {"201", "20100A", 1, "20200A"},    {"2", "20300", -1, "20200"},
      {"A01", "A0105", 1, "A0106"},      {"A01", "A0106", -1, "A0105"},
      {"A01", "A0110", -1, "A0109"},     {"201&3", "201/305", 1, "201/306"},
      {"201&3", "201/300A", 1, "201/400A"}, {"201", "20199", 1, "20200"},
      {"201", "201/00", 1, "202/00"},    {"201", "02105", 1, "02106"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShiftedCode(c.asmCode, c.code, c.step), c.shifted) << c.asmCode << " " << c.code;
  EXPECT_THROW(ShiftedCode("201", "201x5", 1), kv::vb::Error);
}

class BillRowsTest : public AssemblyTest {};

// A null entry and two true flags are put in beforehand. They have to be cleared, or the rows of
// an earlier reading would seem to be present still.
TEST_F(BillRowsTest, ADrawingWithoutBalloonsGivesNothing) {
  std::vector<BlockRefPtr> own{nullptr};
  lib().HaveStdRows = lib().HaveWgRows = true;
  ReadBillRows(lib(), own);
  EXPECT_TRUE(own.empty());
  EXPECT_TRUE(lib().StdBillRows.empty());
  EXPECT_FALSE(lib().HaveStdRows);
  EXPECT_FALSE(lib().HaveWgRows);
}

// Purchased rows merge on code and size whatever the letter case: "abc" and "ABC" with size 6205
// give 2 + 3 = 5, while size 6206 stays apart. Standard rows merge on the item number: the two
// rows numbered 3 give 4 + 2.5 = 6.5 although their standards, names and sizes differ.
TEST_F(BillRowsTest, EqualPartsAreCountedTogether) {
  AddPurchased({"abc", "轴承", "2", "6205", "前端显示", "ZC0101"}, {0, 0, 0});
  AddPurchased({"ABC", "轴承", "3", "6205", "后端显示", "DQ0101"}, {0, 30, 0});
  AddPurchased({"abc", "轴承", "1.5", "6206", " ", "ZC0101"}, {0, 60, 0});
  AddStdGroup({{"3", "六角头螺栓", "GB5782-86", "M10×40", "4", " "},
               {"3", "六角螺母", "GB6170-86", "M10", "2.5", " "},
               {"10", "垫圈", "GB97.1-85", "10", "1", " "},
               {"9", "销", "GB119-86", "6×20", "1", " "}},
              {100, 0, 0}, {150, 50, 0});
  AddOwnBalloon("20102", {-100, 0, 0});
  AddOwnBalloon("20101", {-100, 30, 0});
  std::vector<BlockRefPtr> own;
  ReadBillRows(lib(), own);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(AttributeText(*own[0], 0), "20101");
  ASSERT_EQ(lib().WgBillRows.size(), 2u);
  // The merged row keeps the fields of the one the order puts first ("DQ" classes go last);
  // its quantity is the decimal sum.
  EXPECT_EQ(lib().WgBillRows[0].F1 + "|" + lib().WgBillRows[0].F3 + "|" + lib().WgBillRows[0].F5,
            "abc|5|前端显示");
  EXPECT_EQ(lib().WgBillRows[1].F3, "1.5");
  ASSERT_EQ(lib().StdBillRows.size(), 3u);
  EXPECT_EQ(lib().StdBillRows[0].F1 + "|" + lib().StdBillRows[0].F2 + "|" + lib().StdBillRows[0].F4,
            "3|GB5782-86|6.5");
  EXPECT_EQ(lib().StdBillRows[1].F1, "9");
  EXPECT_EQ(lib().StdBillRows[2].F1, "10");
  EXPECT_EQ(lib().StdBillRows[0].F6, "M10×40") << "F6 holds the size";
}

TEST_F(BillRowsTest, AValueThatDoesNotConvertNamesItself) {
  // Both rows have item number 3, so their quantities must be added, and "两" does not convert to a
  // number. The error has to quote that value.
  AddStdGroup({{"3", "六角头螺栓", "GB5782-86", "M10×40", "4", " "},
               {"3", "六角螺母", "GB6170-86", "M10", "两", " "}},
              {100, 0, 0}, {150, 50, 0});
  std::vector<BlockRefPtr> own;
  try {
    ReadBillRows(lib(), own);
    ADD_FAILURE() << "a quantity that is no number was summed";
  } catch (const kv::vb::Error& e) {
    EXPECT_NE(e.Description().find("<两>"), std::string::npos) << e.Description();
  }
}

}  // namespace
}  // namespace KvCADLib02::testing
