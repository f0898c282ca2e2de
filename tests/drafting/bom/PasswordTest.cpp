// The stored form of check-in passwords and the rule every reader verifies them by.
#include <gtest/gtest.h>

#include <set>

#include "drafting/bom/CheckInPassword.h"

namespace KvCADLib02 {
namespace {

// PBKDF2-HMAC-SHA-256 test vectors of RFC 7914, section 11, in the stored form.
const std::string kVector1 =
    "pbkdf2-sha256$1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
    "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783";
const std::string kVector2 =
    "pbkdf2-sha256$80000$4e61436c$4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34"
    "ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d";

TEST(CheckInPassword, VerifiesTheRfcVectorsAndRefusesOtherPasswords) {
  const struct {
    const std::string& stored;
    const char* typed;
    bool opens;
  } cases[] = {
      {kVector1, "passwd", true},   {kVector1, "Passwd", false}, {kVector1, "", false},
      {kVector2, "Password", true}, {kVector2, "password", false},
      {kVector2, "Password ", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VerifyCheckInPassword(c.typed, c.stored), c.opens) << c.typed;
}

TEST(CheckInPassword, UpperCaseHexIsHexToo) {
  std::string upper = kVector1;
  for (size_t i = 16; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
  EXPECT_TRUE(VerifyCheckInPassword("passwd", upper));
}

TEST(CheckInPassword, HashesAreSaltedAndOpenWithTheirPasswordOnly) {
  std::set<std::string> seen;
  for (const std::string typed : {"入库密码", "入库密码", "", "a$b"}) {
    const std::string stored = HashCheckInPassword(typed);
    EXPECT_EQ(stored.size(), 118u) << stored;
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$100000$", 0), 0u) << stored;
    EXPECT_EQ(stored.find_first_not_of("0123456789abcdef", 21), 53u) << "salt then $ then key";
    EXPECT_TRUE(VerifyCheckInPassword(typed, stored)) << typed;
    EXPECT_FALSE(VerifyCheckInPassword(typed + "x", stored));
    EXPECT_TRUE(seen.insert(stored).second) << "a fresh salt each time";
  }
}

TEST(CheckInPassword, AClearOrMalformedValueIsComparedExactly) {
  // Each stored value is taken as an old clear password: only exactly that text opens it.
  const std::string key = "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc";
  const std::string cases[] = {
      "Secret",
      "pbkdf2-sha256$0$73616c74$" + key,          // no positive count
      "pbkdf2-sha256$-1$73616c74$" + key,
      "pbkdf2-sha256$1x$73616c74$" + key,
      "pbkdf2-sha256$$73616c74$" + key,
      "pbkdf2-sha256$1$$" + key,                  // empty salt
      "pbkdf2-sha256$1$73616c7$" + key,           // odd-length salt
      "pbkdf2-sha256$1$73616c7g$" + key,          // not hexadecimal
      "pbkdf2-sha256$1$73616c74$",                // empty key
      "pbkdf2-sha256$1$73616c74",                 // three parts
      "pbkdf2-sha256$1$73616c74$" + key + "$00",  // five parts
      "pbkdf2-sha512$1$73616c74$" + key,          // another tag
      "pbkdf2-sha256$9999999999$73616c74$" + key, // a count PBKDF2 cannot take
  };
  for (const auto& stored : cases) {
    EXPECT_TRUE(VerifyCheckInPassword(stored, stored)) << stored;
    EXPECT_FALSE(VerifyCheckInPassword("passwd", stored)) << stored;
  }
  EXPECT_FALSE(VerifyCheckInPassword("secret", "Secret")) << "case counts";
  EXPECT_FALSE(VerifyCheckInPassword("Secret ", "Secret"));
}

}  // namespace
}  // namespace KvCADLib02
