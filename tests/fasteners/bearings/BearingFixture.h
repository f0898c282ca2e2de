#pragma once
// A drawing, a running application, the shared services (KvDLL) over a personal installation
// (or, after UseServer(), a server installation on the test server) and a fresh copy of the
// seeded database for every test; the bearing commands run through the class's method table
// with scripted dialogs and queued points.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fasteners/Lib04.h"
#include "fasteners/bearings/Bearing.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/db/Params.h"
#include "platform/forms/Driver.h"
#include "tests/tools/ServerCatalogue.h"
#include "tests/tools/Shapes.h"

namespace kv::testing {

class BearingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs Bearing.<method> through the method table; the error number that reached the caller,
  // or 0.
  int Run(const std::string& method, const std::string& script,
          std::vector<kv::cad::Point3> points = {{100, 50, 0}});
  // For calling a section procedure directly: AttachCad (DIMSCALE read), the connection a
  // dialog opens, one insertion point queued.
  KvCADLib04::Lib04Module& Attach();
  // The settings of a server installation on the test server, its catalogue loaded afresh;
  // false (the test skips) without one.
  bool UseServer();
  // A statement on the database the commands open.
  void Exec(const std::string& sql);
  // The first column of every row `sql` selects there, as texts.
  std::vector<std::string> Query(const std::string& sql, const kv::db::Params& params = {});

  std::shared_ptr<kv::cad::Block> Def(const std::string& name) const;
  int Definitions() const;  // part definitions (not layouts)
  std::vector<std::shared_ptr<kv::cad::BlockReference>> References() const;
  // Message boxes shown, as the transcript gives them ("[title] text").
  std::vector<std::string> Messages() const;
  // Saves the drawing and gives what the independent reader sees ("key=value" lines); its
  // audit must pass.
  std::vector<std::string> SavedFacts();

  static std::filesystem::path Root();
  std::filesystem::path dbFile;  // <root>/KvCAD/DB/KvCAD.db, where KvCAD.SetCn opens it
  std::unique_ptr<kvtest::ServerCatalogue> server;
  std::shared_ptr<kv::cad::Application> app;
  std::shared_ptr<kv::cad::Document> doc;
  std::shared_ptr<kv::cad::QueueInputDriver> input;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running;
  kv::forms::MemoryTranscript transcript;
  std::shared_ptr<KvCADLib04::Bearing> bearing = std::make_shared<KvCADLib04::Bearing>();
};

// The same tests on the local file and on the server catalogue.
class BearingOnEngines : public BearingTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override;
};

}  // namespace kv::testing
