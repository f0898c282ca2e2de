#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "TempFolder.h"
#include "platform/registry/Store.h"

using namespace kv::registry;
using kv::vb::Error;

namespace {

const char* const kPath = "SoftWare\\Kv工作室\\KvCAD\\2008";
const std::string kSection = "[HKEY_LOCAL_MACHINE\\SoftWare\\Kv工作室\\KvCAD\\2008]";

class StoreTest : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    file = dir / "kvcad.reg";
  }
  Store store() const { return Store(file); }
  void WriteSettings(const std::string& body) { WriteText(file, std::string(kRegHeader) + "\n\n" + body); }

  std::filesystem::path file;
};

template <class E>
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    EXPECT_NE(dynamic_cast<const E*>(&e), nullptr) << "other error: " << e.Description();
    return e.Description();
  }
  ADD_FAILURE() << "no error raised";
  return {};
}

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v, had_ = true;
  }
  ~EnvGuard() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }
  void Set(const char* v) const { v ? ::setenv(name_, v, 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace

TEST_F(StoreTest, ChineseKeysAndValuesRoundTrip) {
  auto s = store();
  const Key key = s.CreateKey(Root::LocalMachine, kPath);
  s.SetValue(key, "用户类型", "个人用户");
  s.SetValue(key, "单位名称", "Kv工作室 \"设计部\" C:\\图框");
  const auto text = ReadText(file);
  EXPECT_EQ(text.rfind(std::string(kRegHeader) + "\n", 0), 0u) << text;
  EXPECT_NE(text.find(kSection + "\n\"用户类型\"=\"个人用户\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"单位名称\"=\"Kv工作室 \\\"设计部\\\" C:\\\\图框\""), std::string::npos) << text;

  const Store other(file);
  const Key again = other.OpenKey(Root::LocalMachine, kPath);
  EXPECT_EQ(other.QueryString(again, "用户类型"), "个人用户");
  EXPECT_EQ(other.QueryString(again, "单位名称"), "Kv工作室 \"设计部\" C:\\图框");
}

TEST_F(StoreTest, KeyMissingAndValueMissingAreTold) {
  WriteSettings(kSection + "\n\"用户类型\"=\"个人用户\"\n");
  const auto s = store();
  auto text = Raised<KeyMissing>([&] { s.OpenKey(Root::LocalMachine, "SoftWare\\Kv工作室\\ZnCAD\\2008"); });
  EXPECT_NE(text.find("ZnCAD\\2008"), std::string::npos) << text;
  EXPECT_NE(text.find(file.string()), std::string::npos) << text;

  const Key key = s.OpenKey(Root::LocalMachine, kPath);
  text = Raised<ValueMissing>([&] { s.QueryValue(key, "单位名称"); });
  EXPECT_NE(text.find("\"单位名称\""), std::string::npos) << text;

  const Key gone{Root::LocalMachine, "SoftWare\\Kv工作室\\KvPDM\\2008"};
  Raised<KeyMissing>([&] { s.QueryValue(gone, "单位名称"); });

  const struct { Key key; const char* name; Lookup result; } cases[] = {
      {key, "用户类型", Lookup::Found}, {key, "单位名称", Lookup::ValueMissing}, {gone, "用户类型", Lookup::KeyMissing}};
  for (const auto& c : cases) {
    Value v;
    EXPECT_EQ(s.TryQueryValue(c.key, c.name, v), c.result) << c.name;
  }
  try {
    s.QueryValue(key, "单位名称");
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 5);
  }
}

TEST_F(StoreTest, KeyLookupIgnoresLatinCase) {
  WriteSettings("[HKEY_LOCAL_MACHINE\\SOFTWARE\\kv工作室\\kvcad\\2008]\n\"FQ\"=\"N\"\n");
  auto s = store();
  const Key key = s.OpenKey(Root::LocalMachine, kPath);
  EXPECT_EQ(s.QueryString(key, "fq"), "N");
  EXPECT_TRUE(s.KeyExists(Root::LocalMachine, "software"));
  s.SetValue(key, "Fq", "Y");
  EXPECT_EQ(ReadText(file), std::string(kRegHeader) + "\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\kv工作室\\kvcad\\2008]\n\"FQ\"=\"Y\"\n");
}

TEST_F(StoreTest, DwordValues) {
  auto s = store();
  const Key key = s.CreateKey(Root::LocalMachine, kPath);
  s.SetValue(key, "Count", uint32_t{10});
  EXPECT_NE(ReadText(file).find("\"Count\"=dword:0000000a\n"), std::string::npos);
  EXPECT_EQ(s.QueryValue(key, "count"), Value::Dword(10));
  try {
    s.QueryString(key, "Count");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 13);
  }
}

TEST_F(StoreTest, EveryQueryReadsTheFile) {
  WriteSettings(kSection + "\n\"分区标记\"=\"N\"\n");
  const auto s = store();
  const Key key = s.OpenKey(Root::LocalMachine, kPath);
  EXPECT_EQ(s.QueryString(key, "分区标记"), "N");
  WriteSettings(kSection + "\n\"分区标记\"=\"Y\"\n");
  EXPECT_EQ(s.QueryString(key, "分区标记"), "Y");
  std::filesystem::remove(file);
  const auto text = Raised<KeyMissing>([&] { s.QueryValue(key, "分区标记"); });
  EXPECT_NE(text.find("does not exist"), std::string::npos) << text;
}

TEST_F(StoreTest, SettingNeedsAnExistingKey) {
  WriteSettings(kSection + "\n");
  const auto before = ReadText(file);
  auto s = store();
  Raised<KeyMissing>([&] { s.SetValue(Key{Root::LocalMachine, "SoftWare\\Kv工作室\\ZnCAD\\2008"}, "分区标记", "Y"); });
  Raised<Error>([&] { s.SetValue(s.OpenKey(Root::LocalMachine, kPath), "x", "two\nlines"); });
  EXPECT_EQ(ReadText(file), before);
  // CreateKey of a key present leaves the file alone.
  s.CreateKey(Root::LocalMachine, kPath);
  EXPECT_EQ(ReadText(file), before);
}

TEST_F(StoreTest, MissingFileHasNoKeysAndCreateKeyMakesIt) {
  file = dir / "KvCAD" / "kvcad.reg";
  auto s = store();
  EXPECT_FALSE(s.KeyExists(Root::LocalMachine, kPath));
  Raised<KeyMissing>([&] { s.SetValue(Key{Root::LocalMachine, kPath}, "分区标记", "Y"); });
  EXPECT_FALSE(std::filesystem::exists(file));
  s.CreateKey(Root::LocalMachine, kPath);
  EXPECT_EQ(ReadText(file), std::string(kRegHeader) + "\n\n" + kSection + "\n");
}

TEST_F(StoreTest, MalformedFileIsReportedAndLeftUntouched) {
  WriteSettings(kSection + "\n\"用户类型\"=\"个人用户\"\n\"单位名称\"=broken\n");
  const auto before = ReadText(file);
  auto s = store();
  const Key key{Root::LocalMachine, kPath};
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { s.QueryValue(key, "用户类型"); }, [&] { s.SetValue(key, "分区标记", "Y"); },
           [&] { s.CreateKey(Root::LocalMachine, "SoftWare\\Kv工作室\\ZnCAD\\2008"); }}) {
    const auto text = Raised<Error>(call);
    EXPECT_NE(text.find(file.string() + ", line 5: expected"), std::string::npos) << text;
  }
  EXPECT_EQ(ReadText(file), before);
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(StoreTest, FailedWriteKeepsTheOldFile) {
  WriteSettings(kSection + "\n\"分区标记\"=\"N\"\n");
  const auto before = ReadText(file);
  auto s = store();
  const Key key = s.OpenKey(Root::LocalMachine, kPath);

  // A file-size limit makes the write of the new file fail part way, even for root.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string text;
  try {
    s.SetValue(key, "单位名称", std::string(200, 'x'));
  } catch (const Error& e) {
    text = e.Description();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_NE(text.find(file.string()), std::string::npos) << text;
  EXPECT_EQ(ReadText(file), before);
  EXPECT_EQ(EntryCount(), 1u) << "a temporary file was left behind";
  EXPECT_EQ(s.QueryString(key, "分区标记"), "N");
}

TEST_F(StoreTest, ReadOnlyFolderRefusesTheWrite) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  WriteSettings(kSection + "\n");
  const auto before = ReadText(file);
  ::chmod(dir.c_str(), 0500);
  auto s = store();
  try {
    s.SetValue(s.OpenKey(Root::LocalMachine, kPath), "分区标记", "Y");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 70) << e.Description();
  }
  ::chmod(dir.c_str(), 0700);
  EXPECT_EQ(ReadText(file), before);
}

TEST_F(StoreTest, WriteKeepsModeAndSymbolicLink) {
  const auto real = dir / "real.reg";
  WriteText(real, std::string(kRegHeader) + "\n" + kSection + "\n");
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink("real.reg", file);
  auto s = store();
  s.SetValue(s.OpenKey(Root::LocalMachine, kPath), "分区标记", "Y");
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_NE(ReadText(real).find("\"分区标记\"=\"Y\""), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(StorePath, EnvironmentAndInstallRoot) {
  EnvGuard reg("KVCAD_REGISTRY"), root("KVCAD_ROOT");
  const struct { const char* reg; const char* root; const char* given; const char* path; } cases[] = {
      {"/etc/kv.reg", "/opt/r", "/srv/cad", "/etc/kv.reg"},
      {nullptr, "/opt/r", "/srv/cad", "/srv/cad/KvCAD/kvcad.reg"},
      {"", "/opt/r", "", "/opt/r/KvCAD/kvcad.reg"},
  };
  for (const auto& c : cases) {
    reg.Set(c.reg);
    root.Set(c.root);
    EXPECT_EQ(Store::DefaultPath(c.given).string(), c.path);
  }
  reg.Set(nullptr);
  root.Set(nullptr);
  try {
    Store::DefaultPath();
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("KVCAD_REGISTRY"), std::string::npos);
  }
}
