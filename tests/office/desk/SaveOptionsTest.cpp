// The save hook and the display options in the modeless FrmSysOption.
#include <gtest/gtest.h>

#include "office/desk/FrmSysOption.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"
#include "tests/office/desk/DeskToolsFixture.h"

namespace KvCADLib03::testing {
namespace {

constexpr const char* kZoom = "存盘时全屏显示";
constexpr const char* kZone = "分区标记";

class SaveOptionsTest : public DeskToolsTest {
 protected:
  // Lines worked on the windows left open, as between commands.
  void Work(const std::string& script) {
    kv::forms::Script lines(script, "windows.kvs");
    kv::forms::ScriptDriver driver(lines);
    kv::forms::DriverScope scope(driver, &transcript);
    driver.WorkModeless();
    EXPECT_TRUE(lines.AtEnd()) << transcript.Text();
  }
  // Whether a save zoomed: TreatSave, then the zooms counted.
  bool SaveZooms() {
    const int before = doc->ZoomCount();
    EXPECT_EQ(Run("System.TreatSave", ""), 0);
    return doc->ZoomCount() > before;
  }
};

TEST_P(SaveOptionsTest, TheSaveZoomsUnlessTheOptionSaysNo) {
  struct Case {
    const char* name;
    const char* value;  // nullptr: missing
    bool zooms;
    const char* after;
  };
  const Case cases[] = {
      {"missing: zoom, and Y is written", nullptr, true, "Y"},
      {"Y", "Y", true, "Y"},
      {"N", "N", false, "N"},
      {"y is not Y", "y", false, "y"},
      {"one that does not fit 10 bytes counts as missing", "YYYYYYYYYY", true, "Y"},
      {"nine bytes fit", "YYYYYYYYY", false, "YYYYYYYYY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.value) Setting(kZoom, c.value);
    else RemoveSetting(kZoom);
    EXPECT_EQ(SaveZooms(), c.zooms);
    EXPECT_EQ(SettingText(kZoom), c.after);
  }
  // Without the key: every save zooms and nothing is created.
  RemoveKey();
  EXPECT_TRUE(SaveZooms());
  EXPECT_EQ(SettingText(kZoom), "<no key>");
}

TEST_P(SaveOptionsTest, TheOptionsWindowShowsStoresAndStaysOpenBetweenCommands) {
  RemoveSetting(kZoom);
  RemoveSetting(kZone);
  ASSERT_EQ(Run("System.SysOption", ""), 0);
  auto& form = FrmSysOption::Instance();
  ASSERT_TRUE(form.IsShowing());
  EXPECT_FALSE(form.IsModal());
  EXPECT_TRUE(form.OptYFQ.Value());
  EXPECT_TRUE(form.OptYZE.Value());
  EXPECT_EQ(SettingText(kZoom), "<none>") << "loading writes nothing";
  EXPECT_EQ(SettingText(kZone), "<none>");
  // Called again while open: the one window to the front, its choices not read again.
  Work("dialog FrmSysOption\noption OptNZE\n");
  ASSERT_EQ(Run("System.SysOption", ""), 0);
  EXPECT_TRUE(form.OptNZE.Value());
  Work("dialog FrmSysOption\noption OptNFQ\nclick CmdAct\n");
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(SettingText(kZoom), "N");
  EXPECT_EQ(SettingText(kZone), "N");
  EXPECT_FALSE(SaveZooms());
  // Opened again it shows 否; "y" shows 否 too.
  Setting(kZone, "y");
  ASSERT_EQ(Run("System.SysOption", ""), 0);
  EXPECT_TRUE(form.OptNZE.Value());
  EXPECT_TRUE(form.OptNFQ.Value());
  Work("dialog FrmSysOption\noption OptYZE\nclick CmdCancel\n");
  EXPECT_EQ(SettingText(kZoom), "N") << "取消 stores nothing";
  EXPECT_TRUE(Messages().empty());
}

TEST_P(SaveOptionsTest, AMissingKeyIsSaidWhenTheWindowLoadsAndWhenItStores) {
  RemoveKey();
  ASSERT_EQ(Run("System.SysOption", "answer ok\n"), 0);
  auto& form = FrmSysOption::Instance();
  EXPECT_TRUE(form.OptYFQ.Value());
  EXPECT_TRUE(form.OptYZE.Value());
  Work("dialog FrmSysOption\noption OptNZE\nclick CmdAct\nanswer ok\n");
  EXPECT_FALSE(form.IsLoaded());
  ASSERT_EQ(Messages().size(), 2u);
  for (const auto& m : Messages()) {
    EXPECT_EQ(m.rfind("出错信息|", 0), 0u) << m;
    EXPECT_NE(m.find("SoftWare\\Kv工作室\\KvCAD\\2008"), std::string::npos) << m;
  }
  EXPECT_EQ(SettingText(kZoom), "<no key>") << "the key is opened, never created";
}

KV_DESKTOOLS_LOCAL_ONLY(SaveOptionsTest);

}  // namespace
}  // namespace KvCADLib03::testing
