#include "common/ConditionBuilder.h"

namespace kv::libcore {

void WireConditionBuilder(QueryCondition& condition, const ConditionControls& c) {
  c.add.Click = [&condition, c] {
    condition.AddTerm(c.column.Text(), c.op.Text(), c.value.Text());
    c.shown.SetText(condition.Text());
  };
  const auto joiner = [&condition, c](kv::forms::OptionButton& option, const char* word) {
    return [&condition, c, &option, word] {
      // Pressed only for this click, so every click adds one joiner.
      if (!option.Value()) return;
      condition.AddJoiner(word);
      c.shown.SetText(condition.Text());
      option.SetValue(false);
    };
  };
  c.opAnd.Click = joiner(c.opAnd, "And");
  c.opOr.Click = joiner(c.opOr, "Or");
  c.opNot.Click = joiner(c.opNot, "Not");
  c.clear.Click = [&condition, c] {
    condition.Clear();
    c.shown.SetText("");
  };
}

}  // namespace kv::libcore
