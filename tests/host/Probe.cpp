// A command library for the host's tests: one class with a command for each way a command
// meets the host (prompts, a dialog, a message box, an error it does not handle, windows it
// leaves open).
#include <memory>

#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"

namespace {
using kv::cad::Point3;

std::shared_ptr<kv::cad::Document> ActiveDrawing() {
  auto app = kv::com::GetObject("AutoCAD.Application");
  return std::dynamic_pointer_cast<kv::cad::Application>(app)->ActiveDocument();
}

class FrmProbe : public kv::forms::FormOf<FrmProbe> {
 public:
  kv::forms::TextBox TxtName{this, "TxtName"};
  kv::forms::CommandButton CmdOK{this, "CmdOK"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};
  bool ok = false;
  FrmProbe() : FormOf("FrmProbe") {
    CmdOK.Click = [this] {
      ok = true;
      Hide();
    };
    CmdCancel.Click = [this] {
      ok = false;
      Hide();
    };
  }

 protected:
  void Design() override { SetCaption("探针"); }
};

// What a window's handler says goes to the command line, where the transcript shows it.
void Say(const std::string& text) { ActiveDrawing()->Utility().Prompt(text); }

// A window a command leaves open: its buttons draw, ask, open a dialog or fail; ChkKeep makes it
// refuse to close, ChkFail makes its unload fail; its unload writes a text into the drawing.
class FrmWindow : public kv::forms::FormOf<FrmWindow> {
 public:
  kv::forms::CommandButton CmdHello{this, "CmdHello"};
  kv::forms::CommandButton CmdAsk{this, "CmdAsk"};
  kv::forms::CommandButton CmdName{this, "CmdName"};
  kv::forms::CommandButton CmdFail{this, "CmdFail"};
  kv::forms::CheckBox ChkKeep{this, "ChkKeep"};
  kv::forms::CheckBox ChkFail{this, "ChkFail"};
  FrmWindow() : FormOf("FrmWindow") {
    CmdHello.Click = [] { Say("FrmWindow hello"); };
    CmdAsk.Click = [] {
      if (kv::forms::MsgBox("画一个圆吗?", kv::forms::vbYesNo, "窗口") == kv::forms::vbYes)
        ActiveDrawing()->ModelSpace()->AddCircle(Point3{0, 0, 0}, 5);
    };
    CmdName.Click = [] {
      auto& dlg = FrmProbe::Instance();
      dlg.ok = false;
      dlg.Show(kv::forms::Modal);
      if (dlg.ok) Say("FrmWindow name " + dlg.TxtName.Text());
      dlg.Unload();
    };
    CmdFail.Click = [] { throw kv::vb::Error(kv::vb::kErrUser + 3, "窗口按钮出错"); };
  }

 protected:
  void Design() override { SetCaption("窗口"); }
  void Form_Load() override { Say("FrmWindow Form_Load"); }
  void Form_QueryUnload(int& cancel, int unloadMode) override {
    Say("FrmWindow Form_QueryUnload " + std::to_string(unloadMode));
    if (ChkKeep.Value()) cancel = 1;
  }
  void Form_Unload(int&) override {
    Say("FrmWindow Form_Unload");
    if (ChkFail.Value()) throw kv::vb::Error(kv::vb::kErrUser + 2, "窗口关闭出错");
    ActiveDrawing()->ModelSpace()->AddText("closed", Point3{0, 10, 0}, 2.5);
  }
};

// A second window, so the order in which windows close can be seen.
class FrmTool : public kv::forms::FormOf<FrmTool> {
 public:
  kv::forms::CommandButton CmdHello{this, "CmdHello"};
  FrmTool() : FormOf("FrmTool") {
    CmdHello.Click = [] { Say("FrmTool hello"); };
  }

 protected:
  void Design() override { SetCaption("工具"); }
  void Form_Unload(int&) override { Say("FrmTool Form_Unload"); }
};

class Probe : public kv::com::DispatchOf<Probe> {
 public:
  static constexpr const char* kClassName = "Probe";
  static void DefineMembers(kv::com::ClassBuilder<Probe>& c) {
    c.Method("Line", &Probe::Line);
    c.Method("Dialog", &Probe::Dialog);
    c.Method("Ask", &Probe::Ask);
    c.Method("Fail", &Probe::Fail);
    c.Method("Erase", &Probe::Erase);
    c.Method("Window", &Probe::Window);
    c.Method("Tool", &Probe::Tool);
    c.Method("Twice", &Probe::Twice);
  }

  // Two points, then a line between them.
  void Line() {
    auto doc = ActiveDrawing();
    auto& u = doc->Utility();
    const Point3 a = u.GetPoint(std::nullopt, "指定起点:");
    const Point3 b = u.GetPoint(a, "指定终点:");
    doc->ModelSpace()->AddLine(a, b);
  }
  // A name typed in a dialog, written as a text at the origin.
  void Dialog() {
    auto& dlg = FrmProbe::Instance();
    dlg.ok = false;
    dlg.Show(kv::forms::Modal);
    if (!dlg.ok) return;
    const std::string name = dlg.TxtName.Text();
    dlg.Unload();
    ActiveDrawing()->ModelSpace()->AddText(name, Point3{0, 0, 0}, 3.5);
  }
  void Ask() {
    if (kv::forms::MsgBox("画一个圆吗?", kv::forms::vbYesNo, "探针") == kv::forms::vbYes)
      ActiveDrawing()->ModelSpace()->AddCircle(Point3{0, 0, 0}, 5);
  }
  void Fail() { throw kv::vb::Error(kv::vb::kErrUser + 1, "探针出错"); }
  // The picked entity is erased.
  void Erase() {
    auto doc = ActiveDrawing();
    std::shared_ptr<kv::cad::Entity> e;
    Point3 pick;
    doc->Utility().GetEntity(e, pick, "选择对象:");
    e->Delete();
  }
  void Window() { FrmWindow::Instance().Show(kv::forms::Modeless); }
  void Tool() { FrmTool::Instance().Show(kv::forms::Modeless); }
  // A method that takes an argument is no command.
  void Twice(int n) { (void)n; }
};

}  // namespace

KV_REGISTER_CLASSES(registry) { registry.Register<Probe>("KvTest.Probe"); }
