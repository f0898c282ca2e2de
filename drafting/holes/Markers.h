#pragma once
// The drawing's code and type, kept in the drawing as empty marker definitions
// ("ZnHCode" + code, "ZnHSortMold", "ZnHSortProcess") and asked once when missing.
#include <optional>
#include <string>

#include "drafting/bom/Lib02.h"

namespace KvCADLib02 {

// "Mold" or "Process" (or the value of a marker another program wrote); nothing when the
// answer was refused or the prompt failed, after its message: the caller ends then.
std::optional<std::string> AskHoleDwgType(Lib02Module& lib);
// The drawing code: the text after the first "-" of the typed drawing code. A code that
// cannot be part of a block name is refused.
std::optional<std::string> AskHoleDwgCode(Lib02Module& lib);

// The same into lib.HoleDwgType and lib.HoleDwgCode; false when the command must end.
bool TakeHoleDwgType(Lib02Module& lib);
bool TakeHoleDwgCode(Lib02Module& lib);

}  // namespace KvCADLib02
