#pragma once
// The technical-requirement class of KvCADLib02: the numbered requirements of a drawing from
// the library of sentences, and the library itself.
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"

namespace KvCADLib02 {

class JSYQ : public kv::com::DispatchOf<JSYQ> {
 public:
  static constexpr const char* kClassName = "JSYQ";
  static void DefineMembers(kv::com::ClassBuilder<JSYQ>& c);

  void DwgJSYQ();
  void LibJSYQ();
};

// "技术要求：" and, for each entry, "\P", its number, "." and the entry with "Φ" and "°"
// written as the drawing's codes.
std::string RequirementsText(const std::vector<std::string>& entries);

// The line-spacing factors the drawing accepts.
inline constexpr double kMinLineSpacing = 0.25;
inline constexpr double kMaxLineSpacing = 4;

}  // namespace KvCADLib02

namespace kv::forms {
class Form;
class ComboBox;
class ListBox;
}  // namespace kv::forms

namespace KvCADLib02 {

// What both library dialogs do when they show: open the connection once per show and list
// the categories in table order, the first one chosen. A connection that cannot be opened is
// said and the dialog unloads; false then.
bool OpenRequirementLibrary(kv::forms::Form& dlg, kv::forms::ComboBox& kinds);
// The sentences of the chosen category in table order, shown with "Φ" and "°" when
// `showSigns`, the first one selected.
void ListRequirements(const kv::forms::ComboBox& kinds, kv::forms::ListBox& list, bool showSigns);

}  // namespace KvCADLib02
