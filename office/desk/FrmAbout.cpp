/*
 * Shows a picture and a caption in a box whose one button unloads it, on Enter and Esc alike.
 */
#include "office/desk/FrmAbout.h"

namespace KvCADLib03 {

FrmAbout::FrmAbout() : FormOf("FrmAbout") {
  CmdAct.Click = [this] { Unload(); };
}

void FrmAbout::Design() {
  SetCaption("关于KvCAD");
  Image1.SetPicture(kAboutPicture);
  Label1.SetCaption("KvCAD 2008（内部版本：9001）");
  CmdAct.SetCaption("确定");
  CmdAct.SetDefault(true);
  CmdAct.SetCancel(true);
}

}  // namespace KvCADLib03
