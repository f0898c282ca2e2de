#include "office/desk/AutoLayerFile.h"

#include "platform/cad/CadTypes.h"
#include "platform/os/Gbk.h"
#include "platform/os/Replace.h"

namespace KvCADLib03::desktools {

std::string LayerEntryProblem(const AutoLayerEntry& entry) {
  if (entry.command.find('=') != std::string::npos) return "命令名不能含“=”: \"" + entry.command + "\"";
  try {
    kv::cad::ValidateSymbolName(entry.layer, "图层");
  } catch (const kv::vb::Error& e) {
    return e.Description();
  }
  return {};
}

LayerFileRead ReadLayerFile(const std::filesystem::path& file) {
  std::vector<std::string> lines = kv::os::ReadGbkLines(file);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  LayerFileRead read;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      read.problemLine = static_cast<int>(i + 1);
      read.problem = "没有“=”";
      break;
    }
    AutoLayerEntry entry{line.substr(0, eq), line.substr(eq + 1)};
    if (std::string why = LayerEntryProblem(entry); !why.empty()) {
      read.problemLine = static_cast<int>(i + 1);
      read.problem = why;
      break;
    }
    read.entries.push_back(std::move(entry));
  }
  return read;
}

void WriteLayerFile(const std::filesystem::path& file, const std::vector<AutoLayerEntry>& entries) {
  std::string text = std::string(kLayerFileHeader) + "\r\n";
  for (const auto& e : entries) text += e.command + "=" + e.layer + "\r\n";
  const std::string bytes = kv::os::Utf8ToGbk(text);
  kv::os::ReplacementFile out(file);
  out.Write(bytes);
  out.Commit();
}

}  // namespace KvCADLib03::desktools
