/*
 * Runs the parameter-table commands, which differ only in the Kind they hand to InsertTable. Run
 * looks for a table of that kind in model space and edits it if found; otherwise it settles where
 * a new one comes from before showing the dialog. Attributes are matched to fields by position, so
 * tables and sources with too few are refused before anything changes. The dialog's answer comes
 * back through DlgOK in the shared Lib02 module, and the drawing's table is written only after OK.
 */
#include "drafting/paramtables/YSB.h"

#include <optional>
#include <string>

#include "drafting/bom/Lib02.h"
#include "drafting/paramtables/TableDialog.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Script.h"
#include "platform/os/Shipped.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace forms = kv::forms;
namespace vb = kv::vb;

void YSB::DefineMembers(kv::com::ClassBuilder<YSB>& c) {
  c.Method("InsertYZWGYSB", &YSB::InsertYZWGYSB)
      .Method("InsertXXCLYSB", &YSB::InsertXXCLYSB)
      .Method("InsertXZCLYSB", &YSB::InsertXZCLYSB)
      .Method("InsertHCYSB", &YSB::InsertHCYSB)
      .Method("InsertXCYSB", &YSB::InsertXCYSB)
      .Method("InsertZCNCYSB", &YSB::InsertZCNCYSB)
      .Method("InsertZCYSB", &YSB::InsertZCYSB)
      .Method("InsertZCZCYSB", &YSB::InsertZCZCYSB)
      .Method("InsertWLYSB", &YSB::InsertWLYSB)
      .Method("InsertLTYSB", &YSB::InsertLTYSB)
      .Method("InsertCTYSB", &YSB::InsertCTYSB)
      .Method("InsertLLYSB", &YSB::InsertLLYSB);
}

// Each index must agree with the order of the array in Kinds(); moving an entry there makes a
// command insert another kind's table.
void YSB::InsertYZWGYSB() { InsertTable(Kinds()[0]); }
void YSB::InsertXXCLYSB() { InsertTable(Kinds()[1]); }
void YSB::InsertXZCLYSB() { InsertTable(Kinds()[2]); }
void YSB::InsertHCYSB() { InsertTable(Kinds()[3]); }
void YSB::InsertXCYSB() { InsertTable(Kinds()[4]); }
void YSB::InsertZCNCYSB() { InsertTable(Kinds()[5]); }
void YSB::InsertZCYSB() { InsertTable(Kinds()[6]); }
void YSB::InsertZCZCYSB() { InsertTable(Kinds()[7]); }
void YSB::InsertWLYSB() { InsertTable(Kinds()[8]); }
void YSB::InsertLTYSB() { InsertTable(Kinds()[9]); }
void YSB::InsertCTYSB() { InsertTable(Kinds()[10]); }
void YSB::InsertLLYSB() { InsertTable(Kinds()[11]); }

namespace {

using RefPtr = std::shared_ptr<cad::BlockReference>;

void Refuse(const std::string& text) { forms::MsgBox(text, forms::vbCritical, "出错信息"); }

std::string TooFew(size_t have, const Kind& kind) {
  return "只有 " + std::to_string(have) + " 个属性，" + kind.word + "要素表需要 " +
         std::to_string(kind.fields.size()) + " 个。";
}

// The first table of the kind in model space, in the drawing's order; later ones are never
// looked at.
RefPtr FindTable(const cad::Document& doc, const Kind& kind) {
  for (const auto& e : doc.ModelSpace()->Entities()) {
    // The type name is compared without regard to case and guards the static cast below; the block
    // name must match the kind's word exactly.
    if (vb::UCase(e->ObjectName()) != "ACDBBLOCKREFERENCE") continue;
    auto ref = std::static_pointer_cast<cad::BlockReference>(e);
    if (ref->Name() == kind.word) return ref;
  }
  return nullptr;
}

// Constant definitions are left out because an inserted block gets no editable attribute from
// them, so they cannot hold a field.
size_t AttributeDefinitions(const cad::Block& block) {
  size_t n = 0;
  for (const auto& e : block.Entities())
    if (e->Kind() == cad::EntityKind::AttributeDefinition &&
        !static_cast<const cad::AttributeDefinition&>(*e).Constant())
      ++n;
  return n;
}

// What a new table is inserted from: the drawing's own definition of the kind when it has
// one, else the installed table drawing. Read before anything is asked or changed, so a
// missing or short drawing is said at once and leaves the drawing as it was.
std::optional<std::string> TableSource(const cad::Document& doc, const Kind& kind) {
  // The result is either a block name or a file path; Run passes both to InsertBlock in the same
  // way.
  if (const auto def = doc.GetBlocks().Find(kind.word)) {
    const size_t have = AttributeDefinitions(*def);
    if (have < kind.fields.size()) {
      Refuse("图中的块 \"" + def->Name() + "\" " + TooFew(have, kind));
      return std::nullopt;
    }
    return def->Name();
  }
  const cad::Application* app = doc.GetApplication();
  std::string file;
  size_t have = 0;
  // file stays empty until the lookup has succeeded, which lets the handler tell a failed lookup
  // from a drawing that was found but could not be read.
  try {
    file = kv::os::InstalledFile((app ? app->Path() : std::string()) + kTablesFolder + kind.word + ".dwg")
               .string();
    const auto& io = cad::GetDrawingIO();
    if (!io.load) vb::Raise(vb::kErrAutomation, "no drawing reader is installed");
    // The file is loaded into a scratch document, so counting its attributes does not touch the
    // user's drawing.
    const auto scratch = cad::Document::Create();
    io.load(*scratch, file);
    have = AttributeDefinitions(*scratch->ModelSpace());
  } catch (const vb::Error& e) {
    Refuse(file.empty() ? e.Description()
                        : "要素表图形文件 \"" + file + "\" 不能读取：" + e.Description());
    return std::nullopt;
  }
  if (have < kind.fields.size()) {
    Refuse("要素表图形文件 \"" + file + "\" " + TooFew(have, kind));
    return std::nullopt;
  }
  return file;
}

void Run(const Kind& kind) {
  auto& lib = Lib02();
  kv::libcore::AttachCad(lib);
  auto& doc = *lib.AcadDoc;

  RefPtr table = FindTable(doc, kind);
  std::optional<std::string> source;
  if (table) {
    const size_t have = table->GetAttributes().size();
    // More attributes than fields are accepted; the surplus ones are neither loaded nor written.
    if (have < kind.fields.size()) {
      Refuse("图中的要素表 \"" + std::string(kind.word) + "\" " + TooFew(have, kind));
      return;
    }
  } else {
    source = TableSource(doc, kind);
    if (!source) return;
  }

  const auto kv = lib.Kv();
  kv.CreateLayer("OBJ", lib.AcadDoc);
  kv.CreateLayer("OTH", lib.AcadDoc);
  kv.CreateTxtStyle("HZ", lib.AcadDoc);
  // Cleared before the dialog opens, so closing the window without pressing a button counts as
  // cancelling.
  lib.DlgOK = false;

  auto& dlg = TableDialog::Of(kind);
  // Has to be set before Show, because Form_Activate reads it to decide between the loaded hand
  // and the default.
  dlg.HandLoaded = table != nullptr;
  if (table) {
    const auto attributes = table->GetAttributes();
    for (const auto& field : kind.fields) dlg.LoadField(field, attributes[field.pos]->TextString());
  }
  dlg.Show(forms::Modal);
  if (!lib.DlgOK) return;

  lib.ReadDimScale();
  if (!table) {
    // The corner is asked for only after OK, so a cancelled dialog leaves no table behind. The
    // block is scaled by DimScale in X and Y, by 1 in Z, and is not rotated.
    const cad::Point3 corner = doc.Utility().GetPoint(std::nullopt, "请输入要素表右上角:");
    table = doc.ModelSpace()->InsertBlock(corner, *source, lib.DimScale, lib.DimScale, 1, 0);
  }
  // Read again here because a table inserted just above had no attributes to read earlier; from
  // this point both paths are the same.
  const auto attributes = table->GetAttributes();
  for (const auto& field : kind.fields) attributes[field.pos]->SetTextString(dlg.FieldText(field));
  table->SetLayer("OTH");
  table->Update();
  dlg.Unload();
}

}  // namespace

void InsertTable(const Kind& kind) {
  // The commands' error trap: a run-time error ends the command without a message. A script
  // that cannot go on is the host's to report, so it passes.
  try {
    // Errors of types other than the two handled below are not swallowed and reach the caller.
    Run(kind);
  } catch (const forms::ScriptError&) {
    throw;
  } catch (const vb::Error&) {
  }
}

}  // namespace KvCADLib02
