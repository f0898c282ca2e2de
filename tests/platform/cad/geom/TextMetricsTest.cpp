#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/cad/geom/TextMetrics.h"
#include "platform/vb/Error.h"

using kv::cad::MeasureText;
namespace {

double Width(std::string_view text, std::string_view font = "txt.shx", std::string_view big = "hztxt.shx",
             double h = 1, double wf = 1) {
  return MeasureText(text, font, big, h, wf).width;
}

TEST(TextMetrics, ExactWidthsOfDrawingTexts) {
  // Units of 1/64 height: G and B 52 each, four digits 48 each; CJK 64 each, M 60.
  EXPECT_EQ(MeasureText("GB5782", "Txt.shx", "HZTXT.shx", 3.5, 0.7).width, 3.5 * 0.7 * 296 / 64);
  EXPECT_DOUBLE_EQ(MeasureText("GB5782", "Txt.shx", "HZTXT.shx", 3.5, 0.7).width, 11.33125);
  EXPECT_EQ(MeasureText("螺栓M12", "Txt.shx", "HZTXT.shx", 3.5, 0.7).width, 3.5 * 0.7 * 284 / 64);
  EXPECT_DOUBLE_EQ(MeasureText("螺栓M12", "Txt.shx", "HZTXT.shx", 3.5, 0.7).width, 10.871875);
  EXPECT_EQ(MeasureText("", "txt.shx", "", 3.5, 0.7).width, 0);
}

TEST(TextMetrics, GlyphAdvancesInUnits) {
  struct Case { std::string text, font, big; int units; };
  const std::vector<Case> cases = {
      {"0123456789", "txt.shx", "", 480},
      {"1", "romand.shx", "", 42},
      {"il!.,", "txt.shx", "", 5 * 24},
      {" ", "txt.shx", "", 48},
      {" ", "arial.ttf", "", 18},
      {"Aa", "simplex.shx", "", 46 + 40},
      {"Aa", "greeks.shx", "", 46 + 40},
      {"Aa", "TIMES.ttf", "", 44 + 30},
      {"Aa", "swissko.ttf", "", 44 + 36},
      {"Aa", "unknown.shx", "", 44 + 36},
      {"Aa", "C:\\Fonts\\ROMAND.SHX", "", 46 + 40},
      {"Aa", "/usr/share/fonts/txt.shx", "", 52 + 44},
      {"Aa", "", "", 52 + 44},
      {"%%c", "txt.shx", "", 48},
      {"%%C20", "txt.shx", "", 3 * 48},
      {"30%%d", "txt.shx", "", 2 * 48 + 24},
      {"%%p0.1", "txt.shx", "", 44 + 48 + 24 + 48},
      {"%%%", "txt.shx", "", 60},
      {"%%u%%O", "txt.shx", "", 0},
      {"%%uA%%u", "txt.shx", "", 52},
      {"%%065", "txt.shx", "", 52},
      {"%%x", "txt.shx", "", 60 + 60 + 44},
      {"50%", "txt.shx", "", 2 * 48 + 60},
      {"%%", "txt.shx", "", 120},
      {"螺栓", "txt.shx", "gbcbig.shx", 128},
      {"，（）", "txt.shx", "any.shx", 3 * 64},
      {"、", "txt.shx", "hztxt.shx", 64},
      {"螺", "txt.shx", "", 44},
      {"螺", "arial.ttf", "", 64},
      {"é", "txt.shx", "", 52},
      {"\xff", "txt.shx", "", 52},
      {"\xe8\x9e", "txt.shx", "", 104},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Width(c.text, c.font, c.big, 64, 1), c.units) << c.text << " in " << c.font;
}

TEST(TextMetrics, StrictlyGrowsWithWidthFactor) {
  for (std::string text : {"GB5782", "螺栓M12", ".", "%%c", " "}) {
    double last = 0;
    for (int k = 1; k <= 40; ++k) {
      double w = MeasureText(text, "txt.shx", "hztxt.shx", 3.5, 0.05 * k).width;
      EXPECT_GT(w, last) << text << " at " << 0.05 * k;
      last = w;
    }
  }
  EXPECT_EQ(MeasureText("%%u", "txt.shx", "", 3.5, 2).width, 0);
}

TEST(TextMetrics, AscentAndDescent) {
  struct Case { std::string text; double descent; };
  const std::vector<Case> cases = {{"GB5782", 0}, {"gy", 0.7}, {"M(12)", 0.7}, {"螺栓", 0.7}, {"", 0}};
  for (const auto& c : cases) {
    auto e = MeasureText(c.text, "txt.shx", "hztxt.shx", 3.5, 0.7);
    EXPECT_EQ(e.ascent, 3.5) << c.text;
    EXPECT_DOUBLE_EQ(e.descent, c.descent) << c.text;
  }
}

TEST(TextMetrics, SizesThatCannotBeDrawn) {
  struct Case { double h, wf; };
  for (const auto& c : {Case{0, 1}, Case{-1, 1}, Case{1, 0}, Case{1, -0.5}}) {
    auto e = MeasureText("AB螺", "txt.shx", "hztxt.shx", c.h, c.wf);
    EXPECT_EQ(e.width, 0) << c.h << " " << c.wf;
    EXPECT_EQ(e.ascent, 0);
    EXPECT_EQ(e.descent, 0);
  }
  for (const auto& c : {Case{std::nan(""), 1}, Case{1, INFINITY}}) {
    try {
      MeasureText("A", "txt.shx", "", c.h, c.wf);
      ADD_FAILURE() << c.h << " " << c.wf;
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5);
    }
  }
}

}  // namespace
