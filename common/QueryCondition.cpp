#include "common/QueryCondition.h"

#include <algorithm>

#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace kv::libcore {

namespace {
constexpr const char* kContains = "包含";

bool IsJoinerItem(const QueryCondition::Item& item, const char* word) {
  return item.kind == QueryCondition::ItemKind::Joiner && item.word == word;
}
}  // namespace

const std::vector<std::string>& QueryCondition::Operators() {
  static const std::vector<std::string> ops{">", ">=", "<", "<=", "=", kContains};
  return ops;
}

const std::vector<std::string>& QueryCondition::Joiners() {
  static const std::vector<std::string> words{"And", "Or", "Not"};
  return words;
}

void QueryCondition::AddTerm(std::string_view column, std::string_view op,
                             std::string_view value) {
  const auto& ops = Operators();
  if (std::find(ops.begin(), ops.end(), op) == ops.end())
    throw vb::Error(vb::kErrInvalidCall, "比较符\"" + std::string(op) + "\"无效");
  Item item{ItemKind::Compare, std::string(column), std::string(op), std::string(value)};
  if (op == kContains) {
    item.kind = ItemKind::Contains;
  } else if (op == "=" && vb::Trim(value).empty()) {
    item.kind = ItemKind::IsNull;
  }
  items_.push_back(std::move(item));
}

void QueryCondition::AddJoiner(std::string_view word) {
  const auto& words = Joiners();
  if (std::find(words.begin(), words.end(), word) == words.end())
    throw vb::Error(vb::kErrInvalidCall, "连接词\"" + std::string(word) + "\"无效");
  items_.push_back({ItemKind::Joiner, {}, std::string(word), {}});
}

std::string QueryCondition::Text() const {
  std::string out;
  for (const auto& item : items_) {
    switch (item.kind) {
      case ItemKind::Compare:
        out += item.column + " " + item.word + " '" + item.value + "' ";
        break;
      case ItemKind::Contains:
        out += item.column + " like  '%" + item.value + "%' ";
        break;
      case ItemKind::IsNull:
        out += item.column + " is NULL ";
        break;
      case ItemKind::Joiner:
        out += item.word + " ";
        break;
    }
  }
  return out;
}

std::string QueryCondition::Refusal() const {
  if (Empty()) return "请先输入查询条件！";
  if (!IsValid()) return "查询条件有误（条件之间须用And或Or连接，Not只能放在条件之前，条件不能以连接词结尾）！";
  return {};
}

bool QueryCondition::IsValid() const {
  bool wantTerm = true;  // at the start and after And/Or/Not a term (or a Not) must follow
  for (const auto& item : items_) {
    if (item.kind != ItemKind::Joiner) {
      if (!wantTerm) return false;
      wantTerm = false;
    } else if (IsJoinerItem(item, "Not")) {
      if (!wantTerm) return false;
    } else {
      if (wantTerm) return false;
      wantTerm = true;
    }
  }
  return !items_.empty() && !wantTerm;
}

QueryCondition::Sql QueryCondition::Where(const kv::db::Dialect& dialect,
                                          const std::vector<kv::db::ColumnInfo>& columns) const {
  if (!IsValid()) throw vb::Error(vb::kErrInvalidCall, "查询条件不完整或顺序有误");
  Sql sql;
  for (const auto& item : items_) {
    if (!sql.where.empty()) sql.where += ' ';
    if (item.kind == ItemKind::Joiner) {
      sql.where += vb::UCase(item.word);
      continue;
    }
    const auto col = std::find_if(columns.begin(), columns.end(),
                                  [&](const kv::db::ColumnInfo& c) { return c.name == item.column; });
    if (col == columns.end())
      throw vb::Error(vb::kErrInvalidCall, "没有名为\"" + item.column + "\"的字段");
    std::string expr = kv::db::Dialect::Quote(item.column);
    if (col->kind != kv::db::ColumnKind::Text)
      expr = dialect.OrderText("CAST(" + expr + " AS TEXT)");
    switch (item.kind) {
      case ItemKind::Compare:
        sql.where += "(" + expr + " " + item.word + " ?)";
        sql.params.emplace_back(item.value);
        break;
      case ItemKind::Contains:
        sql.where += "(" + dialect.Like(expr) + ")";
        sql.params.emplace_back("%" + kv::db::Dialect::LikeKeepWildcards(item.value) + "%");
        break;
      case ItemKind::IsNull:
        sql.where += "(" + kv::db::Dialect::Quote(item.column) + " IS NULL)";
        break;
      case ItemKind::Joiner:
        break;
    }
  }
  return sql;
}

}  // namespace kv::libcore
