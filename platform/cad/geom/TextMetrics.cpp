// The fixed text metric.
//
// Advances are whole units of 1/64 of the text height. The width of a string is
//     width = ((height × widthFactor) × units) / 64
// evaluated in that order in double precision, where `units` is the sum of the glyph advances;
// since 64 is a power of two the result is exact to the last bit for every platform.
//
// Font families, chosen by the font file's name (directories dropped, case ignored):
//   txt      txt.shx, and an empty font name (the host's default shape font)
//   roman    romand.shx, simplex.shx, greeks.shx
//   serif    times.ttf
//   sans     swissko.ttf, arial.ttf and every other font
// A file ending in .ttf, .ttc or .otf is a TrueType font, anything else a shape font.
//
// Printable ASCII falls into classes; each family gives one advance per class:
//   class    characters                           txt  roman  serif  sans
//   space    ' '                                   48    40     16     18
//   digit    0-9 (all digits equally wide)         48    42     32     36
//   narrow   i l j I ! . , ' : ; |                 24    18     18     14
//   semi     f t r ( ) [ ] { } ` "                 36    28     22     22
//   wide     M W m w @ %                           60    58     56     54
//   upper    other capitals                        52    46     44     44
//   lower    other small letters                   44    40     30     36
//   punct    other punctuation  # $ & * + - / ...  44    40     36     36
// Any other character that is not CJK advances like `upper`; so do bytes that are not UTF-8.
//
// CJK characters (U+2E80..U+9FFF, U+F900..U+FAFF, U+FF00..U+FFEF, U+3000..U+303F) advance 64
// (1.0 × height) when a big font is named (any big font). Without a big font a TrueType font
// draws them at 64 too; a shape font lacks them and the host draws "?" (punct) in their place.
//
// Control codes (case-insensitive): %%c (diameter) is as wide as a digit, %%d (degree) is
// narrow, %%p (plus/minus) is punct, %%% is a "%" (wide), %%u and %%o switch underline and
// overline and have no width. %%nnn (three decimal digits) is the character with that code.
// Any other "%%" is drawn as it stands.
//
// Ascent is the height. Descent is 0.2 × height when the text has a character that reaches
// below the baseline (g j p q y , ; ( ) [ ] { } | _ or any CJK character), otherwise 0.
//
// A height or width factor of 0 or less gives an empty extent (all 0); a non-finite one raises
// Error 5.
//
// Width is strictly increasing in the width factor for every text with a positive unit sum
// (up to the rounding of one multiplication); a text of only %%u/%%o has width 0.
#include "platform/cad/geom/TextMetrics.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/vb/Error.h"

namespace kv::cad {

namespace {

enum Class { kSpace, kDigit, kNarrow, kSemi, kWide, kUpper, kLower, kPunct, kClassCount };

struct Family {
  int units[kClassCount];
};

constexpr Family kTxt{{48, 48, 24, 36, 60, 52, 44, 44}};
constexpr Family kRoman{{40, 42, 18, 28, 58, 46, 40, 40}};
constexpr Family kSerif{{16, 32, 18, 22, 56, 44, 30, 36}};
constexpr Family kSans{{18, 36, 14, 22, 54, 44, 36, 36}};
constexpr int kFullWidth = 64;
constexpr double kUnitsPerHeight = 64;
constexpr double kDescent = 0.2;

bool Contains(std::string_view set, char32_t c) {
  return c < 128 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

Class ClassOf(char32_t c) {
  if (c == ' ') return kSpace;
  if (c >= '0' && c <= '9') return kDigit;
  if (Contains("iljI!.,':;|", c)) return kNarrow;
  if (Contains("ftr()[]{}`\"", c)) return kSemi;
  if (Contains("MWmw@%", c)) return kWide;
  if (c >= 'A' && c <= 'Z') return kUpper;
  if (c >= 'a' && c <= 'z') return kLower;
  if (c > ' ' && c < 127) return kPunct;
  return kUpper;
}

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x3000 && c <= 0x303F);
}

bool HasDescender(char32_t c) { return Contains("gjpqy,;()[]{}|_", c) || IsCjk(c); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

struct Font {
  const Family* family = &kTxt;
  bool trueType = false;
};

Font FontOf(std::string_view file) {
  std::string name = Lower(file);
  auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  std::string stem = name, ext;
  auto dot = name.rfind('.');
  if (dot != std::string::npos) {
    stem = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
  Font f;
  f.trueType = ext == "ttf" || ext == "ttc" || ext == "otf";
  if (stem.empty() || (stem == "txt" && !f.trueType)) f.family = &kTxt;
  else if (!f.trueType && (stem == "romand" || stem == "simplex" || stem == "greeks")) f.family = &kRoman;
  else if (f.trueType && stem == "times") f.family = &kSerif;
  else f.family = &kSans;
  return f;
}

// Decodes one UTF-8 sequence at s[i]; a malformed byte is returned as U+FFFD and skipped alone.
char32_t NextChar(std::string_view s, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 1) {
    ++i;
    return c;
  }
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t v = c & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  i += len;
  return v;
}

}  // namespace

TextExtent MeasureText(std::string_view text, std::string_view fontFile, std::string_view bigFontFile,
                       double height, double widthFactor) {
  if (!std::isfinite(height) || !std::isfinite(widthFactor))
    kv::vb::Raise(kv::vb::kErrInvalidCall, "the text height or width factor is not a number");
  // Extents of every entity are asked for at once (zoom, selection); a text that cannot be drawn
  // measures as nothing rather than failing them all.
  if (height <= 0 || widthFactor <= 0) return {};
  Font font = FontOf(fontFile);
  const int* u = font.family->units;
  const bool bigFont = !bigFontFile.empty();
  long long units = 0;
  bool descender = false;

  auto glyph = [&](char32_t c) {
    if (IsCjk(c)) units += bigFont || font.trueType ? kFullWidth : u[kPunct];
    else units += u[ClassOf(c)];
    descender = descender || HasDescender(c);
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '%') {
      char code = text[i + 2];
      char lc = code >= 'A' && code <= 'Z' ? static_cast<char>(code - 'A' + 'a') : code;
      if (lc == 'c' || lc == 'd' || lc == 'p' || lc == '%' || lc == 'u' || lc == 'o') {
        if (lc == 'c') units += u[kDigit];
        if (lc == 'd') units += u[kNarrow];
        if (lc == 'p') units += u[kPunct];
        if (lc == '%') units += u[kWide];
        i += 3;
        continue;
      }
      if (i + 4 < text.size()) {
        auto digit = [&](std::size_t k) { return text[k] >= '0' && text[k] <= '9'; };
        if (digit(i + 2) && digit(i + 3) && digit(i + 4)) {
          int n = (text[i + 2] - '0') * 100 + (text[i + 3] - '0') * 10 + (text[i + 4] - '0');
          glyph(static_cast<char32_t>(n));
          i += 5;
          continue;
        }
      }
    }
    glyph(NextChar(text, i));
  }

  TextExtent e;
  e.width = height * widthFactor * static_cast<double>(units) / kUnitsPerHeight;
  e.ascent = height;
  e.descent = descender ? height * kDescent : 0;
  return e;
}

}  // namespace kv::cad
