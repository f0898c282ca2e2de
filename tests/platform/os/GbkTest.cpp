#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

#include "platform/os/Files.h"
#include "platform/os/Gbk.h"
#include "platform/os/Process.h"
#include "platform/vb/Error.h"
#include "tests/platform/os/TempFolder.h"

using namespace kv::os;

namespace {

std::string Python() {
  const char* p = std::getenv("KV_PYTHON");
  return p && *p ? p : "/usr/bin/python3";
}

kv::vb::Error ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const kv::vb::Error& e) {
    return e;
  }
  return kv::vb::Error(0, "no error");
}

}  // namespace

TEST(Gbk, EncodesAndDecodes) {
  const struct { const char* utf8; std::string gbk; } cases[] = {
      {"螺栓", "\xC2\xDD\xCB\xA8"},
      {"中文", "\xD6\xD0\xCE\xC4"},
      {"M10×50", "M10\xA1\xC1" "50"},
      {"€", "\x80"},
      {"ü", "\xA8\xB9"},
      {"plain ASCII\r\n", "plain ASCII\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
  }
  const std::string mixed = "螺栓GB5782 M10×50 明细表「备注」：第1页";
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk(mixed)), mixed);
  const std::string big(10000, 'x');
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk(big + "螺" + big)), big + "螺" + big);
}

TEST(Gbk, RefusesWhatItCannotConvert) {
  const auto e1 = ErrorOf([] { Utf8ToGbk("螺栓😀"); });
  EXPECT_EQ(e1.Number(), 5);
  EXPECT_NE(e1.Description().find("\"😀\" (U+1F600) at position 3"), std::string::npos) << e1.Description();
  const auto e2 = ErrorOf([] { Utf8ToGbk("ab\xff"); });
  EXPECT_EQ(e2.Number(), 5);
  EXPECT_NE(e2.Description().find("not valid UTF-8 at byte 3"), std::string::npos) << e2.Description();
  const auto e3 = ErrorOf([] { GbkToUtf8("ok\xD6"); });
  EXPECT_EQ(e3.Number(), 5);
  EXPECT_NE(e3.Description().find("byte 3"), std::string::npos) << e3.Description();
  EXPECT_EQ(ErrorOf([] { GbkToUtf8("\xFF\xFF"); }).Number(), 5);
}

TEST(Gbk, WidthCountsAChineseCharacterAsTwo) {
  const struct { const char* text; size_t width; } cases[] = {
      {"", 0}, {"abc", 3}, {"螺栓", 4}, {"M10螺栓", 7}, {"×", 2}, {"€", 1}, {"　", 2}, {"A１", 3}};
  for (const auto& c : cases) EXPECT_EQ(GbkWidth(c.text), c.width) << c.text;
}

TEST(Gbk, CutAndPadByWidthAndByCharacters) {
  const struct { std::string got, want; } cases[] = {
      {LeftByGbkWidth("螺栓GB", 3), "螺"},
      {LeftByGbkWidth("螺栓GB", 4), "螺栓"},
      {LeftByGbkWidth("螺栓GB", 5), "螺栓G"},
      {LeftByGbkWidth("ab螺", 3), "ab"},
      {LeftByGbkWidth("ab", 0), ""},
      {PadRightByGbkWidth("螺栓", 6), "螺栓  "},
      {PadRightByGbkWidth("螺栓", 3), "螺栓"},
      {PadLeftByGbkWidth("螺", 4), "  螺"},
      {PadLeftByGbkWidth("12", 5), "   12"},
      {PadRightByChars("螺栓", 4), "螺栓  "},
      {PadLeftByChars("螺栓", 3), " 螺栓"},
      {PadLeftByChars("螺栓", 1), "螺栓"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(GbkTextFile, WritesCrLfInGbkAndReadsBack) {
  TempFolder dir;
  const auto file = dir / "明细表.txt";
  WriteGbkTextFile(file, "第一行\n第二行\r\nthird");
  EXPECT_EQ(Slurp(file), Utf8ToGbk("第一行") + "\r\n" + Utf8ToGbk("第二行") + "\r\nthird");
  EXPECT_EQ(ReadGbkTextFile(file), "第一行\n第二行\nthird");
  EXPECT_EQ(ReadGbkLines(file), (std::vector<std::string>{"第一行", "第二行", "third"}));

  WriteGbkLines(file, {"序号  代号", "", "1     螺栓M10"});
  EXPECT_EQ(Slurp(file), Utf8ToGbk("序号  代号\r\n\r\n1     螺栓M10\r\n"));
  EXPECT_EQ(ReadGbkLines(file), (std::vector<std::string>{"序号  代号", "", "1     螺栓M10"}));
}

TEST(GbkTextFile, AnIndependentReaderDecodesIt) {
  TempFolder dir;
  const auto file = dir / "out.txt";
  const auto check = dir / "check.txt";
  WriteGbkTextFile(file, "螺栓 GB5782\n共 2 件\n");
  const std::string script =
      "import sys\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "open(sys.argv[2], 'w', encoding='utf-8', newline='').write(data.decode('gbk'))\n";
  const RunResult r = RunProgram({Python(), "-c", script, file.string(), check.string()});
  ASSERT_TRUE(r.started) << r.reason;
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(Slurp(check), "螺栓 GB5782\r\n共 2 件\r\n");
}

TEST(GbkTextFile, BadTextOrBadFileChangesNothing) {
  TempFolder dir;
  const auto file = dir / "keep.txt";
  WriteGbkTextFile(file, "旧内容");
  EXPECT_EQ(ErrorOf([&] { WriteGbkTextFile(file, "新😀"); }).Number(), 5);
  EXPECT_EQ(ReadGbkTextFile(file), "旧内容");
  EXPECT_EQ(ErrorOf([&] { WriteGbkLines(dir / "new.txt", {"ok", "₩"}); }).Number(), 5);
  EXPECT_FALSE(FileExists(dir / "new.txt"));
  EXPECT_EQ(ErrorOf([&] { ReadGbkTextFile(dir / "none.txt"); }).Number(), 53);
  WriteFileAtomic(dir / "bad.txt", "\xFF\xFF");
  EXPECT_EQ(ErrorOf([&] { ReadGbkTextFile(dir / "bad.txt"); }).Number(), 5);
}
