/*
 * Turns a block of a drawing into an SVG picture. RenderSvg checks the options, then a Scene walks
 * the entities, through nested block references, and gathers two things side by side: flat items
 * in paint order and the extents they cover. The scale depends on the finished extents, so the
 * Writer is made after the walk and turns the items into markup. Items stay in drawing coordinates
 * with y up until then; the Writer flips y and converts pen widths from pixels to drawing units.
 * Several items point at pens inside the options, so the options must outlive the Scene.
 */
#include "tools/pictures/Svg.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

#include "platform/cad/Document.h"
#include "platform/cad/geom/TextMetrics.h"
#include "platform/os/Files.h"
#include "platform/vb/Error.h"
#include "platform/vb/Utf8.h"

namespace kv::pictures {

namespace {

using kv::cad::Point3;
namespace geom = kv::cad::geom;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr int kMaxDepth = 32;  // references nested deeper are not followed, as in the drawing model
constexpr double kDotPixels = 1.5;

// Changes ASCII letters alone, whatever the locale, so the bytes of multi-byte UTF-8 characters in
// a layer name pass through untouched.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The result has z 0, as in the helpers below: the picture is flat, and distances must not pick up
// a height.
Point3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, 0}; }
double Norm(const Point3& v) { return std::hypot(v.x, v.y); }
Point3 Mid(const Point3& a, const Point3& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, 0}; }
Point3 Along(const Point3& p, const Point3& v, double k) { return {p.x + v.x * k, p.y + v.y * k, 0}; }

// ---- What is drawn, in drawing coordinates -------------------------------------------------

// One stretch of a path, from `from` to `to`: straight, or along an ellipse (a circle when
// rx == ry) tilted by `tilt`, counter-clockwise or not.
struct Piece {
  Point3 from, to;
  bool round = false;
  double rx = 0, ry = 0, tilt = 0;
  bool large = false, ccw = true;
  // The same stretch travelled backwards. Radii, tilt and the large flag stay, because the arc
  // covers the same sweep either way; the turning direction is what flips.
  void Reverse() {
    std::swap(from, to);
    ccw = !ccw;
  }
};

// Pieces laid end to end. Besides ending the outline with a "Z", the closed flag keeps
// Scene::Append from adding more pieces to it.
struct SubPath {
  std::vector<Piece> pieces;
  bool closed = false;
};

// The pen pointers here and below refer to entries of the SvgOptions, as PenOf returns them, and
// are not owned. Items that need just a colour copy the string instead.
struct LineItem { const Pen* pen; Point3 a, b; };
struct RoundItem { const Pen* pen; Point3 c; double rx, ry, tilt; };
struct PathItem { const Pen* pen; double width; std::vector<SubPath> paths; };  // width 0: the pen's
struct FillItem { std::string colour; std::vector<SubPath> paths; };
// A patterned hatch's lines, clipped to its loops.
struct PatternItem { const Pen* pen; std::vector<SubPath> clip; std::vector<std::pair<Point3, Point3>> lines; };
struct DotItem { std::string colour; Point3 at; };
enum class Anchor { Start, Middle, End };
struct TextItem {
  std::string colour;
  Point3 at;            // the first line's baseline at the anchor
  double angle = 0;     // of the baseline, radians, counter-clockwise
  double size = 0;      // font size (the text height) in drawing units
  double pitch = 0;     // from one line's baseline to the next
  Anchor anchor = Anchor::Start;
  std::vector<std::string> lines;
  std::vector<double> lengths;  // each line's width, 0 when not known
};
using Item = std::variant<LineItem, RoundItem, PathItem, FillItem, PatternItem, DotItem, TextItem>;

// The pieces of one curve in its own direction (arcs and ellipses counter-clockwise); a full
// circle or ellipse as two halves, so a path can hold it.
std::vector<Piece> PiecesOf(const geom::Curve& curve) {
  std::vector<Piece> out;
  // Treats circles, arcs and ellipses alike: a centre, a major half-axis as a vector, and the
  // ratio of the minor to it. The minor axis is the major turned a quarter counter-clockwise and
  // scaled, so a circle is the case of ratio 1 and tilt 0.
  auto roundPieces = [&](const Point3& c, const Point3& major, double ratio, double start, double sweep) {
    const double rx = Norm(major), ry = rx * ratio, tilt = std::atan2(major.y, major.x);
    const Point3 minor{-major.y * ratio, major.x * ratio, 0};
    auto at = [&](double t) {
      return Point3{c.x + major.x * std::cos(t) + minor.x * std::sin(t),
                    c.y + major.y * std::cos(t) + minor.y * std::sin(t), 0};
    };
    // Written as a negation so that a NaN radius is turned away together with zero.
    if (!(rx > 0)) return;
    // A sweep near 0 counts as a full turn, since equal start and end angles describe the whole
    // curve. SVG draws nothing for an arc whose ends coincide, hence two halves: radius 2 about
    // the origin gives (2,0) to (-2,0) and back.
    if (sweep <= geom::kEps || sweep >= kTwoPi - geom::kEps) {
      out.push_back({at(start), at(start + kPi), true, rx, ry, tilt, false, true});
      out.push_back({at(start + kPi), at(start), true, rx, ry, tilt, false, true});
    } else {
      // Two arcs of the same radii and direction choice can join two points, so the large flag
      // picks the longer when the sweep passes half a turn: from 0 to 270 degrees it is set, from
      // 0 to 90 it is not.
      out.push_back({at(start), at(start + sweep), true, rx, ry, tilt, sweep > kPi, true});
    }
  };
  std::visit(
      [&](const auto& g) {
        using T = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<T, geom::LineSeg>) {
          out.push_back({g.a, g.b});
        } else if constexpr (std::is_same_v<T, geom::ArcSeg>) {
          roundPieces(g.c, {g.r, 0, 0}, 1, g.start, geom::NormalizeAngle(g.end - g.start));
        } else if constexpr (std::is_same_v<T, geom::CircleC>) {
          roundPieces(g.c, {g.r, 0, 0}, 1, 0, kTwoPi);
        } else {
          roundPieces(g.c, g.major, g.ratio, g.start, geom::NormalizeAngle(g.end - g.start));
        }
      },
      curve);
  return out;
}

// The fixed text codes as the characters they draw.
std::string DecodeTextCodes(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    // A code needs a third character, so "%%" at the very end stays as it is. An unknown code also
    // stays: its first "%" is copied and scanning resumes at the second. "%%c25" becomes a
    // diameter sign and "25".
    if (s.compare(i, 2, "%%") == 0 && i + 2 < s.size()) {
      const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 2])));
      if (code == 'c') { out += "\u2300"; i += 3; continue; }
      if (code == 'd') { out += "\u00B0"; i += 3; continue; }
      if (code == 'p') { out += "\u00B1"; i += 3; continue; }
      if (code == '%') { out += "%"; i += 3; continue; }
      // These two switch lines over or under the text on and off; the characters are dropped and
      // the text is drawn without such lines.
      if (code == 'u' || code == 'o') { i += 3; continue; }
      // Three decimal digits name a character by number: "%%065" gives "A". With fewer than three
      // the text is copied unchanged.
      if (i + 4 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 2])) &&
          std::isdigit(static_cast<unsigned char>(s[i + 3])) && std::isdigit(static_cast<unsigned char>(s[i + 4]))) {
        const int n = (s[i + 2] - '0') * 100 + (s[i + 3] - '0') * 10 + (s[i + 4] - '0');
        kv::vb::AppendUtf8(out, static_cast<char32_t>(n));
        i += 5;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

// Multi-line text contents as plain paragraphs: "\P" breaks, escapes kept as their
// characters, stacked fractions as "a/b", every other formatting code and the braces dropped.
std::vector<std::string> MTextParagraphs(std::string_view s) {
  // Starts with one paragraph, so empty contents still give one empty line and back() is valid
  // throughout.
  std::vector<std::string> paras(1);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '{' || c == '}') continue;
    // A backslash with nothing after it is kept as an ordinary character.
    if (c != '\\' || i + 1 >= s.size()) {
      paras.back() += c;
      continue;
    }
    const char code = s[++i];
    switch (code) {
      case 'P': paras.emplace_back(); break;
      case '\\': case '{': case '}': paras.back() += code; break;
      case '~': paras.back() += ' '; break;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': break;
      // The fraction runs up to the semicolon: "\S1#2;" gives "1/2". The index is left on the
      // semicolon for the loop to step past; without one, the rest of the text is taken as the
      // fraction and the loop ends.
      case 'S': {
        const size_t end = s.find(';', i);
        std::string stacked(s.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
        for (char& ch : stacked)
          if (ch == '^' || ch == '#') ch = '/';
        paras.back() += stacked;
        i = end == std::string_view::npos ? s.size() : end;
        break;
      }
      // These codes carry a value up to a semicolon, which is skipped with them: "\H2.5;Text"
      // leaves "Text". With no semicolon the rest of the contents is dropped.
      case 'f': case 'F': case 'H': case 'W': case 'Q': case 'T': case 'A': case 'C': case 'c': case 'p': {
        const size_t end = s.find(';', i);
        i = end == std::string_view::npos ? s.size() : end;
        break;
      }
      default: paras.back() += code; break;
    }
  }
  // Done last, so that a character made from a number code is not read as formatting: "%%123"
  // yields a brace that is shown instead of being dropped.
  for (auto& p : paras) p = DecodeTextCodes(p);
  return paras;
}

class Scene {
 public:
  explicit Scene(const SvgOptions& options) : o_(options) {}

  // Draws the visible entities of one block through t, which maps the block's coordinates to those
  // of the picture. outerLayer is the layer of the reference being followed, and depth is 0 for
  // the block asked for. DrawEntity calls back here for nested references.
  void Walk(const kv::cad::Block& block, const geom::Transform& t, const std::string& outerLayer, int depth) {
    for (const auto& e : block) {
      if (!e || e->IsErased() || !e->Visible()) continue;
      std::string layer = e->Layer();
      // Inside a reference, layer "0" means the layer of the reference. What is passed down is
      // already resolved, so it carries through several levels: a line on "0", in a reference on
      // "0", in a reference on "OBJ", gets the pen of "OBJ".
      if (depth > 0 && layer == "0" && !outerLayer.empty()) layer = outerLayer;
      // Tested after the substitution, so contents on "0" vanish with the layer of their
      // reference. A reference on a hidden layer is not followed, which hides its contents
      // whatever layers they are on.
      if (Hidden(block, layer)) continue;
      DrawEntity(block, *e, t, layer, depth);
    }
  }

  // In paint order: a later item covers an earlier one.
  std::vector<Item> items;
  // The extents in drawing units, grown alongside the items. Geometry must be added after the
  // transform, or the picture would be framed around the wrong area.
  geom::Box box;

 private:
  // A block without a document, or a layer without a record, counts as shown.
  bool Hidden(const kv::cad::Block& block, const std::string& layer) const {
    const kv::cad::Document* doc = block.OwnerDocument();
    if (!doc) return false;
    auto rec = doc->Layers().Find(layer);
    return rec && (!rec->LayerOn() || rec->Freeze());
  }

  void Add(const Point3& p) { box.Add(Point3{p.x, p.y, 0}); }
  void Add(const geom::Curve& c) {
    const geom::Box b = geom::Bounds(c);
    if (!b.Empty()) {
      Add(b.min);
      Add(b.max);
    }
  }

  // Appends a curve to the path: from `from` to `to` when given (a polyline's segment, whose
  // ends are its vertices), else in whichever direction continues the path.
  void Append(std::vector<SubPath>& paths, const geom::Curve& c, const std::optional<Point3>& from = std::nullopt,
              const std::optional<Point3>& to = std::nullopt) {
    // The bounds come from the whole curve, so an arc bulging beyond its end points still fits the
    // picture.
    Add(c);
    auto pieces = PiecesOf(c);
    for (Piece& p : pieces) {
      const bool open = !paths.empty() && !paths.back().closed;
      // The point the path has reached: the given start, else the end of the open subpath, else
      // none, in which case the curve keeps its own direction.
      const Point3* here = from                                         ? &*from
                           : open && !paths.back().pieces.empty() ? &paths.back().pieces.back().to
                                                                  : nullptr;
      // PiecesOf gives arcs counter-clockwise, so a clockwise stretch is recovered here by
      // comparing ends. After a path ending at (0,0), a segment from (5,0) to (0,0) is turned
      // round to leave from (0,0).
      if (here && Norm(Sub(p.to, *here)) < Norm(Sub(p.from, *here))) p.Reverse();
      // Pins the ends to the exact vertices, so rounding in the arc computation cannot open gaps
      // between neighbouring segments. A curve split into two halves is left alone, as neither
      // half spans both ends.
      if (from && to && pieces.size() == 1) {
        p.from = *from;
        p.to = *to;
      }
      // The tolerance grows with the distance from the origin, because large coordinates carry
      // larger rounding errors. An open subpath still without pieces accepts whatever comes first,
      // which is how callers start one of their own.
      const bool joins = open && (paths.back().pieces.empty() ||
                                  Norm(Sub(paths.back().pieces.back().to, p.from)) <= geom::kEps * (1 + Norm(p.from)));
      if (!joins) paths.emplace_back();
      paths.back().pieces.push_back(p);
    }
  }

  // A polyline path (also a hatch's polyline loop) through the transform, as a subpath of its own.
  void AppendVertices(std::vector<SubPath>& paths, const std::vector<kv::cad::PolyVertex>& v, bool closed,
                      const geom::Transform& t) {
    paths.emplace_back();
    const size_t first = paths.size() - 1;
    const size_t n = v.size();
    // A closed polyline has one more segment, from the last vertex back to the first: 4 vertices
    // give 4 segments closed and 3 open. The test for 0 keeps n - 1 from wrapping round in an
    // unsigned type.
    const size_t segments = closed ? n : (n == 0 ? 0 : n - 1);
    for (size_t i = 0; i < segments; ++i) {
      const Point3 a = v[i].point, b = v[(i + 1) % n].point;
      // Repeated vertices have no direction to draw, and a bulge between equal points defines no
      // arc.
      if (a.x == b.x && a.y == b.y) continue;
      // The arc is built in the polyline's own coordinates and then transformed, since the bulge
      // describes the curve before any scaling or mirroring.
      Append(paths, geom::Apply(t, geom::SegmentFromBulge(a, b, v[i].bulge)), t.Apply(a), t.Apply(b));
    }
    // A lone vertex draws nothing but still counts towards the extents.
    if (n == 1) Add(t.Apply(v[0].point));
    if (paths.back().pieces.empty()) {
      paths.pop_back();
      return;
    }
    // Closed only while everything stayed in one subpath; otherwise "Z" would draw a line back to
    // the start of the last fragment instead of the first vertex.
    if (closed && paths.size() == first + 1) paths.back().closed = true;
  }

  // One length factor for a transform that may stretch unevenly: the square root of the area
  // factor. Scales 2 and 8 give 4, and the absolute value keeps it positive for a mirrored
  // reference.
  static double ScaleOf(const geom::Transform& t) { return std::sqrt(std::fabs(t.Determinant())); }

  // A text at its box (the model's corners: lower-left, lower-right, upper-right, upper-left).
  void TextAt(const std::vector<geom::Curve>& box, const Point3& baselineStart, const geom::Transform& t,
              const std::string& text, const Pen& pen) {
    // The box must be four straight sides. Side 0 runs left to right along the bottom and side 2
    // right to left along the top, so the end of side 2 is the upper-left corner.
    if (box.size() != 4 || text.empty()) return;
    const auto* bottom = std::get_if<geom::LineSeg>(&box[0]);
    const auto* top = std::get_if<geom::LineSeg>(&box[2]);
    if (!bottom || !top) return;
    const Point3 c0 = t.Apply(bottom->a), c1 = t.Apply(bottom->b), c3 = t.Apply(top->b);
    const Point3 at = t.Apply(baselineStart);
    const Point3 width = Sub(c1, c0);
    TextItem item;
    item.colour = pen.colour;
    item.at = at;
    // Size, angle and width are measured on transformed points, so the text follows the scale and
    // rotation of the references around it.
    item.size = Norm(Sub(c3, at));
    item.angle = std::atan2(width.y, width.x);
    item.lines = {text};
    item.lengths = {Norm(width)};
    // Checked before the box is added, so text that is not drawn does not widen the extents.
    if (!(item.size > 0)) return;
    for (const auto& c : box) Add(geom::Apply(t, c));
    items.push_back(std::move(item));
  }

  void DrawEntity(const kv::cad::Block& block, const kv::cad::Entity& e, const geom::Transform& t,
              const std::string& layer, int depth) {
    using kv::cad::EntityKind;
    const Pen& pen = o_.PenOf(layer);
    switch (e.Kind()) {
      case EntityKind::Line: {
        const auto& line = static_cast<const kv::cad::Line&>(e);
        const Point3 a = t.Apply(line.StartPoint()), b = t.Apply(line.EndPoint());
        Add(a);
        Add(b);
        items.push_back(LineItem{&pen, a, b});
        return;
      }
      case EntityKind::Circle:
      case EntityKind::Ellipse: {
        const auto curves = e.Curves();
        if (curves.size() != 1) return;
        // The choice below goes by the transformed curve and not by the entity's kind, because an
        // uneven scale can turn a circle into an ellipse.
        const geom::Curve c = geom::Apply(t, curves.front());
        if (const auto* circle = std::get_if<geom::CircleC>(&c)) {
          Add(c);
          items.push_back(RoundItem{&pen, circle->c, circle->r, circle->r, 0});
          return;
        }
        if (const auto* ell = std::get_if<geom::EllipseArc>(&c)) {
          const double sweep = geom::NormalizeAngle(ell->end - ell->start);
          if (sweep <= geom::kEps || sweep >= kTwoPi - geom::kEps) {
            Add(c);
            const double rx = Norm(ell->major);
            items.push_back(RoundItem{&pen, ell->c, rx, rx * ell->ratio, std::atan2(ell->major.y, ell->major.x)});
            return;
          }
        }
        // What is left, such as an elliptical arc, has ends and so needs a path instead of a
        // closed shape element.
        PathItem path{&pen, 0, {}};
        Append(path.paths, c);
        items.push_back(std::move(path));
        return;
      }
      case EntityKind::Polyline2d:
      case EntityKind::LwPolyline: {
        const auto& pline = static_cast<const kv::cad::PolylineBase&>(e);
        PathItem path{&pen, 0, {}};
        AppendVertices(path.paths, pline.Vertices(), pline.Closed(), t);
        if (path.paths.empty()) return;
        // The polyline's own width is a length in the drawing and scales with it. At zero the path
        // keeps width 0 and the Writer takes the pen's pixel width.
        const double w = pline.ConstantWidth() * ScaleOf(t);
        if (w > 0) path.width = w;
        items.push_back(std::move(path));
        return;
      }
      case EntityKind::Point: {
        const Point3 at = t.Apply(static_cast<const kv::cad::PointEntity&>(e).Coordinates());
        Add(at);
        items.push_back(DotItem{pen.colour, at});
        return;
      }
      case EntityKind::Text:
      case EntityKind::Attribute: {
        const auto& text = static_cast<const kv::cad::TextBase&>(e);
        TextAt(e.Curves(), text.InsertionPoint(), t, DecodeTextCodes(text.TextString()), pen);
        return;
      }
      case EntityKind::AttributeDefinition: {
        if (depth > 0) return;  // a reference shows its attributes instead
        const auto& def = static_cast<const kv::cad::AttributeDefinition&>(e);
        TextAt(e.Curves(), def.InsertionPoint(), t, DecodeTextCodes(def.TagString()), pen);
        return;
      }
      case EntityKind::MText: {
        DrawMText(block, static_cast<const kv::cad::MText&>(e), t, pen);
        return;
      }
      case EntityKind::Hatch: {
        const auto& hatch = static_cast<const kv::cad::Hatch&>(e);
        FillItem fill{hatch.IsSolid() ? pen.colour : o_.hatchFill, {}};
        for (const auto& loop : hatch.Loops()) {
          const size_t start = fill.paths.size();
          if (loop.isPolyline) {
            AppendVertices(fill.paths, loop.vertices, true, t);
          } else {
            // An empty subpath gives the loop's edges a place to start; if no edge yields a piece
            // it is removed again.
            fill.paths.emplace_back();
            for (const auto& edge : loop.edges) Append(fill.paths, geom::Apply(t, edge));
            if (fill.paths.back().pieces.empty()) fill.paths.pop_back();
          }
          // Edges that do not meet can leave one loop in several subpaths, so all those added
          // since start are closed, as the area fill expects outlines.
          for (size_t i = start; i < fill.paths.size(); ++i) fill.paths[i].closed = true;
        }
        if (fill.paths.empty()) return;
        if (o_.patternLines && !hatch.IsSolid()) {
          // The loops are copied as the clip before the fill is moved away on the next line. The
          // fill goes in first so that the lines are painted over it.
          PatternItem pattern{&pen, fill.paths, PatternLinesOf(hatch, t)};
          items.push_back(std::move(fill));
          if (!pattern.lines.empty()) items.push_back(std::move(pattern));
          return;
        }
        items.push_back(std::move(fill));
        return;
      }
      case EntityKind::BlockReference: {
        const auto& ref = static_cast<const kv::cad::BlockReference&>(e);
        if (depth > kMaxDepth) return;
        // The definition's points go through the reference's insertion first and the outer
        // transform second; the other order would misplace nested blocks. The depth limit above
        // also ends the recursion of a definition that contains itself.
        if (auto def = ref.Definition()) Walk(*def, ref.InsertTransform().Then(t), layer, depth + 1);
        // Attributes are placed through t alone, without the insertion, as their positions are
        // already in the coordinates of the block that holds the reference.
        for (const auto& a : ref.GetAttributes()) {
          if (!a || a->IsErased() || !a->Visible() || a->Invisible()) continue;
          std::string attLayer = a->Layer();
          if (depth > 0 && attLayer == "0") attLayer = layer;
          // Checked again here because an attribute has a layer of its own, which may be hidden
          // while the reference's is shown.
          if (Hidden(block, attLayer)) continue;
          TextAt(a->Curves(), a->InsertionPoint(), t, DecodeTextCodes(a->TextString()), o_.PenOf(attLayer));
        }
        return;
      }
      case EntityKind::Opaque:
        return;  // a record the model does not interpret has no picture to give
      default:
        break;
    }
    // Dimensions come in several kinds, so they are caught by a test after the switch.
    if (kv::cad::IsDimension(e.Kind())) {
      DrawDimension(static_cast<const kv::cad::Dimension&>(e), t, pen);
      return;
    }
    // Other kinds are drawn from their curves. Those that meet end to end share a subpath, which
    // gives them rounded joins and lets dashes run on across the corner.
    PathItem path{&pen, 0, {}};
    for (const auto& c : e.Curves()) Append(path.paths, geom::Apply(t, c));
    if (!path.paths.empty()) items.push_back(std::move(path));
  }

  // Each family line of the hatch's pattern across the box of its loops, solid, through the
  // transform; none when the family is too dense to draw (over 2000 lines).
  static std::vector<std::pair<Point3, Point3>> PatternLinesOf(const kv::cad::Hatch& hatch,
                                                               const geom::Transform& t) {
    // Worked out in the hatch's own coordinates, with the transform applied to the finished ends,
    // so spacing and angle change along with the hatch.
    geom::Box bounds;
    for (const auto& c : hatch.Curves()) {
      const geom::Box b = geom::Bounds(c);
      if (b.Empty()) continue;
      bounds.Add(b.min);
      bounds.Add(b.max);
    }
    std::vector<std::pair<Point3, Point3>> lines;
    if (bounds.Empty()) return lines;
    const Point3 corners[] = {bounds.min, {bounds.max.x, bounds.min.y, 0}, bounds.max, {bounds.min.x, bounds.max.y, 0}};
    for (const auto& family : hatch.PatternLines()) {
      const Point3 along{std::cos(family.angle), std::sin(family.angle), 0};
      const Point3 across{-along.y, along.x, 0};
      // The signed distance from one line to the next: the offset measured square to the lines. At
      // angle 0 an offset of (1,3) gives 3, the 1 merely sliding each line along itself.
      const double step = family.offset.x * across.x + family.offset.y * across.y;
      // An offset parallel to the lines would stack them on one another and make the division
      // below fail, so the family is skipped.
      if (!(std::fabs(step) > geom::kEps)) continue;
      double kLo = 1e300, kHi = -1e300, sLo = 1e300, sHi = -1e300;
      for (const auto& c : corners) {
        const Point3 r = Sub(c, family.base);
        const double k = (r.x * across.x + r.y * across.y) / step;
        kLo = std::min(kLo, k);
        kHi = std::max(kHi, k);
      }
      // Drops this family alone; the others of the pattern are still drawn.
      if (kHi - kLo > 2000) continue;
      for (double k = std::ceil(kLo); k <= kHi; ++k) {
        const Point3 p0{family.base.x + k * family.offset.x, family.base.y + k * family.offset.y, 0};
        sLo = 1e300;
        sHi = -1e300;
        // Projects the corners onto the line, so that it spans the whole box at whatever angle.
        // The overhang beyond the loops is cut off by the clip path.
        for (const auto& c : corners) {
          const Point3 r = Sub(c, p0);
          const double s = r.x * along.x + r.y * along.y;
          sLo = std::min(sLo, s);
          sHi = std::max(sHi, s);
        }
        lines.emplace_back(t.Apply(Along(p0, along, sLo)), t.Apply(Along(p0, along, sHi)));
      }
    }
    return lines;
  }

  void DrawMText(const kv::cad::Block& block, const kv::cad::MText& m, const geom::Transform& t, const Pen& pen) {
    const auto box = m.Curves();
    if (box.size() != 4) return;
    const auto* bottom = std::get_if<geom::LineSeg>(&box[0]);
    const auto* top = std::get_if<geom::LineSeg>(&box[2]);
    if (!bottom || !top) return;
    // The fonts matter just for measuring widths. These stand when the block has no document or
    // the style is not found.
    std::string font = "txt.shx", big;
    if (const kv::cad::Document* doc = block.OwnerDocument())
      if (auto style = doc->TextStyles().Find(m.StyleName())) {
        font = style->fontFile;
        big = style->BigFontFile;
      }
    const double k = ScaleOf(t);
    TextItem item;
    item.colour = pen.colour;
    item.lines = MTextParagraphs(m.TextString());
    // Each line is measured at the text's own height and then scaled, giving the length the Writer
    // asks the viewer to fit.
    for (const auto& line : item.lines)
      item.lengths.push_back(kv::cad::MeasureText(line, font, big, m.Height(), 1.0).width * k);
    item.size = m.Height() * k;
    // Baselines lie five thirds of the text height apart, times the spacing factor: height 3 with
    // factor 1 gives 5.
    item.pitch = m.Height() * 5.0 / 3.0 * m.LineSpacingFactor() * k;
    const Point3 c0 = t.Apply(bottom->a), c1 = t.Apply(bottom->b), c2 = t.Apply(top->a), c3 = t.Apply(top->b);
    const Point3 across = Sub(c1, c0);
    item.angle = std::atan2(across.y, across.x);
    // Attachment points count from 1 in rows of three, so the remainder is the column: 1 gives
    // left, 5 middle, 9 right.
    const int column = (m.AttachmentPoint() - 1) % 3;
    item.anchor = column == 0 ? Anchor::Start : column == 1 ? Anchor::Middle : Anchor::End;
    const Point3 topAnchor = column == 0 ? c3 : column == 1 ? Mid(c3, c2) : c2;
    const Point3 down = Sub(c0, c3);
    const double downLength = Norm(down);
    if (!(item.size > 0) || !(downLength > 0)) return;
    // Moves from the top edge down the box's own side by one text height, which stays right when
    // the text is rotated. Unrotated, with the top at y 10 and height 2.5, the first baseline is
    // at 7.5.
    item.at = Along(topAnchor, down, item.size / downLength);
    for (const auto& c : box) Add(geom::Apply(t, c));
    items.push_back(std::move(item));
  }

  // The dimension's picture is its lines followed by the four sides of its text box.
  void DrawDimension(const kv::cad::Dimension& d, const geom::Transform& t, const Pen& pen) {
    const auto curves = d.Curves();
    size_t lines = curves.size();
    std::vector<geom::Curve> box;
    // With fewer than four curves there can be no text box, and all of them are drawn as lines.
    if (lines >= 4) {
      box.assign(curves.end() - 4, curves.end());
      lines -= 4;
    }
    PathItem path{&pen, 0, {}};
    for (size_t i = 0; i < lines; ++i) Append(path.paths, geom::Apply(t, curves[i]));
    // Pushed before the text is examined, so a dimension without text or without a usable box
    // still shows its lines.
    if (!path.paths.empty()) items.push_back(std::move(path));
    const auto* bottom = box.empty() ? nullptr : std::get_if<geom::LineSeg>(&box[0]);
    const auto* top = box.empty() ? nullptr : std::get_if<geom::LineSeg>(&box[2]);
    const std::string text = DecodeTextCodes(d.DisplayedText());
    if (!bottom || !top || text.empty()) return;
    const Point3 c0 = t.Apply(bottom->a), c1 = t.Apply(bottom->b), c3 = t.Apply(top->b);
    const Point3 up = Sub(c3, c0), across = Sub(c1, c0);
    TextItem item;
    item.colour = pen.colour;
    item.size = Norm(up);
    if (!(item.size > 0)) return;
    item.angle = std::atan2(across.y, across.x);
    item.anchor = Anchor::Middle;
    // Halfway along the bottom edge, which serves as the baseline and matches the middle anchor.
    item.at = Along(c0, across, 0.5);
    item.lines = {text};
    item.lengths = {d.TextWidth() * ScaleOf(t)};
    for (const auto& c : box) Add(geom::Apply(t, c));
    items.push_back(std::move(item));
  }

  const SvgOptions& o_;
};

// ---- Writing -------------------------------------------------------------------------------

class Writer {
 public:
  explicit Writer(double unitsPerPixel) : unitsPerPixel_(unitsPerPixel) {
    // Enough decimals for 1/100 of a pixel.
    const double digits = std::ceil(std::log10(1 / unitsPerPixel) + 2);
    decimals_ = static_cast<int>(std::clamp(std::isfinite(digits) ? digits : 9.0, 0.0, 9.0));
  }

  std::string Num(double v, int decimals) const {
    // SVG has no notation for infinity or NaN, so they are written as 0.
    if (!std::isfinite(v)) v = 0;
    char buf[64];
    // to_chars ignores the locale, so the decimal separator is a point wherever the program runs.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, res.ptr);
    // Trailing zeros go only when there is a point: "2.500" becomes "2.5" and "3.000" becomes "3",
    // while "100" keeps its zeros.
    if (s.find('.') != std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    // A tiny negative value rounds to "-0". Callers compare the text with "0" to leave out a
    // rotation, so both must read the same.
    if (s == "-0") s = "0";
    return s;
  }
  std::string N(double v) const { return Num(v, decimals_); }
  std::string X(const Point3& p) const { return N(p.x); }
  // The drawing's y runs up and SVG's runs down, so y is negated on output.
  std::string Y(const Point3& p) const { return N(-p.y); }
  // An angle of the drawing (counter-clockwise, radians) as SVG's degrees (clockwise on screen).
  std::string Degrees(double radians) const {
    // Negated for the same flip of y, then brought into the range above -180 up to 180: a quarter
    // turn gives -90, three quarters give 90, and -180 is written as 180.
    double deg = -radians * 180 / kPi;
    deg = std::remainder(deg, 360.0);
    if (deg <= -180) deg += 360;
    return Num(deg, 3);
  }

  // Makes text fit for both element contents and double-quoted attributes. Invalid UTF-8 is
  // replaced, and control characters are dropped, tabs and line breaks included, as XML 1.0
  // forbids most of them.
  static std::string Escape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
      char32_t cp = 0;
      i += kv::vb::DecodeUtf8(s, i, cp, kv::vb::Utf8Invalid::Replace);
      if (cp < 0x20 || cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF) continue;
      switch (cp) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: kv::vb::AppendUtf8(out, cp);
      }
    }
    return out;
  }

  // A width given here is already in drawing units; the pen's width and dashes are in pixels and
  // are converted. At 0.2 units per pixel a 1.5 pixel pen is written as 0.3, which the view box
  // scales back to 1.5.
  std::string Stroke(const Pen& pen, double width = 0) const {
    std::string s = " stroke=\"" + Escape(pen.colour) + "\" stroke-width=\"" +
                    N(width > 0 ? width : pen.width * unitsPerPixel_) + "\"";
    if (!pen.dashes.empty()) {
      s += " stroke-dasharray=\"";
      for (size_t i = 0; i < pen.dashes.size(); ++i) s += (i ? " " : "") + N(pen.dashes[i] * unitsPerPixel_);
      s += "\"";
    }
    return s;
  }

  std::string PathData(const std::vector<SubPath>& paths) const {
    std::string d;
    for (const auto& sub : paths) {
      if (sub.pieces.empty()) continue;
      // Only the first piece writes its start. Each later one continues from the previous end,
      // which closes the tiny gaps Append tolerates.
      d += (d.empty() ? "M " : " M ") + X(sub.pieces.front().from) + " " + Y(sub.pieces.front().from);
      for (const auto& p : sub.pieces) {
        if (!p.round) {
          d += " L " + X(p.to) + " " + Y(p.to);
        } else {
          // y runs down in SVG: a counter-clockwise arc of the drawing sweeps the negative way.
          d += " A " + N(p.rx) + " " + N(p.ry) + " " + Degrees(p.tilt) + " " + (p.large ? "1" : "0") + " " +
               (p.ccw ? "0" : "1") + " " + X(p.to) + " " + Y(p.to);
        }
      }
      if (sub.closed) d += " Z";
    }
    return d;
  }

  void Write(std::string& out, const Item& item) const {
    std::visit(
        [&](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, LineItem>) {
            out += "<line x1=\"" + X(it.a) + "\" y1=\"" + Y(it.a) + "\" x2=\"" + X(it.b) + "\" y2=\"" + Y(it.b) +
                   "\"" + Stroke(*it.pen) + "/>\n";
          } else if constexpr (std::is_same_v<T, RoundItem>) {
            if (it.rx == it.ry) {
              out += "<circle cx=\"" + X(it.c) + "\" cy=\"" + Y(it.c) + "\" r=\"" + N(it.rx) + "\"" +
                     Stroke(*it.pen) + "/>\n";
            } else {
              // Compared as rounded text, so a tilt too small to show adds no transform. The
              // rotation is about the ellipse's own centre, leaving that in place.
              const std::string turn = Degrees(it.tilt);
              out += "<ellipse cx=\"" + X(it.c) + "\" cy=\"" + Y(it.c) + "\" rx=\"" + N(it.rx) + "\" ry=\"" +
                     N(it.ry) + "\"" +
                     (turn == "0" ? std::string() : " transform=\"rotate(" + turn + " " + X(it.c) + " " + Y(it.c) + ")\"") +
                     Stroke(*it.pen) + "/>\n";
            }
          } else if constexpr (std::is_same_v<T, PathItem>) {
            out += "<path d=\"" + PathData(it.paths) + "\"" + Stroke(*it.pen, it.width) + "/>\n";
          } else if constexpr (std::is_same_v<T, FillItem>) {
            // With the even-odd rule a loop inside another becomes a hole, whichever way either of
            // them runs.
            out += "<path d=\"" + PathData(it.paths) + "\" fill=\"" + Escape(it.colour) +
                   "\" fill-rule=\"evenodd\" stroke=\"none\"/>\n";
          } else if constexpr (std::is_same_v<T, PatternItem>) {
            // Ids must be unique within the document, so one Writer has to write all the items of
            // a picture.
            const std::string id = "hatch" + std::to_string(++clips_);
            out += "<clipPath id=\"" + id + "\"><path d=\"" + PathData(it.clip) + "\" clip-rule=\"evenodd\"/></clipPath>\n";
            // The group carries the stroke, which the lines inherit. Its clip uses the same loops
            // and rule as the fill, so holes stay free of lines.
            out += "<g clip-path=\"url(#" + id + ")\"" + Stroke(*it.pen) + ">\n";
            for (const auto& [a, b] : it.lines)
              out += "<line x1=\"" + X(a) + "\" y1=\"" + Y(a) + "\" x2=\"" + X(b) + "\" y2=\"" + Y(b) + "\"/>\n";
            out += "</g>\n";
          } else if constexpr (std::is_same_v<T, DotItem>) {
            out += "<circle cx=\"" + X(it.at) + "\" cy=\"" + Y(it.at) + "\" r=\"" + N(kDotPixels * unitsPerPixel_) +
                   "\" fill=\"" + Escape(it.colour) + "\" stroke=\"none\"/>\n";
          } else {
            WriteText(out, it);
          }
        },
        item);
  }

  void WriteText(std::string& out, const TextItem& t) const {
    const std::string turn = Degrees(t.angle);
    out += "<text x=\"" + X(t.at) + "\" y=\"" + Y(t.at) + "\" font-size=\"" + N(t.size) + "\" fill=\"" +
           Escape(t.colour) + "\" stroke=\"none\"";
    if (t.anchor != Anchor::Start) out += t.anchor == Anchor::Middle ? " text-anchor=\"middle\"" : " text-anchor=\"end\"";
    if (turn != "0") out += " transform=\"rotate(" + turn + " " + X(t.at) + " " + Y(t.at) + ")\"";
    // Makes the viewer fit its own font to the width measured for the drawing's. Without a known
    // width the attribute is left out and the text runs at its natural length.
    auto length = [&](size_t i) {
      const double w = i < t.lengths.size() ? t.lengths[i] : 0;
      return w > 0 ? " textLength=\"" + N(w) + "\" lengthAdjust=\"spacingAndGlyphs\"" : std::string();
    };
    if (t.lines.size() == 1) {
      out += length(0) + ">" + Escape(t.lines.front()) + "</text>\n";
      return;
    }
    out += ">";
    // Each line gets an absolute position, so an empty one still takes up its space. With the
    // anchor at y 10 and a pitch of 5 the lines sit at -10, -5 and 0, before the rotation turns
    // them together.
    for (size_t i = 0; i < t.lines.size(); ++i)
      out += "<tspan x=\"" + X(t.at) + "\" y=\"" + N(-t.at.y + t.pitch * static_cast<double>(i)) + "\"" + length(i) +
             ">" + Escape(t.lines[i]) + "</tspan>";
    out += "</text>\n";
  }

 private:
  double unitsPerPixel_;
  int decimals_ = 3;
  mutable int clips_ = 0;  // the clip paths written, numbering their ids
};

void Check(bool ok, const std::string& what) {
  if (!ok) kv::vb::Raise(kv::vb::kErrInvalidCall, "picture option out of range: " + what);
}

void CheckPen(const Pen& pen, const std::string& name) {
  Check(std::isfinite(pen.width) && pen.width >= 0, "the width of the pen " + name);
  for (double d : pen.dashes) Check(std::isfinite(d) && d >= 0, "the dashes of the pen " + name);
}

void CheckOptions(const SvgOptions& o) {
  Check(o.width >= 1 && o.width <= 4096, "width " + std::to_string(o.width));
  Check(o.height >= 1 && o.height <= 4096, "height " + std::to_string(o.height));
  // Twice the margin must be less than the shorter side, so that some area is left and the scale
  // computed in RenderSvg is positive.
  Check(std::isfinite(o.margin) && o.margin >= 0 && 2 * o.margin < std::min(o.width, o.height), "margin");
  for (const auto& [name, pen] : o.layers) CheckPen(pen, name);
  CheckPen(o.thin, "thin");
}

}  // namespace

// Widths and dashes are in pixels, dashes alternating between drawn and blank lengths. The names
// are in upper case because PenOf looks them up that way.
std::map<std::string, Pen> DefaultLayerPens() {
  return {
      {"OBJ", {"#000000", 1.5, {}}},
      {"CEN", {"#d40000", 0.75, {10, 2.5, 1.5, 2.5}}},
      {"HID", {"#000000", 0.75, {4, 2.5}}},
      {"PHA", {"#808080", 0.75, {10, 2.5, 1.5, 2.5, 1.5, 2.5}}},
  };
}

// Returns a reference into the options themselves, so it stays valid only as long as they do and
// the entry is not removed. Layers without a pen of their own get the thin one.
const Pen& SvgOptions::PenOf(std::string_view layer) const {
  const auto it = layers.find(Upper(layer));
  return it == layers.end() ? thin : it->second;
}

std::string RenderSvg(const kv::cad::Block& block, const SvgOptions& options) {
  CheckOptions(options);
  Scene scene(options);
  scene.Walk(block, geom::Transform{}, std::string(), 0);

  // The extents, widened to the picture's aspect ratio, with the margin in pixels.
  geom::Box box = scene.box;
  // An empty scene, or one with a coordinate that is not finite, is framed by a unit square about
  // the block's origin, so there is still a view to write.
  if (box.Empty() || !std::isfinite(box.min.x) || !std::isfinite(box.max.x) || !std::isfinite(box.min.y) ||
      !std::isfinite(box.max.y)) {
    const Point3 o = block.Origin();
    box = geom::Box{};
    box.Add(Point3{o.x - 0.5, o.y - 0.5, 0});
    box.Add(Point3{o.x + 0.5, o.y + 0.5, 0});
  }
  double w = box.max.x - box.min.x, h = box.max.y - box.min.y;
  // A single point has no size in either direction and gets a nominal 1 by 1, so the scale stays
  // finite.
  if (!(w > 0) && !(h > 0)) w = h = 1;
  const double innerW = options.width - 2 * options.margin, innerH = options.height - 2 * options.margin;
  // The tighter direction decides, so the whole drawing fits; a direction of zero size has no say.
  // For 800 by 600 pixels with margin 20 and extents 100 by 40, the candidates are 7.6 and 14, and
  // 7.6 is used.
  const double pixelsPerUnit = std::min(w > 0 ? innerW / w : 1e300, h > 0 ? innerH / h : 1e300);
  const double unitsPerPixel = 1 / pixelsPerUnit;
  const double viewW = options.width * unitsPerPixel, viewH = options.height * unitsPerPixel;
  const Point3 centre = Mid(box.min, box.max);

  Writer out(unitsPerPixel);
  // The view is centred on the extents, which shares the spare room equally. The top edge is taken
  // in flipped coordinates, to agree with the Writer's negated y.
  const double left = centre.x - viewW / 2, top = -centre.y - viewH / 2;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(options.width) + "\" height=\"" +
         std::to_string(options.height) + "\" viewBox=\"" + out.N(left) + " " + out.N(top) + " " + out.N(viewW) +
         " " + out.N(viewH) + "\">\n";
  // Written before the items so that it lies beneath them, and over the full view, margins
  // included.
  if (!options.background.empty())
    svg += "<rect x=\"" + out.N(left) + "\" y=\"" + out.N(top) + "\" width=\"" + out.N(viewW) + "\" height=\"" +
           out.N(viewH) + "\" fill=\"" + Writer::Escape(options.background) + "\"/>\n";
  // Defaults for the items: without fill none, SVG would fill open paths in black.
  svg += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\" font-family=\"sans-serif\">\n";
  for (const auto& item : scene.items) out.Write(svg, item);
  svg += "</g>\n</svg>\n";
  return svg;
}

// The picture is rendered in full before the file is touched, so options rejected by the checks
// leave an existing file as it was.
void WriteSvg(const std::filesystem::path& file, const kv::cad::Block& block, const SvgOptions& options) {
  kv::os::WriteFileAtomic(file, RenderSvg(block, options));
}

}  // namespace kv::pictures
