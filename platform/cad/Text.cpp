#include "platform/cad/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/cad/Detail.h"
#include "platform/cad/Document.h"
#include "platform/cad/geom/TextMetrics.h"

namespace kv::cad {

using kv::vb::Error;

namespace {
constexpr double kPi = 3.141592653589793;
[[noreturn]] void Invalid(const std::string& text) { throw Error(kv::vb::kErrInvalidCall, text); }

// (72, 73) of each acAlignment value.
constexpr int kSplit[15][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 3}, {1, 3},
                               {2, 3}, {0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1}, {2, 1}};

void FontsOf(const Entity& e, const std::string& style, std::string& font, std::string& big) {
  font = "txt.shx";
  big.clear();
  if (Document* doc = e.Ident().doc)
    if (auto st = doc->TextStyles().Find(style)) {
      font = st->fontFile;
      big = st->BigFontFile;
    }
}

std::string CheckedStyle(const Entity& e, const std::string& name) {
  if (Document* doc = e.Ident().doc) {
    auto st = doc->TextStyles().Find(name);
    if (!st) RaiseHost("文字样式 \"" + name + "\" 不存在");
    return st->Name();
  }
  return name;
}
}  // namespace

void SplitAlignment(int alignment, int& horizontal, int& vertical) {
  if (alignment < 0 || alignment > 14) Invalid("对齐方式无效: " + std::to_string(alignment));
  horizontal = kSplit[alignment][0];
  vertical = kSplit[alignment][1];
}

int JoinAlignment(int horizontal, int vertical) {
  if (horizontal >= 3) return horizontal;  // aligned, middle, fit ignore the vertical part
  for (int a = 0; a < 15; ++a)
    if (kSplit[a][0] == horizontal && kSplit[a][1] == vertical) return a;
  return 0;
}

const std::string& TextBase::TextString() const { Live(); return text_; }
void TextBase::SetTextString(const std::string& s) { Touch(); text_ = s; Realign(); }
Point3 TextBase::InsertionPoint() const { Live(); return insertion_; }
void TextBase::SetInsertionPoint(const Point3& p) {
  Touch();
  if (horizontal_ != 0 || vertical_ != 0) {
    alignPoint_.x += p.x - insertion_.x;
    alignPoint_.y += p.y - insertion_.y;
    alignPoint_.z += p.z - insertion_.z;
  }
  insertion_ = p;
}
Point3 TextBase::TextAlignmentPoint() const { Live(); return alignPoint_; }
void TextBase::SetTextAlignmentPoint(const Point3& p) { Touch(); alignPoint_ = p; Realign(); }
double TextBase::Height() const { Live(); return height_; }
void TextBase::SetHeight(double h) {
  Live();
  if (!(h > 0) || !std::isfinite(h)) Invalid("文字高度必须大于 0");
  Touch();
  height_ = h;
  Realign();
}
double TextBase::ScaleFactor() const { Live(); return width_; }
void TextBase::SetScaleFactor(double w) {
  Live();
  if (!(w > 0) || !std::isfinite(w)) Invalid("宽度比例必须大于 0");
  Touch();
  width_ = w;
  Realign();
}
double TextBase::Rotation() const { Live(); return rotation_; }
void TextBase::SetRotation(double a) { Touch(); rotation_ = a; Realign(); }
double TextBase::ObliqueAngle() const { Live(); return oblique_; }
void TextBase::SetObliqueAngle(double a) {
  Live();
  if (std::fabs(std::remainder(a, 2 * kPi)) > 85.0 / 180.0 * kPi)
    Invalid("倾斜角必须在 -85° 和 85° 之间");
  Touch();
  oblique_ = a;
}
const std::string& TextBase::StyleName() const { Live(); return style_; }
void TextBase::SetStyleName(const std::string& name) {
  Live();
  std::string stored = CheckedStyle(*this, name);
  Touch();
  if (style_.str() != stored) style_ = stored;
  Realign();
}
int TextBase::Alignment() const { Live(); return JoinAlignment(horizontal_, vertical_); }
void TextBase::SetAlignment(int a) {
  Live();
  int h = 0, v = 0;
  SplitAlignment(a, h, v);
  Touch();
  const bool wasLeft = horizontal_ == 0 && vertical_ == 0;
  if (wasLeft && !(h == 0 && v == 0)) alignPoint_ = insertion_;
  horizontal_ = h;
  vertical_ = v;
  if ((h == 3 || h == 5) && geom::Distance(alignPoint_, insertion_) < geom::kEps) {
    std::string font, big;
    FontsOf(*this, style_, font, big);
    const double w = MeasureText(text_, font, big, height_, width_).width;
    alignPoint_ = geom::PolarPoint(insertion_, rotation_, w > 0 ? w : height_);
  }
  Realign();
}
int TextBase::HorizontalAlignment() const { Live(); return horizontal_; }
void TextBase::SetHorizontalAlignment(int h) {
  Live();
  if (h < 0 || h > 5) Invalid("水平对齐方式无效: " + std::to_string(h));
  SetAlignment(JoinAlignment(h, h >= 3 ? 0 : vertical_));
}
int TextBase::VerticalAlignment() const { Live(); return vertical_; }
void TextBase::SetVerticalAlignment(int v) {
  Live();
  if (v < 0 || v > 3) Invalid("垂直对齐方式无效: " + std::to_string(v));
  SetAlignment(JoinAlignment(horizontal_ >= 3 ? 0 : horizontal_, v));
}
int TextBase::TextGenerationFlag() const { Live(); return generation_; }
void TextBase::SetTextGenerationFlag(int f) { Touch(); generation_ = f; }
double TextBase::Thickness() const { Live(); return thickness_; }
void TextBase::SetThickness(double t) { Touch(); thickness_ = t; }

void TextBase::SetPlacementRaw(const Point3& insertion, const Point3& alignmentPoint,
                               int horizontal, int vertical) {
  insertion_ = insertion;
  alignPoint_ = alignmentPoint;
  horizontal_ = (horizontal >= 0 && horizontal <= 5) ? horizontal : 0;
  vertical_ = (vertical >= 0 && vertical <= 3 && horizontal_ < 3) ? vertical : 0;
}

void TextBase::Realign() {
  if ((horizontal_ == 0 && vertical_ == 0) || horizontal_ == 3 || horizontal_ == 5) return;
  std::string font, big;
  FontsOf(*this, style_, font, big);
  const TextExtent ext = MeasureText(text_, font, big, height_, width_);
  double dx = 0, dy = 0;
  switch (horizontal_) {
    case 1: case 4: dx = ext.width / 2; break;
    case 2: dx = ext.width; break;
    default: break;
  }
  if (horizontal_ == 4) dy = (ext.ascent - ext.descent) / 2;
  else if (vertical_ == 1) dy = -ext.descent;
  else if (vertical_ == 2) dy = height_ / 2;
  else if (vertical_ == 3) dy = height_;
  const double c = std::cos(rotation_), s = std::sin(rotation_);
  insertion_ = Point3{alignPoint_.x - (dx * c - dy * s), alignPoint_.y - (dx * s + dy * c),
                      alignPoint_.z};
}

void TextBase::Corners(Point3 out[4]) const {
  std::string font, big;
  FontsOf(*this, style_, font, big);
  TextExtent ext = MeasureText(text_, font, big, height_, width_);
  double rot = rotation_, width = ext.width, up = ext.ascent, down = ext.descent;
  if (horizontal_ == 3 || horizontal_ == 5) {
    // Aligned and fit texts span the two points; aligned also scales the height.
    const double span = geom::Distance(insertion_, alignPoint_);
    rot = geom::AngleFromXAxis(insertion_, alignPoint_);
    if (horizontal_ == 3 && width > 0) {
      up *= span / width;
      down *= span / width;
    }
    width = span;
  }
  const double c = std::cos(rot), s = std::sin(rot);
  const double xs[4] = {0, width, width, 0}, ys[4] = {-down, -down, up, up};
  for (int i = 0; i < 4; ++i)
    out[i] = Point3{insertion_.x + xs[i] * c - ys[i] * s, insertion_.y + xs[i] * s + ys[i] * c,
                    insertion_.z};
}

std::vector<geom::Curve> TextBase::Curves() const {
  Point3 c[4];
  Corners(c);
  return RectangleCurves(c);
}

geom::Box TextBase::TextExtents() const {
  Live();
  Point3 c[4];
  Corners(c);
  geom::Box b;
  for (const auto& p : c) b.Add(p);
  return b;
}

void TextBase::TransformBy(const geom::Transform& t) {
  const bool mirror = t.IsMirror();
  Point3 before[4];
  if (mirror) Corners(before);
  const double s = UniformScale(t);
  insertion_ = t.Apply(insertion_);
  alignPoint_ = t.Apply(alignPoint_);
  height_ *= s;
  double rot = TransformAngle(t, rotation_);
  if (mirror) {
    // Mirrored text stays readable (the host's MIRRTEXT 0): it keeps a direction within 90°
    // of the old one and fills the mirror image of its old box.
    if (std::cos(rot - rotation_) < 0) rot = geom::NormalizeAngle(rot + kPi);
    if ((horizontal_ == 3 || horizontal_ == 5) &&
        std::cos(geom::AngleFromXAxis(insertion_, alignPoint_) - rotation_) < 0)
      std::swap(insertion_, alignPoint_);
  }
  rotation_ = rot;
  Realign();
  if (!mirror) return;
  Point3 after[4];
  Corners(after);
  // The new lower-left corner is the mirrored corner lowest along the new axes.
  // Along the new box's own axes (aligned texts take theirs from the two points).
  const double dir = after[1] == after[0] ? rotation_ : geom::AngleFromXAxis(after[0], after[1]);
  const double c = std::cos(dir), sn = std::sin(dir);
  Point3 target = t.Apply(before[0]);
  double best = 0;
  for (int i = 0; i < 4; ++i) {
    const Point3 p = t.Apply(before[i]);
    const double key = (p.x * c + p.y * sn) + (-p.x * sn + p.y * c);
    if (i == 0 || key < best - 1e-12) {
      best = key;
      target = p;
    }
  }
  const double dx = target.x - after[0].x, dy = target.y - after[0].y;
  insertion_.x += dx;
  insertion_.y += dy;
  alignPoint_.x += dx;
  alignPoint_.y += dy;
}

// ---- Attribute definition / reference
const std::string& AttributeDefinition::TagString() const { Live(); return tag_; }
void AttributeDefinition::SetTagString(const std::string& tag) {
  Live();
  if (tag.empty() || tag.find(' ') != std::string::npos)
    Invalid("属性标记不能为空或含空格: \"" + tag + "\"");
  Touch();
  tag_ = tag;
}
const std::string& AttributeDefinition::PromptString() const { Live(); return prompt_; }
void AttributeDefinition::SetPromptString(const std::string& p) { Touch(); prompt_ = p; }
int AttributeDefinition::Mode() const { Live(); return mode_; }
void AttributeDefinition::SetMode(int mode) {
  Live();
  if (mode < 0 || mode > 15) Invalid("属性模式无效: " + std::to_string(mode));
  Touch();
  mode_ = mode;
}
int AttributeDefinition::FieldLength() const { Live(); return fieldLength_; }
void AttributeDefinition::SetFieldLength(int n) { Touch(); fieldLength_ = n; }

const std::string& Attribute::TagString() const { Live(); return tag_; }
void Attribute::SetTagString(const std::string& tag) {
  Live();
  if (tag.empty() || tag.find(' ') != std::string::npos)
    Invalid("属性标记不能为空或含空格: \"" + tag + "\"");
  Touch();
  tag_ = tag;
}
int Attribute::Mode() const { Live(); return mode_; }
void Attribute::SetMode(int mode) {
  Live();
  if (mode < 0 || mode > 15) Invalid("属性模式无效: " + std::to_string(mode));
  Touch();
  mode_ = mode;
}
int Attribute::FieldLength() const { Live(); return fieldLength_; }
void Attribute::SetFieldLength(int n) { Touch(); fieldLength_ = n; }
std::vector<geom::Curve> Attribute::Curves() const {
  if (mode_ & 1) return {};
  return TextBase::Curves();
}

// ---- MText
const std::string& MText::TextString() const { Live(); return text_; }
void MText::SetTextString(const std::string& s) { Touch(); text_ = s; }
Point3 MText::InsertionPoint() const { Live(); return insertion_; }
void MText::SetInsertionPoint(const Point3& p) { Touch(); insertion_ = p; }
double MText::Width() const { Live(); return width_; }
void MText::SetWidth(double w) {
  Live();
  if (w < 0) Invalid("多行文字宽度不能为负");
  Touch();
  width_ = w;
}
double MText::Height() const { Live(); return height_; }
void MText::SetHeight(double h) {
  Live();
  if (!(h > 0)) Invalid("文字高度必须大于 0");
  Touch();
  height_ = h;
}
double MText::Rotation() const { Live(); return rotation_; }
void MText::SetRotation(double a) { Touch(); rotation_ = a; }
const std::string& MText::StyleName() const { Live(); return style_; }
void MText::SetStyleName(const std::string& name) {
  Live();
  std::string stored = CheckedStyle(*this, name);
  Touch();
  if (style_.str() != stored) style_ = stored;
}
int MText::AttachmentPoint() const { Live(); return attach_; }
void MText::SetAttachmentPoint(int a) {
  Live();
  if (a < 1 || a > 9) Invalid("多行文字附着点无效: " + std::to_string(a));
  Touch();
  attach_ = a;
}
int MText::DrawingDirection() const { Live(); return direction_; }
void MText::SetDrawingDirection(int d) { Touch(); direction_ = d; }
double MText::LineSpacingFactor() const { Live(); return spacing_; }
void MText::SetLineSpacingFactor(double f) {
  Live();
  if (!(f >= 0.25 && f <= 4)) Invalid("行距比例必须在 0.25 和 4 之间");
  Touch();
  spacing_ = f;
}
int MText::LineSpacingStyle() const { Live(); return spacingStyle_; }
void MText::SetLineSpacingStyle(int s) { Touch(); spacingStyle_ = s; }

std::vector<geom::Curve> MText::Curves() const {
  std::string font, big;
  FontsOf(*this, style_, font, big);
  double widest = 0;
  int lines = 0;
  size_t pos = 0;
  while (true) {
    size_t next = text_.find("\\P", pos);
    std::string para = text_.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    widest = std::max(widest, MeasureText(para, font, big, height_, 1.0).width);
    ++lines;
    if (next == std::string::npos) break;
    pos = next + 2;
  }
  const double w = std::max(widest, width_);
  const double h = height_ + (lines - 1) * height_ * 5.0 / 3.0 * spacing_;
  // Attachment 1..9: columns left/centre/right, rows top/middle/bottom.
  const int col = (attach_ - 1) % 3, row = (attach_ - 1) / 3;
  const double x0 = -w * col / 2.0, y1 = h * row / 2.0;
  const double xs[4] = {x0, x0 + w, x0 + w, x0}, ys[4] = {y1 - h, y1 - h, y1, y1};
  const double c = std::cos(rotation_), s = std::sin(rotation_);
  Point3 corners[4];
  for (int i = 0; i < 4; ++i)
    corners[i] = Point3{insertion_.x + xs[i] * c - ys[i] * s,
                        insertion_.y + xs[i] * s + ys[i] * c, insertion_.z};
  return RectangleCurves(corners);
}

void MText::TransformBy(const geom::Transform& t) {
  const double s = UniformScale(t);
  insertion_ = t.Apply(insertion_);
  height_ *= s;
  width_ *= s;
  double rot = TransformAngle(t, rotation_);
  if (t.IsMirror() && std::cos(rot - rotation_) < 0) rot = geom::NormalizeAngle(rot + kPi);
  rotation_ = rot;
}

}  // namespace kv::cad
