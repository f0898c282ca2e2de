#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/db/ConnectionString.h"
#include "platform/db/Dialect.h"
#include "platform/vb/Error.h"

using kv::db::ConnectionTarget;
using kv::db::Engine;
using kv::db::ParseConnectionString;
using kv::db::ParseTarget;

namespace {

struct PairCase {
  const char* text;
  const char* key;
  const char* value;
};

TEST(ConnectionString, ReadsValues) {
  const PairCase cases[] = {
      {"Password='abc';User ID='u'", "password", "abc"},
      {"Password='a;b=c';User ID='u'", "password", "a;b=c"},
      {"Password='it''s';User ID='u'", "password", "it's"},
      {"Password=\"say \"\"hi\"\"\";x=1", "password", "say \"hi\""},
      {"Password=\"it's\"", "password", "it's"},
      {"  pAsSwOrD  =  plain value ; x=1", "password", "plain value"},
      {"Initial Catalog=Kv信息库;Data Source=10.1.2.3", "initial catalog", "Kv信息库"},
      {"Data Source=a;Data Source=b", "data source", "b"},
      {"Password='';User ID=u", "password", ""},
      {"Jet OLEDB:Database Password=x=y;", "jet oledb:database password", "x=y"},
      {"Password='  padded  '", "password", "  padded  "},
  };
  for (const auto& c : cases) {
    const auto m = ParseConnectionString(c.text);
    ASSERT_TRUE(m.count(c.key)) << c.text;
    EXPECT_EQ(m.at(c.key), c.value) << c.text;
  }
}

TEST(ConnectionString, QuotedValueCannotExtendTheString) {
  // A password that tries to add its own keys stays one value when quoted as SetCn quotes.
  const auto m = ParseConnectionString(
      "Provider=SQLOLEDB.1;Password='x'';Data Source=evil;';User ID='u';"
      "Initial Catalog=Kv信息库;Data Source=db.local");
  EXPECT_EQ(m.at("password"), "x';Data Source=evil;");
  EXPECT_EQ(m.at("data source"), "db.local");
}

TEST(ConnectionString, MalformedTextRaisesWithoutEchoingValues) {
  const char* secret = "Zq9#secret";
  const std::string cases[] = {
      std::string("Password='") + secret,                    // no closing quote
      std::string("Password='") + secret + "'junk;x=1",      // text after the closing quote
      std::string("Password=") + secret + ";lonely",          // an item without '='
      std::string("=") + secret,                              // an item without a name
  };
  for (const auto& text : cases) {
    try {
      ParseConnectionString(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5) << text;
      EXPECT_EQ(e.Description().find(secret), std::string::npos) << e.Description();
    }
  }
}

TEST(ConnectionTarget, JetProviderNamesTheLocalFile) {
  const struct {
    const char* text;
    const char* path;
  } cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/cad\\KvCAD\\DB\\KvCAD.mdb;"
       "Persist Security Info=False;Jet OLEDB:Database Password=pw",
       "/opt/cad/KvCAD/DB/KvCAD.db"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source='/data/我的 CAD/KvCAD.MDB'", "/data/我的 CAD/KvCAD.db"},
      {"provider=microsoft.jet.oledb.4.0;data source=/x/KvCAD.db", "/x/KvCAD.db"},
  };
  for (const auto& c : cases) {
    const ConnectionTarget t = ParseTarget(c.text);
    EXPECT_EQ(t.engine, Engine::SQLite) << c.text;
    EXPECT_EQ(t.path, c.path) << c.text;
    EXPECT_TRUE(t.password.empty());
  }
}

TEST(ConnectionTarget, SqlServerProviderNamesTheServer) {
  const struct {
    const char* source;
    const char* host;
    int port;
  } cases[] = {
      {"10.0.0.5", "10.0.0.5", 5432},
      {"10.0.0.5,6543", "10.0.0.5", 6543},
      {"db.example:6000", "db.example", 6000},
      {"[::1]:7000", "::1", 7000},
      {" server , 5433 ", "server", 5433},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("Provider=SQLOLEDB.1;Password='p;w''d';Persist Security Info=True;"
                                         "User ID='设计员';Initial Catalog=Kv信息库;Data Source=") + c.source;
    const ConnectionTarget t = ParseTarget(text);
    EXPECT_EQ(t.engine, Engine::PostgreSQL);
    EXPECT_EQ(t.host, c.host) << c.source;
    EXPECT_EQ(t.port, c.port) << c.source;
    EXPECT_EQ(t.database, "Kv信息库");
    EXPECT_EQ(t.user, "设计员");
    EXPECT_EQ(t.password, "p;w'd");
  }
}

TEST(ConnectionTarget, TimeoutsAreReadInSecondsAndDefaultWhenAbsent) {
  const std::string base = "Provider=SQLOLEDB.1;Data Source=h;Initial Catalog=d";
  const struct {
    std::string extra;
    int connect, command;
  } cases[] = {
      {"", 0, 0},
      {";Connect Timeout=15;Command Timeout=30", 15, 30},
      {";connect timeout = 0 ;COMMAND TIMEOUT=' 7 '", 0, 7},
  };
  for (const auto& c : cases) {
    const ConnectionTarget t = ParseTarget(base + c.extra);
    EXPECT_EQ(t.connectTimeoutSeconds, c.connect) << c.extra;
    EXPECT_EQ(t.commandTimeoutSeconds, c.command) << c.extra;
  }
}

TEST(ConnectionTarget, MissingOrBadPartsRaise5) {
  const char* cases[] = {
      "Data Source=/x/KvCAD.mdb",                                          // no provider
      "Provider=MSDASQL;Data Source=x",                                    // unknown provider
      "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=x",   // no file
      "Provider=SQLOLEDB.1;Initial Catalog=Kv信息库;User ID=u",            // no server
      "Provider=SQLOLEDB.1;Data Source=h;User ID=u",                       // no database
      "Provider=SQLOLEDB.1;Data Source=h,99999;Initial Catalog=d",         // port out of range
      "Provider=SQLOLEDB.1;Data Source=h,abc;Initial Catalog=d",
      "Provider=SQLOLEDB.1;Data Source=,5432;Initial Catalog=d",
      "Provider=SQLOLEDB.1;Data Source=h;Initial Catalog=d;Connect Timeout=-1",  // not seconds
      "Provider=SQLOLEDB.1;Data Source=h;Initial Catalog=d;Command Timeout=1.5",
      "Provider=SQLOLEDB.1;Data Source=h;Initial Catalog=d;Command Timeout=99999999",
  };
  for (const char* c : cases) {
    try {
      ParseTarget(c);
      ADD_FAILURE() << "accepted: " << c;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5) << c;
    }
  }
}

TEST(ConnectionTarget, LibpqStringQuotesEveryValue) {
  ConnectionTarget t;
  t.engine = Engine::PostgreSQL;
  t.host = "h";
  t.port = 5433;
  t.database = "Kv信息库";
  t.user = "o'neil";
  t.password = "a b'\\c";
  const std::string s = kv::db::LibpqConnectString(t, 7);
  EXPECT_NE(s.find("host='h' port=5433 dbname='Kv信息库' user='o\\'neil'"), std::string::npos) << s;
  EXPECT_NE(s.find("password='a b\\'\\\\c'"), std::string::npos) << s;
  EXPECT_NE(s.find("connect_timeout=7"), std::string::npos) << s;
}

// The administrator's connection asks for TLS unless the server is this machine, and
// PGSSLMODE (for verify-full) wins over both.
TEST(ConnectionTarget, TlsModeFollowsWhereTheServerIs) {
  const char* saved = std::getenv("PGSSLMODE");
  const std::string keep = saved ? saved : "";
  const struct {
    const char* source;
    const char* env;  // PGSSLMODE, or null for unset
    const char* mode;
  } cases[] = {
      {"127.0.0.1,5432", nullptr, "prefer"},
      {"127.8.9.10", nullptr, "prefer"},
      {"[::1]:5433", nullptr, "prefer"},
      {"::ffff:127.0.0.1", nullptr, "prefer"},
      {"/var/run/postgresql,5432", nullptr, "prefer"},
      {"localhost", nullptr, "prefer"},
      {"db.example.com,5432", nullptr, "require"},
      {"10.1.2.3", nullptr, "require"},
      {"2001:db8::5", nullptr, "require"},
      {"128.0.0.1", nullptr, "require"},
      {"127.0.0.1", "verify-full", "verify-full"},
      {"db.example.com", "verify-full", "verify-full"},
      {"db.example.com", "", "require"},
  };
  for (const auto& c : cases) {
    if (c.env) ::setenv("PGSSLMODE", c.env, 1);
    else ::unsetenv("PGSSLMODE");
    ConnectionTarget t = kv::db::ParseTarget(std::string("Provider=SQLOLEDB.1;Initial Catalog=postgres;"
                                                         "User ID=postgres;Data Source=") + c.source);
    t.sslMode = kv::db::TlsModeFor(t.host);
    const std::string s = kv::db::LibpqConnectString(t, 10);
    EXPECT_NE(s.find(std::string(" sslmode='") + c.mode + "'"), std::string::npos) << c.source << ": " << s;
  }
  if (saved) ::setenv("PGSSLMODE", keep.c_str(), 1);
  else ::unsetenv("PGSSLMODE");
  // Connection strings of their own set no mode, as before.
  EXPECT_EQ(kv::db::LibpqConnectString(kv::db::ParseTarget("Provider=SQLOLEDB.1;Initial Catalog=k;"
                                                           "Data Source=db.example.com"), 10)
                .find("sslmode"),
            std::string::npos);
}

}  // namespace
