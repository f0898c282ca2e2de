#pragma once
// Text in the GBK code page (Windows code page 936), as the system's text files, reports and
// fixed-width lists were written. Inside the program text is UTF-8; GBK exists only at the
// file boundary.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv::os {

// Raise kv::vb::Error 5 naming the first character that GBK cannot hold (or the first bad
// byte), so nothing half-converted is ever written.
std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

// Width of UTF-8 text in GBK bytes: ASCII (and the euro sign) 1, every other character 2.
// This is the width fixed-width text lists were laid out by (a Chinese character is two
// columns).
size_t GbkWidth(std::string_view utf8);
// The longest leading part whose GBK width is at most `width` (never half a character).
std::string LeftByGbkWidth(std::string_view utf8, size_t width);
// Pads with spaces to the GBK width (text already as wide or wider is returned unchanged).
std::string PadRightByGbkWidth(std::string_view utf8, size_t width);
std::string PadLeftByGbkWidth(std::string_view utf8, size_t width);
// The same by characters (code points).
std::string PadRightByChars(std::string_view utf8, size_t count);
std::string PadLeftByChars(std::string_view utf8, size_t count);

// Writes UTF-8 text as a GBK file with CR LF line ends (a lone LF becomes CR LF; CR LF stays),
// atomically. Conversion happens before anything touches the disk.
void WriteGbkTextFile(const std::filesystem::path& path, std::string_view utf8Text);
// Each line followed by CR LF.
void WriteGbkLines(const std::filesystem::path& path, const std::vector<std::string>& lines);
// Reads a GBK file back as UTF-8 with line ends as "\n" (CR LF and lone CR alike).
// Raises 53 when the file does not exist, 5 when it is not GBK.
std::string ReadGbkTextFile(const std::filesystem::path& path);
// The lines without their ends; a final line end does not make an extra empty line.
std::vector<std::string> ReadGbkLines(const std::filesystem::path& path);

}  // namespace kv::os
