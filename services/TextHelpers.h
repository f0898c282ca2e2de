#pragma once
// Text helpers of KvCAD/ZnCAD (Transfer) and KvPublic (InStrNum, InvInStr, Kv). Positions
// and lengths count characters (code points of the UTF-8 text), as VB counted them.
#include <cstdint>
#include <string>

namespace kv::services::text {

// Kind 0: "%%C"/"%%c" to "Φ", then "%%D"/"%%d" to "°"; Kind 1: "Φ"/"φ" to "%%C", then "°" to
// "%%D"; any other Kind: unchanged.
std::string Transfer(const std::string& strSpec, int16_t kind);

// Occurrences of sonStr, the search resuming at the second character after each match (so
// two adjacent one-character matches count once). Callers rely on exactly this count.
int16_t InStrNum(const std::string& sourceStr, const std::string& sonStr);

// Position of the last findStr (one character) in surstr: from the left for "L", else from
// the right; 0 when absent.
int16_t InvInStr(const std::string& surstr, const std::string& findStr, const std::string& orient);

// "E": scrambles src with key into hexadecimal text (a random start byte first); "D":
// restores it; other actions give "". Works on the bytes of the text, so "D" restores any
// text "E" was given; a text holding a zero byte raises 5 (it could not come back). A
// scrambler, not a cipher: it protects nothing.
std::string Kv(const std::string& action, const std::string& key, const std::string& src);

}  // namespace kv::services::text
