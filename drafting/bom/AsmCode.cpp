/*
 * Finds, checks and stores the assembly code that the balloon commands work under. GetAsmCode
 * tries the marker block, then the title block, then the prompt; a code from the last two passes
 * SplitAsmCode and is written back as a marker, so the next command finds it at once. TakeAsmCode
 * puts the result into the module, where IsProductCode compares part codes with it. The stored
 * form has "&" for the first "/", and IsProductCode turns it back before comparing.
 */
#include "drafting/bom/AsmCode.h"

#include "platform/forms/Dialogs.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace vb = kv::vb;
using kv::forms::MsgBox;

namespace {

bool IsCapital(const std::string& ch) { return ch.size() == 1 && ch[0] >= 'A' && ch[0] <= 'Z'; }

bool StartsWithNoCase(const std::string& name, const std::string& prefix) {
  return vb::UCase(vb::Left(name, vb::Len(prefix))) == vb::UCase(prefix);
}

// The whole routine runs under one trap: whatever fails inside ends in this message.
std::optional<std::string> TrapFailure() {
  MsgBox("结合部代号输入格式有误！", kv::forms::vbCritical, "出错信息");
  return std::nullopt;
}

}  // namespace

std::optional<AsmCodeParts> SplitAsmCode(const std::string& code, std::string& message,
                                         std::string& title) {
  title = "输入错误";
  if (vb::InStr(code, "-") == 0) {
    message = "结合部代号<" + code + ">输入有误（产品代号与结合部代号间应用“-”分开）！";
    return std::nullopt;
  }
  const std::string tail = vb::Right(code, 3);
  const std::string last = vb::Right(code, 1);
  // "Q517-20100" ends in "100" and passes by "?00"; "Q517-20100A" ends in "00A" and passes by
  // "00?". An ending such as "005" fits the pattern but is refused for its last digit.
  if ((!vb::Like(tail, "00?") && !vb::Like(tail, "?00")) ||
      (last != "0" && !IsCapital(vb::UCase(last)))) {
    message = "结合部代号<" + code + ">输入有误（结合部代号的最后几位应形如“00”或“00[A-Z]”）！";
    return std::nullopt;
  }
  AsmCodeParts parts;
  const int32_t dash = vb::InStr(code, "-");
  parts.productCode = vb::Left(code, dash - 1);
  // From "Q517-20100A" the product code is "Q517", the number "20100A", the suffix "A" and the
  // stored form "201"; without the letter only the two zeros are cut, which again leaves "201".
  const std::string number = vb::Mid(code, dash + 1);
  const int32_t n = vb::Len(number);
  if (IsCapital(vb::UCase(vb::Right(number, 1)))) {
    parts.suffix = vb::Right(number, 1);
    parts.stored = vb::Left(number, n >= 3 ? n - 3 : 0);
  } else {
    parts.stored = vb::Left(number, n >= 2 ? n - 2 : 0);
  }
  if (vb::InStr(parts.stored, "/") > 0) parts.stored = vb::Replace(parts.stored, "/", "&", 1, 1);
  // The stored form becomes part of block names, so it must be a name the drawing accepts.
  if (!kv::cad::IsValidSymbolName(kAsmMarkerPrefix + parts.stored)) {
    message = "结合部代号<" + code + ">输入有误（代号中含有不能用于块名的字符）！";
    return std::nullopt;
  }
  return parts;
}

std::optional<std::string> GetAsmCode(Lib02Module& lib) {
  try {
    auto& doc = *lib.AcadDoc;
    for (const auto& block : doc.GetBlocks()) {
      if (!StartsWithNoCase(block->Name(), kAsmMarkerPrefix)) continue;
      // The prefix has nine characters and Mid counts from 1, so the stored form starts at 10.
      const std::string stored = vb::Mid(block->Name(), 10);
      const kv::cad::XData data = block->GetXData("");
      if (data.size() < 2) throw vb::Error(9, "结合部代号标记缺少扩展数据");
      // Item 0 is the application name; the product code and suffix follow in the order the marker
      // is written below.
      lib.ProductCode = data[1].value.AsString();
      lib.AsmSuffix = data.size() >= 3 ? data[2].value.AsString() : std::string();
      return stored;
    }

    std::string code;
    for (const auto& e : *doc.ModelSpace()) {
      if (!kv::cad::NamesEqual(e->ObjectName(), "AcDbBlockReference")) continue;
      const auto ref = std::static_pointer_cast<kv::cad::BlockReference>(e);
      if (!StartsWithNoCase(ref->Name(), kTitleBlockPrefix)) continue;
      const auto attributes = ref->GetAttributes();
      if (attributes.size() < 14) throw vb::Error(9, "标题栏属性不全");
      // The loop goes on, so with several title blocks the last one in model space decides.
      code = attributes[13]->TextString();
    }
    if (code.empty()) {
      code = vb::UCase(doc.Utility().GetString(
          false, "\r\n请输入产品及结合部代号(如:Q517-20100):"));
    }

    std::string message, title;
    const auto parts = SplitAsmCode(code, message, title);
    if (!parts) {
      MsgBox(message, kv::forms::vbCritical, title);
      return std::nullopt;
    }

    kv::cad::BlockBuild marker(doc.GetBlocks(), {0, 0, 0}, kAsmMarkerPrefix + parts->stored);
    marker->SetXData({{1001, vb::Variant(kProductIdApp)},
                      {1000, vb::Variant(parts->productCode)},
                      {1000, vb::Variant(parts->suffix)}});
    marker.Commit();
    // Set only after the marker is committed, so an error before that leaves both fields as they
    // were.
    lib.ProductCode = parts->productCode;
    lib.AsmSuffix = parts->suffix;
    return parts->stored;
  } catch (const vb::Error&) {
    return TrapFailure();
  }
}

bool TakeAsmCode(Lib02Module& lib, bool clearCheckIn) {
  const auto code = GetAsmCode(lib);
  if (!code) return false;
  // Compared before AsmCode is overwritten, since afterwards the change could not be seen.
  if (clearCheckIn && *code != lib.AsmCode) lib.ClearCheckIn();
  lib.AsmCode = *code;
  return true;
}

bool IsProductCode(const Lib02Module& lib, const std::string& code) {
  if (!lib.AsmCode.empty()) {
    // With AsmCode "12&3" the prefix is "12/3", so "12/3045" belongs to the assembly.
    const std::string prefix = vb::InStr(lib.AsmCode, "&") > 0
                                   ? vb::Replace(lib.AsmCode, "&", "/", 1, 1)
                                   : lib.AsmCode;
    return vb::Left(code, vb::Len(prefix)) == prefix;
  }
  // Without an assembly code, a part code counts as the product's own when it has no "-".
  return vb::InStr(code, "-") == 0;
}

bool IsAssemblyCode(const std::string& code) {
  if (vb::Right(code, 2) == "00") return true;
  const std::string last = vb::Right(code, 1);
  // "20100B" qualifies and "20100b" does not: the letter is not raised to upper case here, unlike
  // in SplitAsmCode.
  return vb::Len(code) >= 3 && vb::Mid(code, vb::Len(code) - 2, 2) == "00" && IsCapital(last);
}

}  // namespace KvCADLib02
