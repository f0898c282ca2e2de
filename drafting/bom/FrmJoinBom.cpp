#include "drafting/bom/FrmJoinBom.h"

#include "drafting/bom/Lib02.h"
#include "platform/forms/Dialogs.h"
#include "platform/os/Files.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace forms = kv::forms;

FrmJoinBom::FrmJoinBom() : FormOf("FrmJoinBom") {
  CmdAdd.Click = [this] { CmdAdd_Click(); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { Lib02().CancelAndUnload(*this); };
}

void FrmJoinBom::Design() {
  SetCaption("明细表合并");
  Label1.SetCaption("父结合部代号");
  Frame1.SetCaption("子结合部代号");
  CmdAdd.SetCaption("添加");
  CmdAct.SetCaption("合并");
  CmdCancel.SetCaption("取消");
  SetTabOrder({&TxtBomName, &TxtSubBomName, &CmdAdd, &LstSubBomName, &CmdAct, &CmdCancel});
}

void FrmJoinBom::Form_Activate() {
  TxtBomName.SetText("");
  TxtSubBomName.SetText("");
  LstSubBomName.Clear();
}

std::vector<std::string> FrmJoinBom::ChildCodes() const {
  std::vector<std::string> codes;
  for (int i = 0; i < LstSubBomName.ListCount(); ++i) codes.push_back(LstSubBomName.List(i));
  return codes;
}

void FrmJoinBom::CmdAdd_Click() {
  const std::string parent = TxtBomName.Text();
  const std::string child = TxtSubBomName.Text();
  // A child belongs to the parent when it starts like the parent less its final "00".
  const int32_t n = vb::Len(parent) - 2;
  if (child.empty() || n < 0 || vb::Left(child, n) != vb::Left(parent, n)) return;
  LstSubBomName.AddItem(child);
}

void FrmJoinBom::CmdAct_Click() {
  const std::string parent = TxtBomName.Text();
  if (vb::Right(parent, 2) != "00") {
    forms::MsgBox("父结合部代号有误（最后两位应为“00”）！", forms::vbCritical, "反馈信息");
    return;
  }
  const auto children = ChildCodes();
  if (children.empty()) {
    forms::MsgBox("请先添加子结合部代号，再进行合并！", forms::vbCritical, "反馈信息");
    return;
  }
  // The codes name files of the user-data folder, so each must be a bare file name.
  std::vector<std::string> codes{parent};
  codes.insert(codes.end(), children.begin(), children.end());
  for (const auto& code : codes) {
    try {
      kv::os::SafeFileName(code);
    } catch (const vb::Error&) {
      forms::MsgBox("结合部代号<" + code + ">不能用作文件名（不能含“/”“\\”或控制字符，不能以“.”开头）！",
                    forms::vbCritical, "反馈信息");
      return;
    }
  }
  Lib02().AcceptAndHide(*this);
}

}  // namespace KvCADLib02
