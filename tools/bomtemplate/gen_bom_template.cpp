// Writes the export template: a new SQLite file holding the tables of the given script.
//   kv_gen_bom_template data/KvBOM.SQL <shipped>/KvCAD/DB/KvBOM模板.db
// The file is built beside the output and renamed over it; the same script gives the same bytes.
#include <filesystem>
#include <iostream>

#include "data/setup/DbSetup.h"
#include "platform/db/Connection.h"
#include "platform/os/Files.h"
#include "platform/os/Replace.h"
#include "platform/vb/Error.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kv_gen_bom_template SCRIPT OUTPUT.db\n";
    return 2;
  }
  try {
    const std::filesystem::path output(argv[2]);
    kv::os::MakeFolders(output.parent_path());
    kv::os::ReplacementFile out(output);
    {
      kv::db::Connection cn;
      cn.OpenLocalFile(out.TempPath());
      kv::dbsetup::CreateSchema(cn, argv[1]);
      cn.Close();
    }
    out.Commit();
  } catch (const kv::vb::Error& e) {
    std::cerr << "kv_gen_bom_template: " << e.Description() << "\n";
    return 1;
  }
  return 0;
}
