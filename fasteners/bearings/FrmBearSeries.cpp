/*
 * Fills chained drop-down lists from a bearing table and hands the accepted choice to the drawing
 * command. Activation opens the connection and lists the series; choosing one runs CboKind_Click,
 * which lists its bores, and for needle bearings a bore then lists its widths. OK tests the
 * entries, stores the listed spelling in series_ and only hides the form, because Choice still
 * reads the controls afterwards. The queries go through the library module's shared connection, so
 * it must be open before a list is filled.
 */
#include "fasteners/bearings/FrmBearSeries.h"

#include <algorithm>

#include "common/PartDialogs.h"
#include "fasteners/Lib04.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib04 {

namespace {

// The name goes between the quotes as it stands, so it must not contain a double quote itself.
std::string Quoted(const char* table) { return std::string("\"") + table + "\""; }

// ASCII letters folded, so "na49" finds "NA49"; the series are ASCII.
std::string Folded(std::string text) {
  // Bytes outside a to z pass unchanged, so the bytes of a Chinese character survive; 'n' (110)
  // becomes 110 - 97 + 65 = 78, 'N'.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return text;
}

}  // namespace

// Only the typed text is trimmed, not the entries. With "NA49" listed, " na49 " is folded to
// "NA49", matches, and the entry's own spelling comes back; of several matches the first wins.
std::string ListedSpelling(const kv::forms::ComboBox& list, const std::string& text) {
  const std::string wanted = Folded(kv::vb::Trim(text));
  // Blank input stops here, so it cannot match a blank entry.
  if (wanted.empty()) return {};
  for (int i = 0; i < list.ListCount(); ++i)
    if (Folded(list.List(i)) == wanted) return list.List(i);
  return {};
}

FrmBearSeries::FrmBearSeries(kv::libcore::LibModule& lib, const SeriesDialogSetup& setup)
    : Form(setup.name),
      Label1(this, "Label1"),
      CboKind(this, "CboKind"),
      Label2(this, "Label2"),
      CboDia(this, "CboDia"),
      Frame1(this, "Frame1"),
      Image1(Frame1, "Image1"),
      OptA(Frame1, "OptA"),
      Image2(Frame1, "Image2"),
      OptB(Frame1, "OptB"),
      CmdAct(this, "CmdAct"),
      CmdCancel(this, "CmdCancel"),
      lib_(lib),
      setup_(setup) {
  SetStartUpPosition(kv::forms::vbStartUpScreen);
  // The handlers call through `this` at click time, so a derived dialog's CboKind_Click override
  // is the one that runs.
  CboKind.Click = [this] { CboKind_Click(); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdCancel.Click = [this] { CmdCancel_Click(); };
}

void FrmBearSeries::Design() {
  SetCaption(setup_.caption);
  Label1.SetCaption("轴承系列");
  Label2.SetCaption("内径");
  CboKind.SetStyle(kv::forms::vbComboDropdown);
  CboDia.SetStyle(kv::forms::vbComboDropdown);
  Frame1.SetCaption("类型");
  Image1.SetPicture(std::string(setup_.picture) + "A");
  OptA.SetCaption("A");
  Image2.SetPicture(std::string(setup_.picture) + "B");
  OptB.SetCaption("B");
  CmdAct.SetCaption("确定");
  CmdCancel.SetCaption("取消");
  CmdCancel.SetCancel(true);
}

// An empty result is a valid answer here, an empty vector; nullopt is kept for a failed read,
// which the user has already been told about. Callers must keep the two apart.
std::optional<std::vector<std::string>> FrmBearSeries::ReadSeries(const std::string& where,
                                                                   const kv::db::Params& params) {
  std::vector<std::string> series;
  try {
    // Raised inside the try, so a missing connection is reported the same way as a failed query.
    if (!lib_.Cn) kv::vb::Raise(kv::vb::kErrObjectNotSet, "没有打开的数据库连接");
    // The recordset belongs to the module and is reused by later reads, hence the Close after the
    // loop.
    if (!lib_.Rs) lib_.Rs = std::make_shared<kv::db::Recordset>();
    auto& rs = *lib_.Rs;
    rs.OpenParams(kv::db::Dialect::DistinctInTableOrder("系列号", Quoted(setup_.table), where), *lib_.Cn, params);
    for (; !rs.Eof(); rs.MoveNext()) series.push_back(rs.Fields(0).Text());
    rs.Close();
  } catch (const kv::vb::Error& e) {
    kv::libcore::DataFailed(lib_, *this, std::string("无法读取规格表 ") + setup_.table + "：" + e.Description());
    return std::nullopt;
  }
  return series;
}

// An empty kind drops both the condition and its parameter, keeping the number of question marks
// and values equal. Unlike ReadSeries, this counts a table without matching series as a failure.
std::optional<std::vector<std::string>> FrmBearSeries::OpeningSeries() {
  kv::db::Params params;
  if (*setup_.kind) params.emplace_back(std::string(setup_.kind));
  auto series = ReadSeries(*setup_.kind ? "\"类型\" = ?" : "", params);
  if (series && series->empty()) {
    kv::libcore::DataFailed(lib_, *this, std::string("规格表 ") + setup_.table + " 中没有 " +
                                             (*setup_.kind ? setup_.kind : setup_.table) + " 的规格");
    return std::nullopt;
  }
  return series;
}

void FrmBearSeries::Form_Activate() {
  CboKind.Clear();
  if (!kv::libcore::OpenForDialog(lib_, *this, setup_.table)) return;
  const auto series = OpeningSeries();
  if (!series) return;
  for (const auto& s : *series) CboKind.AddItem(s);
  // Index 1 is the second entry; with a single series the choice falls back to index 0. Setting
  // the index also runs CboKind_Click, which fills the bore list.
  CboKind.SetListIndex(setup_.secondSeries && CboKind.ListCount() >= 2 ? 1 : 0);
  if (!IsShowing()) return;  // the series had no bores and the dialog closed
  OptA.SetValue(true);
}

// Values are bound by position, so the kind must be added before the series. For the 60000 dialog
// the condition is "类型" = ? AND "系列号" = ?, with "60000" first and the list's text second; a table
// of one kind binds the series alone.
void FrmBearSeries::CboKind_Click() {
  kv::db::Params params;
  std::string sql = "SELECT \"d\" FROM " + Quoted(setup_.table) + " WHERE ";
  if (*setup_.kind) {
    sql += "\"类型\" = ? AND ";
    params.emplace_back(std::string(setup_.kind));
  }
  params.emplace_back(CboKind.Text());
  kv::libcore::FillSizeList(lib_, *this, CboDia, setup_.table, sql + "\"系列号\" = ? ORDER BY \"序\"", params,
                            CboKind.Text(), false);
}

// Each failed test returns with the dialog still open. series_ is written only after the last one,
// so a refused OK leaves the earlier value alone.
void FrmBearSeries::CmdAct_Click() {
  const std::string series = ListedSpelling(CboKind, CboKind.Text());
  if (series.empty()) {
    kv::forms::MsgBox("轴承系列应为列表中的一项，请重新选择！", kv::forms::vbExclamation, "反馈信息");
    return;
  }
  if (!kv::libcore::AcceptSize(CboDia.Text(), "内径") || !AcceptMore()) return;
  series_ = series;
  lib_.AcceptAndHide(*this);
}

void FrmBearSeries::CmdCancel_Click() {
  lib_.CloseCn();
  lib_.CancelAndUnload(*this);
}

// The conversion relies on CmdAct_Click having accepted the bore text, so call this only after OK.
// The width and ring fields keep their defaults here.
BearingChoice FrmBearSeries::Choice() const {
  BearingChoice choice;
  choice.d = kv::vb::CDbl(CboDia.Text());
  choice.Series = series_;
  choice.HatchVariant = OptA.Value() ? "A" : "B";
  return choice;
}

namespace {
// The values are positional, in the order of SeriesDialogSetup's fields. Only this setup opens on
// the second series.
constexpr SeriesDialogSetup k60000{"FrmBear60000", "深沟球轴承", "轴承结构参数", "60000", true, "Bear60000"};
constexpr SeriesDialogSetup k60000N{"FrmBear60000N", "深沟球轴承（外圈有止动槽）", "轴承60000N", "", false,
                                    "Bear60000N"};
constexpr SeriesDialogSetup k51000{"FrmBear51000", "推力球轴承", "轴承结构参数", "51000", false, "Bear51000"};
constexpr SeriesDialogSetup k70000{"FrmBear70000", "角接触球轴承", "轴承结构参数", "70000", false, "Bear70000"};
constexpr SeriesDialogSetup k10000{"FrmBear10000", "调心球轴承", "轴承结构参数", "10000", false, "Bear10000"};
constexpr SeriesDialogSetup k00000{"FrmBear00000", "双列角接触球轴承", "轴承结构参数", "00000", false, "Bear00000"};
constexpr SeriesDialogSetup k30000{"FrmBear30000", "圆锥滚子轴承", "轴承30000", "", false, "Bear30000"};
constexpr SeriesDialogSetup kSLGZ{"FrmBearSLGZ", "双列圆柱滚子轴承", "轴承结构参数", "双列圆柱滚子", false,
                                  "BearSLGZ"};
constexpr SeriesDialogSetup kYZGZ{"FrmBearYZGZ", "向心圆柱滚子轴承", "轴承结构参数", "圆柱滚子", false, "BearYZGZ"};
// The kind is empty because FrmBearGZ filters by inner ring in its own queries instead.
constexpr SeriesDialogSetup kGZ{"FrmBearGZ", "轻中系列滚针轴承", "轴承滚针", "", false, "BearGZ"};
}  // namespace

// The function-local static is built on the first Instance call, so Lib04() is not needed during
// program start-up, and the same form object serves every later call.
#define KV_BEARING_SERIES_DIALOG_DEF(Name, Spec) \
  Name::Name() : FrmBearSeries(Lib04(), Spec) {} \
  Name& Name::Instance() {                       \
    static Name instance;                        \
    return instance;                             \
  }

KV_BEARING_SERIES_DIALOG_DEF(FrmBear60000, k60000)
KV_BEARING_SERIES_DIALOG_DEF(FrmBear60000N, k60000N)
KV_BEARING_SERIES_DIALOG_DEF(FrmBear51000, k51000)
KV_BEARING_SERIES_DIALOG_DEF(FrmBear70000, k70000)
KV_BEARING_SERIES_DIALOG_DEF(FrmBear10000, k10000)
KV_BEARING_SERIES_DIALOG_DEF(FrmBear00000, k00000)
KV_BEARING_SERIES_DIALOG_DEF(FrmBear30000, k30000)
KV_BEARING_SERIES_DIALOG_DEF(FrmBearSLGZ, kSLGZ)
KV_BEARING_SERIES_DIALOG_DEF(FrmBearYZGZ, kYZGZ)
#undef KV_BEARING_SERIES_DIALOG_DEF

FrmBearGZ::FrmBearGZ()
    : FrmBearSeries(Lib04(), kGZ),
      Label3(this, "Label3"),
      CboWidth(this, "CboWidth"),
      Label4(this, "Label4"),
      OptY(this, "OptY"),
      OptN(this, "OptN") {
  // Places the width and ring controls, which are constructed after the base's, between the bore
  // and the hatch choice.
  SetTabOrder({&Label1, &CboKind, &Label2, &CboDia, &Label3, &CboWidth, &Label4, &OptY, &OptN, &Frame1, &Image1,
               &OptA, &Image2, &OptB, &CmdAct, &CmdCancel});
  CboDia.Click = [this] { CboDia_Click(); };
  OptY.Click = [this] { FillSeries(); };
  OptN.Click = [this] { FillSeries(); };
}

FrmBearGZ& FrmBearGZ::Instance() {
  static FrmBearGZ instance;
  return instance;
}

void FrmBearGZ::Design() {
  FrmBearSeries::Design();
  Label3.SetCaption("宽度");
  CboWidth.SetStyle(kv::forms::vbComboDropdown);
  Label4.SetCaption("有无内圈");
  OptY.SetCaption("有");
  OptN.SetCaption("无");
}

// Replaces the base's activation entirely, so OpeningSeries is not used. Both reads must succeed
// before either stored list changes.
void FrmBearGZ::Form_Activate() {
  CboKind.Clear();
  if (!kv::libcore::OpenForDialog(lib_, *this, setup_.table)) return;
  // Both ring types' series, so that a series holding both is known when OK is clicked.
  const auto with = ReadSeries("\"有无内圈\" = ?", {kv::vb::Variant(std::string("Y"))});
  if (!with) return;
  const auto without = ReadSeries("\"有无内圈\" = ?", {kv::vb::Variant(std::string("N"))});
  if (!without) return;
  withRing_ = *with;
  withoutRing_ = *without;
  OptA.SetValue(true);
  OptN.SetValue(true);  // lists the series without inner ring
}

// Bores and widths depend on the series, so all three lists are emptied before the query. Finding
// no series is no failure here: the lists stay empty and OK refuses, since ListedSpelling has
// nothing to match.
void FrmBearGZ::FillSeries() {
  CboKind.Clear();
  CboDia.Clear();
  CboWidth.Clear();
  const auto series = ReadSeries("\"有无内圈\" = ?", {kv::vb::Variant(Ring())});
  if (!series) return;
  // Keeps the stored list in step with what is now shown, because Choice compares against the
  // other one.
  if (OptY.Value())
    withRing_ = *series;
  else
    withoutRing_ = *series;
  for (const auto& s : *series) CboKind.AddItem(s);
  if (CboKind.ListCount() > 0) CboKind.SetListIndex(0);
}

// The old widths belong to the previous series and go first. The bores are read as distinct values
// because one bore can have several rows, one for each width.
void FrmBearGZ::CboKind_Click() {
  CboWidth.Clear();
  kv::libcore::FillSizeList(
      lib_, *this, CboDia, setup_.table,
      kv::db::Dialect::DistinctInTableOrder("d", Quoted(setup_.table), "\"系列号\" = ? AND \"有无内圈\" = ?"),
      {kv::vb::Variant(CboKind.Text()), kv::vb::Variant(Ring())}, CboKind.Text(), false);
}

// Text that is no number empties the widths without a query. The bore is bound as a number, and
// the table name written out in the query must stay the same as kGZ's.
void FrmBearGZ::CboDia_Click() {
  const auto bore = kv::vb::ParseNumber(CboDia.Text());
  if (!bore) return CboWidth.Clear();
  kv::libcore::FillSizeList(lib_, *this, CboWidth, setup_.table,
                            "SELECT \"b\" FROM \"轴承滚针\" WHERE \"系列号\" = ? AND \"d\" = ? AND \"有无内圈\" = ? "
                            "ORDER BY \"序\"",
                            {kv::vb::Variant(CboKind.Text()), kv::vb::Variant(*bore), kv::vb::Variant(Ring())},
                            CboKind.Text() + " 内径 " + CboDia.Text(), false);
}

bool FrmBearGZ::AcceptMore() { return kv::libcore::AcceptSize(CboWidth.Text(), "宽度"); }

BearingChoice FrmBearGZ::Choice() const {
  BearingChoice choice = FrmBearSeries::Choice();
  choice.b = kv::vb::CDbl(CboWidth.Text());
  choice.InnerRing = OptY.Value();
  const auto& other = choice.InnerRing ? withoutRing_ : withRing_;
  // Looks in the list of the ring type not chosen: with "无" selected and series "NA49", bothRings
  // is true if withRing_ also holds "NA49". Exact comparison suffices because series_ has the
  // list's spelling.
  choice.bothRings = std::find(other.begin(), other.end(), choice.Series) != other.end();
  return choice;
}

}  // namespace KvCADLib04
