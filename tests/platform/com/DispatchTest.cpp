#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/com/Dispatch.h"

using namespace kv::com;
using kv::vb::Error;
using kv::vb::VarType;

namespace {

class Part : public DispatchOf<Part> {
 public:
  static constexpr const char* kClassName = "Part";
  static void DefineMembers(ClassBuilder<Part>& c) {
    c.Property("Code", &Part::Code);
  }
  std::string Code() const { return "Q517"; }
};

class Other : public DispatchOf<Other> {
 public:
  static constexpr const char* kClassName = "Other";
  static void DefineMembers(ClassBuilder<Other>&) {}
};

class Bolt : public DispatchOf<Bolt> {
 public:
  static constexpr const char* kClassName = "Bolt";
  static void DefineMembers(ClassBuilder<Bolt>& c) {
    c.Method("GB5782", &Bolt::GB5782)
        .Method("Area", &Bolt::Area)
        .Method("Label", &Bolt::Label)
        .Method("Grow", &Bolt::Grow)
        .Method("Count", &Bolt::Count)
        .Method("Swap", &Bolt::Swap)
        .Method("PartCode", &Bolt::PartCode)
        .Method("Fail", &Bolt::Fail)
        .Method("Raise", &Bolt::RaiseOwn)
        .Method("Total", &Bolt::Total)
        .Property("Length", &Bolt::Length, &Bolt::SetLength)
        .Property("Kind", &Bolt::Kind);
  }

  int calls = 0;
  void GB5782() { ++calls; }
  double Area(double d) const { return d * d; }
  std::string Label(const std::string& code, std::optional<std::string> suffix) {
    return code + suffix.value_or("");
  }
  void Grow(double& length, int16_t& count) {
    length += 5;
    ++count;
  }
  Variant Count(Args& args) { return static_cast<int32_t>(args.size()); }
  void Swap(Variant& a, Variant& b) { std::swap(a, b); }
  std::string PartCode(std::shared_ptr<Part> part) { return part->Code(); }
  void Fail() { throw std::runtime_error("disk on fire"); }
  void RaiseOwn() { throw Error(9, "Subscript out of range"); }
  int32_t Total(int32_t a, int32_t b) { return a + b; }
  double Length() const { return length_; }
  void SetLength(double v) { length_ = v; }
  std::string Kind() const { return "六角头"; }

 private:
  double length_ = 40;
};

class Twice : public DispatchOf<Twice> {
 public:
  static constexpr const char* kClassName = "Twice";
  static void DefineMembers(ClassBuilder<Twice>& c) {
    c.Method("A", &Twice::A).Method("a", &Twice::A);
  }
  void A() {}
};

class DispatchTest : public ::testing::Test {
 protected:
  std::shared_ptr<Bolt> bolt = std::make_shared<Bolt>();
  kv::vb::ObjectPtr obj = bolt;
};

int ErrorNumber(const std::function<void()>& f, std::string* description = nullptr) {
  try {
    f();
  } catch (const Error& e) {
    if (description) *description = e.Description();
    return e.Number();
  }
  return 0;
}

}  // namespace

TEST_F(DispatchTest, NamesIgnoreLatinCase) {
  for (const char* name : {"GB5782", "gb5782", "Gb5782"}) Invoke(obj, name);
  EXPECT_EQ(bolt->calls, 3);
  EXPECT_TRUE(NameEquals("AutoCAD.Application", "autocad.APPLICATION"));
  EXPECT_FALSE(NameEquals("用户类型", "用户类"));
}

TEST_F(DispatchTest, ArgumentsConvertWithVbRules) {
  const struct { Variant in; double out; } cases[] = {
      {Variant(3.0), 9.0}, {Variant(int16_t{2}), 4.0}, {Variant("1.5"), 2.25}, {Variant(true), 1.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Invoke(obj, "Area", {c.in}).AsDouble(), c.out);
  EXPECT_EQ(ErrorNumber([&] { Invoke(obj, "Area", {Variant("M10")}); }), 13);
  EXPECT_EQ(ErrorNumber([&] { Invoke(obj, "Total", {Variant(3e9), Variant(1)}); }), 6);
}

TEST_F(DispatchTest, ResultsBecomeVariants) {
  EXPECT_EQ(Invoke(obj, "Total", {Variant(int32_t{2}), Variant(int32_t{3})}).Type(), VarType::Long);
  EXPECT_EQ(Invoke(obj, "GB5782").Type(), VarType::Empty);
  EXPECT_EQ(Invoke(obj, "Label", {Variant("M10")}).AsString(), "M10");
}

TEST_F(DispatchTest, ByReferenceArgumentsAreWrittenBack) {
  Args args{Variant(40.0), Variant(int16_t{1})};
  Invoke(obj, "Grow", args);
  EXPECT_DOUBLE_EQ(args[0].AsDouble(), 45.0);
  EXPECT_EQ(args[1].Type(), VarType::Integer);
  EXPECT_EQ(args[1].AsInteger(), 2);

  Args pair{Variant("螺栓"), Variant(int32_t{7})};
  Invoke(obj, "Swap", pair);
  EXPECT_EQ(pair[0].AsLong(), 7);
  EXPECT_EQ(pair[1].AsString(), "螺栓");
}

TEST_F(DispatchTest, ArgumentCountIsChecked) {
  const struct { const char* member; Args args; int number; } cases[] = {
      {"Area", {}, 449},
      {"Area", {Variant(1.0), Variant(2.0)}, 450},
      {"Label", {}, 449},
      {"Label", {Variant("a"), Variant("b"), Variant("c")}, 450},
      {"GB5782", {Variant(1)}, 450},
  };
  for (const auto& c : cases) {
    std::string text;
    Args args = c.args;
    EXPECT_EQ(ErrorNumber([&] { Invoke(obj, c.member, args); }, &text), c.number) << c.member;
    EXPECT_NE(text.find(std::string("Bolt.") + c.member), std::string::npos) << text;
  }
  EXPECT_EQ(Invoke(obj, "Label", {Variant("M10"), Variant("-8.8")}).AsString(), "M10-8.8");
  EXPECT_EQ(Invoke(obj, "Count", {Variant(1), Variant(2), Variant(3)}).AsLong(), 3);
  EXPECT_EQ(Invoke(obj, "Count").AsLong(), 0);
}

TEST_F(DispatchTest, UnknownMemberNamesMemberAndClass) {
  std::string text;
  EXPECT_EQ(ErrorNumber([&] { Invoke(obj, "GB5783"); }, &text), 438);
  EXPECT_NE(text.find("Bolt.GB5783"), std::string::npos) << text;
  EXPECT_EQ(ErrorNumber([&] { PutProperty(obj, "Kind", Variant("x")); }, &text), 438);
  EXPECT_NE(text.find("Bolt.Kind"), std::string::npos) << text;
  EXPECT_EQ(ErrorNumber([&] { PutProperty(obj, "GB5782", Variant(1)); }), 438);
}

TEST_F(DispatchTest, PropertiesGetAndPut) {
  EXPECT_DOUBLE_EQ(GetProperty(obj, "length").AsDouble(), 40.0);
  PutProperty(obj, "Length", Variant("55"));
  EXPECT_DOUBLE_EQ(Invoke(obj, "Length").AsDouble(), 55.0);
  EXPECT_EQ(GetProperty(obj, "Kind").AsString(), "六角头");
  EXPECT_EQ(ErrorNumber([&] { PutProperty(obj, "Length", Variant("long")); }), 13);
  EXPECT_DOUBLE_EQ(bolt->Length(), 55.0);
}

TEST_F(DispatchTest, ObjectArguments) {
  EXPECT_EQ(Invoke(obj, "PartCode", {Variant(std::make_shared<Part>())}).AsString(), "Q517");
  EXPECT_EQ(ErrorNumber([&] { Invoke(obj, "PartCode", {Variant(std::make_shared<Other>())}); }), 13);
  EXPECT_EQ(ErrorNumber([&] { Invoke(obj, "PartCode", {Variant(kv::vb::ObjectPtr())}); }), 91);
  EXPECT_EQ(ErrorNumber([&] { Invoke(obj, "PartCode", {Variant(1)}); }), 91);
}

TEST_F(DispatchTest, CallsOnWhatIsNotAnAutomationObject) {
  struct Plain : kv::vb::Object {};
  EXPECT_EQ(ErrorNumber([] { Invoke(kv::vb::ObjectPtr(), "Anything"); }), 91);
  EXPECT_EQ(ErrorNumber([] { Invoke(std::make_shared<Plain>(), "Anything"); }), 438);
}

TEST_F(DispatchTest, ForeignExceptionsBecomeAutomationErrors) {
  std::string text;
  EXPECT_EQ(ErrorNumber([&] { Invoke(obj, "Fail"); }, &text), 440);
  EXPECT_NE(text.find("Bolt.Fail"), std::string::npos) << text;
  EXPECT_NE(text.find("disk on fire"), std::string::npos) << text;
  EXPECT_EQ(ErrorNumber([&] { Invoke(obj, "Raise"); }, &text), 9);
  EXPECT_EQ(text, "Subscript out of range");
}

TEST_F(DispatchTest, MemberListDescribesArity) {
  const auto members = Bolt::Table().Describe();
  ASSERT_EQ(members.size(), 12u);
  EXPECT_EQ(members[0].name, "GB5782");
  const auto find = [&](const char* n) {
    return *std::find_if(members.begin(), members.end(), [&](const MemberInfo& m) { return m.name == n; });
  };
  EXPECT_EQ(find("Label").minArgs, 1);
  EXPECT_EQ(find("Label").maxArgs, 2);
  EXPECT_EQ(find("Count").maxArgs, -1);
  EXPECT_EQ(find("Length").kind, MemberKind::Property);
  EXPECT_TRUE(find("Length").writable);
  EXPECT_FALSE(find("Kind").writable);
}

TEST(DispatchTable, NameDeclaredTwiceIsRefused) {
  std::string text;
  EXPECT_EQ(ErrorNumber([] { Twice::Table(); }, &text), 5);
  EXPECT_NE(text.find("Twice.a"), std::string::npos) << text;
}
