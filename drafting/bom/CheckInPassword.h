#pragma once
// The stored form of a check-in password and the one rule every reader applies to it:
// "pbkdf2-sha256$<count>$<salt hex>$<key hex>" (PBKDF2-HMAC-SHA-256, 16 random salt bytes,
// 32 key bytes, 100000 rounds). A stored value without that form is an old clear password.
#include <string>

namespace KvCADLib02 {

inline constexpr int kCheckInPasswordRounds = 100000;

// A fresh salt each time; raises kv::vb::Error when the system's random source fails.
std::string HashCheckInPassword(const std::string& typed);

// Whether the typed password opens an assembly whose record holds `stored`. Derived keys are
// compared in constant time; a clear value is compared exactly, case counting.
bool VerifyCheckInPassword(const std::string& typed, const std::string& stored);

}  // namespace KvCADLib02
