#pragma once
// Single-line text, attribute definitions and references, multi-line text.
#include <string>

#include "platform/cad/Entity.h"

namespace kv::cad {

// The host's acAlignment values.
enum AcAlignment : int {
  acAlignmentLeft = 0, acAlignmentCenter = 1, acAlignmentRight = 2, acAlignmentAligned = 3,
  acAlignmentMiddle = 4, acAlignmentFit = 5, acAlignmentTopLeft = 6, acAlignmentTopCenter = 7,
  acAlignmentTopRight = 8, acAlignmentMiddleLeft = 9, acAlignmentMiddleCenter = 10,
  acAlignmentMiddleRight = 11, acAlignmentBottomLeft = 12, acAlignmentBottomCenter = 13,
  acAlignmentBottomRight = 14
};
// DXF group 72 (left 0, center 1, right 2, aligned 3, middle 4, fit 5) and 73 (baseline 0,
// bottom 1, middle 2, top 3).
enum AcHorizontalAlignment : int {
  acHorizontalAlignmentLeft = 0, acHorizontalAlignmentCenter = 1, acHorizontalAlignmentRight = 2,
  acHorizontalAlignmentAligned = 3, acHorizontalAlignmentMiddle = 4, acHorizontalAlignmentFit = 5
};
enum AcVerticalAlignment : int {
  acVerticalAlignmentBaseline = 0, acVerticalAlignmentBottom = 1, acVerticalAlignmentMiddle = 2,
  acVerticalAlignmentTop = 3
};
// Alignment <-> (horizontal, vertical).
void SplitAlignment(int alignment, int& horizontal, int& vertical);
int JoinAlignment(int horizontal, int vertical);

// Members shared by TEXT, ATTDEF and ATTRIB.
// Placement rule: with left/baseline alignment the InsertionPoint places the text and
// TextAlignmentPoint is not used. With any other alignment the TextAlignmentPoint is the anchor
// and the InsertionPoint (the left end of the baseline) is derived from it through the text
// metric, again after every change of text, height, width, style, rotation or alignment. Switching
// from left to another alignment takes the current insertion point as the anchor. Setting
// InsertionPoint of an aligned text moves the whole text (anchor included).
// Aligned and fit texts run from InsertionPoint to TextAlignmentPoint (both kept as set).
class TextBase : public Entity {
 public:
  const std::string& TextString() const;
  void SetTextString(const std::string& s);
  Point3 InsertionPoint() const;
  void SetInsertionPoint(const Point3& p);
  Point3 TextAlignmentPoint() const;
  void SetTextAlignmentPoint(const Point3& p);
  double Height() const;
  void SetHeight(double h);  // <= 0 raises 5
  double ScaleFactor() const;  // width factor
  void SetScaleFactor(double w);  // <= 0 raises 5
  double Rotation() const;
  void SetRotation(double a);
  double ObliqueAngle() const;
  void SetObliqueAngle(double a);
  const std::string& StyleName() const;
  void SetStyleName(const std::string& name);  // unknown style raises 440
  int Alignment() const;
  void SetAlignment(int a);  // 0..14, else 5
  int HorizontalAlignment() const;
  void SetHorizontalAlignment(int h);
  int VerticalAlignment() const;
  void SetVerticalAlignment(int v);
  int TextGenerationFlag() const;  // DXF 71: 2 backward, 4 upside down
  void SetTextGenerationFlag(int f);
  double Thickness() const;
  void SetThickness(double t);
  // For the file reader: sets both points and the alignment as stored, without deriving.
  void SetPlacementRaw(const Point3& insertion, const Point3& alignmentPoint, int horizontal,
                       int vertical);
  // The text's box corners (rotated rectangle) as four lines.
  std::vector<geom::Curve> Curves() const override;
  void TransformBy(const geom::Transform& t) override;
  // Box in the owner's coordinates (rotation applied) by the font metric.
  geom::Box TextExtents() const;

 protected:
  TextBase() = default;
  TextBase(const TextBase&) = default;
  TextBase& operator=(const TextBase&) = default;
  void Realign();
  // The four corners of the text box, counter-clockwise from lower-left.
  void Corners(Point3 out[4]) const;
  // A style applied when the entity is created in a document (current style).
  friend class Block;

 private:
  std::string text_;
  Point3 insertion_, alignPoint_;
  double height_ = 2.5, width_ = 1, rotation_ = 0, oblique_ = 0, thickness_ = 0;
  SharedName style_ = NameStandard();
  std::int16_t horizontal_ = 0, vertical_ = 0, generation_ = 0;
};

class Text : public EntityOf<Text, TextBase> {
 public:
  Text() = default;
  EntityKind Kind() const override { return EntityKind::Text; }
};

// Attribute modes (DXF 70 bits).
enum AcAttributeMode : int {
  acAttributeModeNormal = 0, acAttributeModeInvisible = 1, acAttributeModeConstant = 2,
  acAttributeModeVerify = 4, acAttributeModePreset = 8
};

class AttributeDefinition : public EntityOf<AttributeDefinition, TextBase> {
 public:
  AttributeDefinition() = default;
  EntityKind Kind() const override { return EntityKind::AttributeDefinition; }
  const std::string& TagString() const;
  void SetTagString(const std::string& tag);  // empty or with spaces raises 5
  const std::string& PromptString() const;
  void SetPromptString(const std::string& p);
  int Mode() const;
  void SetMode(int mode);  // 0..15
  bool Invisible() const { return (Mode() & 1) != 0; }
  bool Constant() const { return (Mode() & 2) != 0; }
  bool Verify() const { return (Mode() & 4) != 0; }
  bool Preset() const { return (Mode() & 8) != 0; }
  int FieldLength() const;
  void SetFieldLength(int n);

 private:
  SharedName tag_;
  std::string prompt_;
  int mode_ = 0, fieldLength_ = 0;
};

// An attribute reference, owned by its block reference.
class Attribute : public EntityOf<Attribute, TextBase> {
 public:
  Attribute() = default;
  EntityKind Kind() const override { return EntityKind::Attribute; }
  const std::string& TagString() const;
  void SetTagString(const std::string& tag);
  int Mode() const;  // invisible 1, constant 2, verify 4, preset 8
  void SetMode(int mode);
  bool Invisible() const { return (Mode() & 1) != 0; }
  int FieldLength() const;
  void SetFieldLength(int n);
  std::vector<geom::Curve> Curves() const override;  // none when invisible

 private:
  SharedName tag_;
  int mode_ = 0, fieldLength_ = 0;
};

// MTEXT. Contents keep "\P" breaks and codes as given. AttachmentPoint 1..9 (top-left 1 ...
// bottom-right 9). Box rule: the widest paragraph (by the font metric) or Width when larger,
// times the number of paragraphs at Height × 5/3 × LineSpacingFactor line pitch.
class MText : public EntityOf<MText> {
 public:
  MText() = default;
  EntityKind Kind() const override { return EntityKind::MText; }
  const std::string& TextString() const;
  void SetTextString(const std::string& s);
  Point3 InsertionPoint() const;
  void SetInsertionPoint(const Point3& p);
  double Width() const;
  void SetWidth(double w);
  double Height() const;
  void SetHeight(double h);
  double Rotation() const;
  void SetRotation(double a);
  const std::string& StyleName() const;
  void SetStyleName(const std::string& name);
  int AttachmentPoint() const;
  void SetAttachmentPoint(int a);
  int DrawingDirection() const;  // 1 left to right
  void SetDrawingDirection(int d);
  double LineSpacingFactor() const;
  void SetLineSpacingFactor(double f);  // 0.25..4
  int LineSpacingStyle() const;  // 1 at least, 2 exactly
  void SetLineSpacingStyle(int s);
  std::vector<geom::Curve> Curves() const override;
  void TransformBy(const geom::Transform& t) override;

 private:
  std::string text_;
  Point3 insertion_;
  double width_ = 0, height_ = 2.5, rotation_ = 0, spacing_ = 1;
  SharedName style_ = NameStandard();
  int attach_ = 1, direction_ = 1, spacingStyle_ = 1;
};

}  // namespace kv::cad
