// Tab pages, pasting against typing, Enter/Esc routing, tree folding from code, option buttons
// used as push buttons, and the cosmetic form and list members.
#include <gtest/gtest.h>

#include "TestForms.h"
#include "platform/forms/TerminalDriver.h"
#include "platform/vb/Error.h"

namespace kv::forms::testing {
namespace {

class FrmPagesTest : public LoggedForm {
 public:
  TabStrip SSTab1{this, "SSTab1"};
  TextBox TxtSur{{SSTab1, 1}, "TxtSur"};
  TextBox TxtDes{{SSTab1, 2}, "TxtDes"};
  Frame FraLogic{this, "FraLogic"};
  OptionButton OptAnd{FraLogic, "OptAnd"};
  TextBox TxtCode{this, "TxtCode"};
  ComboBox CboKind{this, "CboKind"};
  ComboBox CboSize{this, "CboSize"};
  ListBox LstOld{this, "LstOld"};
  ImageList ImgLst{this, "ImgLst"};
  TreeView TView{this, "TView"};
  Label LblHint{this, "LblHint"};
  CommandButton CmdAct{this, "CmdAct"};
  CommandButton CmdOK{this, "CmdOK"};
  CommandButton CmdCancel{this, "CmdCancel"};

  FrmPagesTest() : LoggedForm("FrmPagesTest") {
    SetStartUpPosition(vbStartUpScreen);
    auto upper = [](int& key) {
      if (key >= 'a' && key <= 'z') key -= 32;
    };
    TxtCode.KeyPress = upper;
    CboKind.KeyPress = upper;
    TxtCode.Change = [this] { log.push_back("TxtCode_Change"); };
    CboKind.Change = [this] { log.push_back("CboKind_Change"); };
    SSTab1.Click = [this] { log.push_back("SSTab1_Click " + std::to_string(SSTab1.SelectedTab())); };
    OptAnd.Click = [this] {
      log.push_back(std::string("OptAnd_Click ") + (OptAnd.Value() ? "on" : "off"));
      OptAnd.SetValue(false);  // a push button: the condition text takes " And " and it pops up
    };
    TView.Expand = [this](Node& n) { log.push_back("Expand " + n.Key()); };
    TView.Collapse = [this](Node& n) {
      log.push_back("Collapse " + n.Key());
      n.SetImage("AsmClose");
    };
    CmdAct.Click = [this] { log.push_back("CmdAct_Click"); };
    CmdOK.Click = [this] {
      log.push_back("CmdOK_Click");
      Hide();
    };
    CmdCancel.Click = [this] {
      log.push_back("CmdCancel_Click");
      Hide();
    };
  }

 protected:
  void Design() override {
    SetCaption("页面");
    CboSize.SetStyle(vbComboDropdownList);
    CmdAct.SetPicture("act.bmp");
    CmdOK.SetCaption("确定");
    CmdOK.SetDefault(true);
    CmdCancel.SetCaption("取消");
    CmdCancel.SetCancel(true);
    LblHint.SetForeColor(vbRed);
    LblHint.SetFontBold(true);
  }
  void Form_Load() override {
    SSTab1.AddTab("极坐标转换为直角坐标");
    SSTab1.AddTab("直角坐标转换为极坐标");
    for (const char* s : {"A0", "A1"}) CboSize.AddItem(s);
    for (const char* l : {"0", "Dim"}) LstOld.AddItem(l);
    ImgLst.AddImage("AsmOpen", "open.bmp");
    ImgLst.AddImage("AsmClose", "close.bmp");
    TView.SetImageList(&ImgLst);
    TView.AddNode("", tvwLast, "Key0000", "Q517-20100", "AsmOpen");
    TView.AddNode("Key0000", tvwChild, "Key0001", "Q517-20200", "AsmOpen");
  }
};

// Runs `script` against a fresh FrmPagesTest; returns the refusal, or "" when none.
std::string RunScript(FrmPagesTest& f, const std::string& script) {
  Scripted run(script);
  try {
    f.Show(Modal);
  } catch (const ScriptError& e) {
    return e.Description();
  }
  return {};
}

TEST(TabPages, OnlyTheSelectedPageCanBeWorked) {
  const struct {
    const char* script;
    const char* refusal;  // "" when the script runs through
  } cases[] = {
      {"set TxtSur a.txt\nclick CmdOK\n", ""},
      {"set TxtDes b.txt\n", "FrmPagesTest.TxtDes is not visible"},
      {"tab SSTab1 2\nset TxtDes b.txt\nclick CmdOK\n", ""},
      {"tab SSTab1 2\nset TxtSur a.txt\n", "FrmPagesTest.TxtSur is not visible"},
  };
  for (const auto& c : cases) {
    FrmPagesTest f;
    const std::string refusal = RunScript(f, c.script);
    if (*c.refusal) EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.script << refusal;
    else EXPECT_EQ(refusal, "") << c.script;
  }
}

TEST(TabPages, ChangingTheTabShowsItsControlsAndFiresTheChange) {
  FrmPagesTest f;
  f.Load();
  EXPECT_EQ(f.TxtDes.TabPage(), 2);
  EXPECT_TRUE(f.TxtSur.IsVisibleChain());
  EXPECT_FALSE(f.TxtDes.IsVisibleChain());
  EXPECT_TRUE(f.TxtDes.Visible());  // its own property is untouched, only the page hides it
  f.SSTab1.SetSelectedTab(2);
  EXPECT_FALSE(f.TxtSur.IsVisibleChain());
  EXPECT_TRUE(f.TxtDes.IsVisibleChain());
  EXPECT_EQ(f.log, (std::vector<std::string>{"SSTab1_Click 2"}));
}

TEST(Pasting, PastedTextSkipsKeyPressAndFiresOneChange) {
  const struct {
    const char* script;
    const char* control;
    const char* text;
    int changes;
  } cases[] = {
      {"set TxtCode q7\n", "TxtCode", "Q7", 2},
      {"paste TxtCode q7\n", "TxtCode", "q7", 1},
      {"set CboKind spz\n", "CboKind", "SPZ", 3},
      {"paste CboKind spz\n", "CboKind", "spz", 1},
      {"set TxtCode abc\npaste TxtCode abc\n", "TxtCode", "abc", 4},  // the paste replaces all
  };
  for (const auto& c : cases) {
    FrmPagesTest f;
    EXPECT_EQ(RunScript(f, std::string(c.script) + "click CmdOK\n"), "") << c.script;
    const std::string text = std::string(c.control) == "TxtCode" ? f.TxtCode.Text() : f.CboKind.Text();
    EXPECT_EQ(text, c.text) << c.script;
    EXPECT_EQ(f.Count(std::string(c.control) + "_Change"), c.changes) << c.script;
  }
}

TEST(Pasting, MaxLengthCutsThePasteAndMidTextPasteReplacesTheSelection) {
  FrmPagesTest f;
  f.TxtCode.SetText("Q517-201");
  f.TxtCode.SetSelStart(1);
  f.TxtCode.SetSelLength(3);
  f.TxtCode.Paste("738");
  EXPECT_EQ(f.TxtCode.Text(), "Q738-201");
  EXPECT_EQ(f.TxtCode.SelStart(), 4);
  f.TxtCode.SetMaxLength(10);
  f.TxtCode.SetSelStart(8);
  f.TxtCode.Paste("中文字符");
  EXPECT_EQ(f.TxtCode.Text(), "Q738-201中文");
  f.log.clear();
  f.TxtCode.Paste("x");  // no room: nothing changes, no Change
  EXPECT_EQ(f.TxtCode.Text(), "Q738-201中文");
  EXPECT_TRUE(f.log.empty());
  f.TxtCode.SetLocked(true);
  f.TxtCode.SetSelStart(0);
  f.TxtCode.SetSelLength(2);
  f.TxtCode.Paste("Z");
  EXPECT_EQ(f.TxtCode.Text(), "Q738-201中文");
}

TEST(Pasting, RefusedWhereNoTextCanGo) {
  const struct {
    const char* script;
    const char* refusal;
  } cases[] = {
      {"paste CboSize A1\n", "FrmPagesTest.CboSize is a list-only combo box"},
      {"paste LblHint x\n", "FrmPagesTest.LblHint is a Label; 'paste' needs a TextBox or ComboBox"},
      {"paste TxtNone x\n", "FrmPagesTest: there is no control named TxtNone"},
  };
  for (const auto& c : cases) {
    FrmPagesTest f;
    EXPECT_NE(RunScript(f, c.script).find(c.refusal), std::string::npos) << c.script;
    EXPECT_TRUE(f.log.empty()) << c.script;
  }
  FrmPagesTest f;
  EXPECT_THROW(f.CboSize.Paste("A1"), vb::Error);
  EXPECT_EQ(f.CboSize.Text(), "");
}

TEST(EnterAndEsc, GoToTheDefaultCancelOrFocusedButton) {
  const struct {
    const char* script;
    const char* clicked;
  } cases[] = {
      {"focus TxtCode\nkey TxtCode 13\n", "CmdOK_Click"},
      {"focus TxtCode\nkey TxtCode 27\n", "CmdCancel_Click"},
      {"focus CmdCancel\nkey CmdCancel 13\n", "CmdCancel_Click"},  // the focused button wins
      {"focus CmdOK\nkey CmdOK 27\n", "CmdCancel_Click"},
      {"focus CmdAct\nkey CmdAct 13\nclick CmdOK\n", "CmdAct_Click"},
  };
  for (const auto& c : cases) {
    FrmPagesTest f;
    EXPECT_EQ(RunScript(f, c.script), "") << c.script;
    ASSERT_FALSE(f.log.empty()) << c.script;
    EXPECT_EQ(f.log.front(), c.clicked) << c.script;
  }
}

TEST(EnterAndEsc, ADisabledDefaultButtonTakesNoEnter) {
  FrmPagesTest f;
  f.CmdOK.SetEnabled(false);
  EXPECT_EQ(RunScript(f, "focus TxtCode\nkey TxtCode 13\nclick CmdCancel\n"), "");
  EXPECT_EQ(f.log, (std::vector<std::string>{"CmdCancel_Click"}));
}

TEST(TreeFolding, ExpandedFromCodeFiresOnlyOnAChange) {
  const struct {
    bool start;
    bool set;
    std::vector<std::string> log;
    const char* image;
  } cases[] = {
      {false, true, {"Expand Key0001"}, "AsmOpen"},
      {true, false, {"Collapse Key0001"}, "AsmClose"},
      {true, true, {}, "AsmOpen"},
      {false, false, {}, "AsmOpen"},
  };
  for (const auto& c : cases) {
    FrmPagesTest f;
    Node* n = f.TView.FindNode("Key0001");
    ASSERT_NE(n, nullptr);
    n->SetExpanded(c.start);
    f.log.clear();
    n->SetExpanded(c.set);
    EXPECT_EQ(n->Expanded(), c.set);
    EXPECT_EQ(f.log, c.log) << c.start << "->" << c.set;
    EXPECT_EQ(n->Image(), c.image);
  }
}

TEST(TreeFolding, APersonFoldsAndUnfoldsByAction) {
  FrmPagesTest f;
  EXPECT_EQ(RunScript(f, "expand TView Key0001\ncollapse TView Key0001\nclick CmdOK\n"), "");
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"Expand Key0001", "Collapse Key0001", "CmdOK_Click"}));
  EXPECT_FALSE(f.TView.FindNode("Key0001")->Expanded());
  FrmPagesTest g;
  EXPECT_NE(RunScript(g, "expand TView Key9\n").find("FrmPagesTest.TView has no node \"Key9\""),
            std::string::npos);
}

TEST(OptionButtons, APushButtonOptionClicksEveryTimeAndPopsUp) {
  FrmPagesTest f;
  EXPECT_EQ(RunScript(f, "click OptAnd\noption OptAnd\nclick CmdOK\n"), "");
  EXPECT_EQ(f.log, (std::vector<std::string>{"OptAnd_Click on", "OptAnd_Click on", "CmdOK_Click"}));
  EXPECT_FALSE(f.OptAnd.Value());
}

TEST(CosmeticMembers, KeptUntilUnloadAndShownByTheTerminal) {
  FrmPagesTest f;
  EXPECT_TRUE(f.IsCentred());
  f.LstOld.SetHorizontalExtent(500);
  EXPECT_EQ(f.LstOld.HorizontalExtent(), 500);
  EXPECT_EQ(f.LblHint.ForeColor(), vbRed);
  EXPECT_TRUE(f.LblHint.FontBold());
  f.LblHint.SetForeColor(vbBlack);
  f.Refresh();
  f.LstOld.Refresh();
  const std::string screen = RenderForm(f);
  EXPECT_NE(screen.find("(centred)"), std::string::npos) << screen;
  EXPECT_NE(screen.find("picture \"act.bmp\""), std::string::npos) << screen;  // no caption
  EXPECT_NE(screen.find("in SSTab1 tab 2  [hidden]"), std::string::npos) << screen;
  f.Unload();
  EXPECT_EQ(f.LstOld.HorizontalExtent(), 0);
  EXPECT_EQ(f.LblHint.ForeColor(), vbRed);  // the design value again
  EXPECT_TRUE(f.IsCentred());               // design-time, kept across loads
}

TEST(CosmeticMembers, StartUpPositionTakesOnlyTheFourValues) {
  const struct {
    int value;
    bool accepted;
  } cases[] = {{vbStartUpManual, true}, {vbStartUpOwner, true}, {vbStartUpScreen, true},
               {vbStartUpWindowsDefault, true}, {-1, false}, {4, false}};
  for (const auto& c : cases) {
    FrmPagesTest f;
    if (c.accepted) {
      f.SetStartUpPosition(c.value);
      EXPECT_EQ(f.StartUpPosition(), c.value);
    } else {
      EXPECT_THROW(f.SetStartUpPosition(c.value), vb::Error) << c.value;
      EXPECT_EQ(f.StartUpPosition(), vbStartUpScreen);
    }
  }
}

}  // namespace
}  // namespace kv::forms::testing
