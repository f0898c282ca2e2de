// Unusual drawings and unusual targets: Chinese text in every encoding older programs write,
// handles near the end of their range, numbers the file cannot hold, and saving over protected
// files, through links and beside the leftovers of a killed save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <functional>
#include <string>

#include "platform/dxf/Dxf.h"
#include "platform/dxf/Groups.h"
#include "platform/os/Replace.h"
#include "platform/vb/Error.h"
#include "tests/platform/dxf/DxfTestSupport.h"

namespace kv::dxf {
namespace {

namespace cad = kv::cad;
namespace fs = std::filesystem;
using testing::Ezdxf;
using testing::Slurp;
using testing::TempDir;

// Joins codes and values with plain line feeds and without padding or escaping, so a test can put
// any bytes into a value, including text that is not UTF-8.
std::string Dxf(std::initializer_list<std::pair<int, std::string>> groups) {
  std::string s;
  for (const auto& [c, v] : groups) s += std::to_string(c) + "\n" + v + "\n";
  return s;
}

// A drawing of one layer and one text in it, as a program of that release writes it.
std::string Drawing(const std::string& version, const std::string& codepage, const std::string& layer,
                    const std::string& text) {
  std::string s = Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}});
  // Without a code page the variable is left out altogether, so that the reader has to fall back
  // on the default.
  if (!codepage.empty()) s += Dxf({{9, "$DWGCODEPAGE"}, {3, codepage}});
  return s + Dxf({{0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"},
                  {2, layer}, {70, "0"}, {62, "7"}, {6, "Continuous"}, {0, "ENDTAB"}, {0, "ENDSEC"},
                  {0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {8, layer}, {10, "0"}, {20, "0"}, {40, "2.5"},
                  {1, text}, {0, "ENDSEC"}, {0, "EOF"}});
}

// Written as byte escapes because the source file itself is UTF-8.
const std::string kLayerGbk = "\xCD\xBC\xB2\xE3";             // 图层
const std::string kBoltGbk = "\xC2\xDD\xCB\xA8 M12";          // 螺栓 M12
const std::string kBoltUtf8 = "螺栓 M12";

// One way of storing text and what it should read as. The layer and text fields hold the raw bytes
// of the file; the want fields hold UTF-8.
struct Encoded {
  const char* what;
  std::string version, codepage, layer, text;
  const char* defaultPage;  // the setting "默认代码页"
  std::string wantLayer, wantText;
};

class CodePages : public ::testing::TestWithParam<Encoded> {
 protected:
  // The default code page is shared by the whole process, so a case that changes it would
  // otherwise affect the tests after it.
  void TearDown() override { SetDefaultCodePage("ANSI_936"); }
};

// Reads the bytes under the given settings, then saves and reads again. The layer is checked both
// in the table and on the entity, since the two names must be decoded alike to match.
TEST_P(CodePages, TextReadsAsWrittenAndSavesAsUtf8) {
  const Encoded& c = GetParam();
  SetDefaultCodePage(c.defaultPage);
  auto doc = cad::Document::Create();
  ReadString(*doc, Drawing(c.version, c.codepage, c.layer, c.text));
  ASSERT_TRUE(doc->Layers().Has(c.wantLayer)) << c.what;
  auto t = std::dynamic_pointer_cast<cad::Text>(doc->ModelSpace()->Item(0));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->TextString(), c.wantText) << c.what;
  EXPECT_EQ(t->Layer(), c.wantLayer) << c.what;
  // Saved in place and read again, nothing changes.
  const std::string path = TempDir() + "/codepage_" + std::to_string(std::hash<std::string>()(c.what)) + ".dxf";
  // The hash turns the description, which contains spaces and colons, into a file name that
  // differs from case to case.
  WriteFile(*doc, path);
  auto back = cad::Document::Create();
  ReadFile(*back, path);
  auto again = std::dynamic_pointer_cast<cad::Text>(back->ModelSpace()->Item(0));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->TextString(), c.wantText);
  EXPECT_EQ(again->Layer(), c.wantLayer);
  EXPECT_NE(Slurp(path).find(c.wantText), std::string::npos) << "saved as UTF-8";
}

// Release 2007 (AC1021) is the first to store text as UTF-8, yet its declared code page is used
// when the bytes are not valid UTF-8, as with the GBK case. In the fifth case the bytes C2 DD
// would be 螺 in GBK; under the file's own ANSI_1252 they must read as ÂÝ, which shows that the
// file's code page goes before the default.
INSTANTIATE_TEST_SUITE_P(
    Files, CodePages,
    ::testing::Values(
        Encoded{"2007 in GBK under its code page", "AC1021", "ANSI_936", kLayerGbk, kBoltGbk, "ANSI_936", "图层",
                kBoltUtf8},
        Encoded{"2007 in UTF-8 whatever the code page says", "AC1021", "ANSI_1252", "图层", kBoltUtf8, "ANSI_936",
                "图层", kBoltUtf8},
        Encoded{"2000 without a code page: the default", "AC1015", "", kLayerGbk, kBoltGbk, "ANSI_936", "图层",
                kBoltUtf8},
        Encoded{"R12 without a code page: the default", "AC1009", "", kLayerGbk, kBoltGbk, "ANSI_936", "图层",
                kBoltUtf8},
        Encoded{"R12 under its own code page over the default", "AC1009", "ANSI_1252", "caf\xE9", "\xC2\xDD",
                "ANSI_936", "café", "ÂÝ"},
        Encoded{"a default set to another code page", "AC1009", "", "caf\xE9", "na\xEFve", "ANSI_1252", "café",
                "naïve"}));

// Undecodable bytes raise an error that names the code page, instead of being dropped or replaced,
// and the document stays empty.
TEST(CodePage, TheDefaultRefusesWhatItCannotDecode) {
  SetDefaultCodePage("ANSI_1252");
  auto doc = cad::Document::Create();
  try {
    ReadString(*doc, Drawing("AC1015", "", "0", "\x81"));  // no character of code page 1252
    ADD_FAILURE();
  } catch (const kv::vb::Error& e) {
    EXPECT_NE(e.Description().find("is not in the drawing's code page ANSI_1252"), std::string::npos) << e.Description();
  }
  // Also puts the shared default back for the tests that follow.
  SetDefaultCodePage("");
  EXPECT_EQ(GetDefaultCodePage(), "ANSI_936");
  EXPECT_EQ(doc->ModelSpace()->Count(), 0);
}

TEST(Handles, HighHandlesOfAFileLeaveRoomForCommandsAndTheWriter) {
  // The largest 64-bit value less 2^32, that is FFFFFFFEFFFFFFFF. About four billion handles
  // remain above it for new entities, the writer's own records and the seed, which must be higher
  // still.
  const std::string high = HandleText(~std::uint64_t{0} - (std::uint64_t{1} << 32));
  auto doc = cad::Document::Create();
  ReadString(*doc, Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {5, high}, {8, "0"}, {10, "0"}, {20, "0"},
                        {11, "1"}, {21, "1"}, {0, "ENDSEC"}, {0, "EOF"}}));
  // These entities need new handles after the high one was read. The dimension adds more, because
  // its picture block and the contents of that block need handles too.
  for (int i = 0; i < 50; ++i) doc->ModelSpace()->AddCircle({1.0 * i, 0, 0}, 1);
  doc->ModelSpace()->AddDimAligned({0, 0, 0}, {10, 0, 0}, {5, 5, 0});
  const std::string saved = WriteString(*doc);
  testing::ExpectHandlesSound(saved);
  const std::string path = TempDir() + "/high_handles.dxf";
  WriteFile(*doc, path);
  auto v = Ezdxf(path);
  ASSERT_EQ(v.exitCode, 0) << v.output;
  EXPECT_EQ(v.Get("audit_fixes"), "0") << v.output;
}

TEST(Write, ANumberWithNoFileFormNamesItsEntity) {
  auto doc = cad::Document::Create();
  doc->ModelSpace()->AddLine({0, 0, 0}, {1, 1, 0});
  // The line added before it is sound, so the error has to single out the circle by its type and
  // handle rather than name the first entity or none.
  auto bad = doc->ModelSpace()->AddCircle({std::numeric_limits<double>::infinity(), 0, 0}, 1);
  try {
    WriteString(*doc);
    ADD_FAILURE();
  } catch (const kv::vb::Error& e) {
    EXPECT_EQ(e.Number(), kv::vb::kErrOverflow);
    EXPECT_EQ(e.Description(), "CIRCLE " + bad->Handle() + ": a coordinate or size of the drawing is not a number from -1e+100 to 1e+100");
  }
}

// What reads must save: dimensions at the edge of the range keep their pictures finite.
TEST(Write, DimensionsAtTheLargestNumbersSaveAndReadBack) {
  const std::string big = "1e100", small = "-1e100", tiny = "1e-300";
  // The values of group 70 for the dimension types: rotated, aligned, angular, diametric, radial,
  // three-point angular and ordinate.
  for (const char* type : {"0", "1", "2", "3", "4", "5", "6"}) {
    auto doc = cad::Document::Create();
    // The points lie at opposite ends of the permitted range. A distance between -1e100 and 1e100
    // is 2e100, beyond what the file may hold, so a picture computed naively from these points
    // could not be written.
    ReadString(*doc, Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "DIMENSION"}, {8, "0"}, {70, type}, {10, big},
                          {20, small}, {11, small}, {21, big}, {13, small}, {23, tiny}, {14, big}, {24, tiny},
                          {15, tiny}, {25, big}, {16, small}, {26, small}, {40, big}, {50, big}, {0, "ENDSEC"},
                          {0, "EOF"}}));
    ASSERT_EQ(doc->ModelSpace()->Count(), 1) << type;
    doc->ZoomExtents();
    std::string saved;
    try {
      // The error is caught only to add the dimension type to the message, which the loop would
      // otherwise not reveal.
      saved = WriteString(*doc);
    } catch (const kv::vb::Error& e) {
      FAIL() << type << ": " << e.Description();
    }
    auto back = cad::Document::Create();
    EXPECT_NO_THROW(ReadString(*back, saved)) << type;
  }
}

// Gives each test an empty directory of its own, so that Names() can state exactly which files a
// save leaves behind.
class SaveTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(TempDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files from an earlier run would show up in Names() and make the comparison fail.
    fs::remove_all(dir);
    fs::create_directories(dir);
    doc = cad::Document::Create();
    doc->ModelSpace()->AddLine({0, 0, 0}, {5, 5, 0});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // The order in which a directory is listed is unspecified, so the names are sorted before they
    // are compared.
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir;
  std::shared_ptr<cad::Document> doc;
};

// On POSIX systems, replacing a file by renaming another over it needs write permission on the
// directory only. A save that works this way has to look at the file's own mode, or it would
// overwrite a protected drawing without complaint.
TEST_F(SaveTargets, AWriteProtectedDrawingIsRefusedAndStaysAsItWas) {
  const fs::path file = dir / "kept.dxf";
  std::ofstream(file) << "old";
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  try {
    WriteFile(*doc, file.string());
    ADD_FAILURE();
  } catch (const kv::vb::Error& e) {
    EXPECT_EQ(e.Number(), 75);
    EXPECT_NE(e.Description().find("write-protected"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(Slurp(file.string()), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"kept.dxf"});
}

// Renaming a new file onto the link's path would replace the link and leave the real file old. The
// save must therefore follow the link, and the file it puts in place must take over the mode of
// the old one, here 0640.
TEST_F(SaveTargets, SavingThroughALinkWritesItsFileAndKeepsLinkAndMode) {
  const fs::path real = dir / "real.dxf", link = dir / "link.dxf";
  std::ofstream(real) << "old";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The target is relative to the directory of the link, not to the working directory of the test.
  fs::create_symlink("real.dxf", link);
  WriteFile(*doc, link.string());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fs::read_symlink(link), "real.dxf");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  auto back = cad::Document::Create();
  ReadFile(*back, real.string());
  EXPECT_EQ(back->ModelSpace()->Count(), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.dxf", "real.dxf"})) << "no temporary or spool file is left";
}

TEST_F(SaveTargets, LeftoversOfAKilledSaveGoWithTheNextSave) {
  const fs::path file = dir / "part.dxf";
  // The prefix comes from the same module that names the temporary files, so the test follows if
  // the naming changes. It is derived from the target, which ties a leftover to the drawing it was
  // meant for.
  const fs::path leftover = dir / (kv::os::TemporaryPrefix(file) + "2147483646-0-1f");
  std::ofstream(leftover) << "half a drawing";
  WriteFile(*doc, file.string());
  EXPECT_EQ(Names(), std::vector<std::string>{"part.dxf"});
}

}  // namespace
}  // namespace kv::dxf
