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
// Back from a part-type string to the dialog's boxes, so that the dialog gives the same string
// again: the text from the first "/" is the paint details; a paint type ending the text before
// it is the paint type and the rest, trimmed, the part type; without one the text is the part
// type when there is no "/", else the paint type.
struct PartTypeBoxes {
  std::string partType, paintType, paintMemo;
};
PartTypeBoxes SplitPartType(const std::string& typeString);
// Every blank removed; nothing left gives one blank.
std::string RemoveBlanks(const std::string& text);
// A field that becomes an attribute is never empty: one blank instead.
std::string BlankIfEmpty(const std::string& value);

}  // namespace KvCADLib02
