#pragma once
// The condition builder the search dialogs share: 增加条件 adds the term of the column, operator
// and value boxes; the And, Or and Not option buttons work as push buttons, each click adding its
// word; 清除条件 empties the condition; the condition box shows it after every change.
#include "common/QueryCondition.h"
#include "platform/forms/Controls.h"

namespace kv::libcore {

struct ConditionControls {
  kv::forms::ComboBox& column;
  kv::forms::ComboBox& op;
  kv::forms::TextBox& value;
  kv::forms::CommandButton& add;
  kv::forms::OptionButton& opAnd;
  kv::forms::OptionButton& opOr;
  kv::forms::OptionButton& opNot;
  kv::forms::TextBox& shown;
  kv::forms::CommandButton& clear;
};

// Wires the controls' handlers to `condition` (which must outlive the dialog's controls).
void WireConditionBuilder(QueryCondition& condition, const ConditionControls& c);

}  // namespace kv::libcore
