// The lifecycle: load on first touch, show/hide/unload, activation, close box.
#include <gtest/gtest.h>

#include "TestForms.h"
#include "platform/vb/Error.h"

namespace kv::forms::testing {
namespace {

TEST(FormLifecycle, FirstTouchLoadsBeforeTheCallersFill) {
  FrmPartTest f;
  EXPECT_FALSE(f.IsLoaded());
  f.TxtName.SetText("caller");  // Form_Load clears TxtName; the caller's value must survive
  EXPECT_TRUE(f.IsLoaded());
  EXPECT_EQ(f.log, (std::vector<std::string>{"Initialize", "Load"}));
  EXPECT_EQ(f.TxtName.Text(), "caller");
  EXPECT_EQ(f.CboMat.ListCount(), 2);
  EXPECT_EQ(f.Caption(), "添加零件");
}

TEST(FormLifecycle, ModalShowReturnsOnHideAndKeepsValues) {
  Scripted run("dialog FrmPartTest\nset TxtCode q517-201\nclick CmdOK\n");
  FrmPartTest f;
  f.Show(Modal);
  EXPECT_TRUE(f.ok);
  EXPECT_FALSE(f.IsShowing());
  EXPECT_TRUE(f.IsLoaded());
  EXPECT_EQ(f.TxtCode.Text(), "Q517-201");
  EXPECT_EQ(f.TxtName.Text(), "螺栓");  // the lookup on leaving the code box ran
  EXPECT_TRUE(run.script.AtEnd());
}

TEST(FormLifecycle, HiddenFormShowsAgainWithItsValuesAndUnloadResets) {
  Scripted run("set TxtCode abc\nclick CmdOK\nclick CmdOK\nclick CmdCancel\n");
  FrmPartTest f;
  f.Show(Modal);
  f.Show(Modal);
  EXPECT_EQ(f.TxtCode.Text(), "ABC");
  EXPECT_EQ(f.Count("Load"), 1);
  EXPECT_EQ(f.Count("Activate"), 2);
  f.Show(Modal);  // Cancel unloads
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(f.log.back(), "Unload");
  EXPECT_EQ(f.TxtCode.Text(), "");  // touching reloads from the design defaults
  EXPECT_EQ(f.TxtFixed.Text(), "fixed");
  EXPECT_EQ(f.Count("Load"), 2);
  EXPECT_EQ(f.Count("Initialize"), 1);
}

TEST(FormLifecycle, CloseBoxUnloadsWithoutAnyButtonHandler) {
  Scripted run("set TxtCode x\nclose\n");
  FrmPartTest f;
  f.ok = true;  // as a previous OK would have left it
  f.Show(Modal);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(f.lastUnloadMode, vbFormControlMenu);
  EXPECT_EQ(f.Position("CmdOK_Click"), -1);
  EXPECT_EQ(f.Position("CmdCancel_Click"), -1);
  EXPECT_TRUE(f.ok);
}

TEST(FormLifecycle, QueryUnloadMayCancelTheClose) {
  Scripted run("close\nclick CmdOK\n");
  FrmPartTest f;
  f.refuseUnload = true;
  f.Show(Modal);
  EXPECT_TRUE(f.IsLoaded());
  EXPECT_TRUE(f.ok);
  EXPECT_EQ(f.Count("Unload"), 0);
  f.refuseUnload = false;
  f.Unload();
  EXPECT_EQ(f.lastUnloadMode, vbFormCode);
  EXPECT_FALSE(f.IsLoaded());
}

// A parent whose button shows a child form and a message box.
class FrmParent : public LoggedForm {
 public:
  CommandButton CmdChild{this, "CmdChild"};
  CommandButton CmdBox{this, "CmdBox"};
  CommandButton CmdOK{this, "CmdOK"};
  FrmPartTest child;
  FrmParent() : LoggedForm("FrmParent") {
    CmdChild.Click = [this] {
      child.Show(Modal);
      log.push_back("child returned");
    };
    CmdBox.Click = [] { MsgBox("提示"); };
    CmdOK.Click = [this] { Hide(); };
  }

 protected:
  void Form_Activate() override { log.push_back("Activate"); }
  void Form_Deactivate() override { log.push_back("Deactivate"); }
};

TEST(FormLifecycle, ActivateAgainAfterAChildFormButNotAfterAMessageBox) {
  Scripted run(
      "dialog FrmParent\nclick CmdBox\nanswer ok\nclick CmdChild\ndialog FrmPartTest\n"
      "click CmdOK\ndialog FrmParent\nclick CmdOK\n");
  FrmParent p;
  p.Show(Modal);
  EXPECT_EQ(p.log, (std::vector<std::string>{"Activate", "Deactivate", "child returned", "Activate"}));
}

TEST(FormLifecycle, ModelessFormsStayOpenAndShowAgainWithoutReloading) {
  Scripted run("dialog FrmPartTest\nset TxtCode m1\nchoose CboMat Q235\npoint 1,2\n");
  FrmPartTest f;
  f.Show();
  EXPECT_TRUE(f.IsShowing());
  EXPECT_FALSE(f.IsModal());
  f.Show();
  EXPECT_EQ(f.Count("Load"), 1);
  EXPECT_EQ(OpenForms().size(), 1u);
  EXPECT_EQ(run.driver.WorkModeless(), 3);  // stops at the prompt answer, for the host
  EXPECT_EQ(run.script.Peek()->text, "point 1,2");
  EXPECT_EQ(f.TxtCode.Text(), "M1");
  EXPECT_EQ(f.CboMat.Text(), "Q235");
  f.Unload();
  EXPECT_TRUE(OpenForms().empty());
}

// Windows keep the order they opened in while the front one changes; closing takes them out.
TEST(FormLifecycle, OpenFormsKeepTheirOpeningOrder) {
  FrmPartTest a;
  FrmOptionsTest b;
  a.Show();
  b.Show();
  a.Show();  // to the front
  EXPECT_EQ(ActiveForm(), &a);
  EXPECT_EQ(OpenFormsByOpening(), (std::vector<Form*>{&a, &b}));
  EXPECT_EQ(a.Count("Load"), 1);
  a.Unload();
  EXPECT_EQ(OpenFormsByOpening(), (std::vector<Form*>{&b}));
  b.Show();
  a.Show();
  EXPECT_EQ(OpenFormsByOpening(), (std::vector<Form*>{&b, &a}));
  b.Unload();
  a.Unload();
  EXPECT_TRUE(OpenFormsByOpening().empty());
}

// At the end of a session a window goes whatever its handlers say: a cancel is not honoured,
// and a handler that raises still leaves it unloaded, the error passed on.
TEST(FormLifecycle, UnloadAtExitRunsTheHandlersAndAlwaysUnloads) {
  MemoryTranscript transcript;
  InstallTranscript(&transcript);
  FrmPartTest f;
  f.refuseUnload = true;
  f.Show();
  f.Unload();
  EXPECT_TRUE(f.IsShowing());  // by code, the cancel holds
  f.log.clear();
  f.UnloadAtExit();
  EXPECT_EQ(f.log, (std::vector<std::string>{"QueryUnload", "Unload"}));
  EXPECT_EQ(f.lastUnloadMode, vbFormCode);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_TRUE(OpenForms().empty());
  EXPECT_NE(transcript.Text().find("dialog: FrmPartTest unloaded"), std::string::npos);

  f.Show();
  f.failUnload = true;
  try {
    f.UnloadAtExit();
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), vb::kErrUser + 3);
  }
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_TRUE(OpenFormsByOpening().empty());
  InstallTranscript(nullptr);
}

TEST(FormLifecycle, ShowingErrorsChangeNothing) {
  FrmPartTest f;
  try {
    f.Show(Modal);  // no driver installed
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), vb::kErrAutomation);
  }
  EXPECT_FALSE(f.IsShowing());
  EXPECT_TRUE(OpenForms().empty());

  Scripted run("");
  f.Show();
  EXPECT_THROW(f.Show(Modal), vb::Error);  // already showing
  EXPECT_TRUE(f.IsShowing());
  f.Unload();
}

TEST(FormLifecycle, FailedLoadLeavesTheFormUnloaded) {
  struct FrmBroken : Form {
    TextBox TxtA{this, "TxtA"};
    FrmBroken() : Form("FrmBroken") {}
    void Form_Load() override {
      TxtA.SetText("half");
      throw vb::Error(53, "file not found");
    }
  } f;
  EXPECT_THROW(f.Load(), vb::Error);
  EXPECT_FALSE(f.IsLoaded());
}

TEST(FormLifecycle, DefaultInstanceIsOnePerClass) {
  struct FrmOnce : FormOf<FrmOnce> {
    FrmOnce() : FormOf<FrmOnce>("FrmOnce") {}
  };
  EXPECT_EQ(&FrmOnce::Instance(), &FrmOnce::Instance());
  EXPECT_EQ(FrmOnce::Instance().Name(), "FrmOnce");
}

// ---- focus and events ----

TEST(FormEvents, LeavingABoxForAButtonFiresLostFocusBeforeClick) {
  Scripted run("set TxtCode Q517-201\nclick CmdOK\n");
  FrmPartTest f;
  f.Show(Modal);
  const int lost = f.Position("TxtCode_LostFocus");
  const int got = f.Position("CmdOK_GotFocus");
  const int click = f.Position("CmdOK_Click");
  ASSERT_GE(lost, 0);
  EXPECT_LT(lost, got);
  EXPECT_LT(got, click);
}

TEST(FormEvents, FirstControlInTabOrderTakesTheFocusOnShow) {
  Scripted run("click CmdOK\n");
  FrmPartTest f;
  f.SetTabOrder({&f.CboMat, &f.TxtCode});
  f.Show(Modal);
  EXPECT_EQ(f.Position("TxtCode_GotFocus"), -1);
  EXPECT_EQ(f.TabOrder().front(), &f.CboMat);
}

TEST(FormEvents, LostFocusMaySendTheFocusBack) {
  Scripted run("set TxtCode bad\nfocus TxtName\nclick CmdOK\n");
  FrmPartTest f;
  f.TxtCode.LostFocus = [&f] {
    if (f.TxtCode.Text() == "BAD") f.TxtCode.SetFocus();
  };
  f.Show(Modal);
  EXPECT_TRUE(f.ok);
  f.Show();
  EXPECT_EQ(f.ActiveControl(), &f.TxtCode);  // the bounce kept the focus in the box
  EXPECT_EQ(f.TxtName.Text(), "");
  f.Unload();
}

TEST(FormEvents, KeyPressRewritesOrDropsKeys) {
  const struct {
    const char* box;
    const char* typed;
    const char* expected;
  } cases[] = {
      {"TxtCode", "q517-a1", "Q517-A1"}, {"TxtCode", "中文ab", "中文AB"},
      {"TxtFixed", "xyz", "fixed"},      {"TxtName", "ab", "ab"},
  };
  for (const auto& c : cases) {
    Scripted run(std::string("set ") + c.box + " " + c.typed + "\nclick CmdOK\n");
    FrmPartTest f;
    f.Show(Modal);
    EXPECT_EQ(static_cast<TextBox*>(f.FindControl(c.box))->Text(), c.expected) << c.box << " " << c.typed;
  }
}

TEST(FormEvents, TypingFiresChangePerKeyAndEnterClicksTheDefaultButton) {
  Scripted run("set TxtCode ab\nkey TxtCode 13\n");
  FrmPartTest f;
  f.Show(Modal);
  EXPECT_EQ(f.Count("TxtCode_Change"), 2);
  EXPECT_TRUE(f.ok);
  EXPECT_EQ(f.Position("TxtCode_LostFocus"), -1);  // Enter does not move the focus
}

TEST(FormEvents, ProgrammaticListIndexClicksAndTextDoesNot) {
  FrmPartTest f;
  f.CboMat.SetText("Q235");
  EXPECT_EQ(f.Count("CboMat_Click"), 0);
  EXPECT_EQ(f.CboMat.ListIndex(), 1);
  f.CboMat.SetText("HT200");
  EXPECT_EQ(f.CboMat.ListIndex(), -1);
  f.CboMat.SetListIndex(0);
  EXPECT_EQ(f.Count("CboMat_Click"), 1);
  EXPECT_EQ(f.CboMat.Text(), "45");
}

TEST(FormEvents, ActivateCascadeFillsDependentLists) {
  Scripted run("choose CboKind ISO\nclick CmdOK\n");
  FrmOptionsTest f;
  f.Show(Modal);
  EXPECT_EQ(f.CboName.Text(), "ISO-1");
  EXPECT_EQ(f.CboName.ListCount(), 3);
  EXPECT_EQ(f.Count("CboKind_Click"), 2);
  EXPECT_EQ(f.Count("CboName_Click"), 2);
  EXPECT_EQ(f.Position("OptN_Click"), 1 + f.Position("CboName_Click"));
}

TEST(FormEvents, OptionsGroupByContainer) {
  FrmOptionsTest f;
  f.OptA.SetValue(true);
  f.OptY.SetValue(true);
  f.OptB.SetValue(true);
  EXPECT_FALSE(f.OptA.Value());
  EXPECT_TRUE(f.OptB.Value());
  EXPECT_TRUE(f.OptY.Value());  // another group
  f.OptN.SetValue(true);
  EXPECT_FALSE(f.OptY.Value());
  f.OptN.SetValue(false);  // a group may end with none set
  EXPECT_FALSE(f.OptN.Value());
  EXPECT_EQ(f.log, (std::vector<std::string>{"OptA_Click", "OptY_Click", "OptB_Click", "OptN_Click"}));
}

TEST(FormEvents, CheckBoxClicksOnChangeOnly) {
  FrmOptionsTest f;
  f.ChkOther.SetValue(1);
  f.ChkOther.SetValue(1);
  f.ChkOther.SetValue(vbGrayed);
  EXPECT_EQ(f.Count("ChkOther_Click"), 2);
  EXPECT_THROW(f.ChkOther.SetValue(3), vb::Error);
  EXPECT_EQ(f.ChkOther.Value(), vbGrayed);
}

TEST(FormEvents, DisabledFrameDisablesWhatItHolds) {
  Scripted run("set TxtInner x\n");
  FrmOptionsTest f;
  f.Frame2.SetEnabled(false);
  EXPECT_TRUE(f.TxtInner.Enabled());  // its own property is untouched
  EXPECT_FALSE(f.TxtInner.IsUsable());
  try {
    f.Show(Modal);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Line(), 1);
    EXPECT_NE(e.Description().find("FrmOptionsTest.TxtInner is disabled"), std::string::npos);
  }
  EXPECT_EQ(f.TxtInner.Text(), "");
  f.Show();
  EXPECT_THROW(f.TxtInner.SetFocus(), vb::Error);
  f.Unload();
}

}  // namespace
}  // namespace kv::forms::testing
