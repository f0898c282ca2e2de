#include "platform/forms/Controls.h"

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/TextUtil.h"
#include "platform/vb/Error.h"

namespace kv::forms {
namespace {
constexpr int kErrInvalidPropertyValue = 380;
constexpr int kErrInvalidPropertyIndex = 381;
constexpr int kErrTextReadOnly = 383;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

[[noreturn]] void Fail(const Control& c, int number, const std::string& what) {
  throw vb::Error(number, c.Parent().Name() + "." + c.Name() + ": " + what);
}

std::string JoinChars(const std::vector<std::string>& chars, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < chars.size(); ++i) out += chars[i];
  return out;
}

// The character a key code stands for when it is typed into a box; empty for control keys.
std::string KeyText(int key, bool multiLine) {
  if (key == vbKeyReturn) return multiLine ? "\r\n" : std::string();
  if (key < 32) return {};
  return detail::EncodeChar(key);
}
}  // namespace

// ---- EditText ----------------------------------------------------------------------------

namespace detail {
void EditText::Assign(std::string value) {
  text = std::move(value);
  selStart = 0;
  selLength = 0;
}

void EditText::SelectAll() {
  selStart = 0;
  selLength = CharCount(text);
}

bool EditText::Insert(const std::string& ch) {
  auto chars = SplitChars(text);
  const int n = static_cast<int>(chars.size());
  const int start = std::clamp(selStart, 0, n);
  const int len = std::clamp(selLength, 0, n - start);
  if (maxLength > 0 && n - len + CharCount(ch) > maxLength) return false;
  text = JoinChars(chars, 0, start) + ch + JoinChars(chars, start + len, chars.size());
  selStart = start + CharCount(ch);
  selLength = 0;
  return true;
}

bool EditText::Backspace() {
  auto chars = SplitChars(text);
  const int n = static_cast<int>(chars.size());
  int start = std::clamp(selStart, 0, n);
  int len = std::clamp(selLength, 0, n - start);
  if (len == 0) {
    if (start == 0) return false;
    --start;
    len = 1;
  }
  text = JoinChars(chars, 0, start) + JoinChars(chars, start + len, chars.size());
  selStart = start;
  selLength = 0;
  return true;
}
}  // namespace detail

// ---- Label -------------------------------------------------------------------------------

Label::Label(Place place, std::string name) : Control(place, std::move(name), ControlKind::Label) {}
const std::string& Label::Caption() const {
  Touch();
  return caption_;
}
void Label::SetCaption(std::string caption) {
  Touch();
  caption_ = std::move(caption);
}
std::string Label::Describe() const { return Quoted(caption_); }

// ---- TextBox -----------------------------------------------------------------------------

TextBox::TextBox(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::TextBox) {}

void TextBox::ResetState() {
  edit_ = {};
  locked_ = false;
  multiLine_ = false;
  passwordChar_.clear();
}

const std::string& TextBox::Text() const {
  Touch();
  return edit_.text;
}
void TextBox::SetText(std::string text) {
  Touch();
  if (edit_.maxLength > 0) {
    auto chars = detail::SplitChars(text);
    if (static_cast<int>(chars.size()) > edit_.maxLength)
      text = JoinChars(chars, 0, static_cast<size_t>(edit_.maxLength));
  }
  const bool changed = text != edit_.text;
  edit_.Assign(std::move(text));
  if (changed) Change();
}
bool TextBox::Locked() const {
  Touch();
  return locked_;
}
void TextBox::SetLocked(bool locked) {
  Touch();
  locked_ = locked;
}
bool TextBox::MultiLine() const {
  Touch();
  return multiLine_;
}
void TextBox::SetMultiLine(bool multiLine) {
  Touch();
  multiLine_ = multiLine;
}
const std::string& TextBox::PasswordChar() const {
  Touch();
  return passwordChar_;
}
void TextBox::SetPasswordChar(std::string passwordChar) {
  Touch();
  if (detail::CharCount(passwordChar) > 1)
    Fail(*this, kErrInvalidPropertyValue, "PasswordChar is one character or none");
  passwordChar_ = std::move(passwordChar);
}
int TextBox::MaxLength() const {
  Touch();
  return edit_.maxLength;
}
void TextBox::SetMaxLength(int maxLength) {
  Touch();
  if (maxLength < 0) Fail(*this, kErrInvalidPropertyValue, "MaxLength cannot be negative");
  edit_.maxLength = maxLength;
}
int TextBox::SelStart() const {
  Touch();
  return edit_.selStart;
}
void TextBox::SetSelStart(int start) {
  Touch();
  if (start < 0) Fail(*this, kErrInvalidPropertyValue, "SelStart cannot be negative");
  edit_.selStart = std::min(start, detail::CharCount(edit_.text));
  edit_.selLength = 0;
}
int TextBox::SelLength() const {
  Touch();
  return edit_.selLength;
}
void TextBox::SetSelLength(int length) {
  Touch();
  if (length < 0) Fail(*this, kErrInvalidPropertyValue, "SelLength cannot be negative");
  edit_.selLength = std::min(length, detail::CharCount(edit_.text) - edit_.selStart);
}
std::string TextBox::SelText() const {
  Touch();
  auto chars = detail::SplitChars(edit_.text);
  return JoinChars(chars, static_cast<size_t>(edit_.selStart),
                   static_cast<size_t>(edit_.selStart + edit_.selLength));
}
void TextBox::SelectAll() {
  Touch();
  edit_.SelectAll();
}

void TextBox::TypeKey(int key) {
  Touch();
  int k = key;
  KeyPress(k);
  if (!Parent().IsLoaded() || k == 0 || locked_) return;
  if (k == vbKeyBack) {
    if (edit_.Backspace()) Change();
    return;
  }
  const std::string ch = KeyText(k, multiLine_);
  if (!ch.empty() && edit_.Insert(ch)) Change();
}

void TextBox::TypeText(std::string_view text) {
  for (const auto& ch : detail::SplitChars(text)) {
    if (!Parent().IsLoaded()) return;
    TypeKey(detail::SingleChar(ch));
  }
}

std::string TextBox::DisplayText() const {
  if (passwordChar_.empty()) return edit_.text;
  std::string out;
  for (int i = detail::CharCount(edit_.text); i > 0; --i) out += passwordChar_;
  return out;
}

std::string TextBox::Describe() const {
  std::string d = Quoted(DisplayText());
  if (locked_) d += " (locked)";
  if (multiLine_) d += " (multi-line)";
  return d;
}

// ---- ComboBox ----------------------------------------------------------------------------

ComboBox::ComboBox(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::ComboBox) {}

void ComboBox::ResetState() {
  style_ = vbComboDropdown;
  items_.clear();
  data_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  edit_ = {};
}

void ComboBox::CheckIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size()))
    Fail(*this, kErrInvalidPropertyIndex,
         "index " + std::to_string(index) + " is outside the list of " +
             std::to_string(items_.size()) + " entries");
}

int ComboBox::Style() const {
  Touch();
  return style_;
}
void ComboBox::SetStyle(int style) {
  Touch();
  if (style < vbComboDropdown || style > vbComboDropdownList)
    Fail(*this, kErrInvalidPropertyValue, "Style is 0, 1 or 2");
  style_ = style;
}

void ComboBox::AddItem(std::string item, int index) {
  Touch();
  const int n = static_cast<int>(items_.size());
  if (index < -1 || index > n) Fail(*this, vb::kErrInvalidCall, "AddItem index out of range");
  const int at = index < 0 ? n : index;
  items_.insert(items_.begin() + at, std::move(item));
  data_.insert(data_.begin() + at, 0);
  if (listIndex_ >= at) ++listIndex_;
  newIndex_ = at;
}

void ComboBox::RemoveItem(int index) {
  Touch();
  if (index < 0 || index >= static_cast<int>(items_.size()))
    Fail(*this, vb::kErrInvalidCall, "RemoveItem index out of range");
  items_.erase(items_.begin() + index);
  data_.erase(data_.begin() + index);
  if (listIndex_ == index) {
    listIndex_ = -1;
    if (IsListOnly()) edit_.Assign({});
  } else if (listIndex_ > index) {
    --listIndex_;
  }
}

void ComboBox::Clear() {
  Touch();
  items_.clear();
  data_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  edit_.Assign({});
}

std::string ComboBox::List(int index) const {
  Touch();
  // VB answers "" for an index past the end of a combo's List instead of raising.
  if (index < 0 || index >= static_cast<int>(items_.size())) return {};
  return items_[static_cast<size_t>(index)];
}
void ComboBox::SetList(int index, std::string item) {
  Touch();
  CheckIndex(index);
  items_[static_cast<size_t>(index)] = std::move(item);
  if (index == listIndex_) edit_.Assign(items_[static_cast<size_t>(index)]);
}
int ComboBox::ListCount() const {
  Touch();
  return static_cast<int>(items_.size());
}
int ComboBox::ListIndex() const {
  Touch();
  return listIndex_;
}
void ComboBox::SetListIndex(int index) {
  Touch();
  if (index < -1 || index >= static_cast<int>(items_.size()))
    Fail(*this, kErrInvalidPropertyValue,
         "ListIndex " + std::to_string(index) + " is outside the list of " +
             std::to_string(items_.size()) + " entries");
  const bool changed = index != listIndex_;
  listIndex_ = index;
  edit_.Assign(index >= 0 ? items_[static_cast<size_t>(index)] : std::string());
  if (index >= 0 || changed) Click();
}
const std::string& ComboBox::Text() const {
  Touch();
  return edit_.text;
}
void ComboBox::SetText(std::string text) {
  Touch();
  const int match = FindItem(text);
  if (IsListOnly()) {
    if (match < 0 && !text.empty())
      Fail(*this, kErrTextReadOnly, "a list-only combo box takes one of its entries, not " +
                                        Quoted(text));
    listIndex_ = match;
    edit_.Assign(std::move(text));
    return;
  }
  const bool changed = text != edit_.text;
  listIndex_ = match;
  edit_.Assign(std::move(text));
  if (changed) Change();
}
int32_t ComboBox::ItemData(int index) const {
  Touch();
  CheckIndex(index);
  return data_[static_cast<size_t>(index)];
}
void ComboBox::SetItemData(int index, int32_t data) {
  Touch();
  CheckIndex(index);
  data_[static_cast<size_t>(index)] = data;
}
int ComboBox::NewIndex() const {
  Touch();
  return newIndex_;
}
int ComboBox::FindItem(std::string_view text) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == text) return static_cast<int>(i);
  return -1;
}
void ComboBox::SelectAll() {
  Touch();
  edit_.SelectAll();
}

void ComboBox::TypeKey(int key) {
  Touch();
  int k = key;
  KeyPress(k);
  if (!Parent().IsLoaded() || k == 0) return;
  if (IsListOnly()) {
    const std::string ch = KeyText(k, false);
    if (ch.empty() || items_.empty()) return;
    const int n = static_cast<int>(items_.size());
    for (int step = 1; step <= n; ++step) {
      const int i = (listIndex_ + step + n) % n;
      if (detail::StartsWithNoCase(items_[static_cast<size_t>(i)], ch)) {
        SetListIndex(i);
        return;
      }
    }
    return;
  }
  bool changed = false;
  if (k == vbKeyBack) {
    changed = edit_.Backspace();
  } else {
    const std::string ch = KeyText(k, false);
    changed = !ch.empty() && edit_.Insert(ch);
  }
  if (!changed) return;
  listIndex_ = FindItem(edit_.text);
  Change();
}

void ComboBox::TypeText(std::string_view text) {
  for (const auto& ch : detail::SplitChars(text)) {
    if (!Parent().IsLoaded()) return;
    TypeKey(detail::SingleChar(ch));
  }
}

std::string ComboBox::Describe() const {
  std::string d = Quoted(edit_.text);
  if (listIndex_ >= 0) d += " #" + std::to_string(listIndex_);
  if (IsListOnly()) d += " (list only)";
  return d;
}

std::vector<std::string> ComboBox::DescribeItems() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < items_.size(); ++i)
    out.push_back(std::string(static_cast<int>(i) == listIndex_ ? "* #" : "  #") +
                  std::to_string(i) + " " + items_[i]);
  return out;
}

// ---- ListBox -----------------------------------------------------------------------------

ListBox::ListBox(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::ListBox) {}

void ListBox::ResetState() {
  multiSelect_ = vbMultiSelectNone;
  items_.clear();
  data_.clear();
  selected_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  horizontalExtent_ = 0;
}

void ListBox::CheckIndex(int index, int errorNumber) const {
  if (index < 0 || index >= static_cast<int>(items_.size()))
    Fail(*this, errorNumber,
         "index " + std::to_string(index) + " is outside the list of " +
             std::to_string(items_.size()) + " entries");
}

int ListBox::MultiSelect() const {
  Touch();
  return multiSelect_;
}
void ListBox::SetMultiSelect(int mode) {
  Touch();
  if (mode < vbMultiSelectNone || mode > vbMultiSelectExtended)
    Fail(*this, kErrInvalidPropertyValue, "MultiSelect is 0, 1 or 2");
  multiSelect_ = mode;
}

void ListBox::AddItem(std::string item, int index) {
  Touch();
  const int n = static_cast<int>(items_.size());
  if (index < -1 || index > n) Fail(*this, vb::kErrInvalidCall, "AddItem index out of range");
  const int at = index < 0 ? n : index;
  items_.insert(items_.begin() + at, std::move(item));
  data_.insert(data_.begin() + at, 0);
  selected_.insert(selected_.begin() + at, false);
  if (listIndex_ >= at) ++listIndex_;
  newIndex_ = at;
}

void ListBox::RemoveItem(int index) {
  Touch();
  CheckIndex(index, vb::kErrInvalidCall);
  items_.erase(items_.begin() + index);
  data_.erase(data_.begin() + index);
  selected_.erase(selected_.begin() + index);
  if (listIndex_ == index) listIndex_ = -1;
  else if (listIndex_ > index) --listIndex_;
}

void ListBox::Clear() {
  Touch();
  items_.clear();
  data_.clear();
  selected_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
}

std::string ListBox::List(int index) const {
  Touch();
  if (index < 0 || index >= static_cast<int>(items_.size())) return {};
  return items_[static_cast<size_t>(index)];
}
void ListBox::SetList(int index, std::string item) {
  Touch();
  CheckIndex(index, kErrInvalidPropertyIndex);
  items_[static_cast<size_t>(index)] = std::move(item);
}
int ListBox::ListCount() const {
  Touch();
  return static_cast<int>(items_.size());
}
int ListBox::ListIndex() const {
  Touch();
  return listIndex_;
}
void ListBox::SetListIndex(int index) {
  Touch();
  if (index < -1 || index >= static_cast<int>(items_.size()))
    Fail(*this, kErrInvalidPropertyValue,
         "ListIndex " + std::to_string(index) + " is outside the list of " +
             std::to_string(items_.size()) + " entries");
  const bool changed = index != listIndex_;
  listIndex_ = index;
  if (multiSelect_ != vbMultiSelectSimple) {
    std::fill(selected_.begin(), selected_.end(), false);
    if (index >= 0) selected_[static_cast<size_t>(index)] = true;
  }
  if (index >= 0 || changed) Click();
}
bool ListBox::Selected(int index) const {
  Touch();
  CheckIndex(index, kErrInvalidPropertyIndex);
  return selected_[static_cast<size_t>(index)];
}
void ListBox::SetSelected(int index, bool selected) {
  Touch();
  CheckIndex(index, kErrInvalidPropertyIndex);
  if (selected_[static_cast<size_t>(index)] == selected) return;
  if (multiSelect_ == vbMultiSelectNone) {
    std::fill(selected_.begin(), selected_.end(), false);
    listIndex_ = selected ? index : -1;
  } else {
    listIndex_ = index;
  }
  selected_[static_cast<size_t>(index)] = selected;
  Click();
}
int ListBox::SelCount() const {
  Touch();
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}
std::string ListBox::Text() const {
  Touch();
  return listIndex_ >= 0 ? items_[static_cast<size_t>(listIndex_)] : std::string();
}
int32_t ListBox::ItemData(int index) const {
  Touch();
  CheckIndex(index, kErrInvalidPropertyIndex);
  return data_[static_cast<size_t>(index)];
}
void ListBox::SetItemData(int index, int32_t data) {
  Touch();
  CheckIndex(index, kErrInvalidPropertyIndex);
  data_[static_cast<size_t>(index)] = data;
}
int ListBox::NewIndex() const {
  Touch();
  return newIndex_;
}

int ListBox::Find(std::string_view text, int startAfter, bool exact) const {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return -1;
  const int first = (startAfter < -1 || startAfter >= n) ? 0 : startAfter + 1;
  for (int step = 0; step < n; ++step) {
    const int i = (first + step) % n;
    const auto& item = items_[static_cast<size_t>(i)];
    if (exact ? detail::EqualsNoCase(item, text) : detail::StartsWithNoCase(item, text)) return i;
  }
  return -1;
}
int ListBox::FindString(std::string_view text, int startAfter) const {
  Touch();
  return Find(text, startAfter, false);
}
int ListBox::FindStringExact(std::string_view text, int startAfter) const {
  Touch();
  return Find(text, startAfter, true);
}
void ListBox::SetHorizontalExtent(int pixels) {
  Touch();
  horizontalExtent_ = pixels;
}

void ListBox::SelectRows(const std::vector<int>& rows) {
  Touch();
  for (int r : rows) CheckIndex(r, kErrInvalidPropertyValue);
  if (multiSelect_ == vbMultiSelectNone && rows.size() > 1)
    Fail(*this, vb::kErrInvalidCall, "a single-selection list takes one row");
  std::fill(selected_.begin(), selected_.end(), false);
  for (int r : rows) selected_[static_cast<size_t>(r)] = true;
  listIndex_ = rows.empty() ? -1 : rows.back();
  Click();
}

std::string ListBox::Describe() const {
  std::string d = listIndex_ >= 0 ? "#" + std::to_string(listIndex_) + " " +
                                        Quoted(items_[static_cast<size_t>(listIndex_)])
                                  : std::string("(none)");
  if (multiSelect_ != vbMultiSelectNone)
    d += " (multi-select, " +
         std::to_string(std::count(selected_.begin(), selected_.end(), true)) + " selected)";
  return d;
}

std::vector<std::string> ListBox::DescribeItems() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < items_.size(); ++i)
    out.push_back(std::string(selected_[i] ? "* #" : "  #") + std::to_string(i) + " " +
                  items_[i]);
  return out;
}

// ---- OptionButton, CheckBox --------------------------------------------------------------

OptionButton::OptionButton(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::OptionButton) {}
void OptionButton::ResetState() {
  caption_.clear();
  value_ = false;
}
const std::string& OptionButton::Caption() const {
  Touch();
  return caption_;
}
void OptionButton::SetCaption(std::string caption) {
  Touch();
  caption_ = std::move(caption);
}
bool OptionButton::Value() const {
  Touch();
  return value_;
}
void OptionButton::SetValue(bool value) {
  Touch();
  if (!value) {
    value_ = false;
    return;
  }
  for (Control* c : Parent().Controls())
    if (c != this && c->Kind() == ControlKind::OptionButton && c->Container() == Container())
      static_cast<OptionButton*>(c)->value_ = false;
  value_ = true;
  Click();
}
std::string OptionButton::Describe() const {
  return std::string(value_ ? "(o) " : "( ) ") + Quoted(caption_);
}

CheckBox::CheckBox(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::CheckBox) {}
void CheckBox::ResetState() {
  caption_.clear();
  value_ = vbUnchecked;
}
const std::string& CheckBox::Caption() const {
  Touch();
  return caption_;
}
void CheckBox::SetCaption(std::string caption) {
  Touch();
  caption_ = std::move(caption);
}
int CheckBox::Value() const {
  Touch();
  return value_;
}
void CheckBox::SetValue(int value) {
  Touch();
  if (value < vbUnchecked || value > vbGrayed)
    Fail(*this, kErrInvalidPropertyValue, "a check box value is 0, 1 or 2");
  if (value == value_) return;
  value_ = value;
  Click();
}
std::string CheckBox::Describe() const {
  static const char* const marks[] = {"[ ] ", "[x] ", "[-] "};
  return marks[value_] + Quoted(caption_);
}

// ---- Frame, Image, CommandButton ---------------------------------------------------------

Frame::Frame(Place place, std::string name) : Control(place, std::move(name), ControlKind::Frame) {}
const std::string& Frame::Caption() const {
  Touch();
  return caption_;
}
void Frame::SetCaption(std::string caption) {
  Touch();
  caption_ = std::move(caption);
}
std::string Frame::Describe() const { return Quoted(caption_); }

Image::Image(Place place, std::string name) : Control(place, std::move(name), ControlKind::Image) {}
const std::string& Image::Picture() const {
  Touch();
  return picture_;
}
void Image::SetPicture(std::string resource) {
  Touch();
  picture_ = std::move(resource);
}
std::string Image::Describe() const { return "picture " + Quoted(picture_); }

CommandButton::CommandButton(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::CommandButton) {}
void CommandButton::ResetState() {
  caption_.clear();
  picture_.clear();
  default_ = false;
  cancel_ = false;
}
const std::string& CommandButton::Caption() const {
  Touch();
  return caption_;
}
void CommandButton::SetCaption(std::string caption) {
  Touch();
  caption_ = std::move(caption);
}
const std::string& CommandButton::Picture() const {
  Touch();
  return picture_;
}
void CommandButton::SetPicture(std::string resource) {
  Touch();
  picture_ = std::move(resource);
}
bool CommandButton::Default() const {
  Touch();
  return default_;
}
void CommandButton::SetDefault(bool isDefault) {
  Touch();
  // One default button per form, as the designer allows.
  if (isDefault)
    for (Control* c : Parent().Controls())
      if (c->Kind() == ControlKind::CommandButton) static_cast<CommandButton*>(c)->default_ = false;
  default_ = isDefault;
}
bool CommandButton::Cancel() const {
  Touch();
  return cancel_;
}
void CommandButton::SetCancel(bool isCancel) {
  Touch();
  if (isCancel)
    for (Control* c : Parent().Controls())
      if (c->Kind() == ControlKind::CommandButton) static_cast<CommandButton*>(c)->cancel_ = false;
  cancel_ = isCancel;
}
void CommandButton::SetValue(bool value) {
  Touch();
  if (value) Click();
}
std::string CommandButton::Describe() const {
  std::string d = caption_.empty() && !picture_.empty() ? "picture " + Quoted(picture_)
                                                        : Quoted(caption_);
  if (default_) d += " (default)";
  if (cancel_) d += " (cancel)";
  return d;
}

}  // namespace kv::forms
