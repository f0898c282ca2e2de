#pragma once
// What the product-data tests share: the real shared services (KvDLL) behind a stand-in that
// counts the connections it hands out, over a personal installation with the shipped report
// template and tree pictures (or, on the PostgreSQL parameter, a server installation on the
// test server's catalogue), a running application, and the commands run through their
// classes with scripted dialogs, the windows they leave open worked by the same script.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/db/Params.h"
#include "platform/forms/Driver.h"
#include "tests/tools/ServerCatalogue.h"

namespace KvCADLib03::testing {

// KvDLL.KvCAD as the commands see it: the real services' members, SetCn counted.
class CountingKvCAD : public kv::com::DispatchOf<CountingKvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static void DefineMembers(kv::com::ClassBuilder<CountingKvCAD>& c);
  CountingKvCAD();

  static inline std::vector<std::weak_ptr<kv::db::Connection>> Handed;
  static int OpenConnections();

  kv::vb::Variant SetCn(std::string user, std::string pwd);
  std::string GetUserKind();
  std::string GetCompanyName();
  kv::vb::ObjectPtr Application() const;
  void SetApplication(kv::vb::ObjectPtr app);

 private:
  kv::vb::ObjectPtr real_;
};

// One node row of a check-in: code, type ("零件", "标准件", "外购件"), item number,
// quantity, remark, borrowed ("Y"/"N").
struct NodeRow {
  NodeRow(std::string c, std::string k = "零件", std::string i = "0", std::string q = "1", std::string r = {},
          std::string b = "N")
      : code(std::move(c)), kind(std::move(k)), itemNo(std::move(i)), quantity(std::move(q)), remark(std::move(r)),
        borrowed(std::move(b)) {}
  std::string code, kind, itemNo, quantity, remark, borrowed;
};

class ProductTest : public ::testing::TestWithParam<const char*> {
 public:
  static std::filesystem::path Root();
  static std::filesystem::path UserData() { return Root() / "KvCAD" / "用户数据"; }

 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  bool OnServer() const { return server != nullptr; }

  // "Class.Method" (Product.ProductView) through the class's method table with the script
  // answering its dialogs and boxes; the lines left when it returns go to the windows it left
  // open. Every line must be used. The error number that reached the caller, or 0.
  int Run(const std::string& command, const std::string& script);
  // Binds the library to the running application, as a command's start does.
  void Attach();
  // Script lines for the open windows alone, between commands.
  void Windows(const std::string& script);

  // The database the commands open.
  void Exec(const std::string& sql, const kv::db::Params& params = {});
  std::vector<std::string> Rows(const std::string& sql, const kv::db::Params& params = {});
  // A checked-in assembly: its record (the password hashed, or stored as given when `clear`),
  // its node rows in order.
  void CheckIn(const std::string& assembly, const std::string& password, const std::vector<NodeRow>& nodes,
               bool clear = false, const std::string& person = "张工", const std::string& date = "2024-05-06");
  // A part record: code, name, material, weight, type.
  void Part(const std::string& code, const std::string& name, const std::string& material = "45",
            const std::string& weight = "", const std::string& type = "零件");
  // The sample product N_7 (a product code holding "_"), root N_7-100, password "pw-100":
  //   100: 200 ×2, 300 ×3, 101 ×0.5 (a remark holding ":", "件" and "/N"), the bolt ×4 (item 1),
  //        the bearing ×2, 199 (no part record), 1/500 (passes its parts through), Q738-102
  //        (a part of another product, borrowed)
  //   200: 201 ×2, the bolt ×6 (item 2), the bearing ×1
  //   300: 200 ×1, the bearing ×5, 301, the bolt of another name ×1 (item 3)
  //   1/500: 501 ×2, 2/500 ×3;  2/500: 502 ×4
  // and NA7-100, a product whose code the pattern "N_7" would match.
  void SampleProduct();
  static constexpr const char* kBolt = "GB5782-86#M10×40#六角头螺栓";
  static constexpr const char* kBearing = "6205#Φ25×52#深沟球轴承";
  // A setting of the installation (the KvCAD key, which also holds the program settings).
  void Setting(const std::string& name, const std::string& value);

  std::vector<std::string> Messages() const;  // "[title] text"
  int Count(const std::string& kind, const std::string& text) const;
  std::string Shown() const { return transcript.Text(); }

  std::filesystem::path dbFile;
  std::unique_ptr<kvtest::ServerCatalogue> server;
  std::shared_ptr<kv::cad::Application> app;
  std::shared_ptr<kv::cad::Document> doc;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running;
  kv::forms::MemoryTranscript transcript;
};

// Cases that run on the local file and on the server catalogue.
#define KV_PRODUCT_ENGINES(Suite)                                                        \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values("SQLite", "PostgreSQL"),     \
                           [](const auto& info) { return std::string(info.param); })

// An executable shell script at an absolute path, for a program setting.
std::filesystem::path Program(const std::string& name, const std::string& body);
// Waits (a few seconds at most) for a file a started program writes.
bool AppearsSoon(const std::filesystem::path& file);

// A workbook as openpyxl reads it: "value:SHEET!A1=TYPE:VALUE", "merge:SHEET=A1:C1",
// "height:SHEET!ROW=POINTS", "break:SHEET=ROW", ... (tests/platform/xlsx/dump.py).
std::vector<std::string> ReadBack(const std::filesystem::path& workbook);
// The value facts of one sheet as "A3=20101" (numbers as Python prints them).
std::vector<std::string> Values(const std::vector<std::string>& facts, const std::string& sheet);

}  // namespace KvCADLib03::testing
