#pragma once
// The dialogs of the shaft edits. None has a cancel button: closing the window declines. The
// chamfer and fillet dialogs are one layout (a picture, a label, an editable value list and
// OK), the two undercut dialogs another; each dialog is that layout with its own caption.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

struct ValueDialogSetup {
  const char* name;     // "FrmShaftChamfer"
  const char* caption;  // "轴倒角"
  const char* label;    // "倒角值"
  const char* refusal;  // shown when the value is not a positive number
};

// Image1, Label2, CboValue (1, 2, 5 on activation) and CmdAct "确定", which accepts only a
// positive number.
class FrmValue : public kv::forms::Form {
 public:
  explicit FrmValue(const ValueDialogSetup& setup);
  // The accepted value (read after the modal show, before Unload).
  double Value() const;

  kv::forms::Image Image1;
  kv::forms::Label Label2;
  kv::forms::ComboBox CboValue;
  kv::forms::CommandButton CmdAct;

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdAct_Click();
  ValueDialogSetup setup_;
};

#define KV_VALUE_DIALOG(Name)          \
  class Name final : public FrmValue { \
   public:                             \
    Name();                            \
    static Name& Instance();           \
  };
KV_VALUE_DIALOG(FrmShaftChamfer)
KV_VALUE_DIALOG(FrmHoleChamfer)
KV_VALUE_DIALOG(FrmSingleChamfer)
KV_VALUE_DIALOG(FrmSingleFillet)
#undef KV_VALUE_DIALOG

// Image1, TxtWidth "槽宽W" and TxtDepth "槽深D", CmdAct "确定" (both must be numbers).
class FrmTuiDao : public kv::forms::Form {
 public:
  FrmTuiDao(const char* name, const char* caption);
  double Width() const;
  double Depth() const;

  kv::forms::Image Image1;
  kv::forms::Label Label2;
  kv::forms::TextBox TxtWidth;
  kv::forms::Label Label3;
  kv::forms::TextBox TxtDepth;
  kv::forms::CommandButton CmdAct;

 protected:
  void Design() override;

 private:
  void CmdAct_Click();
  std::string caption_;
};

class FrmShaftEndTuiDao final : public FrmTuiDao {
 public:
  FrmShaftEndTuiDao();
  static FrmShaftEndTuiDao& Instance();
};
class FrmHoleEndTuiDao final : public FrmTuiDao {
 public:
  FrmHoleEndTuiDao();
  static FrmHoleEndTuiDao& Instance();
};

// The keyway slot's sizes: TxtLength "槽长L", TxtWidth "槽宽b", the note on the insertion point.
class FrmSlot final : public kv::forms::FormOf<FrmSlot> {
 public:
  FrmSlot();
  double SlotLength() const;
  double SlotWidth() const;

  kv::forms::Image Image1;
  kv::forms::Label Label3;
  kv::forms::TextBox TxtLength;
  kv::forms::Label Label2;
  kv::forms::TextBox TxtWidth;
  kv::forms::Label Label1;
  kv::forms::CommandButton CmdAct;

 protected:
  void Design() override;

 private:
  void CmdAct_Click();
};

// Only shows how to pick; OK goes on.
class FrmBreakShaft final : public kv::forms::FormOf<FrmBreakShaft> {
 public:
  FrmBreakShaft();

  kv::forms::Image Image1;
  kv::forms::CommandButton CmdAct;

 protected:
  void Design() override;
};

}  // namespace KvCADLib02
