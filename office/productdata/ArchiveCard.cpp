/*
 * Builds the card's labels and text boxes as controls of the dialog passed in, sets their captions
 * and lists the boxes in a fixed order. The dialog calls Design() from its own and can put Boxes()
 * into its tab order.
 */
#include "office/productdata/ArchiveCard.h"

namespace KvCADLib03 {

// Members are constructed in the order the header declares them, whatever the order here.
ArchiveCard::ArchiveCard(kv::forms::Form* dlg)
    : LblName{dlg, "LblName"}, TxtName{dlg, "TxtName"}, LblLXDate{dlg, "LblLXDate"}, TxtLXDate{dlg, "TxtLXDate"},
      LblYJDate{dlg, "LblYJDate"}, TxtYJDate{dlg, "TxtYJDate"}, LblSJDate{dlg, "LblSJDate"},
      TxtSJDate{dlg, "TxtSJDate"}, LblDesign{dlg, "LblDesign"}, TxtDesign{dlg, "TxtDesign"},
      LblProcess{dlg, "LblProcess"}, TxtProcess{dlg, "TxtProcess"}, LblElec{dlg, "LblElec"}, TxtElec{dlg, "TxtElec"},
      LblZB{dlg, "LblZB"}, TxtZB{dlg, "TxtZB"}, LblTD{dlg, "LblTD"}, TxtTD{dlg, "TxtTD"}, LblMemo{dlg, "LblMemo"},
      TxtMemo{dlg, "TxtMemo"} {}

void ArchiveCard::Design() {
  const std::pair<kv::forms::Label*, const char*> labels[] = {
      {&LblName, "产品名称"},   {&LblLXDate, "立项时间"},  {&LblYJDate, "预计完成时间"}, {&LblSJDate, "实际完成时间"},
      {&LblDesign, "主任设计"}, {&LblProcess, "主任工艺"}, {&LblElec, "主任电气"},     {&LblZB, "主要性能指标"},
      {&LblTD, "主要技术特点"}, {&LblMemo, "备注"}};
  for (const auto& [label, caption] : labels) label->SetCaption(caption);
  for (kv::forms::TextBox* box : {&TxtZB, &TxtTD, &TxtMemo}) box->SetMultiLine(true);
}

// The pointers lead into this object, so they are valid only as long as the card lives.
std::vector<kv::forms::TextBox*> ArchiveCard::Boxes() {
  return {&TxtName, &TxtLXDate, &TxtYJDate, &TxtSJDate, &TxtDesign, &TxtProcess, &TxtElec, &TxtZB, &TxtTD, &TxtMemo};
}

}  // namespace KvCADLib03
