#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "TempFolder.h"
#include "platform/registry/Programs.h"
#include "platform/registry/Store.h"

using namespace kv::registry;

namespace {

class ProgramsTest : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    ::setenv("KVCAD_REGISTRY", (dir / "kvcad.reg").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KVCAD_REGISTRY");
    TempFolder::TearDown();
  }
  void Name(const std::string& value) {
    Store store(dir / "kvcad.reg");
    store.SetValue(store.CreateKey(Root::LocalMachine, kProgramsKey), kCalculatorProgram, value);
  }
};

TEST_F(ProgramsTest, AProgramIsTakenOnlyByItsAbsolutePathToAnExecutableFile) {
  WriteText(dir / "notes.txt", "not a program");
  WriteText(dir / "calc", "#!/bin/sh\n");
  ::chmod((dir / "calc").c_str(), 0755);
  struct Case {
    std::string value;  // "-": the setting is not written
    int number;         // 0: accepted
    const char* said;
  };
  const Case cases[] = {
      {"-", 5, "is missing"},
      {"", 5, "names no program"},
      {"calc", 5, "not an absolute path"},
      {(dir / "none").string(), 53, "does not exist"},
      {(dir / "notes.txt").string(), 70, "no executable program"},
      {dir.string(), 70, "no executable program"},
      {(dir / "calc").string(), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.value != "-") Name(c.value);
    try {
      EXPECT_EQ(ConfiguredProgram(kCalculatorProgram), dir / "calc");
      EXPECT_EQ(c.number, 0);
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), c.number);
      EXPECT_NE(e.Description().find(c.said), std::string::npos) << e.Description();
      EXPECT_NE(e.Description().find("计算器程序"), std::string::npos) << e.Description();
      EXPECT_NE(e.Description().find("kvcad.reg"), std::string::npos) << e.Description();
    }
  }
}

}  // namespace
