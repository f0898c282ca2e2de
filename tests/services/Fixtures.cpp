#include "Fixtures.h"

#include <cstdlib>
#include <random>

#include "platform/registry/Credentials.h"

namespace kvtest {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device rd;
  path_ = fs::temp_directory_path() / ("kvdll-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void SettingsTest::SetUp() {
  setenv("KVCAD_REGISTRY", (dir.path() / "kvcad.reg").c_str(), 1);
  setenv("KVCAD_CREDENTIALS", (dir.path() / "credentials").c_str(), 1);
  store = std::make_unique<kv::registry::Store>(dir.path() / "kvcad.reg");
}

void SettingsTest::TearDown() {
  unsetenv("KVCAD_REGISTRY");
  unsetenv("KVCAD_CREDENTIALS");
}

void SettingsTest::Put(const std::string& key, const std::string& name, const std::string& value) {
  auto k = store->CreateKey(kv::registry::Root::LocalMachine, key);
  store->SetValue(k, name, value);
}

std::string SettingsTest::Get(const std::string& key, const std::string& name) {
  return store->QueryString(store->OpenKey(kv::registry::Root::LocalMachine, key), name);
}

bool SettingsTest::Has(const std::string& key, const std::string& name) {
  if (!store->KeyExists(kv::registry::Root::LocalMachine, key)) return false;
  kv::registry::Value v;
  return store->TryQueryValue(store->OpenKey(kv::registry::Root::LocalMachine, key), name, v) ==
         kv::registry::Lookup::Found;
}

void SettingsTest::PutCredential(const std::string& key, const std::string& value) {
  kv::registry::Credentials(dir.path() / "credentials").Set(key, value);
}

Host::Host() {
  app = kv::cad::Application::Create("/tmp");
  doc = app->NewDocument();
  input = std::make_shared<kv::cad::QueueInputDriver>();
  doc->Utility().SetInputDriver(input);
}

}  // namespace kvtest
