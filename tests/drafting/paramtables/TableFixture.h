#pragma once
// What the parameter-table tests share: an install root holding the build's shipped files, the
// real shared services, a running application with one drawing, and the YSB commands run with
// a script for their dialogs and message boxes and queued picks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drafting/paramtables/Kinds.h"
#include "Scripts.h"
#include "drafting/paramtables/YSB.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Driver.h"

namespace KvCADLib02::testing {

using RefPtr = std::shared_ptr<kv::cad::BlockReference>;

class TableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  static const Kind& K(const char* word);
  static std::filesystem::path Root();
  // The installed table drawing of a kind.
  static std::filesystem::path TableFile(const char* word);

  // Runs YSB.<method of the kind>; the script answers the dialogs and boxes, `points` the picks.
  void Run(const Kind& kind, const std::string& script, std::vector<kv::cad::Point3> points = {});
  // The model-space references named by the word, in drawing order.
  std::vector<RefPtr> Tables(const std::string& word) const;
  std::vector<std::string> Texts(const kv::cad::BlockReference& ref) const;
  void SetTexts(const kv::cad::BlockReference& ref, const std::vector<std::string>& texts);
  // A table placed from its installed drawing, as a draughtsman's earlier insertion left it.
  RefPtr Place(const char* word, kv::cad::Point3 at, double scale = 1, double rotation = 0,
               kv::cad::Block* into = nullptr);
  // Message boxes shown, as the transcript has them; prompts asked.
  std::vector<std::string> Messages() const;
  std::vector<std::string> Prompts() const;
  bool Shown(const std::string& dialog) const;
  // The drawing as the DXF writer gives it, to prove nothing changed.
  std::string Saved() const;

  std::shared_ptr<kv::cad::Application> app;
  std::shared_ptr<kv::cad::Document> doc;
  std::shared_ptr<kv::cad::QueueInputDriver> input;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running;
  kv::forms::MemoryTranscript transcript;
  std::shared_ptr<YSB> ysb = std::make_shared<YSB>();
};

}  // namespace KvCADLib02::testing
