#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/com/Registry.h"

using namespace kv::com;
using kv::vb::Error;

namespace {

class Application : public DispatchOf<Application> {
 public:
  static constexpr const char* kClassName = "Application";
  static void DefineMembers(ClassBuilder<Application>& c) { c.Property("Name", &Application::Name); }
  std::string Name() const { return "测试主机"; }
};

Error Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e;
  }
  ADD_FAILURE() << "no error raised";
  return Error(0, "");
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(Library, LoadsByPathCreatesAndCalls) {
  Registry reg;
  reg.LoadLibrary(KV_COM_TESTLIB);
  ASSERT_TRUE(reg.IsRegistered("KvTest.Calc"));
  auto calc = reg.CreateObject("KvTest.Calc");

  EXPECT_DOUBLE_EQ(Invoke(calc, "Add", {kv::vb::Variant(1.25), kv::vb::Variant("2")}).AsDouble(), 3.25);
  Args one{kv::vb::Variant(21.0)};
  Invoke(calc, "Twice", one);
  EXPECT_DOUBLE_EQ(one[0].AsDouble(), 42.0);
  Args two{kv::vb::Variant("左"), kv::vb::Variant("右")};
  Invoke(calc, "swap", two);
  EXPECT_EQ(two[0].AsString(), "右");
  EXPECT_EQ(two[1].AsString(), "左");
  EXPECT_EQ(GetProperty(calc, "Caption").AsString(), "计算");
  PutProperty(calc, "Caption", kv::vb::Variant("新"));
  EXPECT_EQ(GetProperty(calc, "Caption").AsString(), "新");
}

TEST(Library, ListsItsClassesWithTheLibraryFile) {
  Registry reg;
  reg.LoadLibrary(KV_COM_TESTLIB);
  const auto classes = reg.Classes();
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes[0].progId, "KvTest.Calc");
  EXPECT_EQ(classes[0].library, KV_COM_TESTLIB);
  EXPECT_EQ(classes[0].members.size(), 6u);
  ASSERT_EQ(reg.Libraries().size(), 1u);
}

TEST(Library, LoadingTwiceRegistersOnce) {
  Registry reg;
  reg.LoadLibrary(KV_COM_TESTLIB);
  EXPECT_NO_THROW(reg.LoadLibrary(KV_COM_TESTLIB));
  const auto folder = std::filesystem::path(KV_COM_TESTLIB).parent_path();
  EXPECT_NO_THROW(reg.LoadLibraries({std::filesystem::path(KV_COM_TESTLIB).filename().string()}, folder));
  EXPECT_EQ(reg.Classes().size(), 2u);
  EXPECT_EQ(reg.Libraries().size(), 1u);
}

TEST(Library, CallsBackThroughTheRegistryThatLoadedIt) {
  Registry reg;
  reg.LoadLibrary(KV_COM_TESTLIB);
  auto calc = reg.CreateObject("KvTest.Calc");
  EXPECT_EQ(Raised([&] { Invoke(calc, "HostName"); }).Number(), 429);

  ActiveObjectRegistration running(reg, "AutoCAD.Application", std::make_shared<Application>());
  EXPECT_EQ(Invoke(calc, "HostName").AsString(), "测试主机");
  EXPECT_EQ(GetProperty(Invoke(calc, "MakeHelper").AsObject(), "Name").AsString(), "helper");
}

TEST(Library, MissingFileNamesPathAndLoaderText) {
  Registry reg;
  const std::string path = std::string(KVCAD_BINARY_DIR) + "/no/such/libKvCADLib09.so";
  const auto e = Raised([&] { reg.LoadLibrary(path); });
  EXPECT_EQ(e.Number(), 53);
  EXPECT_TRUE(Contains(e.Description(), path)) << e.Description();
  EXPECT_TRUE(Contains(e.Description(), "No such file")) << e.Description();
  EXPECT_TRUE(reg.Libraries().empty());
}

TEST(Library, FileThatIsNotALibrary) {
  Registry reg;
  const std::string path = std::string(KVCAD_SOURCE_DIR) + "/tests/platform/com/TestLibrary.cpp";
  const auto e = Raised([&] { reg.LoadLibrary(path); });
  EXPECT_EQ(e.Number(), 48);
  EXPECT_TRUE(Contains(e.Description(), path)) << e.Description();
}

TEST(Library, LibraryWithoutEntryPoint) {
  Registry reg;
  const auto e = Raised([&] { reg.LoadLibrary(KV_COM_NOENTRY); });
  EXPECT_EQ(e.Number(), 453);
  EXPECT_TRUE(Contains(e.Description(), "KvRegisterClasses")) << e.Description();
  EXPECT_TRUE(Contains(e.Description(), KV_COM_NOENTRY)) << e.Description();
  EXPECT_TRUE(reg.Classes().empty());
}

TEST(Library, FailedRegistrationLeavesNoClassBehind) {
  Registry reg;
  reg.LoadLibrary(KV_COM_TESTLIB);
  const auto e = Raised([&] { reg.LoadLibrary(KV_COM_FAILINGLIB); });
  EXPECT_EQ(e.Number(), 5);
  EXPECT_TRUE(Contains(e.Description(), "settings incomplete")) << e.Description();
  EXPECT_TRUE(Contains(e.Description(), KV_COM_FAILINGLIB)) << e.Description();
  EXPECT_FALSE(reg.IsRegistered("KvFail.One"));
  EXPECT_EQ(reg.Classes().size(), 2u);
  EXPECT_EQ(reg.Libraries().size(), 1u);
}

TEST(Library, ListStopsAtTheFirstFailure) {
  Registry reg;
  const auto folder = std::filesystem::path(KV_COM_TESTLIB).parent_path();
  const auto e = Raised([&] { reg.LoadLibraries(SplitLibraryList("kv_com_testlib; KvMissing; kv_com_noentry"), folder); });
  EXPECT_EQ(e.Number(), 53);
  EXPECT_TRUE(Contains(e.Description(), "libKvMissing.so")) << e.Description();
  EXPECT_TRUE(reg.IsRegistered("KvTest.Calc"));
}
