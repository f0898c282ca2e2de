// The picture renderer, read back with an XML parser: each entity kind with its geometry and
// pen, the fitted viewBox, references through their transforms, and options it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/cad/Document.h"
#include "platform/cad/geom/TextMetrics.h"
#include "platform/vb/Error.h"
#include "tests/tools/pictures/SvgCheck.h"
#include "tools/pictures/Svg.h"

namespace kvtest {
namespace {

using kv::cad::Point3;
using ::testing::HasSubstr;
constexpr double kPi = 3.14159265358979323846;

// A new document with the layers the cases draw on. OFF is switched off and FROZEN frozen so that
// a case can show their entities being left out.
struct Drawing {
  std::shared_ptr<kv::cad::Document> doc = kv::cad::Document::Create();
  Drawing() {
    for (const char* layer : {"OBJ", "CEN", "HID", "DIM", "OFF", "FROZEN"}) doc->Layers().Add(layer);
    doc->Layers().Item("OFF")->SetLayerOn(false);
    doc->Layers().Item("FROZEN")->SetFreeze(true);
  }
  kv::cad::Block& Model() { return *doc->ModelSpace(); }
};

// Numbers are written to 1/100 of a pixel.
::testing::AssertionResult Near(double want, double got, double unitsPerPixel) {
  // The tolerance is just over one hundredth of a pixel, converted to drawing units, plus a trace
  // for floating-point noise. At 100 units over 224 pixels one pixel is 0.446 units, so a value
  // may be off by about 0.0049.
  if (std::abs(want - got) <= 0.011 * unitsPerPixel + 1e-9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wanted " << want << ", written " << got;
}

double Attr(const pugi::xml_node& n, const char* name) { return n.attribute(name).as_double(); }
std::string Text(const pugi::xml_node& n, const char* name) { return n.attribute(name).value(); }

// Each case draws into a fresh document, has it rendered and inspects the elements read back.
// Expected y values carry the opposite sign of the drawn ones, because y grows upwards in the
// drawing and downwards in SVG. Pen widths and dashes are fixed in pixels, so they are multiplied
// by upp, the units per pixel of the picture.
TEST(Svg, EachEntityKindIsDrawnWithItsGeometryAndPen) {
  // Written by the dimension case's draw and read by its check. Being static, it can be used in
  // both lambdas without a capture.
  static size_t dimensionLines = 0;
  struct Case {
    const char* what;
    std::function<void(kv::cad::Block&)> draw;
    std::function<void(const Picture&, double upp)> check;
  };
  const Case cases[] = {
      {"a line on OBJ: black, the wide pen",
       [](kv::cad::Block& b) { b.AddLine({0, 0, 0}, {100, 50, 0})->SetLayer("OBJ"); },
       [](const Picture& p, double upp) {
         ASSERT_EQ(p.drawn.size(), 1u);
         const auto line = p.drawn[0];
         EXPECT_STREQ(line.name(), "line");
         EXPECT_TRUE(Near(0, Attr(line, "x1"), upp));
         EXPECT_TRUE(Near(0, Attr(line, "y1"), upp));
         EXPECT_TRUE(Near(100, Attr(line, "x2"), upp));
         EXPECT_TRUE(Near(-50, Attr(line, "y2"), upp));
         EXPECT_EQ(Text(line, "stroke"), "#000000");
         EXPECT_TRUE(Near(1.5 * upp, Attr(line, "stroke-width"), upp));
         EXPECT_FALSE(line.attribute("stroke-dasharray"));
       }},
      {"a circle on CEN: red dash-dot",
       [](kv::cad::Block& b) { b.AddCircle({10, 20, 0}, 5)->SetLayer("CEN"); },
       [](const Picture& p, double upp) {
         ASSERT_EQ(p.drawn.size(), 1u);
         const auto c = p.drawn[0];
         EXPECT_STREQ(c.name(), "circle");
         EXPECT_TRUE(Near(10, Attr(c, "cx"), upp));
         EXPECT_TRUE(Near(-20, Attr(c, "cy"), upp));
         EXPECT_TRUE(Near(5, Attr(c, "r"), upp));
         EXPECT_EQ(Text(c, "stroke"), "#d40000");
         const auto dashes = Numbers(c.attribute("stroke-dasharray").value());
         // Dash, gap, dot, gap: entry 0 is the 10-pixel dash and entry 2 the 1.5-pixel dot.
         ASSERT_EQ(dashes.size(), 4u);
         EXPECT_TRUE(Near(10 * upp, dashes[0], upp));
         EXPECT_TRUE(Near(1.5 * upp, dashes[2], upp));
       }},
      {"arcs on HID: dashed, counter-clockwise about their centre, the large one flagged",
       [](kv::cad::Block& b) {
         // Sweeps of 90 and 270 degrees, one on each side of the 180 degrees beyond which SVG
         // needs the large-arc flag. The second ends straight below its centre, at (30, -10).
         b.AddArc({0, 0, 0}, 10, 0, kPi / 2)->SetLayer("HID");
         b.AddArc({30, 0, 0}, 10, 0, 1.5 * kPi)->SetLayer("HID");
       },
       [](const Picture& p, double upp) {
         ASSERT_EQ(p.All("path").size(), 2u);
         const Point3 centres[] = {{0, 0, 0}, {30, 0, 0}};
         const Point3 ends[] = {{0, 10, 0}, {30, -10, 0}};
         for (int i = 0; i < 2; ++i) {
           const auto path = p.All("path")[i];
           EXPECT_EQ(Numbers(path.attribute("stroke-dasharray").value()).size(), 2u);
           const auto steps = ParsePath(Text(path, "d"));
           ASSERT_EQ(steps.size(), 2u);
           ASSERT_EQ(steps[0].command, "M");
           ASSERT_EQ(steps[1].command, "A");
           EXPECT_TRUE(Near(centres[i].x + 10, steps[0].numbers[0], upp));
           EXPECT_TRUE(Near(0, steps[0].numbers[1], upp));
           EXPECT_TRUE(Near(ends[i].x, steps[1].numbers[5], upp));
           EXPECT_TRUE(Near(-ends[i].y, steps[1].numbers[6], upp));
           EXPECT_EQ(steps[1].numbers[3], i == 1 ? 1 : 0) << "large-arc flag";
           // The endpoints alone would not show a wrong turning direction: two circles of radius
           // 10 pass through (10, 0) and (0, 10), one about (0, 0) and one about (10, 10), and the
           // flags choose between them. Computing the centre from the flags tells them apart.
           const auto c = ArcCentre(steps[0].numbers[0], steps[0].numbers[1], steps[1]);
           EXPECT_TRUE(Near(centres[i].x, c[0], upp));
           EXPECT_TRUE(Near(-centres[i].y, c[1], upp));
         }
       }},
      {"ellipses: whole ones turned by their major axis, an elliptical arc as a path",
       [](kv::cad::Block& b) {
         b.AddEllipse({0, 0, 0}, {20, 0, 0}, 0.5);
         // The major axis points up, 90 degrees counter-clockwise in the drawing, which SVG writes
         // as -90 about the centre.
         b.AddEllipse({50, 0, 0}, {0, 20, 0}, 0.5);
         auto half = b.AddEllipse({100, 0, 0}, {20, 0, 0}, 0.5);
         half->SetEndParameter(kPi);
       },
       [](const Picture& p, double upp) {
         const auto ellipses = p.All("ellipse");
         ASSERT_EQ(ellipses.size(), 2u);
         EXPECT_TRUE(Near(20, Attr(ellipses[0], "rx"), upp));
         EXPECT_TRUE(Near(10, Attr(ellipses[0], "ry"), upp));
         EXPECT_FALSE(ellipses[0].attribute("transform"));
         EXPECT_EQ(Text(ellipses[1], "transform"), "rotate(-90 50 0)");
         EXPECT_EQ(Text(ellipses[0], "stroke"), "#808080") << "layer 0 is thin";
         ASSERT_EQ(p.All("path").size(), 1u);
         const auto steps = ParsePath(Text(p.All("path")[0], "d"));
         ASSERT_EQ(steps.size(), 2u);
         EXPECT_TRUE(Near(120, steps[0].numbers[0], upp));
         EXPECT_TRUE(Near(80, steps[1].numbers[5], upp));
         const auto c = ArcCentre(steps[0].numbers[0], steps[0].numbers[1], steps[1]);
         EXPECT_TRUE(Near(100, c[0], upp));
         EXPECT_TRUE(Near(0, c[1], upp));
         // The upper half: y of the path's middle is above (negative in SVG).
         EXPECT_EQ(steps[1].numbers[4], 0) << "counter-clockwise in the drawing";
       }},
      {"a closed polyline: straight and bulged segments in order, both turns, closed",
       [](kv::cad::Block& b) {
         auto pl = b.AddLightWeightPolyline({0, 0, 10, 0, 10, 10, 0, 10});
         // Bulge i belongs to the segment that starts at vertex i, so 1 bends the right side and 3
         // the closing side from (0, 10) to (0, 0). A bulge is the tangent of a quarter of the
         // arc's angle, positive for counter-clockwise.
         pl->SetBulge(1, 0.5);
         pl->SetBulge(3, -0.5);
         pl->SetClosed(true);
         pl->SetLayer("OBJ");
       },
       [](const Picture& p, double upp) {
         ASSERT_EQ(p.drawn.size(), 1u);
         const auto steps = ParsePath(Text(p.drawn[0], "d"));
         std::string commands;
         for (const auto& s : steps) commands += s.command;
         ASSERT_EQ(commands, "MLALAZ");
         // With a chord of 10 and a bulge of 0.5 the arc rises 2.5 above its chord, and its radius
         // is (5 * 5 + 2.5 * 2.5) / (2 * 2.5) = 6.25. The centre lies 6.25 - 2.5 = 3.75 inside the
         // right side, at x = 10 - 3.75 = 6.25.
         const auto c1 = ArcCentre(steps[1].numbers[0], steps[1].numbers[1], steps[2]);
         EXPECT_TRUE(Near(6.25, c1[0], upp));
         EXPECT_TRUE(Near(-5, c1[1], upp));
         EXPECT_TRUE(Near(6.25, steps[2].numbers[0], upp)) << "radius";
         // With the negative bulge on the way down, the arc bends into the square as far as x =
         // 2.5, so its centre is at 2.5 - 6.25 = -3.75.
         const auto c2 = ArcCentre(steps[3].numbers[0], steps[3].numbers[1], steps[4]);
         EXPECT_TRUE(Near(-3.75, c2[0], upp));
         EXPECT_TRUE(Near(-5, c2[1], upp));
         EXPECT_TRUE(Near(0, steps[4].numbers[5], upp));
         EXPECT_TRUE(Near(0, steps[4].numbers[6], upp));
       }},
      {"a polyline's constant width is its stroke",
       [](kv::cad::Block& b) { b.AddLightWeightPolyline({0, 0, 100, 0})->SetConstantWidth(3); },
       [](const Picture& p, double upp) {
         ASSERT_EQ(p.drawn.size(), 1u);
         // This width is in drawing units and is not multiplied by upp, unlike a pen's.
         EXPECT_TRUE(Near(3, Attr(p.drawn[0], "stroke-width"), upp));
       }},
      {"a text at its baseline, stretched to the text metric, codes decoded, specials escaped",
       [](kv::cad::Block& b) {
         auto t = b.AddText("M10%%c<&>", {10, 20, 0}, 5);
         t->SetLayer("DIM");
         b.AddText("up", {0, 0, 0}, 2)->SetRotation(kPi / 2);
       },
       [](const Picture& p, double upp) {
         const auto texts = p.All("text");
         ASSERT_EQ(texts.size(), 2u);
         EXPECT_STREQ(texts[0].child_value(), "M10\u2300<&>");
         EXPECT_TRUE(Near(10, Attr(texts[0], "x"), upp));
         EXPECT_TRUE(Near(-20, Attr(texts[0], "y"), upp));
         EXPECT_TRUE(Near(5, Attr(texts[0], "font-size"), upp));
         // The measure is taken from the text with its %%c code still in it. textLength makes a
         // viewer fit its own font to that width, so the text takes the room the drawing model
         // gives it.
         EXPECT_TRUE(Near(kv::cad::MeasureText("M10%%c<&>", "txt.shx", "", 5, 1).width,
                          Attr(texts[0], "textLength"), upp));
         EXPECT_EQ(Text(texts[0], "fill"), "#808080");
         EXPECT_EQ(Text(texts[1], "transform"), "rotate(-90 0 0)");
       }},
      {"a multi-line text: one line per paragraph, formatting dropped",
       [](kv::cad::Block& b) {
         // \P ends a paragraph, the braces and the font change inside them vanish, and the stacked
         // fraction \S1/2; turns into 1/2. The 1 before it stays, hence 11/2 in the second line.
         auto m = b.AddMText({0, 0, 0}, 0, "第一行\\P{\\fArial|b1;second} 1\\S1/2;");
         m->SetHeight(3);
       },
       [](const Picture& p, double upp) {
         ASSERT_EQ(p.All("text").size(), 1u);
         std::vector<pugi::xml_node> spans;
         for (auto s : p.All("text")[0].children("tspan")) spans.push_back(s);
         ASSERT_EQ(spans.size(), 2u);
         EXPECT_STREQ(spans[0].child_value(), "第一行");
         EXPECT_STREQ(spans[1].child_value(), "second 11/2");
         EXPECT_TRUE(Near(3, Attr(spans[0], "y"), upp)) << "the first baseline one height below the top";
         EXPECT_TRUE(Near(3 + 5, Attr(spans[1], "y"), upp));
       }},
      {"hatches: the loops filled, light for a pattern, the layer's colour for SOLID, holes kept",
       [](kv::cad::Block& b) {
         auto outer = b.AddLightWeightPolyline({0, 0, 10, 0, 10, 10, 0, 10});
         outer->SetClosed(true);
         auto hole = b.AddCircle({5, 5, 0}, 2);
         auto h = b.AddHatch(0, "ANSI31", false);
         h->AppendOuterLoop({outer});
         h->AppendInnerLoop({hole});
         h->Evaluate();
         auto solid = b.AddHatch(0, "SOLID", false);
         solid->AppendOuterLoop({outer});
         solid->Evaluate();
         solid->SetLayer("OBJ");
       },
       [](const Picture& p, double upp) {
         std::vector<pugi::xml_node> fills;
         // The outline polyline is drawn as a path too, but without a fill attribute, which is how
         // the hatches are told from it.
         for (auto n : p.All("path"))
           if (n.attribute("fill")) fills.push_back(n);
         ASSERT_EQ(fills.size(), 2u);
         EXPECT_EQ(Text(fills[0], "fill"), "#d9d9d9");
         EXPECT_EQ(Text(fills[0], "fill-rule"), "evenodd");
         EXPECT_EQ(Text(fills[0], "stroke"), "none");
         EXPECT_EQ(Text(fills[1], "fill"), "#000000");
         // Loops are subpaths of a single path. By the even-odd rule a spot inside the circle is
         // enclosed twice and stays unfilled, which needs both loops in the same element.
         int moves = 0, closes = 0;
         for (const auto& s : ParsePath(Text(fills[0], "d"))) {
           moves += s.command == "M";
           closes += s.command == "Z";
         }
         EXPECT_EQ(moves, 2) << "the outer loop and the hole";
         EXPECT_EQ(closes, 2);
         (void)upp;
       }},
      {"a point is a dot",
       [](kv::cad::Block& b) {
         b.AddPoint({5, 5, 0});
         b.AddLine({0, 0, 0}, {10, 10, 0});
       },
       [](const Picture& p, double upp) {
         ASSERT_EQ(p.All("circle").size(), 1u);
         const auto dot = p.All("circle")[0];
         EXPECT_TRUE(Near(1.5 * upp, Attr(dot, "r"), upp));
         EXPECT_EQ(Text(dot, "fill"), "#808080");
       }},
      {"a dimension: its lines and its measurement, centred, without the text box",
       [](kv::cad::Block& b) {
         auto dim = b.AddDimRotated({0, 0, 0}, {40, 0, 0}, {20, 10, 0}, 0);
         dim->SetLayer("DIM");
         // The dimension's curves include the four sides of the box around its text, which the
         // picture leaves out. Counting them in the model lets the expected number follow whatever
         // lines the dimension is built from.
         dimensionLines = dim->Curves().size() - 4;
       },
       [](const Picture& p, double upp) {
         ASSERT_EQ(p.All("text").size(), 1u);
         const auto text = p.All("text")[0];
         EXPECT_STREQ(text.child_value(), "40");
         EXPECT_EQ(Text(text, "text-anchor"), "middle");
         EXPECT_TRUE(Near(20, Attr(text, "x"), upp));
         EXPECT_LT(Attr(text, "y"), -10) << "above the dimension line";
         ASSERT_EQ(p.All("path").size(), 1u);
         size_t lines = 0;
         for (const auto& s : ParsePath(Text(p.All("path")[0], "d"))) lines += s.command == "L";
         EXPECT_EQ(lines, dimensionLines) << "every line but the four sides of the text box";
       }},
      {"left out: invisible entities, layers off or frozen",
       [](kv::cad::Block& b) {
         // The sizes 1 to 4 differ, so the one element left can be recognised as the visible line
         // by its x2 of 4.
         b.AddLine({0, 0, 0}, {1, 0, 0})->SetVisible(false);
         b.AddLine({0, 0, 0}, {2, 0, 0})->SetLayer("OFF");
         b.AddCircle({0, 0, 0}, 3)->SetLayer("FROZEN");
         b.AddLine({0, 0, 0}, {4, 0, 0})->SetLayer("OBJ");
       },
       [](const Picture& p, double upp) {
         ASSERT_EQ(p.drawn.size(), 1u);
         EXPECT_TRUE(Near(4, Attr(p.drawn[0], "x2"), upp));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing d;
    c.draw(d.Model());
    const std::string svg = kv::pictures::RenderSvg(d.Model());
    const Picture p(svg);
    ASSERT_TRUE(p.ok) << p.error << "\n" << svg;
    EXPECT_EQ(Text(p.svg, "width"), "240");
    EXPECT_EQ(Text(p.svg, "height"), "160");
    c.check(p, p.UnitsPerPixel());
    EXPECT_EQ(svg, kv::pictures::RenderSvg(d.Model())) << "the same drawing gives the same bytes";
    EXPECT_THAT(svg, ::testing::Not(HasSubstr("e+"))) << "no exponents";
    // A tiny negative number could be rounded to -0. The quotes restrict the search to a whole
    // attribute value, since -0.5 is legitimate.
    EXPECT_THAT(svg, ::testing::Not(HasSubstr("\"-0\"")));
  }
}

TEST(Svg, TheViewBoxIsTheExtentsAtThePicturesAspectWithTheMargin) {
  Drawing d;
  d.Model().AddLine({0, 0, 0}, {100, 50, 0});
  kv::pictures::SvgOptions options;
  const Picture wide(kv::pictures::RenderSvg(d.Model(), options));
  ASSERT_TRUE(wide.ok);
  // 224 pixels for 100 units across, 144 for 50 up: the width decides.
  const double upp = 100.0 / 224;
  // The scale is the larger of the two ratios, 100 / 224 = 0.446 against 50 / 144 = 0.347, and the
  // box is centred on the extents: 107.1 units wide from 50 - 53.6 = -3.6, which is the 8-pixel
  // margin left of x = 0.
  EXPECT_TRUE(Near(240 * upp, wide.viewBox[2], upp));
  EXPECT_TRUE(Near(160 * upp, wide.viewBox[3], upp));
  EXPECT_TRUE(Near(50 - 120 * upp, wide.viewBox[0], upp));
  EXPECT_TRUE(Near(-25 - 80 * upp, wide.viewBox[1], upp));
  ASSERT_EQ(wide.svg.child("rect").attribute("fill").as_string(), std::string("#ffffff"));

  options.width = 100;
  options.height = 200;
  options.margin = 0;
  options.background.clear();
  const Picture tall(kv::pictures::RenderSvg(d.Model(), options));
  ASSERT_TRUE(tall.ok);
  // Now 100 units over 100 pixels give 1 unit per pixel against 50 / 200 = 0.25. The box is 200
  // high around the middle at -25, so it starts at -25 - 100 = -125.
  EXPECT_TRUE(Near(100, tall.viewBox[2], 1));
  EXPECT_TRUE(Near(200, tall.viewBox[3], 1));
  EXPECT_TRUE(Near(-125, tall.viewBox[1], 1));
  EXPECT_FALSE(tall.svg.child("rect")) << "no background asked for";
}

// With pattern lines asked for, a patterned hatch gets its family's lines over its fill,
// clipped to its loops (holes too), in its layer's pen; a SOLID hatch stays a fill.
TEST(Svg, PatternLinesAreDrawnClippedToTheLoopsWhenAskedFor) {
  Drawing d;
  auto outer = d.Model().AddLightWeightPolyline({0, 0, 30, 0, 30, 30, 0, 30});
  outer->SetClosed(true);
  auto hole = d.Model().AddCircle({15, 15, 0}, 5);
  auto h = d.Model().AddHatch(0, "ANSI31", false);
  h->AppendOuterLoop({outer});
  h->AppendInnerLoop({hole});
  h->SetPatternAngle(kPi / 2);  // the lines at 135 degrees
  h->Evaluate();
  h->SetLayer("DIM");
  auto solid = d.Model().AddHatch(0, "SOLID", false);
  solid->AppendOuterLoop({outer});
  solid->Evaluate();
  kv::pictures::SvgOptions options;
  EXPECT_EQ(Picture(kv::pictures::RenderSvg(d.Model(), options)).All("g").size(), 0u) << "off by default";
  options.patternLines = true;
  const Picture p(kv::pictures::RenderSvg(d.Model(), options));
  ASSERT_TRUE(p.ok) << p.error;
  const auto groups = p.All("g");
  ASSERT_EQ(groups.size(), 1u);
  const auto clips = p.All("clipPath");
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ("url(#" + Text(clips[0], "id") + ")", Text(groups[0], "clip-path"));
  EXPECT_EQ(Text(clips[0].child("path"), "clip-rule"), "evenodd");
  pugi::xml_node fill;
  // The pattern hatch was added before the SOLID one, so the first filled path is its fill and the
  // later one is passed over.
  for (auto n : p.All("path"))
    if (!fill && n.attribute("fill")) fill = n;
  EXPECT_EQ(Text(clips[0].child("path"), "d"), Text(fill, "d")) << "the clip is the fill's outline, hole included";
  EXPECT_EQ(Text(groups[0], "stroke"), "#808080");
  int lines = 0;
  for (auto line : groups[0].children("line")) {
    ++lines;
    const double dx = Attr(line, "x2") - Attr(line, "x1"), dy = Attr(line, "y2") - Attr(line, "y1");
    EXPECT_NEAR(dx, dy, 1e-3 * std::abs(dx)) << "135 degrees in the drawing is down-right on screen";
  }
  // Spacing 3.175 across a 30-unit square's diagonal span of 60/sqrt(2): about 13 lines.
  EXPECT_GE(lines, 12);
  // 42.4 / 3.175 = 13.4, so 13 or 14 lines cross the square depending on where the pattern starts;
  // the bounds allow one fewer and one more.
  EXPECT_LE(lines, 15);
}

TEST(Svg, AnEmptyBlockIsAnEmptyPictureAroundItsOrigin) {
  Drawing d;
  auto empty = d.doc->GetBlocks().Add({3, 4, 0}, "Empty");
  const Picture p(kv::pictures::RenderSvg(*empty));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.drawn.empty());
  // One unit across, 144 pixels high: the height decides.
  const double upp = 1.0 / 144;
  // The box is 240 / 144 = 1.67 wide and 160 / 144 = 1.11 high around (3, -4), so it starts at 3 -
  // 0.83 = 2.17 and -4 - 0.56 = -4.56.
  EXPECT_TRUE(Near(3 - 120 * upp, p.viewBox[0], upp));
  EXPECT_TRUE(Near(-4 - 80 * upp, p.viewBox[1], upp));
  EXPECT_TRUE(Near(240 * upp, p.viewBox[2], upp));
}

// Three references cover nesting with scale and rotation, uneven scale, and mirroring. What they
// draw comes to 2, 2 and 1 entities, which makes the 5 elements below, in the order of insertion.
TEST(Svg, ReferencesDrawTheirDefinitionThroughTheirTransformNestedAndInheritLayerZero) {
  Drawing d;
  auto& blocks = d.doc->GetBlocks();
  auto inner = blocks.Add({0, 0, 0}, "Inner");
  inner->AddLine({0, 0, 0}, {10, 0, 0});  // layer 0: the reference's layer
  inner->AddCircle({0, 0, 0}, 2)->SetLayer("OBJ");
  auto outer = blocks.Add({0, 0, 0}, "Outer");
  outer->InsertBlock({5, 0, 0}, "Inner", 2, 2, 2, kPi / 2);
  auto bent = blocks.Add({0, 0, 0}, "Bent");
  bent->AddArc({0, 0, 0}, 5, 0, kPi / 2)->SetLayer("OBJ");

  auto& model = d.Model();
  model.InsertBlock({100, 50, 0}, "Outer", 1, 1, 1, 0)->SetLayer("CEN");
  model.InsertBlock({0, -50, 0}, "Inner", 3, 1, 1, 0);        // stretched: the circle an ellipse
  model.InsertBlock({200, 0, 0}, "Bent", -1, 1, 1, 0);        // mirrored

  const std::string svg = kv::pictures::RenderSvg(model);
  const Picture p(svg);
  ASSERT_TRUE(p.ok) << p.error;
  const double upp = p.UnitsPerPixel();
  ASSERT_EQ(p.drawn.size(), 5u) << svg;

  // Outer's reference at (100, 50), Inner's at (5, 0) in it, doubled and turned a quarter.
  const auto line = p.drawn[0];
  EXPECT_STREQ(line.name(), "line");
  // Inner's line from (0, 0) to (10, 0) becomes 20 long, points up after the quarter turn and
  // starts at (5, 0) in Outer, so in the model it runs from (105, 50) to (105, 70).
  EXPECT_TRUE(Near(105, Attr(line, "x1"), upp));
  EXPECT_TRUE(Near(-50, Attr(line, "y1"), upp));
  EXPECT_TRUE(Near(105, Attr(line, "x2"), upp));
  EXPECT_TRUE(Near(-70, Attr(line, "y2"), upp));
  // Both the line and the reference to Inner are on layer 0, so the layer comes from the reference
  // to Outer, which is on CEN. The circle has a layer of its own and keeps the black of OBJ.
  EXPECT_EQ(Text(line, "stroke"), "#d40000") << "layer 0 takes the outermost reference's layer";
  const auto circle = p.drawn[1];
  EXPECT_STREQ(circle.name(), "circle");
  EXPECT_TRUE(Near(105, Attr(circle, "cx"), upp));
  EXPECT_TRUE(Near(4, Attr(circle, "r"), upp));
  EXPECT_EQ(Text(circle, "stroke"), "#000000");

  EXPECT_STREQ(p.drawn[2].name(), "line");
  EXPECT_TRUE(Near(30, Attr(p.drawn[2], "x2"), upp));
  EXPECT_EQ(Text(p.drawn[2], "stroke"), "#808080") << "a reference on layer 0 leaves its layer-0 lines thin";
  const auto stretched = p.drawn[3];
  EXPECT_STREQ(stretched.name(), "ellipse");
  EXPECT_TRUE(Near(6, Attr(stretched, "rx"), upp));
  EXPECT_TRUE(Near(2, Attr(stretched, "ry"), upp));

  // Mirrored: from (195, 0) to (200, 5) about (200, 0), still the short way.
  const auto steps = ParsePath(Text(p.drawn[4], "d"));
  ASSERT_EQ(steps.size(), 2u);
  // Mirroring turns a counter-clockwise arc into a clockwise one. If the sweep flag were left as
  // it was, the endpoints would still be right but the centre would come out at (195, 5) in the
  // drawing.
  const auto c = ArcCentre(steps[0].numbers[0], steps[0].numbers[1], steps[1]);
  EXPECT_TRUE(Near(200, c[0], upp));
  EXPECT_TRUE(Near(0, c[1], upp));
  EXPECT_EQ(steps[1].numbers[3], 0);
}

TEST(Svg, AttributesShowTheirValuesThroughReferencesAndTheirTagsInTheirOwnBlock) {
  Drawing d;
  auto def = d.doc->GetBlocks().Add({0, 0, 0}, "Tagged");
  def->AddLine({0, 0, 0}, {20, 0, 0});
  def->AddAttribute(3, 0, "代号", {0, 2, 0}, "CODE", "Q517");
  // An invisible attribute shows nothing through the reference, but its tag is drawn when the
  // block itself is rendered, hence one text in the model and two in the definition.
  def->AddAttribute(3, kv::cad::acAttributeModeInvisible, "", {0, 6, 0}, "HIDDEN", "secret");
  d.Model().InsertBlock({10, 10, 0}, "Tagged", 1, 1, 1, 0);

  const Picture model(kv::pictures::RenderSvg(d.Model()));
  ASSERT_TRUE(model.ok);
  ASSERT_EQ(model.All("text").size(), 1u);
  EXPECT_STREQ(model.All("text")[0].child_value(), "Q517");
  EXPECT_TRUE(Near(-12, Attr(model.All("text")[0], "y"), model.UnitsPerPixel()));

  const Picture own(kv::pictures::RenderSvg(*def));
  ASSERT_TRUE(own.ok);
  ASSERT_EQ(own.All("text").size(), 2u);
  EXPECT_STREQ(own.All("text")[0].child_value(), "CODE");
}

TEST(Svg, NestingStopsWhereTheDrawingModelStops) {
  Drawing d;
  auto& blocks = d.doc->GetBlocks();
  // The blocks are built from the inside out, since each refers by name to the one before it.
  // Every level adds one line, so without a limit 40 lines would be drawn.
  std::string previous;
  for (int i = 0; i < 40; ++i) {
    auto b = blocks.Add({0, 0, 0}, "Level" + std::to_string(i));
    b->AddLine({0, static_cast<double>(i), 0}, {10, static_cast<double>(i), 0});
    if (!previous.empty()) b->InsertBlock({0, 0, 0}, previous, 1, 1, 1, 0);
    previous = b->Name();
  }
  auto top = d.Model().InsertBlock({0, 0, 0}, previous, 1, 1, 1, 0);
  const Picture p(kv::pictures::RenderSvg(d.Model()));
  ASSERT_TRUE(p.ok);
  // The expected number comes from the reference's own curves, so the renderer has to stop at the
  // same depth as the model, and the comparison with 40 shows that a limit was reached.
  EXPECT_EQ(p.All("line").size(), top->Curves().size());
  EXPECT_LT(p.All("line").size(), 40u);
}

TEST(Svg, TextThatIsNoCleanUtf8StillMakesAWellFormedDocument) {
  Drawing d;
  // The literal is split after \x01 because the b would otherwise be taken as a third hex digit of
  // the escape.
  d.Model().AddText(std::string("a\x01", 2) + "b\xff]]>\"'", {0, 0, 0}, 2);
  const std::string svg = kv::pictures::RenderSvg(d.Model());
  const Picture p(svg);
  ASSERT_TRUE(p.ok) << p.error << "\n" << svg;
  ASSERT_EQ(p.All("text").size(), 1u);
  // The control character, which XML 1.0 does not allow even when escaped, is gone, the stray byte
  // 0xFF has become U+FFFD, and the rest is read back as typed.
  EXPECT_STREQ(p.All("text")[0].child_value(), "ab\uFFFD]]>\"'");
}

TEST(Svg, OptionsOutOfRangeAreRefusedNamingTheOption) {
  struct Case {
    const char* what;
    std::function<void(kv::pictures::SvgOptions&)> set;
  };
  // A margin of 80 on both sides uses up the whole default height of 160. NaN needs cases of its
  // own because every ordering comparison with it is false, so a plain test for values below or
  // above a limit lets it through.
  const Case cases[] = {
      {"width", [](auto& o) { o.width = 0; }},
      {"height", [](auto& o) { o.height = 5000; }},
      {"margin", [](auto& o) { o.margin = 80; }},
      {"margin", [](auto& o) { o.margin = std::nan(""); }},
      {"OBJ", [](auto& o) { o.layers["OBJ"].width = -1; }},
      {"thin", [](auto& o) { o.thin.dashes = {2, std::nan("")}; }},
  };
  Drawing d;
  d.Model().AddLine({0, 0, 0}, {1, 1, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kv::pictures::SvgOptions options;
    c.set(options);
    try {
      kv::pictures::RenderSvg(d.Model(), options);
      ADD_FAILURE() << "accepted";
    } catch (const kv::vb::Error& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_THAT(e.Description(), HasSubstr(c.what));
    }
  }
}

TEST(Svg, PensAreLookedUpByLayerWhateverItsLetterCase) {
  const kv::pictures::SvgOptions options;
  EXPECT_EQ(options.PenOf("cen").colour, "#d40000");
  EXPECT_EQ(options.PenOf("Hid").dashes.size(), 2u);
  EXPECT_EQ(options.PenOf("DIM").colour, options.thin.colour);
}

}  // namespace
}  // namespace kvtest
