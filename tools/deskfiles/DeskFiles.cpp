// The shipped files of the command hooks and desk tools, written at build time into the
// shipped folder laid out like the install root:
//   KvCAD/Demo/AutoLayer.txt       the default command-to-layer table, GBK with CR LF, from
//                                  data/AutoLayer.txt (UTF-8)
//   KvCAD/帮助/kvcad.html + pages   the help, from the user guide and the pages it links in docs/
//   KvCAD/App/图片/KvCADAbout.svg   the About box's picture, drawn with the drawing model
// Usage: kv_desk_files --out SHIPPED_DIR --sources SOURCE_DIR
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/os/Gbk.h"
#include "platform/os/Replace.h"
#include "tools/pictures/Svg.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  kv::os::ReplacementFile out(file);
  out.Write(bytes);
  out.Commit();
}

fs::path U8(const char* text) { return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text))); }

// The default table: every line kept as written, written in GBK with CR LF.
void WriteAutoLayer(const fs::path& sources, const fs::path& out) {
  std::istringstream in(ReadFile(sources / "data" / "AutoLayer.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.empty() || lines.front() != "命令=层名") throw std::runtime_error("data/AutoLayer.txt must start with 命令=层名");
  const fs::path file = out / "KvCAD" / U8("Demo") / "AutoLayer.txt";
  fs::create_directories(file.parent_path());
  kv::os::WriteGbkLines(file, lines);
}

// One Markdown page as a whole HTML page; links to the other pages' .md files become .html.
std::string HtmlPage(const std::string& markdown, const std::string& title) {
  cmark_gfm_core_extensions_ensure_registered();
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  for (const char* name : {"table", "strikethrough", "autolink"})
    if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name)) cmark_parser_attach_syntax_extension(parser, ext);
  cmark_parser_feed(parser, markdown.data(), markdown.size());
  cmark_node* doc = cmark_parser_finish(parser);
  char* body = cmark_render_html(doc, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
  std::string html(body);
  std::free(body);
  cmark_node_free(doc);
  cmark_parser_free(parser);
  html = std::regex_replace(html, std::regex(R"#(href="([A-Za-z0-9_-]+)\.md(#[^"]*)?")#"), R"#(href="$1.html$2")#");
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         "</title>\n<style>\nbody { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; "
         "line-height: 1.5; }\ntable { border-collapse: collapse; }\nth, td { border: 1px solid #999; padding: "
         "0.2em 0.5em; text-align: left; }\ncode, pre { background: #f4f4f4; }\npre { padding: 0.5em; overflow-x: "
         "auto; }\n</style>\n</head>\n<body>\n<p><a href=\"kvcad.html\">KvCAD 帮助</a> · <a "
         "href=\"script.html\">script</a> · <a href=\"install.html\">install</a></p>\n" +
         html + "</body>\n</html>\n";
}

void WriteHelp(const fs::path& sources, const fs::path& out) {
  const fs::path folder = out / "KvCAD" / U8("帮助");
  const struct {
    const char* source;
    const char* page;
    const char* title;
  } pages[] = {{"guide.md", "kvcad.html", "KvCAD 帮助"},
               {"script.md", "script.html", "KvCAD: the script language"},
               {"install.md", "install.html", "KvCAD: installing"}};
  for (const auto& p : pages) WriteFile(folder / p.page, HtmlPage(ReadFile(sources / "docs" / p.source), p.title));
}

// A hexagon nut seen along its axis with its centre lines, and the product's name.
void WriteAboutPicture(const fs::path& out) {
  auto doc = kv::cad::Document::Create();
  for (const char* layer : {"OBJ", "CEN"}) doc->Layers().Add(layer);
  auto ms = doc->ModelSpace();
  const double s = 20, r = s / std::sqrt(3.0);
  std::vector<double> xy;
  for (int i = 0; i <= 6; ++i) {
    const double a = (30 + 60 * i) * std::acos(-1.0) / 180;
    xy.push_back(r * std::cos(a));
    xy.push_back(r * std::sin(a));
  }
  auto hex = ms->AddLightWeightPolyline(xy);
  hex->SetLayer("OBJ");
  ms->AddCircle({}, s / 2)->SetLayer("OBJ");
  ms->AddCircle({}, s / 4)->SetLayer("OBJ");
  ms->AddLine({-r - 3, 0, 0}, {r + 3, 0, 0})->SetLayer("CEN");
  ms->AddLine({0, -r - 3, 0}, {0, r + 3, 0})->SetLayer("CEN");
  auto name = ms->AddText("KvCAD", {-r, -r - 10, 0}, 5);
  name->SetLayer("OBJ");
  kv::pictures::SvgOptions options;
  options.width = 96;
  options.height = 96;
  options.margin = 4;
  kv::pictures::WriteSvg(out / "KvCAD" / "App" / U8("图片") / "KvCADAbout.svg", *ms, options);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out, sources;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--out") out = argv[i + 1];
    else if (flag == "--sources") sources = argv[i + 1];
  }
  if (out.empty() || sources.empty()) {
    std::cerr << "usage: kv_desk_files --out SHIPPED_DIR --sources SOURCE_DIR\n";
    return 2;
  }
  try {
    fs::create_directories(out / "KvCAD" / "App" / U8("图片"));
    WriteAutoLayer(sources, out);
    WriteHelp(sources, out);
    WriteAboutPicture(out);
  } catch (const kv::vb::Error& e) {
    std::cerr << "kv_desk_files: " << e.Description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kv_desk_files: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
