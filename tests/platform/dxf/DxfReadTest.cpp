#include <gtest/gtest.h>

#include <string>

#include "platform/dxf/Dxf.h"
#include "platform/dxf/Groups.h"
#include "platform/vb/Error.h"
#include "tests/platform/dxf/DxfTestSupport.h"

namespace kv::dxf {
namespace {

namespace cad = kv::cad;
using cad::Point3;
using testing::Ezdxf;
using testing::Fixture;
using testing::TempDir;

// Joins "code value" pairs into file text, one group per two lines.
std::string Dxf(std::initializer_list<std::pair<int, const char*>> groups) {
  std::string s;
  for (const auto& [c, v] : groups) s += std::to_string(c) + "\n" + v + "\n";
  return s;
}

const std::string kLine = Dxf({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
const std::string kGood = Dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + kLine + kLine + Dxf({{0, "ENDSEC"}, {0, "EOF"}});

struct BadFile {
  const char* what;
  std::string text;
  const char* message;  // the start of the error text
};

class Malformed : public ::testing::TestWithParam<BadFile> {};

TEST_P(Malformed, IsRefusedWithItsLineAndTheDrawingUntouched) {
  auto doc = cad::Document::Create();
  const int layers = doc->Layers().Count();
  try {
    ReadString(*doc, GetParam().text);
    ADD_FAILURE() << GetParam().what << ": no error";
  } catch (const kv::vb::Error& e) {
    EXPECT_EQ(e.Number(), kErrBadFile);
    EXPECT_EQ(e.Description().rfind(GetParam().message, 0), 0u) << e.Description();
  }
  EXPECT_EQ(doc->ModelSpace()->Count(), 0);
  EXPECT_EQ(doc->Layers().Count(), layers);
}

const std::string kHead = Dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + kLine;  // lines 1..16

INSTANTIATE_TEST_SUITE_P(
    Files, Malformed,
    ::testing::Values(
        BadFile{"truncated inside a section", kHead, "line 16: the file ends inside the ENTITIES section"},
        BadFile{"truncated after a code", kHead + "0\n", "line 17: the file ends after group code 0"},
        BadFile{"bad group code", kHead + "zz\nLINE\n", "line 17: expected a group code, found 'zz'"},
        BadFile{"wrong value type", kHead + Dxf({{0, "CIRCLE"}, {40, "big"}}),
                "line 20: group 40 needs a number, found 'big'"},
        BadFile{"table never ended",
                Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "ENDSEC"}}),
                "line 5: the TABLE that starts here has no ENDTAB"},
        BadFile{"entity outside a block",
                Dxf({{0, "SECTION"}, {2, "BLOCKS"}}) + kLine + Dxf({{0, "ENDSEC"}}),
                "line 5: an entity outside a BLOCK"},
        BadFile{"section without name", Dxf({{0, "SECTION"}, {0, "ENDSEC"}}),
                "line 1: a SECTION needs its name"},
        BadFile{"not a drawing", "hello\nworld\n", "line 1: expected a group code, found 'hello'"},
        BadFile{"empty file", "", "line 1: the file is empty, not a drawing"},
        BadFile{"record without group 0", Dxf({{8, "0"}}), "line 1: expected the start of a record"}));

// A block SELF holding a line and two references to itself: 330 bytes that made every pick
// walk 2^32 paths.
const std::string kSelf = Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "SELF"}, {70, "0"}, {10, "0"},
                               {20, "0"}}) +
                          kLine +
                          Dxf({{0, "INSERT"}, {2, "SELF"}, {10, "1"}, {20, "0"}, {0, "INSERT"}, {2, "SELF"},
                               {10, "2"}, {20, "0"}, {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "EOF"}});

std::string Block(const char* name, const std::string& body) {
  return Dxf({{0, "BLOCK"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}}) + body + Dxf({{0, "ENDBLK"}});
}
std::string InsertOf(const char* name) { return Dxf({{0, "INSERT"}, {2, name}, {10, "0"}, {20, "0"}}); }
std::string Blocks(const std::string& body) {
  return Dxf({{0, "SECTION"}, {2, "BLOCKS"}}) + body + Dxf({{0, "ENDSEC"}, {0, "EOF"}});
}
const std::string kHeaderOnly = Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1021"}, {0, "ENDSEC"}});

INSTANTIATE_TEST_SUITE_P(
    Hostile, Malformed,
    ::testing::Values(
        BadFile{"cut after the header", kHeaderOnly, "the file ends early after line 10 (it has no EOF record)"},
        BadFile{"cut after the tables",
                kHeaderOnly + Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "ENDTAB"},
                                   {0, "ENDSEC"}}),
                "the file ends early after line 22"},
        BadFile{"a block inserting itself", kSelf,
                "line 27: the block SELF contains itself (SELF -> SELF)"},
        BadFile{"a cycle through other blocks, in other letter cases",
                Blocks(Block("A", InsertOf("b")) + Block("B", kLine + InsertOf("C")) + Block("c", InsertOf("a"))),
                "line 67: the block A contains itself (A -> B -> c -> A)"},
        BadFile{"a cycle hidden behind attributes",
                Blocks(Block("TAG", Dxf({{0, "INSERT"}, {2, "TAG"}, {66, "1"}, {10, "0"}, {20, "0"}, {0, "ATTRIB"},
                                        {2, "X"}, {1, "v"}, {10, "0"}, {20, "0"}, {40, "1"}, {0, "SEQEND"}}))),
                "line 15: the block TAG contains itself (TAG -> TAG)"},
        BadFile{"a cycle through a dimension picture",
                Blocks(Block("PART", Dxf({{0, "DIMENSION"}, {2, "*D1"}, {70, "0"}})) + Block("*D1", InsertOf("PART"))),
                "line 33: the block PART contains itself (PART -> *D1 -> PART)"},
        BadFile{"the largest handle", Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {5, "FFFFFFFFFFFFFFFF"}}) + kLine,
                "line 7: the handle FFFFFFFFFFFFFFFF leaves no room for new handles"},
        BadFile{"a handle seed near the end",
                Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$HANDSEED"}, {5, "FFFFFFFFFFFFFFF0"}, {0, "ENDSEC"}, {0, "EOF"}}),
                "line 7: the handle FFFFFFFFFFFFFFF0 leaves no room for new handles"},
        BadFile{"a dimension far beyond any drawing",
                Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "DIMENSION"}, {70, "0"}, {10, "1e308"}, {20, "0"},
                     {13, "-1e308"}, {23, "0"}, {0, "ENDSEC"}, {0, "EOF"}}),
                "line 10: group 10 needs a number from -1e+100 to 1e+100, found '1e308'"},
        BadFile{"2007 text that is not UTF-8 and no code page",
                kHeaderOnly + Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {1, "\xCD\xBC\xB2\xE3"}, {0, "ENDSEC"},
                                   {0, "EOF"}}),
                "line 18: the text is not UTF-8, and the drawing names no code page ($DWGCODEPAGE) to read it in"},
        BadFile{"old text that is not GBK",
                Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {1, "ok \xFF\xFF"}, {0, "ENDSEC"}, {0, "EOF"}}),
                "line 8: the text is not in the drawing's code page ANSI_936 (GB18030)"}));

TEST(Read, GoodTextReadsWithAndWithoutCarriageReturns) {
  for (bool crlf : {false, true}) {
    std::string text = kGood;
    if (crlf)
      for (std::size_t i = 0; (i = text.find('\n', i)) != std::string::npos; i += 2) text.insert(i, "\r");
    auto doc = cad::Document::Create();
    ReadString(*doc, text);
    EXPECT_EQ(doc->ModelSpace()->Count(), 2);
  }
}

TEST(Read, HugeCountsDoNotAllocateOrOverrun) {
  auto body = Dxf({{0, "SECTION"}, {2, "ENTITIES"},
                   {0, "LWPOLYLINE"}, {8, "0"}, {90, "1000000000"}, {70, "1"},
                   {10, "0"}, {20, "0"}, {10, "5"}, {20, "0"}, {10, "5"}, {20, "5"},
                   {0, "HATCH"}, {8, "0"}, {100, "AcDbHatch"}, {2, "ANSI31"}, {70, "0"}, {71, "0"},
                   {91, "1000000000"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "2000000000"},
                   {10, "0"}, {20, "0"}, {10, "5"}, {20, "0"}, {10, "5"}, {20, "5"}, {97, "99999999"},
                   {75, "0"}, {76, "1"}, {52, "0"}, {41, "1"}, {77, "0"}, {78, "32767"},
                   {53, "45"}, {43, "0"}, {44, "0"}, {45, "-2"}, {46, "2"}, {79, "32767"},
                   {98, "2147483647"},
                   {0, "ENDSEC"}, {0, "EOF"}});
  auto doc = cad::Document::Create();
  ReadString(*doc, body);
  ASSERT_EQ(doc->ModelSpace()->Count(), 2);
  auto pl = std::dynamic_pointer_cast<cad::LwPolyline>(doc->ModelSpace()->Item(0));
  ASSERT_TRUE(pl);
  EXPECT_EQ(pl->NumberOfVertices(), 3);
  auto h = std::dynamic_pointer_cast<cad::Hatch>(doc->ModelSpace()->Item(1));
  ASSERT_TRUE(h);
  ASSERT_EQ(h->NumberOfLoops(), 1);
  EXPECT_EQ(h->Loops()[0].vertices.size(), 3u);
}

TEST(Read, MissingFileOrAFolderIsError53) {
  for (const std::string& path : {TempDir() + "/none.dxf", TempDir()}) {
    auto doc = cad::Document::Create();
    try {
      ReadFile(*doc, path);
      ADD_FAILURE() << path;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), kv::vb::kErrFileNotFound);
    }
  }
}

TEST(Read, ErrorsOfAFileNameIt) {
  std::string path = TempDir() + "/broken.dxf";
  {
    std::ofstream(path) << kHead;
  }
  auto doc = cad::Document::Create();
  try {
    ReadFile(*doc, path);
    ADD_FAILURE();
  } catch (const kv::vb::Error& e) {
    EXPECT_EQ(e.Description(), path + ", line 16: the file ends inside the ENTITIES section (no ENDSEC)");
  }
}

// R12, GBK text under $DWGCODEPAGE ANSI_936, no handles, $MODEL_SPACE block names.
class R12Gbk : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = cad::Document::Create();
    ReadFile(*doc, Fixture("r12_gbk.dxf"));
  }
  std::shared_ptr<cad::Document> doc;
};

TEST_F(R12Gbk, TextsAndNamesAreUtf8) {
  auto ms = doc->ModelSpace();
  ASSERT_EQ(ms->Count(), 5);
  auto t = std::dynamic_pointer_cast<cad::Text>(ms->Item(1));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->TextString(), "中文文字");
  EXPECT_EQ(t->Layer(), "轮廓");
  EXPECT_EQ(t->StyleName(), "HZ");
  EXPECT_EQ(t->HorizontalAlignment(), 1);
  EXPECT_EQ(t->VerticalAlignment(), 2);
  EXPECT_EQ(t->TextAlignmentPoint(), (Point3{20, 10, 0}));
  auto escaped = std::dynamic_pointer_cast<cad::Text>(ms->Item(2));
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->TextString(), "标题 中 \n 1^2");
}

TEST_F(R12Gbk, TablesBlocksAndSpaces) {
  auto contour = doc->Layers().Item("轮廓");
  EXPECT_EQ(contour->Color(), 1);
  EXPECT_TRUE(contour->Lock());
  auto centre = doc->Layers().Item("中心线");
  EXPECT_FALSE(centre->LayerOn());
  EXPECT_TRUE(centre->Freeze());
  EXPECT_EQ(centre->Linetype(), "CENTER");
  EXPECT_EQ(doc->Linetypes().Item("CENTER")->Description, "中心线 ____ _ ____");
  EXPECT_DOUBLE_EQ(doc->GetVariable("DIMSCALE").AsDouble(), 2.0);
  EXPECT_EQ(doc->Vars().GetPoint("INSBASE"), (Point3{5, 6, 0}));
  ASSERT_TRUE(doc->Vars().Find("KVUNKNOWN")) << "unknown header variables are kept";

  auto ref = std::dynamic_pointer_cast<cad::BlockReference>(doc->ModelSpace()->Item(3));
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->Name(), "螺栓");
  EXPECT_NEAR(ref->Rotation(), 1.5707963267948966, 1e-12);
  ASSERT_EQ(ref->GetAttributes().size(), 1u);
  EXPECT_EQ(ref->GetAttributes()[0]->TagString(), "规格");
  EXPECT_EQ(ref->GetAttributes()[0]->TextString(), "M10×50");
  EXPECT_EQ(ref->Definition()->Origin(), (Point3{1, 2, 0}));

  auto pl = std::dynamic_pointer_cast<cad::Polyline2d>(doc->ModelSpace()->Item(4));
  ASSERT_TRUE(pl);
  EXPECT_TRUE(pl->Closed());
  EXPECT_EQ(pl->NumberOfVertices(), 3);
  EXPECT_DOUBLE_EQ(pl->GetBulge(1), 0.5);
  ASSERT_EQ(doc->PaperSpace()->Count(), 1);
  EXPECT_EQ(doc->PaperSpace()->Item(0)->ObjectName(), "AcDbCircle");
}

TEST_F(R12Gbk, SavedAsUtf8ItPassesEzdxf) {
  std::string path = TempDir() + "/r12_resaved.dxf";
  WriteFile(*doc, path);
  EXPECT_NE(testing::Slurp(path).find("$KVUNKNOWN"), std::string::npos);
  auto v = Ezdxf(path);
  ASSERT_EQ(v.exitCode, 0) << v.output;
  EXPECT_TRUE(v.Has("attrib", "螺栓|规格|M10×50"));
  EXPECT_TRUE(v.Has("text", "中文文字"));
  EXPECT_TRUE(v.Has("text", "标题 中 \\n 1^2"));
  EXPECT_EQ(v.Count("paperspace.CIRCLE"), 1);
  EXPECT_EQ(v.Get("layer.中心线"), "-3|CENTER|0|1|0");
}

// A 2007 file from another program: paper space, nested blocks, an xref-like block, a SPLINE and
// an entity type nobody knows, and an object of its own in the root dictionary.
class Foreign2007 : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = cad::Document::Create();
    ReadFile(*doc, Fixture("foreign_2007.dxf"));
  }
  std::shared_ptr<cad::OpaqueEntity> Gadget(cad::Document& d) {
    for (const auto& e : *d.ModelSpace())
      if (auto o = std::dynamic_pointer_cast<cad::OpaqueEntity>(e); o && o->DxfType() == "ACME_GADGET") return o;
    return nullptr;
  }
  static std::vector<cad::Group> Own(const cad::OpaqueEntity& o) {
    std::vector<cad::Group> g;
    for (const auto& x : o.Groups())
      if (x.code != 5 && x.code != 330 && x.code != 8) g.push_back(x);
    return g;
  }
  std::shared_ptr<cad::Document> doc;
};

TEST_F(Foreign2007, UnknownThingsAreKept) {
  auto gadget = Gadget(*doc);
  ASSERT_TRUE(gadget);
  EXPECT_EQ(gadget->Layer(), "GADGETS");
  EXPECT_EQ(gadget->ObjectName(), "AcDbAcmeGadget");
  int splines = 0;
  for (const auto& e : *doc->ModelSpace()) splines += e->ObjectName() == "AcDbSpline";
  EXPECT_EQ(splines, 1);
  auto xref = doc->GetBlocks().Find("底座");
  ASSERT_TRUE(xref);
  EXPECT_TRUE(xref->IsXRef());
  EXPECT_EQ(xref->xrefPath, "零件/底座.dxf");
  auto outer = doc->GetBlocks().Find("OUTER");
  ASSERT_TRUE(outer);
  auto inner = std::dynamic_pointer_cast<cad::BlockReference>(outer->Item(0));
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->Name(), "INNER");
  EXPECT_EQ(doc->PaperSpace()->Count(), 2);
}

TEST_F(Foreign2007, SavingLosesNothingAndFollowsALayerChange) {
  auto gadget = Gadget(*doc);
  ASSERT_TRUE(gadget);
  gadget->SetLayer("外形");
  std::string path = TempDir() + "/foreign_resaved.dxf";
  WriteFile(*doc, path);
  auto v = Ezdxf(path);
  ASSERT_EQ(v.exitCode, 0) << v.output;
  EXPECT_EQ(v.Count("modelspace.ACME_GADGET"), 1);
  EXPECT_EQ(v.Count("modelspace.SPLINE"), 1);
  EXPECT_EQ(v.Count("layer_used.外形"), 4) << v.output;
  EXPECT_EQ(v.Count("layer_used.GADGETS"), 0);
  EXPECT_EQ(v.Count("paperspace.TEXT"), 1);
  EXPECT_EQ(v.Count("paperspace.LINE"), 1);
  EXPECT_EQ(v.Count("block.OUTER.INSERT"), 1);
  EXPECT_EQ(v.Get("block.底座"), "0");
  EXPECT_TRUE(v.Has("rootdict", "KVCAD_TEST"));
  EXPECT_TRUE(v.Has("text", "图纸空间标题"));

  auto back = cad::Document::Create();
  ReadFile(*back, path);
  auto again = Gadget(*back);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Layer(), "外形");
  EXPECT_EQ(Own(*again), Own(*gadget));
  EXPECT_EQ(back->OpaqueObjects().size(), doc->OpaqueObjects().size());
}

}  // namespace
}  // namespace kv::dxf

namespace kv::dxf {
namespace {

// Blanks and stray carriage returns around a number are allowed on reading; a record kept as read
// must still hold plain numbers when it is saved and read again.
TEST(Read, KeptNumbersReadBackAfterSaving) {
  std::string text = "0\nSECTION\n2\nENTITIES\n0\nACME_THING\n8\nX\n10\n 2.00\r \n70\n3 \n0\nENDSEC\n0\nEOF\n";
  auto doc = kv::cad::Document::Create();
  ReadString(*doc, text);
  std::string saved = WriteString(*doc);
  auto back = kv::cad::Document::Create();
  ReadString(*back, saved);
  auto o = std::dynamic_pointer_cast<kv::cad::OpaqueEntity>(back->ModelSpace()->Item(0));
  ASSERT_TRUE(o);
  std::vector<kv::cad::Group> numbers;
  for (const auto& g : o->Groups())
    if (g.code == 10 || g.code == 70) numbers.push_back(g);
  EXPECT_EQ(numbers, (std::vector<kv::cad::Group>{{10, "2.00"}, {70, "3"}}));
}

}  // namespace
}  // namespace kv::dxf

namespace kv::dxf {
namespace {

// Files are read a megabyte at a time: lines cut at a chunk boundary, a byte-order mark and the
// line numbers of errors must come out as from text in memory.
TEST(Read, FilesReadInChunksGiveWhatTextInMemoryGives) {
  auto doc = kv::cad::Document::Create();
  for (int i = 0; i < 20000; ++i) doc->ModelSpace()->AddText("第" + std::to_string(i) + "行", {1.0 * i, 2, 0}, 2.5);
  std::string text = "\xEF\xBB\xBF" + WriteString(*doc);
  ASSERT_GT(text.size(), 3u << 20);
  const std::string path = testing::TempDir() + "/chunks.dxf";
  std::ofstream(path, std::ios::binary) << text;
  auto fromFile = kv::cad::Document::Create();
  ReadFile(*fromFile, path);
  ASSERT_EQ(fromFile->ModelSpace()->Count(), 20000);
  auto last = std::dynamic_pointer_cast<kv::cad::Text>(fromFile->ModelSpace()->Item(19999));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->TextString(), "第19999行");

  std::string broken = text.substr(0, text.rfind("  0\r\nENDSEC")) + "10\r\nx\r\n";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << broken;
  std::string inMemory, inFile;
  try {
    ReadString(*kv::cad::Document::Create(), broken);
  } catch (const kv::vb::Error& e) {
    inMemory = e.Description();
  }
  try {
    ReadFile(*kv::cad::Document::Create(), path);
  } catch (const kv::vb::Error& e) {
    inFile = e.Description();
  }
  EXPECT_NE(inMemory.find("needs a number, found 'x'"), std::string::npos) << inMemory;
  EXPECT_EQ(inFile, path + ", " + inMemory);
}

}  // namespace
}  // namespace kv::dxf
