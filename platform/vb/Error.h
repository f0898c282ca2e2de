#pragma once
// Run-time errors carry VB's error number and description, so a command's boundary can
// report them as the host did ("出错信息" shows the description, the transcript the number).
#include <stdexcept>
#include <string>

namespace kv::vb {

// The numbers the system relies on, with VB's meanings.
enum ErrNo : int {
  kErrInvalidCall = 5,        // Invalid procedure call or argument
  kErrOverflow = 6,           // Overflow
  kErrOutOfMemory = 7,
  kErrSubscript = 9,          // Subscript out of range
  kErrDivByZero = 11,
  kErrTypeMismatch = 13,      // Type mismatch
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrDiskFull = 61,
  kErrPermissionDenied = 70,
  kErrPathNotFound = 76,
  kErrObjectNotSet = 91,      // Object variable or With block variable not set
  kErrInvalidPattern = 93,    // Invalid pattern string (Like)
  kErrInvalidUseOfNull = 94,
  kErrCantCreateObject = 429, // ActiveX component can't create object
  kErrNoSuchMember = 438,     // Object doesn't support this property or method
  kErrAutomation = 440,       // Automation error (host-side failures)
  kErrUser = 513,             // first number free for the system's own errors
};

class Error : public std::runtime_error {
 public:
  Error(int number, std::string description, std::string source = {})
      : std::runtime_error(description), number_(number),
        description_(std::move(description)), source_(std::move(source)) {}

  int Number() const noexcept { return number_; }
  const std::string& Description() const noexcept { return description_; }
  const std::string& Source() const noexcept { return source_; }

 private:
  int number_;
  std::string description_;
  std::string source_;
};

// VB's standard description for an error number ("Overflow", "Type mismatch", ...).
std::string StandardDescription(int number);

// Throws Error(number, StandardDescription(number)) or with the given detail appended.
[[noreturn]] void Raise(int number, const std::string& detail = {});

}  // namespace kv::vb
