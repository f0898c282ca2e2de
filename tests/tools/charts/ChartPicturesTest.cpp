// The chart generator: points land where the logarithmic axes put them, a file that does not
// read writes nothing, and the four shipped charts are what the calculators' pages name.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/platform/db/DbFixture.h"
#include "tests/tools/Process.h"
#include "tests/tools/pictures/SvgCheck.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;

int Generate(const fs::path& data, const fs::path& out) {
  int status = -1;
  OutputLines(std::string(KV_CHART_PICTURES) + " --out " + out.string() + " --data " + data.string() + " 2>&1",
              &status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<PathStep> PathOf(const pugi::xml_node& n) { return ParsePath(n.attribute("d").value()); }

TEST(ChartPictures, PointsLieOnTheirLogarithmicAxes) {
  TempDir dir;
  std::ofstream(dir.path() / "t.chart") << "# a test chart\nchart 测试\nsize 400 300\ntitle T\nx 1 100 X\n"
                                           "y 10 1000 Y\ncurve a\n1 10\n10 100\n100 1000\nline 1 1000 100 10\n"
                                           "label 10 100 中\n";
  ASSERT_EQ(Generate(dir.path(), dir.path() / "out"), 0);
  const Picture p(Read(dir.path() / "out" / "KvCAD" / "App" / "图片" / "测试.svg"));
  ASSERT_TRUE(p.ok) << p.error;
  const auto paths = p.All("path");
  ASSERT_EQ(paths.size(), 2u) << "the frame and the curve";
  const auto frame = PathOf(paths[0]), curve = PathOf(paths[1]);
  ASSERT_EQ(curve.size(), 3u);
  // Corner to corner through the middle: the frame's first corner is the axes' origin.
  const double x0 = frame[0].numbers[0], y0 = frame[0].numbers[1];
  const double x1 = frame[2].numbers[0], y1 = frame[2].numbers[1];
  EXPECT_NEAR(curve[0].numbers[0], x0, 1e-2);
  EXPECT_NEAR(curve[0].numbers[1], y0, 1e-2);
  EXPECT_NEAR(curve[1].numbers[0], (x0 + x1) / 2, 1e-2);
  EXPECT_NEAR(curve[1].numbers[1], (y0 + y1) / 2, 1e-2);
  EXPECT_NEAR(curve[2].numbers[0], x1, 1e-2);
  EXPECT_NEAR(curve[2].numbers[1], y1, 1e-2);
  std::vector<std::string> texts;
  for (const auto& t : p.All("text")) texts.push_back(t.child_value());
  for (const char* want : {"T", "X", "Y", "a", "中", "1", "2", "5", "10", "100", "1000"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
}

TEST(ChartPictures, AFileThatDoesNotReadWritesNothing) {
  const char* bad[] = {"chart a\nx 1 100 X\ny 1 10 Y\ncurve c\n1 1\n1000 5\n",  // off the axis
                       "chart a\nx 0 100 X\ny 1 10 Y\n",                        // no logarithm of 0
                       "chart a\nx 1 100 X\ncurve c\n1 1\n2 2\n",               // no y axis
                       "chart a\nx 1 100 X\ny 1 10 Y\ncurve c\n1 1\n",          // one point
                       "chart a\nx 1 100 X\ny 1 10 Y\nbend 1 2\n",              // no such line
                       "chart a/b\nx 1 100 X\ny 1 10 Y\n"};                     // no file name
  for (const char* text : bad) {
    TempDir dir;
    std::ofstream(dir.path() / "bad.chart") << text;
    EXPECT_EQ(Generate(dir.path(), dir.path() / "out"), 1) << text;
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "KvCAD" / "App" / "图片" / "a.svg")) << text;
  }
}

TEST(ChartPictures, TheShippedChartsHoldTheirCurvesAndRegions) {
  const struct {
    const char* name;
    size_t paths;  // the frame, then one per curve
    std::vector<std::string> texts;
  } charts[] = {{"滚子链额定功率曲线", 11, {"08A", "24A", "40A"}},
                {"滚子链垂度系数", 7, {"0°", "40°", "80°"}},
                {"普通V带选型图", 1, {"Z", "A", "B", "C", "D", "E", "dd1=75~100"}},
                {"窄V带选型图", 1, {"SPZ", "SPA", "SPB", "SPC", "dd1=224~630"}}};
  for (const auto& c : charts) {
    SCOPED_TRACE(c.name);
    const Picture p(Read(fs::path(KV_SHIPPED_DIR) / "KvCAD" / "App" / "图片" / (std::string(c.name) + ".svg")));
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.All("path").size(), c.paths);
    std::vector<std::string> texts;
    for (const auto& t : p.All("text")) texts.push_back(t.child_value());
    for (const auto& want : c.texts) EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  }
}

}  // namespace
}  // namespace kvtest
