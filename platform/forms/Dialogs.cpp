#include "platform/forms/Dialogs.h"

#include <algorithm>

#include "platform/forms/Driver.h"
#include "platform/forms/TextUtil.h"
#include "platform/vb/Error.h"

namespace kv::forms {
namespace {
struct AnswerWord {
  int answer;
  const char* word;
};
constexpr AnswerWord kAnswers[] = {{vbOK, "ok"},       {vbCancel, "cancel"}, {vbAbort, "abort"},
                                   {vbRetry, "retry"}, {vbIgnore, "ignore"}, {vbYes, "yes"},
                                   {vbNo, "no"}};

void CheckStyle(int style) {
  const int buttons = style & 0x7;
  const int icon = style & 0x70;
  const int def = style & 0x300;
  const int rest = style & ~0x377;
  if (buttons > vbRetryCancel || (icon != 0 && icon != vbCritical && icon != vbQuestion &&
                                  icon != vbExclamation && icon != vbInformation) ||
      def == 0x300 || rest != 0)
    throw vb::Error(vb::kErrInvalidCall,
                    "message box style " + std::to_string(style) + " is not a VB style");
}

std::string OrDefaultTitle(std::string_view title) {
  return title.empty() ? DefaultTitle() : std::string(title);
}
}  // namespace

std::vector<int> MsgBoxAnswers(int style) {
  switch (style & 0x7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
  }
}

int MsgBoxDefault(int style) {
  const auto answers = MsgBoxAnswers(style);
  const size_t which = static_cast<size_t>((style & 0x300) >> 8);
  return answers[which < answers.size() ? which : 0];
}

std::string AnswerName(int answer) {
  for (const auto& a : kAnswers)
    if (a.answer == answer) return a.word;
  return "?";
}

int ParseAnswer(std::string_view word) {
  for (const auto& a : kAnswers)
    if (detail::EqualsNoCase(word, a.word)) return a.answer;
  return 0;
}

std::string DescribeStyle(int style) {
  std::string d;
  switch (style & 0x70) {
    case vbCritical: d = "[critical] "; break;
    case vbQuestion: d = "[question] "; break;
    case vbExclamation: d = "[exclamation] "; break;
    case vbInformation: d = "[information] "; break;
    default: break;
  }
  std::string buttons;
  for (int a : MsgBoxAnswers(style)) buttons += (buttons.empty() ? "" : "/") + AnswerName(a);
  return d + buttons;
}

int MsgBox(std::string_view prompt, int style, std::string_view title) {
  CheckStyle(style);
  MessageBoxRequest request{std::string(prompt), OrDefaultTitle(title), style};
  Driver& driver = CurrentDriver();
  const int answer = driver.MessageBox(request);
  const auto allowed = MsgBoxAnswers(style);
  if (std::find(allowed.begin(), allowed.end(), answer) == allowed.end())
    throw vb::Error(vb::kErrAutomation, "the message box \"" + request.text + "\" offers " +
                                            DescribeStyle(style) + ", not answer " +
                                            std::to_string(answer));
  Record("msgbox", "[" + request.title + "] " + request.text + " {" + DescribeStyle(style) +
                       "} -> " + AnswerName(answer));
  return answer;
}

std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  InputBoxRequest request{std::string(prompt), OrDefaultTitle(title), std::string(defaultText)};
  auto answer = CurrentDriver().InputBox(request);
  Record("inputbox", "[" + request.title + "] " + request.prompt + " -> " +
                         (answer ? "\"" + *answer + "\"" : std::string("cancel")));
  return answer ? *answer : std::string();
}

std::optional<std::string> BrowseForFolder(std::string_view title, std::string_view initialPath) {
  FileDialogRequest request{FileDialogKind::Folder, std::string(title), {},
                            std::string(initialPath), std::string(initialPath)};
  auto answer = CurrentDriver().FileDialog(request);
  Record("filedialog", "folder [" + request.title + "] -> " + (answer ? *answer : "cancel"));
  return answer;
}

std::vector<std::pair<std::string, std::string>> ParseFilter(std::string_view filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (filter.empty()) return out;
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t bar = filter.find('|', start);
    parts.emplace_back(filter.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (parts.size() % 2 != 0)
    throw vb::Error(vb::kErrInvalidCall, "file filter \"" + std::string(filter) +
                                             "\": the description \"" + parts.back() +
                                             "\" has no pattern");
  for (size_t i = 0; i < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
  return out;
}

void CommonDialog::ShowOpen() { ShowAs(static_cast<int>(FileDialogKind::Open)); }
void CommonDialog::ShowSave() { ShowAs(static_cast<int>(FileDialogKind::Save)); }

void CommonDialog::ShowAs(int kind) {
  ParseFilter(Filter);  // a malformed filter is the caller's fault; say so before showing
  const auto k = static_cast<FileDialogKind>(kind);
  FileDialogRequest request{k, DialogTitle, Filter, FileName, InitDir};
  auto answer = CurrentDriver().FileDialog(request);
  Record("filedialog", std::string(k == FileDialogKind::Open ? "open" : "save") + " [" +
                           DialogTitle + "] " + Filter + " -> " + (answer ? *answer : "cancel"));
  chosen_ = answer.has_value();
  if (answer) {
    FileName = *answer;
    return;
  }
  if (CancelError) throw vb::Error(cdlCancel, "Cancel was selected.");
}

}  // namespace kv::forms
