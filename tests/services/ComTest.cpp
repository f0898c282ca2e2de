// The classes as the command libraries reach them: KvDLL loaded by path, objects created by
// ProgID, members called by name through the typed proxies.
#include <gtest/gtest.h>

#include <algorithm>

#include "Fixtures.h"
#include "platform/com/Registry.h"
#include "services/KvObj.h"

namespace {

using kv::vb::Variant;

// One registry for the process, as the host keeps one: the library loads once.
kv::com::Registry& Loaded() {
  static kv::com::Registry* registry = [] {
    auto* r = new kv::com::Registry();  // kept: objects of the library may outlive it
    r->LoadLibrary(KV_KVDLL_PATH);
    return r;
  }();
  kv::com::Registry::SetCurrent(registry);
  return *registry;
}

class ThroughCom : public ::testing::Test {
 protected:
  void SetUp() override { registry = &Loaded(); }
  void TearDown() override { kv::com::Registry::SetCurrent(nullptr); }
  kv::com::Registry* registry = nullptr;
};

TEST_F(ThroughCom, EveryClassIsRegisteredWithItsMembers) {
  struct Expect {
    const char* progId;
    std::vector<std::string> members;
  };
  const Expect expected[] = {
      {"KvDLL.KvCAD", {"Application", "SPrompt", "FPrompt", "GetAngle", "GetCorner",
                       "GetDistancePlanar", "GetEntity", "GetNumber", "GetPoint", "GetString",
                       "GetSubEntity", "GetSQLServerIP", "GetUserKind", "FQSym", "GetCompanyName",
                       "SetCn", "CreateLayer", "CreateTxtStyle", "Transfer", "ArcCos", "ArcSin",
                       "DtoR", "RtoD", "GetArcAng", "GetX", "GetY", "DrawCenLineC", "DrawHeadZ",
                       "DrawHeadC"}},
      {"KvDLL.ZnCAD", {"GetSQLServerIP", "GetUserKind", "SetCn", "CreateLayer", "CreateTxtStyle",
                       "ArcCos", "ArcSin", "DtoR", "RtoD", "GetArcAng", "DrawCenLineC", "GetX",
                       "GetY", "DrawHeadZ", "DrawHeadC", "Transfer", "FQSym", "GetCompanyName"}},
      {"KvDLL.KvPDM", {"GetSQLServerIP", "SetCn"}},
      {"KvDLL.KvPublic", {"Kv", "InStrNum", "InvInStr"}},
      {"KvDLL.KvConst", {"GetPDMVersion", "GetKvCADVersion", "GetZnCADVersion"}},
      {"KvDLL.KvFTP", {"FtpFile", "FtpDir", "MoveItem", "FTPFileIsExist"}},
  };
  const auto classes = registry->Classes();
  for (const auto& e : expected) {
    auto it = std::find_if(classes.begin(), classes.end(),
                           [&](const auto& c) { return c.progId == e.progId; });
    ASSERT_NE(it, classes.end()) << e.progId;
    std::vector<std::string> names;
    for (const auto& m : it->members) names.push_back(m.name);
    EXPECT_EQ(names, e.members) << e.progId;
  }
}

TEST_F(ThroughCom, GetPointAsTheCommandsCallIt) {
  kvtest::Host host;
  host.input->Push(kv::cad::InputAnswer::OfPoint({3, 4, 0}));
  host.input->Push(kv::cad::InputAnswer::Ending(kv::cad::InputEnd::Esc));
  auto kv = kv::services::KvCADObj::Create();
  kv.SetApplication(host.app);
  int32_t err = 64;
  Variant p = kv.GetPoint(err, Variant(), "指定插入点:");
  EXPECT_EQ(err, 1);
  EXPECT_DOUBLE_EQ(p.AsArray()[1].AsDouble(), 4);
  err = 64;
  EXPECT_TRUE(kv.GetPoint(err, Variant(), "指定插入点:").IsEmpty());
  EXPECT_EQ(err, 2);
}

TEST_F(ThroughCom, GetCornerHandsTheBasePointBack) {
  kvtest::Host host;
  host.input->Push(kv::cad::InputAnswer::OfPoint({1, 1, 0}));
  host.input->Push(kv::cad::InputAnswer::OfPoint({9, 9, 0}));
  auto kv = kv::services::KvCADObj::Create();
  kv.SetApplication(host.app);
  int32_t err = 0;
  Variant base;
  Variant corner = kv.GetCorner(err, base, "第一角点:", "对角点:");
  EXPECT_EQ(err, 1);
  ASSERT_TRUE(base.IsArray());
  EXPECT_DOUBLE_EQ(base.AsArray()[0].AsDouble(), 1);
  EXPECT_DOUBLE_EQ(corner.AsArray()[0].AsDouble(), 9);
}

TEST_F(ThroughCom, ApplicationIsWriteOnly) {
  auto kv = kv::services::KvCADObj::Create();
  EXPECT_THROW(kv::com::GetProperty(kv.Object(), "Application"), kv::vb::Error);
}

TEST_F(ThroughCom, DrawingAndTextMembers) {
  kvtest::Host host;
  auto kv = kv::services::KvCADObj::Create();
  kv.CreateLayer("CEN", host.doc);
  kv.CreateLayer("OBJ", host.doc);
  kv.CreateTxtStyle("HZ", host.doc);
  EXPECT_EQ(host.doc->Layers().Item("CEN")->Linetype(), "CENTER");
  EXPECT_EQ(host.doc->TextStyles().Item("HZ")->BigFontFile, "HZTXT.shx");
  auto blk = host.doc->GetBlocks().Add(kv::cad::Point3{0, 0, 0}, "B");
  kv.DrawCenLineC(Variant(kv::vb::Array{Variant(0.0), Variant(0.0), Variant(0.0)}), 4, blk, host.doc);
  EXPECT_EQ(blk->Count(), 2);
  // a fractional width across flats arrives as it is
  kv::com::Args args;
  args.push_back(Variant(kv::vb::Array{Variant(0.0), Variant(0.0), Variant(0.0)}));
  args.push_back(Variant(10.5));
  args.push_back(Variant(kv::vb::ObjectPtr(blk)));
  args.push_back(Variant(kv::vb::ObjectPtr(host.doc)));
  kv::com::Invoke(kv.Object(), "DrawHeadC", args);
  auto circle = std::dynamic_pointer_cast<kv::cad::Circle>(blk->Item(3));
  ASSERT_TRUE(circle);
  EXPECT_DOUBLE_EQ(circle->Radius(), 5.25);
  // the drawing model's points go as coordinate arrays
  kv.DrawHeadC(kv::cad::Point3{1, 2, 0}, 5.5, blk, host.doc);
  auto small = std::dynamic_pointer_cast<kv::cad::Circle>(blk->Item(5));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Center(), (kv::cad::Point3{1, 2, 0}));
  EXPECT_DOUBLE_EQ(small->Radius(), 2.75);
  kv.DrawCenLineC(kv::cad::Point3{1, 2, 0}, 4, blk, host.doc);
  EXPECT_EQ(blk->Count(), 8);
  kv.DrawHeadZ(kv::cad::Point3{0, 0, 0}, 3, 1, 12, 7, 1, blk, "OBJ", host.doc);
  EXPECT_EQ(blk->Count(), 15);
  EXPECT_EQ(kv.Transfer("%%c20", 0), "Φ20");
  EXPECT_DOUBLE_EQ(kv.DtoR(180), 3.14159);
  EXPECT_DOUBLE_EQ(kv.GetX(0, 2, 1, 1, 0, 0), 0);
  EXPECT_DOUBLE_EQ(kv.GetY(0, 2, 1, 1, 0, 0), 1);
  // the geometry members raise to the caller
  EXPECT_THROW(kv.GetArcAng(1, 0, 1, 5), kv::vb::Error);
}

TEST_F(ThroughCom, AProxyWithoutAnObjectIsNothing) {
  const kv::services::KvCADObj none;
  EXPECT_TRUE(none.IsNothing());
  EXPECT_FALSE(kv::services::KvCADObj::Create().IsNothing());
  try {
    none.DtoR(180);
    ADD_FAILURE() << "a call on Nothing went through";
  } catch (const kv::vb::Error& e) {
    EXPECT_EQ(e.Number(), kv::vb::kErrObjectNotSet);
  }
}

TEST_F(ThroughCom, PublicAndConst) {
  auto pub = kv::services::KvPublicObj::Create();
  EXPECT_EQ(pub.InStrNum("10/20/30", "/"), 2);
  EXPECT_EQ(pub.InvInStr("a-b-c", "-", "R"), 2);
  EXPECT_EQ(pub.Kv("D", "key", pub.Kv("E", "key", "KvCAD 2008")), "KvCAD 2008");
  auto k = kv::services::KvConstObj::Create();
  EXPECT_EQ(k.GetKvCADVersion(), "2008");
  EXPECT_EQ(k.GetZnCADVersion(), "2008");
  EXPECT_EQ(k.GetPDMVersion(), "2008");
}

class ThroughComSettings : public kvtest::SettingsTest {
 protected:
  void SetUp() override {
    kvtest::SettingsTest::SetUp();
    Loaded();
  }
  void TearDown() override {
    kv::com::Registry::SetCurrent(nullptr);
    kvtest::SettingsTest::TearDown();
  }
};

TEST_F(ThroughComSettings, SetCnGivesAConnectionTheCallerOwns) {
  const auto folder = dir.path() / "acad";
  std::filesystem::create_directories(folder / "KvCAD" / "DB");
  {
    kv::db::Connection cn;
    cn.CreateLocalFile(folder / "KvCAD" / "DB" / "KvCAD.db");
  }
  Put(kvtest::kKvCADKey, "用户类型", "个人用户");
  Put(kvtest::kKvCADKey, "AutoCAD路径", folder.string());
  auto kv = kv::services::KvCADObj::Create();
  auto cn = kv.SetCn(kv::services::DatabaseLogin{});
  EXPECT_TRUE(cn->IsOpen());
  EXPECT_EQ(kv.GetUserKind(), "个人用户");
  cn->Close();
}

}  // namespace
