#pragma once
// The hole lists and coordinates written as text files (GBK, CR LF) into the user-data folder,
// one line per hole number, mark or circle; values longer than their field stay unpadded.
#include <string>
#include <vector>

#include "drafting/holes/HoleCommon.h"

namespace KvCADLib02::holes {

// The lines of the four files, header first.
std::vector<std::string> HoleListLines(const std::vector<HoleListEntry>& list);
std::vector<std::string> DesignXYLines(const std::vector<RefPtr>& marks);
std::vector<std::string> GYXYLines(const std::vector<RefPtr>& marks, const Point3& zero,
                                   const std::string& dwgType);
std::vector<std::string> CircleXYLines(const kv::cad::Block& space, const Point3& zero);

// Asks the file name (a bare name; ".txt" is added), asks before replacing a file, writes the
// lines whole and shows "输出完毕！" titled `title`. A refused name writes nothing.
void WriteExport(Lib02Module& lib, const std::vector<std::string>& lines, const std::string& title);

// The commands after AttachCad.
void WriteHoleTxt(Lib02Module& lib);
void WriteDesignHoleXY(Lib02Module& lib);
void WriteGYHoleXY(Lib02Module& lib);
void WriteAllHoleXY(Lib02Module& lib);

}  // namespace KvCADLib02::holes
