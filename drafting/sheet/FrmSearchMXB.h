#pragma once
// The drawing-register search: a condition of terms and joiners over the columns of 零件属性,
// shown as text and run with its values as parameters; the matching rows by code, designer,
// date and sheet size. The dialog keeps its own connection while it is open.
#include <memory>
#include <string>
#include <vector>

#include "common/QueryCondition.h"
#include "platform/db/Connection.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace KvCADLib02 {

class FrmSearchMXB : public kv::forms::FormOf<FrmSearchMXB> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::ComboBox CboNode{this, "CboNode"};
  kv::forms::Label Label3{this, "Label3"};
  kv::forms::ComboBox CboSym{this, "CboSym"};
  kv::forms::Label Label4{this, "Label4"};
  kv::forms::TextBox TxtNode{this, "TxtNode"};
  kv::forms::CommandButton CmdAdd{this, "CmdAdd"};
  kv::forms::OptionButton OptAnd{this, "OptAnd"};
  kv::forms::OptionButton OptOr{this, "OptOr"};
  kv::forms::OptionButton OptNot{this, "OptNot"};
  kv::forms::Label Label5{this, "Label5"};
  kv::forms::TextBox TxtCond{this, "TxtCond"};
  kv::forms::CommandButton CmdClear{this, "CmdClear"};
  kv::forms::CommandButton CmdFind{this, "CmdFind"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};
  kv::forms::Label Label6{this, "Label6"};
  kv::forms::ListView LstViewStatus{this, "LstViewStatus"};
  kv::forms::Label LblNum{this, "LblNum"};

  FrmSearchMXB();

  const kv::libcore::QueryCondition& Condition() const { return condition_; }

 protected:
  void Design() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void CmdFind_Click();

  kv::libcore::QueryCondition condition_;
  std::shared_ptr<kv::db::Connection> cn_;
  std::vector<kv::db::ColumnInfo> columns_;
};

}  // namespace KvCADLib02
