// The command line of kvcad: what each verb takes and what it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/Options.h"
#include "platform/vb/Error.h"

namespace {
using kv::host::ParseOptions;
using ::testing::HasSubstr;

TEST(Options, ReadsEveryOptionOfRun) {
  const auto o = ParseOptions({"run", "--root", "/r", "--drawing=in.dxf", "--out", "o.dxf", "--script", "s.kvs",
                               "--transcript", "t.txt", "--library", "a.so", "--library", "b.so", "Bolt.GB5782",
                               "KvCADLib01.Ring.GB894"});
  EXPECT_EQ(o.verb, "run");
  EXPECT_EQ(o.root, "/r");
  EXPECT_EQ(o.drawing, "in.dxf");
  EXPECT_EQ(o.out, "o.dxf");
  EXPECT_EQ(o.script, "s.kvs");
  EXPECT_EQ(o.transcript, "t.txt");
  EXPECT_EQ(o.libraries, (std::vector<std::string>{"a.so", "b.so"}));
  EXPECT_EQ(o.commands, (std::vector<std::string>{"Bolt.GB5782", "KvCADLib01.Ring.GB894"}));
}

TEST(Options, RefusesWhatAVerbDoesNotTake) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "no verb given"},
      {{"draw"}, "unknown verb \"draw\""},
      {{"run", "--root"}, "--root needs a value"},
      {{"run", "--root="}, "--root needs a value"},
      {{"run", "--fast"}, "unknown option --fast"},
      {{"setup", "--out", "x.dxf"}, "kvcad setup does not take --out"},
      {{"shell", "--script", "s.kvs"}, "kvcad shell does not take --script"},
      {{"setup", "--library", "a.so"}, "kvcad setup does not take --library"},
      {{"commands", "Bolt.GB5782"}, "kvcad commands takes no command names"},
  };
  for (const auto& c : cases) {
    try {
      ParseOptions(c.args);
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_THAT(e.Description(), HasSubstr(c.message));
    }
  }
}

}  // namespace
