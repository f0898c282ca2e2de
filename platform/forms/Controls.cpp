#include "platform/forms/Controls.h"

#include "platform/os/Paths.h"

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
  count = CharCount(text);
  selStart = 0;
  selLength = 0;
}

void EditText::SelectAll() {
  selStart = 0;
  selLength = count;
}

// One key: the caret is mostly at the end, where nothing before it needs counting.
bool EditText::Insert(const std::string& ch) {
  const int n = count;
  const int start = std::clamp(selStart, 0, n);
  const int len = std::clamp(selLength, 0, n - start);
  const int added = CharCount(ch);
  if (maxLength > 0 && n - len + added > maxLength) return false;
  const size_t from = start == n ? text.size() : ByteOffset(text, start);
  const size_t to = start + len == n ? text.size() : from + ByteOffset(std::string_view(text).substr(from), len);
  text.replace(from, to - from, ch);
  count = n - len + added;
  selStart = start + added;
  selLength = 0;
  return true;
}

bool EditText::Paste(const std::string& value) {
  auto chars = SplitChars(text);
  const int n = static_cast<int>(chars.size());
  const int start = std::clamp(selStart, 0, n);
  const int len = std::clamp(selLength, 0, n - start);
  auto pasted = SplitChars(value);
  if (maxLength > 0) {
    const int room = std::max(0, maxLength - (n - len));
    if (static_cast<int>(pasted.size()) > room) pasted.resize(static_cast<size_t>(room));
  }
  const std::string piece = JoinChars(pasted, 0, pasted.size());
  if (piece.empty() && len == 0) return false;
  text = JoinChars(chars, 0, start) + piece + JoinChars(chars, start + len, chars.size());
  count = CharCount(text);
  selStart = start + static_cast<int>(pasted.size());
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
  count = CharCount(text);
  selStart = start;
  selLength = 0;
  return true;
}
}  // namespace detail

// ---- CaptionedControl, Label -------------------------------------------------------------

const std::string& CaptionedControl::Caption() const {
  Touch();
  return caption_;
}
void CaptionedControl::SetCaption(std::string caption) {
  Touch();
  caption_ = std::move(caption);
}

Label::Label(Place place, std::string name)
    : CaptionedControl(place, std::move(name), ControlKind::Label) {}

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
  edit_.selStart = std::min(start, edit_.count);
  edit_.selLength = 0;
}
int TextBox::SelLength() const {
  Touch();
  return edit_.selLength;
}
void TextBox::SetSelLength(int length) {
  Touch();
  if (length < 0) Fail(*this, kErrInvalidPropertyValue, "SelLength cannot be negative");
  edit_.selLength = std::min(length, edit_.count - edit_.selStart);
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

void TextBox::Paste(std::string_view text) {
  Touch();
  if (locked_) return;
  if (edit_.Paste(std::string(text))) Change();
}

std::string TextBox::DisplayText() const {
  if (passwordChar_.empty()) return edit_.text;
  std::string out;
  for (int i = edit_.count; i > 0; --i) out += passwordChar_;
  return out;
}

std::string TextBox::Describe() const {
  std::string d = Quoted(DisplayText());
  if (locked_) d += " (locked)";
  if (multiLine_) d += " (multi-line)";
  return d;
}

// ---- ItemList ----------------------------------------------------------------------------

namespace detail {
void ItemList::Insert(const Control& owner, std::string item, int index) {
  const int n = Count();
  if (index < -1 || index > n) Fail(owner, vb::kErrInvalidCall, "AddItem index out of range");
  const int at = index < 0 ? n : index;
  items.insert(items.begin() + at, std::move(item));
  data.insert(data.begin() + at, 0);
  selected.insert(selected.begin() + at, false);
  if (listIndex >= at) ++listIndex;
  newIndex = at;
}

bool ItemList::Erase(int index) {
  items.erase(items.begin() + index);
  data.erase(data.begin() + index);
  selected.erase(selected.begin() + index);
  if (listIndex == index) {
    listIndex = -1;
    return true;
  }
  if (listIndex > index) --listIndex;
  return false;
}

void ItemList::Clear() { *this = {}; }

std::string ItemList::Text(int index) const {
  if (index < 0 || index >= Count()) return {};
  return items[static_cast<size_t>(index)];
}

void ItemList::CheckIndex(const Control& owner, int index, int errorNumber) const {
  if (index < 0 || index >= Count())
    Fail(owner, errorNumber,
         "index " + std::to_string(index) + " is outside the list of " +
             std::to_string(items.size()) + " entries");
}

void ItemList::CheckListIndex(const Control& owner, int index) const {
  if (index < -1 || index >= Count())
    Fail(owner, kErrInvalidPropertyValue,
         "ListIndex " + std::to_string(index) + " is outside the list of " +
             std::to_string(items.size()) + " entries");
}

int32_t ItemList::Data(const Control& owner, int index) const {
  CheckIndex(owner, index, kErrInvalidPropertyIndex);
  return data[static_cast<size_t>(index)];
}

void ItemList::SetData(const Control& owner, int index, int32_t value) {
  CheckIndex(owner, index, kErrInvalidPropertyIndex);
  data[static_cast<size_t>(index)] = value;
}
}  // namespace detail

// ---- ComboBox ----------------------------------------------------------------------------

ComboBox::ComboBox(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::ComboBox) {}

void ComboBox::ResetState() {
  style_ = vbComboDropdown;
  list_.Clear();
  edit_ = {};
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
  list_.Insert(*this, std::move(item), index);
}

void ComboBox::RemoveItem(int index) {
  Touch();
  if (index < 0 || index >= list_.Count())
    Fail(*this, vb::kErrInvalidCall, "RemoveItem index out of range");
  if (list_.Erase(index) && IsListOnly()) edit_.Assign({});
}

void ComboBox::Clear() {
  Touch();
  list_.Clear();
  edit_.Assign({});
}

std::string ComboBox::List(int index) const {
  Touch();
  return list_.Text(index);
}
void ComboBox::SetList(int index, std::string item) {
  Touch();
  list_.CheckIndex(*this, index, kErrInvalidPropertyIndex);
  list_.items[static_cast<size_t>(index)] = std::move(item);
  if (index == list_.listIndex) edit_.Assign(list_.items[static_cast<size_t>(index)]);
}
int ComboBox::ListCount() const {
  Touch();
  return list_.Count();
}
int ComboBox::ListIndex() const {
  Touch();
  return list_.listIndex;
}
void ComboBox::SetListIndex(int index) {
  Touch();
  list_.CheckListIndex(*this, index);
  const bool changed = index != list_.listIndex;
  list_.listIndex = index;
  edit_.Assign(list_.Text(index));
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
    list_.listIndex = match;
    edit_.Assign(std::move(text));
    return;
  }
  const bool changed = text != edit_.text;
  list_.listIndex = match;
  edit_.Assign(std::move(text));
  if (changed) Change();
}
int32_t ComboBox::ItemData(int index) const {
  Touch();
  return list_.Data(*this, index);
}
void ComboBox::SetItemData(int index, int32_t data) {
  Touch();
  list_.SetData(*this, index, data);
}
int ComboBox::NewIndex() const {
  Touch();
  return list_.newIndex;
}
int ComboBox::FindItem(std::string_view text) const {
  const auto& items = list_.items;
  const auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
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
    const int n = list_.Count();
    if (ch.empty() || n == 0) return;
    for (int step = 1; step <= n; ++step) {
      const int i = (list_.listIndex + step + n) % n;
      if (detail::StartsWithNoCase(list_.items[static_cast<size_t>(i)], ch)) {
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
  list_.listIndex = FindItem(edit_.text);
  Change();
}

void ComboBox::TypeText(std::string_view text) {
  for (const auto& ch : detail::SplitChars(text)) {
    if (!Parent().IsLoaded()) return;
    TypeKey(detail::SingleChar(ch));
  }
}

void ComboBox::Paste(std::string_view text) {
  Touch();
  if (IsListOnly()) Fail(*this, kErrTextReadOnly, "a list-only combo box takes no pasted text");
  if (!edit_.Paste(std::string(text))) return;
  list_.listIndex = FindItem(edit_.text);
  Change();
}

std::string ComboBox::Describe() const {
  std::string d = Quoted(edit_.text);
  if (list_.listIndex >= 0) d += " #" + std::to_string(list_.listIndex);
  if (IsListOnly()) d += " (list only)";
  return d;
}

std::vector<std::string> ComboBox::DescribeItems() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < list_.items.size(); ++i)
    out.push_back(std::string(static_cast<int>(i) == list_.listIndex ? "* #" : "  #") +
                  std::to_string(i) + " " + list_.items[i]);
  return out;
}

// ---- ListBox -----------------------------------------------------------------------------

ListBox::ListBox(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::ListBox) {}

void ListBox::ResetState() {
  multiSelect_ = vbMultiSelectNone;
  list_.Clear();
  horizontalExtent_ = 0;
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
  list_.Insert(*this, std::move(item), index);
}

void ListBox::RemoveItem(int index) {
  Touch();
  list_.CheckIndex(*this, index, vb::kErrInvalidCall);
  list_.Erase(index);
}

void ListBox::Clear() {
  Touch();
  list_.Clear();
}

std::string ListBox::List(int index) const {
  Touch();
  return list_.Text(index);
}
void ListBox::SetList(int index, std::string item) {
  Touch();
  list_.CheckIndex(*this, index, kErrInvalidPropertyIndex);
  list_.items[static_cast<size_t>(index)] = std::move(item);
}
int ListBox::ListCount() const {
  Touch();
  return list_.Count();
}
int ListBox::ListIndex() const {
  Touch();
  return list_.listIndex;
}
void ListBox::SetListIndex(int index) {
  Touch();
  list_.CheckListIndex(*this, index);
  const bool changed = index != list_.listIndex;
  list_.listIndex = index;
  auto& selected = list_.selected;
  if (multiSelect_ != vbMultiSelectSimple) {
    std::fill(selected.begin(), selected.end(), false);
    if (index >= 0) selected[static_cast<size_t>(index)] = true;
  }
  if (index >= 0 || changed) Click();
}
bool ListBox::Selected(int index) const {
  Touch();
  list_.CheckIndex(*this, index, kErrInvalidPropertyIndex);
  return list_.selected[static_cast<size_t>(index)];
}
void ListBox::SetSelected(int index, bool selected) {
  Touch();
  list_.CheckIndex(*this, index, kErrInvalidPropertyIndex);
  auto& rows = list_.selected;
  if (rows[static_cast<size_t>(index)] == selected) return;
  if (multiSelect_ == vbMultiSelectNone) {
    std::fill(rows.begin(), rows.end(), false);
    list_.listIndex = selected ? index : -1;
  } else {
    list_.listIndex = index;
  }
  rows[static_cast<size_t>(index)] = selected;
  Click();
}
int ListBox::SelCount() const {
  Touch();
  return static_cast<int>(std::count(list_.selected.begin(), list_.selected.end(), true));
}
std::string ListBox::Text() const {
  Touch();
  return list_.Text(list_.listIndex);
}
int32_t ListBox::ItemData(int index) const {
  Touch();
  return list_.Data(*this, index);
}
void ListBox::SetItemData(int index, int32_t data) {
  Touch();
  list_.SetData(*this, index, data);
}
int ListBox::NewIndex() const {
  Touch();
  return list_.newIndex;
}

int ListBox::Find(std::string_view text, int startAfter, bool exact) const {
  const int n = list_.Count();
  if (n == 0) return -1;
  const int first = (startAfter < -1 || startAfter >= n) ? 0 : startAfter + 1;
  for (int step = 0; step < n; ++step) {
    const int i = (first + step) % n;
    const auto& item = list_.items[static_cast<size_t>(i)];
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
int ListBox::HorizontalExtent() const {
  Touch();
  return horizontalExtent_;
}
void ListBox::SetHorizontalExtent(int pixels) {
  Touch();
  horizontalExtent_ = pixels;
}

void ListBox::SelectRows(const std::vector<int>& rows) {
  Touch();
  for (int r : rows) list_.CheckIndex(*this, r, kErrInvalidPropertyValue);
  if (multiSelect_ == vbMultiSelectNone && rows.size() > 1)
    Fail(*this, vb::kErrInvalidCall, "a single-selection list takes one row");
  std::fill(list_.selected.begin(), list_.selected.end(), false);
  for (int r : rows) list_.selected[static_cast<size_t>(r)] = true;
  list_.listIndex = rows.empty() ? -1 : rows.back();
  Click();
}

std::string ListBox::Describe() const {
  const int at = list_.listIndex;
  std::string d = at >= 0 ? "#" + std::to_string(at) + " " + Quoted(list_.Text(at))
                          : std::string("(none)");
  if (multiSelect_ != vbMultiSelectNone)
    d += " (multi-select, " +
         std::to_string(std::count(list_.selected.begin(), list_.selected.end(), true)) +
         " selected)";
  return d;
}

std::vector<std::string> ListBox::DescribeItems() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < list_.items.size(); ++i)
    out.push_back(std::string(list_.selected[i] ? "* #" : "  #") + std::to_string(i) + " " +
                  list_.items[i]);
  return out;
}

// ---- OptionButton, CheckBox --------------------------------------------------------------

OptionButton::OptionButton(Place place, std::string name)
    : CaptionedControl(place, std::move(name), ControlKind::OptionButton) {}
void OptionButton::ResetState() {
  caption_.clear();
  value_ = false;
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
    : CaptionedControl(place, std::move(name), ControlKind::CheckBox) {}
void CheckBox::ResetState() {
  caption_.clear();
  value_ = vbUnchecked;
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

Frame::Frame(Place place, std::string name)
    : CaptionedControl(place, std::move(name), ControlKind::Frame) {}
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
std::filesystem::path PictureFile(std::string_view picture) {
  if (picture.empty() || picture.find('/') != std::string_view::npos || picture.find("..") != std::string_view::npos)
    return {};
  const std::filesystem::path folder = kv::os::KvCADFolder() / "App" / "图片";
  std::error_code ec;
  const std::filesystem::path named = folder / std::string(picture);
  if (named.has_extension() && std::filesystem::is_regular_file(named, ec)) return named;
  for (const char* kind : {".svg", ".png"}) {
    std::filesystem::path file = folder / (std::string(picture) + kind);
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

std::string DescribePicture(std::string_view picture) {
  if (picture.empty()) return "(no picture)";
  const auto file = PictureFile(picture);
  return Quoted(std::string(picture)) + (file.empty() ? " (no picture file)" : " " + file.string());
}

std::string Image::Describe() const { return "picture " + DescribePicture(picture_); }

CommandButton::CommandButton(Place place, std::string name)
    : CaptionedControl(place, std::move(name), ControlKind::CommandButton) {}
void CommandButton::ResetState() {
  caption_.clear();
  picture_.clear();
  default_ = false;
  cancel_ = false;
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
