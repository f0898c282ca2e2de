// Installation settings: names, keys, byte limits counted in GBK, error 5, FQSym.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "services/KvCAD.h"
#include "services/KvPDM.h"
#include "services/ZnCAD.h"

namespace {

using kvtest::kKvCADKey;
using kvtest::kKvPDMKey;
using kvtest::kZnCADKey;

class Settings : public kvtest::SettingsTest {
 protected:
  kv::services::KvCAD kv;
  kv::services::ZnCAD zn;
  kv::services::KvPDM pdm;
};

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const kv::vb::Error& e) {
    return e.Number();
  }
  return 0;
}

TEST_F(Settings, ReadsEachValueOfItsOwnKey) {
  Put(kKvCADKey, "用户类型", "个人用户");
  Put(kKvCADKey, "SQLServer服务器IP地址", "192.168.1.20");
  Put(kKvCADKey, "单位名称", "杭州机械厂");
  Put(kZnCADKey, "用户类型", "网络用户");
  Put(kKvPDMKey, "SQLServer服务器IP地址", "10.0.0.1");
  EXPECT_EQ(kv.GetUserKind(), "个人用户");
  EXPECT_EQ(kv.GetSQLServerIP(), "192.168.1.20");
  EXPECT_EQ(kv.GetCompanyName(), "杭州机械厂");
  EXPECT_EQ(zn.GetUserKind(), "网络用户");
  EXPECT_EQ(pdm.GetSQLServerIP(), "10.0.0.1");
}

struct LimitCase {
  const char* what;
  std::string key;
  const char* name;
  std::string value;
  bool readable;
};

class SettingLimits : public Settings, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SettingLimits, HoldInGbkBytesIncludingTheTerminatingZero) {
  const auto& c = GetParam();
  Put(c.key, c.name, c.value);
  std::string got;
  auto read = [&] {
    const std::string name = c.name;
    if (c.key == kKvPDMKey) got = pdm.GetSQLServerIP();
    else if (name == "SQLServer服务器IP地址") got = kv.GetSQLServerIP();
    else if (name == "用户类型") got = kv.GetUserKind();
    else got = kv.GetCompanyName();
  };
  if (c.readable) {
    read();
    EXPECT_EQ(got, c.value) << c.what;
  } else {
    EXPECT_EQ(ErrorOf(read), 5) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, SettingLimits,
    ::testing::Values(
        LimitCase{"49-byte address", kKvCADKey, "SQLServer服务器IP地址", std::string(49, '1'), true},
        LimitCase{"50-byte address", kKvCADKey, "SQLServer服务器IP地址", std::string(50, '1'), false},
        LimitCase{"19-byte KvPDM address", kKvPDMKey, "SQLServer服务器IP地址", std::string(19, '1'), true},
        LimitCase{"20-byte KvPDM address", kKvPDMKey, "SQLServer服务器IP地址", std::string(20, '1'), false},
        // 24 Chinese characters are 48 GBK bytes (72 in UTF-8): they fit in 50
        LimitCase{"24 characters of company name", kKvCADKey, "单位名称",
                  "机械厂机械厂机械厂机械厂机械厂机械厂机械厂机械厂", true},
        LimitCase{"25 characters of company name", kKvCADKey, "单位名称",
                  "机械厂机械厂机械厂机械厂机械厂机械厂机械厂机械厂机", false},
        LimitCase{"deployment of 19 bytes", kKvCADKey, "用户类型", "个人用户个人用户个a", true},
        LimitCase{"deployment of 20 bytes", kKvCADKey, "用户类型", "个人用户个人用户个人", false}));

TEST_F(Settings, MissingValueOrKeyRaises5) {
  Put(kKvCADKey, "用户类型", "个人用户");
  EXPECT_EQ(ErrorOf([&] { kv.GetCompanyName(); }), 5);
  EXPECT_EQ(ErrorOf([&] { zn.GetUserKind(); }), 5);  // only the KvCAD key exists
  EXPECT_EQ(ErrorOf([&] { pdm.GetSQLServerIP(); }), 5);
}

TEST_F(Settings, TheMessageNamesTheValueAndTheKey) {
  Put(kKvCADKey, "用户类型", "个人用户");
  try {
    kv.GetCompanyName();
    FAIL();
  } catch (const kv::vb::Error& e) {
    EXPECT_NE(e.Description().find("单位名称"), std::string::npos);
    EXPECT_NE(e.Description().find(kKvCADKey), std::string::npos);
  }
}

TEST_F(Settings, FQSymCreatesYWhenMissingAndReadsItBack) {
  Put(kKvCADKey, "用户类型", "个人用户");
  EXPECT_EQ(kv.FQSym(), "Y");
  EXPECT_EQ(Get(kKvCADKey, "分区标记"), "Y");
  EXPECT_EQ(kv.FQSym(), "Y");
}

TEST_F(Settings, FQSymReturnsTheStoredText) {
  Put(kKvCADKey, "分区标记", "N");
  EXPECT_EQ(kv.FQSym(), "N");
}

TEST_F(Settings, FQSymTooLongIsReplacedByY) {
  Put(kKvCADKey, "分区标记", "0123456789");  // 10 bytes: no room for the zero
  EXPECT_EQ(kv.FQSym(), "Y");
  EXPECT_EQ(Get(kKvCADKey, "分区标记"), "Y");
}

TEST_F(Settings, ZnCADFQSymWithoutItsKeyReturnsYAndCreatesNothing) {
  Put(kKvCADKey, "分区标记", "N");
  EXPECT_EQ(zn.FQSym(), "Y");
  EXPECT_FALSE(Has(kZnCADKey, "分区标记"));
  EXPECT_EQ(kv.FQSym(), "N");
}

}  // namespace
