#pragma once
// Dimensions of every kind in one class: definition points as a file stores them, the style and
// its per-entity overrides, and the picture computed from them.
//
// Definition points (DXF meaning):
//   rotated/aligned: 13 ext line 1 origin, 14 ext line 2 origin, 10 on the dimension line
//                    (through the second extension line), 50 rotation (rotated only).
//   angular (2-line): 13-14 first line, 15-10 second line, 16 a point on the dimension arc.
//   3-point angular: 15 vertex, 13 first end, 14 second end, 10 a point on the dimension arc.
//   diametric: 15 chord point, 10 the far chord point; 40 leader length.
//   radial: 10 centre, 15 chord point; 40 leader length.
//   ordinate: 10 origin, 13 feature point, 14 leader end; ordinateX: measures X.
//
// Picture and box rule (rotated and aligned). Sizes are the style values × DIMSCALE (1 unless
// the style or an override says otherwise). Extension lines run from the origins (offset DIMEXO)
// to DIMEXE past the dimension line. The text (Measurement or override, prefix/suffix) stands
// centred on the dimension line at TextGap + TextHeight/2 above it; its frame reaches TextGap
// beyond the text on both ends. When
// Measurement >= TextWidth + 2·TextGap + 2·ArrowheadSize everything stays between the extension
// lines, so a horizontal dimension's box has an X extent of exactly Measurement. Otherwise the
// arrows stand outside with a dimension line tail of one arrow length each side and the text
// beyond the second one after a gap both sides: the X extent is then exactly
// Measurement + 4·ArrowheadSize + TextWidth + 2·TextGap (the text on the side of ext line 2,
// or where TextPosition was put).
#include <map>
#include <string>

#include "platform/cad/Entity.h"

namespace kv::cad {

// Tolerance display (acDimToleranceMethod).
enum AcDimToleranceMethod : int {
  acTolNone = 0, acTolSymmetrical = 1, acTolDeviation = 2, acTolLimits = 3, acTolBasic = 4
};

class Dimension : public EntityOf<Dimension> {
 public:
  Dimension() = default;
  explicit Dimension(EntityKind kind);
  EntityKind Kind() const override { return kind_; }
  // DXF group 70 type number: 0 rotated, 1 aligned, 2 angular, 3 diameter, 4 radius,
  // 5 3-point angular, 6 ordinate (the writer adds 32/64/128 flags).
  int DxfType() const;

  // Definition points (see above). Setting them recomputes the default text position unless
  // the text position was set by hand.
  Point3 defPoint;     // 10
  Point3 point13;      // 13
  Point3 point14;      // 14
  Point3 point15;      // 15
  Point3 point16;      // 16
  double rotation = 0;       // 50
  double leaderLength = 0;   // 40
  bool ordinateX = true;
  // Name of the dimension's graphic block as read ("*D12"); the writer may make its own.
  std::string graphicBlockName;
  // DXF 71 attachment and 72 line spacing as stored.
  int attachment = 5;

  double Measurement() const;  // distance, length or angle (radians) as the kind says
  Point3 TextPosition() const;
  void SetTextPosition(const Point3& p);  // marks the text as placed by hand
  bool TextPositionSet() const;
  void SetTextPositionRaw(const Point3& p, bool userPlaced);  // for the file reader
  double TextRotation() const;
  void SetTextRotation(double a);
  const std::string& TextOverride() const;  // DXF 1; "" = the measurement
  void SetTextOverride(const std::string& s);
  std::string TextPrefix() const;  // from DIMPOST "prefix<>suffix"
  void SetTextPrefix(const std::string& s);
  std::string TextSuffix() const;
  void SetTextSuffix(const std::string& s);
  Point3 ExtLine1Point() const;
  void SetExtLine1Point(const Point3& p);
  Point3 ExtLine2Point() const;
  void SetExtLine2Point(const Point3& p);
  // The displayed text (override with "<>" replaced by the measurement, or the formatted
  // measurement with DIMDEC decimals, prefix and suffix).
  std::string DisplayedText() const;

  // Style and overrides. Style members read the override, else the style, else the document's
  // default for the variable; setting them stores an override.
  const std::string& StyleName() const;
  void SetStyleName(const std::string& name);  // unknown style raises 440
  std::string TextStyle() const;  // DIMTXSTY
  void SetTextStyle(const std::string& name);  // unknown text style raises 440
  double ArrowheadSize() const;  // DIMASZ
  void SetArrowheadSize(double v);
  double TextGap() const;  // DIMGAP
  void SetTextGap(double v);
  double TextHeight() const;  // DIMTXT
  void SetTextHeight(double v);
  double ScaleFactor() const;  // DIMSCALE
  void SetScaleFactor(double v);
  int PrimaryUnitsPrecision() const;  // DIMDEC
  void SetPrimaryUnitsPrecision(int v);
  int ToleranceDisplay() const;  // from DIMTOL/DIMLIM/DIMTP/DIMTM
  void SetToleranceDisplay(int v);
  int TolerancePrecision() const;  // DIMTDEC
  void SetTolerancePrecision(int v);
  int ToleranceJustification() const;  // DIMTOLJ
  void SetToleranceJustification(int v);
  bool ToleranceSuppressTrailingZeros() const;  // DIMTZIN bit 8
  void SetToleranceSuppressTrailingZeros(bool v);
  double ToleranceHeightScale() const;  // DIMTFAC
  void SetToleranceHeightScale(double v);
  double ToleranceUpperLimit() const;  // DIMTP
  void SetToleranceUpperLimit(double v);
  double ToleranceLowerLimit() const;  // DIMTM
  void SetToleranceLowerLimit(double v);

  // Per-entity overrides by variable name (upper case; see DimVariables() in Tables.h for the
  // names, types and group codes). The writer stores them as "ACAD" DSTYLE xdata.
  const std::map<std::string, kv::vb::Variant>& Overrides() const;
  void SetOverride(const std::string& name, const kv::vb::Variant& value);
  void ClearOverride(const std::string& name);
  // Effective value: override, else style, else default.
  kv::vb::Variant Var(const std::string& name) const;

  std::vector<geom::Curve> Curves() const override;  // the picture (lines, arcs, text box)
  std::vector<geom::Curve> IntersectCurves() const override;
  void TransformBy(const geom::Transform& t) override;
  // Width of the displayed text by the font metric at the scaled text height.
  double TextWidth() const;

 private:
  Point3 DefaultTextPosition() const;
  EntityKind kind_ = EntityKind::RotatedDimension;
  Point3 textPos_;
  bool textPosSet_ = false;
  double textRotation_ = 0;
  std::string override_;
  std::string style_ = "Standard";
  std::map<std::string, kv::vb::Variant> overrides_;
  int tolDisplay_ = -1;  // as set; -1 derives it from DIMTOL/DIMLIM/DIMTP/DIMTM
};

}  // namespace kv::cad
