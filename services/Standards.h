#pragma once
// The standard layers and text styles. Both members leave anything existing untouched (the
// name compared without regard to case), give a new record of an exactly spelled standard
// name its standard properties, and end silently on any host error: callers rely only on
// the record existing afterwards.
#include <string>

#include "platform/cad/Document.h"

namespace kv::services {

void CreateStandardLayer(const std::string& layerName, cad::Document& doc);
void CreateStandardTextStyle(const std::string& styleName, cad::Document& doc);

// The document argument of the late-bound members: a Document, or Nothing/anything else
// (then the member does nothing, as a host error would end it).
cad::Document* DocumentOf(const vb::Variant& v);

}  // namespace kv::services
