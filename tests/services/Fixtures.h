#pragma once
// Shared fixtures: a private settings store and credentials file per test, and a host
// application with a document whose input comes from a queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/cad/Document.h"
#include "platform/registry/Store.h"

namespace kvtest {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// KVCAD_REGISTRY and KVCAD_CREDENTIALS point into a fresh folder for the test's lifetime.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a text value, creating the key.
  void Put(const std::string& key, const std::string& name, const std::string& value);
  std::string Get(const std::string& key, const std::string& name);
  bool Has(const std::string& key, const std::string& name);
  void PutCredential(const std::string& key, const std::string& value);

  TempFolder dir;
  std::unique_ptr<kv::registry::Store> store;
};

inline const std::string kKvCADKey = "SoftWare\\Kv工作室\\KvCAD\\2008";
inline const std::string kZnCADKey = "SoftWare\\Kv工作室\\ZnCAD\\2008";
inline const std::string kKvPDMKey = "SoftWare\\Kv工作室\\KvPDM\\2008";

struct Host {
  Host();
  std::shared_ptr<kv::cad::Application> app;
  std::shared_ptr<kv::cad::Document> doc;
  std::shared_ptr<kv::cad::QueueInputDriver> input;
};

}  // namespace kvtest
