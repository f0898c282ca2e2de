#include "platform/forms/Control.h"

#include "platform/forms/Form.h"
#include "platform/forms/Views.h"
#include "platform/vb/Error.h"

namespace kv::forms {

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "Label";
    case ControlKind::TextBox: return "TextBox";
    case ControlKind::ComboBox: return "ComboBox";
    case ControlKind::ListBox: return "ListBox";
    case ControlKind::OptionButton: return "OptionButton";
    case ControlKind::CheckBox: return "CheckBox";
    case ControlKind::Frame: return "Frame";
    case ControlKind::Image: return "Image";
    case ControlKind::CommandButton: return "CommandButton";
    case ControlKind::ListView: return "ListView";
    case ControlKind::TreeView: return "TreeView";
    case ControlKind::ImageList: return "ImageList";
    case ControlKind::StatusBar: return "StatusBar";
    case ControlKind::TabStrip: return "TabStrip";
    case ControlKind::Menu: return "Menu";
    case ControlKind::FolderTree: return "FolderTree";
  }
  return "Control";
}

Place::Place(Form* f) : form(f), container(nullptr) {}
Place::Place(Control& c) : form(&c.Parent()), container(&c) {}
Place::Place(Control& c, int page) : form(&c.Parent()), container(&c), tabPage(page) {}

Control::Control(Place place, std::string name, ControlKind kind)
    : owner_(place.form),
      container_(place.container),
      name_(std::move(name)),
      kind_(kind),
      tabPage_(place.tabPage) {
  owner_->Register(this);
}

Control::~Control() { owner_->Unregister(this); }

void Control::Touch() const { owner_->Touch(); }

bool Control::Enabled() const {
  Touch();
  return base_.enabled;
}
void Control::SetEnabled(bool enabled) {
  Touch();
  base_.enabled = enabled;
}
bool Control::Visible() const {
  Touch();
  return base_.visible;
}
void Control::SetVisible(bool visible) {
  Touch();
  base_.visible = visible;
}
int32_t Control::ForeColor() const {
  Touch();
  return base_.foreColor;
}
void Control::SetForeColor(int32_t colour) {
  Touch();
  base_.foreColor = colour;
}
int32_t Control::BackColor() const {
  Touch();
  return base_.backColor;
}
void Control::SetBackColor(int32_t colour) {
  Touch();
  base_.backColor = colour;
}
bool Control::FontBold() const {
  Touch();
  return base_.fontBold;
}
void Control::SetFontBold(bool bold) {
  Touch();
  base_.fontBold = bold;
}
const std::string& Control::Tag() const {
  Touch();
  return base_.tag;
}
void Control::SetTag(std::string tag) {
  Touch();
  base_.tag = std::move(tag);
}

void Control::SetFocus() {
  Touch();
  if (!CanTakeFocus() || !IsUsable() || !owner_->IsShowing())
    throw vb::Error(vb::kErrInvalidCall, owner_->Name() + "." + name_ +
                                             " cannot take the focus now (disabled, invisible "
                                             "or the form is not showing)");
  owner_->MoveFocus(*this);
}

bool Control::HasFocus() const { return owner_->ActiveControl() == this; }

bool Control::IsEnabledChain() const {
  return base_.enabled && (!container_ || container_->IsEnabledChain());
}
bool Control::IsVisibleChain() const {
  if (!base_.visible) return false;
  if (!container_) return true;
  if (tabPage_ > 0 && container_->Kind() == ControlKind::TabStrip &&
      static_cast<const TabStrip*>(container_)->PageShown() != tabPage_)
    return false;
  return container_->IsVisibleChain();
}
bool Control::IsUsable() const { return IsEnabledChain() && IsVisibleChain(); }

void Control::ResetAll() {
  base_ = BaseState{};
  ResetState();
}

}  // namespace kv::forms
