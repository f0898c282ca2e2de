#pragma once
// The items of a product archive card that both archive dialogs show, each box with its
// label: a part of a dialog, declared where its boxes come in the dialog's order.
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

struct ArchiveCard {
  explicit ArchiveCard(kv::forms::Form* dlg);
  ArchiveCard(const ArchiveCard&) = delete;
  ArchiveCard& operator=(const ArchiveCard&) = delete;

  kv::forms::Label LblName;
  kv::forms::TextBox TxtName;
  kv::forms::Label LblLXDate;
  kv::forms::TextBox TxtLXDate;
  kv::forms::Label LblYJDate;
  kv::forms::TextBox TxtYJDate;
  kv::forms::Label LblSJDate;
  kv::forms::TextBox TxtSJDate;
  kv::forms::Label LblDesign;
  kv::forms::TextBox TxtDesign;
  kv::forms::Label LblProcess;
  kv::forms::TextBox TxtProcess;
  kv::forms::Label LblElec;
  kv::forms::TextBox TxtElec;
  kv::forms::Label LblZB;
  kv::forms::TextBox TxtZB;
  kv::forms::Label LblTD;
  kv::forms::TextBox TxtTD;
  kv::forms::Label LblMemo;
  kv::forms::TextBox TxtMemo;

  // The labels' captions and the multi-line boxes, for the dialog's Design().
  void Design();
  // The ten boxes in the card's order.
  std::vector<kv::forms::TextBox*> Boxes();
};

}  // namespace KvCADLib03
