/*
 * Takes an accuracy text apart in one scan from the left and puts it together again. Whatever the
 * grade group does not claim becomes suffix, so Split has no failure result.
 */
#include "drafting/paramtables/Accuracy.h"

#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `at`, moving `at` past it; empty when there is none.
std::string Digits(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return std::string(text.substr(start, at - start));
}

}  // namespace

AccuracyDesignation AccuracyDesignation::Split(std::string_view text, int suffixBoxes) {
  AccuracyDesignation d;
  size_t at = 0;
  const std::string first = Digits(text, at);
  if (!first.empty()) {
    // One grade stands for all three until a full group is read. "7-6GM" has only two runs, so the
    // grades stay 7, 7, 7 and the suffix is "-6GM".
    d.grades = {first, first, first};
    // Three runs joined by "-", else the one run alone.
    size_t next = at;
    std::string runs[2];
    bool three = true;
    for (auto& run : runs) {
      if (next >= text.size() || text[next] != '-') {
        three = false;
        break;
      }
      ++next;
      run = Digits(text, next);
      if (run.empty()) {
        three = false;
        break;
      }
    }
    if (three) {
      d.grades = {first, runs[0], runs[1]};
      // The position moves on only for a complete group, otherwise the dash and what follows would
      // be lost from the suffix.
      at = next;
    }
  }
  const std::string rest(text.substr(at));
  if (suffixBoxes < 2 || rest.empty()) {
    d.suffixes[0] = rest;
  } else {
    // With two boxes "GM" gives "G" and "M", while a single "M" leaves the first box empty.
    const int n = kv::vb::Len(rest);
    d.suffixes[0] = kv::vb::Left(rest, n - 1);
    d.suffixes[1] = kv::vb::Right(rest, 1);
  }
  return d;
}

std::string AccuracyDesignation::Join() const {
  // Three empty grades are equal too, so a text without grades comes back without stray dashes.
  std::string text = grades[0] == grades[1] && grades[0] == grades[2]
                         ? grades[0]
                         : grades[0] + "-" + grades[1] + "-" + grades[2];
  return text + suffixes[0] + suffixes[1];
}

}  // namespace KvCADLib02
