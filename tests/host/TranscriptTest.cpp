// The transcript keeps one entry per line whatever the text holds.
#include <gtest/gtest.h>

#include <sstream>

#include "host/HostTranscript.h"

namespace {

TEST(Transcript, KeepsOneEntryPerLine) {
  struct Case {
    const char* kind;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"prompt", "\n请输入产品及结合部代号(如:Q517-20100):", "prompt: 请输入产品及结合部代号(如:Q517-20100):\n"},
      {"prompt", " 请选择起始点：", "prompt: 请选择起始点：\n"},
      {"msgbox", "是否插入此代号\r\n(Y：插入；N：退出)", "msgbox: 是否插入此代号\\n(Y：插入；N：退出)\n"},
      {"msgbox", "a\rb\nc", "msgbox: a\\nb\\nc\n"},
      {"answer", "string  two  blanks ", "answer: string  two  blanks\n"},
      {"note", "", "note: \n"},
  };
  for (const auto& c : cases) {
    std::ostringstream shown;
    kv::host::HostTranscript t(&shown);
    t.Line(c.kind, c.text);
    EXPECT_EQ(t.Text(), c.line) << c.text;
    EXPECT_EQ(shown.str(), c.line) << c.text;
  }
}

TEST(Transcript, TheFilterChoosesWhatIsShownButAllIsKept) {
  std::ostringstream shown;
  kv::host::HostTranscript t(&shown);
  t.SetFilter([](std::string_view kind) { return kind == "error"; });
  t.Line("prompt", "指定点:");
  t.Line("error", "run-time error 5: x");
  EXPECT_EQ(shown.str(), "error: run-time error 5: x\n");
  EXPECT_EQ(t.Text(), "prompt: 指定点:\nerror: run-time error 5: x\n");
}

}  // namespace
