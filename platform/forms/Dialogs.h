#pragma once
// Message boxes, input boxes and the common dialogs (open, save, folder). Each goes through
// the installed driver and is written to the transcript with its answer.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::forms {

enum MsgBoxStyle : int {
  vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
  vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// An empty title means the default title (the running library's name, SetDefaultTitle).
// A style outside VB's buttons/icons raises 5 before anything shows.
int MsgBox(std::string_view prompt, int style = vbOKOnly, std::string_view title = {});
// The typed text; "" when cancelled, as VB's InputBox answers.
std::string InputBox(std::string_view prompt, std::string_view title = {},
                     std::string_view defaultText = {});
// The chosen folder's full path, or nothing when cancelled.
std::optional<std::string> BrowseForFolder(std::string_view title, std::string_view initialPath = {});

// The answers a style's buttons offer, in button order, and the default one.
std::vector<int> MsgBoxAnswers(int style);
int MsgBoxDefault(int style);
// "ok", "cancel", "abort", "retry", "ignore", "yes", "no" and back (case-insensitive; 0 if none).
std::string AnswerName(int answer);
int ParseAnswer(std::string_view word);
// "[critical] yes/no", as the transcript and the terminal show a style.
std::string DescribeStyle(int style);

// "Excel文件 (*.xls)|*.xls|All (*.*)|*.*" as (description, patterns) pairs; raises 5 when a
// description has no pattern.
std::vector<std::pair<std::string, std::string>> ParseFilter(std::string_view filter);

inline constexpr int cdlCancel = 32755;

// The common dialog control: set Filter/FileName/DialogTitle, call ShowOpen or ShowSave and
// read FileName. Cancel keeps FileName and raises 32755 only when CancelError is set.
class CommonDialog {
 public:
  std::string Filter;
  std::string FileName;
  std::string DialogTitle;
  std::string InitDir;
  bool CancelError = false;

  void ShowOpen();
  void ShowSave();
  // Whether the last Show ended with a choice (a convenience VB did not have).
  bool Chosen() const { return chosen_; }

 private:
  void ShowAs(int kind);
  bool chosen_ = false;
};

}  // namespace kv::forms
