// The hooks through the host, as a draughtsman meets them: `kvcad run` scripts with the host's
// own commands on a drawing that holds a balloon, a title block and look-alike blocks, the
// saved drawing read back with ezdxf.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include "platform/cad/Document.h"
#include "platform/dxf/Dxf.h"
#include "tests/host/HostRun.h"
#include "tests/tools/Process.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;
namespace cad = kv::cad;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kWarning = "不能直接使用AutoCAD命令对此对象进行删除或属性编辑操作！";

// The fixture drawing and the handles of what it holds.
struct Fixture {
  fs::path file;
  std::string balloon, title, lower, fourLetters, line;
};

Fixture MakeDrawing(const fs::path& folder) {
  kv::dxf::Install();
  auto doc = cad::Document::Create();
  auto ms = doc->ModelSpace();
  auto b = doc->GetBlocks().Add({}, "ZnBomItem001");
  b->AddCircle({}, 5);
  b->AddAttribute(3.5, 0, "", {-2, -1.5, 0}, "ItemCode", "1");
  auto t = doc->GetBlocks().Add({}, "ZnMXBQ517");
  t->AddLine({0, 0, 0}, {180, 0, 0});
  t->AddAttribute(5, 0, "", {10, 10, 0}, "名称", "支座");
  for (const char* name : {"znbomx", "ZnBoX"}) doc->GetBlocks().Add({}, name)->AddCircle({}, 3);
  Fixture f;
  f.file = folder / "fixture.dxf";
  f.balloon = ms->InsertBlock({100, 100, 0}, "ZnBomItem001", 1, 1, 1, 0)->Handle();
  f.title = ms->InsertBlock({200, 0, 0}, "ZnMXBQ517", 1, 1, 1, 0)->Handle();
  f.lower = ms->InsertBlock({50, 150, 0}, "znbomx", 1, 1, 1, 0)->Handle();
  f.fourLetters = ms->InsertBlock({80, 150, 0}, "ZnBoX", 1, 1, 1, 0)->Handle();
  f.line = ms->AddLine({0, 0, 0}, {50, 0, 0})->Handle();
  doc->SaveAs(f.file.string());
  return f;
}

struct Outcome {
  RunResult run;
  std::vector<std::string> facts;
};

Outcome RunScript(const Fixture& f, const std::string& script, const fs::path& folder,
                  const std::vector<std::string>& extra = {}) {
  const fs::path s = folder / "s.kvs", out = folder / "out.dxf";
  WriteText(s, script);
  std::vector<std::string> args{"run", "--root", InstalledRoot().string(), "--drawing", f.file.string(), "--script",
                                s.string(), "--out", out.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  Outcome o{Kvcad(args), {}};
  if (fs::exists(out)) o.facts = EzdxfFacts(out);
  return o;
}

bool Has(const std::vector<std::string>& facts, const std::string& fact) {
  return std::find(facts.begin(), facts.end(), fact) != facts.end();
}

TEST(HostHooks, ErasingOrEditingProtectedBlocksIsRefusedAndUndone) {
  TempDir t;
  const Fixture f = MakeDrawing(t.path);
  struct Case {
    const char* name;
    std::string script;
    bool warned;
    int inserts, lines;
    std::vector<std::string> facts;  // more that must hold
  };
  const Case cases[] = {
      {"the balloon", "command ERASE\nselect #" + f.balloon + "\nenter\nanswer ok\n", true, 4, 1, {}},
      {"the balloon with a line, by window", "command ERASE\nwindow -10,-10 120,120\nenter\nanswer ok\n", true, 4, 1, {}},
      {"through the previous selection of a move",
       "command MOVE\nselect #" + f.balloon + "\nenter\npoint 0,0\npoint 10,0\ncommand ERASE\nprevious\nenter\nanswer ok\n",
       true, 4, 1, {}},
      {"a block named in small letters", "command ERASE\nselect #" + f.lower + "\nenter\nanswer ok\n", true, 4, 1, {}},
      {"only four of the five letters", "command ERASE\nselect #" + f.fourLetters + "\nenter\n", false, 3, 1, {}},
      {"a plain line", "command ERASE\nselect #" + f.line + "\nenter\n", false, 4, 0, {}},
      {"an attribute of the title block", "command ATTEDIT\npick #" + f.title + "\nstring 名称\nstring 机座\nanswer ok\n",
       true, 4, 1, {"attrib=ZnMXBQ517|名称|支座"}},
      {"exploding the balloon passes", "command EXPLODE\nselect #" + f.balloon + "\nenter\n", false, 3, 1,
       {"modelspace.CIRCLE=1", "modelspace.ATTDEF=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunScript(f, c.script, t.path);
    ASSERT_EQ(o.run.code, 0) << o.run.out << o.run.err;
    EXPECT_EQ(o.run.out.find(kWarning) != std::string::npos, c.warned) << o.run.out;
    // The refused command's step is undone by a command of its own, after it ended.
    if (c.warned) {
      EXPECT_THAT(o.run.out, HasSubstr("message: 命令: undo 1\n"));
      const size_t undo = o.run.out.find("command: UNDO\n");
      ASSERT_NE(undo, std::string::npos);
      const size_t lastCommand = o.run.out.rfind("command: ", undo - 1);
      EXPECT_NE(o.run.out.find("done: ", lastCommand), undo) << "the refused command had ended";
      EXPECT_LT(o.run.out.find("done: ", lastCommand), undo);
      EXPECT_THAT(o.run.out.substr(undo), HasSubstr("done: UNDO"));
    }
    EXPECT_EQ(Fact(o.facts, "audit_errors"), 0);
    EXPECT_EQ(Fact(o.facts, "modelspace.INSERT"), c.inserts);
    EXPECT_EQ(Fact(o.facts, "modelspace.LINE"), c.lines);
    for (const auto& fact : c.facts) EXPECT_TRUE(Has(o.facts, fact)) << fact;
  }
}

// An erase command of a library whose selection the host does not see: the end hook finds the
// balloon by the id the host took from the drawing's notification.
TEST(HostHooks, AnEraseThatLeavesNoSelectionIsCaughtByTheErasedObjectsId) {
  TempDir t;
  const Fixture f = MakeDrawing(t.path);
  const Outcome o = RunScript(f, "command Probe.Erase\npick #" + f.balloon + "\nanswer ok\n", t.path,
                              {"--library", KV_PROBE_LIB});
  ASSERT_EQ(o.run.code, 0) << o.run.out << o.run.err;
  EXPECT_THAT(o.run.out, HasSubstr(kWarning));
  EXPECT_EQ(Fact(o.facts, "modelspace.INSERT"), 4);
}

TEST(HostHooks, AutomaticLayersAndTheSavesZoomThroughTheHost) {
  TempDir t;
  const Fixture f = MakeDrawing(t.path);
  // The default table puts LINE on OBJ; the layer that was current comes back. The drawing
  // is saved zoomed to its extents, which lie far from the template's view.
  const Outcome o = RunScript(f,
                              "command System.SetAutoLayer\ndialog FrmAutoLayer\nclick CmdAct\n"
                              "command LINE\npoint 1000,1000\npoint 1200,1100\nenter\n"
                              "command ERASE\nselect #" + f.line + "\nenter\n",
                              t.path);
  ASSERT_EQ(o.run.code, 0) << o.run.out << o.run.err;
  EXPECT_EQ(Fact(o.facts, "layer_used.OBJ"), 1);
  EXPECT_EQ(Fact(o.facts, "modelspace.LINE"), 1);
  const auto view = OutputLines("/usr/bin/python3 " KVCAD_SOURCE_DIR "/tests/office/desk/viewport_check.py " +
                                (t.path / "out.dxf").string() + " 2>/dev/null");
  ASSERT_FALSE(view.empty());
  EXPECT_EQ(view[0], "encloses=1") << ::testing::PrintToString(view);
  EXPECT_THAT(o.run.out, Not(HasSubstr("自动分层失败")));
}

}  // namespace
}  // namespace kvtest
