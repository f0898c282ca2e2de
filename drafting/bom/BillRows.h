#pragma once
// The bill of materials read afresh from the balloons of model space: own parts as the
// balloons themselves, standard and purchased parts as merged six-field rows, each list in
// its fixed order; and the text rules the parts list, the check-in and the export share.
#include <string>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "drafting/bom/Names.h"

namespace KvCADLib02 {

// Fills `ownBalloons`, StdBillRows, WgBillRows, HaveStdRows, HaveWgRows and AsmCode (from
// GetAsmCode; a refused code raises, its message already shown). A value that does not convert
// raises naming the balloon or row and the value.
void ReadBillRows(Lib02Module& lib, std::vector<BlockRefPtr>& ownBalloons);

// The three exchange sorts, kept to their procedure (ties and the "DQ" group order follow it).
void SortOwnBalloons(Lib02Module& lib, std::vector<BlockRefPtr>& balloons);
void SortStdRows(std::vector<BillRow>& rows);
void SortWgRows(std::vector<BillRow>& rows);
// The same orders on the codes alone (what the balloons' first attributes hold).
void SortOwnCodes(const std::string& asmCode, std::vector<std::string>& codes);

// "%%C" -> "Φ", then "%%D" -> "°", ignoring case.
std::string ConvertSymbols(const std::string& text);
// Removes the packing note "备件…装箱时领" (with one closing mark) and a final mark. A memo with
// "备件" but no "装箱时领" after it stays as it is.
std::string StripSpareNote(const std::string& memo);

// An own-part memo cut before "[备件数量" into its text and the spare count after the next ":".
void SplitSpareCount(const std::string& memo, std::string& text, std::string& spares);
enum class MemoKind { Own, Std, Wg };
// The memo as the parts-list table shows it.
std::string TableMemo(const std::string& memo, MemoKind kind);
// The memo as the check-in (`blankIfEmpty` false) and the export (true) store it, symbols
// converted; `spares` receives an own part's spare count.
std::string StoredMemo(const std::string& memo, MemoKind kind, bool blankIfEmpty,
                       std::string& spares);

// The "#"-joined forms of a bill row.
std::string StdNodeCode(const BillRow& row);
std::string WgNodeCode(const BillRow& row);
std::string StdExportName(const BillRow& row);
std::string WgExportName(const BillRow& row);

}  // namespace KvCADLib02
