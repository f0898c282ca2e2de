#pragma once
// The product-structure check-in: the assembly's nodes into "产品结构", a "零件属性" record per
// own part and the check-in record, all in one transaction; and the column rules the other
// writers of "零件属性" share.
#include <optional>
#include <string>

#include "drafting/bom/Lib02.h"

namespace KvCADLib02 {

// The part-type columns of "零件属性" from a balloon's type string T. A flag is only ever set.
struct PartTypeColumns {
  std::string type;                       // 类型
  bool purchased = false;                 // 外购
  bool primer = false, filler = false, topCoat = false;  // 底漆, 打腻子, 涂漆
  std::optional<std::string> paintColour; // 涂漆备注, only when T holds "/漆色"
};
PartTypeColumns PartTypeColumnsOf(const std::string& typeString);

// The rights lists 读, 写, 删, 改 of a "零件属性" row for product P: a new row gets the default
// lists, an existing one gets P appended unless 写 names it already. They are labels: nothing
// checks a user against them.
struct RightsList {
  std::string read, write, remove, change;
  bool operator==(const RightsList&) const = default;
};
RightsList RightsFor(const std::optional<RightsList>& existing, const std::string& productCode);

// Stores the structure of the drawing's assembly. False when the assembly code was refused,
// the dialog cancelled, or the check-in failed ("出错信息" shown, nothing stored).
bool CheckInStructure(Lib02Module& lib);

}  // namespace KvCADLib02
