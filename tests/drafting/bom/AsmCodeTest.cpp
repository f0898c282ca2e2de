#include <gtest/gtest.h>

#include "BomFixture.h"
#include "drafting/bom/AsmCode.h"
#include "platform/forms/Script.h"
#include "platform/forms/ScriptDriver.h"

namespace KvCADLib02::testing {
namespace {

namespace cad = kv::cad;

TEST(SplitAsmCode, AcceptsAndRefusesAsTheRulesSay) {
  const std::string dashMsg = "产品代号与结合部代号间应用“-”分开";
  const std::string endMsg = "结合部代号的最后几位应形如“00”或“00[A-Z]”";
  const struct {
    const char* code;
    const char* product;  // nullptr: refused
    const char* stored;
    const char* suffix;
    std::string message;
  } cases[] = {
      {"Q517-20100", "Q517", "201", "", ""},
      {"Q517-20100A", "Q517", "201", "A", ""},
      {"Q517-2000A", "Q517", "20", "A", ""},
      {"Q517-201/300", "Q517", "201&3", "", ""},
      {"Q517-00", "Q517", "", "", ""},
      {"Q517-30-100", "Q517", "30-1", "", ""},
      {"Q51720100", nullptr, "", "", dashMsg},
      {"Q517-20105", nullptr, "", "", endMsg},
      {"Q517-201007", nullptr, "", "", endMsg},  // "00?" passes, the last character does not
      {"Q517-2010a", nullptr, "", "", endMsg},
      {"Q517-0", nullptr, "", "", endMsg},
      {"Q517-2<100", nullptr, "", "", "不能用于块名"},
      {"Q517-2*100", nullptr, "", "", "不能用于块名"},
  };
  for (const auto& c : cases) {
    std::string message, title;
    const auto parts = SplitAsmCode(c.code, message, title);
    if (!c.product) {
      EXPECT_FALSE(parts) << c.code;
      EXPECT_NE(message.find(c.message), std::string::npos) << c.code << ": " << message;
      EXPECT_NE(message.find(std::string("<") + c.code + ">"), std::string::npos) << message;
      EXPECT_EQ(title, "输入错误");
      continue;
    }
    ASSERT_TRUE(parts) << c.code << ": " << message;
    EXPECT_EQ(parts->productCode, c.product) << c.code;
    EXPECT_EQ(parts->stored, c.stored) << c.code;
    EXPECT_EQ(parts->suffix, c.suffix) << c.code;
  }
}

TEST(IsProductCode, ComparesWithTheAssemblyForm) {
  const struct {
    const char* asmCode;
    const char* code;
    bool own;
  } cases[] = {
      {"201", "20105", true},   {"", "20105", true},     {"", "Q517-20105", false},
      {"201", "30105", false},  {"201&3", "201/301", true}, {"201&3", "201&301", false},
      {"201", "Q517-20105", false},
  };
  for (const auto& c : cases) {
    Lib02Module lib;
    lib.AsmCode = c.asmCode;
    EXPECT_EQ(IsProductCode(lib, c.code), c.own) << c.asmCode << " / " << c.code;
  }
  for (const char* code : {"20100", "201/300", "20100A", "2000Z"}) EXPECT_TRUE(IsAssemblyCode(code)) << code;
  for (const char* code : {"20105", "20100a", "201", "0"}) EXPECT_FALSE(IsAssemblyCode(code)) << code;
}

class GetAsmCodeTest : public BomTest {
 protected:
  // GetAsmCode under a script for the message boxes it may show.
  std::optional<std::string> Get(const std::string& script) {
    kv::forms::Script s(script, "test.kvs");
    kv::forms::ScriptDriver driver(s);
    kv::forms::DriverScope scope(driver, &transcript_);
    auto result = GetAsmCode(lib());
    EXPECT_TRUE(s.AtEnd());
    return result;
  }
  std::string Shown() const { return transcript_.Text(); }
};

TEST_F(GetAsmCodeTest, AMarkerAnswersWithoutQuestions) {
  Attach();
  AddMarker("201", {"Q517", ""});
  AddTitleBlock("Q999-50100");
  EXPECT_EQ(Get(""), "201");
  EXPECT_EQ(lib().ProductCode, "Q517");
  EXPECT_EQ(lib().AsmSuffix, "");
  EXPECT_TRUE(Input().queries.empty());
}

TEST_F(GetAsmCodeTest, AMarkerWithOneValueHasNoSuffix) {
  Attach();
  lib().AsmSuffix = "B";
  AddMarker("301", {"Q600"});
  EXPECT_EQ(Get(""), "301");
  EXPECT_EQ(lib().ProductCode, "Q600");
  EXPECT_EQ(lib().AsmSuffix, "");
}

TEST_F(GetAsmCodeTest, AMarkerWithoutDataIsAFormatError) {
  Attach();
  doc().GetBlocks().Add({0, 0, 0}, "ZnAsmName201");
  EXPECT_FALSE(Get("answer ok\n"));
  EXPECT_NE(Shown().find("结合部代号输入格式有误！"), std::string::npos) << Shown();
  EXPECT_NE(Shown().find("出错信息"), std::string::npos);
}

TEST_F(GetAsmCodeTest, TheLastTitleBlockGivesTheCodeAndTheMarkerIsMade) {
  Attach();
  AddTitleBlock("Q111-10100");
  AddTitleBlock("Q517-20100A");
  EXPECT_EQ(Get(""), "201");
  EXPECT_EQ(lib().ProductCode, "Q517");
  EXPECT_EQ(lib().AsmSuffix, "A");
  auto marker = doc().GetBlocks().Find("ZnAsmName201");
  ASSERT_TRUE(marker);
  const auto data = marker->GetXData("ProductID");
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[1].value.AsString(), "Q517");
  EXPECT_EQ(data[2].value.AsString(), "A");
  EXPECT_TRUE(Input().queries.empty());
  // Read back from the file: the marker and its data survive.
  auto back = SavedAndRead();
  auto saved = back->GetBlocks().Find("ZnAsmName201");
  ASSERT_TRUE(saved);
  const auto savedData = saved->GetXData("ProductID");
  ASSERT_EQ(savedData.size(), 3u);
  EXPECT_EQ(savedData[1].value.AsString(), "Q517");
}

TEST_F(GetAsmCodeTest, ATitleBlockWithTooFewAttributesIsAFormatError) {
  Attach();
  auto def = doc().GetBlocks().Add({0, 0, 0}, "ZnMXBQ1");
  def->AddAttribute(3.5, 0, "", {0, 0, 0}, "设计", "x");
  doc().ModelSpace()->InsertBlock({0, 0, 0}, "ZnMXBQ1", 1, 1, 1, 0);
  EXPECT_FALSE(Get("answer ok\n"));
  EXPECT_NE(Shown().find("结合部代号输入格式有误！"), std::string::npos);
}

TEST_F(GetAsmCodeTest, ATypedCodeIsUpperCasedChecked) {
  const struct {
    const char* typed;
    const char* result;  // nullptr: refused
    const char* message;
  } cases[] = {
      {"q517-20100a", "201", nullptr},
      {"Q517-201/300", "201&3", nullptr},
      {"Q51720100", nullptr, "应用“-”分开"},
      {"Q517-20105", nullptr, "“00”或“00[A-Z]”"},
      {"Q517-201007", nullptr, "“00”或“00[A-Z]”"},
      {"Q517-2<100", nullptr, "不能用于块名"},
  };
  for (const auto& c : cases) {
    SetUp();
    Attach();
    Prompts({cad::InputAnswer::OfText(c.typed)});
    const auto result = Get(c.result ? "" : "answer ok\n");
    ASSERT_EQ(Input().queries.size(), 1u);
    EXPECT_EQ(Input().queries[0].prompt, "\r\n请输入产品及结合部代号(如:Q517-20100):");
    EXPECT_FALSE(Input().queries[0].allowSpaces);
    if (c.result) {
      EXPECT_EQ(result, c.result) << c.typed;
      EXPECT_TRUE(doc().GetBlocks().Find(std::string("ZnAsmName") + c.result)) << c.typed;
    } else {
      EXPECT_FALSE(result) << c.typed;
      EXPECT_NE(Shown().find(c.message), std::string::npos) << Shown();
      EXPECT_NE(Shown().find("输入错误"), std::string::npos);
      EXPECT_TRUE(BlockNames("ZnAsmName").empty()) << c.typed << ": nothing is stored";
    }
    transcript_.Clear();
    TearDown();
  }
}

TEST_F(GetAsmCodeTest, ACancelledPromptIsAFormatError) {
  Attach();
  Prompts({cad::InputAnswer::Ending(cad::InputEnd::Esc)});
  EXPECT_FALSE(Get("answer ok\n"));
  EXPECT_NE(Shown().find("结合部代号输入格式有误！"), std::string::npos);
  EXPECT_TRUE(BlockNames("ZnAsmName").empty());
}

}  // namespace
}  // namespace KvCADLib02::testing
