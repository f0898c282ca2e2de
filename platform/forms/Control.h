#pragma once
// The base of every control on a form: name, container, enabled/visible, colours, focus and
// the events most controls raise. Touching any member loads the owning form first, so a
// caller may fill a dialog before showing it and Form_Load still runs before the fills.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kv::forms {

class Form;
class Control;
class Frame;

// A handler slot: the form wires its handlers in its constructor
// (`CmdOK.Click = [this] { CmdOK_Click(); };`); an unset slot does nothing.
template <class... Args>
class Event {
 public:
  Event& operator=(std::function<void(Args...)> handler) {
    handler_ = std::move(handler);
    return *this;
  }
  void operator()(Args... args) const {
    if (handler_) handler_(args...);
  }
  explicit operator bool() const { return static_cast<bool>(handler_); }

 private:
  std::function<void(Args...)> handler_;
};

enum class ControlKind {
  Label, TextBox, ComboBox, ListBox, OptionButton, CheckBox, Frame, Image, CommandButton,
  ListView, TreeView, ImageList, StatusBar, TabStrip, Menu, FolderTree
};
const char* KindName(ControlKind kind);

// VB colour constants the dialogs use.
inline constexpr int32_t vbBlack = 0x000000;
inline constexpr int32_t vbRed = 0x0000FF;
inline constexpr int32_t vbWhite = 0xFFFFFF;

// Where a control sits: directly on a form, inside a frame, (menu items) under a menu, or on
// one page of a tab strip (`{TabMain, 2}`: shown only while tab 2 is the selected one).
struct Place {
  Place(Form* form);  // NOLINT: implicit so `{this, "Name"}` reads like the designer's layout
  Place(Control& container);  // NOLINT
  Place(Control& container, int tabPage);
  Form* form;
  Control* container;
  int tabPage = 0;
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  const std::string& Name() const { return name_; }
  ControlKind Kind() const { return kind_; }
  const char* TypeName() const { return KindName(kind_); }
  Form& Parent() const { return *owner_; }
  Control* Container() const { return container_; }

  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  int32_t ForeColor() const;
  void SetForeColor(int32_t colour);
  int32_t BackColor() const;
  void SetBackColor(int32_t colour);
  bool FontBold() const;
  void SetFontBold(bool bold);
  const std::string& Tag() const;
  void SetTag(std::string tag);
  int TabIndex() const { return tabIndex_; }
  // The tab page it sits on (from 1), 0 when it is not on a page.
  int TabPage() const { return tabPage_; }
  // Cosmetic: the model has nothing to repaint.
  void Refresh() const { Touch(); }

  // Moves the focus here (LostFocus of the control left, then GotFocus); raises 5 when the
  // control cannot take the focus, as VB does.
  void SetFocus();
  bool HasFocus() const;

  Event<> Click;
  Event<> DblClick;
  Event<> GotFocus;
  Event<> LostFocus;
  Event<int&> KeyPress;                            // set the key to 0 to drop it
  Event<int, int, double, double> MouseDown;       // button, shift, x, y

  // Model questions for drivers; they never load the form.
  bool IsUsable() const;  // enabled and visible, and so is every container up the chain
  bool IsEnabledChain() const;
  bool IsVisibleChain() const;
  virtual bool CanTakeFocus() const { return false; }
  // The value part of the control as a driver shows it: caption, text, check state ...
  virtual std::string Describe() const = 0;
  // Extra lines (list entries, rows, nodes) shown under the control.
  virtual std::vector<std::string> DescribeItems() const { return {}; }

 protected:
  Control(Place place, std::string name, ControlKind kind);
  // Loads the owning form if it is not loaded yet.
  void Touch() const;
  // Back to the blank state before the form's Design() runs again.
  virtual void ResetState() = 0;

 private:
  friend class Form;
  struct BaseState {
    bool enabled = true;
    bool visible = true;
    int32_t foreColor = vbBlack;
    int32_t backColor = vbWhite;
    bool fontBold = false;
    std::string tag;
  };
  void ResetAll();

  Form* owner_;
  Control* container_;
  std::string name_;
  ControlKind kind_;
  int tabIndex_ = 0;
  int tabPage_ = 0;
  BaseState base_;
};

}  // namespace kv::forms
