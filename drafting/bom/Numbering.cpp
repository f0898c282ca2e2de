#include "drafting/bom/Numbering.h"

#include <cstdio>

#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;

void SortIntArray(std::vector<int>& a) {
  const size_t k = a.size();
  for (size_t i = 0; i + 1 < k; ++i) {
    for (size_t j = i + 1; j < k; ++j) {
      if (a[i] >= a[j]) {
        const int t = a[i] == a[j] ? a[i] + 1 : a[i];
        a[i] = a[j];
        a[j] = t;
      }
    }
  }
}

int FirstFreeNumber(std::vector<int> numbers) {
  SortIntArray(numbers);
  if (numbers.empty() || numbers.front() != 1) return 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] != static_cast<int>(i + 1)) return static_cast<int>(i);
  }
  return numbers.back();
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<int> ReadDigits(const std::string& digits) {
  // Nine digits keep the number inside an int; a longer run is no balloon number.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  const int n = std::stoi(digits);
  if (n < 1) return std::nullopt;
  return n;
}

}  // namespace

std::optional<int> BalloonNumber(const std::string& name, const std::string& prefix,
                                 const std::string& asmCode, bool circle) {
  if (!kv::cad::NamesEqual(vb::Left(name, vb::Len(prefix)), prefix)) return std::nullopt;
  const std::string rest = vb::Mid(name, vb::Len(prefix) + 1);
  const std::string head = vb::Left(rest, vb::Len(asmCode));
  if (kv::cad::NamesEqual(head, asmCode) && vb::Len(head) == vb::Len(asmCode)) {
    const std::string tail = vb::Mid(rest, vb::Len(asmCode) + 1);
    size_t n = 0;
    while (n < tail.size() && IsDigit(tail[n])) ++n;
    if (circle) {
      if (n == tail.size() || (tail[n] != '#' && tail[n] != '&')) return std::nullopt;
      return ReadDigits(tail.substr(0, n));
    }
    if (n == tail.size()) return ReadDigits(tail);
  }
  if (circle) return std::nullopt;
  // Another assembly's balloon: its code and number run together, and below 1000 the number
  // is the last three digits.
  if (rest.size() < 3) return std::nullopt;
  const std::string last = rest.substr(rest.size() - 3);
  if (!IsDigit(last[0]) || !IsDigit(last[1]) || !IsDigit(last[2])) return std::nullopt;
  return ReadDigits(last);
}

std::vector<int> ShelfNumbersInUse(const kv::cad::Document& doc, const std::string& kind,
                                   const std::string& asmCode) {
  std::vector<int> used;
  for (const auto& block : doc.GetBlocks()) {
    if (auto n = BalloonNumber(block->Name(), "ZnBom" + kind, asmCode, false)) used.push_back(*n);
  }
  return used;
}

std::vector<int> CircleNumbersInUse(const kv::cad::Document& doc, const std::string& asmCode) {
  std::vector<int> used;
  for (const auto& block : doc.GetBlocks()) {
    if (auto n = BalloonNumber(block->Name(), "ZnBomBJ", asmCode, true)) used.push_back(*n);
  }
  return used;
}

std::string Format000(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

}  // namespace KvCADLib02
