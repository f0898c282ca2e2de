#pragma once
// What the in-process and the host tests of the parameter tables share: the script that fills
// a kind's dialog, and the tables of a saved drawing as ezdxf reads them.
#include <filesystem>
#include <string>
#include <vector>

#include "drafting/paramtables/Kinds.h"

namespace KvCADLib02::testing {

// `table_facts.py MODE FILE` with /usr/bin/python3 (or $KV_PYTHON): its "key=value" lines.
std::vector<std::string> TableFacts(const std::string& mode, const std::filesystem::path& file);

// A script that types a value into every box of a kind's dialog and clicks OK, and what the
// table then holds, by position.
struct Filled {
  std::string script;
  std::vector<std::string> stored;
};
Filled FillEveryBox(const Kind& kind);

}  // namespace KvCADLib02::testing
