#pragma once
#include <filesystem>
#include <iosfwd>

namespace kv::host {

// Lays out the install tree under root, creates the local database and writes the settings
// and credentials; what exists is kept. Prints one line per change. Raises kv::vb::Error.
void Setup(const std::filesystem::path& root, std::ostream& out);

}  // namespace kv::host
