/*
 * Edits the command-to-layer table in a list and copies it into the shared DeskState when the user
 * confirms. Form_Activate and the import button both fill the list through LoadLayerFile, the
 * other buttons change rows or export them. Nothing reaches Desk() before CmdAct_Click, so closing
 * the form any other way leaves the table in force as it was. Failed loads and exports, a
 * cancelled import and a missing selection clear "启用" through Failed, and the user must tick it
 * again before confirming turns the layers on.
 */
#include "office/desk/FrmAutoLayer.h"

#include "office/desk/AutoLayerFile.h"
#include "office/desk/DeskModule.h"
#include "platform/os/Files.h"
#include "platform/os/Shipped.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
namespace vb = kv::vb;
namespace fs = std::filesystem;
using namespace desktools;

namespace {
// Goes through AcadApp, so the application must be bound before the form is activated or exports.
std::string CadFolder() { return Lib03().AcadApp->Path(); }
}  // namespace

FrmAutoLayer::FrmAutoLayer() : FormOf("FrmAutoLayer") {
  CmdAdd.Click = [this] { CmdAdd_Click(); };
  CmdEdit.Click = [this] { CmdEdit_Click(); };
  CmdDel.Click = [this] { CmdDel_Click(); };
  CmdDelAll.Click = [this] { LstAutoLayer.ClearItems(); };
  CmdInput.Click = [this] { CmdInput_Click(); };
  CmdOut.Click = [this] { CmdOut_Click(); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  LstAutoLayer.ItemClick = [this](forms::ListItem& item) {
    // Clicking a row copies it into the boxes, ready for CmdEdit_Click to write back; SubItem(1)
    // is the second column.
    TxtCmd.SetText(item.Text());
    TxtLayer.SetText(item.SubItem(1));
  };
}

void FrmAutoLayer::Design() {
  SetCaption("自动分层");
  SetStartUpPosition(forms::vbStartUpScreen);
  ChkAutoLayer.SetCaption("启用");
  Label1.SetCaption("当前设置");
  LstAutoLayer.SetWidth(3600);
  LstAutoLayer.AddColumn("", "命令", 1800);
  LstAutoLayer.AddColumn("", "层名", 1800);
  Label2.SetCaption("命令");
  Label3.SetCaption("层名");
  CmdAdd.SetCaption("添加设置");
  CmdEdit.SetCaption("编辑设置");
  CmdDel.SetCaption("清除设置");
  CmdDelAll.SetCaption("全部清除");
  CmdInput.SetCaption("导入");
  CmdOut.SetCaption("导出");
  CmdAct.SetCaption("确定");
  // A new dialog object drops a file name chosen earlier, and the filter too, so the filter is set
  // after it.
  ComDlg = forms::CommonDialog{};
  ComDlg.Filter = "数据文件（*.txt）|*.txt";
  SetTabOrder({&ChkAutoLayer, &LstAutoLayer, &TxtCmd, &TxtLayer, &CmdAdd, &CmdEdit, &CmdDel, &CmdDelAll,
               &CmdInput, &CmdOut, &CmdAct});
}

void FrmAutoLayer::Form_Activate() {
  // Ticked before loading, because a failure further down clears it; in the other order a failed
  // load would end up ticked.
  ChkAutoLayer.SetValue(forms::vbChecked);
  // Always the default table, not the one in force: the table lives in memory only.
  fs::path file;
  const bool found = Said("无法读取默认的自动分层设置", [&] {
    file = kv::os::InstalledFile(CadFolder() + "\\KvCAD\\Demo\\AutoLayer.txt");
  });
  if (!found) {
    // LoadLayerFile is not reached on this way, so rows from an earlier activation are removed
    // here.
    LstAutoLayer.ClearItems();
    return Failed();
  }
  LoadLayerFile(file);
}

void FrmAutoLayer::AddRow(const std::string& command, const std::string& layer) {
  // Appends without looking at the rows already there, so the same command can stand in two rows.
  LstAutoLayer.AddItem(command).SetSubItem(1, layer);
}

bool FrmAutoLayer::LoadLayerFile(const fs::path& file) {
  // Emptied before the read: an unreadable file leaves an empty list, not the rows of the previous
  // table.
  LstAutoLayer.ClearItems();
  LayerFileRead read;
  if (!Said("无法读取自动分层设置文件 " + file.string(), [&] { read = ReadLayerFile(file); })) {
    Failed();
    return false;
  }
  for (const auto& e : read.entries) AddRow(e.command, e.layer);
  if (read.problemLine == 0) return true;
  Failed();
  Feedback("自动分层设置文件 " + file.string() + " 第 " + std::to_string(read.problemLine) +
           " 行不能使用（" + read.problem + "），只读入了它前面的设置。");
  return false;
}

// Both boxes filled and their texts usable as an entry; says why not for a name.
bool FrmAutoLayer::BoxesUsable() {
  if (TxtCmd.Text().empty() || TxtLayer.Text().empty()) return false;
  if (const std::string why = LayerEntryProblem({TxtCmd.Text(), TxtLayer.Text()}); !why.empty()) {
    Feedback(why);
    return false;
  }
  return true;
}

void FrmAutoLayer::CmdAdd_Click() {
  // BoxesUsable refuses empty boxes silently, so adding gives its own message first; CmdEdit_Click
  // just returns on them.
  if (TxtCmd.Text().empty() || TxtLayer.Text().empty()) return Feedback("命令/层名都不得为空！");
  if (!BoxesUsable()) return;
  AddRow(TxtCmd.Text(), TxtLayer.Text());
}

void FrmAutoLayer::CmdEdit_Click() {
  forms::ListItem* row = LstAutoLayer.SelectedItem();
  if (!row) return Failed();
  if (TxtCmd.Text().empty() || TxtLayer.Text().empty()) return;
  if (!BoxesUsable()) return;
  row->SetText(TxtCmd.Text());
  row->SetSubItem(1, TxtLayer.Text());
}

void FrmAutoLayer::CmdDel_Click() {
  forms::ListItem* row = LstAutoLayer.SelectedItem();
  if (!row) {
    Failed();
    forms::MsgBox("没有选中要清除的设置。");
    return;
  }
  LstAutoLayer.RemoveItem(row->Index());
}

void FrmAutoLayer::CmdInput_Click() {
  // Stays false both when the dialog raises and when it is cancelled; either way the list is kept
  // and only "启用" is cleared.
  bool chosen = false;
  Said("无法显示文件对话框", [&] {
    ComDlg.ShowOpen();
    chosen = ComDlg.Chosen();
  });
  if (!chosen) return Failed();
  LoadLayerFile(fs::path(ComDlg.FileName));
}

void FrmAutoLayer::CmdOut_Click() {
  const fs::path file = kv::os::InstalledName(CadFolder() + "\\KvCAD\\用户数据\\UserLayerSet.txt");
  // The folder is not created here; its absence is reported before any question about replacing.
  if (!kv::os::FolderExists(file.parent_path())) {
    Failed();
    return Feedback("用户数据文件夹 " + file.parent_path().string() + " 不存在，不能导出。", "出错信息");
  }
  // Keeping the existing file is a choice, not a failure, so "启用" stays as it is.
  if (kv::os::FileExists(file) &&
      forms::MsgBox("文件 " + file.string() + " 已经存在，要替换它吗？",
                    forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2, "导出自动分层设置") != forms::vbYes)
    return;
  std::vector<AutoLayerEntry> rows;
  // List rows count from 1, so the last index is ItemCount itself.
  for (int i = 1; i <= LstAutoLayer.ItemCount(); ++i)
    rows.push_back({LstAutoLayer.Item(i).Text(), LstAutoLayer.Item(i).SubItem(1)});
  if (!Said("不能导出自动分层设置", [&] { WriteLayerFile(file, rows); })) return Failed();
  Notice("导出完毕！\r\n导出文件为：" + file.string(), "导出自动分层设置");
}

void FrmAutoLayer::CmdAct_Click() {
  auto& lib = Desk();
  if (ChkAutoLayer.Value() == forms::vbChecked) {
    std::vector<AutoLayerEntry> table;
    for (int i = 1; i <= LstAutoLayer.ItemCount(); ++i)
      table.push_back({LstAutoLayer.Item(i).Text(), LstAutoLayer.Item(i).SubItem(1)});
    // The whole table is replaced before the switch goes on. Without the tick only the switch
    // changes, and the earlier table stays in memory.
    lib.AutoLayerTable = std::move(table);
    lib.AutoLayerOn = true;
  } else {
    lib.AutoLayerOn = false;
  }
  Unload();
}

}  // namespace KvCADLib03
