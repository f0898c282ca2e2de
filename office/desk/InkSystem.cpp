/*
 * Reads a system of n linear equations from text lines, writes it out as equations, solves it and
 * formats the solution. Rows and columns count from 1, and column n + 1 holds the right sides.
 * Solve works in place, so EchoLines must run before it to show the equations as read, and
 * SolutionLines is meaningful only after Solve has returned 0. Unreadable input comes back as an
 * InkReadFailure with row and column, not as an exception.
 */
#include "office/desk/InkSystem.h"

#include <cmath>
#include <optional>
#include <utility>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace KvCADLib03::desk {

namespace vb = kv::vb;

namespace {

bool WholeNumber(const std::string& text) {
  // Nine digits at most keep std::stoi within int: 999999999 is below 2147483647. Signs are
  // refused, so the number is never negative.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// One equation line into row `row`; the failure's column is the index of the last term read.
std::optional<InkReadFailure> ReadEquation(const std::string& line, int row, LinearSystem& system) {
  InkReadFailure failure{row, 0, {}};
  const int n = system.N();
  const auto pieces = vb::Split(line, "\t");
  // Stops before the last piece, which is the right side: "2x1", "+x2", "=5" gives two terms and
  // 5.
  for (size_t p = 0; p + 1 < pieces.size(); ++p) {
    const std::string term = vb::Replace(pieces[p], " ", "");
    const size_t x = term.find('x');
    if (x == std::string::npos) continue;
    const std::string index = term.substr(x + 1);
    if (!WholeNumber(index)) {
      failure.description = "变量“" + term + "”的下标不是整数";
      return failure;
    }
    const int j = std::stoi(index);
    failure.column = j;
    if (j > n + 1) {
      failure.description = "变量下标" + index + "超出范围（1～" + std::to_string(n) + "）";
      return failure;
    }
    double coefficient = 0;
    // A bare sign is no number, so these cases must come before the numeric test: "x3" and "+x3"
    // give 1, "-x3" gives -1, "-2.5x3" gives -2.5.
    if (term.find("+x") != std::string::npos || x == 0) {
      coefficient = 1;
    } else if (term.find("-x") != std::string::npos) {
      coefficient = -1;
    } else if (vb::IsNumeric(term.substr(0, x))) {
      coefficient = vb::CDbl(term.substr(0, x));
    } else {
      failure.description = "系数“" + term.substr(0, x) + "”不是数值";
      return failure;
    }
    // A term can write to columns 1 to n only, never to the right side in n + 1. An index that
    // occurs again replaces the earlier coefficient.
    if (j >= 1 && j <= n) system.At(row, j) = coefficient;
  }
  std::string rhs = pieces.empty() ? std::string() : pieces.back();
  // The "=" is optional: both "= 12.5" and "12.5" give 12.5. An empty line ends up here as empty
  // text and is refused as not numeric.
  if (const size_t eq = rhs.find('='); eq != std::string::npos) rhs = rhs.substr(eq + 1);
  rhs = vb::Trim(rhs);
  if (!vb::IsNumeric(rhs)) {
    failure.description = "右端项“" + rhs + "”不是数值";
    return failure;
  }
  system.At(row, n + 1) = vb::CDbl(rhs);
  return std::nullopt;
}

}  // namespace

std::variant<LinearSystem, InkReadFailure> ReadLinearSystem(const std::vector<std::string>& lines) {
  if (lines.size() < 3) return InkReadFailure{0, 0, "文件不足三行（标题、方程个数、表头）"};
  const std::string count = vb::Trim(lines[1]);
  if (!WholeNumber(count)) return InkReadFailure{0, 0, "方程个数“" + count + "”不是0到" + std::to_string(kMaxEquations) + "的整数"};
  const int n = std::stoi(count);
  if (n > kMaxEquations)
    return InkReadFailure{0, 0, "方程个数" + count + "超过上限" + std::to_string(kMaxEquations)};
  LinearSystem system(n);
  for (int row = 1; row <= n; ++row) {
    // Title, count and heading take indexes 0 to 2, so equation 1 is at index 3. Lines after
    // equation n are ignored.
    const size_t line = static_cast<size_t>(row) + 2;
    if (line >= lines.size()) return InkReadFailure{row, 0, "文件中缺少第" + std::to_string(row) + "个方程"};
    if (auto failure = ReadEquation(lines[line], row, system)) return *failure;
  }
  return system;
}

std::string ShortForm(double value) { return vb::Str(vb::CDbl(vb::Format(value, "0.0####"))); }

std::vector<std::string> EchoLines(const LinearSystem& system) {
  const int n = system.N();
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) {
    std::string line;
    bool first = true;
    for (int j = 1; j <= n; ++j) {
      const double c = system.At(i, j);
      if (c == 0) continue;
      std::string text;
      if (c == 1) {
        text = first ? "" : "+";
      } else if (c == -1) {
        text = "-";
      } else {
        text = ShortForm(c);
        // The "+" takes the place of Str's leading blank. Coefficients 1, -1, 2.5 with right side
        // 3 give x(1), -x(2), +2.5x(3), each followed by a tab, then "= 3".
        if (c > 0 && !first) text = "+" + text.substr(1);
      }
      line += text + "x(" + std::to_string(j) + ")\t";
      first = false;
    }
    out.push_back(line + "=" + ShortForm(system.At(i, n + 1)));
  }
  return out;
}

// Gauss-Jordan elimination: returns 0 when solved, or the column for which no pivot was found,
// with the system left partly reduced. For 2x+y=5, x+3y=10 the first pass gives rows (1, 0.5, 2.5)
// and (0, 2.5, 7.5), the second leaves x=1, y=3.
int Solve(LinearSystem& system) {
  const int n = system.N();
  const int columns = n + 1;
  for (int i = 1; i <= n; ++i) {
    if (system.At(i, i) == 0) {
      // Only rows below are searched, since those above already hold the pivots of earlier
      // columns. Swapping whole rows leaves the order of the unknowns unchanged.
      int k = i + 1;
      while (k <= n && system.At(k, i) == 0) ++k;
      if (k > n) return i;
      for (int l = 1; l <= columns; ++l) std::swap(system.At(i, l), system.At(k, l));
    }
    // Copied first, because the loop's first step overwrites this very element. Columns left of i
    // are already 0 in this row, so the loop starts at i.
    const double pivot = system.At(i, i);
    for (int l = i; l <= columns; ++l) system.At(i, l) /= pivot;
    for (int k = 1; k <= n; ++k) {
      if (k == i) continue;
      // Copied for the same reason: the inner loop starts by turning this element to 0.
      const double f = -system.At(k, i);
      if (f == 0) continue;
      for (int l = i; l <= columns; ++l) system.At(k, l) = f * system.At(i, l) + system.At(k, l);
    }
  }
  // Floating-point overflow does not throw by itself; an infinity or NaN among the solutions is
  // turned into an overflow error here.
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(system.At(i, columns))) vb::Raise(vb::kErrOverflow);
  return 0;
}

std::vector<std::string> SolutionLines(const LinearSystem& solved) {
  std::vector<std::string> out;
  // Solve leaves the value of x(i) in row i of the last column; the format shows one to five
  // decimals, so 2 appears as "x(1)=2.0".
  for (int i = 1; i <= solved.N(); ++i)
    out.push_back("x(" + std::to_string(i) + ")=" + vb::Format(solved.At(i, solved.N() + 1), "##0.0####"));
  return out;
}

}  // namespace KvCADLib03::desk
