#pragma once
// The host's own CAD commands (LINE, ERASE, EXPLODE, MOVE, ATTEDIT, UNDO and U): what a
// draughtsman types between the command libraries' commands. Each runs inside the command step
// the dispatcher opens, so it is one step of undo and the command hooks run around it. A
// command's selection becomes the drawing's previous selection.
#include <string>
#include <string_view>
#include <vector>

#include "platform/cad/Document.h"

namespace kv::host {

struct CadCommand {
  const char* name;
  const char* summary;
  void (*run)(kv::cad::Document& doc);
};

// In the order `kvcad commands` lists them.
const std::vector<CadCommand>& CadCommands();
// By name, without regard to the case of Latin letters; nullptr when the host has none.
const CadCommand* FindCadCommand(std::string_view name);

// Objects asked for as the host asks ("选择对象:", again until Enter), each pick, window,
// crossing or previous selection adding the live model-space entities it names, in order and
// once each. Esc gives nothing at all, as it cancels the host's command.
std::vector<std::shared_ptr<kv::cad::Entity>> SelectObjects(kv::cad::Document& doc);

}  // namespace kv::host
