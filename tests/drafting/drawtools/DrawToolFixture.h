#pragma once
// What the drawing-tool tests share: a stand-in for KvDLL.KvCAD (standard layers, text
// styles, and SetCn on whichever database a test names), a running application with one
// drawing, commands run with one script answering prompts, dialogs and boxes as `kvcad run`
// takes it, and the saved drawing read back by ezdxf.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/db/Connection.h"
#include "tests/platform/db/DbFixture.h"

namespace KvCADLib02::testing {

class ToolKvCAD : public kv::com::DispatchOf<ToolKvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static void DefineMembers(kv::com::ClassBuilder<ToolKvCAD>& c);
  static void Install();

  // Where SetCn connects; a test may point it at another home.
  static inline std::function<std::shared_ptr<kv::db::Connection>()> Connect;
  static inline std::vector<std::weak_ptr<kv::db::Connection>> Handed;
  static int OpenConnections();

  kv::vb::Variant SetCn(std::string user, std::string pwd);
  void CreateLayer(std::string name, std::shared_ptr<kv::cad::Document> doc);
  void CreateTxtStyle(std::string name, std::shared_ptr<kv::cad::Document> doc);
};

// The seeded local database every test process shares.
const std::filesystem::path& LocalDatabase();
std::shared_ptr<kv::db::Connection> OpenLocal();

struct RunOutcome {
  std::string transcript;  // "kind: text" lines
  bool raised = false;     // the command let a run-time error reach the host
  std::string error;
};

class DrawToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  Lib02Module& lib() { return Lib02(); }
  kv::cad::Document& doc() { return *doc_; }
  kv::cad::Block& ms() { return *doc_->ModelSpace(); }

  // DrawTool.<method> as the host runs it (one undo step), `script` answering everything;
  // every script line must be used.
  RunOutcome Run(const std::string& method, const std::string& script);
  // The message boxes of a transcript, "[title] text" each.
  static std::vector<std::string> Boxes(const RunOutcome& r);

  // Model-space entities of one kind, in drawing order.
  template <class T>
  std::vector<std::shared_ptr<T>> All() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : doc_->ModelSpace()->Entities())
      if (auto t = std::dynamic_pointer_cast<T>(e)) out.push_back(t);
    return out;
  }
  std::vector<std::string> BlockNames() const;
  // "#HANDLE" for a script line.
  static std::string Ref(const kv::cad::Entity& e) { return "#" + e.Handle(); }

  // The drawing saved to DXF and checked by ezdxf: its "key=value" lines (audit included).
  std::vector<std::string> EzdxfFacts();
  // The dimensions' tolerance settings as ezdxf reads them: "HANDLE|dimtol=..|dimtp=..".
  std::vector<std::string> EzdxfDimensions();
  static bool Has(const std::vector<std::string>& lines, const std::string& line);

  static std::filesystem::path root_;
  std::shared_ptr<kv::cad::Application> app_;
  std::shared_ptr<kv::cad::Document> doc_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
};

// A DrawToolTest whose SetCn opens a freshly seeded database of either engine; cn_ is the
// test's own connection to it.
class SeededHome : public DrawToolTest, public ::testing::WithParamInterface<kv::db::Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  kvtest::TempDir dir_;
  kv::db::Connection cn_;
  std::string schema_;
};

}  // namespace KvCADLib02::testing
