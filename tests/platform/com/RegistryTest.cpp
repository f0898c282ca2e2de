#include <gtest/gtest.h>

#include <functional>

#include "platform/com/Registry.h"

using namespace kv::com;
using kv::vb::Error;

namespace {

class Application : public DispatchOf<Application> {
 public:
  static constexpr const char* kClassName = "Application";
  static void DefineMembers(ClassBuilder<Application>& c) { c.Property("Name", &Application::Name); }
  std::string Name() const { return "host"; }
};

class Constants : public DispatchOf<Constants> {
 public:
  static constexpr const char* kClassName = "KvConst";
  static void DefineMembers(ClassBuilder<Constants>& c) {
    c.Property("GetKvCADVersion", &Constants::Version);
  }
  std::string Version() const { return "2008"; }
};

std::string Raised(const std::function<void()>& f, int expectedNumber) {
  try {
    f();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), expectedNumber) << e.Description();
    return e.Description();
  }
  ADD_FAILURE() << "no error raised";
  return {};
}

}  // namespace

TEST(Registry, CreatesRegisteredClassesByProgIdInAnyCase) {
  Registry reg;
  reg.Register<Constants>("KvDLL.KvConst");
  for (const char* id : {"KvDLL.KvConst", "kvdll.kvconst"}) {
    auto obj = reg.CreateObject(id);
    EXPECT_EQ(GetProperty(obj, "GetKvCADVersion").AsString(), "2008");
  }
  EXPECT_NE(reg.CreateObject("KvDLL.KvConst"), reg.CreateObject("KvDLL.KvConst"));
}

TEST(Registry, UnknownProgIdIsError429NamingIt) {
  Registry reg;
  const auto text = Raised([&] { reg.CreateObject("KvCADLib04.Bolt"); }, 429);
  EXPECT_NE(text.find("\"KvCADLib04.Bolt\""), std::string::npos) << text;
}

TEST(Registry, FactoryFailures) {
  Registry reg;
  reg.Register("X.Null", [] { return kv::vb::ObjectPtr(); });
  reg.Register("X.Throws", []() -> kv::vb::ObjectPtr { throw std::runtime_error("no licence"); });
  reg.Register("X.Raises", []() -> kv::vb::ObjectPtr { throw Error(53, "File not found"); });
  EXPECT_NE(Raised([&] { reg.CreateObject("X.Null"); }, 429).find("X.Null"), std::string::npos);
  EXPECT_NE(Raised([&] { reg.CreateObject("X.Throws"); }, 429).find("no licence"), std::string::npos);
  Raised([&] { reg.CreateObject("X.Raises"); }, 53);
}

TEST(Registry, SecondRegistrationOfAProgIdIsRefused) {
  Registry reg;
  reg.Register<Constants>("KvDLL.KvConst");
  Raised([&] { reg.Register<Application>("KVDLL.KVCONST"); }, 5);
  EXPECT_EQ(GetProperty(reg.CreateObject("KvDLL.KvConst"), "GetKvCADVersion").AsString(), "2008");
}

TEST(Registry, ListsClassesAndMembersInProgIdOrder) {
  Registry reg;
  reg.Register<Constants>("KvDLL.KvConst");
  reg.Register<Application>("AutoCAD.Application");
  const auto classes = reg.Classes();
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes[0].progId, "AutoCAD.Application");
  EXPECT_EQ(classes[1].progId, "KvDLL.KvConst");
  ASSERT_EQ(classes[1].members.size(), 1u);
  EXPECT_EQ(classes[1].members[0].name, "GetKvCADVersion");
  EXPECT_TRUE(classes[1].library.empty());
}

TEST(RunningObjects, GetObjectFindsOnlyWhatTheHostRegistered) {
  Registry reg;
  reg.Register<Application>("AutoCAD.Application");  // creatable, yet never started by GetObject
  const auto text = Raised([&] { reg.GetObject("AutoCAD.Application"); }, 429);
  EXPECT_NE(text.find("AutoCAD.Application"), std::string::npos);

  auto app = std::make_shared<Application>();
  {
    ActiveObjectRegistration running(reg, "AutoCAD.Application", app);
    EXPECT_EQ(reg.GetObject("autocad.application"), app);
  }
  Raised([&] { reg.GetObject("AutoCAD.Application"); }, 429);
}

TEST(RunningObjects, RegisterReplacesAndRevokeIsQuiet) {
  Registry reg;
  auto first = std::make_shared<Application>();
  auto second = std::make_shared<Application>();
  reg.RegisterActiveObject("AutoCAD.Application", first);
  reg.RegisterActiveObject("AutoCAD.Application", second);
  EXPECT_EQ(reg.GetObject("AutoCAD.Application"), second);
  reg.RevokeActiveObject("AutoCAD.Application");
  reg.RevokeActiveObject("AutoCAD.Application");
  Raised([&] { reg.GetObject("AutoCAD.Application"); }, 429);
  Raised([&] { reg.RegisterActiveObject("AutoCAD.Application", nullptr); }, 91);
}

TEST(Registry, FreeFunctionsUseTheCurrentRegistry) {
  Registry reg;
  reg.Register<Constants>("KvDLL.KvConst");
  Raised([] { CreateObject("KvDLL.KvConst"); }, 429);
  Registry::SetCurrent(&reg);
  EXPECT_NO_THROW(CreateObject("KvDLL.KvConst"));
  Registry::SetCurrent(nullptr);
  Raised([] { CreateObject("KvDLL.KvConst"); }, 429);
}

TEST(LibraryNames, SplitAndResolve) {
  EXPECT_EQ(SplitLibraryList(" KvDLL; KvCADLib01,\nKvCADLib04 ;; "),
            (std::vector<std::string>{"KvDLL", "KvCADLib01", "KvCADLib04"}));
  EXPECT_TRUE(SplitLibraryList(" ; \n").empty());
  const struct { const char* name; const char* folder; const char* path; } cases[] = {
      {"KvDLL", "/opt/kv/lib", "/opt/kv/lib/libKvDLL.so"},
      {"libKvDLL.so", "/opt/kv/lib", "/opt/kv/lib/libKvDLL.so"},
      {"libKvDLL.so.1", "/opt/kv/lib", "/opt/kv/lib/libKvDLL.so.1"},
      {"sub/x.so", "/opt/kv/lib", "/opt/kv/lib/sub/x.so"},
      {"/abs/x.so", "/opt/kv/lib", "/abs/x.so"},
      {" KvDLL ", "", "libKvDLL.so"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveLibrary(c.name, c.folder).string(), c.path) << c.name;
  Raised([] { ResolveLibrary("  ", "/x"); }, 5);
}
