#include "platform/forms/Actions.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextUtil.h"
#include "platform/forms/Views.h"

namespace kv::forms {
namespace {
constexpr int kErrInvalidPropertyValue = 380;

constexpr std::string_view kDialogVerbs[] = {
    "dialog", "set",   "choose", "check", "option", "click", "dblclick", "mousedown", "key",
    "focus",  "node",  "collapse", "expand", "row", "tab",  "select", "menu",    "close",
    "paste"};
constexpr std::string_view kBoxVerbs[] = {"answer", "file", "folder", "input", "cancel"};

std::string FirstWord(std::string_view s, std::string* rest) {
  const std::string t = detail::Trim(s);
  const size_t blank = t.find_first_of(" \t");
  if (rest) *rest = blank == std::string::npos ? std::string() : detail::Trim(t.substr(blank));
  return t.substr(0, blank);
}

std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  const auto* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
  return v;
}

class Applier {
 public:
  Applier(Form& form, const Action& a) : form_(form), a_(a) {}

  void Run();

 private:
  [[noreturn]] void Refuse(int number, const std::string& what) const {
    throw ActionRefused(number, form_.Name() + ": " + what);
  }
  [[noreturn]] void RefuseControl(int number, const Control& c, const std::string& what) const {
    throw ActionRefused(number, form_.Name() + "." + c.Name() + " " + what);
  }

  Control& Resolve() const {
    if (a_.target.empty()) Refuse(vb::kErrInvalidCall, "'" + a_.verb + "' needs a control name");
    Control* c = form_.FindControl(a_.target);
    if (!c) Refuse(vb::kErrNoSuchMember, "there is no control named " + a_.target);
    if (!c->IsVisibleChain()) RefuseControl(vb::kErrInvalidCall, *c, "is not visible");
    if (!c->IsEnabledChain()) RefuseControl(vb::kErrInvalidCall, *c, "is disabled");
    return *c;
  }

  template <class T>
  T& As(Control& c, ControlKind kind) const {
    if (c.Kind() != kind)
      RefuseControl(vb::kErrNoSuchMember, c,
                    std::string("is a ") + c.TypeName() + "; '" + a_.verb + "' needs a " +
                        KindName(kind));
    return static_cast<T&>(c);
  }

  int Index(const Control& c, std::string_view arg, int first, int count, const char* what) const {
    auto n = ParseInt(arg);
    if (!n)
      RefuseControl(kErrInvalidPropertyValue, c,
                    "'" + a_.verb + "' needs a number, not \"" + std::string(arg) + "\"");
    if (*n < first || *n >= first + count)
      RefuseControl(kErrInvalidPropertyValue, c,
                    "has " + std::to_string(count) + " " + what + "; " + std::to_string(*n) +
                        " is out of range");
    return *n;
  }

  void Log(const std::string& shown) const { Record("action", form_.Name() + ": " + shown); }
  void Log() const { Log(a_.text); }

  // Focus first, as a click or a tab does; false when the handlers closed the form.
  bool Focus(Control& c) const {
    if (c.CanTakeFocus()) form_.MoveFocus(c);
    return form_.IsLoaded();
  }

  void Set();
  void Paste();
  void Choose();
  void Click();
  void DblClick();
  void Key();
  void Select();

  Form& form_;
  const Action& a_;
};

void Applier::Run() {
  const std::string& v = a_.verb;
  if (v == "set") return Set();
  if (v == "paste") return Paste();
  if (v == "choose") return Choose();
  if (v == "click") return Click();
  if (v == "dblclick") return DblClick();
  if (v == "key") return Key();
  if (v == "select") return Select();
  if (v == "close") {
    if (!form_.HasCloseBox()) Refuse(vb::kErrInvalidCall, "the form has no close box");
    Log();
    form_.CloseBox();
    return;
  }
  if (v == "menu") {
    auto& m = As<Menu>(Resolve(), ControlKind::Menu);
    if (m.IsSeparator()) RefuseControl(vb::kErrInvalidCall, m, "is a separator");
    Log();
    m.Click();
    return;
  }
  if (v == "check") {
    auto& c = As<CheckBox>(Resolve(), ControlKind::CheckBox);
    const int value = Index(c, a_.argument, 0, 3, "states");
    Log();
    if (Focus(c)) c.SetValue(value);
    return;
  }
  if (v == "option") {
    auto& o = As<OptionButton>(Resolve(), ControlKind::OptionButton);
    Log();
    if (Focus(o)) o.SetValue(true);
    return;
  }
  if (v == "focus") {
    Control& c = Resolve();
    if (!c.CanTakeFocus()) RefuseControl(vb::kErrInvalidCall, c, "cannot take the focus");
    Log();
    form_.MoveFocus(c);
    return;
  }
  if (v == "mousedown") {
    Control& c = Resolve();
    Log();
    if (Focus(c)) c.MouseDown(1, 0, 0.0, 0.0);
    return;
  }
  if (v == "node" || v == "collapse" || v == "expand") {
    auto& t = As<TreeView>(Resolve(), ControlKind::TreeView);
    if (!t.FindNode(a_.argument))
      RefuseControl(kErrInvalidPropertyValue, t, "has no node \"" + a_.argument + "\"");
    Log();
    if (!Focus(t)) return;
    if (v == "node") t.ClickNode(a_.argument);
    else if (v == "expand") t.ExpandNode(a_.argument);
    else t.CollapseNode(a_.argument);
    return;
  }
  if (v == "row") {
    auto& l = As<ListView>(Resolve(), ControlKind::ListView);
    const int row = Index(l, a_.argument, 1, l.ItemCount(), "rows");
    Log();
    if (Focus(l)) l.ClickRow(row);
    return;
  }
  if (v == "tab") {
    auto& t = As<TabStrip>(Resolve(), ControlKind::TabStrip);
    const int tab = Index(t, a_.argument, 1, t.TabCount(), "tabs");
    Log();
    if (Focus(t)) t.SetSelectedTab(tab);
    return;
  }
  Refuse(vb::kErrInvalidCall, "'" + a_.verb + "' is not a dialog action (type help for the list)");
}

void Applier::Set() {
  Control& c = Resolve();
  if (c.Kind() == ControlKind::TextBox) {
    auto& t = static_cast<TextBox&>(c);
    if (t.Locked()) RefuseControl(vb::kErrInvalidCall, t, "is locked");
    Log(t.IsPassword() ? "set " + t.Name() + " (hidden)" : a_.text);
    if (!Focus(t)) return;
    t.SelectAll();
    if (a_.argument.empty()) t.TypeKey(vbKeyBack);
    else t.TypeText(a_.argument);
    return;
  }
  if (c.Kind() == ControlKind::FolderTree) {
    auto& tree = static_cast<FolderTree&>(c);
    if (a_.argument.empty()) RefuseControl(vb::kErrInvalidCall, tree, "needs a folder path");
    Log();
    if (Focus(tree)) tree.ChooseFolder(a_.argument);
    return;
  }
  if (c.Kind() != ControlKind::TextBox && c.Kind() != ControlKind::ComboBox)
    RefuseControl(vb::kErrNoSuchMember, c,
                  std::string("is a ") + c.TypeName() +
                      "; 'set' needs a TextBox, ComboBox or FolderTree");
  auto& cbo = static_cast<ComboBox&>(c);
  if (cbo.IsListOnly())
    RefuseControl(vb::kErrInvalidCall, cbo, "is a list-only combo box; pick an entry with choose");
  Log();
  if (!Focus(cbo)) return;
  cbo.SelectAll();
  if (a_.argument.empty()) cbo.TypeKey(vbKeyBack);
  else cbo.TypeText(a_.argument);
}

void Applier::Paste() {
  Control& c = Resolve();
  if (c.Kind() == ControlKind::TextBox) {
    auto& t = static_cast<TextBox&>(c);
    if (t.Locked()) RefuseControl(vb::kErrInvalidCall, t, "is locked");
    Log(t.IsPassword() ? "paste " + t.Name() + " (hidden)" : a_.text);
    if (!Focus(t)) return;
    t.SelectAll();
    t.Paste(a_.argument);
    return;
  }
  if (c.Kind() != ControlKind::ComboBox)
    RefuseControl(vb::kErrNoSuchMember, c,
                  std::string("is a ") + c.TypeName() + "; 'paste' needs a TextBox or ComboBox");
  auto& cbo = static_cast<ComboBox&>(c);
  if (cbo.IsListOnly())
    RefuseControl(vb::kErrInvalidCall, cbo, "is a list-only combo box; pick an entry with choose");
  Log();
  if (!Focus(cbo)) return;
  cbo.SelectAll();
  cbo.Paste(a_.argument);
}

void Applier::Choose() {
  Control& c = Resolve();
  if (c.Kind() != ControlKind::ComboBox && c.Kind() != ControlKind::ListBox)
    RefuseControl(vb::kErrNoSuchMember, c,
                  std::string("is a ") + c.TypeName() + "; 'choose' needs a ComboBox or ListBox");
  const bool combo = c.Kind() == ControlKind::ComboBox;
  auto* cbo = combo ? static_cast<ComboBox*>(&c) : nullptr;
  auto* lst = combo ? nullptr : static_cast<ListBox*>(&c);
  const int count = combo ? cbo->ListCount() : lst->ListCount();
  int index = -1;
  if (!a_.argument.empty() && a_.argument[0] == '#') {
    index = Index(c, std::string_view(a_.argument).substr(1), 0, count, "entries");
  } else {
    for (int i = 0; i < count && index < 0; ++i)
      if ((combo ? cbo->List(i) : lst->List(i)) == a_.argument) index = i;
    if (index < 0)
      RefuseControl(kErrInvalidPropertyValue, c, "has no entry \"" + a_.argument + "\"");
  }
  Log();
  if (!Focus(c)) return;
  if (combo) {
    cbo->SetListIndex(index);
  } else if (lst->MultiSelect() == vbMultiSelectNone) {
    lst->SetListIndex(index);
  } else {
    lst->SelectRows({index});
  }
}

void Applier::Click() {
  Control& c = Resolve();
  switch (c.Kind()) {
    case ControlKind::OptionButton:
      Log();
      if (Focus(c)) static_cast<OptionButton&>(c).SetValue(true);
      return;
    case ControlKind::CheckBox: {
      auto& chk = static_cast<CheckBox&>(c);
      Log();
      if (Focus(chk)) chk.SetValue(chk.Value() == vbChecked ? vbUnchecked : vbChecked);
      return;
    }
    case ControlKind::ListView:
    case ControlKind::TreeView:
    case ControlKind::TabStrip:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
      RefuseControl(vb::kErrInvalidCall, c,
                    std::string("is a ") + c.TypeName() +
                        "; use choose, select, row, node or tab to pick in it");
    case ControlKind::Menu:
      RefuseControl(vb::kErrInvalidCall, c, "is a menu item; use menu");
    default:
      break;
  }
  Log();
  // The control left loses the focus before the button's Click runs.
  if (!Focus(c)) return;
  if (c.IsUsable()) c.Click();
}

void Applier::DblClick() {
  Control& c = Resolve();
  if (c.Kind() == ControlKind::ListBox) {
    auto& l = static_cast<ListBox&>(c);
    const int i = Index(l, a_.argument, 0, l.ListCount(), "entries");
    Log();
    if (!Focus(l)) return;
    l.SetListIndex(i);
    if (form_.IsLoaded()) l.DblClick();
    return;
  }
  if (c.Kind() == ControlKind::ListView) {
    auto& l = static_cast<ListView&>(c);
    const int row = Index(l, a_.argument, 1, l.ItemCount(), "rows");
    Log();
    if (!Focus(l)) return;
    l.ClickRow(row);
    if (form_.IsLoaded()) l.DblClick();
    return;
  }
  Log();
  if (Focus(c)) c.DblClick();
}

void Applier::Key() {
  Control& c = Resolve();
  int key = 0;
  if (auto n = ParseInt(a_.argument); n && *n > 0 && *n < 0x110000) key = *n;
  else key = detail::SingleChar(a_.argument);
  if (key <= 0)
    RefuseControl(kErrInvalidPropertyValue, c,
                  "'key' needs a key code or one character, not \"" + a_.argument + "\"");
  const bool hidden = c.Kind() == ControlKind::TextBox && static_cast<TextBox&>(c).IsPassword();
  Log(hidden ? "key " + c.Name() + " (hidden)" : a_.text);
  if (!Focus(c)) return;
  const bool multiLine = c.Kind() == ControlKind::TextBox && static_cast<TextBox&>(c).MultiLine();
  // Enter and Esc go to the default and cancel buttons before the box sees them; a button
  // with the focus takes Enter itself.
  if (key == vbKeyReturn && !multiLine && c.Kind() != ControlKind::CommandButton)
    if (Control* b = form_.DefaultButton()) return b->Click();
  if (key == vbKeyEscape)
    if (Control* b = form_.CancelButton()) return b->Click();
  if (key == vbKeyTab) {
    auto order = form_.TabOrder();
    auto it = std::find(order.begin(), order.end(), &c);
    for (size_t step = 1; step <= order.size(); ++step) {
      Control* next = order[(static_cast<size_t>(it - order.begin()) + step) % order.size()];
      if (next->CanTakeFocus() && next->IsUsable()) return form_.MoveFocus(*next);
    }
    return;
  }
  switch (c.Kind()) {
    case ControlKind::TextBox: return static_cast<TextBox&>(c).TypeKey(key);
    case ControlKind::ComboBox: return static_cast<ComboBox&>(c).TypeKey(key);
    default: {
      int k = key;
      c.KeyPress(k);
      if (form_.IsLoaded() && c.Kind() == ControlKind::CommandButton &&
          (k == vbKeyReturn || k == vbKeySpace))
        c.Click();
    }
  }
}

void Applier::Select() {
  auto& l = As<ListBox>(Resolve(), ControlKind::ListBox);
  std::vector<int> rows;
  std::istringstream in(a_.argument);
  for (std::string word; in >> word;) rows.push_back(Index(l, word, 0, l.ListCount(), "entries"));
  if (rows.size() > 1 && l.MultiSelect() == vbMultiSelectNone)
    RefuseControl(vb::kErrInvalidCall, l, "takes one row at a time");
  Log();
  if (Focus(l)) l.SelectRows(rows);
}
}  // namespace

Action ParseAction(std::string_view line) {
  Action a;
  a.text = detail::Trim(line);
  std::string rest;
  a.verb = detail::Lower(FirstWord(a.text, &rest));
  a.target = FirstWord(rest, &a.argument);
  if (a.verb == "input" || a.verb == "file" || a.verb == "folder") {
    a.argument = rest;  // a path or a text may hold blanks
    a.target.clear();
  }
  return a;
}

bool IsDialogVerb(std::string_view verb) {
  return std::find(std::begin(kDialogVerbs), std::end(kDialogVerbs), verb) != std::end(kDialogVerbs);
}

bool IsBoxVerb(std::string_view verb) {
  return std::find(std::begin(kBoxVerbs), std::end(kBoxVerbs), verb) != std::end(kBoxVerbs);
}

void ApplyAction(Form& form, const Action& action) { Applier(form, action).Run(); }

std::string ActionHelp() {
  return "Dialog actions:\n"
         "  dialog FORM           check which form is showing\n"
         "  set CTRL TEXT         type TEXT into a text box or editable combo box\n"
         "  set CTRL PATH         pick the folder PATH in a folder tree\n"
         "  paste CTRL TEXT       paste TEXT over a box's text (no key rewriting)\n"
         "  choose CTRL TEXT      pick the entry TEXT of a combo or list box\n"
         "  choose CTRL #N        pick entry N (counting from 0)\n"
         "  check CTRL 0|1|2      set a check box\n"
         "  option CTRL           select an option button\n"
         "  click CTRL            click a button, image, label or check box\n"
         "  dblclick CTRL [N]     double-click (entry N of a list, row N of a list view)\n"
         "  mousedown CTRL        press the mouse on a control\n"
         "  key CTRL CODE         press a key (13 Enter, 27 Esc, 9 Tab, 8 Backspace, or a character)\n"
         "  focus CTRL            move the focus\n"
         "  select CTRL N M ...   select entries of a multi-select list\n"
         "  node CTRL KEY         click a tree node;  collapse / expand CTRL KEY  fold it\n"
         "  row CTRL N            click row N of a list view (from 1)\n"
         "  tab CTRL N            switch to tab N (from 1)\n"
         "  menu CTRL             choose a menu item\n"
         "  close                 the window's close box\n"
         "Message boxes: answer ok|cancel|yes|no|retry|ignore|abort (Enter takes the default)\n"
         "File dialogs: file PATH, folder PATH, cancel.  Input boxes: input TEXT, cancel\n"
         "Also: show (draw the form again), forms (the open forms), help\n";
}

}  // namespace kv::forms
