#pragma once
// The standard controls: label, text box, combo box, list box, option button, check box,
// frame, image and command button, with the members and events the dialogs use.
// Indexes into lists are 0-based as VB's ListIndex is; -1 means "none".
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Control.h"

namespace kv::forms {

// VB's ComboBox styles and ListBox multi-select modes.
inline constexpr int vbComboDropdown = 0;
inline constexpr int vbComboSimple = 1;
inline constexpr int vbComboDropdownList = 2;
inline constexpr int vbMultiSelectNone = 0;
inline constexpr int vbMultiSelectSimple = 1;
inline constexpr int vbMultiSelectExtended = 2;
// Check box states.
inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;
// Keys a driver sends.
inline constexpr int vbKeyBack = 8;
inline constexpr int vbKeyTab = 9;
inline constexpr int vbKeyReturn = 13;
inline constexpr int vbKeyEscape = 27;
inline constexpr int vbKeySpace = 32;

namespace detail {
// The text of an edit field with its selection, by character.
struct EditText {
  std::string text;
  int selStart = 0;
  int selLength = 0;
  int maxLength = 0;  // 0: no limit
  int count = 0;      // characters of text, kept by every change so typing stays linear
  void Assign(std::string value);
  void SelectAll();
  // Replaces the selection with ch; false when nothing changed (MaxLength reached).
  bool Insert(const std::string& ch);
  bool Backspace();
  // Replaces the selection with text cut to what MaxLength leaves room for; false when
  // nothing changed.
  bool Paste(const std::string& text);
};

// The entries of a combo or list box with their ItemData, ListIndex and NewIndex. Checks
// raise in the owner's name.
struct ItemList {
  std::vector<std::string> items;
  std::vector<int32_t> data;
  std::vector<bool> selected;  // kept by list boxes; combo boxes leave it all false
  int listIndex = -1;
  int newIndex = -1;

  int Count() const { return static_cast<int>(items.size()); }
  // AddItem: at `index` (-1: the end), moving ListIndex with its entry.
  void Insert(const Control& owner, std::string item, int index);
  // Erases a checked index; true when it was the ListIndex entry (ListIndex is then -1).
  bool Erase(int index);
  void Clear();
  // VB answers "" for an index past the end of List instead of raising.
  std::string Text(int index) const;
  void CheckIndex(const Control& owner, int index, int errorNumber) const;
  // -1 (none) or an entry, else 380.
  void CheckListIndex(const Control& owner, int index) const;
  int32_t Data(const Control& owner, int index) const;
  void SetData(const Control& owner, int index, int32_t value);
};
}  // namespace detail

// A control whose Caption is plain text: labels, buttons, frames, menu items.
class CaptionedControl : public Control {
 public:
  const std::string& Caption() const;
  void SetCaption(std::string caption);

 protected:
  using Control::Control;
  std::string caption_;
};

class Label : public CaptionedControl {
 public:
  Label(Place place, std::string name);
  std::string Describe() const override;

 protected:
  void ResetState() override { caption_.clear(); }
};

class TextBox : public Control {
 public:
  TextBox(Place place, std::string name);
  const std::string& Text() const;
  void SetText(std::string text);  // fires Change when the text differs
  bool Locked() const;
  void SetLocked(bool locked);
  bool MultiLine() const;
  void SetMultiLine(bool multiLine);
  const std::string& PasswordChar() const;
  void SetPasswordChar(std::string passwordChar);
  int MaxLength() const;
  void SetMaxLength(int maxLength);
  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);
  std::string SelText() const;

  Event<> Change;

  // As a person types: KeyPress first (it may rewrite the key or drop it with 0), then the
  // edit and Change. Backspace (8) deletes; Enter (13) breaks the line in a multi-line box.
  void TypeKey(int key);
  void TypeText(std::string_view text);
  // As a person pastes: the selection is replaced at once, with no KeyPress (so no key
  // rewriting), then one Change. A locked box takes nothing.
  void Paste(std::string_view text);
  void SelectAll();

  bool IsPassword() const { return !passwordChar_.empty(); }
  // The text as a screen shows it: masked in a password box.
  std::string DisplayText() const;
  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;

 protected:
  void ResetState() override;

 private:
  detail::EditText edit_;
  bool locked_ = false;
  bool multiLine_ = false;
  std::string passwordChar_;
};

class ComboBox : public Control {
 public:
  ComboBox(Place place, std::string name);
  int Style() const;
  void SetStyle(int style);
  bool IsListOnly() const { return style_ == vbComboDropdownList; }

  void AddItem(std::string item, int index = -1);
  void RemoveItem(int index);
  void Clear();
  std::string List(int index) const;
  void SetList(int index, std::string item);
  int ListCount() const;
  int ListIndex() const;
  // Fires Click, as a pick from the list does (also when the index stays the same).
  void SetListIndex(int index);
  const std::string& Text() const;
  // Does not fire Click. A list-only combo accepts only one of its entries (else 383).
  void SetText(std::string text);
  int32_t ItemData(int index) const;
  void SetItemData(int index, int32_t data);
  int NewIndex() const;
  int FindItem(std::string_view text) const;  // exact match, -1 if none

  Event<> Change;

  // Typing: KeyPress, then the edit and Change (editable) or a jump to the next entry
  // starting with the key (list-only, firing Click).
  void TypeKey(int key);
  void TypeText(std::string_view text);
  // Pasting into the edit field of an editable combo: no KeyPress, one Change; a list-only
  // combo has no edit field (383).
  void Paste(std::string_view text);
  void SelectAll();

  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;
  std::vector<std::string> DescribeItems() const override;

 protected:
  void ResetState() override;

 private:
  int style_ = vbComboDropdown;
  detail::ItemList list_;
  detail::EditText edit_;
};

class ListBox : public Control {
 public:
  ListBox(Place place, std::string name);
  int MultiSelect() const;
  void SetMultiSelect(int mode);

  void AddItem(std::string item, int index = -1);
  void RemoveItem(int index);
  void Clear();
  std::string List(int index) const;
  void SetList(int index, std::string item);
  int ListCount() const;
  int ListIndex() const;
  void SetListIndex(int index);  // fires Click
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);  // fires Click when it changes
  int SelCount() const;
  std::string Text() const;  // the entry at ListIndex
  int32_t ItemData(int index) const;
  void SetItemData(int index, int32_t data);
  int NewIndex() const;
  // The list-box searches the dialogs made with SendMessage: the first entry after
  // startAfter (wrapping) that starts with, or equals, the text, ignoring case; -1 if none.
  int FindString(std::string_view text, int startAfter = -1) const;
  int FindStringExact(std::string_view text, int startAfter = -1) const;
  // Cosmetic: the scroll width in pixels.
  int HorizontalExtent() const;
  void SetHorizontalExtent(int pixels);

  // As a person selects rows (click, Shift/Ctrl-click): exactly these rows, one Click.
  void SelectRows(const std::vector<int>& rows);

  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;
  std::vector<std::string> DescribeItems() const override;

 protected:
  void ResetState() override;

 private:
  int Find(std::string_view text, int startAfter, bool exact) const;
  int multiSelect_ = vbMultiSelectNone;
  detail::ItemList list_;
  int horizontalExtent_ = 0;
};

class OptionButton : public CaptionedControl {
 public:
  OptionButton(Place place, std::string name);
  bool Value() const;
  // true clears the other options of the same container and fires Click; false only clears.
  void SetValue(bool value);
  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;

 protected:
  void ResetState() override;

 private:
  bool value_ = false;
};

class CheckBox : public CaptionedControl {
 public:
  CheckBox(Place place, std::string name);
  int Value() const;
  void SetValue(int value);  // 0, 1 or 2; fires Click when it changes
  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;

 protected:
  void ResetState() override;

 private:
  int value_ = vbUnchecked;
};

// A container: its options form one group, and disabling it disables what it holds.
class Frame : public CaptionedControl {
 public:
  Frame(Place place, std::string name);
  std::string Describe() const override;

 protected:
  void ResetState() override { caption_.clear(); }
};

// A fixed picture, named by its resource.
// A picture names a file the install tree ships in KvCAD/App/图片: a bare name ("GB5782Z") is
// the SVG or PNG file of that name there, a name with its kind ("AsmOpen.png") that file.
// The file's absolute path, or empty when it is not installed (the dialog goes on without it).
std::filesystem::path PictureFile(std::string_view picture);
// How drivers and the transcript show a picture: its name and the file a person can open.
std::string DescribePicture(std::string_view picture);

class Image : public Control {
 public:
  Image(Place place, std::string name);
  const std::string& Picture() const;
  void SetPicture(std::string resource);
  std::filesystem::path PicturePath() const { return PictureFile(picture_); }
  std::string Describe() const override;

 protected:
  void ResetState() override { picture_.clear(); }

 private:
  std::string picture_;
};

class CommandButton : public CaptionedControl {
 public:
  CommandButton(Place place, std::string name);
  const std::string& Picture() const;
  void SetPicture(std::string resource);
  bool Default() const;
  void SetDefault(bool isDefault);
  bool Cancel() const;
  void SetCancel(bool isCancel);
  // `CmdX.Value = True`: clicks the button from code.
  void SetValue(bool value);
  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;

 protected:
  void ResetState() override;

 private:
  std::string picture_;
  bool default_ = false;
  bool cancel_ = false;
};

}  // namespace kv::forms
