#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "TempFolder.h"
#include "platform/registry/Credentials.h"
#include "platform/vb/Error.h"

using namespace kv::registry;
using kv::vb::Error;

namespace {

const char* const kSecret = "Pa55-秘密";

class CredentialsTest : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    file = dir / "credentials";
  }
  void WritePrivate(const std::string& text, mode_t mode = 0600) {
    WriteText(file, text);
    ::chmod(file.c_str(), mode);
  }
  mode_t Mode() const {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  std::filesystem::path file;
};

Error Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e;
  }
  ADD_FAILURE() << "no error raised";
  return Error(0, "");
}

}  // namespace

TEST_F(CredentialsTest, ReadsKeysValuesAndComments) {
  WritePrivate(
      "# KvCAD\n; also a comment\n\ndatabase.user = kvuser\r\nDatabase.Password=" + std::string(kSecret) +
      "\nftp.password = \"  two words \"\nlocal.password = a=b=c\nempty =\n");
  const Credentials c(file);
  const struct { const char* key; const char* value; } cases[] = {
      {"database.user", "kvuser"},     {"database.password", kSecret}, {"FTP.PASSWORD", "  two words "},
      {"local.password", "a=b=c"},     {"empty", ""},
  };
  for (const auto& k : cases) EXPECT_EQ(c.Get(k.key), k.value) << k.key;
  EXPECT_FALSE(c.Find("ftp.user"));
}

TEST_F(CredentialsTest, RefusesAFileOthersCanRead) {
  for (mode_t mode : {0644, 0640, 0604, 0660, 0601}) {
    WritePrivate("database.password = " + std::string(kSecret) + "\n", mode);
    const auto e = Raised([&] { Credentials(file).Get("database.password"); });
    EXPECT_EQ(e.Number(), 70) << std::oct << mode;
    EXPECT_NE(e.Description().find("chmod 600 " + file.string()), std::string::npos) << e.Description();
    EXPECT_EQ(e.Description().find(kSecret), std::string::npos);
  }
  ::chmod(file.c_str(), 0400);
  EXPECT_EQ(Credentials(file).Get("database.password"), kSecret);
}

TEST_F(CredentialsTest, MissingFileAndMissingKeyNameWhatIsExpected) {
  auto e = Raised([&] { Credentials(file).Get("database.password"); });
  EXPECT_EQ(e.Number(), 53);
  EXPECT_NE(e.Description().find(file.string()), std::string::npos) << e.Description();
  EXPECT_NE(e.Description().find("\"database.password\""), std::string::npos) << e.Description();

  WritePrivate("database.user = " + std::string(kSecret) + "\n");
  e = Raised([&] { Credentials(file).Get("database.password"); });
  EXPECT_EQ(e.Number(), 5);
  EXPECT_NE(e.Description().find("\"database.password\""), std::string::npos) << e.Description();
  EXPECT_EQ(e.Description().find(kSecret), std::string::npos);
}

TEST_F(CredentialsTest, MalformedLineIsNamedButNotQuoted) {
  WritePrivate("database.user = kv\n" + std::string(kSecret) + "\n");
  const auto e = Raised([&] { Credentials(file).Get("database.user"); });
  EXPECT_NE(e.Description().find("line 2: expected key = value"), std::string::npos) << e.Description();
  EXPECT_EQ(e.Description().find(kSecret), std::string::npos);
}

TEST_F(CredentialsTest, SetCreatesAPrivateFileAndKeepsOtherLines) {
  file = dir / "KvCAD" / "credentials";
  Credentials c(file);
  c.Set("database.user", "kvuser");
  EXPECT_EQ(Mode(), 0600u);
  c.Set("database.password", " padded ");
  c.Set("DATABASE.USER", "other");
  EXPECT_EQ(ReadText(file), "DATABASE.USER = other\ndatabase.password = \" padded \"\n");
  EXPECT_EQ(c.Get("database.password"), " padded ");

  WritePrivate("# keep\ndatabase.user = a\n", 0644);
  c.Set("ftp.password", "\"quoted");
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_EQ(ReadText(file), "# keep\ndatabase.user = a\nftp.password = \"\"quoted\"\n");
  EXPECT_EQ(c.Get("ftp.password"), "\"quoted");
}

TEST_F(CredentialsTest, SetRefusesWhatTheFileCannotHold) {
  Credentials c(file);
  c.Set("a", "1");
  const auto before = ReadText(file);
  const struct { std::string key, value; } cases[] = {
      {"", "x"}, {" a", "x"}, {"a=b", "x"}, {"#a", "x"}, {"a\nb", "x"}, {"a", "two\nlines"}, {"a", std::string("x\0y", 3)}};
  for (const auto& k : cases) EXPECT_THROW(c.Set(k.key, k.value), Error) << k.key;
  EXPECT_EQ(ReadText(file), before);
}

TEST(CredentialsPath, EnvironmentAndInstallRoot) {
  const char* old = std::getenv("KVCAD_CREDENTIALS");
  const std::string saved = old ? old : "";
  ::setenv("KVCAD_CREDENTIALS", "/etc/kv/secrets", 1);
  EXPECT_EQ(Credentials::DefaultPath("/srv/cad").string(), "/etc/kv/secrets");
  ::unsetenv("KVCAD_CREDENTIALS");
  EXPECT_EQ(Credentials::DefaultPath("/srv/cad").string(), "/srv/cad/KvCAD/credentials");
  if (old) ::setenv("KVCAD_CREDENTIALS", saved.c_str(), 1);
}
