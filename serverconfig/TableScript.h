#pragma once
// The table script of SrvPrep, where it lies, and the texts it checks before anything goes
// to the server.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace SrvPrep {

// A script cut into batches. A batch ends at a separator line, one that reads exactly "GO"
// (capitals) once its blanks are trimmed; every other line is added to the batch followed by
// CR LF, and every batch starts with one blank. A batch holding no statement (blank or only
// comments) is dropped; one after the last separator is kept, so a script without a final GO
// still runs whole.
// The folder beside the program: Support/KvCAD.SQL and Support/seed/.
std::filesystem::path SupportFolder();

struct TableScript {
  std::vector<std::string> batches;
  // The tables its CREATE TABLE statements name, in script order.
  std::vector<std::string> tables;
};
TableScript SplitBatches(std::string_view text);
// The script file, read whole before anything is sent; raises 53 when it is missing.
TableScript ReadTableScript(const std::filesystem::path& file);

// A data-folder text that may go into the one statement SrvPrep builds: an absolute path in
// UTF-8 without quote characters (' and ") and without control characters.
bool IsUsableFolderText(std::string_view folder);

}  // namespace SrvPrep
