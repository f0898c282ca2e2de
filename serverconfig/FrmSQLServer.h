#pragma once
// The set-up form: the server, its administrator and the data folder, then one click makes
// the tablespace "KvPDM_DATA" and the catalogue "Kv信息库" with every table and seed row.
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace kv::db {
class Connection;
}

namespace SrvPrep {

struct TableScript;

// How the last click on 确定 ended, for the program's exit status.
enum class SetupOutcome { None, SetUp, Failed };
SetupOutcome LastOutcome();

class FrmSQLServer : public kv::forms::FormOf<FrmSQLServer> {
 public:
  kv::forms::Label LblIP{this, "LblIP"};
  kv::forms::TextBox TxtIP{this, "TxtIP"};
  kv::forms::Label LblUser{this, "LblUser"};
  kv::forms::TextBox TxtUser{this, "TxtUser"};
  kv::forms::Label LblPwd{this, "LblPwd"};
  kv::forms::TextBox TxtPwd{this, "TxtPwd"};
  kv::forms::Label LblDir{this, "LblDir"};
  kv::forms::TextBox TxtSQLServerDir{this, "TxtSQLServerDir"};
  kv::forms::CommandButton CmdBrowse{this, "CmdBrowse"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdExit{this, "CmdExit"};

  FrmSQLServer();

 protected:
  void Design() override;
  void Form_Load() override;

 private:
  void CmdAct_Click();
  // Returns true when the catalogue already held its tables and was left as it was.
  bool SetUpServer(const std::string& address, const std::string& user,
                   const std::string& password, const std::string& folder);
  // Runs the script's batches, in order, on the catalogue's connection.
  void Creat_Table(kv::db::Connection& cn, const TableScript& script);
};

}  // namespace SrvPrep
