#include "data/setup/Csv.h"

#include "platform/vb/Error.h"

namespace kv::dbsetup {

std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& source) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<CsvRecord> out;
  const size_t n = text.size();
  size_t i = 0;
  int line = 1;
  auto fail = [&](int at, const std::string& what) {
    throw vb::Error(vb::kErrInvalidCall, source + " 第 " + std::to_string(at) + " 行：" + what);
  };
  while (i < n) {
    CsvRecord rec;
    rec.line = line;
    bool endOfRecord = false;
    while (!endOfRecord) {
      CsvField f;
      if (i < n && text[i] == '"') {
        f.quoted = true;
        ++i;
        const int startLine = line;
        bool closed = false;
        while (i < n) {
          const char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              f.text += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (c == '\n') ++line;
          f.text += c;
          ++i;
        }
        if (!closed) fail(startLine, "引号没有结束");
        if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
          fail(line, "结束引号之后还有字符");
      } else {
        while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          if (text[i] == '"') fail(line, "未加引号的字段中有引号");
          f.text += text[i++];
        }
      }
      rec.fields.push_back(std::move(f));
      if (i >= n) {
        endOfRecord = true;
      } else if (text[i] == ',') {
        ++i;
      } else {  // CRLF or LF
        if (text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
        ++line;
        endOfRecord = true;
      }
    }
    // A blank line is no record.
    if (!(rec.fields.size() == 1 && !rec.fields[0].quoted && rec.fields[0].text.empty()))
      out.push_back(std::move(rec));
  }
  return out;
}

}  // namespace kv::dbsetup
