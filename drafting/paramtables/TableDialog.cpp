/*
 * Builds the dialog for one kind of parameter table from its description and carries text between
 * its boxes and the table's fields. The constructor creates the controls, Design later gives them
 * captions and the tab order, and Form_Activate prepares the hand list on opening. A caller sets
 * HandLoaded and loads the fields before showing the dialog, then reads them back with FieldText.
 * The OK and Cancel handlers only hide the window; the answer travels through DlgOK in the shared
 * Lib02 module.
 */
#include "drafting/paramtables/TableDialog.h"

#include <map>

#include "drafting/bom/Lib02.h"
#include "platform/vb/Error.h"

namespace KvCADLib02 {

namespace forms = kv::forms;

// made_ owns the frame, labels and boxes, while tabOrder_, labels_ and frame_ hold plain pointers
// into it, so nothing may leave made_ while the dialog lives.
TableDialog::TableDialog(const Kind& kind) : Form(kind.dialog), kind_(kind) {
  for (const std::string& control : kind.ReadingOrder()) {
    const int pos = kind.PosOf(control);
    forms::Place place(this);
    if (kind.group.Holds(pos)) {
      // The frame is made when the first box of the group is reached, which puts it just before
      // that box in the tab order; later boxes of the group reuse it.
      if (!frame_) {
        auto frame = std::make_unique<forms::Frame>(forms::Place(this), kind.group.frame);
        frame_ = frame.get();
        tabOrder_.push_back(frame_);
        made_.push_back(std::move(frame));
      }
      place = forms::Place(*frame_);
    }
    // Dropping the three-letter type prefix turns "TxtMS" into "LblMS", so a box name needs at
    // least three characters.
    auto label = std::make_unique<forms::Label>(place, "Lbl" + control.substr(3));
    labels_.emplace_back(label.get(), kind.LabelOf(control));
    tabOrder_.push_back(label.get());
    made_.push_back(std::move(label));

    // pos serves as an index here, which is why the description keeps its fields in position order
    // from 0.
    const BoxKind boxKind = kind.fields[pos].kind;
    std::unique_ptr<forms::Control> box;
    if (boxKind == BoxKind::Combo || boxKind == BoxKind::Hand)
      box = std::make_unique<forms::ComboBox>(place, control);
    else
      box = std::make_unique<forms::TextBox>(place, control);
    tabOrder_.push_back(box.get());
    made_.push_back(std::move(box));
  }
  tabOrder_.push_back(&CmdOK);
  tabOrder_.push_back(&CmdCancel);

  CmdOK.Click = [this] {
    Lib02().DlgOK = true;
    Hide();
  };
  CmdCancel.Click = [this] {
    Lib02().DlgOK = false;
    Hide();
  };
}

TableDialog& TableDialog::Of(const Kind& kind) {
  // The key is the description's address, and the dialog keeps a reference to it, so pass an entry
  // of Kinds() and not a temporary copy.
  static std::map<const Kind*, std::unique_ptr<TableDialog>> dialogs;
  auto& dlg = dialogs[&kind];
  if (!dlg) dlg = std::make_unique<TableDialog>(kind);
  return *dlg;
}

void TableDialog::Design() {
  SetCaption(kind_.caption);
  if (frame_) frame_->SetCaption(kind_.group.caption);
  for (auto& [label, caption] : labels_) label->SetCaption(caption);
  CmdOK.SetCaption("确定");
  CmdCancel.SetCaption("取消");
  SetTabOrder(tabOrder_);
}

void TableDialog::Form_Activate() {
  if (!kind_.HasHand()) return;
  auto& hand = static_cast<forms::ComboBox&>(Box("CboXX"));
  // The text is saved before the list is rebuilt, so that a hand loaded from a table can be put
  // back. Otherwise index 1 selects "右", counting from 0.
  const std::string loaded = hand.Text();
  hand.Clear();
  hand.AddItem("左");
  hand.AddItem("右");
  if (HandLoaded)
    hand.SetText(loaded);
  else
    hand.SetListIndex(1);
}

forms::Control& TableDialog::Box(const std::string& control) const {
  forms::Control* c = FindControl(control);
  // This check is what makes the casts in Value and SetValue valid: a label, frame or button is
  // refused just like an unknown name.
  if (!c || (c->Kind() != forms::ControlKind::TextBox && c->Kind() != forms::ControlKind::ComboBox))
    kv::vb::Raise(kv::vb::kErrInvalidCall, std::string(kind_.dialog) + " has no box " + control);
  return *c;
}

std::string TableDialog::Value(const std::string& control) const {
  const forms::Control& c = Box(control);
  if (c.Kind() == forms::ControlKind::ComboBox) return static_cast<const forms::ComboBox&>(c).Text();
  return static_cast<const forms::TextBox&>(c).Text();
}

void TableDialog::SetValue(const std::string& control, std::string text) {
  forms::Control& c = Box(control);
  if (c.Kind() == forms::ControlKind::ComboBox)
    static_cast<forms::ComboBox&>(c).SetText(std::move(text));
  else
    static_cast<forms::TextBox&>(c).SetText(std::move(text));
}

std::string TableDialog::FieldText(const Field& field) const {
  if (field.kind != BoxKind::Accuracy) return Value(field.control);
  AccuracyDesignation d;
  for (int i = 0; i < 3; ++i) d.grades[i] = Value(kGradeBoxes[i]);
  for (size_t i = 0; i < kind_.suffixes.size(); ++i) d.suffixes[i] = Value(kind_.suffixes[i].control);
  return d.Join();
}

void TableDialog::LoadField(const Field& field, const std::string& text) {
  if (field.kind != BoxKind::Accuracy) {
    SetValue(field.control, text);
    return;
  }
  // Split is told how many suffixes this kind has, so the same count governs the boxes filled here
  // and those joined in FieldText.
  const auto d = AccuracyDesignation::Split(text, static_cast<int>(kind_.suffixes.size()));
  for (int i = 0; i < 3; ++i) SetValue(kGradeBoxes[i], d.grades[i]);
  for (size_t i = 0; i < kind_.suffixes.size(); ++i) SetValue(kind_.suffixes[i].control, d.suffixes[i]);
}

}  // namespace KvCADLib02
