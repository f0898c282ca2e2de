/*
 * Defines the four pin dialogs from one macro; GB117, GB118 and GB119 share a size table and are
 * told apart by their kind.
 */
#include "smallparts/PinForms.h"

namespace KvCADLib01 {

KV_SIZE_LIST_DIALOG_DEF(FrmGB117, "FrmGB117", "GB117 圆锥销", "GB117_118_119", "GB117", "d", true, "GB117")
KV_SIZE_LIST_DIALOG_DEF(FrmGB118, "FrmGB118", "GB118 内螺纹圆锥销", "GB117_118_119", "GB118", "d", true, "GB118")
KV_SIZE_LIST_DIALOG_DEF(FrmGB119, "FrmGB119", "GB119 圆柱销", "GB117_118_119", "GB119", "d", true, "GB119")
KV_SIZE_LIST_DIALOG_DEF(FrmGB878, "FrmGB878", "GB878 螺纹圆柱销", "GB878", "", "d", true, "GB878")

}  // namespace KvCADLib01
