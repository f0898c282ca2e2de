#pragma once
// The free search condition of the register and card searches: terms (a column, an operator
// and a value) and the joiners And, Or and Not, in the order the user added them. It shows as
// text and runs as a WHERE clause whose column names come only from the table's own column
// list and whose values travel only as parameters; the text shown is never executed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"

namespace kv::libcore {

class QueryCondition {
 public:
  enum class ItemKind { Compare, Contains, IsNull, Joiner };
  struct Item {
    ItemKind kind;
    std::string column;  // empty for a joiner
    std::string word;    // the operator, or "And", "Or", "Not"
    std::string value;   // as typed, untrimmed
  };

  // The operators in the order the dialogs list them.
  static const std::vector<std::string>& Operators();  // > >= < <= = 包含
  static const std::vector<std::string>& Joiners();    // And Or Not

  // "包含" adds a contains term; "=" with a value of blanks only a null test; the other
  // operators a comparison with the value as typed. An operator not in the list raises 5.
  void AddTerm(std::string_view column, std::string_view op, std::string_view value);
  // "And", "Or" or "Not" (else 5).
  void AddJoiner(std::string_view word);
  void Clear() { items_.clear(); }
  bool Empty() const { return items_.empty(); }
  const std::vector<Item>& Items() const { return items_; }

  // What the condition box shows: each item's text followed by a blank.
  std::string Text() const;
  // [Not ...] term, then any number of And/Or [Not ...] term.
  bool IsValid() const;
  // What the search dialogs say instead of searching ("请先输入查询条件！" for an empty
  // condition, the grammar for an invalid one), or "" when the condition can run.
  std::string Refusal() const;

  struct Sql {
    std::string where;  // for "WHERE <where>"
    kv::db::Params params;
  };
  // Raises 5 for an empty or invalid sequence and for a column the list does not hold. Values
  // are compared as text: a column that does not hold text is cast to text first.
  Sql Where(const kv::db::Dialect& dialect, const std::vector<kv::db::ColumnInfo>& columns) const;

 private:
  std::vector<Item> items_;
};

}  // namespace kv::libcore
