// Control members: lists, selections, limits, and the common controls driven by actions.
#include <gtest/gtest.h>

#include "TestForms.h"
#include "platform/vb/Error.h"

namespace kv::forms::testing {
namespace {

class FrmListsTest : public LoggedForm {
 public:
  ListBox LstLayers{this, "LstLayers"};
  ListBox LstOne{this, "LstOne"};
  ComboBox CboSize{this, "CboSize"};
  ListView LvwParts{this, "LvwParts"};
  ImageList ImgTree{this, "ImgTree"};
  TreeView TvwAsm{this, "TvwAsm"};
  TabStrip TabMain{this, "TabMain"};
  StatusBar SbStatus{this, "SbStatus"};
  Menu MnuFile{this, "MnuFile"};
  Menu MnuOpen{MnuFile, "MnuOpen"};
  Menu MnuSep{MnuFile, "MnuSep"};
  FolderTree DirOut{this, "DirOut"};
  CommandButton CmdOK{this, "CmdOK"};

  FrmListsTest() : LoggedForm("FrmListsTest") {
    LstLayers.Click = [this] { log.push_back("LstLayers_Click " + std::to_string(LstLayers.SelCount())); };
    LstOne.DblClick = [this] { log.push_back("LstOne_DblClick " + LstOne.Text()); };
    LvwParts.ItemClick = [this](ListItem& item) { log.push_back("ItemClick " + item.SubItem(1)); };
    TvwAsm.NodeClick = [this](Node& n) { log.push_back("NodeClick " + n.Key()); };
    TvwAsm.Collapse = [this](Node& n) {
      log.push_back("Collapse " + n.Key());
      n.SetImage("AsmClose");
    };
    TabMain.Click = [this] { log.push_back("TabMain_Click " + std::to_string(TabMain.SelectedTab())); };
    MnuOpen.Click = [this] { log.push_back("MnuOpen_Click"); };
    DirOut.FolderChosen = [this] { log.push_back("FolderChosen " + DirOut.Path()); };
    CmdOK.Click = [this] { Hide(); };
  }

 protected:
  void Design() override {
    LstLayers.SetMultiSelect(vbMultiSelectExtended);
    CboSize.SetStyle(vbComboDropdownList);
    TvwAsm.SetImageList(&ImgTree);
    MnuFile.SetCaption("文件");
    MnuOpen.SetCaption("打开");
    MnuSep.SetCaption("-");
  }
  void Form_Load() override {
    for (const char* l : {"0", "Dim", "Center", "Hidden"}) LstLayers.AddItem(l);
    for (const char* l : {"A", "B"}) LstOne.AddItem(l);
    for (const char* s : {"A0", "A1", "A2"}) CboSize.AddItem(s);
    LvwParts.AddColumn("code", "代号", 1000);
    LvwParts.AddColumn("name", "名称", 1000);
    for (const char* code : {"Q517-1", "Q517-2"}) LvwParts.AddItem(code).SetSubItem(1, std::string("n") + code);
    ImgTree.AddImage("AsmOpen", "open.bmp");
    ImgTree.AddImage("AsmClose", "close.bmp");
    ImgTree.AddImage("Item", "item.bmp");
    TvwAsm.AddNode("", tvwLast, "root", "Q517", "AsmOpen");
    TvwAsm.AddNode("root", tvwChild, "a", "部件A", "AsmOpen");
    TvwAsm.AddNode("root", tvwChild, "c", "零件C", "Item");
    TvwAsm.AddNode("c", tvwPrevious, "b", "零件B", "Item");
    TvwAsm.AddNode("a", tvwChild, "a1", "零件A1", "Item");
    TabMain.AddTab("常规");
    TabMain.AddTab("高级");
    SbStatus.AddPanel("就绪");
  }
};

TEST(ListBoxes, ExtendedSelectionAndItemData) {
  Scripted run("select LstLayers 1 3\nclick CmdOK\n");
  FrmListsTest f;
  f.LstLayers.SetItemData(3, 42);
  f.Show(Modal);
  EXPECT_EQ(f.LstLayers.SelCount(), 2);
  EXPECT_TRUE(f.LstLayers.Selected(1));
  EXPECT_FALSE(f.LstLayers.Selected(2));
  EXPECT_TRUE(f.LstLayers.Selected(3));
  EXPECT_EQ(f.LstLayers.ItemData(3), 42);
  EXPECT_EQ(f.log, (std::vector<std::string>{"LstLayers_Click 2"}));
  f.LstLayers.RemoveItem(1);
  EXPECT_EQ(f.LstLayers.SelCount(), 1);
  EXPECT_EQ(f.LstLayers.ListIndex(), 2);  // follows its row
  EXPECT_THROW(f.LstLayers.Selected(9), vb::Error);
}

TEST(ListBoxes, FindStringIgnoresCaseAndWraps) {
  FrmListsTest f;
  const struct {
    const char* text;
    int after;
    bool exact;
    int found;
  } cases[] = {
      {"d", -1, false, 1},     {"CEN", -1, false, 2}, {"h", 3, false, 3}, {"0", 0, false, 0},
      {"hid", -1, true, -1},   {"hidden", -1, true, 3}, {"x", -1, false, -1}, {"", -1, false, 0},
  };
  for (const auto& c : cases) {
    const int got = c.exact ? f.LstLayers.FindStringExact(c.text, c.after)
                            : f.LstLayers.FindString(c.text, c.after);
    EXPECT_EQ(got, c.found) << c.text << " after " << c.after;
  }
}

TEST(ListBoxes, DoubleClickSelectsTheEntryFirst) {
  Scripted run("dblclick LstOne 1\nclick CmdOK\n");
  FrmListsTest f;
  f.Show(Modal);
  EXPECT_EQ(f.log, (std::vector<std::string>{"LstOne_DblClick B"}));
}

TEST(ComboBoxes, ListOnlyTakesOnlyItsEntries) {
  FrmListsTest f;
  f.CboSize.SetText("A1");
  EXPECT_EQ(f.CboSize.ListIndex(), 1);
  try {
    f.CboSize.SetText("A9");
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 383);
  }
  EXPECT_EQ(f.CboSize.Text(), "A1");
  f.CboSize.RemoveItem(1);
  EXPECT_EQ(f.CboSize.ListIndex(), -1);
  EXPECT_EQ(f.CboSize.Text(), "");
  EXPECT_EQ(f.CboSize.List(7), "");  // past the end reads as empty, as VB does
  EXPECT_THROW(f.CboSize.SetListIndex(2), vb::Error);
  f.CboSize.AddItem("A00", 0);
  EXPECT_EQ(f.CboSize.NewIndex(), 0);
  EXPECT_EQ(f.CboSize.List(0), "A00");
}

TEST(ComboBoxes, TypingIntoAListOnlyComboJumpsToTheEntry) {
  Scripted run("key CboSize a\nkey CboSize a\nclick CmdOK\n");
  FrmListsTest f;
  f.Show(Modal);
  EXPECT_EQ(f.CboSize.Text(), "A1");
}

TEST(TextBoxes, LimitsAndSelection) {
  FrmPartTest f;
  f.TxtName.SetMaxLength(3);
  f.TxtName.SetText("零件名称");
  EXPECT_EQ(f.TxtName.Text(), "零件名");
  f.TxtName.SetSelStart(1);
  f.TxtName.SetSelLength(5);
  EXPECT_EQ(f.TxtName.SelLength(), 2);
  EXPECT_EQ(f.TxtName.SelText(), "件名");
  f.TxtName.TypeKey('X');
  EXPECT_EQ(f.TxtName.Text(), "零X");
  f.TxtName.TypeKey(vbKeyBack);
  EXPECT_EQ(f.TxtName.Text(), "零");
  EXPECT_THROW(f.TxtName.SetPasswordChar("**"), vb::Error);
}

TEST(TextBoxes, LockedBoxRefusesTyping) {
  Scripted run("set TxtName abc\n");
  FrmPartTest f;
  f.TxtName.SetLocked(true);
  try {
    f.Show(Modal);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(e.Description().find("FrmPartTest.TxtName is locked"), std::string::npos);
  }
}

TEST(CommonControls, ListViewRowsAndSubItems) {
  Scripted run("row LvwParts 2\nclick CmdOK\n");
  FrmListsTest f;
  f.Show(Modal);
  ASSERT_NE(f.LvwParts.SelectedItem(), nullptr);
  EXPECT_EQ(f.LvwParts.SelectedItem()->Index(), 2);
  EXPECT_EQ(f.LvwParts.Column(2).text, "名称");
  EXPECT_EQ(f.LvwParts.Item(1).SubItem(3), "");
  EXPECT_EQ(f.log, (std::vector<std::string>{"ItemClick nQ517-2"}));
  f.LvwParts.RemoveItem(2);
  EXPECT_EQ(f.LvwParts.SelectedItem(), nullptr);
  EXPECT_THROW(f.LvwParts.Item(2), vb::Error);
}

TEST(CommonControls, TreeViewKeepsOrderParentsAndImages) {
  Scripted run("node TvwAsm b\ncollapse TvwAsm a\nclick CmdOK\n");
  FrmListsTest f;
  f.Show(Modal);
  Node* root = f.TvwAsm.FindNode("root");
  ASSERT_NE(root, nullptr);
  std::vector<std::string> keys;
  for (Node* n : root->Children()) keys.push_back(n->Key());
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(f.TvwAsm.FindNode("a1")->Root(), root);
  EXPECT_EQ(f.TvwAsm.SelectedItem()->Key(), "b");
  EXPECT_EQ(f.TvwAsm.FindNode("a")->Image(), "AsmClose");
  EXPECT_EQ(f.log, (std::vector<std::string>{"NodeClick b", "Collapse a"}));
  EXPECT_THROW(f.TvwAsm.AddNode("root", tvwChild, "b", "dup"), vb::Error);
  EXPECT_THROW(f.TvwAsm.AddNode("root", tvwChild, "z", "z", "NoSuchImage"), vb::Error);
  f.TvwAsm.RemoveNode("a");
  EXPECT_EQ(f.TvwAsm.NodeCount(), 3);
  EXPECT_EQ(f.TvwAsm.FindNode("a1"), nullptr);
  // The keys of removed nodes are free again, and a cleared tree knows none.
  EXPECT_THROW(f.TvwAsm.AddNode("a", tvwChild, "x", "x"), vb::Error);
  EXPECT_EQ(f.TvwAsm.AddNode("root", tvwFirst, "a1", "again").Parent(), nullptr);
  EXPECT_EQ(f.TvwAsm.FindNode("a1")->Text(), "again");
  f.TvwAsm.ClearNodes();
  EXPECT_EQ(f.TvwAsm.FindNode("root"), nullptr);
  EXPECT_EQ(f.TvwAsm.AddNode("", tvwLast, "root", "new").Text(), "new");
}

TEST(CommonControls, TabsMenusAndStatusBar) {
  Scripted run("tab TabMain 2\ntab TabMain 2\nmenu MnuOpen\nclick CmdOK\n");
  FrmListsTest f;
  f.Show(Modal);
  EXPECT_EQ(f.log, (std::vector<std::string>{"TabMain_Click 2", "MnuOpen_Click"}));
  EXPECT_EQ(f.SbStatus.PanelText(1), "就绪");
  f.SbStatus.SetPanelText(1, "正在处理");
  EXPECT_EQ(f.SbStatus.PanelText(1), "正在处理");
  EXPECT_THROW(f.SbStatus.PanelText(2), vb::Error);
}

TEST(CommonControls, FolderTreeReportsTheChosenFolder) {
  Scripted run("set DirOut /home/用户/输出 目录\nclick CmdOK\n");
  FrmListsTest f;
  f.DirOut.SetPath("/home");  // a start folder from code is not a choice
  f.Show(Modal);
  EXPECT_EQ(f.DirOut.Path(), "/home/用户/输出 目录");
  EXPECT_EQ(f.log, (std::vector<std::string>{"FolderChosen /home/用户/输出 目录"}));
}

TEST(CommonControls, RefusedActionsNameTheFormAndControl) {
  const struct {
    const char* action;
    const char* message;
  } cases[] = {
      {"click LstMissing", "FrmListsTest: there is no control named LstMissing"},
      {"row LvwParts 3", "FrmListsTest.LvwParts has 2 rows; 3 is out of range"},
      {"choose CboSize #3", "FrmListsTest.CboSize has 3 entries; 3 is out of range"},
      {"choose CboSize A7", "FrmListsTest.CboSize has no entry \"A7\""},
      {"set CboSize A1", "FrmListsTest.CboSize is a list-only combo box"},
      {"select LstOne 0 1", "FrmListsTest.LstOne takes one row at a time"},
      {"menu MnuSep", "FrmListsTest.MnuSep is a separator"},
      {"node TvwAsm zz", "FrmListsTest.TvwAsm has no node \"zz\""},
      {"tab TabMain x", "FrmListsTest.TabMain 'tab' needs a number"},
      {"check CmdOK 1", "FrmListsTest.CmdOK is a CommandButton; 'check' needs a CheckBox"},
      {"option", "FrmListsTest: 'option' needs a control name"},
      {"set LvwParts x", "FrmListsTest.LvwParts is a ListView; 'set' needs a TextBox"},
      {"set DirOut", "FrmListsTest.DirOut needs a folder path"},
  };
  for (const auto& c : cases) {
    Scripted run(std::string(c.action) + "\n");
    FrmListsTest f;
    f.CboSize.SetListIndex(1);
    f.log.clear();
    try {
      f.Show(Modal);
      ADD_FAILURE() << c.action;
    } catch (const ScriptError& e) {
      EXPECT_NE(e.Description().find(c.message), std::string::npos) << e.Description();
    }
    EXPECT_TRUE(f.log.empty()) << c.action;  // refused before anything happened
    EXPECT_EQ(f.CboSize.ListIndex(), 1);
    EXPECT_EQ(f.LstOne.ListIndex(), -1);
  }
}

}  // namespace
}  // namespace kv::forms::testing
