#pragma once
// What the part commands' benchmarks share: a personal installation of the process (settings,
// a seeded database where KvCAD.SetCn opens it, the real KvDLL loaded by path, a running
// application) in a temporary root removed at exit, and the commands run through their
// method tables with their dialogs answered by script.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "data/setup/DbSetup.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/registry/Store.h"

namespace kvbench {

class PartInstallation {
 public:
  explicit PartInstallation(const std::string& name)
      : root_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_ / "KvCAD" / "DB");
    dbFile_ = root_ / "KvCAD" / "DB" / "KvCAD.db";
    kv::dbsetup::CreateLocalDatabase(dbFile_, std::filesystem::path(KVCAD_SOURCE_DIR) / "data");

    ::setenv("KVCAD_ROOT", root_.c_str(), 1);
    ::setenv("KVCAD_REGISTRY", (root_ / "KvCAD" / "kvcad.reg").c_str(), 1);
    ::unsetenv("KVCAD_CREDENTIALS");
    kv::registry::Store settings(root_ / "KvCAD" / "kvcad.reg");
    const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008");
    settings.SetValue(key, "用户类型", "个人用户");
    settings.SetValue(key, "AutoCAD路径", root_.string());
    settings.SetValue(key, "SQLServer服务器IP地址", "127.0.0.1");

    auto& reg = kv::com::Registry::Current();
    reg.LoadLibrary(KV_KVDLL_PATH);
    app_ = kv::cad::Application::Create(root_.string());
    running_ = std::make_unique<kv::com::ActiveObjectRegistration>(reg, "AutoCAD.Application", app_);
  }
  ~PartInstallation() {
    running_.reset();
    doc.reset();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  PartInstallation(const PartInstallation&) = delete;
  PartInstallation& operator=(const PartInstallation&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  const std::filesystem::path& DbFile() const { return dbFile_; }

  // A new empty drawing, active, answering point prompts from the returned queue; the
  // previous drawing is closed.
  std::shared_ptr<kv::cad::QueueInputDriver> NewDrawing() {
    if (doc) app_->Close(doc);
    doc = app_->NewDocument();
    auto input = std::make_shared<kv::cad::QueueInputDriver>();
    doc->Utility().SetInputDriver(input);
    return input;
  }

  // object.method through the method table with its dialog answered by `script`; raises
  // when the command failed, refused or left the dialog half answered.
  void Run(const kv::vb::ObjectPtr& object, const std::string& method, const std::string& script) {
    kv::forms::Script lines(script);
    kv::forms::ScriptDriver driver(lines);
    kv::forms::MemoryTranscript transcript;
    {
      kv::forms::DriverScope scope(driver, &transcript);
      kv::com::Invoke(object, method);
    }
    if (!lines.AtEnd()) throw std::runtime_error(method + ": the dialog left script lines unused");
    for (const auto& [kind, text] : transcript.Lines())
      if (kind == "msgbox") throw std::runtime_error(method + ": " + text);
  }

  int Definitions() const {
    int n = 0;
    for (const auto& b : doc->GetBlocks())
      if (!b->IsLayout()) ++n;
    return n;
  }
  int References() const {
    int n = 0;
    for (const auto& e : *doc->ModelSpace())
      if (std::dynamic_pointer_cast<kv::cad::BlockReference>(e)) ++n;
    return n;
  }

  std::shared_ptr<kv::cad::Document> doc;

 private:
  std::filesystem::path root_, dbFile_;
  std::shared_ptr<kv::cad::Application> app_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
};

// Parts laid out 40 to a row, 80 apart.
inline kv::cad::Point3 GridPoint(int64_t i) {
  return {static_cast<double>(i % 40) * 80, static_cast<double>(i / 40) * 80, 0};
}

}  // namespace kvbench
