/*
 * Gives each test a fresh application, drawing and pick queue on top of an install root and a
 * loaded library that the whole process shares. Run queues the picks, puts a script driver in
 * charge of the dialogs and then invokes the command through its registered name. Afterwards the
 * tests look at the drawing, at the queries the input driver kept and at the transcript, which
 * gathers the boxes of all runs in a test.
 */
#include "TableFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "drafting/bom/Lib02.h"
#include "drafting/paramtables/TableDialog.h"
#include "platform/dxf/Dxf.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "platform/os/Shipped.h"

namespace KvCADLib02::testing {

namespace cad = kv::cad;
namespace fs = std::filesystem;

namespace {

// The install root of this test process (ctest runs tests in parallel processes).
struct ProcessRoot {
  // The process id in the name keeps test processes that run side by side out of each other's
  // files.
  fs::path dir = fs::temp_directory_path() / ("kv_paramtables_" + std::to_string(::getpid()));
  ProcessRoot() {
    // A directory left behind by an earlier process with the same id would mix old files into this
    // run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    kv::os::InstallShippedFiles(KVCAD_BINARY_DIR "/shipped", dir);
  }
  ~ProcessRoot() {
    // The overload with an error code doesn't throw on a failed removal, which inside a destructor
    // would end the process.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

fs::path TableTest::Root() {
  // Built on the first call and removed at process exit, so the shipped files are installed once
  // however many tests ask for the root.
  static const ProcessRoot root;
  return root.dir;
}

fs::path TableTest::TableFile(const char* word) {
  return Root() / "KvCAD" / fs::path(u8"常用图块") / (std::string(word) + ".dxf");
}

void TableTest::SetUpTestSuite() {
  Root();
  kv::com::Registry::Current().LoadLibrary(KV_KVDLL_PATH);
  kv::dxf::Install();
}

const Kind& TableTest::K(const char* word) {
  const Kind* k = FindKind(word);
  if (!k) throw std::invalid_argument(std::string("no kind ") + word);
  return *k;
}

void TableTest::SetUp() {
  auto& lib = Lib02();
  // Lib02() hands out state that outlives a test, so what an earlier test bound must go before the
  // new application is registered.
  lib.AcadBound.clear();
  lib.AcadApp.reset();
  lib.AcadDoc.reset();
  lib.DlgOK = false;
  app = cad::Application::Create(Root().string());
  doc = app->NewDocument();
  input = std::make_shared<cad::QueueInputDriver>();
  doc->Utility().SetInputDriver(input);
  running = std::make_unique<kv::com::ActiveObjectRegistration>(kv::com::Registry::Current(),
                                                                "AutoCAD.Application", app);
}

void TableTest::TearDown() {
  // A dialog still loaded would carry its box contents into the next test.
  for (const Kind& k : Kinds())
    if (TableDialog::Of(k).IsLoaded()) TableDialog::Of(k).Unload();
  running.reset();
  // A leftover pick means the command asked for fewer points than the test expected.
  EXPECT_EQ(input->Remaining(), 0u) << "picks left unused";
}

void TableTest::Run(const Kind& kind, const std::string& script, std::vector<cad::Point3> points) {
  // The picks must be queued before the command starts, because Invoke returns after the command
  // has finished asking for them.
  for (const auto& p : points) input->Push(cad::InputAnswer::OfPoint(p));
  kv::forms::Script lines(script, "test.kvs");
  kv::forms::ScriptDriver driver(lines);
  kv::forms::DriverScope scope(driver, &transcript);
  kv::com::Invoke(ysb, kind.method);
  // Script lines left over mean that a dialog or message box the test expected did not come up.
  EXPECT_TRUE(lines.AtEnd()) << kind.method << " left script lines from line " << lines.LastLine();
}

std::vector<RefPtr> TableTest::Tables(const std::string& word) const {
  std::vector<RefPtr> refs;
  for (const auto& e : doc->ModelSpace()->Entities())
    if (e->Kind() == cad::EntityKind::BlockReference) {
      auto ref = std::static_pointer_cast<cad::BlockReference>(e);
      if (ref->Name() == word) refs.push_back(ref);
    }
  return refs;
}

std::vector<std::string> TableTest::Texts(const cad::BlockReference& ref) const {
  std::vector<std::string> texts;
  for (const auto& a : ref.GetAttributes()) texts.push_back(a->TextString());
  return texts;
}

void TableTest::SetTexts(const cad::BlockReference& ref, const std::vector<std::string>& texts) {
  const auto attributes = ref.GetAttributes();
  // Stops at the shorter of the two lists, so extra texts are dropped and attributes beyond the
  // list keep their text.
  for (size_t i = 0; i < texts.size() && i < attributes.size(); ++i) attributes[i]->SetTextString(texts[i]);
}

RefPtr TableTest::Place(const char* word, cad::Point3 at, double scale, double rotation, cad::Block* into) {
  cad::Block& block = into ? *into : *doc->ModelSpace();
  return block.InsertBlock(at, TableFile(word).string(), scale, scale, 1, rotation);
}

std::vector<std::string> TableTest::Messages() const {
  std::vector<std::string> out;
  for (const auto& [kind, text] : transcript.Lines())
    if (kind == "msgbox") out.push_back(text);
  return out;
}

std::vector<std::string> TableTest::Prompts() const {
  std::vector<std::string> out;
  for (const auto& q : input->queries) out.push_back(q.prompt);
  return out;
}

bool TableTest::Shown(const std::string& dialog) const {
  // The space and quote after the name make the match exact: a dialog whose name merely begins
  // with the wanted one doesn't count.
  for (const auto& [kind, text] : transcript.Lines())
    if (kind == "dialog" && text.rfind(dialog + " \"", 0) == 0) return true;
  return false;
}

std::string TableTest::Saved() const { return kv::dxf::WriteString(*doc); }

}  // namespace KvCADLib02::testing
