#include "data/setup/DbSetup.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "data/setup/Csv.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace kv::dbsetup {
namespace fs = std::filesystem;
namespace {

const std::string kOrderColumn = "序";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw vb::Error(vb::kErrFileNotFound, "找不到文件：" + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw vb::Error(vb::kErrInvalidCall, "读取文件失败：" + p.string());
  return s.str();
}

[[noreturn]] void BadSeed(const std::string& file, int line, const std::string& what) {
  std::string where = file;
  if (line > 0) where += " 第 " + std::to_string(line) + " 行";
  throw vb::Error(vb::kErrInvalidCall, "种子数据有误：" + where + "：" + what);
}

std::vector<fs::path> SeedFiles(const fs::path& dir) {
  std::vector<fs::path> all;
  std::error_code ec;
  if (!fs::is_directory(dir, ec))
    throw vb::Error(vb::kErrPathNotFound, "找不到种子数据文件夹：" + dir.string());
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".csv") all.push_back(e.path());
  std::sort(all.begin(), all.end());
  std::vector<fs::path> ordered;
  const fs::path orderFile = dir / "ORDER";
  if (fs::exists(orderFile, ec)) {
    std::istringstream in(ReadFile(orderFile));
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
      ++no;
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      size_t b = line.find_first_not_of(' ');
      if (b == std::string::npos || line[b] == '#') continue;
      const fs::path p = dir / line.substr(b);
      auto it = std::find(all.begin(), all.end(), p);
      if (it == all.end()) BadSeed("ORDER", no, "列出的文件“" + line.substr(b) + "”不存在");
      if (std::find(ordered.begin(), ordered.end(), p) != ordered.end())
        BadSeed("ORDER", no, "文件“" + line.substr(b) + "”列出了两次");
      ordered.push_back(p);
    }
  }
  for (const auto& p : all)
    if (std::find(ordered.begin(), ordered.end(), p) == ordered.end()) ordered.push_back(p);
  return ordered;
}

vb::Variant Convert(const CsvField& f, db::ColumnKind kind, const std::string& file, int line,
                    const std::string& column) {
  if (f.text.empty() && !f.quoted) return db::DbNull();
  if (kind == db::ColumnKind::Text) return vb::Variant(f.text);
  const auto x = vb::ParseNumber(f.text);
  if (!x || !std::isfinite(*x))
    BadSeed(file, line, "列“" + column + "”的值“" + f.text + "”不是数字");
  if (kind == db::ColumnKind::Integer) {
    if (*x != std::trunc(*x) || std::fabs(*x) > 2147483647.0)
      BadSeed(file, line, "列“" + column + "”的值“" + f.text + "”不是整数");
    return vb::Variant(static_cast<int32_t>(*x));
  }
  return vb::Variant(*x);
}

long LoadFile(db::Connection& cn, const fs::path& path, TableLoad& load) {
  const std::string file = path.filename().string();
  const std::string table = path.stem().string();
  if (!cn.TableExists(table)) BadSeed(file, 0, "数据库中没有数据表“" + table + "”");
  const auto columns = cn.Columns(table);
  std::map<std::string, db::ColumnKind> kinds;
  for (const auto& c : columns) kinds[c.name] = c.kind;
  const bool ordered = kinds.count(kOrderColumn) > 0;

  const auto records = ParseCsv(ReadFile(path), file);
  if (records.empty()) BadSeed(file, 1, "缺少标题行");
  const auto& header = records.front();
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const std::string& name = header.fields[i].text;
    const std::string col = "第 " + std::to_string(i + 1) + " 列";
    if (name.empty()) BadSeed(file, header.line, col + "的列名为空");
    if (name == kOrderColumn) BadSeed(file, header.line, col + "“序”由装载程序填写，不应出现在文件中");
    if (!kinds.count(name)) BadSeed(file, header.line, col + "“" + name + "”不是数据表“" + table + "”的列");
    if (!seen.insert(name).second) BadSeed(file, header.line, col + "“" + name + "”重复");
    names.push_back(name);
  }

  {
    db::Recordset rs;
    rs.Open("SELECT count(*) AS n FROM " + db::Dialect::Quote(table), cn);
    if (rs.Fields("n").Double() > 0) {
      load.skipped = true;
      return 0;
    }
  }

  std::string sql = "INSERT INTO " + db::Dialect::Quote(table) + " (";
  std::string marks;
  if (ordered) {
    sql += db::Dialect::Quote(kOrderColumn);
    marks = "?";
  }
  for (const auto& n : names) {
    if (!marks.empty()) {
      sql += ", ";
      marks += ", ";
    }
    sql += db::Dialect::Quote(n);
    marks += "?";
  }
  sql += ") VALUES (" + marks + ")";

  long row = 0;
  for (size_t r = 1; r < records.size(); ++r) {
    const auto& rec = records[r];
    if (rec.fields.size() != names.size())
      BadSeed(file, rec.line, "有 " + std::to_string(rec.fields.size()) + " 个字段，标题行有 " +
                                  std::to_string(names.size()) + " 个");
    ++row;
    db::Params p;
    if (ordered) p.push_back(vb::Variant(static_cast<int32_t>(row)));
    for (size_t i = 0; i < names.size(); ++i)
      p.push_back(Convert(rec.fields[i], kinds[names[i]], file, rec.line, names[i]));
    try {
      cn.ExecuteParams(sql, p);
    } catch (const vb::Error& e) {
      BadSeed(file, rec.line, e.Description());
    }
  }
  return row;
}

void RequireTransaction(db::Connection& cn) {
  if (!cn.InTransaction())
    throw vb::Error(vb::kErrInvalidCall, "没有进行中的事务：建表和装载种子数据须在调用者的事务中进行。");
}

}  // namespace

void CreateSchemaInTransaction(db::Connection& cn, const fs::path& script) {
  RequireTransaction(cn);
  const std::string text = db::SelectSections(ReadFile(script), cn.Engine());
  for (const auto& stmt : db::SplitStatements(text)) {
    try {
      cn.Execute(stmt);
    } catch (const vb::Error& e) {
      throw vb::Error(e.Number(), script.filename().string() + "：" + e.Description());
    }
  }
}

SeedReport LoadSeedInTransaction(db::Connection& cn, const fs::path& seedDir) {
  RequireTransaction(cn);
  const auto files = SeedFiles(seedDir);
  SeedReport report;
  for (const auto& f : files) {
    TableLoad load;
    load.file = f.filename().string();
    load.table = f.stem().string();
    load.rows = LoadFile(cn, f, load);
    report.push_back(load);
  }
  return report;
}

void CreateSchema(db::Connection& cn, const fs::path& script) {
  db::Transaction t(cn);
  CreateSchemaInTransaction(cn, script);
  t.Commit();
}

SeedReport LoadSeed(db::Connection& cn, const fs::path& seedDir) {
  db::Transaction t(cn);
  SeedReport report = LoadSeedInTransaction(cn, seedDir);
  t.Commit();
  return report;
}

SeedReport CreateLocalDatabase(const fs::path& file, const fs::path& dataDir) {
  const fs::path script = dataDir / "KvCAD.SQL";
  const fs::path seed = dataDir / "seed";
  std::error_code ec;
  if (fs::exists(file, ec)) {
    db::Connection cn;
    cn.OpenLocalFile(file);
    CreateSchema(cn, script);
    return LoadSeed(cn, seed);
  }
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const fs::path tmp = fs::path(file.string() + ".part-" + std::to_string(::getpid()));
  fs::remove(tmp, ec);
  SeedReport report;
  try {
    db::Connection cn;
    cn.CreateLocalFile(tmp);
    CreateSchema(cn, script);
    report = LoadSeed(cn, seed);
    cn.Close();
    fs::rename(tmp, file);
  } catch (...) {
    fs::remove(tmp, ec);
    fs::remove(fs::path(tmp.string() + "-journal"), ec);
    throw;
  }
  return report;
}

}  // namespace kv::dbsetup
