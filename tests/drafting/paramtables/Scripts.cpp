/*
 * Runs the Python table reader over a saved drawing and splits its output into lines, and builds
 * from a kind's field list a dialog script together with the table values that script should
 * produce. One loop writes both the script and the expected values, so the two agree by position.
 */
#include "Scripts.h"

#include <cstdio>
#include <cstdlib>

namespace KvCADLib02::testing {

namespace fs = std::filesystem;

std::vector<std::string> TableFacts(const std::string& mode, const fs::path& file) {
  const char* python = std::getenv("KV_PYTHON");
  const std::string command = std::string(python ? python : "/usr/bin/python3") + " " KVCAD_SOURCE_DIR
                              "/tests/drafting/paramtables/table_facts.py " + mode + " '" + file.string() +
                              "' 2>/dev/null";
  std::vector<std::string> lines;
  FILE* out = ::popen(command.c_str(), "r");
  // A command that can't start gives an empty list, and since stderr is discarded a failing script
  // too shows up just as missing lines.
  if (!out) return lines;
  char buf[4096];
  std::string line;
  // fgets delivers at most 4095 characters at a time, so a longer line is collected over several
  // reads until its newline arrives.
  while (std::fgets(buf, sizeof buf, out)) {
    line += buf;
    if (line.back() != '\n') continue;
    line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  ::pclose(out);
  return lines;
}

Filled FillEveryBox(const Kind& kind) {
  Filled f;
  f.script = std::string("dialog ") + kind.dialog + "\n";
  f.stored.resize(kind.fields.size());
  const char* grades[3] = {"8", "7", "7"};
  const char* suffixes[2][2] = {{"bc", ""}, {"c", "B"}};
  for (const auto& box : kind.ReadingOrder()) {
    const Field& field = kind.fields[kind.PosOf(box)];
    std::string value;
    if (field.kind == BoxKind::Accuracy) {
      for (int i = 0; i < 3; ++i)
        if (box == kGradeBoxes[i]) value = grades[i];
      // The number of suffix boxes picks the row: one box takes "bc", two take "c" and "B".
      for (size_t i = 0; i < kind.suffixes.size(); ++i)
        if (box == kind.suffixes[i].control) value = suffixes[kind.suffixes.size() - 1][i];
    } else if (field.kind == BoxKind::Hand) {
      value = "左";
    } else {
      value = "p" + std::to_string(field.pos) + " 值±0.01";
    }
    f.script += "set " + box + " " + value + "\n";
    if (field.kind != BoxKind::Accuracy) f.stored[field.pos] = value;
  }
  // The accuracy boxes share one stored text, so it is written once here; its grades and suffixes
  // must match those typed above.
  if (kind.AccuracyPos() >= 0) f.stored[kind.AccuracyPos()] = kind.suffixes.size() == 1 ? "8-7-7bc" : "8-7-7cB";
  f.script += "click CmdOK\n";
  return f;
}

}  // namespace KvCADLib02::testing
