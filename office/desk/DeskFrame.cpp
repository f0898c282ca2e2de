/*
 * Puts up the message boxes, opens the run's database, asks for and writes output files, and leads
 * the user through modal pages. A file name arrives in one of two ways: AskResultFile shows a save
 * dialog and asks before replacing, while FileBoxes remembers dialog answers and later turns a
 * box's text into a path. The second way asks nothing about an existing file, so its caller runs
 * MayReplace before WriteTextFile. PageWizard passes control between pages through next_, which
 * Leave sets while Run waits in Show.
 */
#include "office/desk/DeskFrame.h"

#include "platform/os/Files.h"
#include "platform/os/Gbk.h"
#include "platform/os/Paths.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib03::desk {

namespace fs = std::filesystem;
namespace forms = kv::forms;

void Feedback(std::string_view text, std::string_view title) {
  forms::MsgBox(text, forms::vbCritical | forms::vbOKOnly, title);
}

void Notice(std::string_view text, std::string_view title) {
  forms::MsgBox(text, forms::vbOKOnly, title);
}

void ShowFailure(const kv::vb::Error& e) {
  forms::MsgBox(e.Description(), forms::vbCritical | forms::vbOKOnly, "出错信息");
}

bool OpenDatabase(Lib03Module& lib) {
  try {
    lib.OpenCn();
    return true;
  } catch (const forms::ScriptError&) {
    // Handlers are tried in order, so a ScriptError leaves here before the next handler can turn
    // it into a message and a false.
    throw;
  } catch (const kv::vb::Error& e) {
    lib.CloseCn();
    ShowFailure(e);
    return false;
  }
}

bool MayReplace(const fs::path& file) {
  if (!kv::os::FileExists(file)) return true;
  // The second button, No, is the default, so a plain Enter keeps the file; only an explicit Yes
  // allows the replacement.
  return forms::MsgBox("文件“" + file.string() + "”已存在，是否替换？",
                       forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2,
                       "反馈信息") == forms::vbYes;
}

bool WriteTextFile(const fs::path& file, const std::vector<std::string>& lines, std::string_view failurePrefix) {
  try {
    kv::os::WriteGbkLines(file, lines);
    return true;
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const kv::vb::Error& e) {
    forms::MsgBox(std::string(failurePrefix) + e.Description(), forms::vbCritical | forms::vbOKOnly, "出错信息");
    return false;
  }
}

fs::path AnsweredPath(const forms::CommonDialog& dialog) {
  const fs::path answer(dialog.FileName);
  // With InitDir "D:\data", the answer "cam.txt" becomes "D:\data\cam.txt". An empty answer is
  // returned as it is, since joining it would name the folder itself.
  if (answer.empty() || answer.is_absolute() || dialog.InitDir.empty()) return answer;
  return fs::path(dialog.InitDir) / answer;
}

std::optional<fs::path> AskResultFile(forms::CommonDialog& dialog, std::string_view filter) {
  dialog.Filter = std::string(filter);
  dialog.InitDir = kv::os::UserDataFolder().string();
  dialog.ShowSave();
  if (!dialog.Chosen()) return std::nullopt;
  const fs::path file = AnsweredPath(dialog);
  dialog.FileName = file.string();
  if (!MayReplace(file)) return std::nullopt;
  return file;
}

std::string FileBoxes::Ask(forms::CommonDialog& dialog, bool save) {
  dialog.InitDir = kv::os::UserDataFolder().string();
  if (save) {
    dialog.ShowSave();
  } else {
    dialog.ShowOpen();
  }
  if (dialog.Chosen()) {
    dialog.FileName = AnsweredPath(dialog).string();
    // Stored in exactly the spelling that is returned for the box. Resolve compares whole strings,
    // so a path edited by one character afterwards counts as typed text.
    chosen_.insert(dialog.FileName);
  }
  return dialog.FileName;
}

std::optional<fs::path> FileBoxes::Resolve(const std::string& text) const {
  if (chosen_.count(text)) return fs::path(text);
  try {
    return kv::os::UserDataFolder() / kv::os::SafeFileName(text);
  } catch (const kv::vb::Error&) {
    Feedback("“" + text + "”不是文件名：请用文件对话框选择文件，或只输入用户数据文件夹中的文件名！");
    return std::nullopt;
  }
}

bool PositiveNumber(const std::string& text) {
  // The order matters: CDbl sees only text that IsNumeric accepted. "2.5" passes, "0" and "-3" do
  // not.
  return kv::vb::IsNumeric(text) && kv::vb::CDbl(text) > 0;
}

void ListOnly(forms::ComboBox& combo, std::initializer_list<const char*> items) {
  combo.SetStyle(forms::vbComboDropdownList);
  for (const char* item : items) combo.AddItem(item);
  combo.SetListIndex(0);
}

void ReadOnly(std::initializer_list<forms::TextBox*> boxes) {
  for (auto* box : boxes) box->SetLocked(true);
}

void PageWizard::Run(forms::Form& first) {
  UnloadAll();
  struct Closer {
    PageWizard& w;
    // Runs on a normal end and on an exception alike; UnloadAll is noexcept, so nothing can be
    // thrown during unwinding.
    ~Closer() { w.UnloadAll(); }
  } closer{*this};
  for (forms::Form* page = &first; page;) {
    // Cleared before each page, so a page closed without Leave ends the loop instead of repeating
    // an old choice.
    next_ = nullptr;
    page->Show(forms::Modal);
    page = next_;
  }
}

void PageWizard::Leave(forms::Form& page, forms::Form* next) {
  // Set before Hide, because hiding the page ends the modal Show in Run, which then reads next_.
  next_ = next;
  page.Hide();
}

void PageWizard::UnloadAll() noexcept {
  for (forms::Form* form : forms_) {
    if (!form->IsLoaded()) continue;
    // One trap for each form, so an error in one does not keep the rest loaded.
    try {
      form->UnloadAtExit();
    } catch (...) {
      // the form ends unloaded all the same
    }
  }
}

}  // namespace KvCADLib03::desk
