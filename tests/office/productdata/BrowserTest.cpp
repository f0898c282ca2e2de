// The product picker and the structure browser on both homes: the lists of the picker and its
// refusals, the tree with its keys and pictures, the list of the clicked assembly, the tally
// of every part use, an assembly that holds itself, a load that fails part-way, a new pick
// while the browser is open, and the connection closed by every way out.
#include <gtest/gtest.h>

#include <functional>

#include "common/LibModule.h"
#include "office/productdata/FrmProduct.h"
#include "office/productdata/FrmView.h"
#include "office/productdata/ProductData.h"
#include "platform/forms/Form.h"
#include "platform/vb/Conversions.h"
#include "tests/office/productdata/ProductFixture.h"

namespace KvCADLib03::testing {
namespace {

using Lines = std::vector<std::string>;
namespace forms = kv::forms;
namespace fs = std::filesystem;

// Picks a product and an assembly in FrmProduct, lets FrmView load the structure, and compares
// tree, list, tally and messages with fixed texts. The helpers flatten each control into lines, so
// one comparison covers order, content and pictures together. Run starts the command, and Windows
// then works the modeless windows left open, which keep their state between the two. Several tests
// also count open connections, because the browser takes over the picker's connection and has to
// give it up when it closes or loads again.
class BrowserTest : public ProductTest {
 protected:
  FrmView& View() { return FrmView::Instance(); }

  // The tree in display order: key, parent key, text, picture, "+" open / "-" folded / "".
  Lines Tree() {
    // Depth first, a node before its children, which is the order on screen. The lambda calls
    // itself, so it needs a std::function that it can capture by reference.
    Lines out;
    std::function<void(const forms::Node&)> walk = [&](const forms::Node& n) {
      out.push_back(n.Key() + "|" + (n.Parent() ? n.Parent()->Key() : "") + "|" + n.Text() + "|" + n.Image() + "|" +
                    (n.Children().empty() ? "" : n.Expanded() ? "+" : "-"));
      for (const forms::Node* c : n.Children()) walk(*c);
    };
    for (const forms::Node* r : View().TView.Roots()) walk(*r);
    return out;
  }
  Lines List() {
    Lines out;
    auto& list = View().LstView;
    // Rows and sub-items count from 1; the text and six sub-items make up the seven columns.
    for (int i = 1; i <= list.ItemCount(); ++i) {
      std::string row = list.Item(i).Text();
      for (int s = 1; s <= 6; ++s) row += "|" + list.Item(i).SubItem(s);
      out.push_back(row);
    }
    return out;
  }
  static Lines Items(const forms::ComboBox& box) {
    Lines out;
    // A combo box counts from 0, unlike the list above.
    for (int i = 0; i < box.ListCount(); ++i) out.push_back(box.List(i));
    return out;
  }
  static std::string Uses(const std::vector<UseEntry>& uses) {
    std::string out;
    // Writes parent:quantity, then &item number and @remark where these are not empty. 30 pieces
    // in N_7-200 with item number 2 and remark 发黑 give N_7-200:30&2@发黑.
    for (const auto& u : uses)
      out += (out.empty() ? "" : ",") + u.parent + ":" + kv::vb::CStr(u.quantity) +
             (u.itemNo.empty() ? "" : "&" + u.itemNo) + (u.remark.empty() ? "" : "@" + u.remark);
    return out;
  }
  Lines OwnTally() {
    Lines out;
    // The last two fields are the quantity in one parent and the quantity over all copies of that
    // parent, so 2 in each of 5 assemblies shows as 2 and then 10.
    for (const auto& e : View().Tally().OwnParts())
      out.push_back(e.code + "|" + e.name + "|" + e.material + "|" + Uses(e.unitUses) + "|" + Uses(e.totalUses));
    return out;
  }
  static std::string Browse(const std::string& product, const std::string& assembly) {
    // The product comes first because choosing it refills the list of assemblies.
    return "dialog FrmProduct\nchoose CboProductCode " + product + "\nchoose CboAsmCode " + assembly +
           "\nclick CmdOK\n";
  }
  // The picker shown as a window, so its lists can be read while it is open.
  FrmProduct& OpenPicker() {
    Attach();
    FrmProduct::Instance().Show(forms::Modeless);
    return FrmProduct::Instance();
  }
};

TEST_P(BrowserTest, ThePickerListsEachProductOnceAndOnlyTheAssembliesOfTheChosenOne) {
  SampleProduct();
  CheckIn("N_7-1000A", "x", {});
  FrmProduct& picker = OpenPicker();
  // Character-code order: "A" comes before "_".
  EXPECT_EQ(Items(picker.CboProductCode), (Lines{"NA7", "N_7"}));
  // The first product, NA7, is already chosen when the picker opens, so its assemblies are listed
  // without a click.
  EXPECT_EQ(Items(picker.CboAsmCode), (Lines{"100"}));
  Windows("dialog FrmProduct\nchoose CboProductCode N_7\n");
  // "_" in the product code is no wildcard: NA7-100 is not one of N_7's.
  EXPECT_EQ(Items(picker.CboAsmCode), (Lines{"1/500", "100", "1000A", "2/500", "200", "300"}));
  EXPECT_EQ(picker.CboAsmCode.Text(), "1/500");
  Windows("dialog FrmProduct\nclose\n");
  EXPECT_EQ(CountingKvCAD::OpenConnections(), 0) << "the picker closed without OK closes its connection";
}

TEST_P(BrowserTest, ThePickerRefusesAnEmptyChoiceAndACodeThatIsNoAssembly) {
  // An empty table: nothing to pick.
  ASSERT_EQ(Run("Product.ProductView", "dialog FrmProduct\nclick CmdOK\nanswer ok\nclose\n"), 0);
  CheckIn("N_7-10", "x", {});
  CheckIn("N_7-20AB", "x", {});
  CheckIn("N_7-300A", "x", {});
  // No product is chosen in this script; the picker has preselected N_7, the one product there is.
  // The codes 10 and 20AB are refused with the picker left open, and 300A ends it. The messages
  // compared below include the one from the run on the empty table.
  ASSERT_EQ(Run("Product.ProductView",
                "dialog FrmProduct\nchoose CboAsmCode 10\nclick CmdOK\nanswer ok\n"
                "choose CboAsmCode 20AB\nclick CmdOK\nanswer ok\nchoose CboAsmCode 300A\nclick CmdOK\n"),
            0);
  EXPECT_EQ(Messages(), (Lines{"[反馈信息] 产品/结合部代号都不能为空！ {[critical] ok} -> ok", "[反馈信息] 结合部代号输入有误！ {[critical] ok} -> ok",
                               "[反馈信息] 结合部代号输入有误！ {[critical] ok} -> ok"}));
  ASSERT_TRUE(View().IsShowing()) << "an assembly code ending in 00 and one capital is taken";
  // An assembly checked in without parts still gets the open folder, but no fold mark.
  EXPECT_EQ(Tree(), (Lines{"Key0000||N_7-300A|AsmOpen|"}));
  EXPECT_TRUE(List().empty());
  // The choice is kept in two pieces, without the hyphen that joins them in the root's text.
  EXPECT_EQ(Pdm().ViewProduct, "N_7");
  EXPECT_EQ(Pdm().ViewAsm, "300A");
}

TEST_P(BrowserTest, TheTreeShowsTheWholeStructureWithItsKeysAndPictures) {
  SampleProduct();
  ASSERT_EQ(Run("Product.ProductView", Browse("N_7", "100")), 0);
  ASSERT_TRUE(View().IsShowing()) << Shown();
  EXPECT_FALSE(FrmProduct::Instance().IsLoaded());
  const std::string bolt = kBolt, bearing = kBearing;
  // Keys follow the order of loading, not of display. Each child of the root is loaded with its
  // whole subtree before the next one, but further down a node's direct children are numbered
  // first and their subtrees after. So 300 is Key0005, its four children are Key0006 to Key0009,
  // and the parts of the 200 inside it follow as Key0010 to Key0012.
  EXPECT_EQ(Tree(), (Lines{"Key0000||N_7-100|AsmOpen|+",
                           "Key0001|Key0000|200|AsmOpen|+",
                           "Key0002|Key0001|201|Item|",
                           "Key0003|Key0001|" + bolt + "|Item|",
                           "Key0004|Key0001|" + bearing + "|Item|",
                           "Key0005|Key0000|300|AsmOpen|+",
                           "Key0006|Key0005|200|AsmOpen|+",
                           "Key0010|Key0006|201|Item|",
                           "Key0011|Key0006|" + bolt + "|Item|",
                           "Key0012|Key0006|" + bearing + "|Item|",
                           "Key0007|Key0005|" + bearing + "|Item|",
                           "Key0008|Key0005|301|Item|",
                           "Key0009|Key0005|GB5782-86#M10×40#螺栓|Item|",
                           "Key0013|Key0000|101|Item|",
                           "Key0014|Key0000|" + bolt + "|Item|",
                           "Key0015|Key0000|" + bearing + "|Item|",
                           "Key0016|Key0000|199|Item|",
                           "Key0017|Key0000|1/500|AsmOpen|+",
                           "Key0018|Key0017|501|Item|",
                           "Key0019|Key0017|2/500|AsmOpen|+",
                           "Key0020|Key0019|502|Item|",
                           "Key0021|Key0000|Q738-102|Item|"}));
  // The root has number 0, so 22 nodes leave the counter at 21.
  EXPECT_EQ(Pdm().NodeCounter, 21);
  EXPECT_EQ(View().TView.SelectedItem()->Key(), "Key0000");
  // The pictures are the installed tree icons.
  for (const char* image : {"AsmOpen", "AsmClose", "Item"}) {
    EXPECT_TRUE(View().ImgLst.HasImage(image));
    EXPECT_TRUE(fs::exists(Root() / "KvCAD" / "App" / "图片" / (std::string(image) + ".svg"))) << image;
  }
  // The root's children, a part of another product with its prefix.
  EXPECT_EQ(List(), (Lines{"200|齿轮组|零件|-||2|", "300|箱体组|零件|-||3|", "101|垫片|零件|Q235-A|0.1|0.5|见图:2件/N说明",
                           bolt + "||标准件|||4|镀锌", bearing + "||外购件|||2|进口", "199|||||1|",
                           "1/500|附件包|零件|-||1|", "Q738-102|借用轴|零件|40Cr|3.5|1|"}));
  EXPECT_EQ(View().LstView.ColumnCount(), 7);
  const std::pair<const char*, double> columns[] = {{"Code", 2611}, {"Name", 2470}, {"Kind", 1764}, {"Mat", 1764},
                                                    {"Wt", 1764},   {"Num", 1765},  {"Memo", 3528}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(View().LstView.Column(i + 1).key, columns[i].first);
    EXPECT_EQ(View().LstView.Column(i + 1).width, columns[i].second);
  }
}

TEST_P(BrowserTest, ClicksListAssembliesLeavePartsAndACollapseClosesTheFolder) {
  SampleProduct();
  // Key0005 is assembly 300. Its list shows 200 with quantity 1, where the root's list shows 2:
  // the quantity belongs to the use, not to the part.
  ASSERT_EQ(Run("Product.ProductView", Browse("N_7", "100") + "dialog FrmView\nnode TView Key0005\n"), 0);
  EXPECT_EQ(List(), (Lines{"200|齿轮组|零件|-||1|", std::string(kBearing) + "||外购件|||5|国产", "301|箱盖|零件|HT200|12|1|",
                           "GB5782-86#M10×40#螺栓||标准件|||1|"}));
  const Lines assembly = List();
  Windows("node TView Key0013\n");
  EXPECT_EQ(List(), assembly) << "a part's click changes nothing";
  EXPECT_EQ(View().TView.SelectedItem()->Key(), "Key0013");
  // Key0019 is 2/500, whose one part is 502. Folding and unfolding 300 afterwards must not touch
  // the list, which goes on showing 2/500.
  Windows("node TView Key0019\ncollapse TView Key0005\nexpand TView Key0005\ncollapse TView Key0013\n");
  EXPECT_EQ(List(), (Lines{"502|垫圈|零件|65Mn||4|"}));
  const auto* b = View().TView.FindNode("Key0005");
  EXPECT_EQ(b->Image(), "AsmClose") << "expanded again it keeps the closed folder";
  EXPECT_TRUE(b->Expanded());
  EXPECT_EQ(View().TView.FindNode("Key0013")->Image(), "Item") << "a part cannot fold up";
  EXPECT_TRUE(Messages().empty()) << Shown();
}

// A total is the quantity in one parent times the number of such parents: 301 is used once in 300,
// and 300 three times, so it totals 3. A part below a pass-through assembly keeps its own
// quantity: 502 stays at 4 although 2/500 is used 3 times.
TEST_P(BrowserTest, TheTallyCountsEveryUseOnceForEachParent) {
  SampleProduct();
  ASSERT_EQ(Run("Product.ProductView", Browse("N_7", "100")), 0);
  // 200 twice under the root and once in 300, 300 three times: 200 counts 5, and 201 (two in
  // each 200) totals 10. Parts below the pass-through assemblies count for the root.
  EXPECT_EQ(OwnTally(), (Lines{"N_7-100|减速器||N_7-100:1|N_7-100:1",
                               "N_7-200|齿轮组|-|N_7-100:2,N_7-300:1|N_7-100:2,N_7-300:3",
                               "N_7-201|齿轮|45|N_7-200:2|N_7-200:10",
                               "N_7-300|箱体组|-|N_7-100:3|N_7-100:3",
                               "N_7-301|箱盖|HT200|N_7-300:1|N_7-300:3",
                               "N_7-101|垫片|Q235-A|N_7-100:0.5|N_7-100:0.5@见图:2件/N说明",
                               "N_7-199|||N_7-100:1|N_7-100:1",
                               "N_7-1/500|附件包|-|N_7-100:1|N_7-100:1",
                               "N_7-501|销|35|N_7-100:2|N_7-100:2",
                               "N_7-2/500|小附件包|-|N_7-100:3|N_7-100:3",
                               "N_7-502|垫圈|65Mn|N_7-100:4|N_7-100:4",
                               "Q738-102|借用轴|40Cr|N_7-100:1|N_7-100:1"}));
  const StructureTally& t = View().Tally();
  // Two directly under the root, and one in each of the three 300s, make 5.
  EXPECT_EQ(t.ParentCount("N_7-200"), 5);
  ASSERT_EQ(t.StdParts().size(), 1u) << "the same standard and size under another name is the same part";
  const StdPartEntry& bolt = t.StdParts()[0];
  EXPECT_EQ(bolt.name + "|" + bolt.spec + "|" + bolt.standard, "GB5782-86|M10×40|六角头螺栓");
  // Totals for the three parents in the order they are met. The 300 line is 1 bolt times 3, and
  // the 30 for 200 are spread over its 5 copies, 6 in each.
  EXPECT_EQ(Uses(bolt.uses), "N_7-200:30&2@发黑,N_7-300:3&3,N_7-100:4&1@镀锌");
  // One bolt with three parents counts as three pairs, although StdParts holds a single entry.
  EXPECT_EQ(t.StdPairs(), 3);
  ASSERT_EQ(t.BoughtParts().size(), 1u);
  EXPECT_EQ(t.BoughtParts()[0].key + "|" + t.BoughtParts()[0].third, "6205 Φ25×52|深沟球轴承");
  EXPECT_EQ(Uses(t.BoughtParts()[0].uses), "N_7-200:5,N_7-300:15@国产,N_7-100:2@进口");
  EXPECT_EQ(t.BoughtPairs(), 3);
  // Markers in a remark are only text: one use, its remark.
  EXPECT_EQ(t.WhereUsedText(t.FindOwnPart("N_7-101")->totalUses), "见图:2件/N说明");
  // Without a remark the text is made of parent and quantity. The product prefix is cut off, and
  // the uses follow one another with no separator.
  EXPECT_EQ(t.WhereUsedText(t.FindOwnPart("N_7-200")->totalUses), "100:2件300:3件");
}

TEST_P(BrowserTest, AnAssemblyInsideItselfIsShownOnceMoreWithoutItsChildrenAndSaidSo) {
  // 600 holds 700 and 700 holds 600, so following the children without a check would never end.
  // Part 701 comes after the repeated assembly to show that loading goes on past it.
  CheckIn("N_7-600", "x", {{"N_7-700"}});
  CheckIn("N_7-700", "x", {{"N_7-600"}, {"N_7-701"}});
  ASSERT_EQ(Run("Product.ProductView", Browse("N_7", "600") + "answer ok\n"), 0);
  EXPECT_EQ(Tree(), (Lines{"Key0000||N_7-600|AsmOpen|+", "Key0001|Key0000|700|AsmOpen|+",
                           "Key0002|Key0001|600|AsmClose|", "Key0003|Key0001|701|Item|"}));
  EXPECT_EQ(Messages(), (Lines{"[出错信息] 结合部N_7-600包含它自己，重复出现的结合部没有再展开！ {[critical] ok} -> ok"}));
  // Clicked, it still stays without children.
  Windows("node TView Key0002\nanswer ok\n");
  EXPECT_EQ(Tree().size(), 4u);
  // The click still fills the list with what 600 contains; the tree alone stays cut off. Nodes
  // given by code alone show up with quantity 1.
  EXPECT_EQ(List(), (Lines{"700|||||1|"}));
}

TEST_P(BrowserTest, ALoadThatFailsPartWaySaysSoAndKeepsWhatWasLoaded) {
  CheckIn("N_7-1000", "x", {{"N_7-1100"}, {"N_7-1200"}});
  CheckIn("N_7-1100", "x", {{"N_7-1101", "零件", "0", "2"}});
  // The quantity 两个 is text and no number, so reading 1200 fails after 1100 has been loaded in
  // full. The node for 1200 already exists by then and stays with a closed folder and no children.
  CheckIn("N_7-1200", "x", {{"N_7-1201", "零件", "0", "两个"}});
  ASSERT_EQ(Run("Product.ProductView", Browse("N_7", "1000") + "answer ok\n"), 0);
  EXPECT_EQ(Tree(), (Lines{"Key0000||N_7-1000|AsmOpen|+", "Key0001|Key0000|1100|AsmOpen|+",
                           "Key0002|Key0001|1101|Item|", "Key0003|Key0000|1200|AsmClose|"}));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("[出错信息] 产品结构没有装载完整：", 0), 0u) << Messages()[0];
  // The tally also covers a partial load: 1101 is counted with its 2 pieces.
  EXPECT_EQ(View().Tally().FindOwnPart("N_7-1101")->totalUses[0].quantity, 2);
}

TEST_P(BrowserTest, BackReopensThePickerAndExitClosesTheBrowsersConnection) {
  SampleProduct();
  ASSERT_EQ(Run("Product.ProductView", Browse("N_7", "100")), 0);
  EXPECT_EQ(CountingKvCAD::OpenConnections(), 1) << "the browser reads through the picker's connection";
  Windows("dialog FrmView\nclick CmdBack\n");
  EXPECT_FALSE(View().IsLoaded());
  ASSERT_TRUE(FrmProduct::Instance().IsShowing());
  EXPECT_FALSE(FrmProduct::Instance().IsModal());
  EXPECT_EQ(CountingKvCAD::OpenConnections(), 1) << "the browser's went, the picker opened its own";
  // The command again while the picker is open as a window: it cannot show modally too, and
  // ends leaving the window as it is.
  ASSERT_EQ(Run("Product.ProductView", ""), 0);
  EXPECT_TRUE(FrmProduct::Instance().IsShowing());
  // The picker works the same as a window, so the script made for the command serves here too.
  Windows(Browse("N_7", "300"));
  ASSERT_TRUE(View().IsShowing());
  EXPECT_EQ(Tree().front(), "Key0000||N_7-300|AsmOpen|+");
  EXPECT_EQ(CountingKvCAD::OpenConnections(), 1);
  Windows("dialog FrmView\nclick CmdExit\n");
  EXPECT_FALSE(View().IsLoaded());
  EXPECT_EQ(CountingKvCAD::OpenConnections(), 0);
}

TEST_P(BrowserTest, ANewPickWhileTheBrowserIsOpenLoadsItAgain) {
  SampleProduct();
  ASSERT_EQ(Run("Product.ProductView", Browse("N_7", "100") + "dialog FrmView\nnode TView Key0005\n"), 0);
  ASSERT_EQ(Run("Product.ProductView", Browse("N_7", "200")), 0);
  // The keys start again at Key0000, so a second load clears the tree and resets the numbering
  // instead of adding to the first pick.
  EXPECT_EQ(Tree(), (Lines{"Key0000||N_7-200|AsmOpen|+", "Key0001|Key0000|201|Item|",
                           "Key0002|Key0000|" + std::string(kBolt) + "|Item|",
                           "Key0003|Key0000|" + std::string(kBearing) + "|Item|"}));
  // Just 200 and 201 count as own parts; the bolt and the bearing are tallied in lists of their
  // own.
  EXPECT_EQ(OwnTally().size(), 2u);
  EXPECT_EQ(Count("dialog", "FrmView \"显示/输出产品结构\" (modeless)"), 1) << "loaded again in its window";
  EXPECT_EQ(CountingKvCAD::OpenConnections(), 1) << "the first pick's connection was closed";
}

TEST_P(BrowserTest, APickerThatCannotReadTheProductsSaysWhyAndEnds) {
  if (OnServer()) {
    Setting("SQLServer服务器IP地址", "127.0.0.1,1");
  } else {
    fs::remove(dbFile);
  }
  // The script answers a message and has no dialog line, because the command ends before the
  // picker can be worked.
  ASSERT_EQ(Run("Product.ProductView", "answer ok\n"), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("[出错信息] 无法读取已入库的产品：", 0), 0u) << Messages()[0];
  EXPECT_FALSE(FrmProduct::Instance().IsLoaded());
}

// TEST_P only defines the tests; they run once parameters are attached to the suite.
KV_PRODUCT_ENGINES(BrowserTest);

}  // namespace
}  // namespace KvCADLib03::testing
