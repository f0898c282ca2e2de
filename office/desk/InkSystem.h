#pragma once
// The linear system of the inking-rate model: read from its text file, echoed as read, solved
// by Gauss–Jordan elimination (rows swapped only to avoid an exact zero pivot) and written out.
#include <string>
#include <variant>
#include <vector>

namespace KvCADLib03::desk {

// The most equations a file may hold: the matrix grows as n², the elimination as n³.
inline constexpr int kMaxEquations = 1000;

// n equations in n variables as the augmented matrix, rows and columns counted from 1.
class LinearSystem {
 public:
  explicit LinearSystem(int n = 0) : n_(n), a_(static_cast<size_t>(n) * (n + 1), 0.0) {}
  int N() const { return n_; }
  double& At(int row, int column) { return a_[static_cast<size_t>(row - 1) * (n_ + 1) + (column - 1)]; }
  double At(int row, int column) const { return a_[static_cast<size_t>(row - 1) * (n_ + 1) + (column - 1)]; }

 private:
  int n_;
  std::vector<double> a_;
};

// Where reading stopped: the equation being read (0 in the first three lines), the variable
// index of the last term read (0 before the first) and why.
struct InkReadFailure {
  int equation = 0;
  int column = 0;
  std::string description;
};

std::variant<LinearSystem, InkReadFailure> ReadLinearSystem(const std::vector<std::string>& lines);

// The number rounded to five decimals and written plainly, a blank before a value that is not
// negative (" 2.5", " 3", "-1.25", " 0.5").
std::string ShortForm(double value);
// The system as read, one line per equation.
std::vector<std::string> EchoLines(const LinearSystem& system);
// Solves in place: 0 when column n + 1 holds the solution, else the column whose pivot was 0
// in its row and every row below. Raises 6 when a value overflows.
int Solve(LinearSystem& system);
// "x(i)=" and the value in "##0.0####", one line per variable of a solved system.
std::vector<std::string> SolutionLines(const LinearSystem& solved);

}  // namespace KvCADLib03::desk
