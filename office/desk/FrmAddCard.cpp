/*
 * Takes one business card from the form's boxes and inserts it into the private or the public card
 * book. Form_Activate fills the lists and the date, and CmdAdd_Click checks the input, builds a
 * Card, opens the book that CboKind calls for and inserts. The checks come before the connection,
 * so refused input opens no card book. The boxes are not cleared after a success, so the next card
 * starts from the last one's text.
 */
#include "office/desk/FrmAddCard.h"

#include "office/desk/CardBook.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
namespace vb = kv::vb;
using namespace desktools;

FrmAddCard::FrmAddCard() : FormOf("FrmAddCard") {
  CmdAdd.Click = [this] { CmdAdd_Click(); };
  CmdCancel.Click = [this] { Unload(); };
}

void FrmAddCard::Design() {
  SetCaption("添加新名片");
  Frame1.SetCaption("录入人员信息");
  Label1.SetCaption("录入人姓名");
  Label2.SetCaption("录入日期");
  Label3.SetCaption("年");
  Label4.SetCaption("月");
  Label5.SetCaption("日");
  Frame2.SetCaption("名片信息");
  Label6.SetCaption("姓名");
  Label7.SetCaption("性别");
  CboSex.SetStyle(forms::vbComboDropdownList);
  Label8.SetCaption("职务");
  Label9.SetCaption("职称");
  Label10.SetCaption("公司名称");
  Label11.SetCaption("公司地址");
  Label12.SetCaption("公司电话");
  Label13.SetCaption("公司邮编");
  Label14.SetCaption("宅电");
  Label15.SetCaption("手机号码");
  Label16.SetCaption("传真号码");
  Label17.SetCaption("E-Mail 地址");
  Label18.SetCaption("类型");
  CboKind.SetStyle(forms::vbComboDropdownList);
  Label19.SetCaption("备注");
  CmdAdd.SetCaption("添加");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
  // Labels just before their boxes, so a terminal shows each label above its box.
  SetTabOrder({&Label1, &TxtLRName, &Label2, &TxtYear, &Label3, &TxtMonth, &Label4, &TxtDay, &Label5, &Label6, &TxtName,
               &Label7, &CboSex, &Label8, &TxtTitle, &Label9, &TxtZC, &Label10, &TxtDWName, &Label11, &TxtDWAddress,
               &Label12, &TxtDWTel, &Label13, &TxtPost, &Label14, &TxtTel, &Label15, &TxtMobile, &Label16, &TxtFax,
               &Label17, &TxtMail, &Label18, &CboKind, &Label19, &TxtMemo, &CmdAdd, &CmdCancel});
}

void FrmAddCard::Form_Activate() {
  // Activation can happen more than once; without Clear the entries would pile up. The selection
  // falls back to the first entry each time.
  CboSex.Clear();
  CboSex.AddItem("男");
  CboSex.AddItem("女");
  CboSex.SetListIndex(0);
  CboKind.Clear();
  CboKind.AddItem(kPrivateCard);
  CboKind.AddItem(kPublicCard);
  CboKind.SetListIndex(0);
  const vb::Date today = vb::Today();
  TxtYear.SetText(vb::Format(today, "yyyy"));
  // Month and day get two digits: the fifth of March fills "03" and "05", which CmdAdd_Click later
  // joins as year/03/05.
  TxtMonth.SetText(vb::Format(today, "mm"));
  TxtDay.SetText(vb::Format(today, "dd"));
}

void FrmAddCard::CmdAdd_Click() {
  if (TxtName.Text().empty()) return Feedback("“姓名”不能为空！");
  // The address is optional; when given, it needs an @ somewhere.
  if (!TxtMail.Text().empty() && TxtMail.Text().find('@') == std::string::npos) return Feedback("“Mail”输入有误！");
  auto& lib = Lib03();
  // Whatever is not the public kind counts as private.
  const bool isPrivate = CboKind.Text() != kPublicCard;
  if (!isPrivate) {
    std::string kind;
    // Only a public card needs the user kind. When it cannot be read, Said has already shown the
    // reason, so the handler just ends.
    if (!Said("无法读取用户类型", [&] { kind = lib.KvObj.GetUserKind(); })) return;
    if (kind == "个人用户")
      return Feedback("输入“公用”类型的名片时，请先与系统管理员联系进行SQL Server数据库配置！");
  }
  // The values go in by position, so their order has to match Card's.
  Card card{TxtLRName.Text(), TxtYear.Text() + "/" + TxtMonth.Text() + "/" + TxtDay.Text(), TxtName.Text(), CboSex.Text(),
            TxtTitle.Text(), TxtZC.Text(), TxtDWName.Text(), TxtDWAddress.Text(), TxtDWTel.Text(), TxtPost.Text(),
            TxtTel.Text(), TxtMobile.Text(), TxtFax.Text(), TxtMail.Text(), CboKind.Text(), TxtMemo.Text()};
  std::shared_ptr<kv::db::Connection> cn;
  struct Closing {
    // A reference, because cn is still null here and is filled in the lambda below. It stays null
    // when the book cannot be opened, and then there is nothing to close.
    std::shared_ptr<kv::db::Connection>& cn;
    ~Closing() {
      if (!cn) return;
      // An error leaving a destructor would end the program, so a failed Close is swallowed.
      try {
        cn->Close();
      } catch (const vb::Error&) {
        // released all the same
      }
    }
  } closing{cn};
  // Private cards go to the local book in either deployment, where the private search looks.
  if (!Said("名片没有添加", [&] {
        cn = OpenCardBook(lib, isPrivate);
        InsertCard(*cn, card);
      }))
    return;
  Notice("记录添加完成！");
}

}  // namespace KvCADLib03
