// Moving objects to the standard layers, switching layers off and on, purging definitions.
#include "drafting/drawtools/CommandFrame.h"
#include "drafting/drawtools/DrawTool.h"

namespace KvCADLib02 {

using namespace drawtools;

namespace {

void ToLayer(const std::string& layerName) {
  TrappedCommand([&](Lib02Module& lib) {
    lib.Kv().CreateLayer(layerName, lib.AcadDoc);
    NamedSelection selection(*lib.AcadDoc, "ToLayer");
    for (const auto& e : selection.SelectOnScreen()) {
      e->SetLayer(layerName);
      e->Update();
    }
  });
}

// The purge text answers the host's prompts: blocks, every name, no confirmation.
std::string PurgeText(const std::string& version) {
  const bool plain = version == "15.0" || version == "15.0h (Hardware Lock)";
  return std::string(plain ? "purge" : "-purge") + "\rb\r\rn\r";
}

}  // namespace

void DrawTool::ToObj() { ToLayer("OBJ"); }
void DrawTool::ToCEN() { ToLayer("CEN"); }
void DrawTool::ToHID() { ToLayer("HID"); }
void DrawTool::ToOTH() { ToLayer("OTH"); }
void DrawTool::ToPHA() { ToLayer("PHA"); }
void DrawTool::ToDIM() { ToLayer("DIM"); }

void DrawTool::HideLayer() {
  UntrappedCommand([](Lib02Module& lib) {
    EntityPtr picked;
    Point3 at;
    lib.AcadDoc->Utility().GetEntity(picked, at, OnNewLine("请选择欲掩藏的参考实体："));
    lib.AcadDoc->Layers().Item(picked->Layer())->SetLayerOn(false);
  });
}

void DrawTool::ShowLayer() {
  UntrappedCommand([](Lib02Module& lib) {
    for (const auto& layer : lib.AcadDoc->Layers())
      if (!layer->LayerOn()) layer->SetLayerOn(true);
  });
}

void DrawTool::PurgeAll() {
  TrappedCommand([](Lib02Module& lib) {
    const std::string text = PurgeText(lib.AcadApp->Version());
    // Each pass removes one more level of nested definitions that nothing references.
    for (int i = 0; i < 20; ++i) lib.AcadDoc->SendCommand(text);
  });
}

}  // namespace KvCADLib02
