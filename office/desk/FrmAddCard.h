/*
 * Declares the card entry form, its controls public and its event handling protected or private.
 * The constructor wires the two buttons, Design sets captions and tab order, Form_Activate
 * prepares the lists and the date, and CmdAdd_Click stores the card.
 */
#pragma once
// A new business card: who enters it and when, then the card; 添加 stores it and keeps the
// dialog open for the next one.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

class FrmAddCard : public kv::forms::FormOf<FrmAddCard> {
 public:
  // Members are built in declaration order and the controls below take this frame as their
  // container, so it has to stay above them.
  kv::forms::Frame Frame1{this, "Frame1"};
  kv::forms::Label Label1{Frame1, "Label1"};
  kv::forms::TextBox TxtLRName{Frame1, "TxtLRName"};
  kv::forms::Label Label2{Frame1, "Label2"};
  // Year, month and day are free text; CmdAdd_Click joins them with slashes as they stand.
  kv::forms::TextBox TxtYear{Frame1, "TxtYear"};
  kv::forms::Label Label3{Frame1, "Label3"};
  kv::forms::TextBox TxtMonth{Frame1, "TxtMonth"};
  kv::forms::Label Label4{Frame1, "Label4"};
  kv::forms::TextBox TxtDay{Frame1, "TxtDay"};
  kv::forms::Label Label5{Frame1, "Label5"};
  // Has to precede the card's own fields for the same reason as Frame1.
  kv::forms::Frame Frame2{this, "Frame2"};
  kv::forms::Label Label6{Frame2, "Label6"};
  kv::forms::TextBox TxtName{Frame2, "TxtName"};
  kv::forms::Label Label7{Frame2, "Label7"};
  kv::forms::ComboBox CboSex{Frame2, "CboSex"};
  kv::forms::Label Label8{Frame2, "Label8"};
  kv::forms::TextBox TxtTitle{Frame2, "TxtTitle"};
  kv::forms::Label Label9{Frame2, "Label9"};
  kv::forms::TextBox TxtZC{Frame2, "TxtZC"};
  kv::forms::Label Label10{Frame2, "Label10"};
  kv::forms::TextBox TxtDWName{Frame2, "TxtDWName"};
  kv::forms::Label Label11{Frame2, "Label11"};
  kv::forms::TextBox TxtDWAddress{Frame2, "TxtDWAddress"};
  kv::forms::Label Label12{Frame2, "Label12"};
  kv::forms::TextBox TxtDWTel{Frame2, "TxtDWTel"};
  kv::forms::Label Label13{Frame2, "Label13"};
  kv::forms::TextBox TxtPost{Frame2, "TxtPost"};
  kv::forms::Label Label14{Frame2, "Label14"};
  kv::forms::TextBox TxtTel{Frame2, "TxtTel"};
  kv::forms::Label Label15{Frame2, "Label15"};
  kv::forms::TextBox TxtMobile{Frame2, "TxtMobile"};
  kv::forms::Label Label16{Frame2, "Label16"};
  kv::forms::TextBox TxtFax{Frame2, "TxtFax"};
  kv::forms::Label Label17{Frame2, "Label17"};
  kv::forms::TextBox TxtMail{Frame2, "TxtMail"};
  kv::forms::Label Label18{Frame2, "Label18"};
  // Its entry decides which card book receives the card, and it is also stored with the card.
  kv::forms::ComboBox CboKind{Frame2, "CboKind"};
  kv::forms::Label Label19{Frame2, "Label19"};
  kv::forms::TextBox TxtMemo{Frame2, "TxtMemo"};
  kv::forms::CommandButton CmdAdd{this, "CmdAdd"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmAddCard();

 protected:
  void Design() override;
  // Resets both lists and the date, and leaves the other boxes alone.
  void Form_Activate() override;

 private:
  // Ends at the first failed check or error, with everything typed still in place.
  void CmdAdd_Click();
};

}  // namespace KvCADLib03
