#pragma once
// The text-style merge: the drawing's foreign text styles, the five standard targets, and the
// press that gives the target to every text of the chosen styles. It stays open for further
// merges.
#include <string>
#include <vector>

#include "drafting/sheet/UnitDwgMerge.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmUnitTxtStyle final : public kv::forms::FormOf<FrmUnitTxtStyle> {
 public:
  FrmUnitTxtStyle();

  kv::forms::Label Label1;
  kv::forms::ListBox LstOldTxtStyle;
  kv::forms::Label Label2;
  kv::forms::ListBox LstNewTxtStyle;
  kv::forms::CommandButton CmdAct;

  // The styles the merge never lists (names ignoring case, and every name beginning "AC").
  static bool IsStandardStyle(const std::string& name);
  // The dimension style a dimension of this kind joins; "" keeps its own.
  static std::string StandardDimStyle(kv::cad::EntityKind kind);

 protected:
  void Design() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void LstNewTxtStyle_Click();
  void CmdAct_Click();
  void Merge();
  void UnitBlockTxtStyle(const std::string& blockName, const std::string& oldStyle,
                         const PressSteps& steps);
  void UnitEntTxtStyle(kv::cad::Entity& e, const std::string& oldStyle, const PressSteps& steps);

  // The real style name of each row of LstOldTxtStyle.
  std::vector<std::string> oldNames_;
  std::string target_;
  RefsByName refs_;
  VisitedBlocks visited_;
};

}  // namespace KvCADLib02
