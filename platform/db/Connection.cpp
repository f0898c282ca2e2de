/*
 * Runs SQL for the program through one SOCI session, on either a SQLite file or a PostgreSQL
 * server, and turns engine failures into vb::Error. A statement passes the open check in Live and
 * reaches Impl::Run, which turns its values into slots and then uses a kept prepared statement or
 * a one-off one. Query rows are copied whole into a QueryResult, which the Recordset takes over,
 * so no cursor outlives the call. Opening must come first, and the `open` and `inTrans` flags
 * decide what is allowed afterwards. Kept statements belong to the session and must go before it
 * closes.
 */
#include "platform/db/Connection.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <list>
#include <optional>
#include <unordered_map>
#include <system_error>

#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/vb/Error.h"

namespace kv::db {
namespace {

// Used when the target gives no connect timeout of its own, that is zero or less; the command
// timeout below works the same way.
constexpr int kConnectTimeoutSeconds = 10;
constexpr int kCommandTimeoutSeconds = 300;
// How long SQLite waits for another connection's lock before it reports the file as busy.
constexpr int kBusyTimeoutMs = 5000;

// Strips the end only. The full stop goes too, because callers put the text inside sentences with
// their own punctuation.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r' || s.back() == '.'))
    s.pop_back();
  return s;
}

// The engine's own words, without SOCI's prefixes and without the secret, if one is known.
std::string EngineMessage(const std::exception& e, const std::string& secret = {}) {
  std::string msg;
  if (auto* se = dynamic_cast<const soci::soci_error*>(&e))
    msg = se->get_error_message();
  else
    msg = e.what();
  // A prefix test: rfind with position 0 can match only at the start. The cut is at the first ":
  // ", so "sqlite3_x: no such column: y" becomes "no such column: y".
  if (msg.rfind("sqlite3_", 0) == 0) {
    const auto colon = msg.find(": ");
    if (colon != std::string::npos) msg = msg.substr(colon + 2);
  }
  // An empty secret would match at every position and the loop would never end.
  if (!secret.empty()) {
    for (size_t p = msg.find(secret); p != std::string::npos; p = msg.find(secret, p))
      msg.replace(p, secret.size(), "***");
  }
  return Trimmed(msg);
}

// Fits a statement on one line of a message. The limit counts bytes: a statement of exactly 240 is
// given whole, and a longer one ends in an ellipsis.
std::string Shorten(std::string_view sql) {
  std::string s(sql.substr(0, 240));
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (sql.size() > 240) s += "…";
  return s;
}

// Quotes the SQL as the caller wrote it, with its placeholders and not the bound values. Being
// noreturn, it can end a catch block in functions that must return a value.
[[noreturn]] void StatementFailed(const std::exception& e, std::string_view sql) {
  throw vb::Error(vb::kErrAutomation,
                  "数据库语句执行失败：" + EngineMessage(e) + "（语句：" + Shorten(sql) + "）");
}

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// Day 0 of a serial is 1899-12-30, so 1.5 gives "1899-12-31 12:00:00" and 2 gives "1900-01-01".
// Dates are bound as this text on both engines.
std::string DateText(const vb::Date& d) {
  using namespace std::chrono;
  const double day = std::floor(d.serial);
  const sys_days base = sys_days(year(1899) / December / 30);
  const year_month_day ymd(base + days(static_cast<long>(day)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  std::string out = buf;
  const long secs = std::lround((d.serial - day) * 86400.0);
  // A serial at midnight keeps the date alone, with no "00:00:00" after it.
  if (secs > 0 && secs < 86400) {
    // For example 45296 seconds give 12 hours, 754 % 60 = 34 minutes and 56 seconds.
    std::snprintf(buf, sizeof buf, " %02ld:%02ld:%02ld", secs / 3600, secs / 60 % 60, secs % 60);
    out += buf;
  }
  return out;
}

// The way back from DateText: 1900-01-01 06:00 gives 2.25. In std::tm the years count from 1900
// and the months from 0, hence the two corrections.
double DateSerial(const std::tm& t) {
  using namespace std::chrono;
  const sys_days day = sys_days(year(t.tm_year + 1900) / (t.tm_mon + 1) / t.tm_mday);
  const sys_days base = sys_days(year(1899) / December / 30);
  return static_cast<double>((day - base).count()) +
         (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) / 86400.0;
}

// One bound value. SOCI binds by reference and reads at execute time, so a slot must stay
// where it is for as long as its statement lives.
struct Slot {
  // The letters are part of the statement cache key (see CacheKey), so each kind needs its own.
  enum Kind : char { kNull = 'n', kInt = 'i', kReal = 'd', kText = 's' };
  Kind kind = kNull;
  int i = 0;
  double real = 0;
  std::string text;
  // Passed to SOCI for kNull slots only, and never changed from i_null; the other kinds are bound
  // without an indicator.
  soci::indicator ind = soci::i_null;
};

// Empty and Null both leave the slot at its defaults, which bind as NULL.
Slot ToSlot(const vb::Variant& v) {
  Slot s;
  switch (v.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null:
      break;
    case vb::VarType::Boolean:
      s.kind = Slot::kInt;
      s.i = v.Get<bool>() ? 1 : 0;
      break;
    case vb::VarType::Integer:
    case vb::VarType::Long:
      s.kind = Slot::kInt;
      s.i = v.AsLong();
      break;
    case vb::VarType::Double: {
      // 3.0 is bound as the integer 3 and 3.5 as a real. The size limit keeps the cast to int in
      // range, so 2147483647.0 itself stays a real.
      const double x = v.Get<double>();
      // Whole numbers go as integers: the text forms then match CStr ("3", not "3.0").
      if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 2147483647.0) {
        s.kind = Slot::kInt;
        s.i = static_cast<int>(x);
      } else {
        s.kind = Slot::kReal;
        s.real = x;
      }
      break;
    }
    case vb::VarType::String:
      s.kind = Slot::kText;
      s.text = v.Get<std::string>();
      break;
    case vb::VarType::Date:
      s.kind = Slot::kText;
      s.text = DateText(v.Get<vb::Date>());
      break;
    default:
      // Raised while the slots are being built, before the engine has seen the statement.
      throw vb::Error(vb::kErrTypeMismatch, "类型不匹配：对象或数组不能作为数据库参数");
  }
  return s;
}

std::vector<Slot> ToSlots(const Params& params) {
  std::vector<Slot> slots;
  slots.reserve(params.size());
  for (const auto& v : params) slots.push_back(ToSlot(v));
  return slots;
}

// `slots` must not be resized afterwards.
void BindSlots(soci::statement& st, std::vector<Slot>& slots) {
  // SOCI matches the values to the placeholders by position, so the slots go in parameter order.
  for (Slot& s : slots) {
    switch (s.kind) {
      // A null still needs a typed variable to bind, so the empty text stands in and the indicator
      // marks it as NULL.
      case Slot::kNull: st.exchange(soci::use(s.text, s.ind)); break;
      case Slot::kInt: st.exchange(soci::use(s.i)); break;
      case Slot::kReal: st.exchange(soci::use(s.real)); break;
      case Slot::kText: st.exchange(soci::use(s.text)); break;
    }
  }
}

vb::Variant ReadValue(const soci::row& r, std::size_t i) {
  // Must come first, since SOCI throws when a null column is fetched as a plain value.
  if (r.get_indicator(i) == soci::i_null) return vb::Variant(vb::Null{});
  switch (r.get_properties(i).get_data_type()) {
    case soci::dt_string:
    case soci::dt_xml:
    case soci::dt_blob:
      return vb::Variant(r.get<std::string>(i));
    case soci::dt_double:
      return vb::Variant(r.get<double>(i));
    case soci::dt_integer:
      return vb::Variant(static_cast<int32_t>(r.get<int>(i)));
    case soci::dt_long_long:
      return vb::Variant(static_cast<int64_t>(r.get<long long>(i)));
    case soci::dt_unsigned_long_long:
      // Passed on as a double, which is exact for whole numbers up to 2^53.
      return vb::Variant(static_cast<double>(r.get<unsigned long long>(i)));
    case soci::dt_date:
      return vb::Variant(vb::Date{DateSerial(r.get<std::tm>(i))});
  }
  return vb::Variant(vb::Null{});
}

// The first keyword of a statement, upper-cased, after blanks, comments and '('.
std::string FirstKeyword(std::string_view sql) {
  size_t i = 0;
  while (i < sql.size()) {
    const unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c) || c == '(') {
      ++i;
    } else if (sql.compare(i, 2, "--") == 0) {
      const size_t nl = sql.find('\n', i);
      i = nl == std::string_view::npos ? sql.size() : nl + 1;
    } else if (sql.compare(i, 2, "/*") == 0) {
      const size_t e = sql.find("*/", i + 2);
      i = e == std::string_view::npos ? sql.size() : e + 2;
    } else {
      break;
    }
  }
  std::string word;
  while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
  return word;
}

// A plain search that ignores case and also hits the word inside a literal or a longer name. Such
// a false hit costs only the reuse of the statement, not its result.
bool MentionsReturning(std::string_view sql) {
  static constexpr std::string_view kWord = "RETURNING";
  // Adding on the left avoids subtracting from an unsigned size, which would wrap for a statement
  // shorter than the word.
  for (size_t i = 0; i + kWord.size() <= sql.size(); ++i) {
    size_t k = 0;
    while (k < kWord.size() &&
           std::toupper(static_cast<unsigned char>(sql[i + k])) == kWord[k])
      ++k;
    if (k == kWord.size()) return true;
  }
  return false;
}

// Keep goes through the cache, OneOff leaves the cache alone, and OneOffAndForget empties it
// before the statement runs.
enum class Reuse { Keep, OneOff, OneOffAndForget };

// Which statements are kept prepared. Only reads and plain row changes: they are what commands
// repeat, and they leave the engine with no open cursor once done (a SELECT is always read to
// its end here; one with RETURNING could stop half-way). Anything else may change what a kept
// statement means (DDL, SET search_path, PRAGMA), so it also forgets them all.
Reuse ReuseOf(std::string_view sql, bool query) {
  const std::string w = FirstKeyword(sql);
  // A SELECT run as a command has nobody to read its rows to the end, so it is not kept.
  if (w == "SELECT" || w == "WITH" || w == "VALUES")
    return query ? Reuse::Keep : Reuse::OneOff;
  if (w == "INSERT" || w == "UPDATE" || w == "DELETE")
    return MentionsReturning(sql) ? Reuse::OneOff : Reuse::Keep;
  return Reuse::OneOffAndForget;
}

// SOCI holds references to `row` and `slots`, so an instance must not move once prepared. The
// cache therefore holds it by pointer.
struct CachedStatement {
  explicit CachedStatement(soci::session& s) : st(s) {}
  std::string key;
  soci::statement st;
  soci::row row;  // queries only
  std::vector<Slot> slots;
  // SQLite's own re-preparation count as it stood just after preparing; Run compares it later to
  // notice a schema change.
  int reprepares = 0;
};

// Prepared statements of one connection, most recently used first.
class StatementCache {
 public:
  static constexpr std::size_t kCapacity = kPreparedStatementBound;

  // Returns null on a miss. A hit becomes the most recently used; splice moves the list node
  // without copying, so the iterators in `index_` stay valid.
  CachedStatement* Find(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->get();
  }
  // Expects a key that is not yet present, which Run ensures by calling Find first. With 32
  // statements kept, the 33rd pushes out the one at the tail.
  CachedStatement* Add(std::unique_ptr<CachedStatement> st) {
    if (lru_.size() >= kCapacity) Drop(std::prev(lru_.end()));
    lru_.push_front(std::move(st));
    index_[lru_.front()->key] = lru_.begin();
    return lru_.front().get();
  }
  // Destroys the statement, so the caller's pointer and anything it reached through it are dead
  // afterwards.
  void Forget(CachedStatement* st) {
    const auto it = index_.find(st->key);
    if (it != index_.end()) Drop(it->second);
  }
  void Clear() {
    while (!lru_.empty()) Drop(lru_.begin());
  }
  std::size_t Size() const { return lru_.size(); }

 private:
  using List = std::list<std::unique_ptr<CachedStatement>>;
  void Drop(List::iterator it) {
    // The index entry goes first, because its key is read from the node that the next line
    // destroys.
    index_.erase((*it)->key);
    lru_.erase(it);
  }
  List lru_;
  std::unordered_map<std::string, List::iterator> index_;
};

// For SQLite sessions only, as the cast is unchecked. SQLite recompiles a statement by itself when
// the schema has changed and counts it here; the last argument, 0, leaves the counter running.
int ReprepareCount(soci::statement& st) {
  auto* be = static_cast<soci::sqlite3_statement_backend*>(st.get_backend());
  return be && be->stmt_
             ? sqlite_api::sqlite3_stmt_status(be->stmt_, SQLITE_STMTSTATUS_REPREPARE, 0)
             : 0;
}

void IgnoreNotice(void*, const char*) {}

struct QueryResult {
  std::vector<std::string> names;
  std::vector<std::vector<vb::Variant>> rows;
};

// SQLite keeps a value that does not fit its column's type as it was written ('x' in a REAL
// column), and SOCI would read that as 0; such a value is read as its text, so using it as a
// number fails instead of drawing with 0. The statement still stands on the row just fetched.
std::optional<std::string> MisfitText(soci::statement& st, const soci::row& r, std::size_t i) {
  // Only columns that SOCI would read as numbers can misfit; the others are left to ReadValue.
  switch (r.get_properties(i).get_data_type()) {
    case soci::dt_double: case soci::dt_integer: case soci::dt_long_long: case soci::dt_unsigned_long_long: break;
    default: return std::nullopt;
  }
  auto* be = static_cast<soci::sqlite3_statement_backend*>(st.get_backend());
  if (!be || !be->stmt_) return std::nullopt;
  const int col = static_cast<int>(i);
  if (sqlite_api::sqlite3_column_type(be->stmt_, col) != SQLITE_TEXT) return std::nullopt;
  const auto* text = sqlite_api::sqlite3_column_text(be->stmt_, col);
  // Taking the length from SQLite rather than from a terminator keeps zero bytes inside the text.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite_api::sqlite3_column_bytes(be->stmt_, col)));
}

// `r` must be the row bound into `st`, and `got` the result of execute(true), which has already
// fetched the first row. Hence each turn stores a row before fetching the next. The names are
// filled in even when no row came.
void ReadAll(soci::statement& st, const soci::row& r, bool got, QueryResult& out, bool sqlite) {
  out.names.clear();
  out.rows.clear();
  for (std::size_t i = 0; i < r.size(); ++i) out.names.push_back(r.get_properties(i).get_name());
  while (got) {
    std::vector<vb::Variant> row;
    row.reserve(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      std::optional<std::string> misfit;
      // The check casts to the SQLite backend, so it must not run on PostgreSQL.
      if (sqlite && r.get_indicator(i) != soci::i_null) misfit = MisfitText(st, r, i);
      row.push_back(misfit ? vb::Variant(std::move(*misfit)) : ReadValue(r, i));
    }
    out.rows.push_back(std::move(row));
    got = st.fetch();
  }
}

[[noreturn]] void WrongCount(std::string_view sql, int wanted, std::size_t given) {
  throw vb::Error(vb::kErrInvalidCall, "语句需要 " + std::to_string(wanted) + " 个参数，给出了 " +
                                           std::to_string(given) + " 个（语句：" + Shorten(sql) + "）");
}

}  // namespace

struct Connection::Impl {
  soci::session session;
  kv::db::Engine engine = kv::db::Engine::SQLite;
  std::string description;
  bool open = false;
  // Follows BeginTrans, CommitTrans and RollbackTrans only; a BEGIN sent as an ordinary statement
  // does not set it.
  bool inTrans = false;
  // Declared after `session` so that it is destroyed before it.
  StatementCache cache;

  // An UPDATE given a text and an integer gets "xsi|UPDATE ...". The kinds belong in the key
  // because a prepared statement is bound to variables of fixed types, and the first letter
  // because only queries have a row bound. One letter per value also means that a hit has the
  // right number of parameters.
  static std::string CacheKey(char use, const std::vector<Slot>& slots, std::string_view sql) {
    std::string key;
    key.reserve(sql.size() + slots.size() + 2);
    key += use;
    for (const Slot& s : slots) key += static_cast<char>(s.kind);
    key += '|';
    key += sql;
    return key;
  }

  // Prepares a statement to keep, its parameters bound to slots it owns.
  std::unique_ptr<CachedStatement> Prepare(std::string key, const std::string& text,
                                           std::vector<Slot> slots, bool query) {
    auto c = std::make_unique<CachedStatement>(session);
    c->key = std::move(key);
    // The slots must be in their final place before BindSlots takes references to them.
    c->slots = std::move(slots);
    if (query) c->st.exchange(soci::into(c->row));
    BindSlots(c->st, c->slots);
    c->st.alloc();
    c->st.prepare(text, soci::details::st_repeatable_query);
    c->st.define_and_bind();
    // Taken as the baseline here, so that only later re-preparations count as a schema change.
    if (engine == kv::db::Engine::SQLite) c->reprepares = ReprepareCount(c->st);
    return c;
  }

  // Not kept for reuse, so no named server statement: on PostgreSQL that saves the PREPARE
  // and DEALLOCATE round trips and leaves one PQexecParams.
  long long CommandOnce(const std::string& text, std::vector<Slot>& slots) {
    soci::statement st(session);
    BindSlots(st, slots);
    st.alloc();
    st.prepare(text, soci::details::st_one_time_query);
    st.define_and_bind();
    st.execute(true);
    return st.get_affected_rows();
  }

  void QueryOnce(const std::string& text, std::vector<Slot>& slots, QueryResult& out) {
    soci::row r;
    soci::statement st(session);
    st.exchange(soci::into(r));
    BindSlots(st, slots);
    st.alloc();
    st.prepare(text, soci::details::st_one_time_query);
    st.define_and_bind();
    const bool got = st.execute(true);
    ReadAll(st, r, got, out, engine == kv::db::Engine::SQLite);
  }

  // A kept PostgreSQL statement whose tables another connection altered fails once with this;
  // outside a transaction the statement is simply prepared afresh.
  bool StalePlan(const std::exception& e) const {
    // Inside a transaction a retry would be useless, as PostgreSQL refuses further statements
    // after an error until the rollback.
    return engine == kv::db::Engine::PostgreSQL && !inTrans &&
           Contains(EngineMessage(e), "cached plan must not change result type");
  }

  // Runs `sql` with its parameters; fills `out` for a query, returns the rows affected for a
  // command.
  long long Run(std::string_view sql, const Params& params, QueryResult* out) {
    std::vector<Slot> slots = ToSlots(params);
    const Reuse reuse = ReuseOf(sql, out != nullptr);
    std::string key;
    CachedStatement* c = nullptr;
    if (reuse == Reuse::Keep) {
      key = CacheKey(out ? 'q' : 'x', slots, sql);
      c = cache.Find(key);
    }
    std::string text;
    // A hit needs neither translation nor a count check: the same text with as many values was
    // checked when it was first prepared.
    if (!c) {
      TranslatedSql q = TranslatePlaceholders(sql);
      if (q.parameters != static_cast<int>(params.size())) WrongCount(sql, q.parameters, params.size());
      text = std::move(q.text);
    }
    try {
      if (reuse != Reuse::Keep) {
        // Done before running, so the kept statements are gone even if this one then fails.
        if (reuse == Reuse::OneOffAndForget) cache.Clear();
        if (!out) return CommandOnce(text, slots);
        QueryOnce(text, slots, *out);
        return 0;
      }
      if (c) {
        // Assigns into the existing slots instead of replacing the vector, because the statement
        // is bound to their addresses.
        for (std::size_t i = 0; i < slots.size(); ++i) c->slots[i] = std::move(slots[i]);
      } else {
        // If Prepare throws, nothing has been added and `c` is still null, so the handler below
        // reports the error without a retry.
        c = cache.Add(Prepare(std::move(key), text, std::move(slots), out != nullptr));
      }
      const bool got = c->st.execute(true);
      if (!out) return c->st.get_affected_rows();
      if (engine == kv::db::Engine::SQLite && ReprepareCount(c->st) != c->reprepares) {
        // The schema changed under the kept statement, so the row shape it described may be
        // wrong: read once afresh and prepare again next time.
        std::vector<Slot> again = c->slots;
        cache.Forget(c);
        // Keeps the handlers below from touching the destroyed statement if the second read fails.
        c = nullptr;
        QueryOnce(TranslatePlaceholders(sql).text, again, *out);
        return 0;
      }
      ReadAll(c->st, c->row, got, *out, engine == kv::db::Engine::SQLite);
      return 0;
    } catch (const vb::Error&) {
      if (c) cache.Forget(c);
      throw;
    } catch (const std::exception& e) {
      // Null for a one-off statement or a failed preparation, neither of which can hold a stale
      // plan.
      if (!c) StatementFailed(e, sql);
      std::vector<Slot> again = c->slots;
      // A kept statement is dropped after any failure, such as a broken constraint, and not only
      // when its plan is stale. The values are saved first for the retry.
      cache.Forget(c);
      if (!StalePlan(e)) StatementFailed(e, sql);
      try {
        const std::string fresh = TranslatePlaceholders(sql).text;
        if (!out) return CommandOnce(fresh, again);
        QueryOnce(fresh, again, *out);
        return 0;
      } catch (const std::exception& e2) {
        StatementFailed(e2, sql);
      }
    }
  }

  void OpenSqlite(const std::string& path) {
    // SOCI's SQLite backend reads a text containing "=" as a list of options, not as a file name.
    if (path.find('=') != std::string::npos)
      throw vb::Error(vb::kErrInvalidCall,
                      "本地数据库文件的路径中不能含有“=”：" + path + "。请把数据库放到其他文件夹。");
    std::string target = path;
    // A relative "data/a.db" becomes "./data/a.db"; a path from the root is passed unchanged.
    if (target.empty() || target[0] != '/') target = "./" + target;  // never read as a URI
    try {
      session.open(soci::sqlite3, target);
      session << "PRAGMA busy_timeout = " + std::to_string(kBusyTimeoutMs);
      int n = 0;
      // SQLite does not read a file when opening it, so a file of another format shows itself only
      // at this first query.
      session << "SELECT count(*) FROM sqlite_master", soci::into(n);  // is it a database?
    } catch (const std::exception& e) {
      const std::string msg = EngineMessage(e);
      // Ignored so that the first error is the one reported.
      try { session.close(); } catch (...) {}
      throw vb::Error(vb::kErrAutomation,
                      "无法打开本地数据库文件 " + path + "：" + msg +
                          "。请检查文件的读写权限，或运行 kvcad setup 重新创建本地数据库。");
    }
    engine = kv::db::Engine::SQLite;
    description = path;
    // Set last, so Live refuses statements until every step has succeeded.
    open = true;
  }
};

Connection::Connection() : impl_(std::make_unique<Impl>()) {}
// An exception must not leave a destructor, so a failure while closing is dropped.
Connection::~Connection() {
  try {
    Close();
  } catch (...) {
  }
}

// The gate for everything that needs an open session. `what` names the attempted action and
// completes the sentence of the error message.
Connection::Impl& Connection::Live(const char* what) {
  if (!impl_->open)
    throw vb::Error(3704, std::string("连接已关闭，不能") + what + "。");
  return *impl_;
}

void Connection::Open(std::string_view connectionString) {
  if (impl_->open) throw vb::Error(3705, "连接已经打开。");
  Open(ParseTarget(connectionString));
}

void Connection::Open(ConnectionTarget t) {
  if (impl_->open) throw vb::Error(3705, "连接已经打开。");
  if (t.engine == kv::db::Engine::SQLite) {
    std::error_code ec;
    // Opening would create a missing file, so the check comes first. With an error code, exists()
    // returns false instead of throwing, and a path that cannot be examined is reported as
    // missing.
    if (!std::filesystem::exists(t.path, ec))
      throw vb::Error(vb::kErrFileNotFound,
                      "本地数据库文件不存在：" + t.path +
                          "。请检查设置“AutoCAD路径”，或运行 kvcad setup 创建本地数据库。");
    impl_->OpenSqlite(t.path);
    return;
  }
  const std::string where = t.host + ":" + std::to_string(t.port) + "/" + t.database;
  try {
    impl_->session.open(soci::postgresql,
                        LibpqConnectString(t, t.connectTimeoutSeconds > 0 ? t.connectTimeoutSeconds
                                                                          : kConnectTimeoutSeconds));
  } catch (const std::exception& e) {
    // Server text can repeat parts of the login, so the password is replaced in it before it
    // enters any message.
    const std::string msg = EngineMessage(e, t.password);
    std::string what, fix;
    // Sorted by phrases in the message text, first match wins: `role "u" does not exist` is a
    // refused login, while `database "d" does not exist` goes to the next branch. Text in any
    // other wording ends in the general case.
    if (Contains(msg, "password authentication failed") || Contains(msg, "authentication failed") ||
        Contains(msg, "no password supplied") || (Contains(msg, "role") && Contains(msg, "does not exist"))) {
      what = "数据库服务器拒绝了登录（用户“" + t.user + "”）";
      fix = "请检查数据库登录名和密码的设置";
    } else if (Contains(msg, "database") && Contains(msg, "does not exist")) {
      what = "数据库服务器上没有数据库“" + t.database + "”";
      fix = "请先在服务器上创建数据库，或检查数据库名";
    } else if (Contains(msg, "could not translate host name") || Contains(msg, "Connection refused") ||
               Contains(msg, "timeout expired") || Contains(msg, "could not connect") ||
               Contains(msg, "No route to host") || Contains(msg, "Network is unreachable")) {
      what = "无法连接数据库服务器 " + t.host + ":" + std::to_string(t.port);
      fix = "请检查设置“SQLServer服务器IP地址”、服务器是否已启动以及网络是否连通";
    } else {
      what = "无法打开服务器数据库 " + where;
      fix = "请检查服务器地址、数据库名和登录设置";
    }
    t.password.assign(t.password.size(), '\0');
    throw vb::Error(vb::kErrAutomation, what + "：" + msg + "。" + fix + "。");
  }
  t.password.assign(t.password.size(), '\0');
  // The server's NOTICEs ("relation ... already exists, skipping") are not for the user, and
  // libpq would print them on stderr.
  if (auto* be = static_cast<soci::postgresql_session_backend*>(impl_->session.get_backend()))
    PQsetNoticeProcessor(be->conn_, IgnoreNotice, nullptr);
  // PostgreSQL takes the value in milliseconds, so the default of 300 seconds is sent as 300000.
  const int commandSeconds = t.commandTimeoutSeconds > 0 ? t.commandTimeoutSeconds : kCommandTimeoutSeconds;
  impl_->session << "SET statement_timeout = " + std::to_string(commandSeconds * 1000);
  impl_->engine = kv::db::Engine::PostgreSQL;
  impl_->description = where;
  impl_->open = true;
}

void Connection::OpenLocalFile(const std::filesystem::path& path) {
  if (impl_->open) throw vb::Error(3705, "连接已经打开。");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    throw vb::Error(vb::kErrFileNotFound, "本地数据库文件不存在：" + path.string() +
                                              "。请运行 kvcad setup 创建本地数据库。");
  impl_->OpenSqlite(path.string());
}

// Relies on SQLite creating a missing file on opening; the check before it keeps an existing
// database from being opened as a new one.
void Connection::CreateLocalFile(const std::filesystem::path& path) {
  if (impl_->open) throw vb::Error(3705, "连接已经打开。");
  std::error_code ec;
  if (std::filesystem::exists(path, ec))
    throw vb::Error(58, "文件已存在：" + path.string() + "，不会覆盖已有的数据库。");
  impl_->OpenSqlite(path.string());
}

// Does nothing on a closed connection, so the destructor may call it again. The order matters:
// roll back, drop the kept statements, then close the session they belong to.
void Connection::Close() {
  if (!impl_->open) return;
  if (impl_->inTrans) {
    // A failed rollback, for instance on a lost link, must not stop the closing.
    try {
      impl_->session.rollback();
    } catch (...) {
    }
    impl_->inTrans = false;
  }
  impl_->cache.Clear();  // its statements belong to this session
  impl_->open = false;
  impl_->session.close();
}

int Connection::State() const { return impl_->open ? kStateOpen : kStateClosed; }
// The engine and the description keep their last values after Close; before the first opening the
// engine reads as SQLite.
kv::db::Engine Connection::Engine() const { return impl_->engine; }
const std::string& Connection::Description() const { return impl_->description; }

long long Connection::ExecuteParams(std::string_view sql, const Params& params) {
  // The null result pointer is what tells Run that this is a command and not a query.
  return Live("执行语句").Run(sql, params, nullptr);
}

void Connection::BeginTrans() {
  Impl& im = Live("开始事务");
  if (im.inTrans) throw vb::Error(vb::kErrInvalidCall, "事务已经开始，不能嵌套。");
  try {
    im.session.begin();
  } catch (const std::exception& e) {
    StatementFailed(e, "BEGIN");
  }
  // Set only once the engine has accepted the BEGIN, so a failure leaves nothing to roll back.
  im.inTrans = true;
}

void Connection::CommitTrans() {
  Impl& im = Live("提交事务");
  if (!im.inTrans) throw vb::Error(vb::kErrInvalidCall, "没有进行中的事务。");
  try {
    im.session.commit();
  } catch (const std::exception& e) {
    // After a failed commit the transaction counts as over. The rollback is tried and its own
    // error ignored, so the caller sees why the commit failed, and a Transaction guard finds
    // nothing left to undo.
    im.inTrans = false;
    try { im.session.rollback(); } catch (...) {}
    StatementFailed(e, "COMMIT");
  }
  im.inTrans = false;
}

void Connection::RollbackTrans() {
  Impl& im = Live("回滚事务");
  if (!im.inTrans) throw vb::Error(vb::kErrInvalidCall, "没有进行中的事务。");
  // Cleared before the attempt, so even a failed rollback leaves the connection outside a
  // transaction and the call is not repeated by a guard.
  im.inTrans = false;
  try {
    im.session.rollback();
  } catch (const std::exception& e) {
    StatementFailed(e, "ROLLBACK");
  }
}

std::string Connection::QuoteLiteral(std::string_view text) {
  Impl& im = Live("引用文本");
  if (text.find('\0') != std::string_view::npos)
    throw vb::Error(vb::kErrInvalidCall, "文本中含有零字节，不能写入语句。");
  if (im.engine == kv::db::Engine::SQLite) {
    std::string out = "'";
    for (char c : text) {
      // Doubling the quote is the only escape in an SQLite literal: O'Brien becomes 'O''Brien'.
      if (c == '\'') out += '\'';
      out += c;
    }
    return out + "'";
  }
  auto* be = static_cast<soci::postgresql_session_backend*>(im.session.get_backend());
  // The result already has its quotes and belongs to libpq's allocator, so it is copied and
  // released with PQfreemem. Null means failure, with the reason in the connection's error
  // message.
  char* quoted = PQescapeLiteral(be->conn_, text.data(), text.size());
  if (!quoted)
    throw vb::Error(vb::kErrInvalidCall, "文本不能写入语句：" + Trimmed(PQerrorMessage(be->conn_)));
  std::string out = quoted;
  PQfreemem(quoted);
  return out;
}

std::size_t Connection::PreparedStatementCount() const { return impl_->cache.Size(); }

bool Connection::InTransaction() const { return impl_->open && impl_->inTrans; }

std::vector<ColumnInfo> Connection::Columns(std::string_view table) {
  Impl& im = Live("读取表结构");
  Recordset rs;
  // Both queries return `name` and `type` in table order, so one loop serves both engines. In the
  // PostgreSQL one to_regclass gives NULL for an unknown table, which yields no rows instead of an
  // error.
  if (im.engine == kv::db::Engine::SQLite)
    rs.Open("SELECT name, type FROM pragma_table_info(?) ORDER BY cid", *this, table);
  else
    rs.Open("SELECT attname::text AS name, format_type(atttypid, atttypmod) AS type "
            "FROM pg_attribute WHERE attrelid = to_regclass(quote_ident(?)) "
            "AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
            *this, table);
  std::vector<ColumnInfo> out;
  for (; !rs.Eof(); rs.MoveNext()) {
    ColumnInfo c;
    c.name = rs.Fields("name").Text();
    std::string type = rs.Fields("type").Text();
    // SQLite returns a type as it was written in the table definition, so "VARCHAR(20)" must be
    // lowered before the search for "char" can find it. A type that matches no test keeps the kind
    // Other.
    for (char& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (type.find("int") != std::string::npos)
      c.kind = ColumnKind::Integer;
    else if (type.find("double") != std::string::npos || type.find("real") != std::string::npos ||
             type.find("float") != std::string::npos || type.find("numeric") != std::string::npos)
      c.kind = ColumnKind::Real;
    else if (type.find("text") != std::string::npos || type.find("char") != std::string::npos)
      c.kind = ColumnKind::Text;
    out.push_back(std::move(c));
  }
  // Neither query fails for an unknown table; having no columns is the only sign of it.
  if (out.empty())
    throw vb::Error(vb::kErrAutomation, "数据表“" + std::string(table) + "”不存在。");
  return out;
}

std::vector<std::string> Connection::ColumnNames(std::string_view table) {
  std::vector<std::string> names;
  for (auto& c : Columns(table)) names.push_back(std::move(c.name));
  return names;
}

// The answer is whether the query returned a row; an unknown name gives none on either engine and
// raises nothing.
bool Connection::TableExists(std::string_view table) {
  Impl& im = Live("读取表结构");
  Recordset rs;
  if (im.engine == kv::db::Engine::SQLite)
    rs.Open("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", *this, table);
  else
    rs.Open("SELECT 1 WHERE to_regclass(quote_ident(?)) IS NOT NULL", *this, table);
  return !rs.Eof();
}

Transaction::~Transaction() {
  // The connection may have left the transaction already, through an explicit rollback, Close or a
  // failed commit, and RollbackTrans would then raise an error.
  if (done_ || !cn_.InTransaction()) return;
  try {
    cn_.RollbackTrans();
  } catch (...) {
  }
}

void Transaction::Commit() {
  cn_.CommitTrans();
  // Reached only if the commit succeeded; on failure CommitTrans has already ended the transaction
  // itself.
  done_ = true;
}

// ---- Recordset reading lives here, beside the session it uses.

void Recordset::OpenParams(std::string_view sql, Connection& cn, const Params& params) {
  Close();
  QueryResult result;
  cn.Live("打开记录集").Run(sql, params, &result);
  MutableNames() = std::move(result.names);
  MutableRows() = std::move(result.rows);
  pos_ = 0;
  open_ = true;
}

}  // namespace kv::db
