#pragma once
// The assembly code of the drawing: kept as the marker block "ZnAsmName" + stored form with
// its "ProductID" data, else read from the title block, else asked for.
#include <optional>
#include <string>

#include "drafting/bom/Lib02.h"

namespace KvCADLib02 {

inline constexpr const char* kAsmMarkerPrefix = "ZnAsmName";
inline constexpr const char* kTitleBlockPrefix = "ZnMXB";
inline constexpr const char* kProductIdApp = "ProductID";

struct AsmCodeParts {
  std::string productCode;  // before the first "-"
  std::string stored;       // the assembly number less "00" (and its letter), "/" as "&"
  std::string suffix;       // the letter of a variant, or empty
};

// Checks a typed or title-block code. On a refusal returns nothing and gives the message
// text and its title.
std::optional<AsmCodeParts> SplitAsmCode(const std::string& code, std::string& message,
                                         std::string& title);

// The drawing's stored assembly code, setting ProductCode and AsmSuffix; nothing after a
// refusal, whose message has been shown (the caller then stops).
std::optional<std::string> GetAsmCode(Lib02Module& lib);

// The drawing's code into AsmCode, also clearing the check-in mark when the code changed and
// `clearCheckIn` is set (the add, delete, edit and parts-list commands); false after a
// refusal, whose message has been shown.
bool TakeAsmCode(Lib02Module& lib, bool clearCheckIn);

// Whether a part code belongs to the current assembly.
bool IsProductCode(const Lib02Module& lib, const std::string& code);

// A code that names an assembly: ends in "00", or in "00" and a capital letter.
bool IsAssemblyCode(const std::string& code);

}  // namespace KvCADLib02
