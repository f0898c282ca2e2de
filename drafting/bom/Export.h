#pragma once
// The bill handed to other programs: one SQLite file per export in the user-data folder, made
// from the shipped template, with the one table "项目数据"; and merged bills of child assemblies.
#include <filesystem>
#include <string>

#include "drafting/bom/Lib02.h"

namespace KvCADLib02 {

// BOM.WriteDB and BOM.JoinBom after start-up.
void WriteDB(Lib02Module& lib);
void JoinBom(Lib02Module& lib);

// The export file of a bare name: <install root>/KvCAD/用户数据/<name>.db.
std::filesystem::path ExportFile(const Lib02Module& lib, const std::string& name);

// The text an exported quantity is written as: the number's shortest form, never rounded.
std::string QuantityText(const std::string& quantity, const std::string& what);

}  // namespace KvCADLib02
