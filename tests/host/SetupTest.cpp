// kvcad setup: the install tree, the database, the settings and the credentials; a second run
// keeps what is there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
      {"SoftWare\\Kv工作室\\KvCAD\\2008", "报表打印机", ""},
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
  fs::remove_all(root / "KvCAD" / U8("帮助"));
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

// Sets an environment variable for the lifetime of the object (the child kvcad inherits it).
struct ScopedEnv {
  ScopedEnv(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
  ~ScopedEnv() { ::unsetenv(name_); }
  const char* name_;
};

TEST(Setup, InstallsTheShippedFilesAndBringsThemUpToDate) {
  TempDir t;
  const fs::path shipped = t.path / "shipped", root = t.path / "root";
  const fs::path frame = fs::path("KvCAD") / U8("图框") / U8("分区") / "A3.dxf";
  const fs::path picture = fs::path("KvCAD") / "App" / U8("图片") / "GB5782Z.svg";
  fs::create_directories((shipped / frame).parent_path());
  fs::create_directories((shipped / picture).parent_path());
  WriteText(shipped / frame, "frame 1");
  WriteText(shipped / picture, "<svg/>");
  ScopedEnv env("KVCAD_SHIPPED_DIR", shipped.string());

  const RunResult first = Kvcad({"setup", "--root", root.string()});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_THAT(first.out, HasSubstr("installed " + (root / frame).string()));
  EXPECT_EQ(ReadText(root / frame), "frame 1");
  EXPECT_EQ(ReadText(root / picture), "<svg/>");

  const fs::path mine = root / "KvCAD" / U8("用户数据") / "mine.txt";
  WriteText(mine, "keep me");
  WriteText(shipped / frame, "frame 2");
  const RunResult second = Kvcad({"setup", "--root", root.string()});
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_THAT(second.out, HasSubstr("updated " + (root / frame).string()));
  EXPECT_THAT(second.out, Not(HasSubstr(picture.filename().string())));
  EXPECT_EQ(ReadText(root / frame), "frame 2");
  EXPECT_EQ(ReadText(mine), "keep me");
  EXPECT_THAT(Kvcad({"setup", "--root", root.string()}).out, HasSubstr("nothing to change"));
}

TEST(Setup, RefusesShippedFilesThatWouldReplaceTheUsersOwn) {
  for (const char* own : {"KvCAD/用户数据/list.txt", "KvCAD/kvcad.reg", "KvCAD/DB/KvCAD.db"}) {
    SCOPED_TRACE(own);
    TempDir t;
    const fs::path shipped = t.path / "shipped", root = t.path / "root";
    fs::create_directories((shipped / U8(own)).parent_path());
    WriteText(shipped / U8(own), "shipped");
    WriteText(shipped / "KvCAD" / "a.txt", "fine on its own");
    ScopedEnv env("KVCAD_SHIPPED_DIR", shipped.string());
    const RunResult r = Kvcad({"setup", "--root", root.string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("would replace the user's own file"));
    EXPECT_FALSE(fs::exists(root / "KvCAD" / "a.txt")) << "nothing is copied once one file is refused";
  }
}

// A run that stops at a file it may not replace still says what it changed before.
TEST(Setup, ARunThatStopsSaysWhatItChangedBefore) {
  TempDir t;
  const fs::path shipped = t.path / "shipped", root = t.path / "root";
  const fs::path frame = fs::path("KvCAD") / U8("图框") / U8("分区") / "A3.dxf";
  fs::create_directories((shipped / frame).parent_path());
  WriteText(shipped / frame, "frame 1");
  ScopedEnv env("KVCAD_SHIPPED_DIR", shipped.string());
  ASSERT_EQ(Kvcad({"setup", "--root", root.string()}).code, 0);

  WriteText(shipped / frame, "frame 2");
  fs::permissions(root / frame, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path db = root / "ZnCAD" / "DB" / "KvCAD.db";
  fs::remove(db);
  const RunResult r = Kvcad({"setup", "--root", root.string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, HasSubstr("write-protected"));
  EXPECT_TRUE(fs::is_regular_file(db));
  EXPECT_THAT(r.out, HasSubstr("created the database " + db.string()));
  EXPECT_EQ(ReadText(root / frame), "frame 1");
}

TEST(Setup, NamesEachProgramByItsAbsolutePathOrLeavesItEmpty) {
  const fs::path root = InstalledRoot();
  const char* key = "SoftWare\\Kv工作室\\KvCAD\\2008";
  for (const char* name : {"计算器程序", "记事本程序", "画图程序", "帮助浏览程序", "报表预览程序", "LibreOffice程序"}) {
    SCOPED_TRACE(name);
    const std::string value = Setting(root, key, name);
    if (!value.empty()) {
      EXPECT_TRUE(fs::path(value).is_absolute());
      EXPECT_EQ(::access(value.c_str(), X_OK), 0);
    }
  }
  EXPECT_EQ(Setting(root, key, "帮助浏览程序"), fs::exists("/usr/bin/xdg-open") ? "/usr/bin/xdg-open" : "");
}

}  // namespace
}  // namespace kvtest
