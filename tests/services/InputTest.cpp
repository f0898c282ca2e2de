// The input members: outcome codes of every ending, the keyword rule, GetCorner, GetString
// with keywords, and the bound on a host that refuses every request.
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures.h"
#include "services/InputClassify.h"
#include "services/KvCAD.h"

namespace {

using kv::cad::InputAnswer;
using kv::cad::InputEnd;
using kv::cad::InputKind;
using kv::cad::Point3;
using kv::services::ClassifyKeyStates;
using kv::services::KeyStates;
using kv::services::KvCAD;
using kv::vb::Variant;

// ---- the rules on key states, row by row of the outcome table
struct KeyCase {
  const char* what;
  KeyStates keys;
  bool keywordMode;
  int32_t expected;
};

class ClassifyKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ClassifyKeys, GivesTheOutcomeOfTheTable) {
  const auto& c = GetParam();
  EXPECT_EQ(ClassifyKeyStates(c.keys, c.keywordMode), c.expected) << c.what;
}

// KeyStates fields: left, right, ret, space, escape
INSTANTIATE_TEST_SUITE_P(
    Rows, ClassifyKeys,
    ::testing::Values(
        KeyCase{"nothing at all", {0, 0, 0, 0, 0}, false, 0},
        KeyCase{"Esc down", {0, 0, 0, 0, -32767}, false, 2},
        KeyCase{"Esc held wins over Return", {0, 0, -32767, 0, -32768}, false, 2},
        KeyCase{"Esc wins in keyword mode", {0, 0, -32767, 0, -32767}, true, 2},
        KeyCase{"Esc pressed and released only", {0, 0, 0, 0, 1}, false, 0},
        KeyCase{"Return with right click", {0, 1, -32767, 0, 0}, false, 4},
        KeyCase{"Return with right click, keywords", {0, 1, -32767, 0, 0}, true, 16},
        KeyCase{"Return with right button held", {0, -32768, -32767, 0, 0}, false, 8},
        KeyCase{"Return newly pressed", {0, 0, -32767, 0, 0}, false, 8},
        KeyCase{"Space pressed and released", {0, 0, 0, 1, 0}, false, 8},
        KeyCase{"Space held", {0, 0, 0, -32768, 0}, false, 8},
        KeyCase{"Return, keywords", {0, 0, -32767, 0, 0}, true, 16},
        KeyCase{"Space, keywords", {0, 0, 0, 1, 0}, true, 16},
        KeyCase{"Return held without new press", {0, 0, -32768, 0, 0}, false, 32},
        KeyCase{"Return held, keywords", {0, 0, -32768, 0, 0}, true, 32},
        KeyCase{"left click, Return idle", {1, 0, 0, 0, 0}, false, 32},
        KeyCase{"left click while Return released", {1, 0, 1, 0, 0}, false, 0},
        KeyCase{"left button held", {-32768, 0, 0, 0, 0}, false, 0}));

TEST(KeywordAnswer, EmptyWhenNothingWasTypedAndNoBits) {
  using kv::services::KeywordAnswer;
  EXPECT_EQ(KeywordAnswer(0, "选项 [A/B]: ", "选项 [A/B]:", "A"), "");
  EXPECT_EQ(KeywordAnswer(0, "选项 [A/B]: A", "选项 [A/B]:", "A"), "A");
  EXPECT_EQ(KeywordAnswer(1, "选项 [A/B]: ", "选项 [A/B]:", "A"), "A");
  // the last character is a whole Chinese character, not its last byte
  EXPECT_EQ(KeywordAnswer(0, "输入点或", "选择点或", "B"), "");
  EXPECT_EQ(KeywordAnswer(0, "输入点", "输入或", "B"), "B");
}

// ---- through the object, over the drawing model's input driver
class Input : public ::testing::Test {
 protected:
  void SetUp() override { kv.ApplicationSet(host.app); }
  void Answer(InputAnswer a) { host.input->Push(std::move(a)); }
  const std::vector<kv::cad::InputQuery>& Queries() { return host.input->queries; }
  int16_t Errno() { return host.doc->GetVariable("ERRNO").AsInteger(); }

  kvtest::Host host;
  KvCAD kv;
};

struct EndingCase {
  const char* what;
  InputEnd end;
  int32_t expected;
};

class GetPointEnding : public Input, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(GetPointEnding, EndsWithTheOutcomeAndAnEmptyResult) {
  const auto& c = GetParam();
  Answer(InputAnswer::Ending(c.end));
  int32_t err = 0;
  const Variant r = kv.GetPoint(err, std::nullopt, "指定点:", std::nullopt, std::nullopt);
  EXPECT_EQ(err, c.expected) << c.what;
  EXPECT_TRUE(r.IsEmpty()) << c.what;
  EXPECT_EQ(Queries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Endings, GetPointEnding,
                         ::testing::Values(EndingCase{"Esc", InputEnd::Esc, 2},
                                           EndingCase{"Enter", InputEnd::Enter, 8},
                                           EndingCase{"Space", InputEnd::Space, 8},
                                           EndingCase{"right click", InputEnd::RightClick, 4}));

TEST_F(Input, GetPointReturnsThePointWithOne) {
  Answer(InputAnswer::OfPoint({10, 20, 0}));
  int32_t err = 64;
  const Variant r = kv.GetPoint(err, Variant(kv::vb::Array{Variant(1.0), Variant(2.0), Variant(0.0)}),
                                "指定点:", std::nullopt, std::nullopt);
  EXPECT_EQ(err, 1);
  ASSERT_TRUE(r.IsArray());
  EXPECT_DOUBLE_EQ(r.AsArray()[0].AsDouble(), 10);
  EXPECT_DOUBLE_EQ(r.AsArray()[1].AsDouble(), 20);
  ASSERT_TRUE(Queries()[0].base.has_value());
  EXPECT_DOUBLE_EQ(Queries()[0].base->x, 1);
  EXPECT_EQ(Queries()[0].prompt, "指定点:");
}

TEST_F(Input, NothingPickedIsAHostErrorAndErrnoIsClearedAfterwards) {
  Answer(InputAnswer::OfPick({500, 500, 0}));  // empty drawing: nothing there
  int32_t err = 0;
  const Variant r = kv.GetEntity(err, std::nullopt, "选择圆:");
  EXPECT_EQ(err, 64);
  ASSERT_TRUE(r.IsObject());
  EXPECT_EQ(r.Get<kv::vb::ObjectPtr>(), nullptr);
  EXPECT_EQ(Errno(), 0);
}

TEST_F(Input, GetEntityReturnsThePickedEntity) {
  auto line = host.doc->ModelSpace()->AddLine({0, 0, 0}, {10, 0, 0});
  Answer(InputAnswer::OfPick({5, 0, 0}));
  int32_t err = 0;
  const Variant r = kv.GetEntity(err, std::nullopt, std::nullopt);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(r.Get<kv::vb::ObjectPtr>(), line);
}

TEST_F(Input, KeywordTypedGivesGetInputText) {
  Answer(InputAnswer::OfKeyword("A"));
  int32_t err = 0;
  const Variant r = kv.GetPoint(err, std::nullopt, "指定点或 [A/B]:", "A B", 0);
  EXPECT_EQ(err, 16);
  EXPECT_EQ(r.AsString(), "A");
  EXPECT_EQ(Queries()[0].keywords, (std::vector<std::string>{"A", "B"}));
}

TEST_F(Input, EnterWithKeywordsAndNoBitsGivesTheEmptyText) {
  Answer(InputAnswer::Ending(InputEnd::Enter));
  int32_t err = 0;
  const Variant r = kv.GetPoint(err, std::nullopt, "指定点或 [A/B]:", "A B", 0);
  EXPECT_EQ(err, 16);
  EXPECT_EQ(r.AsString(), "");
}

TEST_F(Input, WithBitsTheGetInputTextIsReturnedEvenForEnter) {
  Answer(InputAnswer::OfKeyword("B"));
  Answer(InputAnswer::Ending(InputEnd::Enter));
  int32_t err = 0;
  EXPECT_EQ(kv.GetPoint(err, std::nullopt, "点或 [A/B]:", "A B", 1).AsString(), "B");
  EXPECT_EQ(err, 16);
  err = 0;
  EXPECT_EQ(kv.GetPoint(err, std::nullopt, "点或 [A/B]:", "A B", 1).AsString(), "B");
  EXPECT_EQ(err, 16);
}

// With keywords active every Return, Space or right click goes through the keyword rule;
// with no bits and nothing typed the answer is the empty text. Esc still cancels.
class KeywordEnding : public Input, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(KeywordEnding, GivesTheOutcomeOfTheKeywordRule) {
  const auto& c = GetParam();
  Answer(InputAnswer::Ending(c.end));
  int32_t err = 0;
  const Variant r = kv.GetPoint(err, std::nullopt, "指定点或 [A/B]:", "A B", 0);
  EXPECT_EQ(err, c.expected) << c.what;
  if (c.expected == 16) {
    EXPECT_EQ(r.AsString(), "") << c.what;
  } else {
    EXPECT_TRUE(r.IsEmpty()) << c.what;
  }
  EXPECT_EQ(Queries().size(), 1u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Endings, KeywordEnding,
                         ::testing::Values(EndingCase{"Esc", InputEnd::Esc, 2},
                                           EndingCase{"Enter", InputEnd::Enter, 16},
                                           EndingCase{"Space", InputEnd::Space, 16},
                                           EndingCase{"right click", InputEnd::RightClick, 16}));

TEST_F(Input, GetDistancePlanarClassifiesWithTheCallersBits) {
  // InitializeUserInput gets 64 added, the keyword rule does not: with lBits 0 an empty
  // Enter is the empty text, not GetInput's.
  Answer(InputAnswer::OfKeyword("A"));
  Answer(InputAnswer::Ending(InputEnd::Enter));
  int32_t err = 0;
  EXPECT_EQ(kv.GetDistancePlanar(err, std::nullopt, std::nullopt, "距离或 [A/B]:", "A B", 0)
                .AsString(), "A");
  EXPECT_EQ(err, 16);
  EXPECT_EQ(kv.GetDistancePlanar(err, std::nullopt, std::nullopt, "距离或 [A/B]:", "A B", 0)
                .AsString(), "");
  EXPECT_EQ(err, 16);
  EXPECT_EQ(Queries()[1].bits, 64);
}

TEST_F(Input, EmptyInputAtANumberPromptEndsWithEight) {
  Answer(InputAnswer::Ending(InputEnd::Enter));
  int32_t err = 0;
  EXPECT_TRUE(kv.GetNumber(err, true, "个数:", std::nullopt, std::nullopt).IsEmpty());
  EXPECT_EQ(err, 8);
}

TEST_F(Input, GetSubEntityNothingPickedIsAHostError) {
  Answer(InputAnswer::OfPick({500, 500, 0}));
  int32_t err = 0;
  const Variant r = kv.GetSubEntity(err, std::nullopt, std::nullopt, std::nullopt, "选择:");
  EXPECT_EQ(err, 64);
  EXPECT_EQ(r.Get<kv::vb::ObjectPtr>(), nullptr);
  EXPECT_EQ(Errno(), 0);
}

TEST_F(Input, GetCornerKeywordAtTheCornerIsTheResult) {
  Answer(InputAnswer::OfKeyword("B"));
  int32_t err = 0;
  std::optional<Variant> pt = Variant(kv::vb::Array{Variant(1.0), Variant(1.0), Variant(0.0)});
  const Variant r = kv.GetCorner(err, pt, std::nullopt, "对角点或 [A/B]:", "A B", 0);
  EXPECT_EQ(err, 16);
  EXPECT_EQ(r.AsString(), "B");
  EXPECT_EQ(Queries().size(), 1u);
}

TEST_F(Input, GetCornerAsksOnlyTheCornerAgainOnceTheBaseIsKnown) {
  Answer(InputAnswer::OfPoint({1, 2, 0}));
  Answer(InputAnswer::OfNumber(3));  // not a corner: asked again
  Answer(InputAnswer::OfPoint({5, 6, 0}));
  int32_t err = 0;
  std::optional<Variant> pt;
  const Variant r = kv.GetCorner(err, pt, "第一角点:", "对角点:", std::nullopt, std::nullopt);
  EXPECT_EQ(err, 1);
  EXPECT_DOUBLE_EQ(r.AsArray()[1].AsDouble(), 6);
  ASSERT_EQ(Queries().size(), 3u);
  EXPECT_EQ(Queries()[1].kind, InputKind::Corner);
  EXPECT_EQ(Queries()[2].kind, InputKind::Corner);
  EXPECT_DOUBLE_EQ(Queries()[2].base->y, 2);
}

TEST_F(Input, GetStringWithKeywordsReturnsTheKeywordAndAsksAgainOnEmptyEnter) {
  Answer(InputAnswer::Ending(InputEnd::Enter));
  Answer(InputAnswer::OfKeyword("Yes"));
  int32_t err = 0;
  const Variant r = kv.GetString(err, false, "继续? [Yes/No]:", "Yes No", 0);
  EXPECT_EQ(err, 16);
  EXPECT_EQ(r.AsString(), "Yes");
  ASSERT_EQ(Queries().size(), 2u);
  EXPECT_EQ(Queries()[1].kind, InputKind::Keyword);
}

TEST_F(Input, GetStringWithoutKeywords) {
  Answer(InputAnswer::OfText("Q517 20100"));
  Answer(InputAnswer::OfText("Q517 20100"));
  Answer(InputAnswer::Ending(InputEnd::Enter));
  int32_t err = 0;
  EXPECT_EQ(kv.GetString(err, true, "代号:", std::nullopt, std::nullopt).AsString(), "Q517 20100");
  EXPECT_EQ(err, 1);
  EXPECT_EQ(kv.GetString(err, false, "代号:", std::nullopt, std::nullopt).AsString(), "Q517");
  EXPECT_EQ(kv.GetString(err, false, "代号:", std::nullopt, std::nullopt).AsString(), "");
  EXPECT_EQ(err, 1);
  EXPECT_EQ(Queries()[0].kind, InputKind::String);
}

TEST_F(Input, AnAnswerOfTheWrongKindIsAskedAgain) {
  Answer(InputAnswer::OfPoint({1, 1, 0}));  // a pick where a number is wanted
  Answer(InputAnswer::OfNumber(2.5));
  int32_t err = 0;
  const Variant r = kv.GetNumber(err, false, "数值:", std::nullopt, std::nullopt);
  EXPECT_EQ(err, 1);
  EXPECT_DOUBLE_EQ(r.AsDouble(), 2.5);
  EXPECT_EQ(Queries().size(), 2u);
}

TEST_F(Input, GetNumberIntegerOnlyGivesAnInteger) {
  Answer(InputAnswer::OfNumber(42));
  int32_t err = 0;
  const Variant r = kv.GetNumber(err, true, "个数:", std::nullopt, std::nullopt);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(r.Type(), kv::vb::VarType::Integer);
  EXPECT_EQ(r.AsInteger(), 42);
  EXPECT_EQ(Queries()[0].kind, InputKind::Integer);
}

TEST_F(Input, GetAngleInDegreesUnlessRadiansAreAsked) {
  const double halfPi = 2 * std::atan(1.0);
  Answer(InputAnswer::OfNumber(halfPi));
  Answer(InputAnswer::OfNumber(halfPi));
  int32_t err = 0;
  EXPECT_NEAR(kv.GetAngle(err, false, true, std::nullopt, std::nullopt, "角度:", std::nullopt,
                          std::nullopt).AsDouble(), 90, 1e-12);
  EXPECT_EQ(Queries()[0].kind, InputKind::Angle);
  EXPECT_DOUBLE_EQ(kv.GetAngle(err, true, false, std::nullopt, std::nullopt, "方向:",
                               std::nullopt, std::nullopt).AsDouble(), halfPi);
  EXPECT_EQ(Queries()[1].kind, InputKind::Orientation);
}

TEST_F(Input, GetDistancePlanarAddsBit64) {
  Answer(InputAnswer::OfNumber(12));
  int32_t err = 0;
  EXPECT_DOUBLE_EQ(kv.GetDistancePlanar(err, std::nullopt, std::nullopt, "距离:", std::nullopt, 0)
                       .AsDouble(), 12);
  EXPECT_EQ(Queries()[0].bits, 64);
}

TEST_F(Input, GetCornerAsksTheBasePointFirstAndHandsItBack) {
  Answer(InputAnswer::OfKeyword("A"));  // a keyword at the base point: asked again
  Answer(InputAnswer::OfPoint({1, 2, 0}));
  Answer(InputAnswer::OfPoint({5, 6, 0}));
  int32_t err = 0;
  std::optional<Variant> pt;
  const Variant r = kv.GetCorner(err, pt, "第一角点:", "对角点:", "A", 0);
  EXPECT_EQ(err, 1);
  ASSERT_TRUE(pt && pt->IsArray());
  EXPECT_DOUBLE_EQ(pt->AsArray()[1].AsDouble(), 2);
  EXPECT_DOUBLE_EQ(r.AsArray()[0].AsDouble(), 5);
  ASSERT_EQ(Queries().size(), 3u);
  EXPECT_EQ(Queries()[0].prompt, "第一角点:");
  EXPECT_EQ(Queries()[1].prompt, "第一角点:");
  EXPECT_EQ(Queries()[2].prompt, "对角点:");
  EXPECT_EQ(Queries()[2].kind, InputKind::Corner);
  EXPECT_DOUBLE_EQ(Queries()[2].base->x, 1);
}

TEST_F(Input, GetCornerWithABasePointAsksOnlyTheCorner) {
  Answer(InputAnswer::Ending(InputEnd::Esc));
  int32_t err = 0;
  std::optional<Variant> pt = Variant(kv::vb::Array{Variant(0.0), Variant(0.0), Variant(0.0)});
  EXPECT_TRUE(kv.GetCorner(err, pt, std::nullopt, "对角点:", std::nullopt, std::nullopt).IsEmpty());
  EXPECT_EQ(err, 2);
  EXPECT_EQ(Queries().size(), 1u);
}

TEST_F(Input, EscAtTheBasePointEndsGetCorner) {
  Answer(InputAnswer::Ending(InputEnd::Esc));
  int32_t err = 0;
  std::optional<Variant> pt;
  EXPECT_TRUE(kv.GetCorner(err, pt, "第一角点:", "对角点:", std::nullopt, std::nullopt).IsEmpty());
  EXPECT_EQ(err, 2);
  EXPECT_FALSE(pt.has_value());
}

TEST_F(Input, AHostThatRefusesEveryRequestEndsWith64) {
  // The queue is empty: every request fails before any answer.
  int32_t err = 0;
  EXPECT_TRUE(kv.GetPoint(err, std::nullopt, "指定点:", std::nullopt, std::nullopt).IsEmpty());
  EXPECT_EQ(err, 64);
  EXPECT_EQ(Queries().size(), static_cast<size_t>(kv::services::kMaxRefusals));
}

TEST(InputWithoutApplication, KeepsTheCallersOutcome) {
  KvCAD kv;
  int32_t err = 64;
  EXPECT_TRUE(kv.GetPoint(err, std::nullopt, "指定点:", std::nullopt, std::nullopt).IsEmpty());
  EXPECT_EQ(err, 64);
  err = 0;  // a caller that passes 0 does not wait for ever either
  EXPECT_TRUE(kv.GetPoint(err, std::nullopt, "指定点:", std::nullopt, std::nullopt).IsEmpty());
  EXPECT_EQ(err, 64);
  EXPECT_THROW(kv.SPrompt("x"), kv::vb::Error);
}

TEST_F(Input, PromptsGoToTheCommandLine) {
  kv.SPrompt("完成");
  kv.FPrompt("完成");
  EXPECT_EQ(host.input->prompts, (std::vector<std::string>{"完成", "\r\n完成"}));
}

TEST_F(Input, ARequestDoesNotSeeAnEarlierOnesErrno) {
  host.doc->SetVariable("ERRNO", Variant(int16_t{7}));
  Answer(InputAnswer::Ending(InputEnd::Esc));
  int32_t err = 0;
  kv.GetPoint(err, std::nullopt, "指定点:", std::nullopt, std::nullopt);
  EXPECT_EQ(err, 2);
}

}  // namespace
