#pragma once
// The library module of KvCADLib02: the core every command library keeps, and the bill of
// materials' own variables. They live as long as the library stays loaded.
#include <memory>
#include <string>
#include <vector>

#include "common/LibModule.h"
#include "services/KvObj.h"

namespace KvCADLib02 {

// One standard-part or purchased-part row read from the balloons.
struct BillRow {
  std::string F1, F2, F3, F4, F5, F6;
};

// One row of a design drawing's hole list: a hole number with its part and summed quantity.
struct HoleListEntry {
  std::string No, Code, Name, Qty, Memo, Dia;
};

struct Lib02Module : kv::libcore::LibModule {
  using LibModule::LibModule;
  // Assembly code of the drawing.
  std::string ProductCode, AsmCode, AsmSuffix;
  // The balloon being added or edited.
  std::string BalloonKind, DlgMode, StdDlgMode;
  std::string BalloonCode, BalloonName, BalloonNum, BalloonMemo, BalloonWt, BalloonMat,
      BalloonSpec, BalloonClass, BalloonType, PaintMemo;
  std::vector<std::string> StdNo, StdCode, StdName, StdSpec, StdNum, StdMemo;
  bool HaveStdRows = false;
  bool SilentRebuild = false;
  std::vector<BillRow> StdBillRows, WgBillRows;
  bool HaveWgRows = false;
  std::string CheckInPerson;

  // The check-in remembers which assembly it verified, never the password: the full code
  // (product, "-", number, "00", suffix), so another product or variant asks again.
  std::string CheckInVerified;
  std::string CheckInCode() const;
  bool IsCheckInVerified() const {
    return !CheckInVerified.empty() && CheckInVerified == CheckInCode();
  }
  void ClearCheckIn() { CheckInVerified.clear(); }

  // The hole tables' state, shared by HoleDesign and HoleGY: the drawing's code and type, the
  // dialog's mode and results, the list rows and the marks of the current command.
  std::string HoleDwgCode, HoleDwgType, HoleDlgMode;
  std::string HoleNo, HoleAsmCode, HoleAsmName, HoleQty, HoleMemo;
  std::string HoleSerial, HoleDia, HoleSort;
  bool HoleNoExists = false;
  std::vector<HoleListEntry> HoleList;
  std::vector<std::shared_ptr<kv::cad::BlockReference>> HoleRefs;

  // The typed members of this command's KvDLL.KvCAD.
  kv::services::KvCADObj Kv() const { return kv::services::KvCADObj(KvObj.Object()); }
  // Cn from KvCAD.SetCn with the DatabaseLogin, and a fresh Rs.
  void OpenDatabase();
};

Lib02Module& Lib02();

}  // namespace KvCADLib02
