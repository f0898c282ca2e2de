#include "smallparts/RivetForms.h"

namespace KvCADLib01 {

KV_SIZE_LIST_DIALOG_DEF(FrmGB867, "FrmGB867", "GB867 半圆头铆钉", "GB867_869", "GB867", "d", true, "GB867")
KV_SIZE_LIST_DIALOG_DEF(FrmGB869, "FrmGB869", "GB869 沉头铆钉", "GB867_869", "GB869", "d", true, "GB869")
KV_SIZE_LIST_DIALOG_DEF(FrmGB870, "FrmGB870", "GB870 半沉头铆钉", "GB870", "", "d", true, "GB870")

}  // namespace KvCADLib01
