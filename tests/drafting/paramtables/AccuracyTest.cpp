// The accuracy designation read into its boxes and written back: every stored text comes back
// as it was written, or in its short form when the three grades are equal.
#include <gtest/gtest.h>

#include "drafting/paramtables/Accuracy.h"

namespace KvCADLib02 {
namespace {

struct SplitCase {
  const char* stored;
  int suffixBoxes;
  AccuracyDesignation boxes;
  const char* written;  // what OK writes back unchanged
};

TEST(AccuracyDesignation, SplitsIntoGradesAndSuffixesAndJoinsBack) {
  const SplitCase cases[] = {
      {"7-6-6GM", 2, {{"7", "6", "6"}, {"G", "M"}}, "7-6-6GM"},
      {"7GM", 2, {{"7", "7", "7"}, {"G", "M"}}, "7GM"},
      {"8-7-7c", 1, {{"8", "7", "7"}, {"c", ""}}, "8-7-7c"},
      {"8-7-7cB", 2, {{"8", "7", "7"}, {"c", "B"}}, "8-7-7cB"},
      {"7bA", 2, {{"7", "7", "7"}, {"b", "A"}}, "7bA"},
      // One suffix empty in a two-suffix kind: the letter stays the second one.
      {"7c", 2, {{"7", "7", "7"}, {"", "c"}}, "7c"},
      {"7c", 1, {{"7", "7", "7"}, {"c", ""}}, "7c"},
      // Grades of two digits and two letters in one box.
      {"10-9-9c", 1, {{"10", "9", "9"}, {"c", ""}}, "10-9-9c"},
      {"12GM", 2, {{"12", "12", "12"}, {"G", "M"}}, "12GM"},
      {"8-7-7bc", 1, {{"8", "7", "7"}, {"bc", ""}}, "8-7-7bc"},
      {"8-7-7bcB", 2, {{"8", "7", "7"}, {"bc", "B"}}, "8-7-7bcB"},
      // No suffix, an empty text.
      {"7-6-6", 2, {{"7", "6", "6"}, {"", ""}}, "7-6-6"},
      {"", 2, {{"", "", ""}, {"", ""}}, ""},
      {"", 1, {{"", "", ""}, {"", ""}}, ""},
      // Free text: no leading grade group, so it goes whole into the suffix boxes.
      {"按GB10095", 1, {{"", "", ""}, {"按GB10095", ""}}, "按GB10095"},
      {"见技术要求", 2, {{"", "", ""}, {"见技术要", "求"}}, "见技术要求"},
      // Only two grade runs: the first is the grade group, the rest a suffix.
      {"8-7c", 1, {{"8", "8", "8"}, {"-7c", ""}}, "8-7c"},
      {"7-6-GM", 2, {{"7", "7", "7"}, {"-6-G", "M"}}, "7-6-GM"},
      // The long form of three equal grades comes back short, as the join writes it.
      {"7-7-7c", 1, {{"7", "7", "7"}, {"c", ""}}, "7c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " with " + std::to_string(c.suffixBoxes) + " suffix boxes");
    const auto d = AccuracyDesignation::Split(c.stored, c.suffixBoxes);
    EXPECT_EQ(d.grades, c.boxes.grades);
    EXPECT_EQ(d.suffixes, c.boxes.suffixes);
    EXPECT_EQ(d.Join(), c.written);
  }
}

TEST(AccuracyDesignation, JoinsTypedBoxesAsTyped) {
  struct Case {
    AccuracyDesignation boxes;
    const char* stored;
  };
  const Case cases[] = {
      {{{"8", "8", "8"}, {"c", ""}}, "8c"},
      {{{"8", "7", "7"}, {"c", ""}}, "8-7-7c"},
      {{{"8", "8", "7"}, {"c", "B"}}, "8-8-7cB"},
      {{{"7", "7", "7"}, {"c", "B"}}, "7cB"},
      {{{"7", "7", "7"}, {"G", "M"}}, "7GM"},
      {{{"7", "7", "7"}, {"c", ""}}, "7c"},
      {{{"8", "7", "7"}, {"bc", ""}}, "8-7-7bc"},
      // Nothing trimmed or checked: a blank is a different grade.
      {{{"7", "7 ", "7"}, {"", ""}}, "7-7 -7"},
      {{{"", "", ""}, {"", ""}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.boxes.Join(), c.stored);
}

}  // namespace
}  // namespace KvCADLib02
