#include "common/PartDialogs.h"

#include <cmath>

#include "common/PartBlock.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Conversions.h"

namespace kv::libcore {

void DataFailed(LibModule& lib, kv::forms::Form& dlg, const std::string& reason) {
  kv::forms::MsgBox(reason, kv::forms::vbCritical | kv::forms::vbOKOnly, "出错信息");
  lib.CloseCn();
  lib.DlgOK = false;
  dlg.Unload();
}

bool OpenForDialog(LibModule& lib, kv::forms::Form& dlg, const std::string& table) {
  try {
    lib.OpenCn();
    return true;
  } catch (const kv::vb::Error& e) {
    DataFailed(lib, dlg, "无法读取规格表 " + table + "：" + e.Description());
    return false;
  }
}

bool FillSizeList(LibModule& lib, kv::forms::Form& dlg, kv::forms::ComboBox& list,
                  const std::string& table, const std::string& sql,
                  const kv::db::Params& params, const std::string& whose, bool open) {
  list.Clear();
  if (open && !OpenForDialog(lib, dlg, table)) return false;
  std::vector<std::string> items;
  try {
    if (!lib.Cn) kv::vb::Raise(kv::vb::kErrObjectNotSet, "没有打开的数据库连接");
    if (!lib.Rs) lib.Rs = std::make_shared<kv::db::Recordset>();
    auto& rs = *lib.Rs;
    rs.OpenParams(sql, *lib.Cn, params);
    for (; !rs.Eof(); rs.MoveNext()) items.push_back(rs.Fields(0).Text());
    rs.Close();
  } catch (const kv::vb::Error& e) {
    DataFailed(lib, dlg, "无法读取规格表 " + table + "：" + e.Description());
    return false;
  }
  if (items.empty()) {
    DataFailed(lib, dlg, "规格表 " + table + " 中没有 " + whose + " 的规格");
    return false;
  }
  for (auto& item : items) list.AddItem(std::move(item));
  list.SetListIndex(0);
  return dlg.IsShowing();
}

bool FillLengthList(LibModule& lib, kv::forms::Form& dlg, kv::forms::ComboBox& list,
                    const std::string& table, const std::string& sql, kv::db::Params params,
                    const std::vector<std::string>& sizes, const std::string& what) {
  list.Clear();
  std::string lengthList;
  try {
    if (!lib.Cn) kv::vb::Raise(kv::vb::kErrObjectNotSet, "没有打开的数据库连接");
    for (const auto& size : sizes) params.emplace_back(kv::vb::CDbl(size));
    if (!lib.Rs) lib.Rs = std::make_shared<kv::db::Recordset>();
    auto& rs = *lib.Rs;
    rs.OpenParams(sql, *lib.Cn, params);
    const bool found = !rs.Eof();
    if (found) lengthList = rs.Fields("L").Text();
    rs.Close();
    if (!found) {
      DataFailed(lib, dlg, "规格表 " + table + " 中没有" + what + " 的长度");
      return false;
    }
  } catch (const kv::vb::Error& e) {
    DataFailed(lib, dlg, "无法读取" + what + " 的长度：" + e.Description());
    return false;
  }
  for (auto& entry : LengthEntries(lengthList)) list.AddItem(std::move(entry));
  list.SetListIndex(0);
  return true;
}

bool IsSize(const std::string& text) {
  const auto number = kv::vb::ParseNumber(text);
  return number && std::isfinite(*number) && *number > 0;
}

bool IsNumber(const std::string& text) {
  const auto number = kv::vb::ParseNumber(text);
  return number && std::isfinite(*number);
}

bool AcceptSize(const std::string& text, const std::string& box) {
  if (IsSize(text)) return true;
  kv::forms::MsgBox(box + "应为正数，请重新输入！", kv::forms::vbExclamation, "反馈信息");
  return false;
}

bool AcceptNumber(const std::string& text, const std::string& box) {
  if (IsNumber(text)) return true;
  kv::forms::MsgBox(box + "应为数字，请重新输入！", kv::forms::vbExclamation, "反馈信息");
  return false;
}

}  // namespace kv::libcore
