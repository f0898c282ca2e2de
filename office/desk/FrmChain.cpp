/*
 * Takes the user through a roller-chain design and collects it step by step in the one record
 * behind ChainRecord(). Page 1 stores the load and the ratio, page 2 turns them into link count
 * and required power, and page 3 looks up the chosen chain and works out length, centre distance,
 * speed and shaft load. A page reads fields that earlier pages wrote, so they have to be completed
 * in that order. The formulas and table lookups are called from here, while the handlers check
 * input, report failures and decide when to store. The results form and the static check only read
 * the record.
 */
#include "office/desk/FrmChain.h"

#include <string>

#include "office/desk/ChainDesign.h"
#include "office/desk/DeskFrame.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"

namespace KvCADLib03::desk {

namespace forms = kv::forms;
namespace vb = kv::vb;

namespace {

// Built on first use, so the form instances are not created during static initialisation. The list
// names each form before the one that opens it, ending with page 1.
PageWizard& Wizard() {
  static PageWizard wizard({&FrmChainLowSpeed::Instance(), &FrmChainDisplay::Instance(), &FrmChainImg::Instance(),
                            &FrmChainCond::Instance(), &FrmChainInit::Instance()});
  return wizard;
}

// Looks the connection up again at each call and dereferences it unchecked, so it must be open
// before a page does a lookup.
kv::db::Connection& Cn() { return *Lib03().Cn; }

// A new calculation is due: results of the earlier one must not be shown beside new inputs.
void ResultsOutOfDate() { FrmChainImg::Instance().CmdDisplay.SetEnabled(false); }

}  // namespace

// The record is emptied before page 1 appears, so no field of an earlier design can pass for one
// of this run.
void RunChainWizard() {
  ChainRecord() = {};
  Wizard().Run(FrmChainInit::Instance());
}

// ---- page 1

FrmChainInit::FrmChainInit() : FormOf("FrmChainInit") {
  CmdDown.Click = [this] { CmdDown_Click(); };
  // A null next page ends the run; the other calls to Leave name the page to show.
  CmdCancel.Click = [this] { Wizard().Leave(*this, nullptr); };
}

void FrmChainInit::Design() {
  SetCaption("滚子链传动设计");
  Frame1.SetCaption("工作状况");
  FrameDL.SetCaption("动力类型  ");
  OptLRYD.SetCaption("内燃机－液力传动");
  OptDDQL.SetCaption("电动机或汽轮机");
  OptLRJX.SetCaption("内燃机－机械传动");
  // Option buttons exclude each other within their frame, so each of the two frames gets its own
  // default. With nothing selected, the choices in CmdDown_Click would fall through to their last
  // code, LRJX or Y.
  OptLRYD.SetValue(true);
  FrameZH.SetCaption("载荷类型  ");
  OptW.SetCaption("载荷平稳");
  OptZ.SetCaption("中等冲击");
  OptY.SetCaption("严重冲击");
  OptW.SetValue(true);
  LblPower.SetCaption("电机功率P");
  LblPowerUnit.SetCaption("kw");
  LblRatio.SetCaption("传动比");
  LblFS.SetCaption("传动方式");
  ListOnly(CboFS, {"水平", "垂直"});
  CmdDown.SetCaption("下一步");
  CmdDown.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
}

void FrmChainInit::CmdDown_Click() {
  if (!PositiveNumber(TxtPower.Text()) || !PositiveNumber(TxtRatio.Text())) {
    Feedback("电机功率/传动比输入有误，请重新输入！");
    TxtPower.SetFocus();
    return;
  }
  // Short codes, not the captions, are the keys for the service factor lookup, so captions can
  // change without touching the table.
  const char* power = OptLRYD.Value() ? "LRYD" : OptDDQL.Value() ? "DDQL" : "LRJX";
  const char* load = OptW.Value() ? "W" : OptZ.Value() ? "Z" : "Y";
  const auto KA = ChainServiceFactor(Cn(), power, load);
  if (!KA) {
    Feedback("读取滚子链工况系数时有误，请修正设计时的已知数据！");
    return;
  }
  // Written only after the input and the lookup have succeeded, so a rejected page leaves the
  // record as it was.
  auto& d = ChainRecord();
  // Compares with the text put in the list by Design; the two must stay identical, since any other
  // text gives 1.05.
  d.KQ = CboFS.Text() == "水平" ? 1.15 : 1.05;
  d.P = vb::CDbl(TxtPower.Text());
  d.KA = *KA;
  // Needs P and KA from the lines above: 10 kW with a factor of 1.2 gives 12 kW. P is kept as well
  // because the shaft load on page 3 uses the uncorrected power.
  d.Pca = d.P * d.KA;
  d.i = vb::CDbl(TxtRatio.Text());
  ResultsOutOfDate();
  Wizard().Leave(*this, &FrmChainCond::Instance());
}

// ---- page 2

FrmChainCond::FrmChainCond() : FormOf("FrmChainCond") {
  CmdUp.Click = [this] { Wizard().Leave(*this, &FrmChainInit::Instance()); };
  CmdDown.Click = [this] { CmdDown_Click(); };
  CmdCancel.Click = [this] { Wizard().Leave(*this, nullptr); };
}

void FrmChainCond::Design() {
  SetCaption("滚子链传动设计");
  LblSmallNum.SetCaption("请选择小轮齿数");
  ListOnly(CboSmallNum, {"17", "19", "21", "23", "25", "38", "57", "76", "95", "114"});
  LblN.SetCaption("链条排数");
  ListOnly(CboN, {"1", "2", "3", "4", "5", "6"});
  LblZXJ.SetCaption("初定中心距（取值范围）");
  LblNUnit.SetCaption("P");
  TxtHint.SetText("30-50p(p链条节距)");
  TxtHint.SetEnabled(false);
  LblOrient.SetCaption("依据小链轮转速，初定链工作在功率曲线顶点方位");
  ListOnly(CboOrient, {"左侧", "右侧"});
  CmdUp.SetCaption("上一步");
  CmdDown.SetCaption("下一步");
  CmdDown.SetDefault(true);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
}

// Works in locals until both the link count and the row factor are known, then stores everything
// together. It depends on page 1 for the ratio i and the corrected power Pca.
void FrmChainCond::CmdDown_Click() {
  if (!PositiveNumber(TxtN.Text())) {
    Feedback("初定中心距有误！");
    return;
  }
  auto& d = ChainRecord();
  const int16_t z1 = vb::CInt(CboSmallNum.Text());
  const int16_t m = vb::CInt(CboN.Text());
  // The typed distance is a number of chain pitches, such as 40, so no chain size is needed yet.
  // An empty result gets the same message as a bad distance, because that is the entry to correct
  // on this page.
  const auto Lp = LinkCount(LinkCountX(vb::CDbl(TxtN.Text()), d.i, z1));
  if (!Lp) {
    Feedback("初定中心距有误！");
    return;
  }
  const auto Kp = RowFactor(m);
  if (!Kp) {
    Feedback("链条排数有误！");
    return;
  }
  d.z1 = z1;
  d.m = m;
  d.Lp = *Lp;
  // The side chosen in the list selects the factors: true for the right of the curve's peak, false
  // for anything else.
  d.P0 = RequiredPower(d.Pca, Factors(z1, *Lp, CboOrient.Text() == "右侧"), *Kp);
  ResultsOutOfDate();
  Wizard().Leave(*this, &FrmChainImg::Instance());
}

// ---- page 3

FrmChainImg::FrmChainImg() : FormOf("FrmChainImg") {
  CmdUp.Click = [this] { Wizard().Leave(*this, &FrmChainCond::Instance()); };
  CmdDown.Click = [this] { CmdDown_Click(); };
  // Filled before showing, because a modal Show does not return until the window is closed.
  CmdDisplay.Click = [] {
    auto& results = FrmChainDisplay::Instance();
    results.Fill();
    results.Show(forms::Modal);
  };
  CmdCancel.Click = [this] { Wizard().Leave(*this, nullptr); };
}

void FrmChainImg::Design() {
  SetCaption("滚子链传动设计");
  Frame1.SetCaption("滚子链额定功率曲线");
  Image1.SetPicture("滚子链额定功率曲线");
  LblSpeed.SetCaption("小轮转速");
  LblSpeedUnit.SetCaption("r/min");
  LblPca.SetCaption("传递功率P0");
  LblPcaUnit.SetCaption("kw");
  ReadOnly({&TxtPca});
  LblKind.SetCaption("请根据上图选择链条类型");
  ListOnly(CboKind, {"08A", "10A", "12A", "16A", "20A", "24A", "28A", "32A", "36A", "40A"});
  CmdUp.SetCaption("上一步");
  CmdDown.SetCaption("计算");
  CmdDown.SetDefault(true);
  CmdDisplay.SetCaption("显示结果");
  CmdDisplay.SetEnabled(false);
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
}

// Refreshed at each activation, so going back to page 2 and changing its inputs shows the new
// required power here.
void FrmChainImg::Form_Activate() { TxtPca.SetText(vb::CStr(ChainRecord().P0)); }

// Looks up the chain, then derives centre distance and speed, each of which can stop the
// calculation. The record is written only once these have passed, so a failure among them keeps
// the previous values.
void FrmChainImg::CmdDown_Click() {
  if (!PositiveNumber(TxtSpeed.Text())) {
    Feedback("小轮转速输入有误，请重新输入！");
    TxtSpeed.SetFocus();
    return;
  }
  auto& d = ChainRecord();
  const double n1 = vb::CDbl(TxtSpeed.Text());
  const std::string chain = CboKind.Text();
  const auto spec = LookUpChain(Cn(), chain);
  if (!spec) {
    Feedback("读取滚子链规格时有误，请修正设计时的已知数据！");
    return;
  }
  // Empty when the expression under the square root is negative, which happens with too few links
  // for the two wheels.
  const auto a = CentreDistance(d.Lp, d.i, d.z1, spec->p);
  if (!a) {
    Feedback("计算中心距时根号内为负（链节数太少），请修正设计时的已知数据！");
    return;
  }
  const double v = ChainSpeed(n1, spec->p, d.z1);
  // Stops before the shaft load is worked out from the speed.
  if (v == 0) {
    Feedback("链速计算为0.00m/s，请修正小轮转速！");
    return;
  }
  d.chain = chain;
  d.p = spec->p;
  d.L = ChainLength(d.Lp, spec->p);
  d.a = *a;
  d.v = v;
  d.FQ = ShaftLoad(d.KQ, d.P, v);
  // The last condition for offering the results: the hub bore table must have an entry for this
  // pitch and tooth count. This is where the display button gets enabled.
  if (HasHubBore(Cn(), d.p, d.z1)) {
    CmdDisplay.SetEnabled(true);
  } else {
    Feedback("读取滚子链轮毂孔最大许用直径时有误，请修正设计时的已知数据！");
  }
}

// ---- results

FrmChainDisplay::FrmChainDisplay() : FormOf("FrmChainDisplay") {
  CmdFX.Click = [this] { CmdFX_Click(); };
  CmdFile.Click = [this] { CmdFile_Click(); };
  // Closes just this window and returns to page 3, whose modal Show is waiting; the wizard run
  // goes on.
  CmdExit.Click = [this] { Unload(); };
}

void FrmChainDisplay::Design() {
  SetCaption("滚子链传动设计");
  LblKa.SetCaption("工作情况系数");
  LblZXJ.SetCaption("中心距");
  LblZXJUnit.SetCaption("mm");
  LblP0.SetCaption("传递功率");
  LblP0Unit.SetCaption("kw");
  LblLp.SetCaption("链节数");
  LblChainKind.SetCaption("链号");
  LblSpeed.SetCaption("链速V");
  LblSpeedUnit.SetCaption("m/s");
  LblSNum.SetCaption("小链轮齿数");
  LblRatio.SetCaption("传动比");
  LblBNum.SetCaption("大链轮齿数");
  LblZ.SetCaption("链条排数");
  LblP.SetCaption("节距");
  LblPUnit.SetCaption("mm");
  LblL.SetCaption("链长");
  LblLUnit.SetCaption("m");
  LblQ.SetCaption("轴上载荷");
  LblQUnit.SetCaption("N");
  ReadOnly({&TxtKa, &TxtZXJ, &TxtP0, &TxtLp, &TxtChainKind, &TxtSpeed, &TxtSNum, &TxtRatio, &TxtBNum,
            &TxtZ, &TxtP, &TxtL, &TxtQ});
  CmdFX.SetCaption("校核结果");
  CmdFile.SetCaption("输出到文本文件");
  CmdExit.SetCaption("关闭此窗口");
  CmdExit.SetCancel(true);
}

void FrmChainDisplay::Fill() {
  const auto& d = ChainRecord();
  TxtKa.SetText(vb::CStr(d.KA));
  TxtZXJ.SetText(vb::CStr(d.a));
  TxtP0.SetText(vb::CStr(d.P0));
  // Widened to int32_t so that CStr is given that exact type; the same is done for the other small
  // integers below.
  TxtLp.SetText(vb::CStr(int32_t{d.Lp}));
  TxtChainKind.SetText(d.chain);
  TxtSpeed.SetText(vb::CStr(d.v));
  TxtSNum.SetText(vb::CStr(int32_t{d.z1}));
  TxtRatio.SetText(vb::CStr(d.i));
  // The large wheel's teeth are not in the record but derived here and rounded to a whole number:
  // 19 teeth at ratio 2.1 give 39.9, shown as 40.
  TxtBNum.SetText(vb::Format(d.z1 * d.i, "###"));
  TxtZ.SetText(vb::CStr(int32_t{d.m}));
  TxtP.SetText(vb::CStr(d.p));
  TxtL.SetText(vb::CStr(d.L));
  TxtQ.SetText(vb::CStr(d.FQ));
}

// Chooses the check by speed. AdvisableTeeth answers 0 for a slow chain, and the static strength
// check is offered instead; otherwise its answer is the smallest advisable tooth count. With an
// answer of 21, a 19-tooth wheel is reported and a 21-tooth wheel passes.
void FrmChainDisplay::CmdFX_Click() {
  const auto& d = ChainRecord();
  const int teeth = AdvisableTeeth(d.v);
  if (teeth == 0) {
    if (forms::MsgBox("链速较低，是否进行静力强度校核？", forms::vbOKCancel | forms::vbQuestion, "信息反馈") ==
        forms::vbOK)
      FrmChainLowSpeed::Instance().Show(forms::Modal);
    return;
  }
  if (d.z1 < teeth) {
    Feedback("小链轮齿数太少，最好不小于" + std::to_string(teeth) + "\r");
  } else {
    Notice("设计结果符合要求");
  }
}

void FrmChainDisplay::CmdFile_Click() {
  const auto file = AskResultFile(ComDlg, "数据文件（*.txt）|*.txt ");
  // An empty file choice skips the writing, and a failed write skips the completion notice.
  if (!file || !WriteTextFile(*file, ChainResultLines(ChainRecord()))) return;
  Notice("输出完毕！\r\n输出文件为：" + file->string(), "输出滚子链设计结果");
}

// ---- static check

FrmChainLowSpeed::FrmChainLowSpeed() : FormOf("FrmChainLowSpeed") {
  // The ratio f/a follows the typed sag when the box loses focus, using the centre distance in the
  // record. Text that is not a number leaves the old ratio standing.
  TxtF.LostFocus = [this] {
    if (vb::IsNumeric(TxtF.Text()))
      TxtFA.SetText(SagRatio(vb::CDbl(TxtF.Text()), ChainRecord().a));
  };
  CmdFX.Click = [this] { CmdFX_Click(); };
  CmdExit.Click = [this] { Unload(); };
}

void FrmChainLowSpeed::Design() {
  SetCaption("滚子链传动设计");
  Image1.SetPicture("滚子链垂度系数");
  LblF.SetCaption("下垂度f");
  LblFUnit.SetCaption("mm");
  LblFA.SetCaption("f/a");
  LblFAUnit.SetCaption("%");
  ReadOnly({&TxtFA});
  LblAlfa.SetCaption("水平倾斜角α");
  LblAlfaUnit.SetCaption("度");
  LblKf.SetCaption("垂度系数Kf");
  CmdFX.SetCaption("校核结果");
  CmdFX.SetDefault(true);
  CmdExit.SetCaption("取消");
  CmdExit.SetCancel(true);
}

void FrmChainLowSpeed::CmdFX_Click() {
  // Tests for a number rather than a positive one, since an inclination of 0 degrees is a valid
  // entry.
  if (!vb::IsNumeric(TxtF.Text()) || !vb::IsNumeric(TxtAlfa.Text()) || !vb::IsNumeric(TxtKf.Text())) {
    Feedback("下垂度F/水平倾斜角/系数Kf都不能为孔！");
    return;
  }
  const auto& d = ChainRecord();
  // Read again because the record keeps the chain number but not the Q and q that the safety
  // factor needs.
  const auto spec = LookUpChain(Cn(), d.chain);
  if (!spec) {
    Feedback("读取滚子链规格时有误，请修正设计时的已知数据！");
    return;
  }
  const double S = SafetyFactor(d, spec->Q, spec->q, vb::CDbl(TxtKf.Text()), vb::CDbl(TxtAlfa.Text()));
  const StaticVerdict verdict = StaticCheckVerdict(S);
  if (verdict.sufficient) {
    Notice(verdict.text);
  } else {
    Feedback(verdict.text);
  }
}

}  // namespace KvCADLib03::desk
