#pragma once
// A drawing, a running application, the shared services (KvDLL) over a personal installation
// and a fresh copy of the seeded database for every test; commands run through the class's
// method table with scripted dialogs and queued points.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fasteners/Lib04.h"
#include "fasteners/bolts/Bolt.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Driver.h"
#include "tests/tools/Shapes.h"

namespace kv::testing {

class BoltTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs Bolt.<method> through the method table; the error number that reached the caller, or 0.
  int Run(const std::string& method, const std::string& script,
          std::vector<kv::cad::Point3> points = {{100, 50, 0}});
  // For calling a drawing procedure directly: AttachCad, the connection a dialog opens and
  // the insertion point.
  KvCADLib04::Lib04Module& Attach();
  void Exec(const std::string& sql);
  // One size row of the test database, every column as a number (NULL as 0).
  std::map<std::string, double> Row(const std::string& table, const std::string& kind, double d);
  double Dj(double d) { return Row("普通螺纹基本尺寸", "粗", d).at("dj"); }

  std::shared_ptr<kv::cad::Block> Def(const std::string& name) const;
  int Definitions() const;  // part definitions (not layouts)
  std::vector<std::shared_ptr<kv::cad::BlockReference>> References() const;
  // Message boxes shown, as "title|text".
  std::vector<std::string> Messages() const;

  static std::filesystem::path Root();
  std::filesystem::path dbFile;  // <root>/KvCAD/DB/KvCAD.db, where KvCAD.SetCn opens it
  std::shared_ptr<kv::cad::Application> app;
  std::shared_ptr<kv::cad::Document> doc;
  std::shared_ptr<kv::cad::QueueInputDriver> input;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running;
  kv::forms::MemoryTranscript transcript;
  std::shared_ptr<KvCADLib04::Bolt> bolt = std::make_shared<KvCADLib04::Bolt>();
};

}  // namespace kv::testing
