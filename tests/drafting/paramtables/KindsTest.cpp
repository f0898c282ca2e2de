// The twelve kind descriptions and the dialogs built from them: what each dialog holds, its
// labels, rows and tab order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "drafting/paramtables/Kinds.h"
#include "drafting/paramtables/TableDialog.h"
#include "platform/vb/Error.h"

namespace KvCADLib02 {
namespace {

namespace forms = kv::forms;

// The boxes in field order, the accuracy designation as its grade boxes and then its suffixes.
std::vector<std::string> FieldOrder(const Kind& k) {
  // One accuracy field becomes three grade boxes plus one box per suffix, so there are more boxes
  // than fields. The spur gear has 16 fields and two suffixes: 15 plain boxes and 5 accuracy boxes
  // make 20.
  std::vector<std::string> boxes;
  for (const auto& f : k.fields) {
    if (f.kind != BoxKind::Accuracy) {
      boxes.emplace_back(f.control);
      continue;
    }
    for (const char* g : kGradeBoxes) boxes.emplace_back(g);
    for (const auto& s : k.suffixes) boxes.emplace_back(s.control);
  }
  return boxes;
}

TEST(Kinds, AreTheTwelveInTheOrderOfTheClassMembers) {
  // One row of expectations per kind, in the order of Kinds(). An accuracyAt of -1 marks a kind
  // without an accuracy field, and such a kind has no suffixes either.
  struct Want {
    const char* method;
    const char* word;
    const char* dialog;
    const char* caption;
    size_t fields;
    int accuracyAt;
    size_t suffixes;
    bool hand;
    size_t rows;
  };
  const Want want[] = {
      {"InsertYZWGYSB", "圆柱蜗杆", "FrmYZWGYSB", "圆柱蜗杆要素表", 18, 9, 1, true, 7},
      {"InsertXXCLYSB", "小斜齿轮", "FrmXXCLYSB", "小斜齿轮要素表", 17, 8, 1, true, 7},
      {"InsertXZCLYSB", "小直齿轮", "FrmXZCLYSB", "小直齿轮要素表", 15, 6, 1, false, 6},
      {"InsertHCYSB", "弧齿锥齿轮", "FrmHCYSB", "弧齿锥齿轮要素表", 21, 15, 2, false, 9},
      {"InsertXCYSB", "斜齿轮", "FrmXCYSB", "斜齿轮要素表", 20, 11, 2, true, 8},
      {"InsertZCNCYSB", "直齿内齿轮", "FrmZCNCYSB", "直齿内齿轮要素表", 10, 5, 2, false, 5},
      {"InsertZCYSB", "直齿轮", "FrmZCYSB", "直齿轮要素表", 16, 7, 2, false, 7},
      {"InsertZCZCYSB", "直齿锥齿轮", "FrmZCZCYSB", "直齿锥齿轮要素表", 14, 6, 2, false, 6},
      {"InsertWLYSB", "蜗轮", "FrmWLYSB", "蜗轮要素表", 21, 14, 1, false, 8},
      {"InsertLTYSB", "链条", "FrmLTYSB", "链条要素表", 6, -1, 0, false, 3},
      {"InsertCTYSB", "齿条", "FrmCTYSB", "齿条要素表", 12, 5, 2, false, 6},
      {"InsertLLYSB", "链轮", "FrmLLYSB", "链轮要素表", 5, -1, 0, false, 2},
  };
  ASSERT_EQ(Kinds().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const Kind& k = Kinds()[i];
    const Want& w = want[i];
    SCOPED_TRACE(w.word);
    EXPECT_STREQ(k.method, w.method);
    EXPECT_STREQ(k.word, w.word);
    EXPECT_STREQ(k.dialog, w.dialog);
    EXPECT_STREQ(k.caption, w.caption);
    EXPECT_EQ(k.fields.size(), w.fields);
    EXPECT_EQ(k.AccuracyPos(), w.accuracyAt);
    EXPECT_EQ(k.suffixes.size(), w.suffixes);
    EXPECT_EQ(k.HasHand(), w.hand);
    EXPECT_EQ(k.rows.size(), w.rows);
    // Compares addresses: the lookup must return the very element of Kinds() and not a copy, as
    // the dialogs are also fetched by kind.
    EXPECT_EQ(FindKind(w.word), &k);
  }
  // The word is the beginning of several kind words, so a lookup by prefix would wrongly find one.
  EXPECT_EQ(FindKind("直齿"), nullptr);
}

TEST(Kinds, HoldEveryBoxOnceInRowsOfTheirWidth) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.word);
    // Position equals index, which is what allows a field to be fetched as k.fields[k.PosOf(box)],
    // as the dialog test below does.
    for (size_t i = 0; i < k.fields.size(); ++i) EXPECT_EQ(k.fields[i].pos, static_cast<int>(i));
    const auto fieldOrder = FieldOrder(k);
    EXPECT_EQ(std::set<std::string>(fieldOrder.begin(), fieldOrder.end()).size(), fieldOrder.size())
        << "a box name repeats";
    auto reading = k.ReadingOrder();
    auto sorted = fieldOrder;
    // Both lists are sorted because only the content matters here; the order is checked in the tab
    // order test. Comparing sorted lists rather than sets also catches a box placed twice.
    std::sort(reading.begin(), reading.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(reading, sorted) << "the rows hold other boxes than the fields";
    for (const auto& row : k.rows) {
      // Short rows are padded with empty strings up to the kind's column count, so an empty entry
      // means a free column and not a box.
      EXPECT_EQ(row.size(), static_cast<size_t>(k.columns));
      // Dereferencing gives the first character of the name, which is zero for an empty string.
      EXPECT_TRUE(*row.front()) << "a row starts with an empty column";
    }
    for (const auto& box : fieldOrder) {
      EXPECT_FALSE(k.LabelOf(box).empty()) << box;
      EXPECT_GE(k.PosOf(box), 0) << box;
    }
  }
}

// Rows of three in field order; "in the last row the mating gear's part number stands in the
// first column and its teeth count in the third" where `splitLast` says so.
std::vector<std::vector<std::string>> RowsByRule(const Kind& k, bool splitLast) {
  auto boxes = FieldOrder(k);
  std::vector<std::vector<std::string>> rows;
  // Drops the last two boxes, which must be the mating gear's part number and teeth count, because
  // they are put back below with a gap between them. For the spur gear 20 boxes become 18, giving
  // six full rows and the split one, seven in all.
  if (splitLast) boxes.resize(boxes.size() - 2);
  for (size_t i = 0; i < boxes.size(); i += 3)
    rows.push_back({boxes[i], i + 1 < boxes.size() ? boxes[i + 1] : "", i + 2 < boxes.size() ? boxes[i + 2] : ""});
  if (splitLast) rows.push_back({"TxtJH", "", "TxtNHCS"});
  return rows;
}

std::vector<std::vector<std::string>> RowsOf(const Kind& k) {
  // Turns the names into std::string so that comparing rows compares text; comparing the raw
  // pointers would depend on where the literals are stored.
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : k.rows) rows.emplace_back(row.begin(), row.end());
  return rows;
}

TEST(Kinds, CylindricalGearDialogsFillRowsOfThreeInFieldOrder) {
  const std::pair<const char*, bool> gears[] = {
      {"小斜齿轮", true}, {"小直齿轮", false}, {"斜齿轮", false}, {"直齿内齿轮", true}, {"直齿轮", true}};
  for (const auto& [word, splitLast] : gears) {
    SCOPED_TRACE(word);
    const Kind& k = *FindKind(word);
    EXPECT_EQ(RowsOf(k), RowsByRule(k, splitLast));
  }
}

TEST(Kinds, TabOrderFollowsTheFieldsExceptWhereTheDialogReadsOtherwise) {
  for (const Kind& k : Kinds()) {
    const std::string word = k.word;
    // These two kinds deliberately read in another order than their fields and are checked one by
    // one below.
    if (word == "链轮" || word == "蜗轮") continue;
    EXPECT_EQ(k.ReadingOrder(), FieldOrder(k)) << word;
  }
  EXPECT_EQ(FindKind("链轮")->ReadingOrder(),
            (std::vector<std::string>{"TxtJJ", "TxtWJ", "TxtNum", "TxtLZCLJ", "TxtLZZJ"}));
  // The worm wheel's mating part number closes its first two rows, the sixth stop.
  auto wheel = FindKind("蜗轮")->ReadingOrder();
  // Index 5 is the sixth stop. Once this box is taken out of both lists, the remaining boxes must
  // agree, which shows that it is the only one out of field order.
  EXPECT_EQ(wheel[5], "TxtJH");
  wheel.erase(wheel.begin() + 5);
  auto fields = FieldOrder(*FindKind("蜗轮"));
  fields.erase(std::find(fields.begin(), fields.end(), "TxtJH"));
  EXPECT_EQ(wheel, fields);
  // The sprocket's boxes load from other positions than their place in the dialog.
  EXPECT_EQ(FindKind("链轮")->PosOf("TxtNum"), 0);
  EXPECT_EQ(FindKind("链轮")->PosOf("TxtJJ"), 3);
}

TEST(Kinds, GradeBoxesStandInARowOfTheirOwnWhereTheDialogSaysSo) {
  for (const char* word : {"圆柱蜗杆", "蜗轮", "弧齿锥齿轮", "直齿锥齿轮"}) {
    const auto rows = RowsOf(*FindKind(word));
    // The row must equal exactly these three names, so a grade box sharing its row with another
    // box does not count.
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::vector<std::string>{"TxtJDI", "TxtJDII", "TxtJDIII"}),
              rows.end())
        << word;
  }
}

// The tab stops a person reaches: focusable controls in tab order.
std::vector<std::string> TabStops(const forms::Form& f) {
  // The form's tab order also lists the labels, which cannot take the focus, so they are filtered
  // out here.
  std::vector<std::string> stops;
  for (const forms::Control* c : f.TabOrder())
    if (c->CanTakeFocus()) stops.push_back(c->Name());
  return stops;
}

class Dialogs : public ::testing::Test {
 protected:
  // Each kind has one dialog that outlives a test, so a dialog left loaded would carry its state
  // into the next one. Dialogs that were not loaded are skipped.
  void TearDown() override {
    for (const Kind& k : Kinds())
      if (TableDialog::Of(k).IsLoaded()) TableDialog::Of(k).Unload();
  }
};

TEST_F(Dialogs, ShowEachBoxBesideItsLabelInTheDescribedTabOrder) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.word);
    TableDialog& dlg = TableDialog::Of(k);
    dlg.Load();
    EXPECT_EQ(dlg.Name(), k.dialog);
    EXPECT_EQ(dlg.Caption(), k.caption);
    auto want = k.ReadingOrder();
    // The two buttons come after every box, so they are the last stops in every dialog.
    want.push_back("CmdOK");
    want.push_back("CmdCancel");
    EXPECT_EQ(TabStops(dlg), want);

    const auto order = dlg.TabOrder();
    for (const auto& box : k.ReadingOrder()) {
      // Searches the full tab order, labels included, because a box's label is the entry directly
      // before it. The two assertions that follow must hold before stepping back by one.
      const auto at = std::find_if(order.begin(), order.end(), [&](const forms::Control* c) { return c->Name() == box; });
      ASSERT_NE(at, order.end()) << box;
      ASSERT_NE(at, order.begin());
      const forms::Control* label = *(at - 1);
      ASSERT_EQ(label->Kind(), forms::ControlKind::Label) << box;
      EXPECT_EQ(static_cast<const forms::Label*>(label)->Caption(), k.LabelOf(box)) << box;
      // A label must sit in the same container as its box; for the worm wheel that means both
      // inside the group box or both outside it.
      EXPECT_EQ(label->Container(), (*at)->Container()) << box;
      EXPECT_EQ(dlg.Value(box), "") << box;

      // Grade and suffix boxes all lead to the one accuracy field, whose kind is neither Combo nor
      // Hand, so they are expected to be text boxes.
      const BoxKind kind = k.fields[k.PosOf(box)].kind;
      const bool combo = kind == BoxKind::Combo || kind == BoxKind::Hand;
      EXPECT_EQ((*at)->Kind(), combo ? forms::ControlKind::ComboBox : forms::ControlKind::TextBox) << box;
      if (combo) {
        const auto& cbo = static_cast<const forms::ComboBox&>(**at);
        EXPECT_FALSE(cbo.IsListOnly()) << box << " takes typed text";
        // Loading alone leaves the list empty, and the value checked above is empty for the hand
        // box too. The preset right hand therefore comes later than Load.
        EXPECT_EQ(cbo.ListCount(), 0) << box << " fills its list only when it opens";
      }
    }
    EXPECT_EQ(dlg.CmdOK.Caption(), "确定");
    EXPECT_EQ(dlg.CmdCancel.Caption(), "取消");
  }
}

TEST_F(Dialogs, LabelTheBoxesAsTheTablesDo) {
  struct Case {
    const char* word;
    const char* box;
    const char* label;
  };
  const Case cases[] = {
      {"直齿轮", "TxtJDII", "第II公差组等级精度"}, {"直齿轮", "TxtSPC", "齿厚上偏差"},
      {"直齿轮", "TxtXPC", "齿厚下偏差"},          {"小直齿轮", "TxtCX", "侧隙种类代号"},
      {"圆柱蜗杆", "TxtCX", "侧隙种类代号/齿厚极限偏差"}, {"弧齿锥齿轮", "TxtFXCX", "最小法向侧隙种类"},
      {"直齿锥齿轮", "TxtFXCXZL", "法向侧隙公差种类"}, {"蜗轮", "TxtWGAngle", "齿形角"},
      {"蜗轮", "TxtXX", "旋向"},                    {"链轮", "TxtNum", "齿数"},
      {"齿条", "TxtSXPC", "齿厚及上下偏差"},          {"斜齿轮", "CboXX", "旋向"},
  };
  for (const auto& c : cases) {
    TableDialog& dlg = TableDialog::Of(*FindKind(c.word));
    // Reads the tab order without loading the dialog, as the controls and their captions are there
    // before Load. The label is again taken as the entry just before the box.
    const auto order = dlg.TabOrder();
    const auto at = std::find_if(order.begin(), order.end(), [&](const forms::Control* x) { return x->Name() == c.box; });
    ASSERT_NE(at, order.end()) << c.word << " " << c.box;
    EXPECT_EQ(static_cast<const forms::Label*>(*(at - 1))->Caption(), c.label) << c.word << " " << c.box;
  }
}

TEST_F(Dialogs, TheWormWheelKeepsItsWormInAGroupBox) {
  const Kind& k = *FindKind("蜗轮");
  TableDialog& dlg = TableDialog::Of(k);
  // The cast gives null both when no control has this name and when it is not a frame, so one
  // assertion covers both.
  const auto* frame = dynamic_cast<const forms::Frame*>(dlg.FindControl("Frame1"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Caption(), "蜗杆参数");
  for (const auto& box : k.ReadingOrder()) {
    const int pos = k.PosOf(box);
    // Positions 5 to 13, nine fields, belong to the worm and must have the frame as container.
    // Every other box, including the accuracy boxes at position 14, stands directly on the form
    // and has a null container.
    EXPECT_EQ(dlg.FindControl(box)->Container(), pos >= 5 && pos <= 13 ? frame : nullptr) << box;
  }
  EXPECT_EQ(dlg.FindControl("TxtXX")->Kind(), forms::ControlKind::TextBox);
  for (const Kind& other : Kinds()) {
    if (&other == &k) continue;
    EXPECT_EQ(TableDialog::Of(other).FindControl("Frame1"), nullptr) << other.word;
  }
}

TEST_F(Dialogs, RefuseABoxTheyDoNotHave) {
  TableDialog& dlg = TableDialog::Of(*FindKind("链条"));
  // The chain has no accuracy field and so no grade boxes. Reading or writing a name that is not
  // one of the kind's boxes must throw instead of giving an empty text or being ignored.
  EXPECT_THROW(dlg.Value("TxtJDI"), kv::vb::Error);
  EXPECT_THROW(dlg.SetValue("LblJJ", "x"), kv::vb::Error);
}

}  // namespace
}  // namespace KvCADLib02
