#pragma once
// The library module of KvCADLib04: the core variables of every command library and the
// part-block working state of the bolt and bearing commands, valid during one command.
#include <memory>
#include <string>

#include "common/LibModule.h"
#include "platform/cad/Document.h"

namespace KvCADLib04 {

using kv::cad::Point3;

class Lib04Module : public kv::libcore::LibModule {
 public:
  using LibModule::LibModule;
  std::string BlkName;
  bool BlkFound = false;
  std::shared_ptr<kv::cad::Block> PartBlk;
  Point3 BasePt;
  Point3 Pt1, Pt2;
  Point3 InsPt;
  std::shared_ptr<kv::cad::BlockReference> PartRef;
};

// This library's one module object.
Lib04Module& Lib04();

// The shank of a bolt or screw in front view, from P along +x: outline with its 45° end
// chamfer, chamfer edge, thread end (when the thread is shorter than L) and the thread roots.
void DrawThreadedShank(const Point3& P, double d, double L, double ThreadLen, double dj,
                       kv::cad::Block& Blk);

}  // namespace KvCADLib04
