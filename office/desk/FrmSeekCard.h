/*
 * Declares the card search dialog: the condition controls in Frame1, the hits in Frame2 and the
 * picked card's fields in Frame3. Between clicks the form remembers the condition, the connection,
 * the searchable columns and the picked card. These are set up on activation and dropped on
 * unload, so one showing carries nothing over to the next.
 */
#pragma once
// The card search of the private or the public book: a condition of terms and joiners over
// the table's own columns, the matching cards, and the card clicked last to show, edit or
// delete. The dialog has no close box; it holds its connection until 取消.
#include <memory>
#include <string>
#include <vector>

#include "common/QueryCondition.h"
#include "platform/db/Connection.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"

namespace KvCADLib03 {

class FrmSeekCard : public kv::forms::FormOf<FrmSeekCard> {
 public:
  // Each frame must be declared ahead of the controls built on it, since members are constructed
  // in declaration order.
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::Label Label1{Frame1, "Label1"};
  // Filled on activation from the table itself, without "ID" and "类型".
  kv::forms::ComboBox CboNode{Frame1, "CboNode"};
  kv::forms::Label Label2{Frame1, "Label2"};
  kv::forms::ComboBox CboSym{Frame1, "CboSym"};
  kv::forms::Label Label3{Frame1, "Label3"};
  kv::forms::TextBox TxtNode{Frame1, "TxtNode"};
  kv::forms::CommandButton CmdAdd{Frame1, "CmdAdd"};
  kv::forms::OptionButton OptAnd{Frame1, "OptAnd"};
  kv::forms::OptionButton OptOr{Frame1, "OptOr"};
  kv::forms::OptionButton OptNot{Frame1, "OptNot"};
  kv::forms::Label Label4{Frame1, "Label4"};
  kv::forms::TextBox TxtCond{Frame1, "TxtCond"};
  kv::forms::CommandButton CmdClear{Frame1, "CmdClear"};
  kv::forms::Frame Frame2{this, "Frame2"};
  kv::forms::ListView LView{Frame2, "LView"};
  kv::forms::CommandButton CmdFind{Frame2, "CmdFind"};
  // Hidden by Design until a search finds cards; then it shows their number.
  kv::forms::Label LblNum{Frame2, "LblNum"};
  kv::forms::Frame Frame3{this, "Frame3"};
  kv::forms::Label Label5{Frame3, "Label5"};
  // Filled from the picked card, but CmdEdit_Click passes on neither this box nor TxtDate.
  kv::forms::TextBox TxtLRName{Frame3, "TxtLRName"};
  kv::forms::Label Label6{Frame3, "Label6"};
  kv::forms::TextBox TxtDate{Frame3, "TxtDate"};
  kv::forms::Label Label7{Frame3, "Label7"};
  kv::forms::TextBox TxtName{Frame3, "TxtName"};
  kv::forms::Label Label8{Frame3, "Label8"};
  kv::forms::TextBox TxtSex{Frame3, "TxtSex"};
  kv::forms::Label Label9{Frame3, "Label9"};
  kv::forms::TextBox TxtTitle{Frame3, "TxtTitle"};
  kv::forms::Label Label10{Frame3, "Label10"};
  kv::forms::TextBox TxtZC{Frame3, "TxtZC"};
  kv::forms::Label Label11{Frame3, "Label11"};
  kv::forms::TextBox TxtDWName{Frame3, "TxtDWName"};
  kv::forms::Label Label12{Frame3, "Label12"};
  kv::forms::TextBox TxtDWAddress{Frame3, "TxtDWAddress"};
  kv::forms::Label Label13{Frame3, "Label13"};
  kv::forms::TextBox TxtDWTel{Frame3, "TxtDWTel"};
  kv::forms::Label Label14{Frame3, "Label14"};
  kv::forms::TextBox TxtPost{Frame3, "TxtPost"};
  kv::forms::Label Label15{Frame3, "Label15"};
  kv::forms::TextBox TxtTel{Frame3, "TxtTel"};
  kv::forms::Label Label16{Frame3, "Label16"};
  kv::forms::TextBox TxtMobile{Frame3, "TxtMobile"};
  kv::forms::Label Label17{Frame3, "Label17"};
  kv::forms::TextBox TxtFax{Frame3, "TxtFax"};
  kv::forms::Label Label18{Frame3, "Label18"};
  kv::forms::TextBox TxtMail{Frame3, "TxtMail"};
  kv::forms::Label Label19{Frame3, "Label19"};
  kv::forms::TextBox TxtKind{Frame3, "TxtKind"};
  kv::forms::Label Label20{Frame3, "Label20"};
  kv::forms::TextBox TxtMemo{Frame3, "TxtMemo"};
  kv::forms::CommandButton CmdEdit{this, "CmdEdit"};
  kv::forms::CommandButton CmdDEl{this, "CmdDEl"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmSeekCard();

  // Refers to the form's own object, so it follows later changes and is emptied when the form
  // unloads.
  const kv::libcore::QueryCondition& Condition() const { return condition_; }
  // Whether a connection is held (from activation to 取消).
  bool HoldsConnection() const { return cn_ != nullptr; }

 protected:
  void Design() override;
  // Does its work only while no connection is held.
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void CmdFind_Click();
  // Reads the card anew by the ID in the item's text, so the boxes show the database's present
  // values, not those of the search.
  void ShowCard(kv::forms::ListItem& item);
  void CmdEdit_Click();
  void CmdDEl_Click();
  // The order is fixed: it must match CardColumns and the captions in Design.
  std::vector<kv::forms::TextBox*> CardBoxes();

  // Changed through the condition controls wired in the constructor; CmdFind_Click only reads it.
  kv::libcore::QueryCondition condition_;
  // Null until activation opens a book and again after unload. Form_Activate uses it as its
  // "already set up" mark.
  std::shared_ptr<kv::db::Connection> cn_;
  // The columns offered in CboNode, in the same order; the search hands them to the condition to
  // build its clause.
  std::vector<kv::db::ColumnInfo> columns_;
  // Database ID of the picked card, meaningful only while cardRow_ is not 0; the two are set and
  // reset together.
  long long cardId_ = 0;
  int cardRow_ = 0;  // 1-based list row of the card clicked last; 0: none
};

}  // namespace KvCADLib03
