#pragma once
// The code rules of the product structure: assembly codes, the shortened node texts of the
// tree and the two ways back to a whole code, and the "#"-joined node codes of standard and
// purchased parts.
#include <string>
#include <string_view>

namespace KvCADLib03::productdata {

// Ends in "00", or in "00" and one capital letter.
bool IsAssemblyCode(std::string_view code);
// An assembly whose own parts count for the nearest enclosing assembly: its code holds "/".
bool IsPassThrough(std::string_view code);

// The code with every "<product>-" taken out: the tree's and the reports' form of a code.
std::string WithoutProduct(std::string_view code, std::string_view product);
// Back to a whole code: a text holding "N" (Rule N) or "-" (Rule D) is one already, any other
// gets "<product>-" in front.
std::string WholeByN(std::string_view text, std::string_view product);
std::string WholeByD(std::string_view text, std::string_view product);

// A node code split at its first two "#": the third field is the rest after the second.
struct NodeFields {
  std::string first, second, third;
};
NodeFields SplitNodeCode(std::string_view code);

// "Key" and the number with at least four digits: Key0000, Key0017, Key10000.
std::string NodeKey(int32_t number);

}  // namespace KvCADLib03::productdata
