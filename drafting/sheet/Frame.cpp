/*
 * Inserts a drawing frame at the origin of model space, scaled by DimScale, in place of the first
 * frame found there, and opens the register search. InsertFrameSteps takes the size from the
 * dialog, loads that frame's drawing into a separate document, removes the old frame with its
 * company text, then draws the new ones. The rows of kSheetSizes link the listed size, the file,
 * the block name and the text position.
 */
#include "drafting/sheet/Frame.h"

#include <memory>

#include "common/LibModule.h"
#include "drafting/bom/Lib02.h"
#include "drafting/sheet/FitTextWidth.h"
#include "drafting/sheet/FrameSizes.h"
#include "drafting/sheet/FrmFrame.h"
#include "drafting/sheet/FrmSearchMXB.h"
#include "drafting/sheet/SheetCommand.h"
#include "platform/cad/Document.h"
#include "platform/os/Shipped.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace KvCADLib02 {

namespace cad = kv::cad;
namespace vb = kv::vb;

void Frame::DefineMembers(kv::com::ClassBuilder<Frame>& c) {
  c.Method("InsertFrame", &Frame::InsertFrame).Method("SeekMXB", &Frame::SeekMXB);
}

// Returned by reference so that callers can set it. Just the exact text "Y" selects the zoned
// drawings; an unset flag means no zones.
std::string& ZoneMarkFlag() {
  static std::string flag;
  return flag;
}

// Block names are matched, not listed sizes: "A1x2W" passes, while "A1x2.5" does not. A new block
// name in kSheetSizes must fit one of these patterns, or a later insertion will not find that
// frame to replace it.
bool IsFrameName(std::string_view name) {
  return vb::Like(name, "A#") || vb::Like(name, "A#x#") || vb::Like(name, "A#x#W");
}

// The listed size is turned into its file stem, so "A1x2.5" ends in "A1x2W.dwg". A size outside
// the list is used as it stands.
std::string FrameDrawingPath(const std::string& hostPath, const std::string& size, bool zones) {
  const SheetSize* sheet = SheetBySize(size);
  const std::string file = sheet ? sheet->frame : size;
  return hostPath + (zones ? "\\KvCAD\\图框\\分区\\" : "\\KvCAD\\图框\\无分区\\") + file + ".dwg";
}

namespace {

// The first model-space reference that counts as a frame, and the first text that holds the
// company name (ignoring case).
cad::EntityPtr FirstFrame(const cad::Block& ms) {
  for (const auto& e : ms)
    if (cad::NamesEqual(e->ObjectName(), "AcDbBlockReference") &&
        IsFrameName(std::static_pointer_cast<cad::BlockReference>(e)->Name()))
      return e;
  return nullptr;
}

cad::EntityPtr FirstCompanyText(const cad::Block& ms, const std::string& company) {
  // The whole string has to match, so a longer text that merely contains the name is passed over.
  const std::string wanted = vb::UCase(company);
  for (const auto& e : ms)
    if (cad::NamesEqual(e->ObjectName(), "AcDbText") &&
        vb::UCase(std::static_pointer_cast<cad::Text>(e)->TextString()) == wanted)
      return e;
  return nullptr;
}

}  // namespace

void Frame::InsertFrameSteps() {
  auto& lib = Lib02();
  const kv::libcore::CommandData data(lib);
  kv::libcore::AttachCad(lib);
  const auto kv = lib.Kv();
  kv.CreateLayer("OBJ", lib.AcadDoc);
  kv.CreateLayer("OTH", lib.AcadDoc);
  kv.CreateTxtStyle("HZ", lib.AcadDoc);

  auto& dlg = FrmFrame::Instance();
  if (!lib.ShowForValues(dlg)) {
    dlg.Unload();
    return;
  }
  const std::string size = dlg.CboSize.Text();
  dlg.Unload();
  const SheetSize* sheet = SheetBySize(size);
  // A size that is not in the list ends the command without a message.
  if (!sheet) return;

  // Everything the new frame needs is read before the old one goes, so a missing frame file or
  // company name leaves the drawing as it was.
  cad::Document& doc = *lib.AcadDoc;
  auto source = cad::Document::Create();
  std::string company;
  const bool ready = Said([&] {
    const auto file = kv::os::InstalledFile(
        FrameDrawingPath(lib.AcadApp->Path(), size, ZoneMarkFlag() == "Y"));
    const auto& io = cad::GetDrawingIO();
    if (!io.load) throw vb::Error(vb::kErrAutomation, "没有安装图形文件读写，不能读取图框");
    io.load(*source, file.string());
    company = kv.GetCompanyName();
    // The scale multiplies every position and height below, so zero, negative and NaN values are
    // all refused here.
    if (!(lib.DimScale > 0))
      throw vb::Error(vb::kErrInvalidCall,
                      "绘图比例（DIMSCALE）为 " + vb::CStr(lib.DimScale) + "，图框无法按此比例插入");
  });
  if (!ready) return;

  auto& ms = *doc.ModelSpace();
  auto& blocks = doc.GetBlocks();
  if (const auto old = FirstFrame(ms)) {
    const std::string oldName = std::static_pointer_cast<cad::BlockReference>(old)->Name();
    // The reference goes first; while it existed, its own use of the definition would make
    // IsReferenced true and keep the block.
    old->Delete();
    // A definition another frame still uses stays, and a new frame of that size uses it.
    if (const auto def = blocks.Find(oldName); def && !blocks.IsReferenced(*def))
      blocks.Remove(oldName);
    if (const auto text = FirstCompanyText(ms, company)) text->Delete();
  }

  // Checked after the removal above, so replacing a frame by one of the same size imports the
  // definition again unless another reference kept it.
  if (!blocks.Find(sheet->frame))
    doc.ImportBlock(*source, *source->ModelSpace(), sheet->frame,
                    source->Vars().GetPoint("INSBASE"));
  // Paper millimetres become drawing units. At 1:2, s is 2, and the A3 company text centred at
  // (385, 42.5) lands at (770, 85).
  const double s = lib.DimScale;
  auto ref = ms.InsertBlock({0, 0, 0}, sheet->frame, s, s, 1, 0);
  ref->SetLayer("OBJ");

  const cad::Point3 at{sheet->companyX * s, sheet->companyY * s, 0};
  auto text = ms.AddText(company, at, 10 * s);
  // The alignment is set before its point, because a left-aligned text is placed by its insertion
  // point instead.
  text->SetAlignment(cad::acAlignmentMiddleCenter);
  text->SetTextAlignmentPoint(at);
  text->SetScaleFactor(0.7);
  text->SetStyleName("HZ");
  text->SetLayer("OTH");
  // Comes last because height, style and width factor all change the measured extent. The 54 mm
  // limit grows with the scale, to 108 at s = 2.
  ShrinkTextToWidth(*text, ScaledWidthLimit(54, s));
  lib.AcadApp->ZoomExtents();
}

void Frame::ShrinkTextToWidth(cad::Text& text, double limit) { FitTextWidth(text, limit); }

void Frame::InsertFrame() {
  Quietly([this] { InsertFrameSteps(); });
}

void Frame::SeekMXB() {
  Quietly([] {
    auto& lib = Lib02();
    kv::libcore::AttachCad(lib);
    FrmSearchMXB::Instance().Show(kv::forms::Modal);
  });
}

}  // namespace KvCADLib02
