#pragma once
// The size dialog of the rings, pins and rivets, written once: the size list filled from the
// standard's size table, the length list (where the part has lengths) from the chosen size's
// LengthList, a picture, and an OK that refuses only a size that is no positive number.
#include <memory>
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib01 {

struct SizeListSetup {
  const char* name;     // "FrmGB117"
  const char* caption;  // "GB117 圆锥销"
  const char* table;    // "GB117_118_119"
  const char* kind;     // "GB117", or "" for a table of one standard
  const char* key;      // the size column: "d", or "d0" for the circlips
  bool lengths;         // CboLen "长度"
  const char* picture;  // Image1's picture
};

// What OK accepted: the size as typed or picked, and the length (0 without a length list).
struct SizeChoice {
  double d = 0;
  double L = 0;
};

class FrmSizeList : public kv::forms::Form {
 public:
  explicit FrmSizeList(const SizeListSetup& setup);

  const SizeListSetup& Spec() const { return setup_; }
  // The values OK accepted (read after the modal show, before Unload).
  SizeChoice Choice() const;

  kv::forms::Label Label1;
  kv::forms::ComboBox CboDia;
  std::unique_ptr<kv::forms::Label> Label2;
  std::unique_ptr<kv::forms::ComboBox> CboLen;
  kv::forms::CommandButton CmdOK;
  kv::forms::Image Image1;

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CboDia_Click();
  void CmdOK_Click();

  SizeListSetup setup_;
};

// The command's reading of the dialog.
inline SizeChoice Chosen(const FrmSizeList& dlg) { return dlg.Choice(); }

#define KV_SIZE_LIST_DIALOG(Name)           \
  class Name final : public FrmSizeList {   \
   public:                                  \
    Name();                                 \
    static Name& Instance();                \
  };

#define KV_SIZE_LIST_DIALOG_DEF(Name, ...)  \
  Name::Name() : FrmSizeList({__VA_ARGS__}) {} \
  Name& Name::Instance() {                  \
    static Name instance;                   \
    return instance;                        \
  }

}  // namespace KvCADLib01
