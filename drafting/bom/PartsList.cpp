#include "drafting/bom/PartsList.h"

#include <algorithm>
#include <optional>

#include "drafting/bom/AsmCode.h"
#include "drafting/bom/Balloons.h"
#include "drafting/bom/BillRows.h"
#include "drafting/bom/CheckIn.h"
#include "drafting/bom/EditItem.h"
#include "drafting/bom/Names.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
namespace cad = kv::cad;
using partslist::AddTableText;
using partslist::DrawRowLines;
using partslist::FitTextWidth;

namespace {

constexpr const char* kLayer = "BOM";
constexpr const char* kTablePrefix = "ZnBomBlock";
constexpr double kRow = 8, kWidth = 180;

// The first parts-list reference of model space.
BlockRefPtr FindTable(const cad::Document& doc) {
  for (const auto& ref : ModelReferences(doc))
    if (StartsWithNoCase(ref->Name(), kTablePrefix)) return ref;
  return nullptr;
}

std::string Normalised(std::string code) {
  if (const auto slash = code.find('/'); slash != std::string::npos) code.resize(slash);
  if (!code.empty() && code.back() >= 'A' && code.back() <= 'Z') code.pop_back();
  if (vb::Right(code, 2) == "00") code = vb::Left(code, vb::Len(code) - 2);
  return code;
}

std::string LessTwo(const std::string& s) { return vb::Left(s, std::max(vb::Len(s) - 2, 0)); }

// The table being drawn: its corner, height limit, column and running point.
class TableLayout {
 public:
  TableLayout(cad::Block& block, const Point3& corner, double height)
      : block_(block), c_(corner), h_(height), p_{corner.x, corner.y + 10, 0} {}

  double ColumnX() const { return c_.x - (column_ - 1) * kWidth; }
  bool Thick(double bottom) const { return bottom - c_.y >= h_ - 16; }
  // The bottom of the row whose texts come next.
  double RowBottom() const { return p_.y - 2; }

  void Header() {
    DrawRowLines(c_.x, c_.y, block_, true);
    const std::pair<double, const char*> heads[] = {
        {2, "序 号"}, {27, "代    号"}, {83, "名   称"}, {123, "数量"}, {149, "备   注"}};
    for (const auto& [dx, text] : heads)
      AddTableText({c_.x + dx, c_.y + 0.5, 0}, text, 7.0, block_, 0);
  }

  void CloseRow() {
    const double b = RowBottom();
    DrawRowLines(ColumnX(), b, block_, Thick(b));
    p_.y = b + 10;
    NextColumnWhenFull();
  }

  void BlankRows(bool lastThick = false) {
    double x = ColumnX();
    double b = RowBottom();
    DrawRowLines(x, b, block_, Thick(b));
    b += kRow;
    if (b - c_.y > h_ - 8) {
      ++column_;
      x = ColumnX();
      b = c_.y - 45;
    }
    DrawRowLines(x, b, block_, lastThick || Thick(b));
    p_ = {ColumnX(), b + 10, 0};
    NextColumnWhenFull();
  }

  // Texts of one row: x is the column's left edge, y the row's bottom.
  void Text(double dx, double dy, const std::string& text, double height, double fit) {
    AddTableText({ColumnX() + dx, RowBottom() + dy, 0}, text, height, block_, fit);
  }
  void AlignedText(double dx, double dy, const std::string& text, double height, int alignment,
                   double fit) {
    auto t = block_.AddText(text, {0, 0, 0}, height);
    t->SetStyleName("HZ");
    t->SetScaleFactor(0.7);
    t->SetLayer(kLayer);
    const Point3 at{ColumnX() + dx, RowBottom() + dy, 0};
    t->SetAlignment(alignment);
    t->SetTextAlignmentPoint(at);
    if (fit > 0) FitTextWidth(*t, fit);
  }

 private:
  void NextColumnWhenFull() {
    if (p_.y - c_.y > h_ - 6) {
      ++column_;
      p_ = {ColumnX(), c_.y - 45 + 2, 0};
    }
  }

  cad::Block& block_;
  Point3 c_;
  double h_;
  int column_ = 1;
  Point3 p_;
};

void DrawRows(Lib02Module& lib, TableLayout& table) {
  std::vector<BlockRefPtr> own;
  ReadBillRows(lib, own);
  std::string previous;
  for (size_t i = 0; i < own.size(); ++i) {
    const auto& b = *own[i];
    const std::string code = AttributeText(b, 0);
    if (i >= 1 && StartsNewGroup(lib.AsmCode, previous, code)) table.BlankRows();
    previous = code;
    table.Text(17.5, 2, code, 3.5, 40);
    table.AlignedText(90, 4.5, AttributeText(b, 1), 5, cad::acAlignmentMiddle, 55);
    table.Text(125, 2, AttributeText(b, 2), 3.5, 0);
    table.Text(137.5, 2, TableMemo(AttributeText(b, 4), MemoKind::Own), 5.0, 40);
    table.CloseRow();
  }
  if (lib.HaveStdRows) {
    table.BlankRows();
    for (const auto& r : lib.StdBillRows) {
      table.AlignedText(7.5, 2, r.F1, 3.5, cad::acAlignmentCenter, 0);
      table.Text(17.5, 2, r.F2, 3.5, 40);
      table.Text(62.5, 2, r.F6 + " " + r.F3, 5.0, 55);
      table.Text(125, 2, r.F4, 3.5, 0);
      table.Text(137.5, 2, TableMemo(r.F5, MemoKind::Std), 5.0, 40);
      table.CloseRow();
    }
  }
  if (lib.HaveWgRows) {
    table.BlankRows();
    for (const auto& r : lib.WgBillRows) {
      table.Text(17.5, 2, r.F1, 3.5, 40);
      table.Text(62.5, 2, r.F4 + " " + r.F2, 5.0, 55);
      table.Text(125, 2, r.F3, 3.5, 0);
      table.Text(137.5, 2, TableMemo(r.F5, MemoKind::Wg), 5.0, 40);
      table.CloseRow();
    }
  }
  table.BlankRows(true);
}

std::optional<Point3> Pick(const Lib02Module& lib, const std::optional<Point3>& base,
                           const std::string& prompt) {
  int32_t lError = 64;
  const auto kv = lib.Kv();
  const vb::Variant p =
      kv.GetPoint(lError, base ? cad::VariantFromPoint(*base) : vb::Variant(), prompt);
  if (!p.IsArray()) return std::nullopt;
  return cad::PointFromVariant(p);
}

void WriteBom(Lib02Module& lib) {
  auto& doc = *lib.AcadDoc;
  const bool titled = std::any_of(doc.GetBlocks().begin(), doc.GetBlocks().end(), [](const auto& b) {
    return StartsWithNoCase(b->Name(), "ZnMXB");
  });
  if (!titled) {
    kv::forms::MsgBox("请先通过命令<填写标题栏>输入标题栏内容，然后再进行结构入库操作！",
                      kv::forms::vbCritical, "反馈信息");
    return;
  }
  if (!TakeAsmCode(lib, true) || !CheckInStructure(lib)) return;

  lib.ReadDimScale();
  const auto kv = lib.Kv();
  kv.CreateLayer("OBJ", lib.AcadDoc);
  kv.CreateLayer(kLayer, lib.AcadDoc);
  kv.CreateTxtStyle("HZ", lib.AcadDoc);

  const BlockRefPtr old = FindTable(doc);
  Point3 c;
  double h = 0;
  if (old) {
    const std::string text = AttributeText(*old, 0);
    const auto height = vb::ParseNumber(text);
    if (!height)
      throw vb::Error(vb::kErrTypeMismatch, "明细表<" + old->Name() + ">的高度属性<" + text +
                                                ">不是数字，明细表未重画");
    h = *height;
    c = old->InsertionPoint();
  } else {
    kv.SetApplication(lib.AcadApp);
    const auto corner = Pick(lib, std::nullopt, " 请输入BOM表左下角：");
    if (!corner) return;
    const auto top = Pick(lib, *corner, " 请输入BOM表最高位置：");
    if (!top) return;
    c = *corner;
    h = (top->y - c.y) / lib.DimScale;
  }

  // The new table is complete under a name of its own before the old one goes.
  const std::string name = kTablePrefix + lib.AsmCode;
  cad::BlockBuild def(doc.GetBlocks(), c, "$KvNew$" + name);
  AddBalloonAttribute(lib, "Height", c, 3.5, vb::CStr(h), *def.Get());
  TableLayout table(*def.Get(), c, h);
  table.Header();
  DrawRows(lib, table);

  const auto oldDef = old ? old->Definition() : nullptr;
  if (auto taken = doc.GetBlocks().Find(name); taken && taken != oldDef) {
    if (doc.GetBlocks().IsReferenced(*taken))
      throw vb::Error(vb::kErrInvalidCall, "块<" + taken->Name() + ">已被另一张明细表使用，明细表未重画");
    taken->Delete();
  }
  auto ref = doc.ModelSpace()->InsertBlock(c, def->Name(), lib.DimScale, lib.DimScale, 1, 0);
  ref->SetLayer(kLayer);
  if (old) RemoveTable(old);
  def->SetName(name);
  def.Commit();
}

}  // namespace

void RemoveTable(const BlockRefPtr& table) {
  const auto def = table->Definition();
  table->Delete();
  DeleteIfUnused(*def);
}

namespace partslist {

void DrawRowLines(double x, double y, cad::Block& block, bool thick) {
  auto top = block.AddLine({x, y + kRow, 0}, {x + kWidth, y + kRow, 0});
  top->SetLayer(kLayer);
  if (thick) top->SetColor(7);
  for (double dx : {0.0, 15.0, 60.0, 120.0, 135.0, 180.0}) {
    auto v = block.AddLine({x + dx, y, 0}, {x + dx, y + kRow, 0});
    v->SetLayer(kLayer);
    if (dx == 0 || dx == kWidth) v->SetColor(7);
  }
}

std::shared_ptr<cad::Text> AddTableText(const Point3& point, const std::string& text,
                                        double height, cad::Block& block, double fit) {
  auto t = block.AddText(text, point, height);
  t->SetScaleFactor(0.7);
  t->SetStyleName("HZ");
  t->SetLayer(kLayer);
  if (fit > 0) FitTextWidth(*t, fit);
  return t;
}

void FitTextWidth(cad::Text& text, double limit) {
  auto width = [&] {
    const auto box = text.Extents();
    return box.Empty() ? 0.0 : box.max.x - box.min.x;
  };
  for (int k = 1; k <= 8 && width() >= limit; ++k) text.SetScaleFactor(0.7 - 0.05 * k);
}

}  // namespace partslist

bool StartsNewGroup(const std::string& asmCode, const std::string& previous,
                    const std::string& code) {
  const std::string p = Normalised(previous), c = Normalised(code);
  if (vb::Len(p) != vb::Len(c)) return true;
  const bool dp = vb::InStr(p, "-") > 0, dc = vb::InStr(c, "-") > 0;
  if (!(dp && dc)) {
    if (!dp && dc) return true;
    if (p == c) return false;
    if (vb::InStr(asmCode, "&") > 0) return true;
    if (asmCode.empty()) return false;
    if (asmCode[0] >= '1' && asmCode[0] <= '9') return LessTwo(p) != LessTwo(c);
    return false;
  }
  if (StartsWithExact(p, "B") && StartsWithExact(c, "B")) {
    if (vb::Right(asmCode, 1) == "-" && p != c) return true;
    return LessTwo(p) != LessTwo(c);
  }
  return p.substr(0, p.find('-')) != c.substr(0, c.find('-'));
}

void WriteBomCommand() {
  auto& lib = Lib02();
  const kv::libcore::CommandData data(lib);
  Trapped([&] {
    kv::libcore::AttachCad(lib);
    WriteBom(lib);
  });
}

void SilentRebuildAll(Lib02Module& lib) {
  auto& doc = *lib.AcadDoc;
  if (!TakeAsmCode(lib, false)) return;
  lib.ReadDimScale();
  lib.SilentRebuild = true;
  if (const auto table = FindTable(doc)) RemoveTable(table);
  std::vector<BlockRefPtr> balloons;
  for (const auto& ref : ModelReferences(doc))
    if (!BalloonKindOf(ref->Name()).empty()) balloons.push_back(ref);
  for (const auto& ref : balloons) {
    if (ref->IsErased()) continue;
    if (BalloonKindOf(ref->Name()) == "BJ") {
      lib.BalloonKind = "BJ";
      RemoveBalloon(lib, ref);
    } else {
      lib.HaveStdRows = false;
      EditBalloon(lib, ref);
    }
  }
}

void InstallPartsListWriter() {
  SetPartsListWriter([](Lib02Module&) { WriteBomCommand(); });
}

}  // namespace KvCADLib02
