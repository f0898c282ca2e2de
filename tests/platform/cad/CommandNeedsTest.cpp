// What the command code reads and writes through the model: variables, lookups, attribute
// references, styles, selection modes, derived values and edits of entities in blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/cad/Document.h"

namespace kv::cad {
namespace {

using kv::vb::Error;
using kv::vb::Variant;
constexpr double kPi = 3.141592653589793;

// Runs an action and returns the number of the error it raised, or 0 if it raised none, so a
// missing error fails the caller's comparison. Each caught error must also carry a description.
// Exceptions of other types are not caught here and reach the test framework.
int ErrorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    EXPECT_FALSE(e.Description().empty());
    return e.Number();
  }
  return 0;
}

// Compares coordinate by coordinate with a tolerance of 1e-9, since rotated and mirrored points
// carry rounding errors. The label tells which of several points in a test was off.
void ExpectNear(const Point3& a, const Point3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

// Distance of two angles on the circle, in [0, π].
double AngleGap(double a, double b) {
  // The remainder brings the difference below one full turn, and the shorter way round is then
  // taken. For 0.1 and 2π - 0.1 the difference is 2π - 0.2 and the result is 0.2, so angles on
  // either side of zero count as close.
  double d = std::fmod(std::fabs(a - b), 2 * kPi);
  return std::min(d, 2 * kPi - d);
}

class CommandNeedsTest : public ::testing::Test {
 protected:
  std::shared_ptr<Document> doc = Document::Create();
  // Initialised from doc, so it must stay declared after it: members are built in the order of
  // their declaration. Each test gets a new fixture and with it a new, separate document.
  std::shared_ptr<Block> ms = doc->ModelSpace();
};

TEST_F(CommandNeedsTest, VariablesByAnySpellingKeepTheirTypeAndPlace) {
  struct Case {
    const char* name;      // as a command spells it
    Variant written;
    kv::vb::VarType readType;
    bool inHeader;
  };
  // The spellings mix upper and lower case on purpose. Pickbox is written twice, first as an
  // integer and then as the double 7.0, and must read back as an integer both times: the variable
  // keeps its own type, whatever type was written.
  const Case cases[] = {
      {"DIMSCALE", Variant(2.0), kv::vb::VarType::Double, true},
      {"LtScale", Variant(2.0), kv::vb::VarType::Double, true},
      {"Pickbox", Variant(int16_t{5}), kv::vb::VarType::Integer, false},
      {"PickBox", Variant(7.0), kv::vb::VarType::Integer, false},
      {"DIMDEC", Variant(int16_t{3}), kv::vb::VarType::Integer, true},
      {"DIMGAP", Variant(0.625), kv::vb::VarType::Double, true},
      {"DIMTxt", Variant(3.5), kv::vb::VarType::Double, true},
      {"ERRNO", Variant(int16_t{0}), kv::vb::VarType::Integer, false},
      {"lastprompt", Variant(), kv::vb::VarType::String, false},
      {"DimTXSTY", Variant("STANDARD"), kv::vb::VarType::String, true},
      {"CLAYER", Variant("0"), kv::vb::VarType::String, true},
      {"TEXTSTYLE", Variant("standard"), kv::vb::VarType::String, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty value marks a variable that is only read, as with lastprompt.
    if (!c.written.IsEmpty()) doc->SetVariable(c.name, c.written);
    Variant v = doc->GetVariable(c.name);
    EXPECT_EQ(v.Type(), c.readType);
    // Only doubles are compared inside the loop. Names may come back in another spelling than the
    // one written, so they are checked after it.
    if (c.readType == kv::vb::VarType::Double) {
      EXPECT_EQ(v.AsDouble(), c.written.AsDouble());
    }
    const Variable* var = doc->Vars().Find(c.name);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->saved, c.inHeader);
  }
  // Names of records come back as the table spells them.
  EXPECT_EQ(doc->GetVariable("dimtxsty").AsString(), "Standard");
  EXPECT_EQ(doc->GetVariable("TextStyle").AsString(), "Standard");
  // The later of the two writes counts, so 7 has replaced 5, and a third spelling still reaches
  // the same variable.
  EXPECT_EQ(doc->GetVariable("PICKBOX").AsInteger(), 7);
}

TEST_F(CommandNeedsTest, VariablesRefuseWhatTheHostRefuses) {
  struct Case { const char* name; Variant value; int error; };
  // The expected numbers follow the kind of refusal: 5 for an unknown variable or a value out of
  // range, 440 for a name that no table record has, and 13 for text that cannot be turned into a
  // number.
  const Case cases[] = {
      {"NOSUCHVAR", Variant(1.0), 5},
      {"DIMTXSTY", Variant("nostyle"), 440},
      {"CLAYER", Variant("nolayer"), 440},
      {"TEXTSTYLE", Variant("nostyle"), 440},
      {"DIMSTYLE", Variant("nostyle"), 440},
      {"PICKBOX", Variant(int16_t{-1}), 5},
      {"DIMDEC", Variant("abc"), 13},
      {"DIMSCALE", Variant("x"), 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Variant before;
    // An unknown variable has no earlier value and reading it would itself raise an error, so the
    // read is guarded here and again after the attempt.
    if (doc->Vars().Has(c.name)) before = doc->GetVariable(c.name);
    EXPECT_EQ(ErrorNumber([&] { doc->SetVariable(c.name, c.value); }), c.error);
    if (doc->Vars().Has(c.name)) {
      // A refused write must leave the old value in place. Comparing as text lets one check serve
      // numbers and names alike.
      EXPECT_EQ(doc->GetVariable(c.name).AsString(), before.AsString());
    }
  }
  EXPECT_EQ(ErrorNumber([&] { doc->GetVariable("NOSUCHVAR"); }), 5);
}

TEST_F(CommandNeedsTest, CurrentLayerAndStyleFollowTheirVariables) {
  doc->Layers().Add("CEN");
  // The link is tested in both directions. Here the variable is written and the current layer
  // follows, and so does the layer of a new line; further down the active text style is set and
  // its variable follows.
  doc->SetVariable("clayer", Variant("cen"));
  EXPECT_EQ(doc->ActiveLayer()->Name(), "CEN");
  EXPECT_EQ(ms->AddLine({}, {1, 0, 0})->Layer(), "CEN");
  auto hz = doc->TextStyles().Add("HZ");
  hz->fontFile = "Txt.shx";
  hz->BigFontFile = "HZTXT.shx";
  hz->Width = 0.7;
  doc->SetActiveTextStyle(hz);
  EXPECT_EQ(doc->GetVariable("TEXTSTYLE").AsString(), "HZ");
  auto t = ms->AddText("齿轮", {}, 5);
  EXPECT_EQ(t->StyleName(), "HZ");
  EXPECT_EQ(doc->TextStyles().Item("hz")->BigFontFile, "HZTXT.shx");
}

TEST_F(CommandNeedsTest, TableLookupsRaiseForMissingNames) {
  doc->Layers().Add("OBJ");
  EXPECT_EQ(doc->Layers().Item("obj")->Name(), "OBJ");
  // Each lambda looks up an absent name in a different collection, and the last an unused handle.
  // All must raise 440 and not return an empty pointer.
  const std::function<void()> missing[] = {
      [&] { doc->Layers().Item("NOPE"); },
      [&] { doc->Linetypes().Item("NOPE"); },
      [&] { doc->TextStyles().Item("NOPE"); },
      [&] { doc->DimStyles().Item("NOPE"); },
      [&] { doc->GetBlocks().Item("NOPE"); },
      [&] { doc->SelectionSets().Item("NOPE"); },
      [&] { doc->HandleToObject("FFFFF"); },
  };
  for (const auto& f : missing) EXPECT_EQ(ErrorNumber(f), 440);
  // An index past the end is told apart from an unknown name: it raises 9, not 440.
  EXPECT_EQ(ErrorNumber([&] { doc->Layers().Item(99); }), 9);
}

TEST_F(CommandNeedsTest, LayerOnAndStatesAreKept) {
  auto layer = doc->Layers().Add("HID");
  EXPECT_TRUE(layer->LayerOn());
  layer->SetLayerOn(false);
  EXPECT_FALSE(doc->Layers().Item("HID")->LayerOn());
  // In DXF files a layer that is off is marked by a negative colour number. The model keeps the
  // two apart, so the colour still reads 7 after the layer was switched off.
  EXPECT_EQ(layer->Color(), 7) << "off is not told by the colour number";
  layer->SetFreeze(true);
  layer->SetLock(true);
  EXPECT_TRUE(layer->Freeze());
  EXPECT_TRUE(layer->Lock());
}

TEST_F(CommandNeedsTest, HandleToObjectFindsEntitiesAttributesAndRecords) {
  auto def = doc->GetBlocks().Add({}, "Z");
  def->AddAttribute(3.5, acAttributeModeVerify, "", {}, "代号", "A");
  auto ref = ms->InsertBlock({}, "Z", 1, 1, 1, 0);
  // The inserted reference has an attribute object of its own with its own handle, distinct from
  // the definition in the block, and that handle must resolve as well.
  auto attr = ref->GetAttributes().at(0);
  auto line = ms->AddLine({}, {1, 0, 0});
  auto layer = doc->Layers().Add("L1");
  EXPECT_EQ(doc->HandleToObject(line->Handle()), line);
  EXPECT_EQ(doc->HandleToObject(attr->Handle()), attr);
  EXPECT_EQ(doc->HandleToObject(ref->Handle()), ref);
  EXPECT_EQ(doc->HandleToObject(layer->Handle()), layer);
  // Hex text in any case finds the same object.
  std::string lower = line->Handle();
  // The cast to unsigned char is needed because std::tolower is undefined for negative character
  // values.
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(doc->HandleToObject(lower), line);
  line->Delete();
  // The local pointer keeps the erased line alive, so its handle can still be read and formatted.
  // The document, however, must no longer resolve it.
  EXPECT_EQ(ErrorNumber([&] { doc->HandleToObject(kv::cad::HandleHex(line->Ident().handle)); }), 440);
}

TEST_F(CommandNeedsTest, RegenClearsEveryHighlight) {
  auto def = doc->GetBlocks().Add({}, "H");
  auto inner = def->AddCircle({}, 2);
  auto c = ms->AddCircle({5, 5, 0}, 3);
  auto a = ms->AddArc({}, 2, 0, kPi);
  c->Highlight(true);
  a->Highlight(true);
  // This circle lies in a block definition and not in model space, so Regen has to go through the
  // definitions too.
  inner->Highlight(true);
  EXPECT_TRUE(c->Highlighted());
  doc->Regen(0);
  EXPECT_FALSE(c->Highlighted());
  EXPECT_FALSE(a->Highlighted());
  EXPECT_FALSE(inner->Highlighted());
  EXPECT_EQ(doc->RegenCount(), 1);
}

TEST_F(CommandNeedsTest, DerivedValuesOfCurves) {
  auto c = ms->AddCircle({1, 2, 0}, 3);
  EXPECT_DOUBLE_EQ(c->Diameter(), 6);
  c->SetDiameter(10);
  EXPECT_DOUBLE_EQ(c->Radius(), 5);
  // Zero is refused with error 5.
  EXPECT_EQ(ErrorNumber([&] { c->SetDiameter(0); }), 5);
  struct ArcCase { double start, end, length; };
  // The radius is 2 throughout, so each length is twice the swept angle. From π/2 back to 0 the
  // sweep runs counter-clockwise over 3π/2, giving 3π. Angles 0 and 2π mean a full circle of
  // length 4π and must not collapse to zero.
  const ArcCase arcs[] = {
      {0, kPi / 2, 2 * kPi / 2},
      {kPi / 2, 0, 2 * 3 * kPi / 2},       // counter-clockwise the long way
      {-kPi / 4, kPi / 4, 2 * kPi / 2},    // across zero
      {0, 2 * kPi, 2 * 2 * kPi},           // full turn
  };
  for (const auto& a : arcs) {
    auto arc = ms->AddArc({}, 2, a.start, a.end);
    EXPECT_NEAR(arc->ArcLength(), a.length, 1e-12) << a.start << " " << a.end;
  }
  auto line = ms->AddLine({1, 1, 0}, {1, -3, 0});
  EXPECT_DOUBLE_EQ(line->Length(), 4);
  // The line runs straight down from y = 1 to y = -3. Its angle is reported as 3π/2 and not as
  // -π/2.
  EXPECT_DOUBLE_EQ(line->Angle(), 3 * kPi / 2);
}

// Attribute references are edited one by one after insertion.
TEST_F(CommandNeedsTest, AttributeReferencesTakeHeightStyleAndLayer) {
  doc->Layers().Add("BOM");
  doc->TextStyles().Add("HZ");
  auto def = doc->GetBlocks().Add({}, "ZnMXB1");
  def->AddAttribute(7, acAttributeModeVerify, "", {10, 0, 0}, "名称", "轴");
  def->AddAttribute(7, acAttributeModeInvisible, "", {20, 0, 0}, "代号", "");
  // The X and Y scales are 2, so the attribute defined with height 7 arrives with height 14.
  auto ref = ms->InsertBlock({100, 0, 0}, "ZnMXB1", 2, 2, 1, 0);
  auto attrs = ref->GetAttributes();
  ASSERT_EQ(attrs.size(), 2u);
  EXPECT_DOUBLE_EQ(attrs[0]->Height(), 14) << "height times the Y scale";
  attrs[0]->SetHeight(3.5);
  attrs[0]->SetStyleName("hz");
  attrs[0]->SetLayer("bom");
  attrs[0]->SetTextString("齿轮轴");
  // The list is fetched again to prove that the edits reached the reference itself and not just
  // the objects returned the first time. Style and layer names come back in the spelling of their
  // tables.
  auto again = ref->GetAttributes();
  EXPECT_DOUBLE_EQ(again[0]->Height(), 3.5);
  EXPECT_EQ(again[0]->StyleName(), "HZ");
  EXPECT_EQ(again[0]->Layer(), "BOM");
  EXPECT_EQ(again[0]->TextString(), "齿轮轴");
  EXPECT_EQ(ErrorNumber([&] { attrs[1]->SetStyleName("NOSTYLE"); }), 440);
  EXPECT_EQ(ErrorNumber([&] { attrs[1]->SetLayer("NOLAYER"); }), 440);
  EXPECT_EQ(ErrorNumber([&] { attrs[1]->SetHeight(0); }), 5);
  // After the refused style the attribute still has the one it was inserted with.
  EXPECT_EQ(attrs[1]->StyleName(), "Standard");
  // The end-of-sequence record's layer is the reference's unless set.
  ref->SetLayer("BOM");
  // An empty seqendLayer means that the reference's own layer applies, so both ways of storing it
  // satisfy the check.
  EXPECT_EQ(ref->seqendLayer.empty() ? ref->Layer() : ref->seqendLayer, "BOM");
}

TEST_F(CommandNeedsTest, DimensionStyleAndTextStyleAssignment) {
  doc->DimStyles().Add("Standard$2");
  doc->TextStyles().Add("HZ");
  // The first point is the vertex and the next two lie on the X and Y axes, so the measured angle
  // is π/2, in radians.
  auto d = ms->AddDim3PointAngular({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 0});
  EXPECT_EQ(d->ObjectName(), "AcDb3PointAngularDimension");
  EXPECT_NEAR(d->Measurement(), kPi / 2, 1e-12);
  // The override is set before the style changes, to show that a new style does not wipe the text.
  d->SetTextOverride("R5");
  d->SetStyleName("standard$2");
  EXPECT_EQ(d->StyleName(), "Standard$2");
  EXPECT_EQ(d->TextOverride(), "R5");
  EXPECT_EQ(ErrorNumber([&] { d->SetStyleName("Standard$9"); }), 440);
  // A refused name leaves the last accepted style in place; the text style below follows the same
  // rule.
  EXPECT_EQ(d->StyleName(), "Standard$2");
  d->SetTextStyle("hz");
  EXPECT_EQ(d->TextStyle(), "HZ");
  EXPECT_EQ(ErrorNumber([&] { d->SetTextStyle("nostyle"); }), 440);
  EXPECT_EQ(d->TextStyle(), "HZ");
  // The leader takes its points as one flat list of x, y, z triples: here (0,0,0) and (5,5,0).
  auto leader = ms->AddLeader({0, 0, 0, 5, 5, 0});
  leader->SetStyleName("Standard$2");
  EXPECT_EQ(leader->StyleName(), "Standard$2");
  EXPECT_EQ(ErrorNumber([&] { leader->SetStyleName("nope"); }), 440);
}

TEST_F(CommandNeedsTest, StyleNameOfTextsMustExist) {
  auto t = ms->AddText("A", {}, 2.5);
  // The sequence \P is the paragraph break of multi-line text, so this holds two lines.
  auto m = ms->AddMText({}, 10, "A\\PB");
  EXPECT_EQ(ErrorNumber([&] { t->SetStyleName("HZ"); }), 440);
  EXPECT_EQ(ErrorNumber([&] { m->SetStyleName("HZ"); }), 440);
  // The very name that was refused above is accepted once its record exists, so the check goes to
  // the table at the time of the call.
  doc->TextStyles().Add("HZ");
  t->SetStyleName("HZ");
  m->SetStyleName("HZ");
  EXPECT_EQ(m->StyleName(), "HZ");
}

TEST_F(CommandNeedsTest, SelectionModes) {
  auto a = ms->AddLine({0, 0, 0}, {10, 0, 0});
  auto b = ms->AddCircle({20, 20, 0}, 2);
  auto c = ms->AddText("X", {0, 5, 0}, 2);
  auto sets = &doc->SelectionSets();
  auto s1 = sets->Add("CAD2Xls");
  // Names of selection sets are unique without regard to case.
  EXPECT_EQ(ErrorNumber([&] { sets->Add("cad2xls"); }), 440);
  struct Case { int mode; Point3 p1, p2; std::vector<std::shared_ptr<Entity>> expected; };
  // A window takes only what lies wholly inside; a crossing also takes what its area touches. The
  // box from 19 to 21 lies inside the circle of radius 2: its corners are about 1.41 from the
  // centre, so it meets no part of the curve and selects nothing. Results are compared in order,
  // not just as a set.
  const Case cases[] = {
      {acSelectionSetWindow, {-1, -1, 0}, {11, 8, 0}, {a, c}},
      {acSelectionSetWindow, {-1, -1, 0}, {5, 8, 0}, {c}},  // the line sticks out
      {acSelectionSetCrossing, {5, -1, 0}, {5, 1, 0}, {a}},   // zero width
      {acSelectionSetCrossing, {4, 0, 0}, {5, 1, 0}, {a}},    // 1x1 on the line
      {acSelectionSetCrossing, {19, 19, 0}, {21, 21, 0}, {}},  // inside the circle
      {acSelectionSetAll, {}, {}, {a, b, c}},
      {acSelectionSetLast, {}, {}, {c}},
  };
  for (const auto& cs : cases) {
    s1->Clear();
    s1->Select(cs.mode, cs.p1, cs.p2);
    EXPECT_EQ(s1->Items(), cs.expected) << "mode " << cs.mode;
  }
  // Previous: what the last filled set held.
  s1->Clear();
  // The order b, a differs from the order of creation, so the check on the previous selection
  // shows that the order of adding is kept.
  s1->AddItems({b, a});
  auto s2 = sets->Add("DelSys");
  s2->Select(acSelectionSetPrevious);
  EXPECT_EQ(s2->Items(), (std::vector<std::shared_ptr<Entity>>{b, a}));
  // Erase removes the entities from the drawing but keeps the set; Delete further down removes the
  // set. After that any use of it raises 440, and its name can be taken again by a new, empty set.
  s2->Erase();
  EXPECT_TRUE(a->IsErased());
  EXPECT_EQ(s1->Count(), 0) << "erased entities drop out of every set";
  s2->Delete();
  EXPECT_EQ(ErrorNumber([&] { s2->Count(); }), 440);
  EXPECT_EQ(sets->Add("DelSys")->Count(), 0);
}

TEST_F(CommandNeedsTest, RotateTextsAndReferencesInsideDefinitions) {
  auto def = doc->GetBlocks().Add({}, "R");
  auto t = def->AddText("A", {10, 0, 0}, 2.5);
  auto inner = doc->GetBlocks().Add({}, "Inner");
  inner->AddLine({}, {1, 0, 0});
  auto ref = def->InsertBlock({5, 0, 0}, "Inner", 1, 1, 1, 0);
  auto centred = def->AddText("B", {0, 0, 0}, 2.5);
  centred->SetAlignment(acAlignmentMiddleCenter);
  centred->SetTextAlignmentPoint({10, 0, 0});
  // All three turn by 90 degrees counter-clockwise about the origin, so (10,0) goes to (0,10) and
  // (5,0) to (0,5). For the centred text the alignment point is what is checked, since that is its
  // anchor.
  t->Rotate({0, 0, 0}, kPi / 2);
  ref->Rotate({0, 0, 0}, kPi / 2);
  centred->Rotate({0, 0, 0}, kPi / 2);
  ExpectNear(t->InsertionPoint(), {0, 10, 0}, "text");
  EXPECT_NEAR(t->Rotation(), kPi / 2, 1e-12);
  ExpectNear(ref->InsertionPoint(), {0, 5, 0}, "reference");
  EXPECT_NEAR(ref->Rotation(), kPi / 2, 1e-12);
  ExpectNear(centred->TextAlignmentPoint(), {0, 10, 0}, "anchor");
  EXPECT_NEAR(centred->Rotation(), kPi / 2, 1e-12);
  // A reference with attributes takes them along.
  auto tagged = doc->GetBlocks().Add({}, "T");
  tagged->AddAttribute(3, acAttributeModeVerify, "", {2, 0, 0}, "N", "1");
  auto r2 = ms->InsertBlock({10, 0, 0}, "T", 1, 1, 1, 0);
  // The attribute starts at (12, 0), 2 units from the pivot, and so ends near (10, 2). The angle
  // is a rounded π/2, short by about 1.3e-6, which shifts x by some 2.7e-6; hence the wider
  // tolerance of 1e-4 for the position.
  r2->Rotate({10, 0, 0}, 1.570795);
  auto at = r2->GetAttributes().at(0);
  EXPECT_NEAR(at->InsertionPoint().x, 10, 1e-4);
  EXPECT_NEAR(at->InsertionPoint().y, 2, 1e-4);
  EXPECT_NEAR(at->Rotation(), 1.570795, 1e-12);
}

TEST_F(CommandNeedsTest, MirrorOfArcsStaysCounterClockwise) {
  struct Case { double start, end; Point3 m1, m2; double wantStart, wantEnd; };
  // Mirroring about an axis at angle φ turns an angle θ into 2φ - θ and reverses the direction of
  // travel, so start and end must swap. In the last case φ is 0: the end π becomes the new start
  // π, and the start π/4 becomes the new end 7π/4.
  const Case cases[] = {
      // about the X axis: (0..90°) becomes (270..360°)
      {0, kPi / 2, {0, 0, 0}, {1, 0, 0}, 3 * kPi / 2, 0},
      // about the Y axis: (0..90°) becomes (90..180°)
      {0, kPi / 2, {0, 0, 0}, {0, 1, 0}, kPi / 2, kPi},
      // about y = 5 (centre at origin moves to (0,10))
      {kPi / 4, kPi, {0, 5, 0}, {1, 5, 0}, kPi, 7 * kPi / 4},
  };
  for (const auto& c : cases) {
    auto arc = ms->AddArc({}, 3, c.start, c.end);
    Point3 s0 = arc->StartPoint(), e0 = arc->EndPoint();
    auto m = std::static_pointer_cast<Arc>(arc->Mirror(c.m1, c.m2));
    // The gap on the circle is used because 0 and 2π are the same direction and either may come
    // back.
    EXPECT_NEAR(AngleGap(m->StartAngle(), c.wantStart), 0, 1e-9);
    EXPECT_NEAR(AngleGap(m->EndAngle(), c.wantEnd), 0, 1e-9);
    // Without the swap the first arc would run from 0 to 3π/2, three times its true length, so
    // equal lengths confirm the direction.
    EXPECT_NEAR(m->ArcLength(), arc->ArcLength(), 1e-9);
    // The reflected end points swap roles.
    auto reflect = [&](Point3 p) { return geom::Transform::Mirroring(c.m1, c.m2).Apply(p); };
    ExpectNear(m->StartPoint(), reflect(e0), "start");
    ExpectNear(m->EndPoint(), reflect(s0), "end");
    EXPECT_DOUBLE_EQ(arc->StartAngle(), c.start) << "the source stays";
  }
}

TEST_F(CommandNeedsTest, PurgeScripts) {
  // Builds a chain: Outer inserts Used, Used inserts Nested, and nothing in model space inserts
  // any of them. A purge removes only what has no reference when it starts, so each run takes one
  // level off the chain.
  auto used = doc->GetBlocks().Add({}, "Used");
  auto nested = doc->GetBlocks().Add({}, "Nested");
  used->InsertBlock({}, "Nested", 1, 1, 1, 0);
  auto outer = doc->GetBlocks().Add({}, "Outer");
  outer->InsertBlock({}, "Used", 1, 1, 1, 0);
  doc->GetBlocks().Add({}, "Lonely");
  doc->Layers().Add("SPARE");
  doc->TextStyles().Add("SPARE");
  ms->AddLine({}, {1, 0, 0});
  // Each \r stands for Enter. The script picks blocks, takes the default for the names and answers
  // no to confirming each one. Lonely and Outer go in this run, while Used was still referenced by
  // Outer and stays.
  doc->SendCommand("-purge\rb\r\rn\r");
  EXPECT_FALSE(doc->GetBlocks().Find("Lonely"));
  EXPECT_FALSE(doc->GetBlocks().Find("Outer"));
  EXPECT_TRUE(doc->GetBlocks().Find("Used"));
  EXPECT_TRUE(doc->Layers().Find("SPARE")) << "blocks only";
  // Two more runs would do for Used and then Nested; the further ones have nothing left to remove
  // and must pass without an error.
  for (int i = 0; i < 20; ++i) doc->SendCommand("purge\rb\r\rn\r");
  EXPECT_FALSE(doc->GetBlocks().Find("Nested"));
  doc->SendCommand("PURGE\rA\r\rN\r");
  EXPECT_FALSE(doc->Layers().Find("SPARE"));
  EXPECT_FALSE(doc->TextStyles().Find("SPARE"));
  // Layer 0 and the Standard style survive even a purge of everything.
  EXPECT_TRUE(doc->Layers().Find("0"));
  EXPECT_TRUE(doc->TextStyles().Find("Standard"));
  // Only the purge scripts in the forms above are accepted. Other commands, a yes to confirming
  // each name, a script that stops after the command name and an empty text all raise error 5.
  const char* refused[] = {"erase\rall\r\r", "purge\rb\r\ry\r", "-purge", "", "undo\r2\r"};
  for (const char* text : refused) EXPECT_EQ(ErrorNumber([&] { doc->SendCommand(text); }), 5) << text;
}

}  // namespace
}  // namespace kv::cad
