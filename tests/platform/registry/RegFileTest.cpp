#include <gtest/gtest.h>

#include "platform/registry/RegFile.h"
#include "platform/vb/Error.h"

using namespace kv::registry;
using kv::vb::Error;

namespace {

const std::string kKey = "HKEY_LOCAL_MACHINE\\SoftWare\\Kv工作室\\KvCAD\\2008";

std::string Header() { return std::string(kRegHeader) + "\n"; }

std::string ParseError(const std::string& text) {
  try {
    RegFile::Parse(text, "/etc/kv.reg");
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 5);
    return e.Description();
  }
  return "parsed";
}

}  // namespace

TEST(RegFileParse, MalformedFilesNameTheLineAndWhatWasExpected) {
  const struct { std::string text; const char* line; const char* expected; } cases[] = {
      {"", "line 1:", "the header"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\a]\n", "line 1:", "the header"},
      {Header() + "\"a\"=\"b\"\n", "line 2:", "a key in [brackets] before the first value"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a\n", "line 2:", "']'"},
      {Header() + "\n[HKLM\\a]\n", "line 3:", "root key"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a\\\\b]\n", "line 2:", "without empty parts"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a\\]\n", "line 2:", "without empty parts"},
      {Header() + "[-HKEY_LOCAL_MACHINE\\a]\n", "line 2:", "not supported"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"x\"\"y\"\n", "line 3:", "'=' after the value name"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"x=\"y\"\n", "line 3:", "'=' after the value name"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=\"y\n", "line 3:", "closing quote in the value"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=\"C:\\dir\"\n", "line 3:", "\\\\ or \\\" after a backslash"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=\"y\" junk\n", "line 3:", "end of the line after the closing quote"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=dword:123456789\n", "line 3:", "up to 8 hexadecimal digits"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=dword:12g4\n", "line 3:", "up to 8 hexadecimal digits"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=hex:01,02\n", "line 3:", "a value in quotes or dword"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=-\n", "line 3:", "a value in quotes or dword"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\nx=y\n", "line 3:", "a comment starting with ';'"},
      {Header() + "[HKEY_LOCAL_MACHINE\\a]\n\"\xC4\xE3\"=\"gbk\"\n", "line 3:", "UTF-8"},
  };
  for (const auto& c : cases) {
    const auto text = ParseError(c.text);
    EXPECT_NE(text.find("/etc/kv.reg"), std::string::npos) << text;
    EXPECT_NE(text.find(c.line), std::string::npos) << c.text << " -> " << text;
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.text << " -> " << text;
  }
}

TEST(RegFileParse, ReadsStringsDwordsAndEscapes) {
  const auto file = RegFile::Parse(
      "\xEF\xBB\xBF" + std::string(kRegHeader) + "\r\n\r\n; installation\r\n[" + kKey + "]\r\n"
      "\"用户类型\"=\"个人用户\"\r\n"
      "\"AutoCAD路径\" = \"C:\\\\Program Files\\\\\\\"CAD\\\"\"  \r\n"
      "\"Count\"=dword:0000000a\r\n\"Max\"=DWORD:FFFFFFFF\r\n@=\"default\"\r\n",
      "x.reg");
  EXPECT_EQ(file.Find(kKey, "用户类型"), Value::String("个人用户"));
  EXPECT_EQ(file.Find(kKey, "AutoCAD路径"), Value::String("C:\\Program Files\\\"CAD\""));
  EXPECT_EQ(file.Find(kKey, "count"), Value::Dword(10));
  EXPECT_EQ(file.Find(kKey, "Max"), Value::Dword(0xFFFFFFFFu));
  EXPECT_EQ(file.Find(kKey, ""), Value::String("default"));
  EXPECT_FALSE(file.Find(kKey, "单位名称"));
}

TEST(RegFileKeys, CompareWithoutLatinCaseAndParentsExist) {
  const auto file = RegFile::Parse(Header() + "[hkey_local_machine\\software\\kv工作室\\kvcad\\2008]\n\"A\"=\"1\"\n", "x");
  EXPECT_TRUE(file.HasKey(kKey));
  EXPECT_TRUE(file.HasKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kv工作室"));
  EXPECT_TRUE(file.HasKey("HKEY_LOCAL_MACHINE"));
  EXPECT_FALSE(file.HasKey("HKEY_LOCAL_MACHINE\\SoftWare\\Kv工"));  // a prefix is not a parent
  EXPECT_FALSE(file.HasKey("HKEY_LOCAL_MACHINE\\SoftWare\\Kv工作室\\ZnCAD\\2008"));
  EXPECT_FALSE(file.HasKey("HKEY_CURRENT_USER\\SoftWare\\Kv工作室\\KvCAD\\2008"));
  EXPECT_EQ(file.Find(kKey, "a"), Value::String("1"));
}

TEST(RegFileKeys, LaterDefinitionsWinAndSectionsMerge) {
  const auto file = RegFile::Parse(Header() + "[" + kKey + "]\n\"A\"=\"1\"\n\"B\"=\"x\"\n[" + kKey + "]\n\"a\"=\"2\"\n", "x");
  EXPECT_EQ(file.Find(kKey, "A"), Value::String("2"));
  EXPECT_EQ(file.Find(kKey, "B"), Value::String("x"));
}

TEST(RegFileEdit, SetKeepsOtherLinesAndLineEndings) {
  const std::string before = std::string(kRegHeader) + "\r\n; keep me\r\n[" + kKey + "]\r\n\"分区标记\"=\"N\"\r\n; tail\r\n";
  auto file = RegFile::Parse(before, "x");
  file.Set(kKey, "分区标记", Value::String("Y"));
  file.Set(kKey, "存盘时全屏显示", Value::String("Y"));
  EXPECT_EQ(file.Text(), std::string(kRegHeader) + "\r\n; keep me\r\n[" + kKey +
                             "]\r\n\"分区标记\"=\"Y\"\r\n\"存盘时全屏显示\"=\"Y\"\r\n; tail\r\n");
}

TEST(RegFileEdit, WritesEscapesAndDwordsThatReadBack) {
  RegFile file;
  file.AddKey(kKey);
  const Value values[] = {Value::String("C:\\CAD\\\"新\""), Value::String(""), Value::Dword(10), Value::Dword(0xDEADBEEF)};
  for (std::size_t i = 0; i < std::size(values); ++i) file.Set(kKey, "v" + std::to_string(i), values[i]);
  const auto text = file.Text();
  EXPECT_NE(text.find("\"v0\"=\"C:\\\\CAD\\\\\\\"新\\\"\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"v2\"=dword:0000000a"), std::string::npos) << text;
  const auto again = RegFile::Parse(text, "x");
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(again.Find(kKey, "v" + std::to_string(i)), values[i]);
}

TEST(RegFileEdit, ReplacingKeepsTheNameAsSpelled) {
  auto file = RegFile::Parse(Header() + "[" + kKey + "]\n\"FQ\"=\"N\"\n", "x");
  file.Set(kKey, "fq", Value::String("Y"));
  EXPECT_EQ(file.Text(), Header() + "[" + kKey + "]\n\"FQ\"=\"Y\"\n");
}

TEST(RegFileEdit, RefusesWhatTheFileCannotHold) {
  RegFile file;
  file.AddKey(kKey);
  const std::string before = file.Text();
  for (const auto& v : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3), std::string("\xC4\xE3")})
    EXPECT_THROW(file.Set(kKey, "x", Value::String(v)), Error);
  EXPECT_THROW(file.Set(kKey + "\\missing", "x", Value::String("1")), Error);
  EXPECT_THROW(file.AddKey("HKLM\\x"), Error);
  EXPECT_THROW(file.Set("HKEY_LOCAL_MACHINE", "x", Value::String("1")), Error);
  EXPECT_EQ(file.Text(), before);
}
