/*
 * Takes the user through a V-belt design held in the one record behind BeltRecord(). Page 1 stores
 * the corrected power, speed and wanted ratio; page 2 combines them with a belt type, a small
 * pulley and a centre distance to calculate the rest. On page 2 the lists drive each other:
 * filling the types selects the first, which fills the diameters, which selects the first and
 * finds the large pulley. The pulley pair stays in the page's own fields until the calculation
 * succeeds. The results form reads the record and does not change it.
 */
#include "office/desk/FrmPulley.h"

#include "office/desk/BeltDesign.h"
#include "office/desk/DeskFrame.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"

namespace KvCADLib03::desk {

namespace forms = kv::forms;
namespace vb = kv::vb;

namespace {

PageWizard& Wizard() {
  // Created on first use. The results come first and page 1 last, the reverse of the order in
  // which they open.
  static PageWizard wizard({&FrmPulleyDisplay::Instance(), &FrmPulleyImg::Instance(), &FrmPulleyMain::Instance()});
  return wizard;
}

kv::db::Connection& Cn() { return *Lib03().Cn; }

// Blue is in the high byte, as usual for Visual Basic colours: C0 blue, FF green, FF red.
constexpr int32_t kTint = 0xC0FFFF;  // the proposed range's light yellow

}  // namespace

void RunBeltWizard() {
  // Cleared before page 1, so a new run does not start from the previous design.
  BeltRecord() = {};
  Wizard().Run(FrmPulleyMain::Instance());
}

// ---- page 1

FrmPulleyMain::FrmPulleyMain() : FormOf("FrmPulleyMain") {
  CmdDown.Click = [this] { CmdDown_Click(); };
  CmdCancel.Click = [this] { Wizard().Leave(*this, nullptr); };
}

void FrmPulleyMain::Design() {
  SetCaption("V型带传动设计");
  Frame1.SetCaption("工作状况");
  FrameGZ.SetCaption("工作机类型  ");
  OptLight.SetCaption("电动机（交流起动、三角起动、直流并励）、四缸以上的内燃机、只有离心式离合器、液力联轴器的动力机");
  OptHeavy.SetCaption("电动机（联机交流起动、直流复励或串励）、四缸以下的内燃机");
  OptLight.SetValue(true);
  FrameHours.SetCaption("每天工作小时数/h ");
  Opt10.SetCaption("<=10");
  Opt1016.SetCaption("10-16");
  Opt16.SetCaption(">=16");
  Opt10.SetValue(true);
  FrameZH.SetCaption("载荷类型 ");
  OptW.SetCaption("载荷平稳");
  OptX.SetCaption("载荷变动小");
  OptJ.SetCaption("载荷变动较大");
  OptC.SetCaption("冲击载荷");
  OptW.SetValue(true);
  LblPower.SetCaption("电机功率P");
  LblPowerUnit.SetCaption("kw");
  LblSpeedD.SetCaption("输入转速");
  LblRatio.SetCaption("传动比");
  CmdDown.SetCaption("下一步");
  CmdDown.SetDefault(true);
  CmdCancel.SetCaption("退出");
  CmdCancel.SetCancel(true);
}

void FrmPulleyMain::CmdDown_Click() {
  if (!PositiveNumber(TxtPower.Text()) || !PositiveNumber(TxtSpeedD.Text()) ||
      !PositiveNumber(TxtRatio.Text())) {
    Feedback("电机功率/输入转速/传动比的输入有误，请重新输入！");
    TxtPower.SetFocus();
    return;
  }
  // Codes for the three keys of the service factor table. The last code of each line also covers
  // the case where no earlier button is selected.
  const char* machine = OptLight.Value() ? "L" : "H";
  const char* hours = Opt10.Value() ? "10" : Opt1016.Value() ? "1016" : "16";
  const char* load = OptW.Value() ? "W" : OptX.Value() ? "X" : OptJ.Value() ? "J" : "C";
  const auto KA = BeltServiceFactor(Cn(), machine, hours, load);
  if (!KA) {
    Feedback("读取V型带工况系数时有误，请修正设计时的已知数据！");
    return;
  }
  auto& d = BeltRecord();
  d.KA = *KA;
  // Corrected power: 10 kW with a factor of 1.2 gives 12 kW.
  d.Pca = vb::CDbl(TxtPower.Text()) * d.KA;
  // The wanted ratio. The achieved one is stored separately in i, once the standard pulleys are
  // known.
  d.iTyped = vb::CDbl(TxtRatio.Text());
  d.n1 = vb::CDbl(TxtSpeedD.Text());
  // After the record is written, because Prepare may size the large pulley from the new ratio, and
  // before the page change, so the page appears up to date.
  FrmPulleyImg::Instance().Prepare();
  Wizard().Leave(*this, &FrmPulleyImg::Instance());
}

// ---- page 2

FrmPulleyImg::FrmPulleyImg() : FormOf("FrmPulleyImg") {
  // The second tab holds the narrow belts, so changing tabs replaces the type list and with it the
  // diameters.
  SSTab1.Click = [this] { FillKinds(SSTab1.SelectedTab() == 2); };
  CboKind.Click = [this] { FillDiameters(); };
  CboSmallDia.Click = [this] { ChooseLargePulley(); };
  CmdUp.Click = [this] { Wizard().Leave(*this, &FrmPulleyMain::Instance()); };
  CmdDesign.Click = [this] { CmdDesign_Click(); };
  // No fill call is needed: the results form reads the record when it is activated.
  CmdDisplay.Click = [] { FrmPulleyDisplay::Instance().Show(forms::Modal); };
  CmdExit.Click = [this] { Wizard().Leave(*this, nullptr); };
}

void FrmPulleyImg::Design() {
  SetCaption("V型带传动设计");
  SSTab1.AddTab("普通V型带选型图");
  SSTab1.AddTab("窄V带选型图");
  Image1.SetPicture("普通V带选型图");
  Image2.SetPicture("窄V带选型图");
  LblPca.SetCaption("计算功率Pca");
  LblPcaUnit.SetCaption("kw");
  ReadOnly({&TxtPca, &TxtFW});
  LblKind.SetCaption("请根据上图选择带型号");
  CboKind.SetStyle(forms::vbComboDropdownList);
  LblSmallDia.SetCaption("请选择小轮直径");
  CboSmallDia.SetStyle(forms::vbComboDropdownList);
  LblZXJ.SetCaption("初定中心距（取值范围）");
  TxtFW.SetBackColor(kTint);
  CmdUp.SetCaption("上一步");
  CmdDesign.SetCaption("计算");
  CmdDesign.SetDefault(true);
  CmdDisplay.SetCaption("显示结果");
  CmdDisplay.SetEnabled(false);
  CmdExit.SetCaption("退出");
  CmdExit.SetCancel(true);
}

// Resets the pair on each load, so a form loaded again does not offer the pair of an earlier run.
void FrmPulleyImg::Form_Load() {
  d1_ = d2_ = 0;
  pairValid_ = false;
  pairProblem_.clear();
}

void FrmPulleyImg::Form_Activate() { TxtPca.SetText(vb::CStr(BeltRecord().Pca)); }

void FrmPulleyImg::Prepare() {
  CmdDisplay.SetEnabled(false);
  // An empty type list means the first showing. Later the user's type and diameter are kept, and
  // only the large pulley is worked out again.
  if (CboKind.ListCount() == 0) {
    FillKinds(SSTab1.SelectedTab() == 2);
  } else if (CboSmallDia.ListIndex() >= 0) {
    ChooseLargePulley();
  }
}

void FrmPulleyImg::FillKinds(bool narrow) {
  CboKind.Clear();
  if (narrow) {
    for (const char* t : kNarrowBelts) CboKind.AddItem(t);
  } else {
    for (const char* t : kOrdinaryBelts) CboKind.AddItem(t);
  }
  // Selecting an entry raises the list's Click, which is how the diameters get filled; nothing
  // calls FillDiameters directly.
  CboKind.SetListIndex(0);
}

void FrmPulleyImg::FillDiameters() {
  CboSmallDia.Clear();
  TxtFW.SetText("");
  // Marked invalid with a reason before the table is read, so if no diameter is found, a later
  // calculation repeats this message. A successful large pulley choice sets the flag again.
  pairValid_ = false;
  pairProblem_ = "读取V型带基准直径时有误，请修正设计时的已知数据！";
  for (double d : RatedDiameters(Cn(), CboKind.Text())) CboSmallDia.AddItem(vb::CStr(d));
  if (CboSmallDia.ListCount() == 0) {
    Feedback(pairProblem_);
    return;
  }
  CboSmallDia.SetListIndex(0);
}

// Multiplies the small diameter by the wanted ratio and settles on a standard diameter near the
// product. Ratio 2.4 with 100 mm asks for 240 mm, and the table's neighbours on either side are
// the candidates. If one side is missing, the target lies outside the table; d1_ and d2_ then keep
// older values, so pairValid_ must be tested before they are used.
void FrmPulleyImg::ChooseLargePulley() {
  if (CboSmallDia.ListIndex() < 0) return;
  const double d1 = vb::CDbl(CboSmallDia.Text());
  const double target = BeltRecord().iTyped * d1;
  const Around around = DatumDiametersAround(Cn(), CboKind.Text(), target);
  if (!around.below || !around.above) {
    pairValid_ = false;
    pairProblem_ = !around.below ? "大轮直径过小，请修正有关已知数据！" : "大轮直径过大，请修正有关已知数据！";
    Feedback(pairProblem_);
    return;
  }
  d1_ = d1;
  d2_ = NearestStandard(*around.below, *around.above, target);
  pairValid_ = true;
  // Proposed centre distance, from 0.7 to 2 times the sum of the diameters: 100 and 250 mm give
  // "245.00-700.00".
  TxtFW.SetText(vb::Format(0.7 * (d1_ + d2_), "###.00") + "-" + vb::Format(2 * (d1_ + d2_), "###.00"));
}

// Runs the calculation in dependency order, each step using results of the ones before. A failed
// step reports its own cause and returns, leaving the stored design and the display button as they
// were.
void FrmPulleyImg::CmdDesign_Click() {
  if (!PositiveNumber(TxtZXJ.Text())) {
    Feedback("中心距输入有误，请重新输入！");
    TxtZXJ.SetFocus();
    return;
  }
  if (!pairValid_) {
    Feedback(pairProblem_);
    return;
  }
  // Worked out on a copy: the record changes only when the whole calculation succeeds.
  BeltDesign d = BeltRecord();
  auto& cn = Cn();
  d.type = CboKind.Text();
  d.d1 = d1_;
  d.d2 = d2_;
  // Ratio of the standard pulleys, which can differ from the typed one: 2.4 was wanted, but 250
  // over 100 gives 2.5.
  d.i = d2_ / d1_;
  const double a0 = vb::CDbl(TxtZXJ.Text());
  const double L0 = ReferenceLength(a0, d.d1, d.d2);
  const Around lengths = DatumLengthsAround(cn, d.type, L0);
  if (!lengths.below || !lengths.above) {
    Feedback("读取V型带基准长度时有误，请修正设计时的已知数据！");
    return;
  }
  d.Ld = NearestStandard(*lengths.below, *lengths.above, L0);
  d.v = BeltSpeed(d.d1, d.n1);
  // The belt comes in standard lengths, so half the length difference goes to the centre distance.
  // With a0 500, L0 1560 and Ld 1600 the result is 520 mm.
  d.a = a0 + (d.Ld - L0) / 2;
  // Checked before the wrap angle is derived from it; a much shorter standard belt can push the
  // value to zero or below.
  if (d.a <= 0) {
    Feedback("中心距计算结果不大于0，请修正设计时的已知数据！");
    return;
  }
  d.alpha = WrapAngle(d.d1, d.d2, d.a);
  const auto P0 = RatedPower(cn, d.type, d.d1, d.n1);
  if (!P0) {
    Feedback("读取单根V型带的额定功率时有误，请修正设计时的已知数据！");
    return;
  }
  const auto dP0 = PowerIncrement(cn, d.type, d.i, d.n1);
  if (!dP0) {
    Feedback("读取单根V型带的额定功率增量时有误，请修正设计时的已知数据！");
    return;
  }
  // The wrap angle factor, not to be confused with the service factor KA in the record.
  const auto Ka = WrapFactor(cn, d.alpha);
  if (!Ka) {
    Feedback("读取包角系数时有误，请修正设计时的已知数据！");
    return;
  }
  const auto KL = LengthFactor(cn, d.type, d.Ld);
  if (!KL) {
    Feedback("读取长度系数时有误，请修正设计时的已知数据！");
    return;
  }
  // Corrected power over the power one belt carries here. With 12 kW, P0 1.8, dP0 0.2, Ka 0.95 and
  // KL 1 the quotient is about 6.3, which BeltCount turns into a number of belts.
  const auto z = BeltCount(d.Pca / ((*P0 + *dP0) * *Ka * *KL));
  // Two different failures: an empty result means too many belts, a present zero means none. Zero
  // must not get through, as the tension is worked out per belt.
  if (!z || *z == 0) {
    Feedback(z ? "V型带根数计算为0，请修正设计时的已知数据！"
               : "V型带根数太多，应改变所选带型（V型带一般不得多于10根）");
    return;
  }
  d.z = *z;
  const auto q = BeltMass(cn, d.type);
  if (!q) {
    Feedback("读取V型带每米重量时有误，请修正设计时的已知数据！");
    return;
  }
  d.F0 = InitialTension(*Ka, d.Pca, d.z, d.v, *q);
  d.FQ = ShaftLoad(d.z, d.F0, d.alpha);
  // The results become visible to the other forms only here, together with the button that shows
  // them.
  BeltRecord() = d;
  CmdDisplay.SetEnabled(true);
}

// ---- results

FrmPulleyDisplay::FrmPulleyDisplay() : FormOf("FrmPulleyDisplay") {
  CmdFX.Click = [this] { CmdFX_Click(); };
  CmdFile.Click = [this] { CmdFile_Click(); };
  CmdExit.Click = [this] { Unload(); };
}

void FrmPulleyDisplay::Design() {
  SetCaption("显示计算结果");
  LblKa.SetCaption("工作情况系数");
  LblZXJ.SetCaption("中心距");
  LblZXJUnit.SetCaption("mm");
  LblPca.SetCaption("计算功率");
  LblPcaUnit.SetCaption("kw");
  LblAng.SetCaption("小轮包角");
  LblAngUnit.SetCaption("度");
  LblPulleyKind.SetCaption("带型号");
  LblSpeed.SetCaption("带速V");
  LblSpeedUnit.SetCaption("m/s");
  LblSDia.SetCaption("小带轮直径");
  LblSDiaUnit.SetCaption("mm");
  LblRatio.SetCaption("传动比");
  LblBDia.SetCaption("大带轮直径");
  LblBDiaUnit.SetCaption("mm");
  LblZ.SetCaption("V型带根数");
  LblF0.SetCaption("预紧力");
  LblF0Unit.SetCaption("N");
  LblLd.SetCaption("带基准长度");
  LblLdUnit.SetCaption("mm");
  LblQ.SetCaption("轴上载荷");
  LblQUnit.SetCaption("N");
  ReadOnly({&TxtKa, &TxtZXJ, &TxtPca, &TxtAng, &TxtPulleyKind, &TxtSpeed, &TxtSDia, &TxtRatio, &TxtBDia,
            &TxtZ, &TxtF0, &TxtLd, &TxtQ});
  CmdFX.SetCaption("校核结果");
  CmdFile.SetCaption("输出到文本文件");
  CmdExit.SetCaption("关闭此窗口");
  CmdExit.SetCancel(true);
}

// Fills the boxes whenever the window is activated. The formats round for display only, so a
// centre distance of 523.456 shows as 523.46 while the record keeps full precision.
void FrmPulleyDisplay::Form_Activate() {
  const auto& d = BeltRecord();
  TxtKa.SetText(vb::Format(d.KA, "#.0"));
  TxtZXJ.SetText(vb::Format(d.a, "####.00"));
  TxtPca.SetText(vb::Format(d.Pca, "###.00"));
  TxtAng.SetText(vb::Format(d.alpha, "###.00"));
  TxtPulleyKind.SetText(d.type);
  TxtSpeed.SetText(vb::Format(d.v, "##.00"));
  TxtSDia.SetText(vb::Format(d.d1, "###"));
  TxtRatio.SetText(vb::Format(d.i, "##.00"));
  TxtBDia.SetText(vb::Format(d.d2, "###"));
  TxtZ.SetText(vb::CStr(int32_t{d.z}));
  TxtF0.SetText(vb::Format(d.F0, "###.00"));
  TxtLd.SetText(vb::Format(d.Ld, "####"));
  TxtQ.SetText(vb::Format(d.FQ, "###.00"));
}

void FrmPulleyDisplay::CmdFX_Click() {
  const auto& d = BeltRecord();
  const std::string report = CheckReport(d.type, d.v, d.alpha, d.z);
  // An empty report means no objection was found; otherwise the text lists what to correct.
  if (report.empty()) {
    Notice("设计结果符合要求");
  } else {
    Feedback(report);
  }
}

void FrmPulleyDisplay::CmdFile_Click() {
  const auto file = AskResultFile(ComDlg, "数据文件（*.txt）|*.txt ");
  // Cancelling the choice or failing to write ends here, so the notice appears only for a written
  // file.
  if (!file || !WriteTextFile(*file, BeltResultLines(BeltRecord()))) return;
  Notice("输出完毕！\r\n输出文件为：" + file->string(), "输出V型带设计结果");
}

}  // namespace KvCADLib03::desk
