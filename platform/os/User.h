#pragma once
#include <string>

namespace kv::os {

// The login name of the effective user, at full length (no 8- or 20-character cut).
// Falls back to $USER, then $LOGNAME, then "user" when the password database has no entry.
std::string LoginName();

}  // namespace kv::os
