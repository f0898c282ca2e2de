#include "host/Template.h"

namespace kv::host {

void ApplyStandardTemplate(kv::cad::Document& doc) {
  struct Style {
    const char* name;
    const char* font;
    const char* bigFont;
  };
  for (const Style& s : {Style{"HZ", "Txt.shx", "HZTXT.shx"}, Style{"Romand", "TIMES.ttf", ""},
                         Style{"GREEKS", "greeks.shx", ""}, Style{"ZnAND", "swissko.ttf", ""}}) {
    if (doc.TextStyles().Has(s.name)) continue;
    auto style = doc.TextStyles().Add(s.name);
    style->BigFontFile = s.bigFont;
    style->fontFile = s.font;
    style->Width = 0.7;
  }
  for (const char* name : {"Standard$0", "Standard$2", "Standard$3", "Standard$4"})
    doc.DimStyles().Add(name);
  for (const char* name : {"CENTER", "HIDDEN", "PHANTOM"})
    if (!doc.Linetypes().Has(name)) doc.Linetypes().Load(name, "acad.lin");
  doc.SetVariable("DIMSCALE", kv::vb::Variant(1.0));
}

}  // namespace kv::host
