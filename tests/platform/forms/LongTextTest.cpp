// Typing key by key: where the keys go (the selection, the caret in the middle, characters of
// several bytes), and a text of hundreds of thousands of keys typed like a short one.
#include <gtest/gtest.h>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace kv::forms::testing {
namespace {

class FrmTyping : public Form {
 public:
  TextBox TxtName{this, "TxtName"};
  ComboBox CboMat{this, "CboMat"};
  int changes = 0, keys = 0;
  FrmTyping() : Form("FrmTyping") {
    TxtName.Change = [this] { ++changes; };
    TxtName.KeyPress = [this](int&) { ++keys; };
    CboMat.Change = [this] { ++changes; };
  }
};

struct Typed {
  const char* what;
  std::string before;
  int selStart, selLength;
  std::string keys, after;
  int caret;
};

TEST(Typing, KeysReplaceTheSelectionWhereverItIs) {
  const Typed cases[] = {
      {"at the end", "螺栓", 2, 0, "M12", "螺栓M12", 5},
      {"at the start", "M12", 0, 0, "螺栓", "螺栓M12", 2},
      {"in the middle of Chinese", "螺栓垫圈", 2, 0, "和", "螺栓和垫圈", 3},
      {"over a selection", "螺栓垫圈", 1, 2, "x", "螺x圈", 2},
      {"over everything", "螺栓垫圈", 0, 4, "轴", "轴", 1},
      {"after a stray byte", "a\xFF" "b", 2, 0, "中", "a\xFF中b", 3},
      {"a selection past the end", "ab", 1, 9, "z", "az", 2},
  };
  FrmTyping f;
  for (const auto& c : cases) {
    f.TxtName.SetText(c.before);
    f.TxtName.SetSelStart(c.selStart);
    f.TxtName.SetSelLength(c.selLength);
    f.TxtName.TypeText(c.keys);
    EXPECT_EQ(f.TxtName.Text(), c.after) << c.what;
    EXPECT_EQ(f.TxtName.SelStart(), c.caret) << c.what;
    f.TxtName.SelectAll();
    f.TxtName.TypeKey(vbKeyBack);
    EXPECT_EQ(f.TxtName.Text(), "") << c.what;
  }
}

TEST(Typing, AVeryLongTextIsTypedKeyByKey) {
  FrmTyping f;
  std::string text;
  for (int i = 0; i < 100000; ++i) text += i % 3 ? "x" : "螺";
  f.TxtName.SetText("old");
  f.changes = f.keys = 0;
  f.TxtName.SelectAll();
  f.TxtName.TypeText(text);
  EXPECT_EQ(f.TxtName.Text(), text);
  EXPECT_EQ(f.keys, 100000);
  EXPECT_EQ(f.changes, 100000);
  EXPECT_EQ(f.TxtName.SelStart(), 100000);
  f.TxtName.SetMaxLength(150000);
  f.TxtName.TypeText(text);
  EXPECT_EQ(f.TxtName.SelStart(), 150000) << "typing stops at MaxLength";

  f.CboMat.SelectAll();
  f.CboMat.TypeText(text);
  EXPECT_EQ(f.CboMat.Text(), text);
}

}  // namespace
}  // namespace kv::forms::testing
