#pragma once
// The dialog of one kind of parameter table, built from the kind's description: a label and a
// box per place of its rows, the worm group in its frame, then OK and Cancel. One instance per
// kind and library, made on first use.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drafting/paramtables/Accuracy.h"
#include "drafting/paramtables/Kinds.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class TableDialog : public kv::forms::Form {
 public:
  explicit TableDialog(const Kind& kind);
  // The dialog of a kind (FrmZCYSB for 直齿轮, ...).
  static TableDialog& Of(const Kind& kind);

  const Kind& Description() const { return kind_; }

  // The text of a box (text box or combo box); raises 5 for a name the dialog lacks.
  std::string Value(const std::string& control) const;
  void SetValue(const std::string& control, std::string text);

  // A field as the table stores it and back: the accuracy designation split or joined.
  std::string FieldText(const Field& field) const;
  void LoadField(const Field& field, const std::string& text);

  // Set by the command before it shows the dialog: the hand came from an existing table, so
  // opening keeps it instead of selecting "右".
  bool HandLoaded = false;

  kv::forms::CommandButton CmdOK{this, "CmdOK"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  kv::forms::Control& Box(const std::string& control) const;

  const Kind& kind_;
  std::vector<std::unique_ptr<kv::forms::Control>> made_;
  std::vector<std::pair<kv::forms::Label*, std::string>> labels_;  // and their captions
  std::vector<kv::forms::Control*> tabOrder_;
  kv::forms::Frame* frame_ = nullptr;
};

}  // namespace KvCADLib02
