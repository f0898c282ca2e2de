/*
 * Gives the bill-of-materials tests what they run in: a temporary folder with a local database, a
 * drawing application registered as the running AutoCAD, and a KvDLL.KvCAD object that hands out
 * connections and points. SetUpTestSuite builds the folder and registers the classes, SetUp makes
 * a new drawing, and Attach binds the library to it. The drawing helpers fill the library's shared
 * fields, call the real balloon functions and return what landed in the drawing. The library is
 * one object that outlives a test, so SetUp and TearDown both reset it.
 */
#include "BomFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "data/setup/DbSetup.h"
#include "drafting/bom/BOM.h"
#include "drafting/bom/FrmBJ.h"
#include "drafting/bom/FrmPart.h"
#include "drafting/bom/FrmWG.h"
#include "drafting/bom/FrmJoinBom.h"
#include "drafting/bom/FrmStructureInlib.h"
#include "platform/forms/Form.h"
#include "drafting/bom/Balloons.h"
#include "platform/dxf/Dxf.h"
#include "platform/vb/Strings.h"
#include "services/ConnectionObject.h"

namespace KvCADLib02::testing {

namespace cad = kv::cad;
namespace vb = kv::vb;

void BomKvCAD::DefineMembers(kv::com::ClassBuilder<BomKvCAD>& c) {
  c.Method("SetCn", &BomKvCAD::SetCn)
      .Method("CreateLayer", &BomKvCAD::CreateLayer)
      .Method("CreateTxtStyle", &BomKvCAD::CreateTxtStyle)
      .Method("GetUserKind", &BomKvCAD::GetUserKind)
      .Method("GetPoint", &BomKvCAD::GetPoint)
      .Property("Application", &BomKvCAD::Application, &BomKvCAD::SetApplication);
}

void BomKvCAD::Install() {
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered("KvDLL.KvCAD")) reg.Register<BomKvCAD>("KvDLL.KvCAD");
}

// Handed does not own the connections: one whose owners are all gone no longer locks and so counts
// as closed.
int BomKvCAD::OpenConnections() {
  int open = 0;
  for (const auto& w : Handed)
    if (auto cn = w.lock(); cn && cn->IsOpen()) ++open;
  return open;
}

// Ignores the credentials. With a ServerSchema set it connects to the server, otherwise it opens
// the suite's database file. The connection is noted in Handed as well as returned, which lets
// TearDown find one left open.
vb::Variant BomKvCAD::SetCn(std::string user, std::string pwd) {
  (void)user;
  (void)pwd;
  auto cn = std::make_shared<kv::db::Connection>();
  if (!ServerSchema.empty()) {
    cn->Open(ServerConnection);
    // The search path belongs to one session, so it is set again for each connection; table names
    // without a schema then resolve to ServerSchema.
    cn->Execute("SET search_path TO \"" + ServerSchema + "\"");
  } else {
    cn->OpenLocalFile(DatabaseFile);
  }
  Handed.push_back(cn);
  return vb::Variant(std::make_shared<kv::services::ConnectionObject>(cn));
}

void BomKvCAD::CreateLayer(std::string name, std::shared_ptr<cad::Document> doc) {
  if (!doc->Layers().Find(name)) doc->Layers().Add(name)->SetColor(name == "OBJ" ? 7 : 3);
}

void BomKvCAD::CreateTxtStyle(std::string name, std::shared_ptr<cad::Document> doc) {
  if (!doc->TextStyles().Find(name)) doc->TextStyles().Add(name)->Width = 0.7;
}

// Turns the input driver's answer into a code in lError: 1 for a point, 2 for Esc, 4 for a right
// click, 8 for any other end. Without a point the result is an empty Variant, so a caller has to
// look at lError first. pt becomes the base point if it holds an array and is ignored otherwise.
vb::Variant BomKvCAD::GetPoint(int32_t& lError, vb::Variant pt, std::string prompt,
                               std::string keyWords, int32_t bits) {
  (void)keyWords;
  (void)bits;
  auto app = std::dynamic_pointer_cast<cad::Application>(app_);
  if (!app) throw vb::Error(91, "KvCAD.Application 未设置");
  cad::InputQuery q;
  q.kind = cad::InputKind::Point;
  q.prompt = prompt;
  if (pt.IsArray()) q.base = cad::PointFromVariant(pt);
  const cad::InputAnswer a = app->ActiveDocument()->Utility().Request(q);
  if (a.end == cad::InputEnd::Value) {
    lError = 1;
    return cad::VariantFromPoint(a.point);
  }
  lError = a.end == cad::InputEnd::Esc ? 2 : a.end == cad::InputEnd::RightClick ? 4 : 8;
  return vb::Variant();
}

// Puts the library back to its starting state field by field. A field that tests change but that
// is left out here would carry its value into the next test. DimScale becomes 0 and has to be read
// again, which Attach does.
void ResetLibrary() {
  auto& lib = Lib02();
  lib.CloseCn();
  lib.AcadApp.reset();
  lib.AcadBound.clear();
  lib.AcadDoc.reset();
  lib.KvObj = kv::libcore::KvCADObj();
  lib.DimScale = 0;
  lib.DlgOK = false;
  lib.ProductCode.clear();
  lib.AsmCode.clear();
  lib.AsmSuffix.clear();
  lib.BalloonKind.clear();
  lib.DlgMode.clear();
  lib.StdDlgMode.clear();
  for (auto* s : {&lib.BalloonCode, &lib.BalloonName, &lib.BalloonNum, &lib.BalloonMemo,
                  &lib.BalloonWt, &lib.BalloonMat, &lib.BalloonSpec, &lib.BalloonClass,
                  &lib.BalloonType, &lib.PaintMemo, &lib.CheckInPerson, &lib.CheckInVerified})
    s->clear();
  for (auto* v : {&lib.StdNo, &lib.StdCode, &lib.StdName, &lib.StdSpec, &lib.StdNum, &lib.StdMemo})
    v->clear();
  lib.HaveStdRows = lib.SilentRebuild = lib.HaveWgRows = false;
  lib.StdBillRows.clear();
  lib.WgBillRows.clear();
}

std::filesystem::path BomTest::root_;

// The process number in the folder name keeps test programs running side by side apart, and
// remove_all clears what an earlier suite in the same process left. The database is filled and
// closed before DatabaseFile passes it on to SetCn.
void BomTest::SetUpTestSuite() {
  root_ = std::filesystem::temp_directory_path() /
          ("kv-bom-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "KvCAD" / "DB");
  const auto file = root_ / "KvCAD" / "DB" / "KvCAD.db";
  kv::dbsetup::CreateLocalDatabase(file, std::filesystem::path(KVCAD_SOURCE_DIR) / "data");
  kv::db::Connection cn;
  cn.OpenLocalFile(file);
  // Part records the own-part dialog looks up.
  cn.Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "重量", "材料", "备注", "类型", "底漆", "打腻子", "涂漆", "涂漆备注") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
             "Q517-20107", "端盖", "1.25", "HT200", "倒角C1不显示", "外购涂漆件", 1, 0, 0, "涂黑漆");
  cn.Execute(R"(INSERT INTO "零件属性" ("代号", "名称", "重量", "材料", "备注", "类型") VALUES (?, ?, ?, ?, ?, ?))",
             "Q600-10103", "借用轴", "3.5", "45", "用45钢棒改制显示", "标准件改制");
  cn.Close();
  BomKvCAD::DatabaseFile = file.string();
  // The export template as the build ships it.
  std::filesystem::copy_file(std::filesystem::path(KVCAD_BINARY_DIR) / "shipped" / "KvCAD" / "DB" /
                                 "KvBOM模板.db",
                             root_ / "KvCAD" / "DB" / "KvBOM模板.db");
  BomKvCAD::Install();
  auto& reg = kv::com::Registry::Current();
  if (!reg.IsRegistered("KvCADLib02.BOM")) reg.Register<BOM>("KvCADLib02.BOM");
  kv::dxf::Install();
}

void BomTest::SetUp() {
  ResetLibrary();
  std::filesystem::remove_all(UserData());
  std::filesystem::create_directories(UserData());
  BomKvCAD::UserKind = "个人用户";
  BomKvCAD::Handed.clear();
  app_ = cad::Application::Create(root_.string());
  doc_ = app_->NewDocument();
  input_ = std::make_shared<cad::QueueInputDriver>();
  doc_->Utility().SetInputDriver(input_);
  // The old registration has to go first, as some tests call SetUp twice. make_unique builds the
  // new one before the assignment destroys the old, so without this line two would exist at once
  // and the old one's destructor would run last.
  running_.reset();
  running_ = std::make_unique<kv::com::ActiveObjectRegistration>(
      kv::com::Registry::Current(), "AutoCAD.Application", app_);
}

void BomTest::TearDown() {
  const std::initializer_list<kv::forms::Form*> dialogs{
      &FrmPaintPart::Instance(), &FrmPart::Instance(), &FrmWGBM::Instance(), &FrmWG::Instance(),
      &FrmBJ::Instance(), &FrmStructureInlib::Instance(), &FrmJoinBom::Instance()};
  // Looked up before the forms are unloaded: a dialog left open by a failed script may still hold
  // its connection, so the connection check is skipped then and adds no second failure. The check
  // also has to come before ResetLibrary, whose CloseCn would hide a connection the library kept
  // open.
  bool leftOpen = false;
  for (kv::forms::Form* f : dialogs) leftOpen |= f->IsLoaded();
  if (!leftOpen) {
    EXPECT_EQ(BomKvCAD::OpenConnections(), 0) << "a dialog left its connection open";
  }
  // A dialog a failed script left loaded starts the next test from its design state.
  for (kv::forms::Form* f : dialogs)
    if (f->IsLoaded()) f->Unload();
  running_.reset();
  ResetLibrary();
}

// AttachCad has to run first, since the calls below are handed AcadDoc. ReadDimScale replaces the
// 0 that ResetLibrary left; balloon references are scaled by it.
void BomTest::Attach() {
  kv::libcore::AttachCad(lib());
  lib().ReadDimScale();
  const auto kv = lib().Kv();
  kv.CreateLayer("OBJ", lib().AcadDoc);
  kv.CreateLayer("BOM", lib().AcadDoc);
  kv.CreateTxtStyle("HZ", lib().AcadDoc);
}

void BomTest::Prompts(std::vector<cad::InputAnswer> answers) {
  for (auto& a : answers) input_->Push(std::move(a));
}

void BomTest::RunCommand(const std::string& method, const std::string& script) {
  Scripted(script, [&] {
    auto bom = kv::com::CreateObject("KvCADLib02.BOM");
    kv::com::Invoke(bom, method);
  });
}

// The scope lets the script answer the dialogs while body runs. Lines left over afterwards count
// as a failure: the command asked for less than the script was written for.
void BomTest::Scripted(const std::string& script, const std::function<void()>& body) {
  kv::forms::Script s(script, "test.kvs");
  kv::forms::ScriptDriver driver(s);
  kv::forms::DriverScope scope(driver, &transcript_);
  body();
  EXPECT_TRUE(s.AtEnd()) << "script lines left at line " << s.LastLine();
}

void BomTest::AddTitleBlock(const std::string& drawingCode) {
  static const char* tags[] = {"设计", "校对", "主管", "审定", "日期", "工艺", "标准", "页数", "页码",
                               "材料", "重量", "比例", "名称", "代号", "图样", "编码", "幅面"};
  // AutoCAD does not allow "/" in a block name, so 201/3 becomes ZnMXB201&3; the 代号 attribute
  // keeps the code as written.
  const std::string name = "ZnMXB" + vb::Replace(drawingCode, "/", "&");
  auto def = doc().GetBlocks().Add({0, 0, 0}, name);
  double y = 0;
  for (const char* tag : tags) {
    def->AddAttribute(3.5, cad::acAttributeModeNormal, "", {0, y, 0}, tag,
                      std::string(tag) == "代号" ? drawingCode : std::string(" "));
    y -= 5;
  }
  doc().ModelSpace()->InsertBlock({200, 0, 0}, name, 1, 1, 1, 0);
}

// Adds a definition without inserting it. The values sit in its extended data, where group code
// 1001 names the application and 1000 holds a string.
void BomTest::AddMarker(const std::string& stored, const std::vector<std::string>& values) {
  auto def = doc().GetBlocks().Add({0, 0, 0}, "ZnAsmName" + stored);
  cad::XData data{{1001, vb::Variant("ProductID")}};
  for (const auto& v : values) data.push_back({1000, vb::Variant(v)});
  def->SetXData(data);
}

// Overwrites the library's balloon fields, which keep these values after the call. The leader
// starts 20 to the left of its end and 20 below it.
std::shared_ptr<cad::BlockReference> BomTest::AddOwnBalloon(const std::string& code,
                                                            cad::Point3 end) {
  auto& l = lib();
  l.BalloonKind = "Item";
  l.BalloonCode = code;
  l.BalloonName = "零件" + code;
  l.BalloonNum = "1";
  l.BalloonMat = "45";
  l.BalloonWt = " ";
  l.BalloonMemo = " [备件数量]: ";
  l.BalloonType = "";
  const std::string name = MakeBalloonBlock(l, {end.x - 20, end.y - 20, 0}, end, "Right", "");
  return FindRef(name);
}

// f holds code, name, quantity, material, memo, weight and type in this order; at() throws if one
// is missing.
std::shared_ptr<cad::BlockReference> BomTest::AddOwnPart(const std::vector<std::string>& f,
                                                         cad::Point3 start, cad::Point3 end,
                                                         const std::string& side) {
  auto& l = lib();
  l.BalloonKind = "Item";
  l.BalloonCode = f.at(0);
  l.BalloonName = f.at(1);
  l.BalloonNum = f.at(2);
  l.BalloonMat = f.at(3);
  l.BalloonMemo = f.at(4);
  l.BalloonWt = f.at(5);
  l.BalloonType = f.at(6);
  return FindRef(MakeBalloonBlock(l, start, end, side, ""));
}

// f holds code, name, quantity, size, memo and class; the size is fourth, where AddOwnPart has the
// material.
std::shared_ptr<cad::BlockReference> BomTest::AddPurchased(const std::vector<std::string>& f,
                                                           cad::Point3 end) {
  auto& l = lib();
  l.BalloonKind = "WG";
  l.BalloonCode = f.at(0);
  l.BalloonName = f.at(1);
  l.BalloonNum = f.at(2);
  l.BalloonSpec = f.at(3);
  l.BalloonMemo = f.at(4);
  l.BalloonClass = f.at(5);
  return FindRef(MakeBalloonBlock(l, {end.x - 20, end.y - 20, 0}, end, "Right", ""));
}

std::string BomTest::AddStdGroup(const std::vector<std::vector<std::string>>& rows,
                                 cad::Point3 start, cad::Point3 end, const std::string& side) {
  auto& l = lib();
  l.BalloonKind = "BJ";
  // The order of this array fixes the columns of a row: number, name, standard, size, quantity,
  // memo. It differs from BillRow, where the standard comes before the name.
  std::vector<std::string>* lists[] = {&l.StdNo, &l.StdName, &l.StdCode, &l.StdSpec, &l.StdNum,
                                       &l.StdMemo};
  for (size_t k = 0; k < 6; ++k) {
    lists[k]->clear();
    for (const auto& r : rows) lists[k]->push_back(r.at(k));
    lists[k]->emplace_back();
  }
  return MakeStdBalloonBlocks(l, start, end, end, side, "");
}

void BomTest::Selects(std::vector<std::shared_ptr<cad::Entity>> entities) {
  input_->Push(cad::InputAnswer::OfEntities(std::move(entities)));
}

std::vector<std::string> BomTest::FirstAttributes(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : doc_->ModelSpace()->Entities()) {
    if (e->Kind() != cad::EntityKind::BlockReference || e->IsErased()) continue;
    auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    if (ref->Name().rfind(prefix, 0) == 0 && ref->HasAttributes())
      out.push_back(ref->GetAttributes()[0]->TextString());
  }
  return out;
}

std::shared_ptr<cad::BlockReference> BomTest::FindRef(const std::string& name) const {
  for (const auto& e : doc_->ModelSpace()->Entities()) {
    if (e->Kind() != cad::EntityKind::BlockReference) continue;
    auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    if (ref->Name() == name) return ref;
  }
  return nullptr;
}

std::vector<std::string> BomTest::BlockNames(const std::string& prefix) const {
  std::vector<std::string> names;
  for (const auto& b : doc_->GetBlocks())
    if (b->Name().rfind(prefix, 0) == 0) names.push_back(b->Name());
  return names;
}

std::vector<std::string> BomTest::Attributes(const cad::BlockReference& ref) const {
  std::vector<std::string> values;
  for (const auto& a : ref.GetAttributes()) values.push_back(a->TagString() + "=" + a->TextString());
  return values;
}

// Has ezdxf check the drawing in a Python process; KV_PYTHON overrides the interpreter. If the
// process cannot be started the list is empty, so a caller has to look for a line it expects and
// not for the absence of errors.
std::vector<std::string> BomTest::CheckedByEzdxf() {
  const auto path = (root_ / "checked.dxf").string();
  kv::dxf::WriteFile(*doc_, path);
  const char* python = std::getenv("KV_PYTHON");
  const std::string command = std::string(python ? python : "/usr/bin/python3") + " " +
                              KVCAD_SOURCE_DIR "/tests/tools/ezdxf_check.py --lines " + path;
  std::vector<std::string> lines;
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, out)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  ::pclose(out);
  return lines;
}

// The file is named after the running test, so a second call in the same test overwrites it. The
// result is a new document, so its contents have gone through the file.
std::shared_ptr<cad::Document> BomTest::SavedAndRead() {
  const auto path = (root_ / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".dxf")).string();
  kv::dxf::WriteFile(*doc_, path);
  auto back = cad::Document::Create();
  kv::dxf::ReadFile(*back, path);
  return back;
}

cad::InputAnswer At(double x, double y) { return cad::InputAnswer::OfPoint({x, y, 0}); }

}  // namespace KvCADLib02::testing
