#include <gtest/gtest.h>

#include "platform/os/Files.h"
#include "platform/os/Shipped.h"
#include "tests/platform/os/TempFolder.h"

using namespace kv::os;
namespace fs = std::filesystem;

namespace {
fs::path U8(const char* text) { return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text))); }
}  // namespace

TEST(InstalledName, MapsWindowsSeparatorsAndFileKinds) {
  struct Case {
    const char* given;
    const char* installed;
  };
  const Case cases[] = {
      {"/r\\KvCAD\\图框\\分区\\A3.dwg", "/r/KvCAD/图框/分区/A3.dxf"},
      {"/r\\KvCAD\\常用图块\\直齿轮.DWG", "/r/KvCAD/常用图块/直齿轮.dxf"},
      {"/r\\KvCAD\\DB\\设计报表.xls", "/r/KvCAD/DB/设计报表.xlsx"},
      {"/r\\KvCAD\\DB\\KvBOM模板.mdb", "/r/KvCAD/DB/KvBOM模板.db"},
      {"/r\\KvCAD\\帮助\\kvcad.chm", "/r/KvCAD/帮助/kvcad.html"},
      {"/r/KvCAD/Demo/AutoLayer.txt", "/r/KvCAD/Demo/AutoLayer.txt"},
      {"/r/KvCAD/DB/已是.xlsx", "/r/KvCAD/DB/已是.xlsx"},
      {"/r/KvCAD/.dwg", "/r/KvCAD/.dwg"},  // a hidden name, not a kind
  };
  for (const auto& c : cases) EXPECT_EQ(InstalledName(c.given), U8(c.installed)) << c.given;
}

TEST(InstalledFile, FindsTheInstalledFileOrSaysWhatIsMissing) {
  TempFolder dir;
  MakeFolders(dir / "KvCAD" / "图框");
  WriteFileAtomic(dir.Path() / "KvCAD" / U8("图框") / "A3.dxf", "0\nEOF\n");
  const std::string base = dir.Path().string();
  EXPECT_EQ(InstalledFile(base + "\\KvCAD\\图框\\A3.dwg"), dir.Path() / "KvCAD" / U8("图框") / "A3.dxf");
  EXPECT_EQ(ErrorNumberOf([&] { InstalledFile(base + "\\KvCAD\\图框\\A4.dwg"); }), 53);
  EXPECT_EQ(ErrorNumberOf([&] { InstalledFile(base + "\\KvCAD\\..\\..\\etc\\passwd"); }), 75);
  try {
    InstalledFile(base + "\\KvCAD\\图框\\A4.dwg");
  } catch (const kv::vb::Error& e) {
    EXPECT_NE(e.Description().find("A4.dxf"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("kvcad setup"), std::string::npos) << e.Description();
  }
}

TEST(InstallShippedFiles, CopiesWhatIsNewOrChangedAndNothingElse) {
  TempFolder shipped, root;
  MakeFolders(shipped / "KvCAD" / "常用图块");
  WriteFileAtomic(shipped.Path() / "KvCAD" / U8("常用图块") / "a.dxf", "a1");
  WriteFileAtomic(shipped.Path() / "KvCAD" / "b.txt", "b1");
  WriteFileAtomic(shipped.Path() / ".stamp", "");

  auto first = InstallShippedFiles(shipped.Path(), root.Path());
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(first[0].added && first[1].added);
  EXPECT_FALSE(FileExists(root / ".stamp"));
  EXPECT_TRUE(InstallShippedFiles(shipped.Path(), root.Path()).empty());

  WriteFileAtomic(shipped.Path() / "KvCAD" / "b.txt", "b2");
  auto second = InstallShippedFiles(shipped.Path(), root.Path());
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].file, fs::path("KvCAD") / "b.txt");
  EXPECT_FALSE(second[0].added);
  EXPECT_EQ(ReadFile(root.Path() / "KvCAD" / "b.txt"), "b2");
  EXPECT_EQ(ErrorNumberOf([&] { InstallShippedFiles(shipped / "none", root.Path()); }), 76);
}
