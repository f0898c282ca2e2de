#pragma once
// The About box: the product's picture, name, version and build.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib03 {

// The picture FrmAbout shows, a file of KvCAD/App/图片 that the build draws.
inline constexpr const char* kAboutPicture = "KvCADAbout";

class FrmAbout : public kv::forms::FormOf<FrmAbout> {
 public:
  kv::forms::Image Image1{this, "Image1"};
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};

  FrmAbout();

 protected:
  void Design() override;
};

}  // namespace KvCADLib03
