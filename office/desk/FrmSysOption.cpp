/*
 * Loads two display options into pairs of option buttons and stores the choice as "Y" or "N".
 * Reading and writing both run inside Said; after a failed write the window stays open, while a
 * missing settings key is reported and the window closes.
 */
#include "office/desk/FrmSysOption.h"

#include "office/desk/DeskModule.h"
#include "office/desk/DisplayOptions.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
using namespace desktools;

namespace {
// Only the start of a message: its users append SettingsKey() and the closing "]".
const char* kNoKey = "安装设置中没有注册表项 [HKEY_LOCAL_MACHINE\\";
}  // namespace

FrmSysOption::FrmSysOption() : FormOf("FrmSysOption") {
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmSysOption::Design() {
  SetCaption("选项");
  SetStartUpPosition(forms::vbStartUpScreen);
  Frame1.SetCaption("图框显示");
  OptYFQ.SetCaption("有分区符号");
  OptNFQ.SetCaption("无分区符号");
  Frame2.SetCaption("文件存盘时自动全屏显示");
  OptYZE.SetCaption("是");
  OptNZE.SetCaption("否");
  CmdAct.SetCaption("确定");
  CmdAct.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
}

void FrmSysOption::Form_Load() {
  // Nothing is written here; a value that cannot be read shows as "Y".
  std::optional<std::string> zone, zoom;
  Said("无法读取显示选项", [&] {
    // Thrown inside Said, so a missing key is reported like a failed read, while both values stay
    // empty and fall back to "Y".
    if (!OptionsKeyExists())
      throw kv::vb::Error(kv::vb::kErrInvalidCall, kNoKey + SettingsKey() + "]，显示的是默认选项");
    // If the second read fails, the value read here is still shown.
    zone = ReadOption(kZoneMarkOption);
    zoom = ReadOption(kZoomOnSaveOption);
  });
  (zone.value_or("Y") == "Y" ? OptYFQ : OptNFQ).SetValue(true);
  (zoom.value_or("Y") == "Y" ? OptYZE : OptNZE).SetValue(true);
}

void FrmSysOption::CmdAct_Click() {
  bool stored = false, keyMissing = false;
  const bool ok = Said("无法保存显示选项", [&] {
    // A false return means that the key is missing; the second option is then not tried.
    keyMissing = !WriteOption(kZoneMarkOption, OptYFQ.Value() ? "Y" : "N");
    if (!keyMissing) WriteOption(kZoomOnSaveOption, OptYZE.Value() ? "Y" : "N");
    stored = !keyMissing;
  });
  if (!ok) return;  // the window stays, so the choice can be stored again
  if (!stored && keyMissing)
    Feedback("无法保存显示选项：" + std::string(kNoKey) + SettingsKey() + "]，选项没有保存。", "出错信息");
  Unload();
}

}  // namespace KvCADLib03
