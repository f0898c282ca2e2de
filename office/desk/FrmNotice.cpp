/*
 * Shows the notices stored for the current day in a locked text box, querying the table again at
 * each activation.
 */
#include "office/desk/FrmNotice.h"

#include "office/desk/DeskModule.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"

namespace KvCADLib03 {

using namespace desktools;

FrmNotice::FrmNotice() : FormOf("FrmNotice") {}

void FrmNotice::Design() {
  SetCaption("KvCAD今日");
  Label1.SetCaption("公告牌");
  Label1.SetFontBold(true);
  TxtNotice.SetMultiLine(true);
  TxtNotice.SetLocked(true);
}

void FrmNotice::Form_Activate() {
  auto& lib = Lib03();
  // Declared outside the guarded block, so it outlives the query and is destroyed on leaving the
  // function.
  kv::libcore::CommandData closing(lib);
  // The date is text, "yyyy/mm/dd", compared as stored.
  const std::string today = kv::vb::Format(kv::vb::Today(), "yyyy/mm/dd");
  Said("无法读取公告牌", [&] {
    lib.OpenCn();
    lib.Rs->Open(R"(SELECT * FROM "公告牌" WHERE "日期" = ? ORDER BY "序")", *lib.Cn, today);
    // No rows is a normal day, not an error, and gets its own text.
    if (lib.Rs->Eof()) return TxtNotice.SetText("今日无公告！");
    std::string text;
    // The line break goes before each notice but the first, so A and B become "A\r\nB" with
    // nothing trailing.
    for (bool first = true; !lib.Rs->Eof(); lib.Rs->MoveNext(), first = false)
      text += (first ? "" : "\r\n") + lib.Rs->Fields("公告").Text();
    TxtNotice.SetText(text);
  });
}

}  // namespace KvCADLib03
