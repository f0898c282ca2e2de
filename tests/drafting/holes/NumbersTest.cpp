// Hole numbers as typed and as stored, quantities, running numbers in mark names, the name
// freeing rule, and the diameter a new jig mark offers.
#include <gtest/gtest.h>

#include <optional>

#include "drafting/holes/HoleCommon.h"
#include "drafting/holes/HoleGY.h"
#include "platform/cad/Document.h"

namespace KvCADLib02::holes {
namespace {

namespace cad = kv::cad;

// The strict reading, for what a person types: digits only, from 1 up to the largest 32-bit value.
// Leading zeros are accepted, but a blank, sign, fraction or exponent gives no value, and so does
// a number too large.
TEST(HoleNumbers, TypedNumbersAreWholeAndAtLeastOne) {
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"1", 1},           {"12", 12},      {"007", 7},       {"2147483647", 2147483647},
      {"2147483648", {}}, {"0", {}},       {"", {}},         {"-3", {}},
      {"2.5", {}},        {"1e2", {}},     {" 5", {}},       {"abc", {}},
      {"99999999999", {}}};
  for (const auto& [text, want] : cases) EXPECT_EQ(TypedWholeNumber(text), want) << '"' << text << '"';
}

// The lenient reading, for text already in a drawing: blanks around the number are ignored,
// negatives pass, and halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text that
// is no number, or lies outside 32 bits, gives no value.
TEST(HoleNumbers, StoredNumbersReadAsTheSystemReadsThem) {
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"3", 3},   {" 3 ", 3},  {"2.5", 2},         {"3.5", 4},         {"-1", -1},
      {"abc", {}}, {"", {}},   {" ", {}},          {"2147483647", 2147483647},
      {"2147483648", {}},      {"1e10", {}},       {"40000", 40000}};  // wider than 16 bits
  for (const auto& [text, want] : cases) EXPECT_EQ(WholeNumber(text), want) << '"' << text << '"';
}

// The sum is exact in decimal: 0.1 and 0.2 make 0.3, without the tail that binary fractions can
// leave. The first quantity decides when something is not a number: it is returned unchanged if it
// is not numeric itself, and also if only the second is not.
TEST(HoleNumbers, QuantitiesSumAsDecimals) {
  const char* cases[][3] = {{"1", "1", "2"},     {"2", "2", "4"},     {"1", "1.5", "2.5"},
                            {"0.1", "0.2", "0.3"}, {" ", "2", " "},    {"3", " ", "3"},
                            {"abc", "1", "abc"}, {"1", "x", "1"}};
  for (const auto& c : cases) EXPECT_EQ(AddQuantity(c[0], c[1]), c[2]) << c[0] << " + " << c[1];
}

// The code decides how much of the tail counts. After our own code the whole rest is the number,
// so 1011234 gives 1234; under another code only the last three digits count, so 7712345 gives
// 345. A tail that is not numeric, or a list's name, gives none.
TEST(HoleNumbers, RunningNumbersInMarkNames) {
  const std::tuple<const char*, const char*, std::optional<int64_t>> cases[] = {
      {"ZnHole101007", "101", 7},    {"ZnHole1011234", "101", 1234},  // whole tail for our code
      {"znhole101012", "101", 12},   {"ZnHole77005", "101", 5},       // another code: last three
      {"ZnHole7712345", "101", 345}, {"ZnHole101abc", "101", {}},
      {"ZnHoleX", "", {}},           {"ZnBomHole101", "101", {}},     {"ZnHole001", "", 1}};
  for (const auto& [name, code, want] : cases) EXPECT_EQ(MarkNameNumber(name, code), want) << name;
  EXPECT_EQ(MarkName("101", 7), "ZnHole101007");
  // Three digits are a minimum width, not a limit: from 1000 on the name simply grows.
  EXPECT_EQ(MarkName("101", 1000), "ZnHole1011000");
  EXPECT_EQ(MarkName("", 12), "ZnHole012");
}

// The diameter is rounded to three decimals, then loses trailing zeros and a zero before the
// point: 10.0001 becomes 10 and 0.5 becomes .5, while 8.0005 rounds up to 8.001.
TEST(HoleNumbers, DefaultDiameterOfANewJigMark) {
  const std::pair<double, const char*> cases[] = {{12, "%%C12H7"},     {12.5, "%%C12.5H7"},
                                                  {0.5, "%%C.5H7"},    {10.0001, "%%C10H7"},
                                                  {8.1234, "%%C8.123H7"}, {8.0005, "%%C8.001H7"}};
  for (const auto& [d, want] : cases) EXPECT_EQ(DefaultHoleDiameter(d), want) << d;
}

// Mark names are always free: a leftover that nothing references is replaced, a name a live
// mark holds moves on above every mark name.
TEST(HoleNumbers, NamesAreAlwaysFree) {
  // A block definition put in the drawing beforehand. A referenced one also gets an insert in
  // model space, which makes it a live mark; an unreferenced one is a leftover.
  struct Def {
    const char* name;
    bool referenced;
  };
  struct Case {
    const char* what;
    std::vector<Def> defs;
    std::optional<int64_t> serial;  // none: the next running number
    const char* name;
    bool leftoverRemoved;
  };
  // When a live mark holds the wanted serial, the name goes above the highest number and not into
  // the next gap: with 2 and 4 taken, asking for 2 gives 5. Another code's marks count as well, so
  // 77005 leads to 101006.
  const Case cases[] = {
      {"empty drawing", {}, {}, "ZnHole101001", false},
      {"above every definition", {{"ZnHole101001", true}, {"ZnHole101003", false}}, {}, "ZnHole101004", false},
      {"past 999", {{"ZnHole101999", true}}, {}, "ZnHole1011000", false},
      {"whole tail", {{"ZnHole1011000", true}}, {}, "ZnHole1011001", false},
      {"another code", {{"ZnHole77005", true}}, {}, "ZnHole101006", false},
      {"foreign tail", {{"ZnHoleabc", true}}, {}, "ZnHole101001", false},
      {"serial free", {{"ZnHole101001", true}}, 2, "ZnHole101002", false},
      {"serial over a leftover", {{"ZnHole101003", true}, {"ZnHole101004", false}}, 4, "ZnHole101004", true},
      {"serial held by a mark", {{"ZnHole101002", true}, {"ZnHole101004", true}}, 2, "ZnHole101005", false},
      {"serial in other case", {{"znhole101002", true}}, 2, "ZnHole101003", false},
      {"serial 1000", {}, 1000, "ZnHole1011000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case, so no definition carries over into the next.
    auto doc = cad::Document::Create();
    auto& blocks = doc->GetBlocks();
    std::shared_ptr<cad::Block> leftover;
    for (const auto& d : c.defs) {
      auto b = blocks.Add({0, 0, 0}, d.name);
      b->AddAttribute(7, 0, "Serial", {0, 0, 0}, "Serial", "old");
      if (d.referenced)
        doc->ModelSpace()->InsertBlock({0, 0, 0}, d.name, 1, 1, 1, 0);
      else
        leftover = b;
    }
    MarkNames names(blocks, "101");
    const std::string name = c.serial ? names.ForSerial(*c.serial) : names.Next();
    EXPECT_EQ(name, c.name);
    // Without a leftover the left side is false, so such cases must expect false.
    EXPECT_EQ(leftover && leftover->IsErased(), c.leftoverRemoved);
    // A name is removed only to be built anew: it is free now.
    EXPECT_FALSE(blocks.Find(name));
  }
}

// Uses one MarkNames object throughout, as a command making several marks would, and adds marks to
// the drawing between its calls.
TEST(HoleNumbers, ANewNameIsAboveTheNamesTakenInTheSameRun) {
  auto doc = cad::Document::Create();
  auto& blocks = doc->GetBlocks();
  blocks.Add({0, 0, 0}, "ZnHole101002");
  doc->ModelSpace()->InsertBlock({0, 0, 0}, "ZnHole101002", 1, 1, 1, 0);
  MarkNames names(blocks, "101");
  // A free serial is used as it is, even though it leaves a gap after 2.
  EXPECT_EQ(names.ForSerial(10), "ZnHole101010");
  blocks.Add({0, 0, 0}, "ZnHole101010");
  doc->ModelSpace()->InsertBlock({0, 0, 0}, "ZnHole101010", 1, 1, 1, 0);
  // Serial 2 is held by a live mark and the highest number is now 10, so the answer is 11.
  EXPECT_EQ(names.ForSerial(2), "ZnHole101011");
  // Name 011 was handed out but never added to the drawing, and still counts as taken.
  EXPECT_EQ(names.Next(), "ZnHole101012");
}

}  // namespace
}  // namespace KvCADLib02::holes
