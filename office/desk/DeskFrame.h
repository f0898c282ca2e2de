#pragma once
// What the desk calculators share: the quiet error trap and start-up, the message boxes,
// the database connection of a run, and the rules every output file follows: chosen in a
// file dialog (a relative answer lands in the dialog's folder, 用户数据) or typed as a bare
// file name under 用户数据, an existing file replaced only after a question, and the file
// written whole or not at all.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/PartBlock.h"
#include "office/Lib03.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Script.h"
#include "platform/vb/Error.h"

namespace KvCADLib03::desk {

// The calculators write pi as 3.1415926.
inline constexpr double kPi = 3.1415926;

// A command with its trap armed first (a run-time error ends it without a message): AttachCad,
// then `body(lib)`; the module's connection is closed whichever way it ends.
template <class F>
void QuietCommand(F&& body) {
  auto& lib = Lib03();
  const kv::libcore::CommandData data(lib);
  kv::libcore::Quietly([&] {
    kv::libcore::AttachCad(lib);
    body(lib);
  });
}

// The feedback box: critical icon, one OK button, "反馈信息" unless named.
void Feedback(std::string_view text, std::string_view title = "反馈信息");
// A message without icon.
void Notice(std::string_view text, std::string_view title = "反馈信息");
// A run-time failure shown with its reason under "出错信息".
void ShowFailure(const kv::vb::Error& e);
// Opens the module's Cn (and a fresh Rs); a connection that cannot be opened is said under
// "出错信息". True when open.
bool OpenDatabase(Lib03Module& lib);

// True when `file` does not exist, or the user agreed to replace it.
bool MayReplace(const std::filesystem::path& file);

// Writes the lines as a GBK text file with CR LF ends, whole or not at all; a failure is said
// under "出错信息", its reason after `failurePrefix`. True when written.
bool WriteTextFile(const std::filesystem::path& file, const std::vector<std::string>& lines,
                   std::string_view failurePrefix = {});

// A file dialog's answer as a path: a relative answer lies in the dialog's folder.
std::filesystem::path AnsweredPath(const kv::forms::CommonDialog& dialog);

// The save dialog of a result file, opening in 用户数据: the chosen file, or nothing when the
// dialog was cancelled or the user kept an existing file.
std::optional<std::filesystem::path> AskResultFile(kv::forms::CommonDialog& dialog,
                                                   std::string_view filter);

// The file boxes of a dialog whose mouse press opens a file dialog: a box holding a path the
// dialog gave is used as it is; typed text must be a bare file name and is taken under
// 用户数据.
class FileBoxes {
 public:
  // Shows the open or save dialog in 用户数据 and returns the name it holds when it closes
  // (after a cancel, the one chosen last), remembering chosen paths.
  std::string Ask(kv::forms::CommonDialog& dialog, bool save);
  // The file a box's text names, or nothing after saying why under "反馈信息".
  std::optional<std::filesystem::path> Resolve(const std::string& text) const;
  void Forget() { chosen_.clear(); }

 private:
  std::set<std::string> chosen_;
};

// A positive number typed into a box.
bool PositiveNumber(const std::string& text);
// A list-only combo box with these entries, the first one chosen.
void ListOnly(kv::forms::ComboBox& combo, std::initializer_list<const char*> items);
// Boxes that show results and take no typing.
void ReadOnly(std::initializer_list<kv::forms::TextBox*> boxes);

// A wizard of modal pages, shown one after another: a page names the next one as it is left
// (and hides), so going back and forth keeps what was typed. Every form of the wizard is
// unloaded before a run, to start from the defaults, and after it, however it ended.
class PageWizard {
 public:
  explicit PageWizard(std::vector<kv::forms::Form*> forms) : forms_(std::move(forms)) {}
  // Shows `first` and then the pages named, until one is left without a next page.
  void Run(kv::forms::Form& first);
  // Leaves `page` for `next` (nothing ends the run).
  void Leave(kv::forms::Form& page, kv::forms::Form* next);

 private:
  void UnloadAll() noexcept;
  std::vector<kv::forms::Form*> forms_;
  kv::forms::Form* next_ = nullptr;
};

}  // namespace KvCADLib03::desk
