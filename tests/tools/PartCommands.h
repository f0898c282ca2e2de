#pragma once
// What the part libraries' test fixtures share: the install root of a test process, the
// settings of a personal installation, a command run through its class's method table with
// scripted dialogs and queued points, what the drawing and the transcript then hold, and the
// independent reader's audit of the saved drawing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/com/Dispatch.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/registry/Store.h"
#include "tests/tools/Shapes.h"

namespace kv::testing {

// The install root of this process (ctest runs each test as a process of its own, in
// parallel), with its KvCAD/DB folder; removed when the process ends.
struct ProcessRoot {
  explicit ProcessRoot(const std::string& prefix)
      : dir(std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir / "KvCAD" / "DB");
  }
  ~ProcessRoot() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};

inline constexpr const char* kKvCADSettingsKey = "SoftWare\\Kv工作室\\KvCAD\\2008";

// A personal installation below `root`: KVCAD_ROOT and the settings file pointed at it, the
// local database below it, and `credentials` as the credentials file (unset when empty).
inline void UseLocalInstallation(const std::filesystem::path& root, const std::filesystem::path& credentials = {}) {
  ::setenv("KVCAD_ROOT", root.c_str(), 1);
  ::setenv("KVCAD_REGISTRY", (root / "KvCAD" / "kvcad.reg").c_str(), 1);
  if (credentials.empty())
    ::unsetenv("KVCAD_CREDENTIALS");
  else
    ::setenv("KVCAD_CREDENTIALS", credentials.c_str(), 1);
  kv::registry::Store settings(root / "KvCAD" / "kvcad.reg");
  const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, kKvCADSettingsKey);
  settings.SetValue(key, "用户类型", "个人用户");
  settings.SetValue(key, "AutoCAD路径", root.string());
  settings.SetValue(key, "SQLServer服务器IP地址", "127.0.0.1");
}

// object.method through its method table, the points queued for its prompts and its dialogs
// answered by `script`; the error number that reached the caller, or 0 (-1 and a failure
// when the script could not go on). Every script line must be used.
inline int RunScripted(const kv::vb::ObjectPtr& object, const std::string& method, const std::string& script,
                       kv::cad::QueueInputDriver& input, const std::vector<kv::cad::Point3>& points,
                       kv::forms::MemoryTranscript& transcript) {
  for (const auto& p : points) input.Push(kv::cad::InputAnswer::OfPoint(p));
  kv::forms::Script lines(script);
  kv::forms::ScriptDriver driver(lines);
  kv::forms::DriverScope scope(driver, &transcript);
  int number = 0;
  try {
    kv::com::Invoke(object, method);
  } catch (const kv::forms::ScriptError& e) {
    ADD_FAILURE() << "script: " << e.Description();
    number = -1;
  } catch (const kv::vb::Error& e) {
    number = e.Number();
  }
  EXPECT_TRUE(lines.AtEnd()) << "the command left script lines unused";
  return number;
}

// The part definitions of the drawing (not its layouts).
inline int PartDefinitions(const kv::cad::Document& doc) {
  int n = 0;
  for (const auto& b : doc.GetBlocks())
    if (!b->IsLayout()) ++n;
  return n;
}

inline std::vector<std::shared_ptr<kv::cad::BlockReference>> ModelReferences(const kv::cad::Document& doc) {
  std::vector<std::shared_ptr<kv::cad::BlockReference>> refs;
  for (const auto& e : *doc.ModelSpace())
    if (auto r = std::dynamic_pointer_cast<kv::cad::BlockReference>(e)) refs.push_back(r);
  return refs;
}

// The message boxes shown, as the transcript gives them ("[title] text").
inline std::vector<std::string> MessageBoxes(const kv::forms::MemoryTranscript& transcript) {
  std::vector<std::string> out;
  for (const auto& [kind, text] : transcript.Lines())
    if (kind == "msgbox") out.push_back(text);
  return out;
}

// Two parts whose typed values run together into the block name `name`: part 1 drawn alone
// shows what it must look like; drawn after part 0 it gets a definition of its own that looks
// so, and each part's later runs reuse their own. `draw(p)` runs part p and gives the
// definition of the reference it made. The drawing is left empty.
inline void ExpectDefinitionsOfTheirOwn(kv::cad::Document& doc, const std::string& name,
                                        const std::function<std::shared_ptr<kv::cad::Block>(int)>& draw) {
  const auto clear = [&] {
    for (const auto& ref : ModelReferences(doc)) ref->Delete();
    std::vector<std::string> names;
    for (const auto& blk : doc.GetBlocks())
      if (!blk->IsLayout()) names.push_back(blk->Name());
    for (const auto& n : names) doc.GetBlocks().Remove(n);
  };
  const auto alone = draw(1);
  ASSERT_EQ(alone->Name(), name);
  const auto shapes = ShapesOf(*alone);
  clear();

  const auto first = draw(0);
  EXPECT_EQ(first->Name(), name);
  const auto second = draw(1);
  EXPECT_NE(second, first);
  EXPECT_TRUE(SameShapes(shapes, ShapesOf(*second)));
  EXPECT_EQ(draw(1), second);
  EXPECT_EQ(draw(0), first);
  EXPECT_EQ(PartDefinitions(doc), 2);
  clear();
}

// Saves the drawing as `out` and has the independent reader audit it; the file is removed.
inline void ExpectSavedDrawingAudits(kv::cad::Document& doc, const std::filesystem::path& out) {
  doc.SaveAs(out.string());
  const char* py = std::getenv("KV_PYTHON");
  const std::string check = std::string(py ? py : "/usr/bin/python3") + " " + KVCAD_SOURCE_DIR +
                            "/tests/tools/ezdxf_check.py --lines " + out.string() + " > /dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
  std::filesystem::remove(out);
}

}  // namespace kv::testing
