#include "host/ScriptInput.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/vb/Conversions.h"

namespace kv::host {
namespace {
using kv::cad::InputAnswer;
using kv::cad::InputEnd;
using kv::cad::InputKind;
using kv::cad::InputQuery;
using kv::cad::Point3;

bool Any(InputKind k, std::initializer_list<InputKind> kinds) {
  return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}
bool TakesPoint(InputKind k) {
  return Any(k, {InputKind::Point, InputKind::Corner, InputKind::Distance, InputKind::Angle,
                 InputKind::Orientation});
}
bool TakesPick(InputKind k) { return Any(k, {InputKind::Entity, InputKind::SubEntity}); }
bool TakesReal(InputKind k) {
  return Any(k, {InputKind::Real, InputKind::Distance, InputKind::Angle, InputKind::Orientation});
}

std::optional<double> Number(const std::string& text) {
  if (text.empty() || !vb::IsNumeric(text)) return std::nullopt;
  try {
    return vb::CDbl(text);
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// "x,y" or "x,y,z"; with relative, "@dx,dy" from base.
std::optional<Point3> ParsePoint(std::string text, const Point3& base, bool allowRelative) {
  bool relative = false;
  if (!text.empty() && text[0] == '@') {
    if (!allowRelative) return std::nullopt;
    relative = true;
    text.erase(0, 1);
  }
  std::vector<double> v;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const auto n = Number(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (!n) return std::nullopt;
    v.push_back(*n);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (v.size() < 2 || v.size() > 3) return std::nullopt;
  Point3 p{v[0], v[1], v.size() == 3 ? v[2] : 0.0};
  if (relative) p = {base.x + p.x, base.y + p.y, base.z + p.z};
  return p;
}

}  // namespace

bool IsInputVerb(const std::string& verb) {
  static const char* const kVerbs[] = {"point", "pick", "select", "window", "crossing", "previous",
                                       "string", "real", "int", "keyword", "enter", "space", "esc",
                                       "rightclick"};
  return std::find(std::begin(kVerbs), std::end(kVerbs), verb) != std::end(kVerbs);
}

std::string DescribeQuery(const InputQuery& q) {
  std::string what;
  switch (q.kind) {
    case InputKind::Point: what = "a point"; break;
    case InputKind::Corner: what = "a corner"; break;
    case InputKind::Distance: what = "a distance"; break;
    case InputKind::Angle: what = "an angle"; break;
    case InputKind::Orientation: what = "an orientation"; break;
    case InputKind::Real: what = "a real number"; break;
    case InputKind::Integer: what = "an integer"; break;
    case InputKind::String: what = "a string"; break;
    case InputKind::Keyword: what = "a keyword"; break;
    case InputKind::Entity:
    case InputKind::SubEntity: what = "an entity pick"; break;
    case InputKind::SelectOnScreen: what = "a selection"; break;
  }
  if (!q.prompt.empty()) what += " (\"" + q.prompt + "\")";
  if (!q.keywords.empty()) {
    std::string kw;
    for (const auto& k : q.keywords) kw += (kw.empty() ? "" : " ") + k;
    what += " [keywords: " + kw + "]";
  }
  return what;
}

std::string ExpectedAnswers(const InputQuery& q) {
  std::string e;
  if (TakesPoint(q.kind)) e = "'point X,Y' or 'point @DX,DY'";
  if (TakesReal(q.kind)) e += std::string(e.empty() ? "" : ", ") + "'real N'";
  if (q.kind == InputKind::Integer) e = "'int N'";
  if (q.kind == InputKind::String) e = "'string TEXT'";
  if (TakesPick(q.kind)) e = "'pick X,Y' or 'pick #HANDLE'";
  if (q.kind == InputKind::SelectOnScreen)
    e = "'select #H ...', 'window X1,Y1 X2,Y2', 'crossing X1,Y1 X2,Y2', 'previous' or 'pick X,Y'";
  if (q.kind == InputKind::Keyword || !q.keywords.empty())
    e += std::string(e.empty() ? "" : ", ") + "'keyword WORD'";
  return e + ", 'enter', 'space', 'esc' or 'rightclick'";
}

std::optional<InputAnswer> ParseInputLine(const kv::forms::ScriptLine& line, const InputQuery& q,
                                          kv::cad::Document& doc, Point3& last, std::string& why) {
  const std::string verb = line.Verb();
  const std::string rest = line.Rest();
  const auto refuse = [&](const std::string& text) -> std::optional<InputAnswer> {
    why = text;
    return std::nullopt;
  };
  const auto wrongKind = [&] {
    return refuse(DescribeQuery(q) + " is asked, which takes " + ExpectedAnswers(q) +
                  "; the script says \"" + line.text + "\"");
  };
  if (verb == "enter") return InputAnswer::Ending(InputEnd::Enter);
  if (verb == "space") return InputAnswer::Ending(InputEnd::Space);
  if (verb == "esc") return InputAnswer::Ending(InputEnd::Esc);
  if (verb == "rightclick") return InputAnswer::Ending(InputEnd::RightClick);
  if (verb == "keyword") {
    if (q.kind != InputKind::Keyword && q.keywords.empty()) return wrongKind();
    if (rest.empty()) return refuse("\"" + line.text + "\" names no keyword");
    for (const auto& k : q.keywords)
      if (com::NameEquals(k, rest)) return InputAnswer::OfKeyword(k);
    if (q.keywords.empty()) return InputAnswer::OfKeyword(rest);
    return refuse(DescribeQuery(q) + " does not offer the keyword \"" + rest + "\"");
  }
  if (verb == "point") {
    if (!TakesPoint(q.kind)) return wrongKind();
    const Point3 base = q.base ? *q.base : last;
    const auto p = ParsePoint(rest, base, true);
    if (!p) return refuse("\"" + line.text + "\" is not a point: write 'point X,Y' or 'point @DX,DY'");
    last = *p;
    return InputAnswer::OfPoint(*p);
  }
  if (verb == "real" || verb == "int") {
    const bool integer = verb == "int";
    if (integer ? !(q.kind == InputKind::Integer || TakesReal(q.kind)) : !TakesReal(q.kind))
      return wrongKind();
    const auto n = Number(rest);
    if (!n || (integer && std::floor(*n) != *n))
      return refuse("\"" + line.text + "\" is not " + (integer ? "an integer" : "a number"));
    if (q.kind == InputKind::Integer && std::fabs(*n) > 2147483647.0)
      return refuse("\"" + line.text + "\" is too large for an integer");
    // Angles are typed in degrees, as at the command line; the request returns radians.
    const bool angle = q.kind == InputKind::Angle || q.kind == InputKind::Orientation;
    return InputAnswer::OfNumber(angle ? *n * std::numbers::pi / 180.0 : *n);
  }
  if (verb == "string") {
    if (q.kind != InputKind::String) return wrongKind();
    return InputAnswer::OfText(rest);
  }
  if (verb == "pick") {
    if (!TakesPick(q.kind) && q.kind != InputKind::SelectOnScreen) return wrongKind();
    if (!rest.empty() && rest[0] == '#') {
      auto e = doc.EntityByHandle(rest.substr(1));
      if (!e) return refuse("no entity has the handle " + rest);
      if (q.kind == InputKind::SelectOnScreen) return InputAnswer::OfEntities({e});
      return InputAnswer::OfEntity(e, last);
    }
    const auto p = ParsePoint(rest, last, false);
    if (!p) return refuse("\"" + line.text + "\" is not a pick: write 'pick X,Y' or 'pick #HANDLE'");
    last = *p;
    if (q.kind == InputKind::SelectOnScreen) {
      auto hit = doc.Utility().HitTest(*p);
      if (!hit) return InputAnswer::Ending(InputEnd::NothingPicked);
      return InputAnswer::OfEntities({hit});
    }
    return InputAnswer::OfPick(*p);
  }
  if (verb == "select") {
    if (q.kind != InputKind::SelectOnScreen) return wrongKind();
    std::vector<std::shared_ptr<kv::cad::Entity>> list;
    for (const auto& w : Words(rest)) {
      if (w.size() < 2 || w[0] != '#') return refuse("\"" + w + "\" is not a handle: write #HANDLE");
      auto e = doc.EntityByHandle(w.substr(1));
      if (!e) return refuse("no entity has the handle " + w);
      list.push_back(std::move(e));
    }
    if (list.empty()) return refuse("\"" + line.text + "\" names no entity");
    return InputAnswer::OfEntities(std::move(list));
  }
  if (verb == "previous") {
    if (q.kind != InputKind::SelectOnScreen) return wrongKind();
    if (!rest.empty()) return refuse("\"" + line.text + "\" takes nothing after 'previous'");
    return InputAnswer::OfPrevious();
  }
  if (verb == "window" || verb == "crossing") {
    if (q.kind != InputKind::SelectOnScreen) return wrongKind();
    const auto w = Words(rest);
    std::optional<Point3> a, b;
    if (w.size() == 2) {
      a = ParsePoint(w[0], last, false);
      b = ParsePoint(w[1], last, false);
    }
    if (!a || !b) return refuse("\"" + line.text + "\" is not a window: write '" + verb + " X1,Y1 X2,Y2'");
    return InputAnswer::OfWindow(*a, *b, verb == "crossing");
  }
  return wrongKind();
}

InputAnswer ScriptInput::Answer(const InputQuery& query, kv::cad::Document& doc) {
  transcript_.Line("prompt", query.prompt.empty() ? "(" + DescribeQuery(query) + ")" : query.prompt);
  const kv::forms::ScriptLine* line = script_.Peek();
  if (!line)
    Fail(script_.LastLine(), "the script ended while the command asks for " + DescribeQuery(query) +
                                 "; it takes " + ExpectedAnswers(query));
  std::string why;
  auto answer = ParseInputLine(*line, query, doc, last_, why);
  if (!answer) Fail(line->number, why);
  transcript_.Line("answer", line->text);
  script_.Next();
  return *answer;
}

void ScriptInput::Prompt(const std::string& text) { transcript_.Line("message", text); }

void ScriptInput::Fail(int line, const std::string& message) {
  const kv::forms::ScriptError error(script_.Name(), line, message);
  const bool noScript = line == 0 && script_.Name() == kNoScript;
  if (onFail_) onFail_(noScript ? "no script was given (--script FILE) but " + message.substr(message.find("the command")) : error.Description());
  throw error;
}

}  // namespace kv::host
