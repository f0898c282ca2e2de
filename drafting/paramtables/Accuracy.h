#pragma once
// The accuracy designation of a gear, worm or rack table: the grades of tolerance groups I, II
// and III and one or two suffix letters, stored as one text ("7-6-6GM", or "7GM" when the three
// grades are equal) and shown in three grade boxes and the suffix boxes.
#include <array>
#include <string>
#include <string_view>

namespace KvCADLib02 {

struct AccuracyDesignation {
  std::array<std::string, 3> grades;
  std::array<std::string, 2> suffixes;  // the second stays empty in a kind with one box

  // Reads a stored text so that Join gives it back: the leading grade group (one run of
  // digits, or three runs joined by "-") gives the grades, the rest is the suffix. With two
  // suffix boxes the last character goes to the second and everything before it to the first.
  // A text without leading digits goes whole into the suffix boxes.
  static AccuracyDesignation Split(std::string_view text, int suffixBoxes);
  // The stored form: the grade once when the three are equal, else "I-II-III", then the
  // suffixes, all as typed.
  std::string Join() const;
};

}  // namespace KvCADLib02
