/*
 * Turns hole data into fixed-column text lines and writes them to a file the user names. The
 * commands at the end fetch their data first, as lib.HoleList, as lib.HoleRefs or straight from
 * the circles in model space, let one of the Lines functions build header and rows, and pass the
 * result to WriteExport. The jig and all-circle exports also need the zero point stored in the
 * drawing's coordinate table, and stop without it.
 */
#include "drafting/holes/HoleExports.h"

#include <algorithm>
#include <filesystem>

#include "drafting/holes/HoleTables.h"
#include "drafting/holes/Markers.h"
#include "platform/forms/Dialogs.h"
#include "platform/os/Files.h"
#include "platform/os/Gbk.h"
#include "platform/os/Paths.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02::holes {

namespace cad = kv::cad;
namespace vb = kv::vb;
namespace os = kv::os;

namespace {

// Blanks before `text` up to `width` characters, counted on the text without its own blanks.
std::string RightByTrimmed(const std::string& text, int width) {
  // Blanks inside `text` come on top of the width: " 8.5" at width 15 has a trimmed length of 3,
  // gets 12 blanks and ends up 16 characters long. The max guards against a negative count for
  // long text.
  return vb::Space(std::max(0, width - vb::Len(vb::Trim(text)))) + text;
}

// The "#" places show no leading zero: 12 becomes "12.000", but 0.5 becomes ".500".
std::string Coordinate(double v) { return vb::Format(v, "####.000"); }

}  // namespace

std::vector<std::string> HoleListLines(const std::vector<HoleListEntry>& list) {
  std::vector<std::string> lines{"孔号    装配件代号            装配件名称            数量             备注"};
  lines.reserve(list.size() + 1);
  // Padding goes by GBK width here, since codes and names may mix Chinese and Latin characters and
  // a plain character count would leave the columns uneven.
  for (const auto& e : list)
    lines.push_back(os::PadRightByGbkWidth(e.No, 7) + os::PadRightByGbkWidth(e.Code, 16) +
                    os::PadRightByGbkWidth(e.Name, 30) + os::PadRightByGbkWidth(e.Qty, 4) +
                    os::PadLeftByGbkWidth(e.Memo, 15));
  return lines;
}

std::vector<std::string> DesignXYLines(const std::vector<RefPtr>& marks) {
  std::vector<std::string> lines{"孔号          X坐标            Y坐标            直径"};
  lines.reserve(marks.size() + 1);
  for (const auto& mark : marks) {
    const auto a = mark->GetAttributes();
    // Design coordinates are those of the drawing itself; no zero point is subtracted as in the
    // jig and process file.
    const Point3 at = mark->InsertionPoint();
    const std::string dia = a[5]->TextString();
    // A diameter that reads as a number gets two decimals, 8 becoming "8.00"; other text is
    // written as it stands.
    const auto d = vb::ParseNumber(dia);
    lines.push_back(os::PadRightByChars(a[0]->TextString(), 15) +
                    os::PadRightByChars(Coordinate(at.x), 15) + Coordinate(at.y) +
                    RightByTrimmed(d ? vb::Format(*d, "####.00") : dia, 15));
  }
  return lines;
}

std::vector<std::string> GYXYLines(const std::vector<RefPtr>& marks, const Point3& zero,
                                   const std::string& dwgType) {
  std::vector<std::string> lines{
      std::string("序号        孔号          X坐标            Y坐标            直径及公差          ") +
      (dwgType == "Mold" ? "钻套规格" : "备注")};
  lines.reserve(marks.size() + 1);
  for (const auto& mark : marks) {
    // Attributes 0 to 3 are serial, hole number, diameter and bush size or remark. The last one is
    // printed alike for both drawing types; only its heading depends on dwgType.
    const auto a = mark->GetAttributes();
    const Point3 at = mark->InsertionPoint();
    // Only the upper-case code is the diameter sign here.
    const std::string dia = vb::Replace(a[2]->TextString(), "%%C", "φ");
    lines.push_back(os::PadRightByChars(a[0]->TextString(), 15) +
                    os::PadRightByChars(a[1]->TextString(), 15) +
                    os::PadRightByChars(Coordinate(at.x - zero.x), 15) + Coordinate(at.y - zero.y) +
                    RightByTrimmed(dia, 15) + RightByTrimmed(a[3]->TextString(), 15));
  }
  return lines;
}

std::vector<std::string> CircleXYLines(const cad::Block& space, const Point3& zero) {
  std::vector<std::shared_ptr<cad::Circle>> circles;
  // Only circles lying directly in model space are taken: arcs are left out, and so are circles
  // inside blocks. Whether a circle carries a mark is not looked at.
  for (const auto& e : space)
    if (cad::NamesEqual(e->ObjectName(), "AcDbCircle"))
      circles.push_back(std::static_pointer_cast<cad::Circle>(e));
  // Equal diameters keep their model-space order.
  std::stable_sort(circles.begin(), circles.end(),
                   [](const auto& a, const auto& b) { return a->Diameter() < b->Diameter(); });
  std::vector<std::string> lines{"X坐标     Y坐标     直径"};
  lines.reserve(circles.size() + 1);
  for (const auto& c : circles) {
    const Point3 at = c->Center();
    const std::string x = Coordinate(at.x - zero.x);
    // Blanks after the number bring X to ten characters: "50.000" has six, so four follow before
    // the "Y".
    lines.push_back("X" + x + vb::Space(std::max(0, 10 - vb::Len(vb::Trim(x)))) + "Y" +
                    Coordinate(at.y - zero.y) +
                    RightByTrimmed("(" + vb::Format(c->Diameter(), "####.00") + ")", 9));
  }
  return lines;
}

void WriteExport(Lib02Module& lib, const std::vector<std::string>& lines, const std::string& title) {
  const std::string typed = lib.AcadDoc->Utility().GetString(false, "\r\n请键入输出文件名：");
  try {
    // Called only for the error it throws on an unfit name. It has to come before the path is
    // built, so that a typed separator cannot lead out of the user-data folder.
    os::SafeFileName(typed);
  } catch (const vb::Error&) {
    drawtools::Feedback("输出文件名有误！只能是一个文件名：不能为空，不能以“.”开头，不能含有“/”、“\\”或控制字符。");
    return;
  }
  const std::filesystem::path path = os::UserDataFolder() / (typed + ".txt");
  // The second button, No, is the default, so pressing Enter keeps the existing file.
  if (os::FileExists(path) &&
      kv::forms::MsgBox("文件“" + path.string() + "”已存在，是否覆盖？",
                        kv::forms::vbYesNo | kv::forms::vbQuestion | kv::forms::vbDefaultButton2, "反馈信息") != kv::forms::vbYes)
    return;
  try {
    os::WriteGbkLines(path, lines);
  } catch (const vb::Error& e) {
    // Turned into a HoleFailure because HoleCommand ends quietly on a plain vb::Error, and the
    // user would not learn that the file was not written.
    throw HoleFailure("无法输出文件“" + path.string() + "”：" + e.Description());
  }
  kv::forms::MsgBox("输出完毕！\r\n输出文件为：" + path.string(), kv::forms::vbOKOnly, title);
}

void WriteHoleTxt(Lib02Module& lib) {
  CollectHoleData(lib);
  WriteExport(lib, HoleListLines(lib.HoleList), "输出孔信息到外部文本文件");
}

void WriteDesignHoleXY(Lib02Module& lib) {
  CollectHoleRefs(lib, Family::Design);
  WriteExport(lib, DesignXYLines(lib.HoleRefs), "输出标注孔坐标信息");
}

void WriteGYHoleXY(Lib02Module& lib) {
  // TakeHoleDwgType comes first, since lib.HoleDwgType chooses the last heading. When there is no
  // zero point, TableZeroPoint has already told the user, so a plain return is enough.
  if (!TakeHoleDwgType(lib)) return;
  const auto zero = TableZeroPoint(lib);
  if (!zero) return;
  CollectHoleRefs(lib, Family::GY);
  WriteExport(lib, GYXYLines(lib.HoleRefs, *zero, lib.HoleDwgType), "输出标注孔坐标信息");
}

// Reads no marks, yet still needs a coordinate table in the drawing, because the zero point is
// stored there.
void WriteAllHoleXY(Lib02Module& lib) {
  const auto zero = TableZeroPoint(lib);
  if (!zero) return;
  WriteExport(lib, CircleXYLines(*lib.AcadDoc->ModelSpace(), *zero), "输出未标注孔坐标信息");
}

}  // namespace KvCADLib02::holes
