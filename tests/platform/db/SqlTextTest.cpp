#include <gtest/gtest.h>

#include "platform/db/Dialect.h"
#include "platform/db/SqlText.h"
#include "platform/vb/Error.h"

using namespace kv::db;

namespace {

TEST(SqlText, PlaceholdersOutsideQuotesAndComments) {
  const struct {
    const char* in;
    const char* out;
    int n;
  } cases[] = {
      {"SELECT 1", "SELECT 1", 0},
      {"SELECT \"d\" FROM \"GB70\" WHERE \"d\" = ?", "SELECT \"d\" FROM \"GB70\" WHERE \"d\" = :p1", 1},
      {"a = ? AND b = ?", "a = :p1 AND b = :p2", 2},
      {"x = '?' AND y = ?", "x = '?' AND y = :p1", 1},
      {"x = 'it''s ?' AND \"who?\" = ?", "x = 'it''s ?' AND \"who?\" = :p1", 1},
      {"x = ? -- why?\n", "x = :p1 -- why?\n", 1},
      {"/* ? */ x = ?", "/* ? */ x = :p1", 1},
      {"$$ ? $$ || ?", "$$ ? $$ || :p1", 1},
      {"\"列\"\"名?\" = ?", "\"列\"\"名?\" = :p1", 1},
  };
  for (const auto& c : cases) {
    const auto t = TranslatePlaceholders(c.in);
    EXPECT_EQ(t.text, c.out) << c.in;
    EXPECT_EQ(t.parameters, c.n) << c.in;
  }
}

TEST(SqlText, SplitsAtSemicolonsInCodeOnly) {
  const auto s = SplitStatements(
      "CREATE TABLE \"a;b\" (x TEXT DEFAULT ';');\n-- note; here\n"
      "INSERT INTO t VALUES ('x;y'); /* ; */ ;\n"
      "DO $$ BEGIN PERFORM 1; END $$;\n  ");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], "CREATE TABLE \"a;b\" (x TEXT DEFAULT ';')");
  EXPECT_EQ(s[1], "INSERT INTO t VALUES ('x;y')");
  EXPECT_EQ(s[2], "DO $$ BEGIN PERFORM 1; END $$");
}

TEST(SqlText, SectionsKeepTheLinesOfOneEngine) {
  const std::string script =
      "A\n-- @sqlite\nS\n-- @postgresql\nP\n-- @end\nB\n";
  EXPECT_EQ(SelectSections(script, Engine::SQLite), "A\n\nS\n\n\n\nB\n");
  EXPECT_EQ(SelectSections(script, Engine::PostgreSQL), "A\n\n\n\nP\n\nB\n");
}

TEST(SqlText, UnbalancedSectionsRaise) {
  for (const char* bad : {"A\n-- @sqlite\nS\n", "A\n-- @end\n"}) {
    EXPECT_THROW(SelectSections(bad, Engine::SQLite), kv::vb::Error) << bad;
  }
}

TEST(Dialect, LikeFragmentsDeclareTheEscape) {
  EXPECT_EQ(Dialect(Engine::SQLite).Like("\"代号\""), "\"代号\" LIKE ? ESCAPE '\\'");
  EXPECT_EQ(Dialect(Engine::PostgreSQL).Like("\"代号\"", "'%' || ? || '%'"),
            "\"代号\" ILIKE '%' || ? || '%' ESCAPE '\\'");
}

TEST(Dialect, EscapesPatternText) {
  const struct {
    const char* in;
    const char* literal;
    const char* wild;
  } cases[] = {
      {"Q517", "Q517", "Q517"},
      {"50%_a", "50\\%\\_a", "50%_a"},
      {"a\\b", "a\\\\b", "a\\\\b"},
      {"螺栓", "螺栓", "螺栓"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Dialect::LikeEscape(c.in), c.literal) << c.in;
    EXPECT_EQ(Dialect::LikeKeepWildcards(c.in), c.wild) << c.in;
  }
}

TEST(Dialect, QuoteDoublesEmbeddedQuotes) {
  EXPECT_EQ(Dialect::Quote("GB5782_5783"), "\"GB5782_5783\"");
  EXPECT_EQ(Dialect::Quote("a\"b"), "\"a\"\"b\"");
}

}  // namespace
