#include "drafting/bom/Formats.h"

#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;

std::string PaintDetails(bool primer, bool filler, bool topCoat, const std::string& colour) {
  std::string s;
  if (primer) s += "/底漆";
  if (filler) s += "/打腻子";
  if (topCoat) s += "/涂漆";
  if (!colour.empty()) s += "/漆色/" + colour;
  return s;
}

std::string PartTypeString(const std::string& partType, const std::string& paintType,
                           const std::string& paintMemo) {
  return partType + paintType + (paintType.empty() ? std::string() : paintMemo);
}

std::string FlaggedMemo(const std::string& memo, bool display) {
  if (memo.empty()) return " ";
  return memo + (display ? "显示" : "不显示");
}

std::string OwnPartMemo(const std::string& memo, bool display, const std::string& spares) {
  return FlaggedMemo(memo, display) + "[备件数量]: " + spares;
}

void SplitFlaggedMemo(const std::string& stored, std::string& memo, bool& display) {
  const std::string t = vb::Trim(stored);
  const int32_t n = vb::Len(t);
  if (vb::Right(t, 3) == "不显示") {
    memo = vb::Left(t, n - 3);
    display = false;
  } else if (vb::Right(t, 2) == "显示") {
    memo = vb::Left(t, n - 2);
    display = true;
  } else {
    memo = t;
    display = false;
  }
}

PartTypeBoxes SplitPartType(const std::string& typeString) {
  PartTypeBoxes boxes;
  const int32_t slash = vb::InStr(typeString, "/");
  const std::string before = slash > 0 ? vb::Left(typeString, slash - 1) : typeString;
  if (slash > 0) boxes.paintMemo = vb::Mid(typeString, slash);
  for (const char* paint : {"涂漆件", "烤漆件", "喷塑件"}) {
    const int32_t n = vb::Len(paint);
    if (vb::Right(before, n) == paint) {
      boxes.paintType = paint;
      boxes.partType = vb::Trim(vb::Left(before, vb::Len(before) - n));
      return boxes;
    }
  }
  if (slash == 0) {
    boxes.partType = before;
  } else {
    boxes.paintType = vb::Trim(before);
  }
  return boxes;
}

std::string RemoveBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out.empty() ? " " : out;
}

std::string BlankIfEmpty(const std::string& value) { return value.empty() ? " " : value; }

}  // namespace KvCADLib02
