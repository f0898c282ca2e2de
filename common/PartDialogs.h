#pragma once
// What the size dialogs of the part libraries share: filling a size list and a length list
// from a size table on the dialog's connection, the message that ends a dialog which cannot
// go on without its data, and the tests OK applies to a typed size.
#include <string>
#include <vector>

#include "common/LibModule.h"
#include "platform/db/Params.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace kv::libcore {

// Says why the dialog cannot go on under "出错信息", closes the connection and unloads the
// dialog with DlgOK clear, so the command ends without drawing.
void DataFailed(LibModule& lib, kv::forms::Form& dlg, const std::string& reason);

// Opens the dialog's connection (KvCAD.SetCn); a failure is said (DataFailed) and gives false.
bool OpenForDialog(LibModule& lib, kv::forms::Form& dlg, const std::string& table);

// Clears `list` and fills it, in the order returned, with the first column `sql` selects
// from `table` (the connection opened first when `open`), then selects the first entry.
// A table that cannot be read or holds no entry for `whose` is said (DataFailed). True
// while the dialog is still showing afterwards.
bool FillSizeList(LibModule& lib, kv::forms::Form& dlg, kv::forms::ComboBox& list,
                  const std::string& table, const std::string& sql,
                  const kv::db::Params& params, const std::string& whose, bool open);

// Clears `list` and fills it from the LengthList in column "L" of the first row `sql`
// selects: `params`, then each of `sizes` as a number. The first length is selected. `what`
// names the size in the messages ("直径 12"). False after DataFailed.
bool FillLengthList(LibModule& lib, kv::forms::Form& dlg, kv::forms::ComboBox& list,
                    const std::string& table, const std::string& sql, kv::db::Params params,
                    const std::vector<std::string>& sizes, const std::string& what);

// A size or length the drawing can be made with: any positive, finite number, listed or not.
bool IsSize(const std::string& text);
// Any finite number (an angle).
bool IsNumber(const std::string& text);

// OK's tests of a typed text: a size (IsSize) or a number (IsNumber). When it fails, says
// "<box>应为正数，请重新输入！" (or "…应为数字…") under "反馈信息" and gives false, so the
// dialog stays open.
bool AcceptSize(const std::string& text, const std::string& box);
bool AcceptNumber(const std::string& text, const std::string& box);

}  // namespace kv::libcore
