#pragma once
// The connection strings of the two homes of the shared tables and SetCn's opening of them.
// Every value is quoted as the data layer reads it ('...' with the quote doubled), so a
// password holding ' or ; stays one value.
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/Connection.h"
#include "services/Settings.h"

namespace kv::services {

// 'text' with every ' doubled.
std::string QuoteValue(std::string_view text);
// The text itself when it holds nothing the syntax reads, else QuoteValue.
std::string PlainOrQuoted(std::string_view text);

// "Provider=SQLOLEDB.1;Password='…';Persist Security Info=True;User ID='…';Initial
// Catalog=Kv信息库;Data Source=…", with optional ADO time-outs appended (negative: none).
std::string ServerConnectionString(std::string_view userName, std::string_view password,
                                   std::string_view serverAddress, int connectTimeout = -1,
                                   int commandTimeout = -1);
// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<folder>\<product>\DB\KvCAD.mdb;Persist
// Security Info=False;Jet OLEDB:Database Password=…" (the data layer opens KvCAD.db there).
std::string LocalConnectionString(std::string_view hostFolder, std::string_view productFolder,
                                  std::string_view password);

// KvCAD.SetCn / ZnCAD.SetCn: the deployment decides which one setting is read, then the
// connection is opened; every failure is raised (5 for a setting, the data layer's for the
// database) and no connection is returned.
std::shared_ptr<db::Connection> OpenSystemDatabase(Product product, const std::string& userName,
                                                   const std::string& password);
// KvPDM.SetCn: always the server, with the time-outs of the KvPDM key (defaults 15 and 30 s).
std::shared_ptr<db::Connection> OpenPdmDatabase(const std::string& userName,
                                                const std::string& password);

inline constexpr int kDefaultConnectTimeout = 15;
inline constexpr int kDefaultCommandTimeout = 30;

}  // namespace kv::services
