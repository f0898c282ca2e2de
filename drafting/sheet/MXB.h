#pragma once
// The title-block class of KvCADLib02: fills the title block of the drawing's frame, keeps the
// drawing's record in 零件属性, and removes the title block again.
#include <array>
#include <string>
#include <string_view>

#include "platform/cad/CadTypes.h"
#include "platform/com/Dispatch.h"

namespace kv::cad {
class Block;
}

namespace KvCADLib02 {

class FrmMXB;

class MXB : public kv::com::DispatchOf<MXB> {
 public:
  static constexpr const char* kClassName = "MXB";
  static void DefineMembers(kv::com::ClassBuilder<MXB>& c);

  void WriteMXB();
  void DelMXB();

 private:
  void WriteSteps();
  void AddTitleAttr(kv::cad::Block& def, const std::string& tag, const kv::cad::Point3& position,
                    const std::string& value, double height, double rotation, bool visible);
  // Writes the record of `code` from the dialog; the caller holds the transaction.
  void SaveDrawingRecord(const FrmMXB& dlg, const std::string& code, const std::string& sheetSize);
};

// The title block's attributes, in the order readers rely on (代号 at index 13). A position is
// the title block's corner (X, Y) plus (dx, dy), or, in the code box, the absolute (50, T + 6).
struct TitleAttribute {
  const char* tag;
  bool inCodeBox;
  double dx, dy;
  double height;
  bool upsideDown;
  bool visible;
};
inline constexpr std::array<TitleAttribute, 21> kTitleAttributes{{
    {"设计", false, 22.5, 17.5, 3.5, false, true},
    {"校对", false, 22.5, 12.5, 3.5, false, true},
    {"主管", false, 22.5, 7.5, 3.5, false, true},
    {"审定", false, 22.5, 2.5, 3.5, false, true},
    {"日期", false, 52.5, 2.5, 2.5, false, true},
    {"工艺", false, 52.5, 12.5, 3.5, false, true},
    {"标准", false, 52.5, 17.5, 3.5, false, true},
    {"页数", false, 75, 3, 3.5, false, true},
    {"页码", false, 105, 3, 3.5, false, true},
    {"材料", false, 90, 32.5, 5, false, true},
    {"重量", false, 97.5, 10, 3.5, false, true},
    {"比例", false, 112.5, 10, 3.5, false, true},
    {"名称", false, 150, 22.5, 7, false, true},
    {"代号", false, 150, 7.5, 5, false, true},
    {"代号", true, 0, 0, 5, true, true},
    {"图样", false, 63.75, 10, 3.5, false, true},
    {"图样", false, 71.25, 10, 3.5, false, true},
    {"图样", false, 78.75, 10, 3.5, false, true},
    {"图样", false, 86.25, 10, 3.5, false, true},
    {"编码", true, 0, 0, 5, false, false},
    {"幅面", true, 0, 0, 5, true, false},
}};
inline constexpr double kCodeBoxX = 50;
inline constexpr double kCodeBoxDy = 6;
// The rotation the title block writes for upside-down texts.
inline constexpr double kUpsideDown = 3.14159;

// Where the title block of a frame goes: X, Y and T of its row, or all 0 for another name.
struct TitleLayout {
  double X = 0, Y = 0, T = 0;
};
TitleLayout TitleLayoutOf(std::string_view frameName);
kv::cad::Point3 TitleAttributePosition(const TitleAttribute& a, const TitleLayout& layout,
                                       double z = 0);

// A reference named "A#", or of 4 or 5 characters beginning "A#x#", is the title block's frame.
bool IsTitleFrameName(std::string_view name);
// The sheet size shown and stored for a frame name ("A1x2W" is "A1x2.5").
std::string SheetSizeOfFrame(const std::string& frameName);
// 类型 of a drawing code: 组焊件, 焊接件, 装配件 or 零件.
std::string DrawingKind(const std::string& code);

}  // namespace KvCADLib02
