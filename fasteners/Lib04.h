#pragma once
// The library module of KvCADLib04: the core variables of every command library and the
// part-block working state of the bolt and bearing commands, valid during one command.
#include "common/PartBlock.h"
#include "platform/cad/Document.h"

namespace KvCADLib04 {

using kv::cad::Point3;

// The part-block frame the part libraries share.
using kv::libcore::AddPartLine;
using kv::libcore::AddPartPolyline;
using kv::libcore::CreatePartLayers;
using kv::libcore::kInsertPrompt;
using kv::libcore::kRefusal;
using kv::libcore::LengthEntries;
using kv::libcore::NeedsSeparator;
using kv::libcore::PartBlockId;
using kv::libcore::PartBlockName;
using kv::libcore::PartFrame;
using kv::libcore::PartWords;
using kv::libcore::SizeRow;
using kv::libcore::SizeText;

class Lib04Module : public kv::libcore::PartModule {
 public:
  using PartModule::PartModule;
};

// This library's one module object.
Lib04Module& Lib04();

// The shank of a bolt or screw in front view, from P along +x: outline with its 45° end
// chamfer, chamfer edge, thread end (when the thread is shorter than L) and the thread roots.
void DrawThreadedShank(const Point3& P, double d, double L, double ThreadLen, double dj,
                       kv::cad::Block& Blk);

}  // namespace KvCADLib04
