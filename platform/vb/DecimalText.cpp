#include "platform/vb/DecimalText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kv::vb::detail {

DecimalText ToDecimal(double value) {
  DecimalText d;
  const double a = std::fabs(value);
  if (a == 0) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", a);
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exp = std::atoi(p + 1);
  if (exp >= 0) {
    const size_t n = static_cast<size_t>(exp) + 1;
    if (n >= digits.size()) {
      d.intDigits = digits + std::string(n - digits.size(), '0');
    } else {
      d.intDigits = digits.substr(0, n);
      d.fracDigits = digits.substr(n);
    }
  } else {
    d.fracDigits = std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  }
  while (!d.fracDigits.empty() && d.fracDigits.back() == '0') d.fracDigits.pop_back();
  return d;
}

void RoundDecimal(DecimalText& d, int decimals, RoundMode mode) {
  const size_t keep = static_cast<size_t>(decimals < 0 ? 0 : decimals);
  if (d.fracDigits.size() <= keep) {
    d.fracDigits.append(keep - d.fracDigits.size(), '0');
    return;
  }
  const char first = d.fracDigits[keep];
  bool up = first > '5';
  if (first == '5') {
    const bool exactHalf = d.fracDigits.find_first_not_of('0', keep + 1) == std::string::npos;
    if (!exactHalf || mode == RoundMode::HalfAwayFromZero) {
      up = true;
    } else {
      const char last = keep > 0 ? d.fracDigits[keep - 1] : (d.intDigits.empty() ? '0' : d.intDigits.back());
      up = (last - '0') % 2 == 1;
    }
  }
  d.fracDigits.resize(keep);
  if (!up) return;
  for (size_t i = keep; i-- > 0;) {
    if (d.fracDigits[i] != '9') { ++d.fracDigits[i]; return; }
    d.fracDigits[i] = '0';
  }
  for (size_t i = d.intDigits.size(); i-- > 0;) {
    if (d.intDigits[i] != '9') { ++d.intDigits[i]; return; }
    d.intDigits[i] = '0';
  }
  d.intDigits.insert(d.intDigits.begin(), '1');
}

double FromDecimal(const DecimalText& d, bool negative) {
  std::string s = negative ? "-" : "";
  s += d.intDigits.empty() ? "0" : d.intDigits;
  if (!d.fracDigits.empty()) s += "." + d.fracDigits;
  return std::strtod(s.c_str(), nullptr);
}

}  // namespace kv::vb::detail
