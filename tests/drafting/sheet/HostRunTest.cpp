// The sheet commands as a draughtsman runs them: `kvcad setup`, then `kvcad run` with a script,
// the real shared services and the installed frames; the saved drawing read back by our reader
// and checked by ezdxf. Frames: every size, both zone options, three drawing scales, on an
// empty drawing and on one that has a frame and a company text in other case.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/setup/DbSetup.h"
#include "drafting/sheet/FitTextWidth.h"
#include "drafting/sheet/Frame.h"
#include "drafting/sheet/FrameSizes.h"
#include "platform/cad/Document.h"
#include "platform/db/Recordset.h"
#include "platform/dxf/Dxf.h"
#include "platform/registry/Store.h"
#include "tests/drafting/sheet/SheetFixture.h"
#include "tests/tools/ServerCatalogue.h"

namespace KvCADLib02::testing {
namespace {

#ifdef KVCAD_EXE
namespace cad = kv::cad;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// One installation per process, set up by the program itself.
const fs::path& Installed() {
  static const fs::path root = [] {
    const fs::path r = fs::temp_directory_path() / ("kv_sheet_host_" + std::to_string(::getpid()));
    fs::remove_all(r);
    int status = -1;
    // The three variables are taken out of the child's environment, so that values set in the
    // shell running the tests do not reach the program.
    kvtest::OutputLines("env -u KVCAD_REGISTRY -u KVCAD_ROOT -u KVCAD_CREDENTIALS " KVCAD_EXE " setup --root " +
                    r.string() + " 2>&1",
                &status);
    EXPECT_EQ(status, 0) << "kvcad setup";
    return r;
  }();
  return root;
}

// Builds the path again instead of calling Installed(). The static in there is created after this
// object and so destroyed before it, and if no test had used it, the call would start a setup at
// exit. The overload with an error code keeps a failed removal from throwing out of the
// destructor.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("kv_sheet_host_" + std::to_string(::getpid())), ec);
  }
} cleanup;

// Goes through the settings file of the installation, because the host is a separate process. A
// value stays for the tests that follow, so each test sets the ones it depends on.
void Setting(const std::string& name, const std::string& value) {
  kv::registry::Store settings(Installed() / "KvCAD" / "kvcad.reg");
  settings.SetValue(settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008"),
                    name, value);
}

// Runs the script through the host; the exit code, and the transcript in `out`.
int RunHost(const std::string& script, const fs::path& in, const fs::path& saved, std::string& out) {
  // One script file serves all runs and is overwritten each time. The temporary stream on the next
  // line is closed before the host starts, so the host sees the whole script.
  const fs::path file = Installed() / "s.kvs";
  std::ofstream(file) << script;
  int status = -1;
  const auto lines = kvtest::OutputLines("env -u KVCAD_REGISTRY -u KVCAD_ROOT -u KVCAD_CREDENTIALS " KVCAD_EXE
                                 " run --root " + Installed().string() +
                                     (in.empty() ? std::string() : " --drawing " + in.string()) +
                                     " --script " + file.string() + " --out " + saved.string() + " 2>&1",
                                 &status);
  out.clear();
  for (const auto& l : lines) out += l + "\n";
  // The status has the form that wait() gives, so the exit code must be taken out of it. A host
  // ended by a signal gives -1 and cannot be mistaken for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::shared_ptr<cad::Document> Read(const fs::path& file) {
  kv::dxf::Install();
  auto doc = cad::Document::Create();
  kv::dxf::ReadFile(*doc, file.string());
  return doc;
}

// Returns the facts of the check as lines, such as "audit_errors=0". The exit status is not looked
// at: a script that failed shows as a missing line, so a test for the absence of a line needs one
// for a present line beside it.
Strings Ezdxf(const fs::path& file) {
  const char* python = std::getenv("KV_PYTHON");
  int status = 0;
  return kvtest::OutputLines(std::string(python ? python : "/usr/bin/python3") + " " KVCAD_SOURCE_DIR
                     "/tests/tools/ezdxf_check.py --lines " + file.string(), &status);
}

// Compares whole lines, so "modelspace.INSERT=1" is not found in "modelspace.INSERT=10".
bool Has(const Strings& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The parameter points into kSheetSizes, so the test reads its expected values straight from the
// table.
class FrameThroughTheHost : public ::testing::TestWithParam<const SheetSize*> {};

TEST_P(FrameThroughTheHost, EveryOptionScaleAndStartingDrawing) {
  const SheetSize& sheet = *GetParam();
  const std::string company = "Kv Machinery Co.";
  Setting("单位名称", company);
  // Each size has its own folder. Its in.dxf and out.dxf are overwritten by each of the 2 x 3 x 2
  // = 12 combinations.
  const fs::path dir = Installed() / sheet.frame;
  fs::create_directories(dir);
  for (const char* zones : {"Y", "N"}) {
    Setting("分区标记", zones);
    // 3.5 is not on the drawing scale list, so the command must also work with a scale that the
    // dialog cannot show. At 0.4 the width limit is a rounded one: 54 x 0.4 = 21.6 becomes 22.
    for (double scale : {1.0, 0.4, 3.5}) {
      for (bool framed : {false, true}) {
        SCOPED_TRACE(std::string(sheet.size) + " zones " + zones + " scale " + std::to_string(scale) +
                     (framed ? " framed" : " empty"));
        // The drawing to start from: its scale, and perhaps an older A0 frame and company text.
        auto start = cad::Document::Create();
        start->SetVariable("DIMSCALE", kv::vb::Variant(scale));
        if (framed) {
          start->Layers().Add("OBJ");
          start->GetBlocks().Add({0, 0, 0}, "A0")->AddLine({0, 0, 0}, {1189, 0, 0});
          start->ModelSpace()->InsertBlock({0, 0, 0}, "A0", scale, scale, 1, 0)->SetLayer("OBJ");
          // Written in capitals and away from the place of the new text: unless it is found
          // without regard to case, two texts are left and the count below fails.
          start->ModelSpace()->AddText("KV MACHINERY CO.", {100, 100, 0}, 10);
        }
        const fs::path in = dir / "in.dxf", saved = dir / "out.dxf";
        kv::dxf::WriteFile(*start, in.string());
        std::string transcript;
        ASSERT_EQ(RunHost("command Frame.InsertFrame\ndialog FrmFrame\nchoose CboSize " +
                              std::string(sheet.size) + "\nclick CmdOK\n",
                          in, saved, transcript),
                  0)
            << transcript;
        const auto doc = Read(saved);
        std::vector<std::shared_ptr<cad::BlockReference>> frames;
        std::vector<std::shared_ptr<cad::Text>> texts;
        for (const auto& e : *doc->ModelSpace()) {
          // Other block references are passed over; the shape of the name decides what counts as a
          // frame.
          if (auto r = std::dynamic_pointer_cast<cad::BlockReference>(e); r && IsFrameName(r->Name()))
            frames.push_back(r);
          if (auto t = std::dynamic_pointer_cast<cad::Text>(e)) texts.push_back(t);
        }
        ASSERT_EQ(frames.size(), 1u);
        const auto& frame = *frames[0];
        EXPECT_EQ(frame.Name(), sheet.frame);
        EXPECT_EQ(frame.InsertionPoint(), (cad::Point3{0, 0, 0}));
        // Compared exactly although the value has been through a DXF file, so the writer must keep
        // enough digits for 0.4 to come back as the same number.
        EXPECT_EQ(frame.XScaleFactor(), scale);
        EXPECT_EQ(frame.YScaleFactor(), scale);
        EXPECT_EQ(frame.Layer(), "OBJ");
        // For the size A0 the older frame bears the same name as the new one, so the name proves
        // nothing there. The number of entities does, as the older definition holds one line.
        EXPECT_GT(frame.Definition()->Count(), 50) << "the installed drawing, not the older definition";
        bool zoneDigit = false;
        for (const auto& e : *frame.Definition())
          if (auto t = std::dynamic_pointer_cast<cad::Text>(e); t && t->TextString() == "1") zoneDigit = true;
        EXPECT_EQ(zoneDigit, std::string(zones) == "Y");
        ASSERT_EQ(texts.size(), 1u) << "the older company text is gone, the new one is there";
        const auto& text = *texts[0];
        EXPECT_EQ(text.TextString(), company);
        // For a centred text the place is carried by the alignment point, which is why the
        // insertion point is not compared.
        EXPECT_EQ(text.TextAlignmentPoint(), (cad::Point3{sheet.companyX * scale, sheet.companyY * scale, 0}));
        EXPECT_EQ(text.Alignment(), cad::acAlignmentMiddleCenter);
        EXPECT_NEAR(text.Height(), 10 * scale, 1e-12);
        EXPECT_EQ(text.StyleName(), "HZ");
        EXPECT_EQ(text.Layer(), "OTH");
        // Fitting can narrow the text but not widen it, so 0.7 is the upper bound. The limit below
        // grows with the scale: at 3.5 it is 189.
        EXPECT_LE(text.ScaleFactor(), 0.7);
        const auto box = text.Extents();
        EXPECT_LT(box.max.x - box.min.x, ScaledWidthLimit(54, scale));
        // Python is started for one of the twelve combinations of each size; the others are
        // checked through our own reader alone.
        if (framed && scale == 3.5 && std::string(zones) == "Y") {
          // Holds for each size but A0, where a definition named A0 has to be there because it is
          // the new frame's.
          EXPECT_FALSE(doc->GetBlocks().Find("A0") && std::string(sheet.frame) != "A0")
              << "the older frame's definition went with it";
          EXPECT_TRUE(Has(Ezdxf(saved), "audit_errors=0"));
        }
      }
    }
  }
}

// Test names may hold only letters, digits and underscores, so A1x2.5 is listed as A1x2_5.
std::string SizeName(const ::testing::TestParamInfo<const SheetSize*>& info) {
  std::string name = info.param->size;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

std::vector<const SheetSize*> AllSizes() {
  std::vector<const SheetSize*> out;
  // Must be a reference: with a copy, the stored pointers would lead to a loop variable that is
  // gone, and not to the entries of the table.
  for (const auto& s : kSheetSizes) out.push_back(&s);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameThroughTheHost, ::testing::ValuesIn(AllSizes()), SizeName);

// A whole sheet on each engine: frame, title block and its record, requirements, the register
// search, and the title block's removal.
class SheetThroughTheHost : public ::testing::TestWithParam<kv::db::Engine> {
 protected:
  void SetUp() override {
    Setting("分区标记", "Y");
    Setting("单位名称", "某某机械有限公司");
    // The last five digits of the process id set the part code apart from those of other runs:
    // process 1234567 uses Q34567-101.
    code_ = "Q" + std::to_string(::getpid() % 100000) + "-101";
    if (GetParam() == kv::db::Engine::SQLite) {
      Setting("用户类型", "个人用户");
      return;
    }
    const auto login = kvtest::ServerCatalogue::FromEnvironment();
    // The skip leaves SetUp and the test body is not run, but TearDown still is, so it has to cope
    // with an empty catalogue_.
    if (!login) GTEST_SKIP() << "no PostgreSQL server (KV_PG_HOST is not set)";
    // The server deployment opens the catalogue Kv信息库 with the credentials' login; the
    // catalogue is loaded afresh and held for this test alone, as the other tests on it do.
    Setting("用户类型", "网络用户");
    Setting("SQLServer服务器IP地址", login->Server());
    const fs::path credentials = Installed() / "KvCAD" / "credentials";
    std::ofstream(credentials, std::ios::trunc) << "DatabaseUser = " << login->user << "\n"
                                                << "DatabasePassword = " << login->password << "\n"
                                                << "LocalDatabasePassword = \n";
    ::chmod(credentials.c_str(), 0600);
    catalogue_ = std::make_unique<kvtest::ServerCatalogue>(*login, fs::path(KVCAD_SOURCE_DIR) / "data");
  }
  // The settings outlive the test, so the user type is put back to the local one before the
  // catalogue is released.
  void TearDown() override {
    Setting("用户类型", "个人用户");
    catalogue_.reset();
  }
  // Gives the test the same database that the host has just written to. For SQLite, server_ holds
  // the connection to the installation's local file, opened on the first call, which comes after
  // the host has ended.
  kv::db::Connection& Db() {
    if (catalogue_) return catalogue_->Connection();
    if (!server_) {
      server_ = std::make_unique<kv::db::Connection>();
      server_->OpenLocalFile(Installed() / "KvCAD" / "DB" / "KvCAD.db");
    }
    return *server_;
  }
  std::string code_;
  std::unique_ptr<kv::db::Connection> server_;
  std::unique_ptr<kvtest::ServerCatalogue> catalogue_;
};

TEST_P(SheetThroughTheHost, FramedSheetWithTitleBlockRequirementsAndSearch) {
  const fs::path saved = Installed() / (std::string(kv::db::EngineName(GetParam())) + ".dxf");
  std::string transcript;
  // Five commands in one session. The second WriteMXB fills in TxtVerify and nothing else, so it
  // must find the title block of the first and change it: the checks below want the new value in
  // the attribute and in the record, and still only two inserts.
  ASSERT_EQ(RunHost("command Frame.InsertFrame\ndialog FrmFrame\nchoose CboSize A3\nclick CmdOK\n"
                    "command MXB.WriteMXB\ndialog FrmMXB\nset TxtCode " + code_ +
                        "\nset TxtName 轴承座\nchoose CboMat HT200\nset TxtDesign 张三\nset TxtMain 李四\n"
                        "click CmdOK\n"
                        "command MXB.WriteMXB\ndialog FrmMXB\nset TxtVerify 王五\nclick CmdOK\n"
                        "command JSYQ.DwgJSYQ\ndialog FrmDwgJSYQ\nchoose CboKind 铸件\nclick CmdAddAll\n"
                        "set TxtZG 3.5\nset TxtHJ 1\nclick CmdAct\npoint 30,280\npoint 180,280\n"
                        "command Frame.SeekMXB\ndialog FrmSearchMXB\nchoose CboSym =\nset TxtNode " + code_ +
                        "\nclick CmdAdd\nclick CmdFind\nclick CmdCancel\n",
                    {}, saved, transcript),
            0)
      << transcript;
  // A message box would leave this word in the transcript, and none of the steps should bring one
  // up.
  EXPECT_EQ(transcript.find("msgbox"), std::string::npos) << transcript;
  const auto facts = Ezdxf(saved);
  EXPECT_TRUE(Has(facts, "audit_errors=0"));
  // One insert is the frame and the other the title block. After the removal further down one is
  // left.
  EXPECT_TRUE(Has(facts, "modelspace.INSERT=2"));
  EXPECT_TRUE(Has(facts, "modelspace.MTEXT=1"));
  EXPECT_TRUE(Has(facts, "attrib=ZnMXB" + code_ + "|代号|" + code_));
  EXPECT_TRUE(Has(facts, "attrib=ZnMXB" + code_ + "|校对|王五"));
  // Asked of the database directly, so the record is proved apart from what the drawing says.
  kv::db::Recordset rs;
  rs.Open(R"(SELECT "名称", "校对", "幅面", "类型" FROM "零件属性" WHERE "代号" = ?)", Db(), code_);
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields("名称").Text(), "轴承座");
  EXPECT_EQ(rs.Fields("校对").Text(), "王五");
  // The script gives the title block no size; A3 is the size of the frame inserted just before it.
  EXPECT_EQ(rs.Fields("幅面").Text(), "A3");
  EXPECT_EQ(rs.Fields("类型").Text(), "零件");

  // Removed again from the saved drawing: the record stays.
  const fs::path cleared = Installed() / "cleared.dxf";
  ASSERT_EQ(RunHost("command MXB.DelMXB\n", saved, cleared, transcript), 0) << transcript;
  const auto after = Ezdxf(cleared);
  EXPECT_TRUE(Has(after, "modelspace.INSERT=1"));
  EXPECT_FALSE(Has(after, "attrib=ZnMXB" + code_ + "|代号|" + code_));
}

INSTANTIATE_TEST_SUITE_P(Engines, SheetThroughTheHost,
                         ::testing::Values(kv::db::Engine::SQLite, kv::db::Engine::PostgreSQL),
                         kvtest::EngineParamName);
#else
// Without the program the suite still appears in the results, as skipped, instead of silently
// missing.
TEST(SheetThroughTheHost, NeedsTheHost) { GTEST_SKIP() << "built without kvcad"; }
#endif

}  // namespace
}  // namespace KvCADLib02::testing
