#pragma once
// The size dialog of a bolt or screw standard, written once: the diameter list filled from the
// standard's size table, the length list from the chosen size's LengthList, the view choice
// on the two-view standards, and an OK that refuses only a size that is no positive number.
// Every FrmGB... dialog is this frame with its own table, kind, caption and pictures.
#include <memory>
#include <string>

#include "common/LibModule.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib04 {

struct SizeDialogSetup {
  const char* name;     // "FrmGB5782"
  const char* caption;  // "GB5782 六角头螺栓"
  const char* table;    // "GB5782_5783"
  const char* kind;     // "GB5782", or "" for a table of one standard
  bool twoViews;        // OptZ "正视图" / OptC "侧视图"
  int pictures;         // Image1 (and Image2)
};

// What OK hands to the command: d and L as typed or picked, and the view.
struct SizeChoice {
  double d = 0;
  double L = 0;
  std::string ViewCode = "Z";
};

class FrmBoltSize : public kv::forms::Form {
 public:
  FrmBoltSize(kv::libcore::LibModule& lib, const SizeDialogSetup& setup);

  const SizeDialogSetup& Spec() const { return setup_; }
  // The values OK accepted (read after the modal show, before Unload).
  SizeChoice ReadChoice() const;

  kv::forms::Label Label1;
  kv::forms::ComboBox CboDia;
  kv::forms::Label Label2;
  kv::forms::ComboBox CboLen;
  kv::forms::CommandButton CmdOK;
  std::unique_ptr<kv::forms::OptionButton> OptZ, OptC;
  std::unique_ptr<kv::forms::Image> Image1, Image2;

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CboDia_Click();
  void CmdOK_Click();
  // The table's filter as SQL, with `kind` as a parameter when the table serves several.
  std::string Where() const;

  kv::libcore::LibModule& lib_;
  SizeDialogSetup setup_;
};

#define KV_BOLT_SIZE_DIALOG(Name)                            \
  class Name final : public FrmBoltSize {                    \
   public:                                                   \
    Name();                                                  \
    static Name& Instance();                                 \
  };

KV_BOLT_SIZE_DIALOG(FrmGB5782)
KV_BOLT_SIZE_DIALOG(FrmGB5783)
KV_BOLT_SIZE_DIALOG(FrmGB70)
KV_BOLT_SIZE_DIALOG(FrmGB71)
KV_BOLT_SIZE_DIALOG(FrmGB75)
KV_BOLT_SIZE_DIALOG(FrmGB78)
KV_BOLT_SIZE_DIALOG(FrmGB79)
KV_BOLT_SIZE_DIALOG(FrmGB80)
KV_BOLT_SIZE_DIALOG(FrmGB819)
KV_BOLT_SIZE_DIALOG(FrmGB14)
KV_BOLT_SIZE_DIALOG(FrmGB801)
KV_BOLT_SIZE_DIALOG(FrmGB818)
KV_BOLT_SIZE_DIALOG(FrmGB2673)
#undef KV_BOLT_SIZE_DIALOG

}  // namespace KvCADLib04
