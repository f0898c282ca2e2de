// kvcad setup: the install tree, the database, the settings and the credentials; a second run
// keeps what is there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "HostRun.h"
#include "platform/registry/Store.h"

namespace kvtest {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

fs::path U8(const char* text) { return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text))); }

std::string Setting(const fs::path& root, const char* key, const char* name) {
  kv::registry::Store store(root / "KvCAD" / "kvcad.reg");
  return store.QueryString(store.OpenKey(kv::registry::Root::LocalMachine, key), name);
}

std::string Sqlite(const fs::path& db, const std::string& sql) {
  TempDir t;
  const fs::path script = t.path / "q.py";
  WriteText(script, "import sqlite3,sys\ncon=sqlite3.connect(sys.argv[1])\n"
                    "print(con.execute(sys.argv[2]).fetchone()[0])\n");
  const std::string cmd = "/usr/bin/python3 '" + script.string() + "' '" + db.string() + "' \"" + sql +
                          "\" > '" + (t.path / "r").string() + "' 2>&1";
  if (std::system(cmd.c_str()) != 0) return "failed: " + ReadText(t.path / "r");
  std::string r = ReadText(t.path / "r");
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

TEST(Setup, LaysOutTheInstallTree) {
  const fs::path tree = InstalledRoot() / "KvCAD";
  for (const char* folder : {"DB", "用户数据", "Demo", "图框/分区", "图框/无分区", "常用图块", "帮助", "App"})
    EXPECT_TRUE(fs::is_directory(tree / U8(folder))) << folder;
}

// Each host's libraries open the database below their own folder of the same root.
TEST(Setup, CreatesEachHostsLocalDatabaseFromTheSchemaAndSeed) {
  for (const char* product : {"KvCAD", "ZnCAD"}) {
    const fs::path db = InstalledRoot() / product / "DB" / "KvCAD.db";
    ASSERT_TRUE(fs::is_regular_file(db)) << product;
    EXPECT_EQ(Sqlite(db, "select count(*) from sqlite_master where name='材料名称'"), "1") << product;
    EXPECT_NE(Sqlite(db, "select count(*) from \\\"材料名称\\\""), "0") << product;
  }
}

struct SettingCase {
  const char* key;
  const char* name;
  const char* value;  // nullptr: the install root
};

TEST(Setup, WritesTheSettingsTheSystemReads) {
  const fs::path root = InstalledRoot();
  const SettingCase cases[] = {
      {"SoftWare\\Kv工作室\\KvCAD\\2008", "用户类型", "个人用户"},
      {"SoftWare\\Kv工作室\\KvCAD\\2008", "AutoCAD路径", nullptr},
      {"SoftWare\\Kv工作室\\KvCAD\\2008", "分区标记", "Y"},
      {"SoftWare\\Kv工作室\\KvCAD\\2008", "SQLServer服务器IP地址", "127.0.0.1"},
      {"SoftWare\\Kv工作室\\ZnCAD\\2008", "ZWCAD路径", nullptr},
      {"SoftWare\\Kv工作室\\ZnCAD\\2008", "用户类型", "个人用户"},
      {"SoftWare\\Kv工作室\\KvPDM\\2008", "SQLServer服务器IP地址", "127.0.0.1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Setting(root, c.key, c.name), c.value ? std::string(c.value) : root.string()) << c.key << " " << c.name;
  EXPECT_FALSE(Setting(root, "SoftWare\\Kv工作室\\KvCAD\\2008", "单位名称").empty());
  EXPECT_THAT(Setting(root, "SoftWare\\Kv工作室\\KvCAD\\2008\\Libraries", "Load"),
              HasSubstr("KvCADLib04"));
}

TEST(Setup, CredentialsArePrivateToTheirOwner) {
  const fs::path file = InstalledRoot() / "KvCAD" / "credentials";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_THAT(ReadText(file), HasSubstr("DatabaseUser"));
}

TEST(Setup, ASecondRunKeepsUserDataAndChangedSettings) {
  TempDir t;
  const fs::path root = t.path / "root";
  ASSERT_EQ(Kvcad({"setup", "--root", root.string()}).code, 0);
  const fs::path mine = root / "KvCAD" / U8("用户数据") / "mine.txt";
  WriteText(mine, "keep me");
  kv::registry::Store store(root / "KvCAD" / "kvcad.reg");
  store.SetValue(store.OpenKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008"), "单位名称", "我的公司");
  fs::remove(root / "KvCAD" / U8("帮助"));
  const fs::path secondDb = root / "ZnCAD" / "DB" / "KvCAD.db";
  fs::remove(secondDb);

  const RunResult again = Kvcad({"setup", "--root", root.string()});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(ReadText(mine), "keep me");
  EXPECT_EQ(Setting(root, "SoftWare\\Kv工作室\\KvCAD\\2008", "单位名称"), "我的公司");
  EXPECT_THAT(again.out, HasSubstr("created " + (root / "KvCAD" / U8("帮助")).string()));
  EXPECT_THAT(again.out, Not(HasSubstr("settings:")));
  EXPECT_THAT(again.out, HasSubstr("created the database " + secondDb.string()));
  EXPECT_THAT(again.out, Not(HasSubstr("created the database " + (root / "KvCAD" / "DB" / "KvCAD.db").string())));

  const RunResult third = Kvcad({"setup", "--root", root.string()});
  EXPECT_THAT(third.out, HasSubstr("nothing to change"));
}

}  // namespace
}  // namespace kvtest
