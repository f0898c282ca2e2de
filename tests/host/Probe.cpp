// A command library for the host's tests: one class with a command for each way a command
// meets the host (prompts, a dialog, a message box, an error it does not handle).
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

class Probe : public kv::com::DispatchOf<Probe> {
 public:
  static constexpr const char* kClassName = "Probe";
  static void DefineMembers(kv::com::ClassBuilder<Probe>& c) {
    c.Method("Line", &Probe::Line);
    c.Method("Dialog", &Probe::Dialog);
    c.Method("Ask", &Probe::Ask);
    c.Method("Fail", &Probe::Fail);
    c.Method("Erase", &Probe::Erase);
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
};

}  // namespace

KV_REGISTER_CLASSES(registry) { registry.Register<Probe>("KvTest.Probe"); }
