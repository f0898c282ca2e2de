// The input members of KvCAD: every request is repeated until its outcome ends it, and a
// failed host call is classified from ERRNO, the ending the input driver reported, and, with
// keywords, the last prompt line and GetInput.
#include <cmath>

#include "platform/vb/Conversions.h"
#include "services/KvCAD.h"

namespace kv::services {

using cad::InputEnd;
using vb::Variant;

namespace {

bool Missing(const std::optional<Variant>& v) { return !v || v->IsEmpty(); }

std::optional<cad::Point3> BaseOf(const std::optional<Variant>& v) {
  if (Missing(v)) return std::nullopt;
  Variant copy = *v;  // the host gets a copy, never the caller's array
  return cad::PointFromVariant(copy);
}

Variant Nothing() { return Variant(vb::ObjectPtr()); }

}  // namespace

cad::Document& KvCAD::Doc() const {
  auto* app = dynamic_cast<cad::Application*>(app_.get());
  if (!app) throw vb::Error(vb::kErrObjectNotSet, "KvCAD.Application 未设置");
  return *app->ActiveDocument();
}

void KvCAD::ResetInputState() {
  savedErrno_ = 0;
  Doc().SetVariable("ERRNO", Variant(int16_t{0}));
  keywordMode_ = false;
}

void KvCAD::FlushKeyStates() {
  keys_.left = keys_.right = keys_.ret = keys_.space = 0;
}

void KvCAD::PrepareUserInput(int32_t bits, const std::string& keyWords) {
  Doc().Utility().InitializeUserInput(bits, keyWords);
  keywordMode_ = !keyWords.empty();
}

int32_t KvCAD::ClassifyInputResult(Failure failure, InputEnd end, bool keywordMode,
                                   int32_t bits, const std::string& prompt) {
  cad::Document& doc = Doc();
  savedErrno_ = doc.GetVariable("ERRNO").AsInteger();
  int32_t result;
  if (savedErrno_ == 7) {
    result = kInputHostError;
    savedErrno_ = 0;
  } else {
    keys_ = KeyStatesOf(failure, end);
    result = ClassifyKeyStates(keys_, keywordMode);
    if (result == kInputKeyword) {
      // The command line shows the prompt followed by what was typed.
      std::string lastPrompt = doc.GetVariable("LASTPROMPT").AsString();
      if (failure == Failure::Ended && end == InputEnd::Keyword)
        lastPrompt += doc.Utility().LastAnswer().text;
      lastValue_ = Variant(KeywordAnswer(bits, lastPrompt, prompt, doc.Utility().GetInput()));
    }
  }
  doc.SetVariable("ERRNO", Variant(savedErrno_));
  FlushKeyStates();
  return result;
}

bool KvCAD::TryOnce(const Request& r, Failure& failure, InputEnd& end) {
  if (r.reset) ResetInputState();
  FlushKeyStates();
  if (r.initialize) PrepareUserInput(r.initBits, r.keyWords);
  if (r.flushTwice) FlushKeyStates();
  cad::Utility& util = Doc().Utility();
  try {
    lastValue_ = r.call(util);
  } catch (const cad::InputEnded& e) {
    end = e.End();
    failure = end == InputEnd::Value ? Failure::Refused : Failure::Ended;
    return false;
  } catch (const std::exception&) {
    failure = Failure::NoAnswer;
    return false;
  }
  if (r.keywordString) {
    // The model's GetKeyword gives "" for an empty Enter; the host failed the call.
    const InputEnd e = util.LastAnswer().end;
    if (e == InputEnd::Enter || e == InputEnd::Space) {
      failure = Failure::Ended;
      end = e;
      return false;
    }
  }
  return true;
}

Variant KvCAD::Ask(int32_t& lError, const Request& r, const Variant& empty) {
  int refusals = 0;
  for (;;) {
    bool event = false;
    try {
      Failure failure = Failure::NoAnswer;
      InputEnd end = InputEnd::Value;
      if (TryOnce(r, failure, end)) {
        lError = r.keywordString ? kInputKeyword : kInputValue;
        return lastValue_;
      }
      lError = ClassifyInputResult(failure, end, keywordMode_, r.bits, r.prompt);
      event = lError != kInputNone;
    } catch (const std::exception&) {
      // The host cannot be queried: lError keeps what it held.
    }
    if (lError == kInputKeyword && !r.keywordString) return lastValue_;
    if ((lError & kInputValue) || (lError & kInputEndMask)) return empty;
    if (event) {
      refusals = 0;
    } else if (++refusals >= kMaxRefusals) {
      lError = kInputHostError;
      return empty;
    }
  }
}

Variant KvCAD::GetPoint(int32_t& lError, Opt pt, Text prompt, Text keyWords, Long bits) {
  Request r;
  r.prompt = prompt.value_or("");
  r.keyWords = keyWords.value_or("");
  r.bits = r.initBits = bits.value_or(0);
  r.call = [&pt, &r](cad::Utility& u) {
    return cad::VariantFromPoint(u.GetPoint(BaseOf(pt), r.prompt));
  };
  return Ask(lError, r, Variant());
}

Variant KvCAD::GetAngle(int32_t& lError, bool bReturnRadian, bool bUseAngBase, Opt pt,
                        Text promptPt, Text prompt, Text keyWords, Long bits) {
  (void)promptPt;  // offered for symmetry with GetCorner; the angle needs no second prompt
  const double pi = 4 * std::atan(1.0);
  Request r;
  r.prompt = prompt.value_or("");
  r.keyWords = keyWords.value_or("");
  r.bits = r.initBits = bits.value_or(0);
  r.flushTwice = true;
  r.call = [&](cad::Utility& u) {
    const auto base = BaseOf(pt);
    double a = bUseAngBase ? u.GetAngle(base, r.prompt) : u.GetOrientation(base, r.prompt);
    if (!bReturnRadian) a = a * 180 / pi;
    return Variant(a);
  };
  return Ask(lError, r, Variant());
}

Variant KvCAD::GetDistancePlanar(int32_t& lError, Opt pt, Text promptPt, Text prompt,
                                 Text keyWords, Long bits) {
  (void)promptPt;
  Request r;
  r.prompt = prompt.value_or("");
  r.keyWords = keyWords.value_or("");
  r.bits = bits.value_or(0);
  r.initBits = r.bits | 64;
  r.flushTwice = true;
  r.call = [&pt, &r](cad::Utility& u) { return Variant(u.GetDistance(BaseOf(pt), r.prompt)); };
  return Ask(lError, r, Variant());
}

Variant KvCAD::GetNumber(int32_t& lError, bool bIntegerOnly, Text prompt, Text keyWords,
                         Long bits) {
  Request r;
  r.prompt = prompt.value_or("");
  r.keyWords = keyWords.value_or("");
  r.bits = r.initBits = bits.value_or(0);
  r.call = [&](cad::Utility& u) {
    if (bIntegerOnly) return Variant(vb::CInt(static_cast<double>(u.GetInteger(r.prompt))));
    return Variant(u.GetReal(r.prompt));
  };
  return Ask(lError, r, Variant());
}

Variant KvCAD::GetString(int32_t& lError, std::optional<bool> bHasSpaces, Text prompt,
                         Text keyWords, Long bits) {
  Request r;
  r.prompt = prompt.value_or("");
  r.keyWords = keyWords.value_or("");
  r.bits = r.initBits = bits.value_or(0);
  r.keywordString = !r.keyWords.empty();
  const bool spaces = bHasSpaces.value_or(false);
  r.call = [&r, spaces](cad::Utility& u) {
    if (r.keywordString) return Variant(u.GetKeyword(r.prompt));
    return Variant(u.GetString(spaces, r.prompt));
  };
  return Ask(lError, r, Variant());
}

Variant KvCAD::GetEntity(int32_t& lError, Opt pt, Text prompt) {
  (void)pt;  // a copy for the host; the picked point is never handed back
  Request r;
  r.prompt = prompt.value_or("");
  r.bits = 1;
  r.initialize = false;
  r.call = [&r](cad::Utility& u) {
    std::shared_ptr<cad::Entity> entity;
    cad::Point3 pick;
    u.GetEntity(entity, pick, r.prompt);
    return Variant(vb::ObjectPtr(entity));
  };
  return Ask(lError, r, Nothing());
}

Variant KvCAD::GetSubEntity(int32_t& lError, Opt pt, Opt transMatrix, Opt contextData,
                            Text prompt) {
  (void)pt;
  (void)transMatrix;
  (void)contextData;
  Request r;
  r.prompt = prompt.value_or("");
  r.bits = 1;
  r.initialize = false;
  r.call = [&r](cad::Utility& u) {
    std::shared_ptr<cad::Entity> entity;
    cad::Point3 pick;
    cad::geom::Transform toWorld;
    std::vector<std::shared_ptr<cad::Entity>> containers;
    u.GetSubEntity(entity, pick, toWorld, containers, r.prompt);
    return Variant(vb::ObjectPtr(entity));
  };
  return Ask(lError, r, Nothing());
}

Variant KvCAD::GetCorner(int32_t& lError, std::optional<Variant>& pt, Text promptPt,
                         Text prompt, Text keyWords, Long bits) {
  const std::string keys = keyWords.value_or("");
  const int32_t b = bits.value_or(0);
  Request corner;
  corner.prompt = prompt.value_or("");
  corner.keyWords = keys;
  corner.bits = corner.initBits = b;
  corner.reset = false;
  corner.call = [&pt, &corner](cad::Utility& u) {
    return cad::VariantFromPoint(u.GetCorner(*BaseOf(pt), corner.prompt));
  };
  int refusals = 0;
  for (;;) {
    bool event = false;
    try {
      ResetInputState();
      FlushKeyStates();
      PrepareUserInput(b, keys);
      while (Missing(pt)) {
        Variant base = GetPoint(lError, std::nullopt, promptPt, keys, b);
        if (lError & kInputEndMask) return Variant();
        if (lError & kInputValue) pt = base;
      }
      Failure failure = Failure::NoAnswer;
      InputEnd end = InputEnd::Value;
      if (TryOnce(corner, failure, end)) {
        lError = kInputValue;
        return lastValue_;
      }
      lError = ClassifyInputResult(failure, end, keywordMode_, b, corner.prompt);
      event = lError != kInputNone;
    } catch (const std::exception&) {
      // as in Ask: lError keeps what it held
    }
    if (lError == kInputKeyword) return lastValue_;
    if ((lError & kInputValue) || (lError & kInputEndMask)) return Variant();
    if (event) {
      refusals = 0;
    } else if (++refusals >= kMaxRefusals) {
      lError = kInputHostError;
      return Variant();
    }
  }
}

}  // namespace kv::services
