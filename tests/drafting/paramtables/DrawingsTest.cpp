// The shipped table drawings, read by ezdxf: one per kind, named by its kind word, holding the
// kind's attributes in position order beside the kind's labels, with the base point at the
// upper-right corner; and the generator gives the same bytes every time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "TableFixture.h"
#include "tests/tools/Files.h"

namespace KvCADLib02::testing {
namespace {

namespace fs = std::filesystem;

fs::path Shipped(const std::string& word) {
  return fs::path(KVCAD_BINARY_DIR) / "shipped" / "KvCAD" / fs::path(u8"常用图块") / (word + ".dxf");
}

std::vector<std::string> Starting(const std::vector<std::string>& facts, const std::string& key) {
  std::vector<std::string> out;
  for (const auto& f : facts)
    if (f.rfind(key + "=", 0) == 0) out.push_back(f.substr(key.size() + 1));
  return out;
}

std::string Y(const std::string& cell) { return cell.substr(cell.rfind(',') + 1); }

TEST(TableDrawings, HoldEachKindsFieldsInOrderBesideItsLabels) {
  const auto folder = Shipped("x").parent_path();
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(folder)) files += e.path().extension() == ".dxf";
  EXPECT_EQ(files, Kinds().size()) << "one drawing per kind and nothing else";

  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.word);
    const auto facts = TableFacts("drawing", Shipped(k.word));
    ASSERT_FALSE(facts.empty());
    EXPECT_EQ(facts[0], "audit_errors=0");
    EXPECT_THAT(Starting(facts, "insbase"), ::testing::ElementsAre("0,0"));
    const auto box = Starting(facts, "bbox");
    ASSERT_EQ(box.size(), 1u);
    double x0, y0, x1, y1;
    char c;
    std::istringstream(box[0]) >> x0 >> c >> y0 >> c >> x1 >> c >> y1;
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    EXPECT_LT(x0, -40);
    // Rows 8 high, one per field, plus the worm wheel's group row.
    const size_t rows = k.fields.size() + (k.group.firstPos >= 0 ? 1 : 0);
    EXPECT_DOUBLE_EQ(y0, -8.0 * static_cast<double>(rows));

    // Everything on "0" and ByBlock.
    for (const auto& entity : Starting(facts, "entity"))
      EXPECT_THAT(entity, ::testing::EndsWith("|0|0|ByBlock")) << entity;

    const auto attdefs = Starting(facts, "attdef");
    const auto cells = Starting(facts, "cell");
    const auto captions = Starting(facts, "caption");
    ASSERT_EQ(attdefs.size(), k.fields.size());
    ASSERT_EQ(captions.size(), rows);
    size_t row = 0;
    for (const auto& f : k.fields) {
      if (f.pos == k.group.firstPos) {
        EXPECT_EQ(captions[row].substr(captions[row].find('|') + 1), std::string(k.group.caption) + "|3.5|HZ");
        ++row;
      }
      const std::string label = f.kind == BoxKind::Accuracy ? "精度等级" : f.label;
      EXPECT_EQ(attdefs[f.pos], std::to_string(f.pos) + "|" + TagOf(f) + "|" + label + "||3.5|HZ|1|2");
      // The caption and the value cell share the row.
      EXPECT_EQ(captions[row], Y(cells[f.pos]) + "|" + label + "|3.5|HZ") << f.pos;
      EXPECT_THAT(cells[f.pos], ::testing::StartsWith(std::to_string(f.pos) + "|-20,")) << "centred in the value column";
      ++row;
    }
  }
}

TEST(TableDrawings, TheGeneratorGivesTheSameBytesAgain) {
  const fs::path out = fs::temp_directory_path() / ("kv_paramtable_drawings_" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string command = std::string(KV_PARAMTABLE_DRAWINGS) + " --out '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const Kind& k : Kinds()) {
    const fs::path again = out / "KvCAD" / fs::path(u8"常用图块") / (std::string(k.word) + ".dxf");
    EXPECT_EQ(kvtest::Slurp(again), kvtest::Slurp(Shipped(k.word))) << k.word;
  }
  fs::remove_all(out);
  EXPECT_NE(std::system((std::string(KV_PARAMTABLE_DRAWINGS) + " 2>/dev/null").c_str()), 0) << "needs --out";
}

}  // namespace
}  // namespace KvCADLib02::testing
