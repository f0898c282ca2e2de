// Transfer, InStrNum, InvInStr and the scrambler.
#include <gtest/gtest.h>

#include <set>

#include "platform/vb/Error.h"
#include "services/TextHelpers.h"

namespace {

namespace t = kv::services::text;

struct TransferCase {
  std::string in;
  int16_t kind;
  std::string out;
};
class Transfer : public ::testing::TestWithParam<TransferCase> {};
TEST_P(Transfer, ConvertsTheHostCodes) {
  EXPECT_EQ(t::Transfer(GetParam().in, GetParam().kind), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Transfer,
    ::testing::Values(TransferCase{"%%c20", 0, "Φ20"}, TransferCase{"45%%D", 0, "45°"},
                      TransferCase{"%%C20 %%d30 %%c5", 0, "Φ20 °30 Φ5"},
                      TransferCase{"%%%C", 0, "%Φ"}, TransferCase{"%%P1", 0, "%%P1"},
                      TransferCase{"Φ20", 1, "%%C20"}, TransferCase{"φ20×45°", 1, "%%C20×45%%D"},
                      TransferCase{"%%c20", 2, "%%c20"}, TransferCase{"Φ20", -1, "Φ20"},
                      TransferCase{"", 0, ""}));

struct CountCase {
  std::string source, son;
  int16_t count;
};
class InStrNum : public ::testing::TestWithParam<CountCase> {};
TEST_P(InStrNum, CountsAsTheCallersRelyOn) {
  EXPECT_EQ(t::InStrNum(GetParam().source, GetParam().son), GetParam().count)
      << GetParam().source << " / " << GetParam().son;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, InStrNum,
    ::testing::Values(CountCase{"10/20/30", "/", 2}, CountCase{"10//20", "/", 1},
                      CountCase{"10/20/", "/", 2}, CountCase{"ababab", "ab", 3},
                      CountCase{"", "/", 0}, CountCase{"10-20", "/", 0},
                      CountCase{"aaaa", "aa", 2}, CountCase{"aaa", "aaa", 1},
                      CountCase{"甲/乙/丙", "/", 2}, CountCase{"甲乙甲乙", "甲乙", 2}));

TEST(InvInStr, PositionOfTheLastOccurrence) {
  EXPECT_EQ(t::InvInStr("a-b-c", "-", "L"), 4);
  EXPECT_EQ(t::InvInStr("a-b-c", "-", "R"), 2);
  EXPECT_EQ(t::InvInStr("a-b-c", "-", "l"), 2);  // only "L" counts from the left
  EXPECT_EQ(t::InvInStr("a-b-c", "+", "L"), 0);
  EXPECT_EQ(t::InvInStr("a-b-c", "-b", "L"), 0);
  EXPECT_EQ(t::InvInStr("a-b-c", "", "L"), 0);
  EXPECT_EQ(t::InvInStr("零件\\部件\\图", "\\", "R"), 2);
  EXPECT_EQ(t::InvInStr("零件\\部件\\图", "\\", "L"), 6);
}

class KvRoundTrip : public ::testing::TestWithParam<std::string> {};
TEST_P(KvRoundTrip, DecodeRestoresTheText) {
  for (const std::string key : {"k", "0123456789ABCDEF0123456789ABCDEF01", "密钥"}) {
    const std::string scrambled = t::Kv("E", key, GetParam());
    EXPECT_EQ(scrambled.size(), 2 + 2 * GetParam().size());
    EXPECT_EQ(t::Kv("D", key, scrambled), GetParam()) << key;
  }
}
INSTANTIATE_TEST_SUITE_P(Texts, KvRoundTrip,
                         ::testing::Values("", "a", "Hello, World!", "p'a;ss=w\"d ~\x7f",
                                           "中文密码Φ20°", std::string(300, 'z')));

TEST(Kv, StartValueVariesAndLiesIn1To255) {
  std::set<std::string> starts;
  for (int i = 0; i < 64; ++i) {
    const std::string s = t::Kv("E", "key", "abc");
    const int start = std::stoi(s.substr(0, 2), nullptr, 16);
    EXPECT_GE(start, 1);
    EXPECT_LE(start, 255);
    starts.insert(s.substr(0, 2));
  }
  EXPECT_GT(starts.size(), 1u);
}

TEST(Kv, SmallValuesArePaddedWithABlank) {
  // Find a scrambling whose first group is below 16 and check its form.
  bool seen = false;
  for (int i = 0; i < 2000 && !seen; ++i) {
    const std::string s = t::Kv("E", "\x01", "\x01");
    if (s[2] == ' ') {
      seen = true;
      EXPECT_NE(std::string("0123456789ABCDEF").find(s[3]), std::string::npos);
      EXPECT_EQ(t::Kv("D", "\x01", s), "\x01");
    }
  }
  EXPECT_TRUE(seen);
}

TEST(Kv, OtherActionsGiveTheEmptyText) {
  EXPECT_EQ(t::Kv("e", "k", "abc"), "");
  EXPECT_EQ(t::Kv("X", "k", "abc"), "");
}

TEST(Kv, BadInputRaises5) {
  for (const auto& [action, key, src] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"E", "", "abc"}, {"D", "", "0A1B"}, {"D", "k", "0AZZ"},
           {"E", "k", std::string("a\0b", 3)}}) {
    try {
      t::Kv(action, key, src);
      ADD_FAILURE() << action << " " << src;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5);
    }
  }
  EXPECT_EQ(t::Kv("E", "", "").size(), 2u);  // nothing to scramble: the start value only
}

}  // namespace
