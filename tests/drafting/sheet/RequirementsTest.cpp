// JSYQ.DwgJSYQ and JSYQ.LibJSYQ on both engines: the requirement text as drawn, the library
// by category in table order with the signs shown and the codes written, the dialog's checks,
// and stores that fail.
#include "drafting/sheet/FrmDwgJSYQ.h"
#include "drafting/sheet/FrmLibJSYQ.h"
#include "drafting/sheet/JSYQ.h"
#include "platform/cad/Document.h"
#include "platform/forms/Dialogs.h"
#include "tests/drafting/sheet/SheetFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;
using Strings = std::vector<std::string>;

// The controls are singletons' members, so the entries are copied out here while the dialog shows
// them; a test compares the copies after the dialog has closed.
Strings Items(const kv::forms::ListBox& list) {
  Strings out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
  return out;
}
Strings Items(const kv::forms::ComboBox& list) {
  Strings out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
  return out;
}

// Each case starts from the seeded 技术要求 table and an empty drawing that SheetTest::SetUp provides,
// so any MText in model space was drawn by the command under test.
class Requirements : public SheetTest {
 protected:
  // Keeps model-space order, which is the order of drawing; the check of two runs with factors
  // 0.25 and 4 relies on it.
  std::vector<std::shared_ptr<cad::MText>> MTexts() const {
    std::vector<std::shared_ptr<cad::MText>> out;
    for (const auto& e : *doc->ModelSpace())
      if (auto m = std::dynamic_pointer_cast<cad::MText>(e)) out.push_back(m);
    return out;
  }
  // Typed entries, then height and spacing, then 插入.
  static std::string Typed(const Strings& entries, const std::string& height, const std::string& factor) {
    // The script has no closing line because an accepted 插入 ends the dialog itself. A test that
    // expects a refusal appends the answer to the message and "close". An empty entry list gives a
    // script that only sets height and spacing, which is how the missing content is provoked.
    std::string s = "dialog FrmDwgJSYQ\n";
    for (const auto& e : entries) s += "set TxtContent " + e + "\nclick CmdAddNew\n";
    return s + "set TxtZG " + height + "\nset TxtHJ " + factor + "\nclick CmdAct\n";
  }
  // Reads through the fixture's own connection, so it sees what the command really committed and
  // not what its dialog shows. The category is bound as a parameter, so an apostrophe in it needs
  // no doubling.
  Strings Stored(const std::string& kind) {
    Strings out;
    kv::db::Recordset rs;
    rs.Open(R"(SELECT "内容" FROM "技术要求" WHERE "类别" = ? ORDER BY "序")", Home(), kind);
    for (; !rs.Eof(); rs.MoveNext()) out.push_back(rs.Fields(0).Text());
    return out;
  }
};

TEST_P(Requirements, NumberedTextAtTheFirstCornerAsWideAsThePicks) {
  // A scale other than 1, so that a height multiplied by it would show up: the typed 5 would come
  // out as 10.
  doc->SetVariable("DIMSCALE", kv::vb::Variant(2.0));
  ASSERT_EQ(Run("JSYQ.DwgJSYQ", Typed({"A", "B", "C"}, "5", "1.5"), {{150, 80, 0}, {20, 20, 0}}), 0);
  const auto texts = MTexts();
  ASSERT_EQ(texts.size(), 1u);
  const auto& t = *texts[0];
  // The heading is a paragraph of its own and the numbering starts at 1 after it; \P is the MText
  // code for a new paragraph.
  EXPECT_EQ(t.TextString(), "技术要求：\\P1.A\\P2.B\\P3.C");
  EXPECT_EQ(t.InsertionPoint(), (cad::Point3{150, 80, 0}));
  // The width is the distance between the picked X values without sign: 20 - 150 gives 130. The
  // insertion point stays the first pick even though it is the right-hand one here.
  EXPECT_EQ(t.Width(), 130) << "corners picked right to left";
  EXPECT_EQ(t.Height(), 5) << "as typed, whatever the drawing scale";
  EXPECT_EQ(t.LineSpacingFactor(), 1.5);
  EXPECT_EQ(t.StyleName(), "HZ");
  EXPECT_EQ(t.Layer(), "CHN");
  EXPECT_EQ(t.Color(), 256);
  const auto prompts = input->prompts;
  ASSERT_EQ(input->queries.size(), 2u);
  EXPECT_EQ(input->queries[0].prompt, "\r\n请输入标注左上角：");
  EXPECT_EQ(input->queries[1].prompt, "\r\n请输入标注右下角：");
  ASSERT_TRUE(input->queries[1].base);
  EXPECT_EQ(*input->queries[1].base, (cad::Point3{150, 80, 0})) << "a rubber band from the first corner";
  // The checker reads the drawing back from a written DXF file, so this covers what another
  // program would load and not just the objects in memory.
  const auto facts = CheckedByEzdxf();
  EXPECT_NE(std::find(facts.begin(), facts.end(), "audit_errors=0"), facts.end());
}

TEST_P(Requirements, LibraryByCategoryWithSignsShownAndCodesWritten) {
  // The number 900 lies far beyond the seeded ones, which end below 34, so 测试 must come last among
  // the categories. The codes are in small letters to show that the way through the list turns
  // them into capitals.
  Home().Execute(R"(INSERT INTO "技术要求" ("序", "类别", "内容") VALUES (?, ?, ?))", 900, "测试", "孔%%c10，倒角45%%d");
  Strings kinds, general, test;
  std::string chosen;
  int selected = -1;
  ASSERT_EQ(RunSteps("JSYQ.DwgJSYQ", {[&](kv::forms::Form& f) {
                       auto& d = static_cast<FrmDwgJSYQ&>(f);
                       // Taken before any action, so these four values are the state in which the
                       // dialog opens: first category chosen, its sentences listed, the first one
                       // selected.
                       kinds = Items(d.CboKind);
                       chosen = d.CboKind.Text();
                       general = Items(d.LstLibContent);
                       selected = d.LstLibContent.ListIndex();
                       Act(f, "choose CboKind 测试");
                       test = Items(d.LstLibContent);
                       // No sentence is selected by the script after the category changed; the
                       // only one of 测试 is added all the same, so the refilled list has a current
                       // entry.
                       Act(f, "click CmdAdd");
                       Act(f, "click CmdAdd");  // the same sentence twice
                       Act(f, "choose CboKind 铸件");
                       // List indices start at 0, so this is the fourth sentence of 铸件.
                       Act(f, "select LstLibContent 3");
                       Act(f, "click CmdAdd");
                       // Mixes a sign and a code in one typed entry: Φ has to become %%C, while
                       // the typed %%c must stay as it is.
                       Act(f, "set TxtContent 孔Φ5，%%c20不变");
                       Act(f, "click CmdAddNew");
                       Act(f, "set TxtZG 3.5");
                       Act(f, "set TxtHJ 1");
                       Act(f, "click CmdAct");
                     }},
                     {}, {{0, 0, 0}, {100, 0, 0}}),
            0);
  // Each category appears once although the table holds one row per sentence, 通用 alone having
  // eight.
  EXPECT_EQ(kinds, (Strings{"通用", "铸件", "焊接件", "热处理", "装配", "涂装", "测试"}));
  EXPECT_EQ(chosen, "通用");
  ASSERT_EQ(general.size(), 8u);
  EXPECT_EQ(general[0], "未注线性尺寸公差按GB/T 1804-m。");
  EXPECT_EQ(general[5], "未注孔径小于Φ6的孔口倒角C0.5。");
  EXPECT_EQ(general[6], "螺纹孔口倒角90°。");
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(test, Strings{"孔Φ10，倒角45°"});
  ASSERT_EQ(MTexts().size(), 1u);
  // The written text is made from the shown one: the stored %%c10 is listed as Φ10 and written as
  // %%C10. A code that was never turned into a sign, as in the typed %%c20, keeps its small
  // letter. The sentence added twice is numbered twice.
  EXPECT_EQ(MTexts()[0]->TextString(),
            "技术要求：\\P1.孔%%C10，倒角45%%D\\P2.孔%%C10，倒角45%%D\\P3.未注铸造斜度为1%%D～3%%D。"
            "\\P4.孔%%C5，%%c20不变");
}

TEST_P(Requirements, EntriesAreAddedAndRemovedInListOrder) {
  Strings afterAll, afterDel, afterDelAll;
  ASSERT_EQ(RunSteps("JSYQ.DwgJSYQ", {[&](kv::forms::Form& f) {
                       auto& d = static_cast<FrmDwgJSYQ&>(f);
                       Act(f, "choose CboKind 涂装");
                       Act(f, "click CmdAddAll");
                       afterAll = Items(d.LstDwgContent);
                       // Removes an entry from the middle, so that deleting the first or the last
                       // one by mistake would be noticed.
                       Act(f, "select LstDwgContent 1");
                       Act(f, "click CmdDel");
                       afterDel = Items(d.LstDwgContent);
                       Act(f, "click CmdDelAll");
                       afterDelAll = Items(d.LstDwgContent);
                       Act(f, "click CmdCancel");
                     }}),
            0);
  // The lists are compared with the raw table text, which holds as long as the seeded 涂装 sentences
  // carry no codes, since the dialog would show those as signs. There must also be at least two of
  // them for the erase below.
  const Strings painting = Stored("涂装");
  EXPECT_EQ(afterAll, painting);
  Strings less = painting;
  less.erase(less.begin() + 1);
  EXPECT_EQ(afterDel, less);
  EXPECT_TRUE(afterDelAll.empty());
  EXPECT_TRUE(MTexts().empty()) << "cancelled";
}

TEST_P(Requirements, InsertIsCheckedInTheDialog) {
  // Each row spoils one entry and leaves the others valid, so the message can only come from that
  // entry. 0.2 and 4.01 lie just outside the range whose ends are accepted further down.
  const struct {
    Strings entries;
    const char* height;
    const char* factor;
    const char* message;
  } refused[] = {
      {{"A"}, "", "1", "字高、行距及标注内容都不得为空！"},
      {{"A"}, "5", "", "字高、行距及标注内容都不得为空！"},
      {{}, "5", "1", "字高、行距及标注内容都不得为空！"},
      {{"A"}, "abc", "1", "字高输入有误（应为大于0的数）！"},
      {{"A"}, "0", "1", "字高输入有误（应为大于0的数）！"},
      {{"A"}, "-2", "1", "字高输入有误（应为大于0的数）！"},
      {{"A"}, "5", "0.2", "行距比例因子输入有误（应在0.25至4之间）！"},
      {{"A"}, "5", "4.01", "行距比例因子输入有误（应在0.25至4之间）！"},
      {{"A"}, "5", "x", "行距比例因子输入有误（应在0.25至4之间）！"},
  };
  // A refusal leaves the dialog open: Run fails when script lines are left over, so the final
  // "close" must have found a dialog. No points are queued, as a refused 插入 must not get as far as
  // asking for a corner.
  for (const auto& c : refused) {
    // The transcript runs on over several commands of one test; without clearing it Messages()
    // would also return the earlier refusals.
    ClearTranscript();
    ASSERT_EQ(Run("JSYQ.DwgJSYQ", Typed(c.entries, c.height, c.factor) + "answer ok\nclose\n"), 0);
    EXPECT_EQ(Messages(), Strings{std::string("反馈信息|") + c.message}) << c.height << " " << c.factor;
  }
  EXPECT_TRUE(MTexts().empty());
  ClearTranscript();
  ASSERT_EQ(Run("JSYQ.DwgJSYQ", "dialog FrmDwgJSYQ\nclick CmdAddNew\nanswer ok\nclose\n"), 0);
  EXPECT_EQ(Messages(), Strings{"反馈信息|临时新增内容不能为空！"});
  // Both ends of the range belong to it.
  for (const char* factor : {"0.25", "4"}) {
    ASSERT_EQ(Run("JSYQ.DwgJSYQ", Typed({"A"}, "2.5", factor), {{0, 0, 0}, {50, 0, 0}}), 0);
  }
  // Exactly two texts, so none of the refused attempts has drawn one.
  ASSERT_EQ(MTexts().size(), 2u);
  EXPECT_EQ(MTexts()[0]->LineSpacingFactor(), 0.25);
  EXPECT_EQ(MTexts()[1]->LineSpacingFactor(), 4);
}

TEST_P(Requirements, EscAtEitherCornerDrawsNothing) {
  // The first turn ends the prompt for the first corner, the second turn answers that one and ends
  // the next. The point is pushed first because the answers are taken in the order of the queue.
  // Esc is no error for the caller, hence the 0.
  for (int picked = 0; picked < 2; ++picked) {
    if (picked) input->Push(cad::InputAnswer::OfPoint({0, 0, 0}));
    input->Push(cad::InputAnswer::Ending(cad::InputEnd::Esc));
    ASSERT_EQ(Run("JSYQ.DwgJSYQ", Typed({"A"}, "5", "1")), 0);
  }
  EXPECT_TRUE(MTexts().empty());
}

TEST_P(Requirements, DatabaseDownIsSaidAndTheDialogCloses) {
  // Stays set for both commands; SetUp clears it for the next test.
  SheetKvCAD::Down = true;
  // The script has no "dialog" line, so a dialog that appeared in spite of the failure would not
  // pass.
  ASSERT_EQ(Run("JSYQ.DwgJSYQ", "answer ok\n"), 0);
  ASSERT_EQ(Run("JSYQ.LibJSYQ", "answer ok\n"), 0);
  EXPECT_EQ(Messages(), (Strings{"出错信息|无法连接数据库服务器 127.0.0.1:1（连接被拒绝）",
                                 "出错信息|无法连接数据库服务器 127.0.0.1:1（连接被拒绝）"}));
  EXPECT_TRUE(MTexts().empty());
  EXPECT_FALSE(FrmDwgJSYQ::Instance().IsLoaded());
  EXPECT_FALSE(FrmLibJSYQ::Instance().IsLoaded());
}

TEST_P(Requirements, LibraryStoresSentencesAsTypedAndListsThemAtOnce) {
  Strings listed, libraryListed;
  ASSERT_EQ(RunSteps("JSYQ.LibJSYQ", {[&](kv::forms::Form& f) {
                       auto& d = static_cast<FrmLibJSYQ&>(f);
                       // The apostrophes in the category and in the sentence would break a
                       // statement put together from text.
                       Act(f, "set CboKind 新类别'甲");
                       Act(f, "set TxtContent 注意'防锈'，%%C8孔");
                       Act(f, "click CmdAct");
                       Act(f, "click CmdAct");  // twice: stored twice
                       listed = Items(d.LstLibContent);
                       Act(f, "click CmdCancel");
                     }}),
            0);
  // The list goes on showing the category picked last, with the new sentences appended.
  EXPECT_EQ(listed.size(), 10u);
  EXPECT_EQ(listed.back(), "注意'防锈'，%%C8孔");
  EXPECT_EQ(Stored("新类别'甲"), (Strings{"注意'防锈'，%%C8孔", "注意'防锈'，%%C8孔"}));
  // The numbers run through the whole table and not per category: a new category goes on at 34
  // instead of starting at 1. In this literal the apostrophe has to be doubled.
  EXPECT_EQ(Column(R"(SELECT "序" FROM "技术要求" WHERE "类别" = '新类别''甲' ORDER BY "序")"),
            (Strings{"34", "35"}))
      << "after every seeded sentence";
  // Opens the dialog anew to show that the category typed before can now be chosen.
  ASSERT_EQ(RunSteps("JSYQ.LibJSYQ", {[&](kv::forms::Form& f) {
                       auto& d = static_cast<FrmLibJSYQ&>(f);
                       Act(f, "choose CboKind 新类别'甲");
                       libraryListed = Items(d.LstLibContent);
                       Act(f, "click CmdCancel");
                     }}),
            0);
  EXPECT_EQ(libraryListed, Stored("新类别'甲")) << "the library shows codes unconverted";
  Strings shown;
  ASSERT_EQ(RunSteps("JSYQ.DwgJSYQ", {[&](kv::forms::Form& f) {
                       auto& d = static_cast<FrmDwgJSYQ&>(f);
                       Act(f, "choose CboKind 新类别'甲");
                       shown = Items(d.LstLibContent);
                       f.CloseBox();
                     }}),
            0);
  EXPECT_EQ(shown, (Strings{"注意'防锈'，Φ8孔", "注意'防锈'，Φ8孔"}));
}

TEST_P(Requirements, EmptyOrRefusedStoresAddNothing) {
  Home().Execute(R"(DELETE FROM "技术要求")");
  // The "?" entries are there to be overwritten: if the step never ran, an empty list would
  // otherwise look like the expected result.
  Strings kinds{"?"}, listed{"?"};
  ASSERT_EQ(RunSteps("JSYQ.LibJSYQ", {[&](kv::forms::Form& f) {
                       auto& d = static_cast<FrmLibJSYQ&>(f);
                       kinds = Items(d.CboKind);
                       Act(f, "click CmdAct");  // nothing typed
                       Act(f, "set CboKind 通用");
                       Act(f, "set TxtContent 第一句");
                       Act(f, "click CmdAct");
                       // Refused only after the first sentence has been stored, so the same open
                       // dialog sees one store succeed and the next one fail.
                       RefuseWrites("技术要求");
                       Act(f, "set TxtContent 第二句");
                       Act(f, "click CmdAct");
                       listed = Items(d.LstLibContent);
                       Act(f, "click CmdCancel");
                     }}),
            0);
  EXPECT_TRUE(kinds.empty()) << "an empty library lists no category";
  // The second sentence is missing from the list too: a sentence is listed only once its store has
  // succeeded.
  EXPECT_EQ(listed, Strings{"第一句"});
  EXPECT_EQ(Stored("通用"), Strings{"第一句"});
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "反馈信息|新增内容不能为空！");
  // The rest of the text comes from the database and differs between the engines, so only the
  // title is compared.
  EXPECT_EQ(messages[1].rfind("出错信息|", 0), 0u) << messages[1];
}

KV_SHEET_BOTH_ENGINES(Requirements);

}  // namespace
}  // namespace KvCADLib02::testing
