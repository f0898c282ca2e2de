/*
 * Finds the drawing's type and code in the names of its block definitions; when no name carries
 * the value, it prompts for it and adds an empty block whose name does, so the next call finds it
 * without asking. The Ask functions only return the value, while the Take functions also put it
 * into lib. All of them work on lib.AcadDoc, which must be set before the call.
 */
#include "drafting/holes/Markers.h"

#include <string_view>

#include "drafting/drawtools/CommandFrame.h"
#include "platform/cad/Document.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

namespace {

// Both prefixes are seven characters; the value is the name from the eighth on.
std::optional<std::string> MarkerValue(const cad::Document& doc, std::string_view prefix) {
  // The first matching block in the document's order wins; later ones are not looked at.
  for (const auto& b : doc.GetBlocks()) {
    const std::string& name = b->Name();
    // The length test keeps a shorter name from being compared. A name equal to the prefix alone
    // yields an empty value, which still counts as found, so there is no prompt.
    if (name.size() >= prefix.size() && cad::NamesEqual(std::string_view(name).substr(0, prefix.size()), prefix))
      return name.substr(prefix.size());
  }
  return std::nullopt;
}

// The prompt and the marker fail alike: "输入格式有误！", nothing written.
template <class F>
std::optional<std::string> Asking(F&& ask) {
  try {
    return ask();
  } catch (const kv::forms::ScriptError&) {
    throw;
  } catch (const vb::Error&) {
    kv::forms::MsgBox("输入格式有误！", kv::forms::vbCritical, "出错信息");
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> AskHoleDwgType(Lib02Module& lib) {
  cad::Document& doc = *lib.AcadDoc;
  if (auto type = MarkerValue(doc, "ZnHSort")) return type;
  return Asking([&]() -> std::optional<std::string> {
    // Upper-casing lets "m" and "p" through the test below.
    const std::string answer = vb::UCase(
        doc.Utility().GetString(false, "\r\n请输入图纸类型：M/P（M：钻模图，P：工序图）:"));
    if (answer != "M" && answer != "P") {
      drawtools::Feedback("图纸类型输入有误！（只能是“M”或者“P”）");
      return std::nullopt;
    }
    const std::string type = answer == "M" ? "Mold" : "Process";
    doc.GetBlocks().Add({0, 0, 0}, "ZnHSort" + type);
    return type;
  });
}

std::optional<std::string> AskHoleDwgCode(Lib02Module& lib) {
  cad::Document& doc = *lib.AcadDoc;
  if (auto code = MarkerValue(doc, "ZnHCode")) return code;
  return Asking([&]() -> std::optional<std::string> {
    const std::string answer = doc.Utility().GetString(false, "\r\n请输入图纸代号（如：Q604-101）：");
    const auto dash = answer.find('-');
    // Only the first dash splits: "Q604-101" gives "101" and "A-1-2" gives "1-2". No dash, or
    // nothing after it, leaves the code empty, which is refused.
    const std::string code = dash == std::string::npos ? std::string() : answer.substr(dash + 1);
    // The longest name a code goes into is a mark's: "ZnHole" + code + ten digits.
    if (code.empty() || !cad::IsValidSymbolName("ZnHole" + code + "2147483647")) {
      drawtools::Feedback("图纸代号输入有误！");
      return std::nullopt;
    }
    doc.GetBlocks().Add({0, 0, 0}, "ZnHCode" + code);
    return code;
  });
}

bool TakeHoleDwgType(Lib02Module& lib) {
  const auto type = AskHoleDwgType(lib);
  // After a refusal lib keeps the value it had before.
  if (type) lib.HoleDwgType = *type;
  return type.has_value();
}

bool TakeHoleDwgCode(Lib02Module& lib) {
  const auto code = AskHoleDwgCode(lib);
  if (code) lib.HoleDwgCode = *code;
  return code.has_value();
}

}  // namespace KvCADLib02
