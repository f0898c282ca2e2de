#pragma once
// KvCADLib03.AppTool: the desk tools on the host's menus: the configured calculator, text
// editor and paint programs, the alarm, the help pages, the About box, today's notices, the
// phone book and vocabulary, and the business cards.
#include "platform/com/Dispatch.h"

namespace KvCADLib03 {

class AppTool : public kv::com::DispatchOf<AppTool> {
 public:
  static constexpr const char* kClassName = "AppTool";
  static void DefineMembers(kv::com::ClassBuilder<AppTool>& c);

  void Calc();
  void Pad();
  void MsPaint();
  void Alarm();
  void SearchWord();
  void SearchTel();
  void HelpKvCAD();
  void AboutKvCAD();
  void TodayKvCAD();
  void AddCard();
  void SeekCard_Private();
  void SeekCard_Public();
};

}  // namespace KvCADLib03
