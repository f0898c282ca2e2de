#pragma once
// The layer merge: the drawing's foreign layers, the nine standard targets, and the press that
// moves every object of the chosen layers onto the target. It stays open for further merges.
#include <string>
#include <vector>

#include "drafting/sheet/UnitDwgMerge.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02 {

class FrmUnitLayer final : public kv::forms::FormOf<FrmUnitLayer> {
 public:
  FrmUnitLayer();

  kv::forms::Label Label1;
  kv::forms::ListBox LstOldLayer;
  kv::forms::Label Label2;
  kv::forms::ListBox LstNewLayer;
  kv::forms::CommandButton CmdAct;

  // During a press: the target layer and the layer being merged.
  std::string NewLayerName, OldLayerName;

  // The layers the merge never lists (compared in capitals).
  static bool IsStandardLayer(const std::string& name);
  // "Red" ... "Magenta" for colours 1 to 6, "White" for any other.
  static std::string ColorName(int color);

 protected:
  void Design() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void LstNewLayer_Click();
  void CmdAct_Click();
  void Merge();
  void MergeModelSpace(const PressSteps& steps);
  void UnitBlockLayer(const std::string& blockName, const PressSteps& steps);
  void MoveToTarget(kv::cad::Entity& e, const PressSteps& steps) const;
  std::string TargetName() const;

  // The real layer name of each row of LstOldLayer.
  std::vector<std::string> oldNames_;
  // For the press in progress.
  RefsByName refs_;
  VisitedBlocks visited_;
};

}  // namespace KvCADLib02
