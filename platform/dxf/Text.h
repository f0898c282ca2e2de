#pragma once
// Text encodings of DXF values: code pages of old releases, the \U+XXXX and \M+nXXXX escapes,
// and the caret notation that keeps control characters off the value line.
#include <string>
#include <string_view>

namespace kv::dxf {

// The iconv name for a $DWGCODEPAGE value ("ANSI_936" -> "GB18030"); CP1252 when unknown.
std::string IconvName(std::string_view dwgCodePage);

// Converts a whole file from the code page to UTF-8. Bytes that do not decode become U+FFFD;
// line ends are kept, so line numbers stay those of the file.
std::string ToUtf8(std::string_view bytes, std::string_view dwgCodePage);

// Strict conversion of lines from a code page to UTF-8: bytes that do not decode are refused,
// never replaced. One converter serves a whole file.
class CodePageDecoder {
 public:
  explicit CodePageDecoder(std::string_view dwgCodePage);
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;
  // Pure ASCII comes back as it is; false when the bytes are not text of the code page.
  bool Decode(std::string_view bytes, std::string& out);
  const std::string& Name() const { return name_; }  // the iconv name

 private:
  std::string name_;
  void* cd_ = nullptr;
};

bool IsValidUtf8(std::string_view s);
// Replaces invalid UTF-8 sequences by U+FFFD.
std::string ValidUtf8(std::string_view s);

// A stored value as the drawing means it: caret notation and \U+ / \M+ escapes decoded.
std::string DecodeText(std::string_view raw);

// The value line for a text: control characters in caret notation ("^J"), "^" as "^ ",
// invalid UTF-8 replaced. The result never contains a line break.
std::string EncodeText(std::string_view text);
bool NeedsEncoding(std::string_view text);

// MTEXT contents: line breaks become the paragraph code \P before the value is encoded.
std::string MTextFromPlain(std::string_view text);

}  // namespace kv::dxf
