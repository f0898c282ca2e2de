/*
 * Holds the fixed descriptions of twelve parameter tables and answers questions about them by word
 * or by control name. The array is built on the first call of Kinds, and FindKind hands out
 * pointers into it. Each kind has two views of the same boxes: numbered fields with labels, and
 * rows that arrange the control names. The accuracy field joins them unevenly, being one field
 * without a control name but several boxes in the rows; LabelOf and PosOf therefore search the
 * ordinary fields first and then the grade and suffix boxes.
 */
#include "drafting/paramtables/Kinds.h"

#include <algorithm>
#include <cctype>

namespace KvCADLib02 {

namespace {

// A field that names no box kind gets the default of Field; the short names here are for the
// exceptions.
constexpr BoxKind Combo = BoxKind::Combo;
// HasHand looks for this kind, not for the label. The 旋向 of 蜗轮 is an ordinary box (TxtXX), so that
// table does not count as having one.
constexpr BoxKind Hand = BoxKind::Hand;
// A field of this kind has an empty control name, so code that uses field names must test for it
// first, as TagOf and LabelOf do.
constexpr BoxKind AD = BoxKind::Accuracy;
// The label of the field as a whole. LabelOf never returns it, since each grade and suffix box has
// a label of its own.
constexpr const char* kAD = "精度等级";

// The extra boxes that belong to the accuracy field, shared between kinds. MakeKinds reads these
// four vectors, so the first call of Kinds must come after they are initialised, not from a static
// initialiser that may run earlier. This one serves 小斜齿轮 and 小直齿轮. 链条 also has a TxtCX, but there
// it is an ordinary field labelled 齿形.
const std::vector<Box> kBacklash{{"TxtCX", "侧隙种类代号"}};
// For 圆柱蜗杆 and 蜗轮: the same control name as above with another label, so a control name has a
// meaning only together with its kind.
const std::vector<Box> kWormBacklash{{"TxtCX", "侧隙种类代号/齿厚极限偏差"}};
// For 斜齿轮, 直齿内齿轮, 直齿轮 and 齿条. Both boxes share the position of the accuracy field and take none of
// their own.
const std::vector<Box> kThickness{{"TxtSPC", "齿厚上偏差"}, {"TxtXPC", "齿厚下偏差"}};
// For the two bevel gears, 弧齿锥齿轮 and 直齿锥齿轮.
const std::vector<Box> kBevelBacklash{{"TxtFXCX", "最小法向侧隙种类"},
                                      {"TxtFXCXZL", "法向侧隙公差种类"}};

// Positions in a kind run from 0 without gaps, and each box stands once in the rows, with "" for a
// blank place. A new field must therefore be added in both lists and the later positions
// renumbered. For 圆柱蜗杆, 18 fields, one of them spread over three grade boxes and one suffix box,
// make 21 boxes in seven rows of three. The group of 蜗轮 covers positions 5 to 13, which are
// exactly its rows three to five, and must move with them. Designated initialisers have to keep
// the order in which Kind declares its members.
std::array<Kind, 12> MakeKinds() {
  return {{
      {.word = "圆柱蜗杆",
       .method = "InsertYZWGYSB",
       .dialog = "FrmYZWGYSB",
       .caption = "圆柱蜗杆要素表",
       .fields = {{0, "CboKind", "蜗杆类型", Combo},
                  {1, "TxtHead", "头数"},
                  {2, "TxtAngle", "齿形角"},
                  {3, "TxtMS", "轴向模数"},
                  {4, "TxtCJ", "轴向齿距"},
                  {5, "TxtPC", "法向弦齿厚及上下偏差"},
                  {6, "TxtXCG", "法向弦齿高"},
                  {7, "TxtDCJ", "分度圆柱导程角"},
                  {8, "CboXX", "旋向", Hand},
                  {9, "", kAD, AD},
                  {10, "TxtJXPC", "轴向齿距极限偏差"},
                  {11, "TxtLJGC", "轴向齿距累积公差"},
                  {12, "TxtTDGC", "齿槽径向跳动公差"},
                  {13, "TxtCXGC", "齿形公差"},
                  {14, "TxtJCBDCG", "蜗杆副的接触斑点(沿齿高)"},
                  {15, "TxtJCBDCC", "蜗杆副的接触斑点(沿齿长)"},
                  {16, "TxtJH", "相啮合涡轮(件号)"},
                  {17, "TxtCS", "相啮合涡轮(齿数)"}},
       .suffixes = kWormBacklash,
       .rows = {{"CboKind", "TxtHead", "TxtAngle"},
                {"TxtMS", "TxtCJ", "TxtPC"},
                {"TxtXCG", "TxtDCJ", "CboXX"},
                {"TxtJDI", "TxtJDII", "TxtJDIII"},
                {"TxtCX", "TxtJXPC", "TxtLJGC"},
                {"TxtTDGC", "TxtCXGC", "TxtJCBDCG"},
                {"TxtJCBDCC", "TxtJH", "TxtCS"}}},

      {.word = "小斜齿轮",
       .method = "InsertXXCLYSB",
       .dialog = "FrmXXCLYSB",
       .caption = "小斜齿轮要素表",
       .fields = {{0, "TxtFXMS", "法向模数"},
                  {1, "TxtCS", "齿数"},
                  {2, "TxtAngle", "齿形角"},
                  {3, "TxtBWXS", "径向变位系数"},
                  {4, "TxtLXJ", "螺旋角"},
                  {5, "CboXX", "旋向", Hand},
                  {6, "TxtPJCD", "公法线平均长度"},
                  {7, "TxtKCS", "公法线跨齿数"},
                  {8, "", kAD, AD},
                  {9, "TxtZXJXPC", "齿轮副中心及极限偏差"},
                  {10, "TxtBDGC", "公法线长度变动公差"},
                  {11, "TxtTDGC", "齿圈径向跳动公差"},
                  {12, "TxtCXGC", "齿形公差"},
                  {13, "TxtJJJXPC", "基节极限偏差"},
                  {14, "TxtCXGCH", "齿向公差"},
                  {15, "TxtJH", "配对齿轮(件号)"},
                  {16, "TxtNHCS", "配对齿轮(齿数)"}},
       .suffixes = kBacklash,
       .rows = {{"TxtFXMS", "TxtCS", "TxtAngle"},
                {"TxtBWXS", "TxtLXJ", "CboXX"},
                {"TxtPJCD", "TxtKCS", "TxtJDI"},
                {"TxtJDII", "TxtJDIII", "TxtCX"},
                {"TxtZXJXPC", "TxtBDGC", "TxtTDGC"},
                {"TxtCXGC", "TxtJJJXPC", "TxtCXGCH"},
                {"TxtJH", "", "TxtNHCS"}}},

      {.word = "小直齿轮",
       .method = "InsertXZCLYSB",
       .dialog = "FrmXZCLYSB",
       .caption = "小直齿轮要素表",
       .fields = {{0, "TxtMS", "模数"},
                  {1, "TxtCS", "齿数"},
                  {2, "TxtAngle", "齿形角"},
                  {3, "TxtBWXS", "径向变位系数"},
                  {4, "TxtPJCD", "公法线平均长度"},
                  {5, "TxtKCS", "公法线跨齿数"},
                  {6, "", kAD, AD},
                  {7, "TxtZXJXPC", "齿轮副中心及极限偏差"},
                  {8, "TxtBDGC", "公法线长度变动公差"},
                  {9, "TxtTDGC", "齿圈径向跳动公差"},
                  {10, "TxtCXGC", "齿形公差"},
                  {11, "TxtJJJXPC", "基节极限偏差"},
                  {12, "TxtCXGCH", "齿向公差"},
                  {13, "TxtJH", "配对齿轮(件号)"},
                  {14, "TxtNHCS", "配对齿轮(齿数)"}},
       .suffixes = kBacklash,
       .rows = {{"TxtMS", "TxtCS", "TxtAngle"},
                {"TxtBWXS", "TxtPJCD", "TxtKCS"},
                {"TxtJDI", "TxtJDII", "TxtJDIII"},
                {"TxtCX", "TxtZXJXPC", "TxtBDGC"},
                {"TxtTDGC", "TxtCXGC", "TxtJJJXPC"},
                {"TxtCXGCH", "TxtJH", "TxtNHCS"}}},

      {.word = "弧齿锥齿轮",
       .method = "InsertHCYSB",
       .dialog = "FrmHCYSB",
       .caption = "弧齿锥齿轮要素表",
       .fields = {{0, "TxtCHX", "齿形"},
                  {1, "TxtMS", "大端端面模数"},
                  {2, "TxtCS", "齿数"},
                  {3, "TxtAngle", "齿形角"},
                  {4, "TxtBWXSG", "变位系数(高度)"},
                  {5, "TxtBWXSQ", "变位系数(切向)"},
                  {6, "TxtLXJ", "螺旋角"},
                  {7, "TxtLXFX", "螺旋方向"},
                  {8, "TxtZX", "转向"},
                  {9, "TxtZJJ", "轴交角"},
                  {10, "TxtCDJ", "齿顶角"},
                  {11, "TxtCGJ", "齿根角"},
                  {12, "TxtCG", "齿高"},
                  {13, "TxtNHSD", "啮合深度"},
                  {14, "TxtSXPC", "弦齿厚及上、下偏差"},
                  {15, "", kAD, AD},
                  {16, "TxtTDGC", "齿圈径向跳动公差"},
                  {17, "TxtJCBDCG", "接触斑点(沿齿高)"},
                  {18, "TxtJCBDCC", "接触斑点(沿齿长)"},
                  {19, "TxtJH", "配对齿轮(件号)"},
                  {20, "TxtNHCS", "配对齿轮(齿数)"}},
       .suffixes = kBevelBacklash,
       .rows = {{"TxtCHX", "TxtMS", "TxtCS"},
                {"TxtAngle", "TxtBWXSG", "TxtBWXSQ"},
                {"TxtLXJ", "TxtLXFX", "TxtZX"},
                {"TxtZJJ", "TxtCDJ", "TxtCGJ"},
                {"TxtCG", "TxtNHSD", "TxtSXPC"},
                {"TxtJDI", "TxtJDII", "TxtJDIII"},
                {"TxtFXCX", "TxtFXCXZL", "TxtTDGC"},
                {"TxtJCBDCG", "", "TxtJCBDCC"},
                {"TxtJH", "", "TxtNHCS"}}},

      {.word = "斜齿轮",
       .method = "InsertXCYSB",
       .dialog = "FrmXCYSB",
       .caption = "斜齿轮要素表",
       .fields = {{0, "TxtFXMS", "法向模数"},
                  {1, "TxtCS", "齿数"},
                  {2, "TxtAngle", "齿形角"},
                  {3, "TxtCDGXS", "齿顶高系数"},
                  {4, "TxtBWXS", "径向变位系数"},
                  {5, "TxtLXJ", "螺旋角"},
                  {6, "CboXX", "旋向", Hand},
                  {7, "TxtPJCD", "公法线平均长度"},
                  {8, "TxtKCS", "公法线跨齿数"},
                  {9, "TxtSXPC", "固定弦齿厚及上下偏差"},
                  {10, "TxtXCG", "固定弦齿高"},
                  {11, "", kAD, AD},
                  {12, "TxtZXJXPC", "齿轮副中心及极限偏差"},
                  {13, "TxtBDGC", "公法线长度变动公差"},
                  {14, "TxtTDGC", "齿圈径向跳动公差"},
                  {15, "TxtCXGC", "齿形公差"},
                  {16, "TxtJJJXPC", "基节极限偏差"},
                  {17, "TxtCXGCH", "齿向公差"},
                  {18, "TxtJH", "配对齿轮(件号)"},
                  {19, "TxtNHCS", "配对齿轮(齿数)"}},
       .suffixes = kThickness,
       .rows = {{"TxtFXMS", "TxtCS", "TxtAngle"},
                {"TxtCDGXS", "TxtBWXS", "TxtLXJ"},
                {"CboXX", "TxtPJCD", "TxtKCS"},
                {"TxtSXPC", "TxtXCG", "TxtJDI"},
                {"TxtJDII", "TxtJDIII", "TxtSPC"},
                {"TxtXPC", "TxtZXJXPC", "TxtBDGC"},
                {"TxtTDGC", "TxtCXGC", "TxtJJJXPC"},
                {"TxtCXGCH", "TxtJH", "TxtNHCS"}}},

      {.word = "直齿内齿轮",
       .method = "InsertZCNCYSB",
       .dialog = "FrmZCNCYSB",
       .caption = "直齿内齿轮要素表",
       .fields = {{0, "TxtMS", "模数"},
                  {1, "TxtCS", "齿数"},
                  {2, "TxtAngle", "齿形角"},
                  {3, "TxtCDGXS", "齿顶高系数"},
                  {4, "TxtBWXS", "径向变位系数"},
                  {5, "", kAD, AD},
                  {6, "TxtKJ", "齿厚测量(跨距)"},
                  {7, "TxtZJ", "齿厚测量(测量棒直径)"},
                  {8, "TxtJH", "配对齿轮(件号)"},
                  {9, "TxtNHCS", "配对齿轮(齿数)"}},
       .suffixes = kThickness,
       .rows = {{"TxtMS", "TxtCS", "TxtAngle"},
                {"TxtCDGXS", "TxtBWXS", "TxtJDI"},
                {"TxtJDII", "TxtJDIII", "TxtSPC"},
                {"TxtXPC", "TxtKJ", "TxtZJ"},
                {"TxtJH", "", "TxtNHCS"}}},

      {.word = "直齿轮",
       .method = "InsertZCYSB",
       .dialog = "FrmZCYSB",
       .caption = "直齿轮要素表",
       .fields = {{0, "TxtMS", "模数"},
                  {1, "TxtCS", "齿数"},
                  {2, "TxtAngle", "齿形角"},
                  {3, "TxtCDGXS", "齿顶高系数"},
                  {4, "TxtBWXS", "径向变位系数"},
                  {5, "TxtPJCD", "公法线平均长度"},
                  {6, "TxtKCS", "公法线跨齿数"},
                  {7, "", kAD, AD},
                  {8, "TxtZXJXPC", "齿轮副中心及极限偏差"},
                  {9, "TxtBDGC", "公法线长度变动公差"},
                  {10, "TxtTDGC", "齿圈径向跳动公差"},
                  {11, "TxtCXGC", "齿形公差"},
                  {12, "TxtJJJXPC", "基节极限偏差"},
                  {13, "TxtCXGCH", "齿向公差"},
                  {14, "TxtJH", "配对齿轮(件号)"},
                  {15, "TxtNHCS", "配对齿轮(齿数)"}},
       .suffixes = kThickness,
       .rows = {{"TxtMS", "TxtCS", "TxtAngle"},
                {"TxtCDGXS", "TxtBWXS", "TxtPJCD"},
                {"TxtKCS", "TxtJDI", "TxtJDII"},
                {"TxtJDIII", "TxtSPC", "TxtXPC"},
                {"TxtZXJXPC", "TxtBDGC", "TxtTDGC"},
                {"TxtCXGC", "TxtJJJXPC", "TxtCXGCH"},
                {"TxtJH", "", "TxtNHCS"}}},

      {.word = "直齿锥齿轮",
       .method = "InsertZCZCYSB",
       .dialog = "FrmZCZCYSB",
       .caption = "直齿锥齿轮要素表",
       .fields = {{0, "TxtMS", "大端端面模数"},
                  {1, "TxtCS", "齿数"},
                  {2, "TxtAngle", "齿形角"},
                  {3, "TxtQCG", "全齿高"},
                  {4, "TxtSXPC", "固定弦齿厚及上下偏差"},
                  {5, "TxtXCG", "固定弦齿高"},
                  {6, "", kAD, AD},
                  {7, "TxtLJGC", "齿距累积公差"},
                  {8, "TxtTDGC", "齿圈跳动公差"},
                  {9, "TxtJXPC", "齿距极限偏差"},
                  {10, "TxtJCBDCG", "接触斑点(沿齿高)"},
                  {11, "TxtJCBDCC", "接触斑点(沿齿长)"},
                  {12, "TxtJH", "配对齿轮(件号)"},
                  {13, "TxtNHCS", "配对齿轮(齿数)"}},
       .suffixes = kBevelBacklash,
       .rows = {{"TxtMS", "TxtCS", "TxtAngle"},
                {"TxtQCG", "TxtSXPC", "TxtXCG"},
                {"TxtJDI", "TxtJDII", "TxtJDIII"},
                {"TxtFXCX", "TxtFXCXZL", "TxtLJGC"},
                {"TxtTDGC", "TxtJXPC", "TxtJCBDCG"},
                {"TxtJCBDCC", "TxtJH", "TxtNHCS"}}},

      {.word = "蜗轮",
       .method = "InsertWLYSB",
       .dialog = "FrmWLYSB",
       .caption = "蜗轮要素表",
       .fields = {{0, "TxtCS", "蜗轮齿数"},
                  {1, "TxtMS", "端面模数"},
                  {2, "TxtAngle", "齿形角"},
                  {3, "TxtSXPC", "法向弦齿厚及上下偏差"},
                  {4, "TxtXCG", "法向弦齿高"},
                  {5, "CboKind", "蜗杆类型", Combo},
                  {6, "TxtHead", "头数"},
                  {7, "TxtWGAngle", "齿形角"},
                  {8, "TxtWGMS", "轴向模数"},
                  {9, "TxtWGCJ", "轴向齿距"},
                  {10, "TxtWGPC", "法向弦齿厚及上下偏差"},
                  {11, "TxtWGXCG", "法向弦齿高"},
                  {12, "TxtWGDCJ", "分度圆柱导程角"},
                  {13, "TxtXX", "旋向"},
                  {14, "", kAD, AD},
                  {15, "TxtZXJXPC", "蜗杆副中心距及极限偏差"},
                  {16, "TxtLJGC", "齿距累积公差"},
                  {17, "TxtJXPC", "齿距极限偏差"},
                  {18, "TxtJCBDCG", "蜗杆副的接触斑点(沿齿高)"},
                  {19, "TxtJCBDCC", "蜗杆副的接触斑点(沿齿长)"},
                  {20, "TxtJH", "相啮合涡轮(件号)"}},
       .suffixes = kWormBacklash,
       .rows = {{"TxtCS", "TxtMS", "TxtAngle"},
                {"TxtSXPC", "TxtXCG", "TxtJH"},
                {"CboKind", "TxtHead", "TxtWGAngle"},
                {"TxtWGMS", "TxtWGCJ", "TxtWGPC"},
                {"TxtWGXCG", "TxtWGDCJ", "TxtXX"},
                {"TxtJDI", "TxtJDII", "TxtJDIII"},
                {"TxtCX", "TxtZXJXPC", "TxtLJGC"},
                {"TxtJXPC", "TxtJCBDCG", "TxtJCBDCC"}},
       .group = {.frame = "Frame1", .caption = "蜗杆参数", .firstPos = 5, .lastPos = 13}},

      {.word = "链条",
       .method = "InsertLTYSB",
       .dialog = "FrmLTYSB",
       .caption = "链条要素表",
       .fields = {{0, "TxtJJ", "节距"},
                  {1, "TxtWJ", "滚子外径"},
                  {2, "TxtCS", "齿数"},
                  {3, "TxtCLJ", "量柱测量距"},
                  {4, "TxtZJ", "量柱直径"},
                  {5, "TxtCX", "齿形"}},
       .columns = 2,
       .rows = {{"TxtJJ", "TxtWJ"}, {"TxtCS", "TxtCLJ"}, {"TxtZJ", "TxtCX"}}},

      {.word = "齿条",
       .method = "InsertCTYSB",
       .dialog = "FrmCTYSB",
       .caption = "齿条要素表",
       .fields = {{0, "TxtMS", "模数"},
                  {1, "TxtCS", "齿数"},
                  {2, "TxtAngle", "齿形角"},
                  {3, "TxtCDGXS", "齿顶高系数"},
                  {4, "TxtSXPC", "齿厚及上下偏差"},
                  {5, "", kAD, AD},
                  {6, "TxtLJGC", "齿距累积公差"},
                  {7, "TxtCXGC", "齿形公差"},
                  {8, "TxtJXPC", "齿距极限偏差"},
                  {9, "TxtCXGCH", "齿向公差"},
                  {10, "TxtJH", "配对齿轮(件号)"},
                  {11, "TxtNHCS", "配对齿轮(齿数)"}},
       .suffixes = kThickness,
       .rows = {{"TxtMS", "TxtCS", "TxtAngle"},
                {"TxtCDGXS", "TxtSXPC", "TxtJDI"},
                {"TxtJDII", "TxtJDIII", "TxtSPC"},
                {"TxtXPC", "TxtLJGC", "TxtCXGC"},
                {"TxtJXPC", "", "TxtCXGCH"},
                {"TxtJH", "", "TxtNHCS"}}},

      {.word = "链轮",
       .method = "InsertLLYSB",
       .dialog = "FrmLLYSB",
       .caption = "链轮要素表",
       .fields = {{0, "TxtNum", "齿数"},
                  {1, "TxtLZZJ", "量柱直径"},
                  {2, "TxtLZCLJ", "量柱测量距"},
                  {3, "TxtJJ", "节距"},
                  {4, "TxtWJ", "滚子外径"}},
       .rows = {{"TxtJJ", "TxtWJ", "TxtNum"}, {"TxtLZCLJ", "", "TxtLZZJ"}}},
  }};
}

}  // namespace

// The position of the accuracy field, such as 9 for 圆柱蜗杆. The result -1 also tells LabelOf that
// the kind has no grade boxes, as with 链条 and 链轮.
int Kind::AccuracyPos() const {
  for (const auto& f : fields)
    if (f.kind == BoxKind::Accuracy) return f.pos;
  return -1;
}

// True for 圆柱蜗杆, 小斜齿轮 and 斜齿轮, whose CboXX is marked Hand.
bool Kind::HasHand() const {
  return std::any_of(fields.begin(), fields.end(),
                     [](const Field& f) { return f.kind == BoxKind::Hand; });
}

// Walks the rows from top to bottom and each row from left to right. This can differ from the
// order of positions: 链轮 starts with TxtJJ at position 3 and reaches TxtNum, position 0, third.
std::vector<std::string> Kind::ReadingOrder() const {
  std::vector<std::string> order;
  // Blank places are skipped by their first character, so an entry may be "" but never a null
  // pointer.
  for (const auto& row : rows)
    for (const char* c : row)
      if (*c) order.emplace_back(c);
  return order;
}

// Control names must be unique within a kind because the first match is returned. Labels need not
// be: 蜗轮 has 齿形角 twice, once for TxtAngle and once for TxtWGAngle.
std::string Kind::LabelOf(const std::string& control) const {
  // The accuracy field is passed over because its empty control name would otherwise match an
  // empty argument.
  for (const auto& f : fields)
    if (f.kind != BoxKind::Accuracy && control == f.control) return f.label;
  // Without an accuracy field the grade names mean nothing, so asking 链条 for a grade box gives an
  // empty label instead of a grade's.
  if (AccuracyPos() < 0) return {};
  // The two arrays run in parallel: the label at an index belongs to the box at the same index.
  for (int i = 0; i < 3; ++i)
    if (control == kGradeBoxes[i]) return kGradeLabels[i];
  for (const auto& s : suffixes)
    if (control == s.control) return s.label;
  // An empty label means that the kind does not have this control. PosOf relies on that, so no box
  // in the table may have an empty label.
  return {};
}

// Several controls can share one position. In 小斜齿轮 TxtTDGC gives its own 11, while TxtJDII and
// TxtCX both give 8, the place of the accuracy field.
int Kind::PosOf(const std::string& control) const {
  for (const auto& f : fields)
    if (f.kind != BoxKind::Accuracy && control == f.control) return f.pos;
  // The ordinary fields are already ruled out here, so a label can only come from a grade or
  // suffix box.
  if (LabelOf(control).empty()) return -1;
  // This cannot be -1, since LabelOf gives such boxes a label only when the kind has an accuracy
  // field.
  return AccuracyPos();
}

// The tag follows from the control name, so renaming a control in the table changes the tag as
// well: TxtFXMS gives "FXMS" and CboKind gives "KIND".
std::string TagOf(const Field& field) {
  // This must come first: the accuracy field's control name is empty, and substr(3) on an empty
  // string throws.
  if (field.kind == BoxKind::Accuracy) return "JD";
  // Txt and Cbo are both three characters long; a control prefix of another length would leave a
  // wrong tag.
  std::string tag = std::string(field.control).substr(3);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tag;
}

const std::array<Kind, 12>& Kinds() {
  // Built once, on the first call, and kept until the program ends, so references and the pointers
  // from FindKind stay valid.
  static const std::array<Kind, 12> kinds = MakeKinds();
  return kinds;
}

// The whole word must match exactly: "斜齿轮" does not find 小斜齿轮, and the order of the array does not
// matter. An unknown word gives a null pointer, which the caller has to test.
const Kind* FindKind(const std::string& word) {
  for (const auto& k : Kinds())
    if (word == k.word) return &k;
  return nullptr;
}

}  // namespace KvCADLib02
