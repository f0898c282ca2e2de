#pragma once
// A dialog: named controls, a caption and the lifecycle the commands rely on.
//   not loaded --(first touch / Load)--> loaded and hidden --(Show)--> showing
// Load resets every control to blank, runs Design() (the design-time layout) and Form_Load;
// Hide keeps the values; Unload runs QueryUnload and Unload (either may cancel) and returns
// the form to "not loaded", so the next touch starts from the design defaults again.
// A modal Show hands control to the installed driver until the form hides or unloads.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Control.h"

namespace kv::forms {

enum ShowMode { Modeless = 0, Modal = 1 };
// Where a form opens; the model has no screen, so this is kept and shown, nothing more.
enum StartUpPositionMode {
  vbStartUpManual = 0, vbStartUpOwner = 1, vbStartUpScreen = 2, vbStartUpWindowsDefault = 3
};
// How an unload was asked for, as QueryUnload receives it.
enum UnloadMode { vbFormControlMenu = 0, vbFormCode = 1 };

class Driver;

class Form {
 public:
  explicit Form(std::string name);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  const std::string& Name() const { return name_; }

  void Load();
  void Show(ShowMode mode = Modeless);
  void Hide();
  void Unload();
  // Unloads at the end of a session, as code does (vbFormCode): QueryUnload and Unload run,
  // a cancel is not honoured, and the form ends unloaded even when a handler raises (the
  // error goes on to the caller).
  void UnloadAtExit();
  // The window's close box, as a person clicks it: QueryUnload(vbFormControlMenu) may cancel;
  // no button handler runs. Raises 5 on a form without a close box.
  void CloseBox();

  bool IsLoaded() const { return loaded_; }
  bool IsShowing() const { return showing_; }
  bool IsModal() const { return showing_ && modal_; }

  std::string Caption() const;
  void SetCaption(std::string caption);
  // Design-time: a form without a close box (set in the constructor).
  bool HasCloseBox() const { return closeBox_; }
  void SetCloseBox(bool hasCloseBox) { closeBox_ = hasCloseBox; }
  // Design-time: vbStartUpScreen for a form that opens centred on the screen; raises 380
  // for a value that is none of the four.
  int StartUpPosition() const { return startUpPosition_; }
  void SetStartUpPosition(int position);
  bool IsCentred() const { return startUpPosition_ == vbStartUpScreen; }
  // Cosmetic: loads the form like any touch, there is nothing to repaint.
  void Refresh() { Touch(); }

  Control* FindControl(std::string_view name) const;  // by name, ignoring ASCII case
  const std::vector<Control*>& Controls() const { return controls_; }
  std::vector<Control*> TabOrder() const;
  // Design-time tab order; the controls not listed follow in declaration order.
  void SetTabOrder(std::initializer_list<Control*> order);
  // The same for an order worked out at run time (a dialog built from a description).
  void SetTabOrder(const std::vector<Control*>& order);
  Control* ActiveControl() const { return focused_; }
  // The default button (Enter) and cancel button (Esc), when usable.
  Control* DefaultButton() const;
  Control* CancelButton() const;

  // Focus moves as a person makes them: LostFocus of the control left, then GotFocus of the
  // one entered. Handlers may move the focus again; the last request wins.
  void MoveFocus(Control& to);
  // Fires the Activate that is due because another form of ours closed back to this one.
  // Drivers call it before they wait for the next action.
  void ResumeActive();

 protected:
  // The design-time state of the controls and caption; runs on every Load.
  virtual void Design() {}
  virtual void Form_Initialize() {}
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_QueryUnload(int& cancel, int unloadMode) {
    (void)cancel;
    (void)unloadMode;
  }
  virtual void Form_Unload(int& cancel) { (void)cancel; }

 private:
  friend class Control;
  void Register(Control* control);
  void Unregister(Control* control);
  void Touch();
  bool UnloadWith(int unloadMode);
  void FinishUnload();
  void Activate();
  void LeaveScreen();
  void FocusFirst();

  std::string name_;
  std::string caption_;
  std::vector<Control*> controls_;
  Control* focused_ = nullptr;
  Control* focusRequest_ = nullptr;
  int focusDepth_ = 0;
  bool closeBox_ = true;
  int startUpPosition_ = vbStartUpWindowsDefault;
  bool initialized_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  bool showing_ = false;
  bool modal_ = false;
  bool activatePending_ = false;
};

// The default instance of a form class, as the commands address it: `FrmPart::Instance()`.
template <class F>
class FormOf : public Form {
 public:
  static F& Instance() {
    static F instance;
    return instance;
  }

 protected:
  using Form::Form;
};

// The forms showing now, bottom to top; the last is the active one.
const std::vector<Form*>& OpenForms();
// The same forms in the order they went on screen; bringing one to the front keeps its place.
const std::vector<Form*>& OpenFormsByOpening();
Form* ActiveForm();
Form* FindOpenForm(std::string_view name);

}  // namespace kv::forms
