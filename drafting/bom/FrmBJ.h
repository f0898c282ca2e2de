#pragma once
// The standard-part dialog: rows of item number, name, standard code, size, quantity and memo
// from the catalogue, the size tables and the balloons already drawn.
#include <string>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

// Where the size list of a standard code comes from.
struct SizeList {
  std::string table;
  std::string kind;                  // rows of this kind only; empty: every row
  std::vector<std::string> columns;  // read from each row, the length list last when present
  std::string letter;                // written before the first value
  bool lengths = false;              // the last column is a length list
  bool distinct = false;             // each value once
};
// The fixed list of standards with a size list; nothing for any other code.
const SizeList* FindSizeList(const std::string& code);
// Every standard code that has a size list, in the order of the fixed list.
std::vector<std::string> SizeListCodes();
// The size list of a standard code read from its table, in table order. `complete` is false
// when reading failed part way (what was read stays); a code without a list gives nothing.
std::vector<std::string> ReadSizeList(kv::db::Recordset& rs, kv::db::Connection& cn,
                                      const std::string& code, bool& complete);
// The entries one row gives: one per length of the list, cut at every ",".
std::vector<std::string> SizeEntries(const SizeList& list, const std::vector<std::string>& values);

class FrmBJ : public kv::forms::FormOf<FrmBJ> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtBJNo{this, "TxtBJNo"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboBJKind{this, "CboBJKind"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::ComboBox CboBJName{this, "CboBJName"};
  kv::forms::Label Label4{this, "Label4"};
  kv::forms::ComboBox CboBJCode{this, "CboBJCode"};
  kv::forms::Label Label7{this, "Label7"};
  kv::forms::ComboBox CboBJSpec{this, "CboBJSpec"};
  kv::forms::Label Label5{this, "Label5"};
  kv::forms::TextBox TxtBJNum{this, "TxtBJNum"};
  kv::forms::Label Label6{this, "Label6"};
  kv::forms::TextBox TxtBJMemo{this, "TxtBJMemo"};
  kv::forms::CheckBox ChkDisplay{this, "ChkDisplay"};
  kv::forms::CommandButton CmdMore{this, "CmdMore"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmBJ();

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void CboBJKind_Click();
  void CboBJName_Click();
  void CboBJSpec_GotFocus();
  void CboBJSpec_LostFocus();
  void TxtBJNo_LostFocus();
  void CmdMore_Click();
  void CmdCancel_Click();
  void ProposeItemNumber();
};

}  // namespace KvCADLib02
