#include "office/desk/CardBook.h"

#include "platform/db/Params.h"
#include "platform/os/Gbk.h"
#include "platform/registry/Store.h"

namespace KvCADLib03::desktools {

namespace reg = kv::registry;
namespace fs = std::filesystem;
namespace vb = kv::vb;

namespace {
constexpr size_t kFolderBuffer = 80;

std::string CadFolderSetting() {
  const reg::Store store(reg::Store::DefaultPath());
  const std::string key = SettingsKey();
  const auto unreadable = [&](const std::string& why) {
    return vb::Error(vb::kErrInvalidCall, "无法读取安装设置“AutoCAD路径”（[HKEY_LOCAL_MACHINE\\" + key + "]，" +
                                              store.File().string() + "）：" + why);
  };
  if (!store.KeyExists(reg::Root::LocalMachine, key)) throw unreadable("注册表项不存在");
  reg::Value value;
  if (store.TryQueryValue(reg::Key{reg::Root::LocalMachine, key}, "AutoCAD路径", value) != reg::Lookup::Found)
    throw unreadable("值不存在");
  if (value.type != reg::ValueType::String) throw unreadable("值不是文字");
  std::string text = value.text;
  if (const size_t zero = text.find('\0'); zero != std::string::npos) text.erase(zero);
  if (kv::os::GbkWidth(text) + 1 > kFolderBuffer) throw unreadable("值超过 79 个字节");
  return text;
}
}  // namespace

fs::path PrivateCardFile() {
  std::string folder = CadFolderSetting();
  for (char& c : folder)
    if (c == '\\') c = '/';
  return fs::path(folder) / "KvCAD" / "DB" / "KvCAD.db";
}

std::shared_ptr<kv::db::Connection> OpenCardBook(Lib03Module& lib, bool privateBook) {
  if (!privateBook) {
    const auto [user, pwd] = kv::libcore::DatabaseLogin(lib);
    return lib.KvObj.SetCn(user, pwd);
  }
  auto cn = std::make_shared<kv::db::Connection>();
  cn->OpenLocalFile(PrivateCardFile());
  return cn;
}

std::string Stored(const std::string& text) { return text.empty() ? " " : text; }

void InsertCard(kv::db::Connection& cn, const Card& c) {
  cn.Execute(R"(INSERT INTO "名片信息" ("录入人", "录入日期", "姓名", "性别", "职务", "职称", "单位名称", "单位地址",
"单位电话", "单位邮编", "宅电", "手机", "传真", "Mail", "类型", "备注") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
             Stored(c.lrName), c.date, c.name, c.sex, Stored(c.title), Stored(c.zc), Stored(c.dwName),
             Stored(c.dwAddress), Stored(c.dwTel), Stored(c.post), Stored(c.tel), Stored(c.mobile), Stored(c.fax),
             Stored(c.mail), c.kind, Stored(c.memo));
}

void UpdateCard(kv::db::Connection& cn, long long id, const Card& c) {
  cn.Execute(R"(UPDATE "名片信息" SET "姓名" = ?, "性别" = ?, "职务" = ?, "职称" = ?, "单位名称" = ?, "单位地址" = ?,
"单位电话" = ?, "单位邮编" = ?, "宅电" = ?, "手机" = ?, "传真" = ?, "Mail" = ?, "类型" = ?, "备注" = ? WHERE "ID" = ?)",
             c.name, c.sex, Stored(c.title), Stored(c.zc), Stored(c.dwName), Stored(c.dwAddress), Stored(c.dwTel),
             Stored(c.post), Stored(c.tel), Stored(c.mobile), Stored(c.fax), Stored(c.mail), c.kind, Stored(c.memo), id);
}

void DeleteCard(kv::db::Connection& cn, long long id) { cn.Execute(R"(DELETE FROM "名片信息" WHERE "ID" = ?)", id); }

}  // namespace KvCADLib03::desktools
