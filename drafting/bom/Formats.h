#pragma once
// The text forms the item dialogs write into balloon attributes and later commands parse.
#include <string>

namespace KvCADLib02 {

// "/底漆", "/打腻子", "/涂漆", "/漆色/" + colour, in that order, each only when it applies.
std::string PaintDetails(bool primer, bool filler, bool topCoat, const std::string& colour);
// Part type, paint type and paint details run together; the details only with a paint type.
std::string PartTypeString(const std::string& partType, const std::string& paintType,
                           const std::string& paintMemo);
// Memo followed by "显示"/"不显示", or one blank for no memo.
std::string FlaggedMemo(const std::string& memo, bool display);
// The own-part memo: the flagged memo, "[备件数量]: " and the spare count as typed.
std::string OwnPartMemo(const std::string& memo, bool display, const std::string& spares);
// Back from a flagged memo: trimmed, the flag word removed ("不显示" tested first).
void SplitFlaggedMemo(const std::string& stored, std::string& memo, bool& display);
// A field that becomes an attribute is never empty: one blank instead.
std::string BlankIfEmpty(const std::string& value);

}  // namespace KvCADLib02
