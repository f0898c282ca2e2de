#pragma once
// The programs the commands start (desk tools, the help viewer, the report preview, LibreOffice
// for PDF and printing) are named by absolute paths in the settings, so no folder early in
// PATH can put another program in their place. `kvcad setup` writes each setting with the
// Debian program where one is installed, and leaves it empty otherwise.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv::registry {

// The key below HKEY_LOCAL_MACHINE that holds them.
inline constexpr const char* kProgramsKey = "SoftWare\\Kv工作室\\KvCAD\\2008";

inline constexpr const char* kCalculatorProgram = "计算器程序";
inline constexpr const char* kTextEditorProgram = "记事本程序";
inline constexpr const char* kPaintProgram = "画图程序";
inline constexpr const char* kHelpViewerProgram = "帮助浏览程序";
inline constexpr const char* kReportPreviewProgram = "报表预览程序";
inline constexpr const char* kLibreOfficeProgram = "LibreOffice程序";

struct ProgramSetting {
  const char* name;
  std::vector<const char*> candidates;  // absolute paths, the first installed one is written
};
// Every program setting, in the order setup writes them.
const std::vector<ProgramSetting>& ProgramSettings();

// The program the setting names in the settings store of the install root: an absolute path to
// an executable file. Raises 5 when the setting is missing, empty or not an absolute path, 53
// when the file does not exist and 70 when it is no executable file; each message names the
// setting and the settings file to fix.
std::filesystem::path ConfiguredProgram(std::string_view settingName);

}  // namespace kv::registry
