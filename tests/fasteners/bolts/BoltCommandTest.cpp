// The commands with their dialogs, driven by scripts: what is preselected, what OK, the close
// box and bad input do, refused rows, and the part-block reuse.
#include <cmath>

#include "fasteners/Lib04.h"
#include "fasteners/bolts/FrmBoltSize.h"
#include "platform/vb/Conversions.h"
#include "tests/fasteners/bolts/BoltFixture.h"
#include "tests/tools/PartCommands.h"

namespace kv::testing {
namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(BoltTest, ActivationPreselectsTheFirstSizeLengthAndFrontView) {
  // A handler runs inside the modal dialog: look at it before OK.
  auto& dlg = KvCADLib04::FrmGB5782::Instance();
  std::string seen;
  dlg.CmdOK.GotFocus = [&] {
    seen = dlg.CboDia.Text() + "|" + dlg.CboLen.Text() + "|" + (dlg.OptZ->Value() ? "Z" : "C") + "|" +
           std::to_string(dlg.CboDia.ListIndex()) + std::to_string(dlg.CboLen.ListIndex());
  };
  EXPECT_EQ(Run("GB5782", "dialog FrmGB5782\nfocus CmdOK\nclick CmdOK\n"), 0);
  dlg.CmdOK.GotFocus = nullptr;
  EXPECT_EQ(seen, "3|20|Z|00");
  ASSERT_TRUE(Def("GB5782320Z"));
  const auto refs = References();
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0]->Name(), "GB5782320Z");
  EXPECT_EQ(refs[0]->InsertionPoint(), (kv::cad::Point3{100, 50, 0}));
  EXPECT_EQ(input->queries.back().prompt, KvCADLib04::kInsertPrompt);
  EXPECT_FALSE(dlg.IsLoaded());
  EXPECT_EQ(KvCADLib04::Lib04().Cn, nullptr);  // closed at the end of the command
}

TEST_F(BoltTest, FirstEntriesOfEveryDialog) {
  struct Case { const char* method; const char* dialog; const char* block; };
  const Case cases[] = {
      {"GB5783", "FrmGB5783", "GB578336Z"}, {"GB70", "FrmGB70", "GB702.54Z"},
      {"GB71", "FrmGB71", "GB7123"},        {"GB75", "FrmGB75", "GB7523"},
      {"GB78", "FrmGB78", "GB78"},           {"GB819", "FrmGB819", "GB8191.63"},
      {"GB818", "FrmGB818", "GB8181.63"},   {"GB2673", "FrmGB2673", "GB267338"},
      {"GB14", "FrmGB14", "GB14616Z"},      {"GB801", "FrmGB801", "GB801-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(Run(c.method, std::string("dialog ") + c.dialog + "\nclick CmdOK\n"), 0);
    ASSERT_FALSE(References().empty());
    EXPECT_EQ(References().back()->Name().rfind(c.block, 0), 0u) << References().back()->Name();
  }
}

TEST_F(BoltTest, CloseBoxDrawsNothing) {
  EXPECT_EQ(Run("GB70", "dialog FrmGB70\nclose\n", {}), 0);
  EXPECT_EQ(Definitions(), 0);
  EXPECT_TRUE(References().empty());
  EXPECT_FALSE(KvCADLib04::FrmGB70::Instance().IsLoaded());
  EXPECT_EQ(KvCADLib04::Lib04().Cn, nullptr);
}

TEST_F(BoltTest, PickedSizeEndViewAndTypedLength) {
  EXPECT_EQ(Run("GB5782", "dialog FrmGB5782\nchoose CboDia 12\nset CboLen 52\nclick CmdOK\n"), 0);
  EXPECT_TRUE(Def("GB57821252Z"));
  EXPECT_EQ(Run("GB5782", "dialog FrmGB5782\nchoose CboDia 12\noption OptC\nclick CmdOK\n"), 0);
  EXPECT_TRUE(Def("GB578212C"));
  EXPECT_EQ(References().size(), 2u);
}

// Typed sizes: any positive number goes on, whatever list is on screen; the table decides
// the diameter, the length is drawn as typed; only what is no positive number stays in the
// dialog.
TEST_F(BoltTest, TypedSizesReachTheirOutcome) {
  enum Outcome { Drawn, NotInTable, RefusedAtOK };
  struct Case {
    const char* method;
    const char* pick;  // a diameter chosen from the list first, or ""
    const char* dia;   // typed into CboDia, or "" to keep the list's
    const char* len;
    Outcome outcome;
    const char* expect;  // the block drawn, or part of the message
  };
  const Case cases[] = {
      // The first diameter's lengths are still listed: neither list decides.
      {"GB5782", "", "12", "60", Drawn, "GB57821260Z"},
      {"GB5782", "12", "", "150", Drawn, "GB578212150Z"},
      {"GB5782", "12", "", "45", Drawn, "GB57821245Z"},
      {"GB5782", "12", "", "52.5", Drawn, "GB57821252.5Z"},
      {"GB70", "16", "", "37", Drawn, "GB701637Z"},
      {"GB70", "", "16", "500", Drawn, "GB7016500Z"},
      {"GB71", "", "8", "13", Drawn, "GB71813"},
      {"GB71", "8", "", "200", Drawn, "GB718200"},
      {"GB5782", "", "64", "60", NotInTable, KvCADLib04::kRefusal},
      {"GB70", "", "7", "20", NotInTable, KvCADLib04::kRefusal},
      {"GB71", "", "9", "20", NotInTable, KvCADLib04::kRefusal},
      {"GB5782", "", "x", "", RefusedAtOK, "直径应为正数"},
      {"GB5782", "", "-3", "", RefusedAtOK, "直径应为正数"},
      {"GB70", "", "0", "", RefusedAtOK, "直径应为正数"},
      {"GB5782", "", "", "abc", RefusedAtOK, "长度应为正数"},
      {"GB5782", "", "", "0", RefusedAtOK, "长度应为正数"},
      {"GB70", "", "", "1e999", RefusedAtOK, "长度应为正数"},
      {"GB71", "", "", " ", RefusedAtOK, "长度应为正数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " d " + c.pick + c.dia + " L " + c.len);
    transcript.Clear();
    const int before = Definitions();
    const std::string dialog = std::string("Frm") + c.method;
    std::string script = "dialog " + dialog + "\n";
    if (*c.pick) script += std::string("choose CboDia ") + c.pick + "\n";
    if (*c.dia) script += std::string("set CboDia ") + c.dia + "\n";
    if (*c.len) script += std::string("set CboLen ") + c.len + "\n";
    script += "click CmdOK\n";
    if (c.outcome == NotInTable) script += "answer ok\n";
    if (c.outcome == RefusedAtOK) script += "answer ok\ndialog " + dialog + "\nclose\n";
    EXPECT_EQ(Run(c.method, script), 0);
    if (c.outcome == Drawn) {
      EXPECT_TRUE(Messages().empty());
      ASSERT_TRUE(Def(c.expect));
      EXPECT_EQ(References().back()->Name(), c.expect);
    } else {
      EXPECT_TRUE(Contains(Messages(), "[反馈信息]"));
      EXPECT_TRUE(Contains(Messages(), c.expect));
      EXPECT_EQ(Definitions(), before);
    }
  }
}

// A typed length the table's thread length b reaches is threaded up to the head, with no
// thread-end line; a longer one gets its thread end at L - b.
TEST_F(BoltTest, TypedShortGB5782IsThreadedToTheHead) {
  const double b = Row("GB5782_5783", "GB5782", 12).at("b");
  ASSERT_GT(b, 10);
  for (const double len : {10.0, b, b + 15}) {
    SCOPED_TRACE(len);
    const std::string l = kv::vb::CStr(len);
    EXPECT_EQ(Run("GB5782", "dialog FrmGB5782\nchoose CboDia 12\nset CboLen " + l + "\nclick CmdOK\n"), 0);
    const auto def = Def("GB578212" + l + "Z");
    ASSERT_TRUE(def);
    std::vector<double> rootStarts, threadEnds;
    for (const auto& s : ShapesOf(*def)) {
      if (s.kind != "line") continue;
      if (s.layer == "OTH" && std::abs(s.v[2] - len) < 1e-9) rootStarts.push_back(s.v[0]);
      if (s.layer == "OBJ" && s.v[0] == s.v[2] && std::abs(s.v[0] - (len - b)) < 1e-9 && len > b)
        threadEnds.push_back(s.v[0]);
    }
    const double start = len > b ? len - b : 0;
    EXPECT_EQ(rootStarts, (std::vector<double>{start, start}));
    EXPECT_EQ(threadEnds.size(), len > b ? 1u : 0u);
  }
}

TEST_F(BoltTest, AnEmptyLengthListEntryIsRefusedAtOK) {
  Exec("UPDATE \"GB5782_5783\" SET \"L\" = '20,25,' WHERE \"kind\" = 'GB5782' AND \"d\" = 3");
  EXPECT_EQ(Run("GB5782", "dialog FrmGB5782\nchoose CboLen #2\nclick CmdOK\nanswer ok\n"
                          "choose CboLen #1\nclick CmdOK\n"),
            0);
  EXPECT_TRUE(Def("GB5782325Z"));
}

TEST_F(BoltTest, DatabaseThatCannotBeOpenedDrawsNothing) {
  std::filesystem::remove(dbFile);
  EXPECT_EQ(Run("GB70", "answer ok\n", {}), 0);
  EXPECT_TRUE(Contains(Messages(), "[出错信息]"));
  EXPECT_EQ(Definitions(), 0);
  EXPECT_FALSE(KvCADLib04::FrmGB70::Instance().IsLoaded());

  std::filesystem::copy_file(Root() / "pristine.db", dbFile);
  Exec("DELETE FROM \"GB819\"");
  transcript.Clear();
  EXPECT_EQ(Run("GB819", "answer ok\n", {}), 0);
  EXPECT_TRUE(Contains(Messages(), "没有 GB819 的规格"));
  EXPECT_EQ(Definitions(), 0);
}

// SQLite keeps whatever a person types into a numeric column; such a value must stop the
// command, not draw the part with 0.
TEST_F(BoltTest, ASizeValueThatIsNoNumberEndsTheCommandNamingWhereItIs) {
  struct Case { const char* sql; const char* message; };
  const Case cases[] = {
      {"UPDATE \"GB5782_5783\" SET \"k\" = 'x' WHERE \"kind\" = 'GB5782'", "规格表 GB5782_5783 的 k 列的值 \"x\" 不是数值"},
      {"UPDATE \"普通螺纹基本尺寸\" SET \"dj\" = '2,3'", "规格表 普通螺纹基本尺寸 的 dj 列的值 \"2,3\" 不是数值"},
  };
  for (const auto& c : cases) {
    std::filesystem::copy_file(Root() / "pristine.db", dbFile, std::filesystem::copy_options::overwrite_existing);
    Exec(c.sql);
    transcript.Clear();
    EXPECT_EQ(Run("GB5782", "dialog FrmGB5782\nclick CmdOK\nanswer ok\n", {}), 0) << c.sql;
    EXPECT_TRUE(Contains(Messages(), "[出错信息]")) << c.sql;
    EXPECT_TRUE(Contains(Messages(), c.message)) << c.sql;
    EXPECT_EQ(Definitions(), 0) << c.sql;
    EXPECT_TRUE(References().empty()) << c.sql;
  }
}

TEST_F(BoltTest, MissingRowsAreRefusedWithTheStandardMessage) {
  // A typed diameter the table lacks, then a size without a coarse thread row.
  EXPECT_EQ(Run("GB5783", "dialog FrmGB5783\nset CboDia 7\nclick CmdOK\nanswer ok\n", {}), 0);
  EXPECT_TRUE(Contains(Messages(), KvCADLib04::kRefusal));
  Exec("DELETE FROM \"普通螺纹基本尺寸\" WHERE \"kind\" = '粗' AND \"d\" = 3");
  EXPECT_EQ(Run("GB71", "dialog FrmGB71\nchoose CboDia 3\nclick CmdOK\nanswer ok\n", {}), 0);
  EXPECT_EQ(Definitions(), 0);
  EXPECT_TRUE(References().empty());
}

TEST_F(BoltTest, RowsThatCannotBeDrawnAreRefusedBeforeDrawing) {
  struct Case { const char* sql; const char* method; const char* script; };
  const Case cases[] = {
      {"UPDATE \"GB71_78_80\" SET \"dt\" = 11 WHERE \"kind\" = 'GB80' AND \"d\" = 12", "GB80",
       "dialog FrmGB80\nchoose CboDia 12\nclick CmdOK\nanswer ok\n"},
      {"UPDATE \"GB14_801\" SET \"k\" = 20 WHERE \"kind\" = 'GB14' AND \"d\" = 10", "GB14",
       "dialog FrmGB14\nchoose CboDia 10\nclick CmdOK\nanswer ok\n"},
      // A dome level with its rim has no circle; one below it would be drawn bulging inwards.
      {"UPDATE \"GB14_801\" SET \"c\" = \"k\" WHERE \"kind\" = 'GB801' AND \"d\" = 10", "GB801",
       "dialog FrmGB801\nchoose CboDia 10\nclick CmdOK\nanswer ok\n"},
      {"UPDATE \"GB14_801\" SET \"c\" = \"k\" + 1 WHERE \"kind\" = 'GB801' AND \"d\" = 8", "GB801",
       "dialog FrmGB801\nchoose CboDia 8\nclick CmdOK\nanswer ok\n"},
      {"UPDATE \"GB818\" SET \"rf\" = 1 WHERE \"d\" = 4", "GB818",
       "dialog FrmGB818\nchoose CboDia 4\nclick CmdOK\nanswer ok\n"},
      {"UPDATE \"GB2673\" SET \"a\" = 5 WHERE \"d\" = 6", "GB2673",
       "dialog FrmGB2673\nchoose CboDia 6\nclick CmdOK\nanswer ok\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    transcript.Clear();
    Exec(c.sql);
    EXPECT_EQ(Run(c.method, c.script, {}), 0);
    EXPECT_TRUE(Contains(Messages(), KvCADLib04::kRefusal));
    EXPECT_EQ(Definitions(), 0);
  }
  // The square neck bolts make their layers even so.
  EXPECT_TRUE(doc->Layers().Find("CEN"));
}

TEST_F(BoltTest, SecondRunReusesTheDefinitionWithoutALookup) {
  EXPECT_EQ(Run("GB819", "dialog FrmGB819\nchoose CboDia 5\nchoose CboLen 20\nclick CmdOK\n"), 0);
  auto first = Def("GB819520");
  ASSERT_TRUE(first);
  const int count = first->Count();
  // The size row changes and the thread row goes, so a lookup would be refused; the drawn
  // part stays as it is.
  Exec("UPDATE \"GB819\" SET \"k\" = 99 WHERE \"d\" = 5");
  Exec("DELETE FROM \"普通螺纹基本尺寸\" WHERE \"kind\" = '粗' AND \"d\" = 5");
  transcript.Clear();
  EXPECT_EQ(Run("GB819", "dialog FrmGB819\nchoose CboDia 5\nchoose CboLen 20\nclick CmdOK\n", {{0, 0, 0}}), 0);
  EXPECT_EQ(Definitions(), 1);
  EXPECT_EQ(Def("GB819520"), first);
  EXPECT_EQ(first->Count(), count);
  EXPECT_EQ(References().size(), 2u);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(KvCADLib04::Lib04().Cn, nullptr);  // only the dialog's own, closed again
}

// Typed sizes can run together into another size's name (M3×65 and M36×5 are both
// "GB5782365Z"): each size gets a definition drawn as it alone would be, which its own later
// runs reuse; the size drawn first keeps the name.
TEST_F(BoltTest, SizesWhoseNamesRunTogetherKeepDefinitionsOfTheirOwn) {
  struct Case { const char* method; const char* first[2]; const char* second[2]; const char* name; };
  const Case cases[] = {
      {"GB5782", {"3", "65"}, {"36", "5"}, "GB5782365Z"},
      {"GB70", {"3", "65"}, {"36", "5"}, "GB70365Z"},
      {"GB78", {"2", "45"}, {"24", "5"}, "GB78245Z"},
      {"GB5783", {"4", "25"}, {"42", "5"}, "GB5783425Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    ExpectDefinitionsOfTheirOwn(*doc, c.name, [&](int part) {
      const char* const* size = part == 0 ? c.first : c.second;
      EXPECT_EQ(Run(c.method, std::string("dialog Frm") + c.method + "\nset CboDia " + size[0] + "\nset CboLen " +
                                  size[1] + "\nclick CmdOK\n"),
                0);
      return References().back()->Definition();
    });
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(BoltTest, ReuseFindsADefinitionWhateverItsLetterCase) {
  doc->GetBlocks().Add({0, 0, 0}, "gb819520");
  EXPECT_EQ(Run("GB819", "dialog FrmGB819\nchoose CboDia 5\nchoose CboLen 20\nclick CmdOK\n"), 0);
  EXPECT_EQ(Definitions(), 1);
  ASSERT_EQ(References().size(), 1u);
  EXPECT_EQ(References()[0]->Name(), "gb819520");
}

TEST_F(BoltTest, OnlyTheSquareNeckBoltsMakeLayersForAReusedDefinition) {
  doc->GetBlocks().Add({0, 0, 0}, "GB819520");
  doc->GetBlocks().Add({0, 0, 0}, "GB141050Z");
  EXPECT_EQ(Run("GB819", "dialog FrmGB819\nchoose CboDia 5\nchoose CboLen 20\nclick CmdOK\n"), 0);
  EXPECT_FALSE(doc->Layers().Find("CEN"));
  EXPECT_EQ(Run("GB14", "dialog FrmGB14\nchoose CboDia 10\nchoose CboLen 50\nclick CmdOK\n"), 0);
  for (const char* layer : {"CEN", "OBJ", "OTH", "HID"}) EXPECT_TRUE(doc->Layers().Find(layer)) << layer;
  EXPECT_EQ(Definitions(), 2);
  EXPECT_EQ(References().size(), 2u);
}

TEST_F(BoltTest, CancelledInsertionKeepsTheCompleteDefinition) {
  input->Push(kv::cad::InputAnswer::Ending(kv::cad::InputEnd::Esc));
  // GB5782 hands the error to the host; the others end quietly.
  EXPECT_EQ(Run("GB5782", "dialog FrmGB5782\nclick CmdOK\n", {}), 440);
  input->Push(kv::cad::InputAnswer::Ending(kv::cad::InputEnd::Esc));
  EXPECT_EQ(Run("GB5783", "dialog FrmGB5783\nclick CmdOK\n", {}), 0);
  EXPECT_TRUE(Def("GB5782320Z"));
  EXPECT_TRUE(Def("GB5783320Z") || Definitions() == 2);
  EXPECT_TRUE(References().empty());
  EXPECT_EQ(KvCADLib04::Lib04().Cn, nullptr);
}

TEST_F(BoltTest, AFailureWhileDrawingLeavesNoDefinition) {
  // KvCAD.DrawCenLineC cannot make a frozen "CEN" current: it fails after the end view's
  // hexagon and circle are in the definition.
  auto cen = doc->Layers().Add("CEN");
  cen->SetFreeze(true);
  const std::string active = doc->ActiveLayer()->Name();
  EXPECT_EQ(Run("GB70", "dialog FrmGB70\noption OptC\nclick CmdOK\n", {}), 0);
  EXPECT_EQ(Run("GB5782", "dialog FrmGB5782\noption OptC\nclick CmdOK\n", {}), 440);
  EXPECT_EQ(Definitions(), 0);
  EXPECT_EQ(doc->ActiveLayer()->Name(), active);
  cen->SetFreeze(false);
  EXPECT_EQ(Run("GB70", "dialog FrmGB70\noption OptC\nclick CmdOK\n"), 0);
  ASSERT_EQ(Definitions(), 1);
  EXPECT_EQ(References().size(), 1u);
}

TEST_F(BoltTest, FractionalWidthAcrossFlatsIsDrawnTrue) {
  // M3's hexagon is 5.5 across flats: the end view's circle has radius 2.75, not 3.
  ASSERT_DOUBLE_EQ(Row("GB5782_5783", "GB5782", 3).at("s"), 5.5);
  EXPECT_EQ(Run("GB5782", "dialog FrmGB5782\nchoose CboDia 3\noption OptC\nclick CmdOK\n"), 0);
  auto def = Def("GB57823C");
  ASSERT_TRUE(def);
  std::vector<double> radii;
  for (const auto& s : ShapesOf(*def))
    if (s.kind == "circle") radii.push_back(s.v[2]);
  ASSERT_EQ(radii.size(), 1u);
  EXPECT_DOUBLE_EQ(radii[0], 2.75);
}

TEST_F(BoltTest, ClassIsRegisteredWithItsThirteenCommands) {
  std::vector<std::string> names;
  for (const auto& m : KvCADLib04::Bolt::Table().Describe()) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"GB5782", "GB5783", "GB70", "GB71", "GB75", "GB78", "GB79",
                                             "GB80", "GB819", "GB14", "GB801", "GB818", "GB2673"}));
}

}  // namespace
}  // namespace kv::testing
