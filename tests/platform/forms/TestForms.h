#pragma once
// Small dialogs that exercise the form model; each handler writes to the form's event log.
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Views.h"
#include "platform/vb/Error.h"

namespace kv::forms::testing {

class LoggedForm : public Form {
 public:
  using Form::Form;
  std::vector<std::string> log;
  int Position(const std::string& entry) const {
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i] == entry) return static_cast<int>(i);
    return -1;
  }
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }
};

// A part dialog: a code box that upper-cases what is typed and looks the code up when left,
// a read-only box that drops every key, an editable material combo, OK (default) and Cancel.
class FrmPartTest : public LoggedForm {
 public:
  TextBox TxtCode{this, "TxtCode"};
  TextBox TxtName{this, "TxtName"};
  TextBox TxtFixed{this, "TxtFixed"};
  ComboBox CboMat{this, "CboMat"};
  CommandButton CmdOK{this, "CmdOK"};
  CommandButton CmdCancel{this, "CmdCancel"};
  bool ok = false;
  bool refuseUnload = false;
  bool failUnload = false;
  int lastUnloadMode = -1;

  FrmPartTest() : LoggedForm("FrmPartTest") {
    TxtCode.KeyPress = [this](int& key) {
      if (key >= 'a' && key <= 'z') key -= 32;
    };
    TxtCode.GotFocus = [this] { log.push_back("TxtCode_GotFocus"); };
    TxtCode.LostFocus = [this] {
      log.push_back("TxtCode_LostFocus");
      if (TxtCode.Text() == "Q517-201") TxtName.SetText("螺栓");
    };
    TxtCode.Change = [this] { log.push_back("TxtCode_Change"); };
    TxtFixed.KeyPress = [](int& key) { key = 0; };
    CboMat.Click = [this] { log.push_back("CboMat_Click"); };
    CboMat.Change = [this] { log.push_back("CboMat_Change"); };
    CmdOK.GotFocus = [this] { log.push_back("CmdOK_GotFocus"); };
    CmdOK.Click = [this] {
      log.push_back("CmdOK_Click");
      ok = true;
      Hide();
    };
    CmdCancel.Click = [this] {
      log.push_back("CmdCancel_Click");
      ok = false;
      Unload();
    };
  }

 protected:
  void Design() override {
    SetCaption("添加零件");
    TxtFixed.SetText("fixed");
    CmdOK.SetCaption("确定");
    CmdOK.SetDefault(true);
    CmdCancel.SetCaption("取消");
    CmdCancel.SetCancel(true);
  }
  void Form_Initialize() override { log.push_back("Initialize"); }
  void Form_Load() override {
    log.push_back("Load");
    TxtName.SetText("");
    CboMat.AddItem("45");
    CboMat.AddItem("Q235");
  }
  void Form_Activate() override { log.push_back("Activate"); }
  void Form_QueryUnload(int& cancel, int unloadMode) override {
    log.push_back("QueryUnload");
    lastUnloadMode = unloadMode;
    if (refuseUnload) cancel = 1;
  }
  void Form_Unload(int&) override {
    log.push_back("Unload");
    if (failUnload) throw vb::Error(vb::kErrUser + 3, "unload failed");
  }
};

// Options in a frame and on the form, a check box, a frame whose box is disabled with it, a
// combo cascade filled in Activate.
class FrmOptionsTest : public LoggedForm {
 public:
  Frame Frame1{this, "Frame1"};
  OptionButton OptA{Frame1, "OptA"};
  OptionButton OptB{Frame1, "OptB"};
  OptionButton OptY{this, "OptY"};
  OptionButton OptN{this, "OptN"};
  CheckBox ChkOther{this, "ChkOther"};
  Frame Frame2{this, "Frame2"};
  TextBox TxtInner{Frame2, "TxtInner"};
  ComboBox CboKind{this, "CboKind"};
  ComboBox CboName{this, "CboName"};
  Label LblNote{this, "LblNote"};
  CommandButton CmdOK{this, "CmdOK"};

  FrmOptionsTest() : LoggedForm("FrmOptionsTest") {
    for (OptionButton* o : {&OptA, &OptB, &OptY, &OptN})
      o->Click = [this, o] { log.push_back(o->Name() + "_Click"); };
    ChkOther.Click = [this] { log.push_back("ChkOther_Click"); };
    CboKind.Click = [this] {
      log.push_back("CboKind_Click");
      CboName.Clear();
      for (int i = 1; i <= 3; ++i) CboName.AddItem(CboKind.Text() + "-" + std::to_string(i));
      CboName.SetListIndex(0);
    };
    CboName.Click = [this] { log.push_back("CboName_Click"); };
    CmdOK.Click = [this] { Hide(); };
  }

 protected:
  void Design() override {
    SetCaption("选项");
    CboName.SetStyle(vbComboDropdownList);
    OptA.SetCaption("A");
    OptB.SetCaption("B");
    LblNote.SetCaption("说明");
    CmdOK.SetCaption("确定");
  }
  void Form_Activate() override {
    log.push_back("Activate");
    CboKind.Clear();
    CboKind.AddItem("GB");
    CboKind.AddItem("ISO");
    CboKind.SetListIndex(0);
    OptN.SetValue(true);
  }
};

// A login box without a close box.
class FrmLoginTest : public LoggedForm {
 public:
  TextBox TxtUser{this, "TxtUser"};
  TextBox TxtPwd{this, "TxtPwd"};
  CommandButton CmdOK{this, "CmdOK"};

  FrmLoginTest() : LoggedForm("FrmLoginTest") {
    SetCloseBox(false);
    CmdOK.Click = [this] { Hide(); };
  }

 protected:
  void Design() override {
    SetCaption("登录");
    TxtPwd.SetPasswordChar("*");
  }
};

}  // namespace kv::forms::testing

#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"

namespace kv::forms::testing {
// A scripted run: the script answers every dialog and box shown while it lives.
struct Scripted {
  explicit Scripted(std::string_view text) : script(text, "test.kvs"), driver(script), scope(driver, &transcript) {}
  Script script;
  ScriptDriver driver;
  MemoryTranscript transcript;
  DriverScope scope;
};
}  // namespace kv::forms::testing
