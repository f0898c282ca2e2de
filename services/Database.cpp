#include "services/Database.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace kv::services {

std::string QuoteValue(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string PlainOrQuoted(std::string_view text) {
  const bool plain = text.find_first_of(";'\"=") == std::string_view::npos &&
                     (text.empty() || (text.front() != ' ' && text.back() != ' '));
  return plain ? std::string(text) : QuoteValue(text);
}

std::string ServerConnectionString(std::string_view userName, std::string_view password,
                                   std::string_view serverAddress, int connectTimeout,
                                   int commandTimeout) {
  // The quotes around password and user name are the installation's own; only the quote
  // character inside them needs doubling.
  const std::string pwd = QuoteValue(password);
  const std::string user = QuoteValue(userName);
  std::string s = "Provider=SQLOLEDB.1;Password=" + pwd +
                  ";Persist Security Info=True;User ID=" + user +
                  ";Initial Catalog=Kv信息库;Data Source=" + PlainOrQuoted(serverAddress);
  if (connectTimeout >= 0) s += ";Connect Timeout=" + std::to_string(connectTimeout);
  if (commandTimeout >= 0) s += ";Command Timeout=" + std::to_string(commandTimeout);
  return s;
}

std::string LocalConnectionString(std::string_view hostFolder, std::string_view productFolder,
                                  std::string_view password) {
  const std::string file =
      std::string(hostFolder) + "\\" + std::string(productFolder) + "\\DB\\KvCAD.mdb";
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + PlainOrQuoted(file) +
         ";Persist Security Info=False;Jet OLEDB:Database Password=" + QuoteValue(password);
}

namespace {

std::string UserKind(Product product) {
  return ReadSetting(product, kUserKindValue, kUserKindBuffer);
}

int Timeout(const char* name, int fallback) {
  const auto text = TryReadSetting(Product::KvPDM, name, kTimeoutBuffer);
  if (!text) return fallback;
  const auto n = vb::ParseNumber(*text);
  // Zero would mean waiting for ever, which is exactly what the setting is there to prevent.
  if (!n || *n < 1 || *n > 3600) return fallback;
  return static_cast<int>(*n);
}

}  // namespace

std::shared_ptr<db::Connection> OpenSystemDatabase(Product product, const std::string& userName,
                                                   const std::string& password) {
  std::string text;
  if (UserKind(product) == kPersonalUser) {
    const bool zn = product == Product::ZnCAD;
    const std::string folder =
        ReadSetting(product, zn ? kZWCADFolderValue : kAutoCADFolderValue, kFolderBuffer);
    text = LocalConnectionString(folder, zn ? "ZnCAD" : "KvCAD", LocalDatabasePassword());
  } else {
    const std::string server = ReadSetting(product, kServerAddressValue, kServerAddressBuffer);
    text = ServerConnectionString(userName, password, server);
  }
  auto cn = std::make_shared<db::Connection>();
  cn->Open(text);
  return cn;
}

std::shared_ptr<db::Connection> OpenPdmDatabase(const std::string& userName,
                                                const std::string& password) {
  const std::string server =
      ReadSetting(Product::KvPDM, kServerAddressValue, kPdmServerAddressBuffer);
  auto cn = std::make_shared<db::Connection>();
  cn->Open(ServerConnectionString(userName, password, server,
                                  Timeout(kConnectTimeoutValue, kDefaultConnectTimeout),
                                  Timeout(kCommandTimeoutValue, kDefaultCommandTimeout)));
  return cn;
}

}  // namespace kv::services
