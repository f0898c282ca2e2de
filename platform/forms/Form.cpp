#include "platform/forms/Form.h"

#include <algorithm>

#include "platform/forms/Controls.h"
#include "platform/forms/Driver.h"
#include "platform/forms/TextUtil.h"
#include "platform/vb/Error.h"

namespace kv::forms {
namespace {
constexpr int kErrAlreadyShown = 400;
constexpr int kErrModelessUnderModal = 401;

struct Environment {
  Driver* driver = nullptr;
  Transcript* transcript = nullptr;
  std::string defaultTitle = "KvCAD";
  std::vector<Form*> shown;   // bottom to top
  std::vector<Form*> opened;  // in the order they went on screen
};

void Erase(std::vector<Form*>& forms, const Form* form) {
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

Environment& Env() {
  static Environment env;
  return env;
}

// Counts nested focus moves so a handler's SetFocus during one becomes a redirect.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};
}  // namespace

// ---- environment -------------------------------------------------------------------------

void InstallDriver(Driver* driver) { Env().driver = driver; }
Driver* InstalledDriver() { return Env().driver; }
Driver& CurrentDriver() {
  if (!Env().driver)
    throw vb::Error(vb::kErrAutomation, "no dialog driver is installed, so no dialog can show");
  return *Env().driver;
}
void InstallTranscript(Transcript* transcript) { Env().transcript = transcript; }
Transcript* InstalledTranscript() { return Env().transcript; }
void Record(std::string_view kind, std::string_view text) {
  if (Env().transcript) Env().transcript->Line(kind, text);
}
void SetDefaultTitle(std::string title) { Env().defaultTitle = std::move(title); }
const std::string& DefaultTitle() { return Env().defaultTitle; }

const std::vector<Form*>& OpenForms() { return Env().shown; }
const std::vector<Form*>& OpenFormsByOpening() { return Env().opened; }
Form* ActiveForm() { return Env().shown.empty() ? nullptr : Env().shown.back(); }
Form* FindOpenForm(std::string_view name) {
  for (Form* f : Env().shown)
    if (detail::EqualsNoCase(f->Name(), name)) return f;
  return nullptr;
}

// ---- Form --------------------------------------------------------------------------------

Form::Form(std::string name) : name_(std::move(name)), caption_(name_) {}

Form::~Form() {
  Erase(Env().shown, this);
  Erase(Env().opened, this);
}

void Form::Register(Control* control) {
  control->tabIndex_ = static_cast<int>(controls_.size());
  controls_.push_back(control);
}

void Form::Unregister(Control* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (focused_ == control) focused_ = nullptr;
  if (focusRequest_ == control) focusRequest_ = nullptr;
}

void Form::Touch() {
  if (!loaded_ && !loading_) Load();
}

void Form::Load() {
  if (loaded_ || loading_) return;
  if (!initialized_) {
    initialized_ = true;
    Form_Initialize();
    if (loaded_) return;  // Initialize touched a control, which loaded the form already
  }
  loading_ = true;
  try {
    caption_ = name_;
    focused_ = nullptr;
    for (Control* c : controls_) c->ResetAll();
    Design();
    loaded_ = true;
    Form_Load();
  } catch (...) {
    // A failed load leaves the form unloaded, as if it had never been touched.
    loading_ = false;
    loaded_ = false;
    if (showing_) LeaveScreen();
    for (Control* c : controls_) c->ResetAll();
    throw;
  }
  loading_ = false;
}

void Form::SetStartUpPosition(int position) {
  if (position < vbStartUpManual || position > vbStartUpWindowsDefault)
    throw vb::Error(380, name_ + ": StartUpPosition is 0, 1, 2 or 3, not " +
                             std::to_string(position));
  startUpPosition_ = position;
}

std::string Form::Caption() const {
  const_cast<Form*>(this)->Touch();
  return caption_;
}

void Form::SetCaption(std::string caption) {
  Touch();
  caption_ = std::move(caption);
}

void Form::Show(ShowMode mode) {
  Load();
  auto& shown = Env().shown;
  if (showing_) {
    if (mode == Modal)
      throw vb::Error(kErrAlreadyShown,
                      name_ + " is already showing and cannot be shown modally again");
    if (ActiveForm() != this) {  // bring it forward without reloading
      Form* previous = ActiveForm();
      Erase(shown, this);
      shown.push_back(this);
      Record("dialog", name_ + " to the front");
      if (previous) previous->Form_Deactivate();
      Activate();
    }
    return;
  }
  if (mode == Modeless &&
      std::any_of(shown.begin(), shown.end(), [](Form* f) { return f->IsModal(); }))
    throw vb::Error(kErrModelessUnderModal,
                    name_ + " cannot be shown modeless while a modal dialog is showing");
  Driver* driver = mode == Modal ? &CurrentDriver() : nullptr;

  Record("dialog", name_ + " \"" + caption_ + "\"" + (mode == Modal ? " (modal)" : " (modeless)"));
  // The transcript names the picture files, so a reader can open what the dialog showed.
  for (const Control* c : controls_)
    if (const auto* image = dynamic_cast<const Image*>(c); image && !image->Picture().empty())
      Record("picture", name_ + "." + c->Name() + " " + DescribePicture(image->Picture()));
  Form* previous = ActiveForm();
  shown.push_back(this);
  Env().opened.push_back(this);
  showing_ = true;
  modal_ = mode == Modal;
  if (previous) previous->Form_Deactivate();
  Activate();
  if (!showing_ || !modal_) return;

  try {
    driver->RunModal(*this);
  } catch (...) {
    if (showing_) LeaveScreen();
    throw;
  }
  if (showing_) LeaveScreen();  // a driver that returns early does not leave a ghost window
}

void Form::Activate() {
  activatePending_ = false;
  Form_Activate();
  if (showing_ && loaded_ && (!focused_ || !focused_->IsUsable())) FocusFirst();
}

void Form::ResumeActive() {
  if (activatePending_ && showing_ && ActiveForm() == this) Activate();
}

void Form::LeaveScreen() {
  auto& shown = Env().shown;
  const bool wasActive = ActiveForm() == this;
  Erase(shown, this);
  Erase(Env().opened, this);
  showing_ = false;
  modal_ = false;
  activatePending_ = false;
  if (wasActive && !shown.empty()) shown.back()->activatePending_ = true;
}

void Form::Hide() {
  Load();
  if (!showing_) return;
  Record("dialog", name_ + " hidden");
  LeaveScreen();
}

void Form::Unload() {
  if (loaded_) UnloadWith(vbFormCode);
}

void Form::CloseBox() {
  if (!closeBox_) throw vb::Error(vb::kErrInvalidCall, name_ + " has no close box");
  if (!loaded_) return;
  UnloadWith(vbFormControlMenu);
}

bool Form::UnloadWith(int unloadMode) {
  int cancel = 0;
  Form_QueryUnload(cancel, unloadMode);
  if (cancel) return false;
  Form_Unload(cancel);
  if (cancel || !loaded_) return false;
  FinishUnload();
  return true;
}

void Form::UnloadAtExit() {
  if (!loaded_) return;
  try {
    int cancel = 0;
    Form_QueryUnload(cancel, vbFormCode);
    cancel = 0;
    if (loaded_) Form_Unload(cancel);
  } catch (...) {
    if (loaded_) FinishUnload();
    throw;
  }
  if (loaded_) FinishUnload();
}

void Form::FinishUnload() {
  if (showing_) LeaveScreen();
  Record("dialog", name_ + " unloaded");
  for (Control* c : controls_) c->ResetAll();
  focused_ = nullptr;
  focusRequest_ = nullptr;
  caption_ = name_;
  loaded_ = false;
}

Control* Form::FindControl(std::string_view name) const {
  for (Control* c : controls_)
    if (detail::EqualsNoCase(c->Name(), name)) return c;
  return nullptr;
}

std::vector<Control*> Form::TabOrder() const {
  std::vector<Control*> order = controls_;
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
  return order;
}

void Form::SetTabOrder(std::initializer_list<Control*> order) {
  SetTabOrder(std::vector<Control*>(order));
}

void Form::SetTabOrder(const std::vector<Control*>& order) {
  int next = 0;
  for (Control* c : order) c->tabIndex_ = next++;
  for (Control* c : controls_)
    if (std::find(order.begin(), order.end(), c) == order.end()) c->tabIndex_ = next++;
}

Control* Form::DefaultButton() const {
  for (Control* c : controls_)
    if (c->Kind() == ControlKind::CommandButton && c->IsUsable() &&
        static_cast<CommandButton*>(c)->Default())
      return c;
  return nullptr;
}

Control* Form::CancelButton() const {
  for (Control* c : controls_)
    if (c->Kind() == ControlKind::CommandButton && c->IsUsable() &&
        static_cast<CommandButton*>(c)->Cancel())
      return c;
  return nullptr;
}

void Form::FocusFirst() {
  for (Control* c : TabOrder())
    if (c->CanTakeFocus() && c->IsUsable()) {
      MoveFocus(*c);
      return;
    }
}

void Form::MoveFocus(Control& to) {
  if (focusDepth_ > 0) {
    focusRequest_ = &to;
    return;
  }
  Control* target = &to;
  // A LostFocus that sends the focus back, or a GotFocus that passes it on, redirects the
  // move; the bound keeps two handlers that bounce the focus from looping forever.
  for (int hops = 0; hops < 16 && target && target != focused_; ++hops) {
    focusRequest_ = nullptr;
    if (Control* old = focused_) {
      DepthGuard guard(focusDepth_);
      old->LostFocus();
    }
    if (!loaded_) return;
    if (focusRequest_) target = focusRequest_;
    focused_ = target;
    focusRequest_ = nullptr;
    {
      DepthGuard guard(focusDepth_);
      target->GotFocus();
    }
    if (!loaded_) return;
    target = focusRequest_;
  }
  focusRequest_ = nullptr;
}

}  // namespace kv::forms
