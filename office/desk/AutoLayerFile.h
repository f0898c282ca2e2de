#pragma once
// The command-to-layer table files: GBK text with CR LF line ends, a header line and then one
// "command=layer" entry per line (the command before the first "=", the layer everything after
// it; nothing trimmed, letters as they stand).
#include <filesystem>
#include <string>
#include <vector>

#include "office/desk/DeskModule.h"

namespace KvCADLib03::desktools {

inline constexpr const char* kLayerFileHeader = "命令=层名";

// Why a layer name cannot stand in the table (the host's rule for symbol names), "" when it
// can; a command with "=" cannot either, since its file line would read back differently.
std::string LayerEntryProblem(const AutoLayerEntry& entry);

struct LayerFileRead {
  std::vector<AutoLayerEntry> entries;  // the entries read before any problem
  int problemLine = 0;                  // 1-based line of the first unusable line, 0 if none
  std::string problem;                  // why that line cannot be used
};

// Reads a table file: the first line is skipped whatever it holds; reading stops at the first
// line without "=" or with a layer name the table refuses. Blank lines at the end are only the
// end of the file. Raises 53 for a missing file and 5 for one that is not GBK text.
LayerFileRead ReadLayerFile(const std::filesystem::path& file);

// The header and the entries in order, written whole or not at all (every character checked
// for GBK before the file is touched).
void WriteLayerFile(const std::filesystem::path& file, const std::vector<AutoLayerEntry>& entries);

}  // namespace KvCADLib03::desktools
