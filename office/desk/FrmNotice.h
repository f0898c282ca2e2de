#pragma once
// Today's notices from the notice board table 公告牌.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

class FrmNotice : public kv::forms::FormOf<FrmNotice> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::TextBox TxtNotice{this, "TxtNotice"};

  FrmNotice();

 protected:
  void Design() override;
  void Form_Activate() override;
};

}  // namespace KvCADLib03
