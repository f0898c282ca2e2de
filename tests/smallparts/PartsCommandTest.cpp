// The small-part commands with their dialogs, driven by scripts: what the dialogs offer, what
// OK, the close box and bad input do, refused rows, reuse, cancelled and failed drawing, and
// decimal sizes end to end.
#include <cmath>

#include "platform/registry/Credentials.h"
#include "platform/registry/Store.h"
#include "smallparts/FrmGB1096.h"
#include "smallparts/Key.h"
#include "smallparts/Nut.h"
#include "smallparts/NutForms.h"
#include "smallparts/Pin.h"
#include "smallparts/Ring.h"
#include "smallparts/RingForms.h"
#include "smallparts/Rivet.h"
#include "tests/smallparts/PartsFixture.h"
#include "tests/tools/PartCommands.h"

namespace kv::testing {
namespace {

using KvCADLib01::kBearingRefusal;
using KvCADLib01::kRefusal;
using KvCADLib01::Lib01;

TEST_F(PartsTest, ClassesRegisterTheirCommandsInInterfaceOrder) {
  auto names = [](const auto& table) {
    std::vector<std::string> out;
    for (const auto& m : table.Describe()) out.push_back(m.name);
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(KvCADLib01::Ring::Table()), (V{"GB8931", "GB8941", "GB971", "GB886", "GB93"}));
  EXPECT_EQ(names(KvCADLib01::Pin::Table()), (V{"GB117", "GB119", "GB878", "GB118"}));
  EXPECT_EQ(names(KvCADLib01::Key::Table()), (V{"GB1096"}));
  EXPECT_EQ(names(KvCADLib01::Nut::Table()), (V{"GB617072", "GB812", "GB810"}));
  EXPECT_EQ(names(KvCADLib01::Rivet::Table()), (V{"GB867", "GB869", "GB870"}));
}

// OK on a dialog as it opens draws its first entries; the reference lies at the picked point
// on the layer that was active, which the command leaves active.
TEST_F(PartsTest, OKAsTheDialogOpensDrawsTheFirstEntries) {
  struct Case { const char* command; const char* dialog; const char* block; };
  const Case cases[] = {
      {"Ring.GB8931", "FrmGB8931", "GB89318"},     {"Ring.GB8941", "FrmGB8941", "GB89418"},
      {"Ring.GB971", "FrmGB971", "GB9711.6"},      {"Ring.GB93", "FrmGB93", "GB932"},
      {"Ring.GB886", "FrmGB886", "GB886LA20"},     {"Pin.GB117", "FrmGB117", "GB11716"},
      {"Pin.GB118", "FrmGB118", "GB118616"},       {"Pin.GB119", "FrmGB119", "GB8119_8614"},
      {"Pin.GB878", "FrmGB878", "GB878410"},       {"Key.GB1096", "FrmGB1096", "G10962260Z"},
      {"Nut.GB617072", "FrmGB617072", "GB6172_861.6Z"}, {"Nut.GB812", "FrmGB812", "GB81210Z"},
      {"Nut.GB810", "FrmGB810", "GB81010Z"},       {"Rivet.GB867", "FrmGB867", "GB86712"},
      {"Rivet.GB869", "FrmGB869", "GB86912"},      {"Rivet.GB870", "FrmGB870", "GB87012"},
  };
  doc->SetActiveLayer(doc->Layers().Add("图层1"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const kv::cad::Point3 at{static_cast<double>(References().size()) * 50, 20, 0};
    EXPECT_EQ(Run(c.command, std::string("dialog ") + c.dialog + "\nclick CmdOK\n", {at}), 0);
    ASSERT_TRUE(Def(c.block)) << (References().empty() ? "" : References().back()->Name());
    EXPECT_EQ(References().back()->Name(), c.block);
    EXPECT_EQ(References().back()->InsertionPoint(), at);
    EXPECT_EQ(References().back()->Layer(), std::string(c.block).rfind("GB870", 0) == 0 ? "OBJ" : "图层1");
    EXPECT_EQ(doc->ActiveLayer()->Name(), "图层1");
    EXPECT_EQ(input->queries.back().prompt, KvCADLib01::kInsertPrompt);
    EXPECT_EQ(Lib01().Cn, nullptr);
  }
  EXPECT_TRUE(Messages().empty());
}

// What the dialogs with more than a size list show as they open, and how they follow a choice.
TEST_F(PartsTest, DialogsOpenWithTheirDefaultsAndFollowTheUpperList) {
  std::string seen;
  auto& key = KvCADLib01::FrmGB1096::Instance();
  key.CmdOK.GotFocus = [&] {
    seen = key.CboB.Text() + "|" + std::to_string(key.CboB.ListCount()) + "|" + key.TxtH.Text() + "|" +
           key.CboL.Text() + "|" + key.CboAng.List(0) + "," + key.CboAng.List(1) + "|" + key.CboAng.Text() + "|" +
           (key.OptZ.Value() ? "Z" : "-");
  };
  EXPECT_EQ(Run("Key.GB1096", "dialog FrmGB1096\nfocus CmdOK\nchoose CboB 8\nfocus CboB\nfocus CmdOK\nclick CmdOK\n"),
            0);
  key.CmdOK.GotFocus = nullptr;
  EXPECT_EQ(seen, "8|20|7|18|0,90|0|Z");  // after choosing width 8: its height 7 and first length 18
  EXPECT_TRUE(Def("G10968718" "0Z"));

  auto& ring = KvCADLib01::FrmGB886::Instance();
  seen.clear();
  ring.CmdOK.GotFocus = [&] {
    if (seen.empty())
      seen = std::to_string(ring.CboKind.ListCount()) + "|" + ring.CboKind.Text() + "|" + ring.CboDia.Text() + "|" +
           std::to_string(ring.CboDia.ListCount()) + "|" + (ring.OptA.Value() ? "A" : "B");
  };
  EXPECT_EQ(Run("Ring.GB886", "dialog FrmGB886\nfocus CmdOK\nchoose CboKind #2\nchoose CboDia 45\noption OptB\n"
                              "click CmdOK\n"),
            0);
  ring.CmdOK.GotFocus = nullptr;
  EXPECT_EQ(seen, "3|轻系列径向轴承用|20|17|A");
  EXPECT_TRUE(Def("GB886HB45"));

  auto& nut = KvCADLib01::FrmGB812::Instance();
  bool angleEnabled = true;
  nut.CmdOK.GotFocus = [&] { angleEnabled = nut.CboAngle.Enabled(); };
  EXPECT_EQ(Run("Nut.GB812", "dialog FrmGB812\nfocus CmdOK\nclick CmdOK\n"), 0);
  EXPECT_FALSE(angleEnabled);  // the front view takes no hatch angle
  EXPECT_EQ(Run("Nut.GB812", "dialog FrmGB812\noption OptC\nfocus CmdOK\nchoose CboAngle 90\nclick CmdOK\n"), 0);
  nut.CmdOK.GotFocus = nullptr;
  EXPECT_TRUE(angleEnabled);
  EXPECT_TRUE(Def("GB81210Z"));
  EXPECT_TRUE(Def("GB81210C90"));

  auto& hex = KvCADLib01::FrmGB617072::Instance();
  seen.clear();
  hex.CmdOK.GotFocus = [&] {
    if (seen.empty()) seen = std::string(hex.OptZ.Value() ? "Z" : "C") + (hex.OptB.Value() ? "B" : "H");
  };
  EXPECT_EQ(Run("Nut.GB617072", "dialog FrmGB617072\nfocus CmdOK\nchoose CboDia 16\noption OptH\noption OptC\n"
                                "click CmdOK\n"),
            0);
  hex.CmdOK.GotFocus = nullptr;
  EXPECT_EQ(seen, "ZB");
  EXPECT_TRUE(Def("GB6170_8616C"));
}

// OK refuses what no drawing can be made of, names the box and keeps the dialog open; the
// close box then ends the command with nothing drawn and the connection closed.
TEST_F(PartsTest, OKRefusesTextsThatAreNoSizesAndTheDialogStaysOpen) {
  struct Case { const char* command; const char* dialog; const char* lines; const char* message; };
  const Case cases[] = {
      {"Ring.GB8931", "FrmGB8931", "set CboDia x\n", "直径应为正数"},
      {"Ring.GB886", "FrmGB886", "set CboDia 0\n", "直径应为正数"},
      {"Pin.GB117", "FrmGB117", "set CboLen abc\n", "长度应为正数"},
      {"Rivet.GB870", "FrmGB870", "set CboLen -5\n", "长度应为正数"},
      {"Key.GB1096", "FrmGB1096", "set CboL\n", "输入有误，各结构参数都不得为空"},
      {"Key.GB1096", "FrmGB1096", "set TxtH\nset CboB x\n", "输入有误，各结构参数都不得为空"},
      {"Key.GB1096", "FrmGB1096", "set CboB x\n", "宽度应为正数"},
      {"Key.GB1096", "FrmGB1096", "set TxtH 1e999\n", "高度应为正数"},
      {"Key.GB1096", "FrmGB1096", "set CboAng abc\n", "剖面线角度应为数字"},
      {"Nut.GB617072", "FrmGB617072", "set CboDia -3\n", "直径应为正数"},
      {"Nut.GB812", "FrmGB812", "set CboDia 16x1.5\n", "直径应写作"},
      {"Nut.GB810", "FrmGB810", "set CboDia 16\n", "直径应写作"},
      {"Nut.GB812", "FrmGB812", "set CboDia x×1.5\n", "直径应写作"},
      {"Nut.GB812", "FrmGB812", "option OptC\nset CboAngle a\n", "剖面线角度应为数字"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.lines);
    transcript.Clear();
    const std::string dialog = std::string("dialog ") + c.dialog + "\n";
    EXPECT_EQ(Run(c.command, dialog + c.lines + "click CmdOK\nanswer ok\n" + dialog + "close\n", {}), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("[反馈信息]"), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find(c.message), std::string::npos) << Messages()[0];
    EXPECT_EQ(Definitions(), 0);
    EXPECT_EQ(Lib01().Cn, nullptr);
  }
  // The front view of a round nut takes no angle, whatever its box says.
  EXPECT_EQ(Run("Nut.GB812", "dialog FrmGB812\noption OptC\nset CboAngle a\noption OptZ\nclick CmdOK\n"), 0);
  EXPECT_TRUE(Def("GB81210Z"));
}

TEST_F(PartsTest, CloseBoxAndCancelDrawNothing) {
  const char* commands[][2] = {
      {"Ring.GB8931", "FrmGB8931"}, {"Ring.GB8941", "FrmGB8941"}, {"Ring.GB971", "FrmGB971"},
      {"Ring.GB886", "FrmGB886"},   {"Ring.GB93", "FrmGB93"},     {"Pin.GB117", "FrmGB117"},
      {"Pin.GB118", "FrmGB118"},    {"Pin.GB119", "FrmGB119"},    {"Pin.GB878", "FrmGB878"},
      {"Key.GB1096", "FrmGB1096"},  {"Nut.GB617072", "FrmGB617072"}, {"Nut.GB812", "FrmGB812"},
      {"Nut.GB810", "FrmGB810"},    {"Rivet.GB867", "FrmGB867"},  {"Rivet.GB869", "FrmGB869"},
      {"Rivet.GB870", "FrmGB870"}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(Run(c[0], std::string("dialog ") + c[1] + "\nclose\n", {}), 0);
    EXPECT_EQ(Lib01().Cn, nullptr);
    EXPECT_FALSE(kv::forms::FindOpenForm(c[1]));
  }
  EXPECT_EQ(Run("Key.GB1096", "dialog FrmGB1096\nclick CmdCancel\n", {}), 0);
  EXPECT_FALSE(KvCADLib01::FrmGB1096::Instance().IsLoaded());
  EXPECT_EQ(Definitions(), 0);
  EXPECT_TRUE(References().empty());
  EXPECT_EQ(Lib01().Cn, nullptr);
}

// Typed sizes: a size the table lacks is refused with the standard's words and draws
// nothing; a typed length is drawn as typed unless it leaves the part no room.
TEST_F(PartsTest, TypedSizesReachTheirOutcome) {
  struct Case { const char* command; const char* dialog; const char* lines; const char* block; const char* message; };
  const Case cases[] = {
      {"Ring.GB971", "FrmGB971", "set CboDia 7\n", "", kRefusal},
      {"Ring.GB8941", "FrmGB8941", "set CboDia 23\n", "", kRefusal},
      {"Ring.GB886", "FrmGB886", "set CboDia 21\n", "", kBearingRefusal},
      // A series text of its own counts as the heavy series.
      {"Ring.GB886", "FrmGB886", "set CboKind 其他\nset CboDia 20\n", "GB886HA20", ""},
      {"Key.GB1096", "FrmGB1096", "choose CboB 8\nset TxtH 9\n", "", kRefusal},
      {"Key.GB1096", "FrmGB1096", "choose CboB 8\nset CboL 41\nset CboAng 22.5\noption OptC\n", "G10968741" "22.5C", ""},
      {"Key.GB1096", "FrmGB1096", "choose CboB 8\nset CboL 7\n", "", kRefusal},  // shorter than wide
      {"Pin.GB117", "FrmGB117", "choose CboDia 6\nset CboLen 41\n", "GB117641", ""},
      {"Pin.GB117", "FrmGB117", "choose CboDia 6\nset CboLen 1.6\n", "", kRefusal},  // no body between the domes
      {"Pin.GB878", "FrmGB878", "choose CboDia 8\nset CboLen 13\n", "", kRefusal},  // the slot reaches the thread
      {"Nut.GB617072", "FrmGB617072", "set CboDia 7\n", "", kRefusal},
      {"Nut.GB812", "FrmGB812", "set CboDia 11×1\n", "", kRefusal},
      {"Nut.GB812", "FrmGB812", "set CboDia 25×2\n", "GB81225Z", ""},  // found by its diameter
      {"Rivet.GB867", "FrmGB867", "choose CboDia 6\nset CboLen 33\n", "GB867633", ""},
      {"Rivet.GB869", "FrmGB869", "choose CboDia 6\nset CboLen 3\n", "", kRefusal},  // no shank below the head
      {"Rivet.GB870", "FrmGB870", "choose CboDia 6\nset CboLen 3\n", "", kRefusal},
      {"Rivet.GB870", "FrmGB870", "choose CboDia 6\nset CboLen 200\n", "GB8706200", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.lines);
    transcript.Clear();
    const int before = Definitions();
    std::string script = std::string("dialog ") + c.dialog + "\n" + c.lines + "click CmdOK\n";
    if (*c.message) script += "answer ok\n";
    EXPECT_EQ(Run(c.command, script, *c.block ? std::vector<kv::cad::Point3>{{0, 0, 0}} : std::vector<kv::cad::Point3>{}),
              0);
    if (*c.block) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_TRUE(Def(c.block));
      EXPECT_EQ(References().back()->Name(), c.block);
    } else {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0].find(c.message) != std::string::npos && Messages()[0].find("[反馈信息]") != std::string::npos,
                true)
          << Messages()[0];
      EXPECT_EQ(Definitions(), before);
    }
    EXPECT_EQ(Lib01().Cn, nullptr);
  }
}

// A round nut is found by the size before "×": 10 is not "100×2", 20 not "200×3", even when
// those rows come first.
TEST_P(PartsOnEngines, RoundNutsAreFoundByTheirNominalDiameter) {
  Exec("INSERT INTO \"GB810_812\" (\"序\", \"kind\", \"d\", \"dk\", \"d1\", \"m\", \"n\", \"t\", \"c\", \"dj\") "
       "VALUES (0, 'GB812', '100×2', 130, 116, 14, 12, 5, 1, 97.835)");
  Exec("INSERT INTO \"GB810_812\" (\"序\", \"kind\", \"d\", \"dk\", \"m\", \"n\", \"t\", \"c\", \"dj\") "
       "VALUES (0, 'GB810', '200×3', 240, 16, 14, 6, 1.5, 196.752)");
  struct Case { const char* command; const char* dialog; const char* size; const char* block; double dk; };
  const Case cases[] = {
      {"Nut.GB812", "FrmGB812", "10×1", "GB81210Z", 22},   {"Nut.GB812", "FrmGB812", "100×2", "GB812100Z", 130},
      {"Nut.GB810", "FrmGB810", "20×1.5", "GB81020Z", 32}, {"Nut.GB810", "FrmGB810", "200×3", "GB810200Z", 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Run(c.command, std::string("dialog ") + c.dialog + "\nchoose CboDia " + c.size + "\nclick CmdOK\n"), 0);
    const auto def = Def(c.block);
    ASSERT_TRUE(def);
    double outer = 0;
    for (const auto& s : ShapesOf(*def))
      if (s.kind == "arc" && s.layer == "OBJ") outer = std::max(outer, s.v[2]);
    EXPECT_DOUBLE_EQ(outer, c.dk / 2);
  }
  EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PartsOnEngines, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

// A server that cannot be reached is said with its reason, never with the login.
TEST_F(PartsTest, AnUnreachableServerIsSaidWithoutTheLogin) {
  kv::registry::Store settings(Root() / "KvCAD" / "kvcad.reg");
  const auto key = settings.CreateKey(kv::registry::Root::LocalMachine, "SoftWare\\Kv工作室\\KvCAD\\2008");
  settings.SetValue(key, "用户类型", "网络用户");
  settings.SetValue(key, "SQLServer服务器IP地址", "127.0.0.1:1");
  kv::registry::Credentials credentials(Root() / "credentials");
  credentials.Set("DatabaseUser", "designer");
  credentials.Set("DatabasePassword", "s3cret-pw");
  EXPECT_EQ(Run("Ring.GB8931", "answer ok\n", {}), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("[出错信息] 无法读取规格表 GB8931"), std::string::npos) << Messages()[0];
  EXPECT_EQ(Messages()[0].find("s3cret-pw"), std::string::npos) << Messages()[0];
  EXPECT_EQ(Definitions(), 0);
  EXPECT_EQ(Lib01().Cn, nullptr);
}

TEST_F(PartsTest, DataTheDialogCannotReadIsSaidAndNothingIsDrawn) {
  struct Case { const char* sql; const char* command; const char* message; };
  const Case cases[] = {
      {nullptr, "Ring.GB93", "无法读取规格表 GB93"},  // no database at all
      {"DELETE FROM \"GB971\"", "Ring.GB971", "规格表 GB971 中没有 GB971 的规格"},
      {"DELETE FROM \"GB886\" WHERE \"kind\" = 'L'", "Ring.GB886", "规格表 GB886 中没有 轻系列径向轴承用 的规格"},
      {"DELETE FROM \"GB117_118_119\" WHERE \"kind\" = 'GB118'", "Pin.GB118", "没有 GB118 的规格"},
      {"DELETE FROM \"GB1096\"", "Key.GB1096", "没有 GB1096 的规格"},
      {"DROP TABLE \"GB810_812\"", "Nut.GB810", "无法读取规格表 GB810_812"},
      {"ALTER TABLE \"GB870\" DROP COLUMN \"L\"", "Rivet.GB870", "无法读取直径 1 的长度"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    transcript.Clear();
    std::filesystem::copy_file(Root() / "pristine.db", dbFile, std::filesystem::copy_options::overwrite_existing);
    if (c.sql)
      Exec(c.sql);
    else
      std::filesystem::remove(dbFile);
    EXPECT_EQ(Run(c.command, "answer ok\n", {}), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("[出错信息]"), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find(c.message), std::string::npos) << Messages()[0];
    EXPECT_EQ(Definitions(), 0);
    EXPECT_EQ(Lib01().Cn, nullptr);
    for (auto* form : kv::forms::OpenForms()) ADD_FAILURE() << form->Name() << " left open";
  }
}

// Rows that break what their drawing needs are refused with the standard's words before a
// definition is made (the shoulder rings with theirs).
TEST_F(PartsTest, RowsThatCannotBeDrawnAreRefusedBeforeDrawing) {
  struct Case { const char* sql; const char* command; const char* lines; const char* message; };
  const Case cases[] = {
      {"UPDATE \"GB8931\" SET \"r1\" = 2 * \"R\" WHERE \"d0\" = 20", "Ring.GB8931", "choose CboDia 20\n", kRefusal},
      // An inner edge too small to meet the lugs.
      {"UPDATE \"GB8931\" SET \"d\" = 1 WHERE \"d0\" = 20", "Ring.GB8931", "choose CboDia 20\n", kRefusal},
      {"UPDATE \"GB8941\" SET \"B1\" = \"df\" WHERE \"d0\" = 20", "Ring.GB8941", "choose CboDia 20\n", kRefusal},
      {"UPDATE \"GB8941\" SET \"L\" = \"D\" WHERE \"d0\" = 20", "Ring.GB8941", "choose CboDia 20\n", kRefusal},
      {"UPDATE \"GB8941\" SET \"B2\" = 2 * \"r1\" WHERE \"d0\" = 20", "Ring.GB8941", "choose CboDia 20\n", kRefusal},
      {"UPDATE \"GB971\" SET \"d1\" = \"d2\" WHERE \"d\" = 8", "Ring.GB971", "choose CboDia 8\n", kRefusal},
      {"UPDATE \"GB93\" SET \"m\" = \"da\" / 2 WHERE \"d\" = 10", "Ring.GB93", "choose CboDia 10\n", kRefusal},
      {"UPDATE \"GB93\" SET \"s\" = NULL WHERE \"d\" = 10", "Ring.GB93", "choose CboDia 10\n", kRefusal},
      {"UPDATE \"GB886\" SET \"d0\" = \"d\" WHERE \"kind\" = 'L' AND \"d\" = 20", "Ring.GB886", "", kBearingRefusal},
      {"UPDATE \"GB117_118_119\" SET \"a\" = 3 WHERE \"kind\" = 'GB117' AND \"d\" = 6", "Pin.GB117",
       "choose CboDia 6\n", kRefusal},
      {"UPDATE \"GB117_118_119\" SET \"a\" = 0 WHERE \"kind\" = 'GB119' AND \"d\" = 6", "Pin.GB119",
       "choose CboDia 6\n", kRefusal},
      {"UPDATE \"GB117_118_119\" SET \"a\" = 8 WHERE \"kind\" = 'GB118' AND \"d\" = 6", "Pin.GB118", "", kRefusal},
      {"UPDATE \"GB878\" SET \"n\" = \"d\" WHERE \"d\" = 8", "Pin.GB878", "choose CboDia 8\n", kRefusal},
      {"UPDATE \"GB878\" SET \"c\" = \"d\" / 2 WHERE \"d\" = 8", "Pin.GB878", "choose CboDia 8\n", kRefusal},
      {"UPDATE \"GB1096\" SET \"c\" = \"h\" / 2 WHERE \"b\" = 8", "Key.GB1096", "choose CboB 8\n", kRefusal},
      {"UPDATE \"GB6170_6172\" SET \"s\" = \"d\" WHERE \"kind\" = 'GB6172' AND \"d\" = 10", "Nut.GB617072",
       "choose CboDia 10\n", kRefusal},
      {"UPDATE \"GB6170_6172\" SET \"dj\" = \"d\" WHERE \"kind\" = 'GB6170' AND \"d\" = 10", "Nut.GB617072",
       "choose CboDia 10\noption OptH\n", kRefusal},
      {"UPDATE \"GB810_812\" SET \"n\" = \"dk\" WHERE \"kind\" = 'GB812' AND \"d\" = '16×1.5'", "Nut.GB812",
       "choose CboDia 16×1.5\n", kRefusal},
      {"UPDATE \"GB810_812\" SET \"d1\" = 16 WHERE \"kind\" = 'GB812' AND \"d\" = '16×1.5'", "Nut.GB812",
       "choose CboDia 16×1.5\noption OptC\n", kRefusal},
      {"UPDATE \"GB810_812\" SET \"n\" = \"dk\" - 2 * \"c\" WHERE \"kind\" = 'GB810' AND \"d\" = '16×1.5'",
       "Nut.GB810", "choose CboDia 16×1.5\n", kRefusal},
      {"UPDATE \"GB810_812\" SET \"t\" = 7 WHERE \"kind\" = 'GB810' AND \"d\" = '16×1.5'", "Nut.GB810",
       "choose CboDia 16×1.5\n", kRefusal},
      {"UPDATE \"GB867_869\" SET \"b\" = \"dk\" / 2 WHERE \"kind\" = 'GB867' AND \"d\" = 6", "Rivet.GB867",
       "choose CboDia 6\n", kRefusal},
      {"UPDATE \"GB870\" SET \"w\" = \"k\" WHERE \"d\" = 6", "Rivet.GB870", "choose CboDia 6\n", kRefusal},
      {"UPDATE \"GB870\" SET \"k\" = \"w\" + 6 WHERE \"d\" = 6", "Rivet.GB870", "choose CboDia 6\n", kRefusal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    transcript.Clear();
    std::filesystem::copy_file(Root() / "pristine.db", dbFile, std::filesystem::copy_options::overwrite_existing);
    Exec(c.sql);
    const std::string command = c.command;
    EXPECT_EQ(Run(c.command, "dialog Frm" + command.substr(command.find('.') + 1) + "\n" + c.lines +
                                 "click CmdOK\nanswer ok\n",
                  {}),
              0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(c.message), std::string::npos) << Messages()[0];
    EXPECT_EQ(Definitions(), 0);
  }
}

// Drawn once, a part is inserted again without any lookup: its rows are made undrawable
// after the first run, and the second run still inserts the first definition unchanged.
TEST_F(PartsTest, SecondRunReusesTheDefinitionWithoutALookup) {
  struct Case { const char* command; const char* script; const char* spoil; };
  const Case cases[] = {
      {"Ring.GB8931", "dialog FrmGB8931\nclick CmdOK\n", "UPDATE \"GB8931\" SET \"Da\" = -1"},
      {"Ring.GB8941", "dialog FrmGB8941\nclick CmdOK\n", "UPDATE \"GB8941\" SET \"D\" = -1"},
      {"Ring.GB971", "dialog FrmGB971\nclick CmdOK\n", "UPDATE \"GB971\" SET \"d2\" = -1"},
      {"Ring.GB93", "dialog FrmGB93\nclick CmdOK\n", "UPDATE \"GB93\" SET \"s\" = -1"},
      {"Ring.GB886", "dialog FrmGB886\nclick CmdOK\n", "UPDATE \"GB886\" SET \"h\" = -1"},
      {"Pin.GB117", "dialog FrmGB117\nclick CmdOK\n", "UPDATE \"GB117_118_119\" SET \"a\" = -1"},
      {"Pin.GB118", "dialog FrmGB118\nclick CmdOK\n", "UPDATE \"GB117_118_119\" SET \"a\" = -1"},
      {"Pin.GB119", "dialog FrmGB119\nclick CmdOK\n", "UPDATE \"GB117_118_119\" SET \"a\" = -1"},
      {"Pin.GB878", "dialog FrmGB878\nclick CmdOK\n", "UPDATE \"GB878\" SET \"b\" = -1"},
      {"Key.GB1096", "dialog FrmGB1096\noption OptC\nclick CmdOK\n", "UPDATE \"GB1096\" SET \"c\" = -1"},
      {"Nut.GB617072", "dialog FrmGB617072\nclick CmdOK\n", "UPDATE \"GB6170_6172\" SET \"s\" = -1"},
      {"Nut.GB812", "dialog FrmGB812\noption OptC\nclick CmdOK\n", "UPDATE \"GB810_812\" SET \"dk\" = -1"},
      {"Nut.GB810", "dialog FrmGB810\nclick CmdOK\n", "UPDATE \"GB810_812\" SET \"dk\" = -1"},
      {"Rivet.GB867", "dialog FrmGB867\nclick CmdOK\n", "UPDATE \"GB867_869\" SET \"dk\" = -1"},
      {"Rivet.GB869", "dialog FrmGB869\nclick CmdOK\n", "UPDATE \"GB867_869\" SET \"dk\" = -1"},
      {"Rivet.GB870", "dialog FrmGB870\nclick CmdOK\n", "UPDATE \"GB870\" SET \"dk\" = -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::filesystem::copy_file(Root() / "pristine.db", dbFile, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Run(c.command, c.script), 0);
    ASSERT_FALSE(References().empty());
    const auto first = References().back()->Definition();
    const auto shapes = ShapesOf(*first);
    const int count = Definitions();
    Exec(c.spoil);
    EXPECT_EQ(Run(c.command, c.script, {{7, 7, 0}}), 0);
    EXPECT_EQ(Definitions(), count);
    EXPECT_EQ(References().back()->Definition(), first);
    EXPECT_TRUE(SameShapes(shapes, ShapesOf(*first), 0));
    EXPECT_EQ(Lib01().Cn, nullptr);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PartsTest, ReuseFindsADefinitionWhateverItsLetterCase) {
  doc->GetBlocks().Add({0, 0, 0}, "gb886la20");
  doc->GetBlocks().Add({0, 0, 0}, "g10962260z");
  EXPECT_EQ(Run("Ring.GB886", "dialog FrmGB886\nclick CmdOK\n"), 0);
  EXPECT_EQ(Run("Key.GB1096", "dialog FrmGB1096\nclick CmdOK\n"), 0);
  EXPECT_EQ(Definitions(), 2);
  ASSERT_EQ(References().size(), 2u);
  EXPECT_EQ(References()[0]->Name(), "gb886la20");
  EXPECT_EQ(References()[1]->Name(), "g10962260z");
  // Both make their layers even for a definition they reuse; the key makes no "HID".
  for (const char* layer : {"OBJ", "CEN", "OTH", "HID"}) EXPECT_TRUE(doc->Layers().Find(layer)) << layer;
}

// Typed values can run together into another part's name (a pin of d 1, L 210 and one of
// d 12, L 10 are both "GB1171210"): each gets a definition drawn as it alone would be, which
// its own later runs reuse; the part drawn first keeps the name.
TEST_F(PartsTest, PartsWhoseNamesRunTogetherKeepDefinitionsOfTheirOwn) {
  struct Case { const char* command; const char* dialog; const char* first; const char* second; const char* name; };
  const Case cases[] = {
      {"Pin.GB117", "FrmGB117", "set CboDia 1\nset CboLen 210\n", "set CboDia 12\nset CboLen 10\n", "GB1171210"},
      {"Pin.GB119", "FrmGB119", "set CboDia 1\nset CboLen 210\n", "set CboDia 12\nset CboLen 10\n", "GB8119_861210"},
      {"Rivet.GB867", "FrmGB867", "set CboDia 1\nset CboLen 610\n", "set CboDia 16\nset CboLen 10\n", "GB8671610"},
      {"Rivet.GB870", "FrmGB870", "set CboDia 1\nset CboLen 610\n", "set CboDia 16\nset CboLen 10\n", "GB8701610"},
      {"Key.GB1096", "FrmGB1096", "choose CboB 5\nset CboL 50\nset CboAng 90\n", "choose CboB 5\nset CboL 509\n",
       "G1096555090Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ExpectDefinitionsOfTheirOwn(*doc, c.name, [&](int part) {
      EXPECT_EQ(Run(c.command, std::string("dialog ") + c.dialog + "\n" + (part == 0 ? c.first : c.second) +
                                   "click CmdOK\n"),
                0);
      if (part == 1 && PartDefinitions(*doc) == 2) ExpectAuditPasses();
      return References().back()->Definition();
    });
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(PartsTest, OnlyTheShoulderRingAndTheKeyMakeLayersForAReusedDefinition) {
  doc->GetBlocks().Add({0, 0, 0}, "GB932");
  EXPECT_EQ(Run("Ring.GB93", "dialog FrmGB93\nclick CmdOK\n"), 0);
  EXPECT_FALSE(doc->Layers().Find("OBJ"));
  doc->GetBlocks().Add({0, 0, 0}, "G10962260Z");
  EXPECT_EQ(Run("Key.GB1096", "dialog FrmGB1096\nclick CmdOK\n"), 0);
  for (const char* layer : {"OBJ", "CEN", "OTH"}) EXPECT_TRUE(doc->Layers().Find(layer)) << layer;
  EXPECT_FALSE(doc->Layers().Find("HID"));
}

TEST_F(PartsTest, TheRaisedCountersunkRivetIsPutOnOBJAlsoWhenReused) {
  doc->SetActiveLayer(doc->Layers().Add("图层1"));
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(Run("Rivet.GB870", "dialog FrmGB870\nchoose CboDia 6\nchoose CboLen 20\nclick CmdOK\n"), 0);
  ASSERT_EQ(References().size(), 2u);
  for (const auto& ref : References()) EXPECT_EQ(ref->Layer(), "OBJ");
  EXPECT_EQ(Definitions(), 1);
  EXPECT_EQ(doc->ActiveLayer()->Name(), "图层1");
}

TEST_F(PartsTest, EscAtTheInsertionPromptKeepsACompleteDefinition) {
  const char* commands[][2] = {{"Ring.GB8931", "FrmGB8931"}, {"Pin.GB878", "FrmGB878"},
                               {"Key.GB1096", "FrmGB1096"},   {"Nut.GB812", "FrmGB812"},
                               {"Rivet.GB870", "FrmGB870"}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c[0]);
    const std::string script = std::string("dialog ") + c[1] + "\nclick CmdOK\n";
    input->Push(kv::cad::InputAnswer::Ending(kv::cad::InputEnd::Esc));
    const size_t refs = References().size();
    const int defs = Definitions();
    EXPECT_EQ(Run(c[0], script, {}), 0);  // ends quietly
    EXPECT_EQ(Definitions(), defs + 1);
    EXPECT_EQ(References().size(), refs);
    // The next run inserts it at once.
    EXPECT_EQ(Run(c[0], script), 0);
    EXPECT_EQ(Definitions(), defs + 1);
    EXPECT_EQ(References().size(), refs + 1);
    EXPECT_GT(References().back()->Definition()->Count(), 1);
    EXPECT_EQ(Lib01().Cn, nullptr);
  }
}

// A failure part-way through drawing leaves no definition, and the active layer as it was.
TEST_F(PartsTest, AFailureWhileDrawingLeavesNoDefinition) {
  doc->SetActiveLayer(doc->Layers().Add("图层1"));
  auto cen = doc->Layers().Add("CEN");
  cen->SetFreeze(true);  // a frozen layer cannot be made active
  struct Case { const char* command; const char* script; };
  const Case cases[] = {
      {"Ring.GB8931", "dialog FrmGB8931\nclick CmdOK\n"},    // the ring's centre lines come last
      {"Pin.GB117", "dialog FrmGB117\nclick CmdOK\n"},
      {"Pin.GB878", "dialog FrmGB878\nclick CmdOK\n"},
      {"Nut.GB617072", "dialog FrmGB617072\noption OptC\nclick CmdOK\n"},
      {"Nut.GB810", "dialog FrmGB810\nclick CmdOK\n"},
      {"Rivet.GB869", "dialog FrmGB869\nclick CmdOK\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Run(c.command, c.script, {}), 0);
    EXPECT_EQ(Definitions(), 0);
    EXPECT_EQ(doc->ActiveLayer()->Name(), "图层1");
    EXPECT_EQ(Lib01().Cn, nullptr);
  }
  // A shoulder ring in a drawing whose DIMSCALE gives no hatch scale.
  cen->SetFreeze(false);
  doc->SetVariable("DIMSCALE", 0.0);
  EXPECT_EQ(Run("Ring.GB886", "dialog FrmGB886\nclick CmdOK\n", {}), 0);
  EXPECT_EQ(Definitions(), 0);
  doc->SetVariable("DIMSCALE", 1.0);
  EXPECT_EQ(Run("Pin.GB878", "dialog FrmGB878\nclick CmdOK\n"), 0);
  EXPECT_EQ(Definitions(), 1);
  EXPECT_TRUE(References().back()->Definition()->Count() == 22);
}

// Decimal sizes stay decimal: an M2.5 washer, a d 1.5 pin, an M3 nut whose hexagon is 5.5
// across flats in both views.
TEST_F(PartsTest, DecimalSizesAreDrawnTrue) {
  EXPECT_EQ(Run("Ring.GB971", "dialog FrmGB971\nchoose CboDia 2.5\nclick CmdOK\n"), 0);
  auto washer = Def("GB9712.5");
  ASSERT_TRUE(washer);
  EXPECT_TRUE(SameShapes({{"polyline", "OBJ", {-3, 0, 0, -3, 0.5, 0, -1.35, 0.5, 0, -1.35, 0, 0, -3, 0, 0}}},
                         {ShapesOf(*washer)[2]}, 1e-12));

  EXPECT_EQ(Run("Pin.GB117", "dialog FrmGB117\nchoose CboDia 1.5\nclick CmdOK\n"), 0);
  auto pin = Def("GB1171.58");
  ASSERT_TRUE(pin);
  EXPECT_EQ(ShapesOf(*pin)[1].v, (std::vector<double>{0, 0.75, 0, -0.75}));

  EXPECT_EQ(Run("Nut.GB617072", "dialog FrmGB617072\nchoose CboDia 3\noption OptC\nclick CmdOK\n"), 0);
  auto side = Def("GB6172_863C");
  ASSERT_TRUE(side);
  const auto shapes = ShapesOf(*side);
  EXPECT_DOUBLE_EQ(shapes[1].v[2], 2.75);  // the chamfer circle touches the flats 5.5 apart
  EXPECT_DOUBLE_EQ(shapes[0].v[6], 2.75);  // the hexagon's right flat
  EXPECT_EQ(Run("Nut.GB617072", "dialog FrmGB617072\nchoose CboDia 3\nclick CmdOK\n"), 0);
  auto front = Def("GB6172_863Z");
  ASSERT_TRUE(front);
  const double e = 2 * 5.5 / std::sqrt(3.0);
  EXPECT_NEAR(ShapesOf(*front)[3].v[1], e / 2, 1e-4);  // the corner edge, from the same 5.5
}

// GB878: the slot on the end at the base point, the thread on the far end.
TEST_F(PartsTest, ThreadedPinHasItsSlotAndThreadAtTheirEnds) {
  EXPECT_EQ(Run("Pin.GB878", "dialog FrmGB878\nchoose CboDia 8\nchoose CboLen 40\nclick CmdOK\n"), 0);
  const auto def = Def("GB878840");
  ASSERT_TRUE(def);
  const auto shapes = ShapesOf(*def);
  ASSERT_EQ(shapes.size(), 22u);
  EXPECT_EQ(shapes[0].v, (std::vector<double>{-1.5, 0, 41.5, 0}));
  const double t = 2.5, b = 9, x = 2.5;
  for (int i = 7; i <= 9; ++i)
    for (int j : {0, 2}) EXPECT_TRUE(shapes[i].v[j] >= 0 && shapes[i].v[j] <= t) << i;
  for (int i = 16; i <= 21; ++i)
    for (int j : {0, 2}) EXPECT_TRUE(shapes[i].v[j] >= 40 - b - x && shapes[i].v[j] <= 40) << i;
  double lo = 1e9, hi = -1e9;
  for (size_t i = 1; i < shapes.size(); ++i) {
    lo = std::min({lo, shapes[i].v[0], shapes[i].v[2]});
    hi = std::max({hi, shapes[i].v[0], shapes[i].v[2]});
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 40);
}

}  // namespace
}  // namespace kv::testing
