#pragma once
// Running numbers of balloons: which are in use, and the next free one.
#include <optional>
#include <string>
#include <vector>

#include "platform/cad/Document.h"

namespace KvCADLib02 {

// Sorts ascending in place; a repeated number is raised by one for every earlier equal value.
void SortIntArray(std::vector<int>& a);
// The number after which the next free one lies (callers add 1).
int FirstFreeNumber(std::vector<int> numbers);

// The number a balloon's block name carries. `prefix` is "ZnBomItem", "ZnBomWG" or "ZnBomBJ"
// (case is ignored). After prefix + code the whole run of digits is the number; a shelf name
// must end there, a circle name must go on with "#" or "&". A name of another assembly code
// (shelf balloons only) gives the three digits its name ends in. Names with no number give
// nothing.
std::optional<int> BalloonNumber(const std::string& name, const std::string& prefix,
                                 const std::string& asmCode, bool circle);

// The numbers in use among the document's block definitions.
std::vector<int> ShelfNumbersInUse(const kv::cad::Document& doc, const std::string& kind,
                                   const std::string& asmCode);
std::vector<int> CircleNumbersInUse(const kv::cad::Document& doc, const std::string& asmCode);

// n written with at least three digits.
std::string Format000(int n);

}  // namespace KvCADLib02
