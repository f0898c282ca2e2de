#pragma once
// What the bill-of-materials tests share: a stand-in for KvDLL.KvCAD reached by its ProgID,
// a fresh local database made by the data loader, a running application with one drawing,
// prompt answers in a queue, and small fixture drawings built in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drafting/bom/Lib02.h"
#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"

namespace KvCADLib02::testing {

class BomKvCAD : public kv::com::DispatchOf<BomKvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static void DefineMembers(kv::com::ClassBuilder<BomKvCAD>& c);
  static void Install();

  static inline std::string DatabaseFile;
  // When set, SetCn opens the PostgreSQL server instead, inside this schema.
  static inline std::string ServerConnection, ServerSchema;
  static inline std::string UserKind = "个人用户";
  // Every connection handed out, to prove each one was closed again.
  static inline std::vector<std::weak_ptr<kv::db::Connection>> Handed;
  static int OpenConnections();

  kv::vb::Variant SetCn(std::string user, std::string pwd);
  void CreateLayer(std::string name, std::shared_ptr<kv::cad::Document> doc);
  void CreateTxtStyle(std::string name, std::shared_ptr<kv::cad::Document> doc);
  std::string GetUserKind() { return UserKind; }
  kv::vb::Variant GetPoint(int32_t& lError, kv::vb::Variant pt, std::string prompt,
                           std::string keyWords, int32_t bits);
  kv::vb::ObjectPtr Application() const { return app_; }
  void SetApplication(kv::vb::ObjectPtr app) { app_ = std::move(app); }

 private:
  kv::vb::ObjectPtr app_;
};

// Puts the library's bill-of-materials variables back to their loaded state.
void ResetLibrary();

class BomTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  Lib02Module& lib() { return Lib02(); }
  kv::cad::Document& doc() { return *doc_; }
  // Binds the module as command start-up does, without a dialog.
  void Attach();
  void Prompts(std::vector<kv::cad::InputAnswer> answers);
  kv::cad::QueueInputDriver& Input() { return *input_; }

  // Runs BOM.<method> through the class registry with the script answering every dialog and
  // message box; the transcript keeps what was shown.
  void RunCommand(const std::string& method, const std::string& script);
  // Runs any code with the script answering its dialogs and message boxes.
  void Scripted(const std::string& script, const std::function<void()>& body);

  // Fixture drawings.
  void AddTitleBlock(const std::string& drawingCode);
  void AddMarker(const std::string& stored, const std::vector<std::string>& values);
  std::shared_ptr<kv::cad::BlockReference> AddOwnBalloon(const std::string& code,
                                                         kv::cad::Point3 end);
  // An own-part balloon with every field given (name, quantity, material, memo, weight, type).
  std::shared_ptr<kv::cad::BlockReference> AddOwnPart(const std::vector<std::string>& fields,
                                                      kv::cad::Point3 start, kv::cad::Point3 end,
                                                      const std::string& side = "Right");
  // A purchased-part balloon: code, name, quantity, specification, memo, class code.
  std::shared_ptr<kv::cad::BlockReference> AddPurchased(const std::vector<std::string>& fields,
                                                        kv::cad::Point3 end);
  // A standard-part group, one row each: item number, name, code, size, quantity, memo.
  // Returns the first circle's name.
  std::string AddStdGroup(const std::vector<std::vector<std::string>>& rows,
                          kv::cad::Point3 start, kv::cad::Point3 end,
                          const std::string& side = "Right");
  // The next on-screen selection takes these entities.
  void Selects(std::vector<std::shared_ptr<kv::cad::Entity>> entities);
  // The first attributes of the balloons of a kind prefix, in model-space order.
  std::vector<std::string> FirstAttributes(const std::string& prefix) const;
  template <class T>
  std::vector<std::shared_ptr<T>> ModelEntities(kv::cad::EntityKind kind) const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : doc_->ModelSpace()->Entities())
      if (e->Kind() == kind && !e->IsErased()) out.push_back(std::static_pointer_cast<T>(e));
    return out;
  }
  std::shared_ptr<kv::cad::BlockReference> FindRef(const std::string& name) const;
  std::vector<std::string> BlockNames(const std::string& prefix) const;
  std::vector<std::string> Attributes(const kv::cad::BlockReference& ref) const;
  // The drawing saved and examined by ezdxf: its "key=value" lines.
  std::vector<std::string> CheckedByEzdxf();
  // The drawing saved to DXF and read back.
  std::shared_ptr<kv::cad::Document> SavedAndRead();

  // The user-data folder of the test root, emptied before each test.
  static std::filesystem::path UserData() { return root_ / "KvCAD" / "用户数据"; }
  std::string Shown() const { return transcript_.Text(); }
  // How many transcript lines of this kind ("msgbox", "dialog", ...) hold the text.
  int Count(const std::string& kind, const std::string& text) const {
    int n = 0;
    for (const auto& [k, t] : transcript_.Lines()) n += k == kind && t.find(text) != std::string::npos;
    return n;
  }

  static std::filesystem::path root_;
  std::shared_ptr<kv::cad::Application> app_;
  std::shared_ptr<kv::cad::Document> doc_;
  std::shared_ptr<kv::cad::QueueInputDriver> input_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
  kv::forms::MemoryTranscript transcript_;
};

// A drawing of assembly 201 of product Q517 (its code marker only), the module attached.
class AssemblyTest : public BomTest {
 protected:
  void SetUp() override {
    BomTest::SetUp();
    Attach();
    AddMarker("201", {"Q517", ""});
    lib().AsmCode = "201";
  }
};

kv::cad::InputAnswer At(double x, double y);

}  // namespace KvCADLib02::testing
