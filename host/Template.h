#pragma once
#include "platform/cad/Document.h"

namespace kv::host {

// The standard template on a new drawing: the text styles "HZ", "Romand", "GREEKS", "ZnAND"
// beside "Standard", the dimension styles "Standard$0/$2/$3/$4", the linetypes CENTER, HIDDEN
// and PHANTOM, DIMSCALE 1. Layers are left to the commands, which make theirs on demand.
void ApplyStandardTemplate(kv::cad::Document& doc);

}  // namespace kv::host
