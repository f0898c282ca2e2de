/*
 * Parses and writes the XML parts of a workbook package, matching elements by local name so that
 * the namespace prefix does not matter. Incoming bytes go through ParseXml; the lookup helpers
 * then walk the tree, ItemText joins and unescapes string items, and ReadRels resolves
 * relationship targets to part names. For output, EncodeEscapes reverses DecodeEscapes and SaveXml
 * serializes the tree. Nothing here keeps state between calls.
 */
#include <cstdio>

#include "platform/vb/Utf8.h"
#include "platform/xlsx/Detail.h"

namespace kv::xlsx::detail {
namespace {

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "_xHHHH_" at text[i], giving the code unit.
bool EscapeAt(std::string_view text, size_t i, unsigned& unit) {
  // All seven characters must fit before they are indexed. "_x000D_" passes and leaves unit at 13;
  // after a false return unit may hold a partial value, so callers use it on true only.
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return false;
  unit = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const int d = HexDigit(text[k]);
    if (d < 0) return false;
    unit = unit * 16 + static_cast<unsigned>(d);
  }
  return true;
}

std::string Escape(unsigned unit) {
  // Seven characters and the terminator fill the buffer exactly, which holds for units up to
  // 0xFFFF; 13 becomes "_x000D_".
  char buf[8];
  std::snprintf(buf, sizeof buf, "_x%04X_", unit);
  return buf;
}

// Undoes percent-encoding and turns a literal backslash into a slash, so "a%20b\c" becomes "a
// b/c". A percent sign without two hex digits after it is kept.
std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i] == '\\' ? '/' : s[i];
    }
  }
  return out;
}

}  // namespace

void ParseXml(pugi::xml_document& doc, const std::string& bytes, const std::string& label, const std::string& part) {
  // The doctype is parsed only to be seen and refused: pugixml never reads a DTD or expands an
  // entity, and a workbook part never has one.
  const unsigned flags = pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
  // parse_ws_pcdata_single keeps blanks that are an element's whole content, so a text of one
  // space survives. The buffer is copied, so bytes need not outlive doc.
  const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_auto);
  if (!result)
    Refuse(label, "is damaged: " + part + " is not well-formed XML (" + result.description() + " at byte " +
                      std::to_string(result.offset) + ")");
  for (pugi::xml_node n : doc.children())
    if (n.type() == pugi::node_doctype)
      Refuse(label, "is refused: " + part + " declares a document type (DOCTYPE), which no workbook part has");
  if (!doc.document_element()) Refuse(label, "is damaged: " + part + " holds no element");
}

std::string SaveXml(const pugi::xml_document& doc) {
  StringWriter w;
  // Parsing with these flags drops the declaration, so it is written by hand and suppressed in the
  // save call; raw format adds no indentation that could become text.
  w.text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(w.text);
}

// "x:row" gives "row". The view points into the node's own name, so it must not outlive the
// document or a rename.
std::string_view LocalName(pugi::xml_node node) {
  std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool Is(pugi::xml_node node, std::string_view local) {
  return node.type() == pugi::node_element && LocalName(node) == local;
}

pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_node c : node.children())
    if (Is(c, local)) return c;
  return {};
}

// Gives a new element the prefix of an existing one: with like "x:row", "c" becomes "x:c" and so
// stays in the same namespace.
std::string Qualified(pugi::xml_node like, std::string_view local) {
  std::string_view name = like.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string(local) : std::string(name.substr(0, colon + 1)) + std::string(local);
}

// A prefix is required but may be any except "xml", so "r:id" is found while plain "id" and
// "xml:id" are passed over.
pugi::xml_attribute RelIdOf(pugi::xml_node node) {
  for (pugi::xml_attribute a : node.attributes()) {
    std::string_view n = a.name();
    const size_t colon = n.find(':');
    if (colon != std::string_view::npos && n.substr(colon + 1) == "id" && n.substr(0, colon) != "xml") return a;
  }
  return {};
}

namespace {
std::string NodeText(pugi::xml_node t) {
  std::string s;
  for (pugi::xml_node c : t.children())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
  return s;
}
}  // namespace

// Takes plain text and rich-text runs in document order; other children, such as phonetic "rPh"
// runs, add nothing.
std::string ItemText(pugi::xml_node item) {
  std::string s;
  for (pugi::xml_node c : item.children()) {
    if (Is(c, "t")) s += NodeText(c);
    else if (Is(c, "r")) s += NodeText(Child(c, "t"));
  }
  return DecodeEscapes(s);
}

std::string DecodeEscapes(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned unit = 0;
    if (EscapeAt(text, i, unit)) {
      vb::AppendUtf8(out, unit);
      // Six here and one from the loop skip the seven characters, and decoded output is not
      // scanned again: "_x005F_x000D_" yields the literal "_x000D_".
      i += 6;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string EncodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    unsigned unit = 0;
    if (u < 0x20 && u != '\t' && u != '\n') {
      out += Escape(u);  // CR too, which XML readers would turn into LF
    } else if (u == '_' && EscapeAt(text, i, unit)) {
      out += Escape('_');  // a literal "_xHHHH_" must not read as an escape
    } else if (u == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
               (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF)) {
      // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8; XML 1.0 does not allow them as
      // characters.
      out += Escape(static_cast<unsigned char>(text[i + 2]) == 0xBE ? 0xFFFE : 0xFFFF);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string RelsPartOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  if (slash == std::string::npos) return "_rels/" + part + ".rels";
  return part.substr(0, slash) + "/_rels/" + part.substr(slash + 1) + ".rels";
}

std::vector<Relationship> ReadRels(const pugi::xml_document& rels, const std::string& source, const std::string& label) {
  const std::string relsPart = RelsPartOf(source);
  const size_t slash = source.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : source.substr(0, slash);
  std::vector<Relationship> out;
  for (pugi::xml_node r : rels.document_element().children()) {
    if (!Is(r, "Relationship")) continue;
    Relationship rel;
    rel.id = r.attribute("Id").value();
    rel.type = r.attribute("Type").value();
    const std::string target = r.attribute("Target").value();
    rel.external = std::string_view(r.attribute("TargetMode").value()) == "External";
    if (rel.external) {
      rel.target = target;
      out.push_back(rel);
      continue;
    }
    if (target.empty()) Refuse(label, "is damaged: a relationship in " + relsPart + " has no target");
    const std::string path = PercentDecoded(target);
    std::vector<std::string> segments;
    // A leading slash starts at the package root, anything else at the source part's folder: from
    // "xl/worksheets/sheet1.xml", "../media/a.png" resolves to "xl/media/a.png".
    std::string joined = path.front() == '/' ? path.substr(1) : (folder.empty() ? path : folder + "/" + path);
    size_t start = 0;
    while (start <= joined.size()) {
      size_t end = joined.find('/', start);
      if (end == std::string::npos) end = joined.size();
      const std::string seg = joined.substr(start, end - start);
      if (seg == "..") {
        if (segments.empty())
          Refuse(label, "is refused: a relationship in " + relsPart + " points outside the package (\"" + target + "\")");
        segments.pop_back();
      } else if (!seg.empty() && seg != ".") {
        segments.push_back(seg);
      }
      start = end + 1;
    }
    if (segments.empty()) Refuse(label, "is damaged: a relationship in " + relsPart + " names no part");
    for (size_t i = 0; i < segments.size(); ++i) rel.target += (i ? "/" : "") + segments[i];
    out.push_back(rel);
  }
  return out;
}

bool TypeIs(const std::string& type, std::string_view last) {
  // The whole last path segment must match, so a type ending in "/worksheet" matches "worksheet"
  // but not "sheet". The strict size test keeps the index of the slash in range.
  return type.size() > last.size() && type.compare(type.size() - last.size(), last.size(), last) == 0 &&
         type[type.size() - last.size() - 1] == '/';
}

}  // namespace kv::xlsx::detail
