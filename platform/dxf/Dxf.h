#pragma once
// Drawing files: the model of platform/cad to and from ASCII DXF.
// Writes AutoCAD 2007 (AC1021) DXF in UTF-8; reads R12 to 2018 ASCII DXF.
#include <string>
#include <string_view>

#include "platform/cad/Document.h"

namespace kv::dxf {

// Reads a drawing into `doc`, which should be new (Document::Create()). The whole text is
// checked first, so a malformed file raises kv::vb::Error 321 ("line N: ...") before the
// document is touched: a file without its EOF record, numbers beyond ±1e100, handles that
// leave no room for new ones and blocks that contain themselves are refused too. A missing
// file raises 53, a drawing that does not fit in memory 7.
void ReadFile(kv::cad::Document& doc, const std::string& path);
void ReadString(kv::cad::Document& doc, std::string_view text);

// How text is read: AC1021 (2007) and later files are UTF-8; a 2007 file whose text is not
// UTF-8 is read in the code page its $DWGCODEPAGE names (refused when it names none); older
// files in their $DWGCODEPAGE, else in this default ("ANSI_936" unless set; the host sets the
// setting "默认代码页"). Bytes that do not decode are refused with their line, never replaced.
void SetDefaultCodePage(const std::string& dwgCodePage);
const std::string& GetDefaultCodePage();

// Writes the drawing. WriteFile writes a temporary file beside `path` and renames it, so the
// old file stays whole when anything fails; a link is followed to its file and stays, the
// file keeps its mode, and a file the user may not write is refused with 75 (see
// platform/os/Replace.h). A number with no file form raises 6 naming the entity.
void WriteFile(const kv::cad::Document& doc, const std::string& path);
std::string WriteString(const kv::cad::Document& doc);

// Registers ReadFile/WriteFile as the model's DrawingIO.
void Install();

}  // namespace kv::dxf
