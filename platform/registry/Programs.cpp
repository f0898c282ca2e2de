#include "platform/registry/Programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/registry/Store.h"
#include "platform/vb/Error.h"

namespace kv::registry {

const std::vector<ProgramSetting>& ProgramSettings() {
  static const std::vector<ProgramSetting> settings = {
      {kCalculatorProgram, {"/usr/bin/gnome-calculator", "/usr/bin/galculator", "/usr/bin/kcalc", "/usr/bin/xcalc"}},
      {kTextEditorProgram, {"/usr/bin/gedit", "/usr/bin/gnome-text-editor", "/usr/bin/mousepad", "/usr/bin/kate", "/usr/bin/xed"}},
      {kPaintProgram, {"/usr/bin/kolourpaint", "/usr/bin/pinta", "/usr/bin/gimp"}},
      {kHelpViewerProgram, {"/usr/bin/xdg-open"}},
      {kReportPreviewProgram, {"/usr/bin/xdg-open"}},
      {kLibreOfficeProgram, {"/usr/bin/soffice", "/usr/bin/libreoffice"}},
  };
  return settings;
}

std::filesystem::path ConfiguredProgram(std::string_view settingName) {
  Store store(Store::DefaultPath());
  const std::string where = "the setting \"" + std::string(settingName) + "\" in [HKEY_LOCAL_MACHINE\\" +
                            kProgramsKey + "] of " + store.File().string();
  Value value;
  if (!store.KeyExists(Root::LocalMachine, kProgramsKey) ||
      store.TryQueryValue(store.OpenKey(Root::LocalMachine, kProgramsKey), settingName, value) != Lookup::Found)
    vb::Raise(vb::kErrInvalidCall, where + " is missing: set it to the program's absolute path (or run kvcad setup)");
  if (value.type != ValueType::String) vb::Raise(vb::kErrInvalidCall, where + " is not text");
  const std::filesystem::path program = value.text;
  if (value.text.empty())
    vb::Raise(vb::kErrInvalidCall, where + " names no program: set it to the program's absolute path");
  if (!program.is_absolute())
    vb::Raise(vb::kErrInvalidCall, where + " is \"" + value.text + "\", not an absolute path");
  struct stat st {};
  if (::stat(program.c_str(), &st) != 0)
    vb::Raise(vb::kErrFileNotFound, where + " names \"" + value.text + "\", which does not exist");
  if (!S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0)
    vb::Raise(vb::kErrPermissionDenied, where + " names \"" + value.text + "\", which is no executable program");
  return program;
}

}  // namespace kv::registry
