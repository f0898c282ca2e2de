// kvcad run: conversions, the new-drawing template, bad input, commands from a library and
// the transcript.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "HostRun.h"
#include "platform/cad/Document.h"
#include "platform/dxf/Dxf.h"

namespace kvtest {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kFixture = std::string(KVCAD_SOURCE_DIR) + "/tests/fixtures/dxf/foreign_2007.dxf";

std::vector<std::string> Counts(const std::vector<std::string>& facts) {
  std::vector<std::string> out;
  for (const auto& f : facts)
    if (f.rfind("modelspace.", 0) == 0 || f.rfind("paperspace.", 0) == 0 || f.rfind("block.", 0) == 0 ||
        f.rfind("text=", 0) == 0)
      out.push_back(f);
  return out;
}

std::shared_ptr<kv::cad::Document> ReadBack(const fs::path& file) {
  auto doc = kv::cad::Document::Create();
  kv::dxf::ReadFile(*doc, file.string());
  return doc;
}

TEST(Run, WithoutACommandConvertsTheDrawingLosingNothing) {
  TempDir t;
  const fs::path out = t.path / "out.dxf";
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--drawing", kFixture, "--out", out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto facts = EzdxfFacts(out);
  EXPECT_EQ(Fact(facts, "audit_errors"), 0);
  EXPECT_EQ(Counts(facts), Counts(EzdxfFacts(kFixture)));
}

TEST(Run, ANewDrawingHasTheStandardTemplate) {
  TempDir t;
  const fs::path out = t.path / "new.dxf";
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--out", out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Fact(EzdxfFacts(out), "audit_errors"), 0);
  auto doc = ReadBack(out);
  for (const char* style : {"Standard", "HZ", "Romand", "GREEKS", "ZnAND"})
    EXPECT_TRUE(doc->TextStyles().Has(style)) << style;
  EXPECT_EQ(doc->TextStyles().Item("HZ")->BigFontFile, "HZTXT.shx");
  EXPECT_DOUBLE_EQ(doc->TextStyles().Item("HZ")->Width, 0.7);
  for (const char* style : {"Standard", "Standard$0", "Standard$2", "Standard$3", "Standard$4"})
    EXPECT_TRUE(doc->DimStyles().Has(style)) << style;
  for (const char* lt : {"CENTER", "HIDDEN", "PHANTOM"}) EXPECT_TRUE(doc->Linetypes().Has(lt)) << lt;
  for (const char* layer : {"OBJ", "CEN", "BOM"}) EXPECT_FALSE(doc->Layers().Has(layer)) << layer;
  EXPECT_DOUBLE_EQ(doc->GetVariable("DIMSCALE").AsDouble(), 1.0);
}

struct BadCase {
  const char* name;
  std::vector<std::string> args;  // after "run"; ROOT, OUT, BAD, PROBE are replaced
  const char* message;
  bool logged = false;  // a script that went wrong still leaves its transcript
};

TEST(Run, BadInputEndsWithOneMessageAndWritesNothing) {
  TempDir t;
  const fs::path bad = t.path / "bad.dxf", out = t.path / "out.dxf", log = t.path / "t.txt";
  WriteText(bad, "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot a number\n");
  const BadCase cases[] = {
      {"unknown command", {"--root", "ROOT", "--out", "OUT", "Nothing.Here"}, "unknown command Nothing.Here"},
      {"unknown method", {"--root", "ROOT", "--library", "PROBE", "--out", "OUT", "Probe.Fly"}, "has no method Fly"},
      {"not a command", {"--root", "ROOT", "--out", "OUT", "Probe"}, "not a command"},
      {"unparsable drawing", {"--root", "ROOT", "--drawing", "BAD", "--out", "OUT"}, "cannot read the drawing"},
      {"missing drawing", {"--root", "ROOT", "--drawing", "/no/such.dxf", "--out", "OUT"}, "no drawing"},
      {"missing root", {"--root", "/no/such/root", "--out", "OUT"}, "no install tree"},
      {"unreadable script", {"--root", "ROOT", "--script", "/no/such.kvs", "--out", "OUT"}, "cannot read the script"},
      {"missing library", {"--root", "ROOT", "--library", "/no/such.so", "--out", "OUT"}, "/no/such.so"},
      {"unknown option", {"--root", "ROOT", "--colour", "red"}, "unknown option --colour"},
      {"command without a script", {"--root", "ROOT", "--library", "PROBE", "--out", "OUT", "Probe.Line"},
       "no script was given (--script FILE) but the command asks for a point", true},
      {"no transcript folder", {"--root", "ROOT", "--out", "OUT", "--transcript", "/no/such/folder/t.txt"}, "no folder"},
      {"no out folder", {"--root", "ROOT", "--out", "/no/such/folder/x.dxf"}, "no folder"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"run"};
    for (std::string a : c.args) {
      if (a == "ROOT") a = InstalledRoot().string();
      if (a == "OUT") a = out.string();
      if (a == "BAD") a = bad.string();
      if (a == "PROBE") a = KV_PROBE_LIB;
      args.push_back(a);
    }
    const bool ownLog = std::find(args.begin(), args.end(), "--transcript") == args.end();
    if (ownLog) args.insert(args.end(), {"--transcript", log.string()});
    fs::remove(log);
    const RunResult r = Kvcad(args);
    EXPECT_EQ(r.code, 2) << c.name << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.name;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_FALSE(fs::exists(out)) << c.name;
    if (ownLog) {
      EXPECT_EQ(fs::exists(log), c.logged) << c.name;
    }
  }
}

TEST(Run, AnUnreportedErrorOfACommandIsPrintedAndNothingIsSaved) {
  TempDir t;
  const fs::path out = t.path / "out.dxf";
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB,
                             "--out", out.string(), "Probe.Fail"});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.out, HasSubstr("error: run-time error 514: 探针出错"));
  EXPECT_FALSE(fs::exists(out));
}

TEST(Run, ADrawingIsSavedOverItselfWithoutOut) {
  TempDir t;
  const fs::path drawing = t.path / "d.dxf";
  fs::copy_file(kFixture, drawing);
  const fs::path script = t.path / "s.kvs";
  WriteText(script, "point 0,0\npoint 10,0\n");
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB,
                             "--drawing", drawing.string(), "--script", script.string(), "KvTest.Probe.Line"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Fact(EzdxfFacts(drawing), "modelspace.LINE"), 2);
}

TEST(Run, TheTranscriptHoldsPromptsAnswersAndTheSave) {
  TempDir t;
  const fs::path out = t.path / "out.dxf", script = t.path / "s.kvs", log = t.path / "log.txt";
  WriteText(script, "# a line\npoint 10,20\n\npoint @5,0\n");
  const RunResult r = Kvcad({"run", "--root", InstalledRoot().string(), "--library", KV_PROBE_LIB,
                             "--script", script.string(), "--transcript", log.string(), "--out",
                             out.string(), "Probe.Line"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string expected =
      "command: KvTest.Probe.Line\n"
      "prompt: 指定起点:\n"
      "answer: point 10,20\n"
      "prompt: 指定终点:\n"
      "answer: point @5,0\n"
      "done: KvTest.Probe.Line\n"
      "saved: " + out.string() + "\n";
  EXPECT_EQ(ReadText(log), expected);
  EXPECT_EQ(r.out, expected);
  auto doc = ReadBack(out);
  ASSERT_EQ(doc->ModelSpace()->Entities().size(), 1u);
  auto line = std::dynamic_pointer_cast<kv::cad::Line>(doc->ModelSpace()->Entities()[0]);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->EndPoint(), (kv::cad::Point3{15, 20, 0}));
}

TEST(Run, TheCommandHooksRunAroundEveryCommandAndBeforeTheSave) {
  TempDir t;
  const fs::path out = t.path / "out.dxf", script = t.path / "s.kvs";
  WriteText(script, "answer no\ncommand Probe.Ask\nanswer no\n");
  const RunResult r = Kvcad({"run", "--root", StandInHooksRoot().string(), "--library", KV_PROBE_LIB, "--library",
                             KV_HOOKS_LIB, "--script", script.string(), "--out", out.string(), "Probe.Ask"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string hooks;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("command:", 0) == 0 || line.find("hook ") != std::string::npos || line.rfind("saved:", 0) == 0)
      hooks += line + "\n";
  EXPECT_EQ(hooks,
            "command: KvTest.Probe.Ask\nmessage: hook StartLayer\nmessage: hook EndLayer\n"
            "command: KvTest.Probe.Ask\nmessage: hook StartLayer\nmessage: hook EndLayer\n"
            "message: hook TreatSave\nsaved: " + out.string() + "\n");
  EXPECT_LT(r.out.find("hook StartLayer"), r.out.find("msgbox"));
}

// The host's own commands with the hooks around them: the variables kept from one command to
// the next, IDNum the id of what the command erased, and a hook's error the run's failure.
TEST(Run, TheHooksGetTheirVariablesAroundTheHostsOwnCommands) {
  TempDir t;
  const fs::path out = t.path / "out.dxf", script = t.path / "s.kvs";
  WriteText(script, "command LINE\npoint 0,0\npoint 10,0\nenter\ncommand ERASE\nwindow -1,-1 11,1\nenter\n");
  const RunResult r = Kvcad({"run", "--root", StandInHooksRoot().string(), "--library", KV_HOOKS_LIB, "--script",
                             script.string(), "--out", out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("message: hook EndLayer LINE commands=1 without an id\n"));
  EXPECT_THAT(r.out, HasSubstr("message: hook EndLayer ERASE commands=2 with an id\n"));
  EXPECT_EQ(ReadBack(out)->ModelSpace()->Entities().size(), 0u);

  WriteText(script, "command LINE\npoint 0,0\npoint 10,0\nenter\ncommand U\n");
  const RunResult failed = Kvcad({"run", "--root", StandInHooksRoot().string(), "--library", KV_HOOKS_LIB, "--script",
                                  script.string(), "--out", out.string()});
  EXPECT_EQ(failed.code, 1);
  EXPECT_THAT(failed.out, HasSubstr("error: run-time error 515: 钩子出错\n"));
  EXPECT_THAT(failed.err, HasSubstr("U failed"));
}

// What scripts/demo does, so a change in a command that the demo uses shows here first.
TEST(Demo, RunsOnTheJointAndWritesAFileThatAudits) {
  TempDir t;
  const fs::path out = t.path / "demo.dxf";
  const RunResult r = KvcadInSources({"run", "--root", InstalledRoot().string(), "--drawing",
                             std::string(KVCAD_SOURCE_DIR) + "/examples/joint.dxf", "--script",
                             std::string(KVCAD_SOURCE_DIR) + "/examples/demo.kvs", "--out", out.string()});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(InstalledRoot() / "KvCAD" / "用户数据" / "demo-table.xlsx"));
  // The checked-in structure browsed and its parts list reported; the browser closed before the save.
  EXPECT_TRUE(fs::exists(InstalledRoot() / "KvCAD" / "用户数据" / "Q517-20100零件明细.xlsx"));
  EXPECT_LT(r.out.find("window: FrmView closes"), r.out.find("saved:"));
  const auto facts = EzdxfFacts(out);
  EXPECT_EQ(Fact(facts, "audit_errors"), 0);
  for (const char* name : {"|ItemName|底座", "|ItemName|端盖", "ZnMXBQ517-20100|名称|支座组件"})
    EXPECT_TRUE(std::any_of(facts.begin(), facts.end(), [&](const std::string& f) {
      return f.rfind("attrib=", 0) == 0 && f.find(name) != std::string::npos;
    })) << name;
  // A datum on the plates, the fit behind the hole's dimension with its diameter sign.
  for (const char* fact : {"text=H12", "text=f9", "text=%%C13.5"})
    EXPECT_NE(std::find(facts.begin(), facts.end(), fact), facts.end()) << fact;
  EXPECT_TRUE(std::any_of(facts.begin(), facts.end(), [](const std::string& f) {
    return f.find("ZnBenchMark001=4") != std::string::npos;
  }));
  // The hooks: the erase of a balloon refused and undone after the command.
  EXPECT_THAT(r.out, HasSubstr("msgbox: [警告信息] 不能直接使用AutoCAD命令对此对象进行删除或属性编辑操作！"));
  EXPECT_THAT(r.out, HasSubstr("done: ERASE\ncommand: UNDO\n"));
  EXPECT_TRUE(std::any_of(facts.begin(), facts.end(), [](const std::string& f) { return f == "attrib=ZnBomItem201001|ItemName|底座"; }))
      << "the balloon is back";
  // The joint's nut and washer, and the shaft's key in section with its hatch.
  for (const char* fact : {"block.GB6170_8612Z.ARC=6", "block.GB97112.POLYLINE=3", "block.G1096662090C.HATCH=1"})
    EXPECT_NE(std::find(facts.begin(), facts.end(), fact), facts.end()) << fact;
  // A tapped hole and a counterbore in the plates, a fillet weld of leg 7 at their corner.
  for (const char* block : {"ZnScrewHole001=8", "ZnYZCKHole001=6"})
    EXPECT_TRUE(std::any_of(facts.begin(), facts.end(), [&](const std::string& f) {
      return f.find(block) != std::string::npos;
    })) << block;
  EXPECT_NE(std::find(facts.begin(), facts.end(), "text=7"), facts.end());
  // The bearings beside it: a 6204 and a 30204, their rings hatched.
  for (const char* fact : {"block.Bear6000002A20=20", "block.Bear6000002A20.HATCH=4", "block.Bear3000002B20=16",
                           "block.Bear3000002B20.HATCH=4"})
    EXPECT_NE(std::find(facts.begin(), facts.end(), fact), facts.end()) << fact;
}

// Only the command libraries' methods without arguments are commands: not the shared
// services' members, not the hooks, not a method that takes arguments.
TEST(Commands, ListsOnlyTheCommandLibrariesCommands) {
  const RunResult r = Kvcad({"commands", "--root", StandInHooksRoot().string(), "--library", KV_PROBE_LIB, "--library",
                             KV_HOOKS_LIB});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> listed;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) listed.push_back(line);
  std::vector<std::string> want{"KvTest.Probe.Line", "KvTest.Probe.Dialog", "KvTest.Probe.Ask", "KvTest.Probe.Fail",
                                "KvTest.Probe.Erase", "KvTest.Probe.Window", "KvTest.Probe.Tool"};
  for (const char* gb : {"GB5782", "GB5783", "GB70", "GB71", "GB75", "GB78", "GB79", "GB80", "GB819", "GB14", "GB801",
                         "GB818", "GB2673"})
    want.push_back(std::string("KvCADLib04.Bolt.") + gb);
  for (const char* bom : {"AddItem", "AddWG", "AddBJ"}) want.push_back(std::string("KvCADLib02.BOM.") + bom);
  for (const char* bearing : {"Bear60000", "Bear60000N", "Bear51000", "Bear70000", "Bear10000", "Bear00000", "BearGZ",
                              "Bear30000", "BearSLGZ", "BearYZGZ"})
    want.push_back(std::string("KvCADLib04.Bearing.") + bearing);
  for (const auto& w : want) EXPECT_NE(std::find(listed.begin(), listed.end(), w), listed.end()) << w;
  // The host's own commands come first.
  const std::vector<std::string> host{"LINE", "ERASE", "EXPLODE", "MOVE", "ATTEDIT", "UNDO", "U"};
  ASSERT_GE(listed.size(), host.size());
  EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 7), host);
  // Libraries gain commands; whatever else is listed must still be a command library's.
  for (const auto& line : std::vector<std::string>(listed.begin() + 7, listed.end())) {
    EXPECT_TRUE(line.rfind("KvCADLib0", 0) == 0 || line.rfind("KvTest.Probe.", 0) == 0) << line;
    for (const char* no : {"KvCADLib03.System.StartLayer", "KvCADLib03.System.EndLayer",
                           "KvCADLib03.System.TreatSave", "KvTest.Probe.Twice"})
      EXPECT_NE(line, no);
  }
}

TEST(Commands, OtherMembersAreRefusedBeforeAnythingRuns) {
  struct Case {
    const char* name;
    const char* command;  // on the command line, or "" for the script's
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"shared services", "KvDLL.KvCAD.GetPoint", "", "\"KvDLL.KvCAD.GetPoint\" is not a command: KvDLL.KvCAD belongs to the shared services"},
      {"short name", "KvCAD.SetCn", "", "is not a command"},
      {"in a script", "", "command Probe.Line\npoint 0,0\npoint 1,1\ncommand KvDLL.KvPublic.Kv\n", "w.kvs line 4: \"KvDLL.KvPublic.Kv\" is not a command"},
      {"takes arguments", "Probe.Twice", "", "KvTest.Probe.Twice takes arguments"},
      {"a hook", "", "command System.StartLayer\n", "w.kvs line 1: \"System.StartLayer\" is not a command: StartLayer is a hook"},
  };
  for (const auto& c : cases) {
    TempDir t;
    const fs::path script = t.path / "w.kvs", out = t.path / "out.dxf";
    WriteText(script, c.script);
    std::vector<std::string> args{"run", "--root", StandInHooksRoot().string(), "--library", KV_PROBE_LIB, "--library",
                                  KV_HOOKS_LIB, "--script", script.string(), "--out", out.string()};
    if (*c.command) args.push_back(c.command);
    const RunResult r = Kvcad(args);
    EXPECT_EQ(r.code, 2) << c.name << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.name << ": " << r.err;
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("command:"))) << c.name;
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
}

}  // namespace
}  // namespace kvtest
