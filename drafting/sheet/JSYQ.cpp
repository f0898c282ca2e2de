/*
 * Writes the numbered requirements of a drawing as one multiline text and opens the dialog of the
 * sentence library. The commands work on the document and connection held by the shared Lib02().
 * The free functions build the text and fill the dialogs' lists; the connection has to be open
 * before sentences can be listed.
 */
#include "drafting/sheet/JSYQ.h"

#include <cmath>
#include <optional>

#include "common/LibModule.h"
#include "drafting/bom/Lib02.h"
#include "drafting/sheet/FrmDwgJSYQ.h"
#include "drafting/sheet/FrmLibJSYQ.h"
#include "drafting/sheet/SheetCommand.h"
#include "platform/cad/Document.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

void JSYQ::DefineMembers(kv::com::ClassBuilder<JSYQ>& c) {
  c.Method("DwgJSYQ", &JSYQ::DwgJSYQ).Method("LibJSYQ", &JSYQ::LibJSYQ);
}

// \P is the paragraph break of multiline text: entries "a" and "b" give "技术要求：\P1.a\P2.b", and no
// entries give the heading alone.
std::string RequirementsText(const std::vector<std::string>& entries) {
  const auto kv = Lib02().Kv();
  std::string text = "技术要求：";
  for (size_t k = 0; k < entries.size(); ++k)
    text += "\\P" + std::to_string(k + 1) + "." + kv.Transfer(entries[k], 1);
  return text;
}

bool OpenRequirementLibrary(kv::forms::Form& dlg, kv::forms::ComboBox& kinds) {
  auto& lib = Lib02();
  // An open connection is taken to mean that the categories are already listed, so the current
  // choice is left alone.
  if (lib.Cn) return true;
  const bool opened = Said([&] {
    kinds.Clear();
    lib.OpenDatabase();
    lib.Rs->Open(kv::db::Dialect::DistinctInTableOrder("类别", R"("技术要求")"), *lib.Cn);
    for (; !lib.Rs->Eof(); lib.Rs->MoveNext()) kinds.AddItem(lib.Rs->Fields("类别").Text());
    lib.Rs->Close();
  });
  if (!opened) {
    dlg.Unload();
    return false;
  }
  if (kinds.ListCount() > 0) kinds.SetListIndex(0);
  return true;
}

void ListRequirements(const kv::forms::ComboBox& kinds, kv::forms::ListBox& list, bool showSigns) {
  auto& lib = Lib02();
  list.Clear();
  if (!lib.Cn) return;
  Said([&] {
    kv::db::Recordset rs;
    // The category is bound as a parameter, so quotes in its name cannot break the statement.
    rs.Open(R"(SELECT "内容" FROM "技术要求" WHERE "类别" = ? ORDER BY "序")", *lib.Cn, kinds.Text());
    const auto kv = lib.Kv();
    for (; !rs.Eof(); rs.MoveNext()) {
      const std::string sentence = rs.Fields("内容").Text();
      list.AddItem(showSigns ? kv.Transfer(sentence, 0) : sentence);
    }
  });
  if (list.ListCount() > 0) list.SetListIndex(0);
}

void JSYQ::DwgJSYQ() {
  Quietly([] {
    auto& lib = Lib02();
    const kv::libcore::CommandData data(lib);
    kv::libcore::AttachCad(lib);
    lib.Kv().CreateLayer("CHN", lib.AcadDoc);
    lib.Kv().CreateTxtStyle("HZ", lib.AcadDoc);
    auto& dlg = FrmDwgJSYQ::Instance();
    if (!lib.ShowForValues(dlg)) return dlg.Unload();
    // The values are read before the form unloads, and it unloads before the points are asked for
    // in the drawing.
    const std::string contents = RequirementsText(dlg.Entries());
    const double height = vb::CDbl(dlg.TxtZG.Text());
    const double factor = vb::CDbl(dlg.TxtHJ.Text());
    dlg.Unload();

    cad::Document& doc = *lib.AcadDoc;
    const cad::Point3 first = doc.Utility().GetPoint(std::nullopt, "\r\n请输入标注左上角：");
    const cad::Point3 second = doc.Utility().GetPoint(first, "\r\n请输入标注右下角：");
    // The first point fixes the position and only the horizontal distance sets the width: x values
    // 100 and 20 give 80.
    auto text = doc.ModelSpace()->AddMText(first, std::abs(second.x - first.x), contents);
    text->SetStyleName("HZ");
    text->SetHeight(height);
    text->SetLineSpacingFactor(factor);
    text->SetLayer("CHN");
    text->SetColor(256);
    text->Update();
  });
}

void JSYQ::LibJSYQ() {
  Quietly([] {
    auto& lib = Lib02();
    const kv::libcore::CommandData data(lib);
    kv::libcore::AttachCad(lib);
    FrmLibJSYQ::Instance().Show(kv::forms::Modal);
  });
}

}  // namespace KvCADLib02
