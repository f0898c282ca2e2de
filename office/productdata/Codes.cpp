/*
 * Tests and rewrites product structure codes as plain text, without any state or database access.
 * Letter case counts throughout, and codes that do not fit a rule are passed on rather than
 * reported.
 */
#include "office/productdata/Codes.h"

#include <cstdio>

namespace KvCADLib03::productdata {

// "100" passes by its last two characters, "100A" by the two before the letter. The length tests
// come first because substr throws when its start lies past the end.
bool IsAssemblyCode(std::string_view code) {
  const size_t n = code.size();
  if (n >= 2 && code.substr(n - 2) == "00") return true;
  return n >= 3 && code.substr(n - 3, 2) == "00" && code[n - 1] >= 'A' && code[n - 1] <= 'Z';
}

bool IsPassThrough(std::string_view code) {
  return code.find('/') != std::string_view::npos && IsAssemblyCode(code);
}

// The search goes on behind each hit, so text that closes up is not searched again: "AA--1" with
// product "A" gives "A-1".
std::string WithoutProduct(std::string_view code, std::string_view product) {
  const std::string prefix = std::string(product) + "-";
  std::string out;
  size_t at = 0;
  for (size_t hit; (hit = code.find(prefix, at)) != std::string_view::npos; at = hit + prefix.size())
    out.append(code.substr(at, hit - at));
  out.append(code.substr(at));
  return out;
}

std::string WholeByN(std::string_view text, std::string_view product) {
  if (text.find('N') != std::string_view::npos) return std::string(text);
  return std::string(product) + "-" + std::string(text);
}

std::string WholeByD(std::string_view text, std::string_view product) {
  if (text.find('-') != std::string_view::npos) return std::string(text);
  return std::string(product) + "-" + std::string(text);
}

NodeFields SplitNodeCode(std::string_view code) {
  NodeFields f;
  const size_t a = code.find('#');
  if (a == std::string_view::npos) {
    f.first = code;
    return f;
  }
  f.first = code.substr(0, a);
  const size_t b = code.find('#', a + 1);
  if (b == std::string_view::npos) {
    f.second = code.substr(a + 1);
    return f;
  }
  f.second = code.substr(a + 1, b - a - 1);
  f.third = code.substr(b + 1);
  return f;
}

std::string NodeKey(int32_t number) {
  char digits[16];
  // Sixteen characters are enough, as the longest int32_t takes eleven and the terminator.
  std::snprintf(digits, sizeof digits, "%04d", number);
  return std::string("Key") + digits;
}

}  // namespace KvCADLib03::productdata
