#include "services/Standards.h"

#include <array>

#include "platform/com/Dispatch.h"

namespace kv::services {

namespace {

struct LayerRow {
  const char* name;
  int color;
  const char* linetype;
};
constexpr std::array<LayerRow, 9> kLayers{{
    {"CEN", 1, "CENTER"},
    {"DIM", 3, "Continuous"},
    {"HID", 4, "HIDDEN"},
    {"OBJ", 7, "Continuous"},
    {"OTH", 3, "Continuous"},
    {"BOM", 3, "Continuous"},
    {"CHN", 3, "Continuous"},
    {"ENG", 3, "Continuous"},
    {"PHA", 5, "PHANTOM"},
}};

struct StyleRow {
  const char* name;
  const char* fontFile;
  const char* bigFontFile;  // nullptr: not set
};
constexpr std::array<StyleRow, 4> kStyles{{
    {"HZ", "Txt.shx", "HZTXT.shx"},
    {"GREEKS", "greeks.shx", nullptr},
    {"Romand", "TIMES.ttf", nullptr},
    {"ZnAND", "swissko.ttf", nullptr},
}};

constexpr double kStandardWidth = 0.7;

// The linetype finder compares exactly, letter case included, unlike the table itself.
bool HasLinetype(const cad::Document& doc, const std::string& name) {
  for (const auto& lt : doc.Linetypes())
    if (lt->Name() == name) return true;
  return false;
}

template <class Table>
bool HasNameIgnoringCase(const Table& table, const std::string& name) {
  for (const auto& rec : table)
    if (com::NameEquals(rec->Name(), name)) return true;
  return false;
}

}  // namespace

void CreateStandardLayer(const std::string& layerName, cad::Document& doc) {
  try {
    if (HasNameIgnoringCase(doc.Layers(), layerName)) return;
    auto layer = doc.Layers().Add(layerName);
    for (const auto& row : kLayers) {
      if (layerName != row.name) continue;
      const std::string linetype = row.linetype;
      if (linetype != "Continuous") {
        if (!HasLinetype(doc, linetype)) doc.Linetypes().Load(linetype, "acad.lin");
        doc.Linetypes().Add(linetype);
      }
      layer->SetColor(row.color);
      layer->SetLinetype(linetype);
      return;
    }
  } catch (const std::exception&) {
    // Silent by contract: the caller cannot act on it and draws on whatever exists.
  }
}

void CreateStandardTextStyle(const std::string& styleName, cad::Document& doc) {
  try {
    if (HasNameIgnoringCase(doc.TextStyles(), styleName)) return;
    auto style = doc.TextStyles().Add(styleName);
    for (const auto& row : kStyles) {
      if (styleName != row.name) continue;
      if (row.bigFontFile) style->BigFontFile = row.bigFontFile;
      style->fontFile = row.fontFile;
      style->Width = kStandardWidth;
      return;
    }
  } catch (const std::exception&) {
    // Silent by contract, as for layers.
  }
}

cad::Document* DocumentOf(const vb::Variant& v) {
  if (!v.IsObject()) return nullptr;
  return dynamic_cast<cad::Document*>(v.Get<vb::ObjectPtr>().get());
}

}  // namespace kv::services
