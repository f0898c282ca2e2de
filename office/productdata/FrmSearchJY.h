#pragma once
// Where a part is borrowed: every borrowed use of a code that contains the typed text, with
// the borrowing assembly, its check-in date and the person who checked it in; on request the
// list goes to a GBK text file in the user-data folder too.
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace KvCADLib03 {

class FrmSearchJY : public kv::forms::FormOf<FrmSearchJY> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtPartName{this, "TxtPartName"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ListView LstViewStatus{this, "LstViewStatus"};
  kv::forms::CheckBox ChkOutFile{this, "ChkOutFile"};
  kv::forms::CommandButton CmdOK{this, "CmdOK"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmSearchJY();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdOK_Click();
};

// The lines of the borrowed-part file: the heading, then one line per hit (assembly code
// without its surrounding blanks, date, node code).
struct BorrowedUse {
  std::string node, assembly, date, person;
};
std::vector<std::string> BorrowedLines(const std::string& typed, const std::vector<BorrowedUse>& hits);

}  // namespace KvCADLib03
