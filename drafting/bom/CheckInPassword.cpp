/*
 * Turns a typed check-in password into a salted, self-describing text and tests a typed password
 * against such a text. Hashing writes the tag, round count, salt and key joined by "$"; verifying
 * splits them again and derives a key with the stored salt and count. Both directions go through
 * Derive, so they cannot drift apart.
 */
#include "drafting/bom/CheckInPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>
#include <vector>

#include "platform/vb/Error.h"

namespace KvCADLib02 {

namespace {

constexpr const char* kTag = "pbkdf2-sha256";
// These two sizes apply to new hashes only; verification takes both lengths from the stored text.
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;

using Bytes = std::vector<unsigned char>;

std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Non-empty, even-length hexadecimal, else nothing.
std::optional<Bytes> FromHex(const std::string& text) {
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  Bytes out(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = HexDigit(text[2 * i]);
    const int lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one byte: "a3" gives 10 * 16 + 3 = 163.
    out[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return out;
}

// A positive decimal count that PBKDF2 can take, else nothing.
std::optional<int> Count(const std::string& text) {
  // Nine digits at most keep the sum at or below 999999999, which fits a 32-bit int, so the loop
  // cannot overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n <= 0) return std::nullopt;
  return n;
}

Bytes Derive(const std::string& typed, const Bytes& salt, int rounds, size_t length) {
  Bytes key(length);
  if (PKCS5_PBKDF2_HMAC(typed.data(), static_cast<int>(typed.size()), salt.data(),
                        static_cast<int>(salt.size()), rounds, EVP_sha256(),
                        static_cast<int>(length), key.data()) != 1)
    throw kv::vb::Error(kv::vb::kErrUser, "入库密码无法计算（PBKDF2 失败）");
  return key;
}

struct Tagged {
  int rounds;
  Bytes salt, key;
};

// Empty pieces are kept by the split, so a missing field still counts towards the four and is then
// refused by Count or FromHex.
std::optional<Tagged> ParseStored(const std::string& stored) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = stored.find('$', start);
    parts.push_back(stored.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (parts.size() != 4 || parts[0] != kTag) return std::nullopt;
  const auto rounds = Count(parts[1]);
  auto salt = FromHex(parts[2]);
  auto key = FromHex(parts[3]);
  if (!rounds || !salt || !key) return std::nullopt;
  return Tagged{*rounds, std::move(*salt), std::move(*key)};
}

}  // namespace

std::string HashCheckInPassword(const std::string& typed) {
  Bytes salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
    throw kv::vb::Error(kv::vb::kErrUser, "系统的随机数来源不可用，入库密码无法保存");
  const Bytes key = Derive(typed, salt, kCheckInPasswordRounds, kKeyBytes);
  return std::string(kTag) + "$" + std::to_string(kCheckInPasswordRounds) + "$" + Hex(salt) +
         "$" + Hex(key);
}

bool VerifyCheckInPassword(const std::string& typed, const std::string& stored) {
  if (const auto tagged = ParseStored(stored)) {
    // The round count comes from the stored text, so changing kCheckInPasswordRounds leaves
    // earlier hashes verifiable. The derived key takes the stored key's length, and FromHex has
    // refused an empty one, so the comparison covers at least one byte.
    const Bytes derived = Derive(typed, tagged->salt, tagged->rounds, tagged->key.size());
    return CRYPTO_memcmp(derived.data(), tagged->key.data(), derived.size()) == 0;
  }
  return typed == stored;
}

}  // namespace KvCADLib02
