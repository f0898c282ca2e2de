/*
 * Opens, creates, trims and saves workbooks. Open picks a loader by the file's leading bytes,
 * while New runs a built-in package through the same LoadXlsx as a file. Loading keeps the
 * package's raw parts in a Book and, beside them, parsed XML trees for the parts that may be
 * edited. Edits change the trees and set dirty flags; Save writes the flagged trees back into the
 * package, zips it and replaces the file. Until then the package's bytes for an edited part are
 * stale, so code that needs the current state must read the tree.
 */
#include "platform/xlsx/Workbook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/os/Replace.h"
#include "platform/vb/Error.h"
#include "platform/xlsx/Detail.h"

namespace kv::xlsx {
namespace detail {
namespace {

constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kSheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// Changes ASCII letters alone, so the bytes of UTF-8 names stay intact and the length never
// changes. SourceOf relies on that when it uses a position found in the lowered copy on the
// original.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && SameName(s.substr(s.size() - tail.size()), tail);
}

// The part a relationship part belongs to: "xl/_rels/workbook.xml.rels" is "xl/workbook.xml".
std::string SourceOf(const std::string& relsPart) {
  const size_t p = Lower(relsPart).rfind("_rels/");
  // The 6 skips "_rels/" and the 5 cuts ".rels". For the root part "_rels/.rels" both pieces are
  // empty, so the source is "", the name used for the package itself.
  const std::string file = relsPart.substr(p + 6, relsPart.size() - p - 6 - 5);
  return relsPart.substr(0, p) + file;
}

// Returns the first internal relationship of the type, or null. The pointer leads into rels, so
// the vector must outlive it and stay unchanged.
const Relationship* FindRel(const std::vector<Relationship>& rels, std::string_view last) {
  for (const auto& r : rels)
    if (!r.external && TypeIs(r.type, last)) return &r;
  return nullptr;
}

// A missing attribute reads as an empty string and so counts as false.
bool Flag(pugi::xml_attribute a) {
  const std::string_view v = a.value();
  return v == "1" || v == "true";
}

// Reads the whole file; what cannot be read raises with the reason in plain words.
std::string ReadWorkbookFile(const std::filesystem::path& path, const std::string& label) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw vb::Error(vb::kErrFileNotFound, label + " does not exist");
    if (errno == EACCES) throw vb::Error(vb::kErrPermissionDenied, label + " may not be read");
    throw vb::Error(75, label + " cannot be read: " + std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode)) throw vb::Error(75, label + " is a folder, not a file");
  if (!S_ISREG(st.st_mode)) throw vb::Error(75, label + " is not a file");
  // Checked before the file is opened, so an oversized file is turned down without reading it.
  if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
    Refuse(label, "is over a reading limit: it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES) throw vb::Error(vb::kErrPermissionDenied, label + " may not be read");
    throw vb::Error(75, label + " cannot be read: " + std::strerror(errno));
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may overwrite errno.
      const int err = errno;
      ::close(fd);
      throw vb::Error(75, label + " cannot be read: " + std::strerror(err));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    // The file may grow after the stat call, so the limit is applied again to what was really
    // read.
    if (bytes.size() > kMaxFileBytes) {
      ::close(fd);
      Refuse(label, "is over a reading limit: it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    }
  }
  ::close(fd);
  return bytes;
}

// Parses a part the workbook cannot do without and refuses the workbook if it is absent. It
// returns the caller's own document so that calls can be nested; the nodes stay valid only as long
// as that document.
pugi::xml_document& Parsed(pugi::xml_document& doc, const Package& pkg, const std::string& part, const std::string& label) {
  const std::string* bytes = pkg.Find(part);
  if (!bytes) Refuse(label, "is damaged: the part " + part + " is missing");
  ParseXml(doc, *bytes, label, part);
  return doc;
}

// Sheet names in a formula: Sheet2!A1 or 'My sheet'!A1.
bool Mentions(const std::string& formula, const std::string& sheet) {
  // In a quoted name an apostrophe is doubled, so the sheet Bob's is looked for as 'Bob''s'!.
  std::string quoted = "'";
  for (char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  quoted += "'!";
  const std::string f = Lower(formula), bare = Lower(sheet) + "!";
  if (f.find(Lower(quoted)) != std::string::npos) return true;
  for (size_t p = f.find(bare); p != std::string::npos; p = f.find(bare, p + 1)) {
    // The character before a bare match must not be part of a longer name. For the sheet Data,
    // "SUM(Data!A1)" counts because of the parenthesis, but "OldData!A1" does not. Bytes from 0x80
    // up belong to non-ASCII characters and are taken as part of a name.
    const char before = p ? f[p - 1] : ' ';
    if (!(std::isalnum(static_cast<unsigned char>(before)) || before == '_' || before == '.' || before == '\'' ||
          static_cast<unsigned char>(before) >= 0x80))
      return true;
  }
  return false;
}

}  // namespace

// Fills an empty book from a package, from the outside in: content types, root relationships, the
// workbook part, its relationships, then styles, strings and sheets. The order matters, since each
// step finds its parts through the one before. Each sheet keeps the plain address of the book, so
// the book must not move afterwards.
void LoadXlsx(Book& book, Package package) {
  book.pkg = std::move(package);
  const std::string& label = book.label;
  const Package& pkg = book.pkg;
  if (!pkg.Find("[Content_Types].xml") || !pkg.Find("_rels/.rels"))
    Refuse(label, "is not a workbook: it is a zip file without the parts of an Office Open XML package");
  Parsed(book.contentTypes, pkg, "[Content_Types].xml", label);
  // Every relationship of the package, so none that leaves it passes unseen.
  for (const std::string& name : pkg.Names()) {
    if (!EndsWith(name, ".rels")) continue;
    pugi::xml_document rels;
    // The result is dropped; the call is made for the checks done while reading.
    ReadRels(Parsed(rels, pkg, name, label), SourceOf(name), label);
  }
  pugi::xml_document rootRels;
  const auto top = ReadRels(Parsed(rootRels, pkg, "_rels/.rels", label), "", label);
  const Relationship* main = FindRel(top, "officeDocument");
  if (!main || !pkg.Find(main->target)) Refuse(label, "is not a workbook: its package has no main document");
  book.workbookPart = main->target;
  Parsed(book.workbook, pkg, book.workbookPart, label);
  if (!Is(book.workbook.document_element(), "workbook"))
    Refuse(label, "is not a workbook: its main document is a \"" +
                      std::string(LocalName(book.workbook.document_element())) + "\"");
  book.date1904 = Flag(Child(book.workbook.document_element(), "workbookPr").attribute("date1904"));

  book.workbookRelsPart = RelsPartOf(book.workbookPart);
  if (pkg.Find(book.workbookRelsPart)) {
    Parsed(book.workbookRels, pkg, book.workbookRelsPart, label);
  } else {
    // A workbook part without relationships gets an empty tree, so that AddWorkbookPart has a root
    // to append to.
    book.workbookRels.append_child("Relationships")
        .append_attribute("xmlns")
        .set_value("http://schemas.openxmlformats.org/package/2006/relationships");
  }
  const auto rels = ReadRels(book.workbookRels, book.workbookPart, label);

  if (const Relationship* r = FindRel(rels, "styles")) {
    book.styles.part = r->target;
    Parsed(book.styles.doc, pkg, r->target, label);
    book.styles.Load(label);
  }
  if (const Relationship* r = FindRel(rels, "sharedStrings")) {
    SharedStrings& s = book.strings;
    s.part = r->target;
    pugi::xml_node root = Parsed(s.doc, pkg, r->target, label).document_element();
    if (!Is(root, "sst")) Refuse(label, "is damaged: " + r->target + " is not a shared string table");
    for (pugi::xml_node si : root.children()) {
      if (!Is(si, "si")) continue;
      // Each si element takes one position, even a formatted one, because cells refer to strings
      // by that position.
      s.texts.push_back(ItemText(si));
      pugi::xml_node only = si.first_child();
      // An item that is a single t element may be reused by SharedStrings::Add; one with formatted
      // runs may not, or new cells would take on its formatting. emplace keeps the first index
      // when a text occurs twice.
      if (Is(only, "t") && !only.next_sibling()) s.plain.emplace(s.texts.back(), static_cast<int>(s.texts.size() - 1));
    }
  }

  const int64_t activeTab =
      ParseCount(Child(Child(book.workbook.document_element(), "bookViews"), "workbookView").attribute("activeTab").value())
          .value_or(0);
  int64_t tab = 0;
  for (pugi::xml_node s : Child(book.workbook.document_element(), "sheets").children()) {
    if (!Is(s, "sheet")) continue;
    const std::string id = RelIdOf(s).value();
    const Relationship* rel = nullptr;
    for (const auto& r : rels)
      if (r.id == id && !r.external) rel = &r;
    if (!rel) Refuse(label, "is damaged: the sheet \"" + std::string(s.attribute("name").value()) + "\" has no part");
    // activeTab counts all tabs, while book.active counts worksheets alone. With a worksheet, a
    // chart sheet and a worksheet, activeTab 2 gives active 1. The increment comes first in the
    // condition so that chart sheets are counted as well.
    if (tab++ == activeTab && TypeIs(rel->type, "worksheet")) book.active = book.sheets.size();
    if (!TypeIs(rel->type, "worksheet")) continue;  // chart and dialog sheets hold no cells
    auto sheet = std::make_shared<SheetData>();
    sheet->book = &book;
    sheet->name = s.attribute("name").value();
    sheet->part = rel->target;
    sheet->relId = id;
    Parsed(sheet->doc, pkg, rel->target, label);
    // Must follow the parsing, since it works on the sheet's tree.
    sheet->Index();
    book.sheets.push_back(std::move(sheet));
  }
}

// Registers a new part in the three places a package needs: the part itself, a relationship from
// the workbook and a content type. Returns the name really used, which may differ from the one
// asked for. The name must contain a dot, as a number is put before the extension on a clash:
// xl/styles.xml becomes xl/styles2.xml.
std::string Book::AddWorkbookPart(const std::string& name, const std::string& type, const std::string& contentType) {
  std::string part = name;
  for (int k = 2; pkg.Find(part); ++k) {
    const size_t dot = name.rfind('.');
    part = name.substr(0, dot) + std::to_string(k) + name.substr(dot);
  }
  // Empty content holds the name for now; Save puts in the real bytes, so the caller must mark its
  // tree dirty.
  pkg.Put(part, {});
  pugi::xml_node root = workbookRels.document_element();
  std::set<std::string> ids;
  for (pugi::xml_node r : root.children()) ids.insert(r.attribute("Id").value());
  std::string id;
  // Takes the lowest free number: with rId1 and rId3 in use, the new id is rId2.
  for (int k = 1; id.empty() || ids.count(id); ++k) id = "rId" + std::to_string(k);
  const size_t slash = workbookPart.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : workbookPart.substr(0, slash + 1);
  const bool inFolder = !folder.empty() && part.compare(0, folder.size(), folder) == 0;
  // Targets are relative to the workbook's folder. For xl/workbook.xml, the part xl/styles.xml
  // becomes "styles.xml"; a part outside that folder gets an absolute target with a leading slash.
  const std::string target = inFolder ? part.substr(folder.size()) : "/" + part;
  pugi::xml_node rel = root.append_child(Qualified(root, "Relationship").c_str());
  rel.append_attribute("Id").set_value(id.c_str());
  rel.append_attribute("Type").set_value((std::string(kRelNs) + "/" + type).c_str());
  rel.append_attribute("Target").set_value(target.c_str());
  workbookRelsDirty = true;
  pugi::xml_node types = contentTypes.document_element();
  pugi::xml_node o = types.append_child(Qualified(types, "Override").c_str());
  o.append_attribute("PartName").set_value(("/" + part).c_str());
  o.append_attribute("ContentType").set_value(contentType.c_str());
  contentTypesDirty = true;
  return part;
}

// Creates the string table the first time it is needed. An empty part name means the workbook has
// none yet, so code that adds strings must come through here rather than use the member directly.
SharedStrings& Book::Strings() {
  if (strings.part.empty()) {
    strings.part = AddWorkbookPart("xl/sharedStrings.xml", "sharedStrings",
                                   "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    strings.doc.append_child("sst").append_attribute("xmlns").set_value(kMainNs);
    strings.dirty = true;
  }
  return strings;
}

Styles& Book::StylesForEdit() {
  if (styles.part.empty()) {
    // The package is a temporary that ends with this statement, so the text is copied out of it.
    const std::string xml = *NewWorkbookPackage().Find("xl/styles.xml");
    styles.part = AddWorkbookPart("xl/styles.xml", "styles",
                                  "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    ParseXml(styles.doc, xml, label, styles.part);
    // Fills the lookup tables from the fresh tree, so that index 0, the default cell format, is
    // known before WithFormat is used.
    styles.Load(label);
    styles.dirty = true;
  }
  return styles;
}

// Builds the smallest workbook used here: one empty sheet and one default style. The parts refer
// to each other by name and id, so a renamed part must also change in the relationships and
// content types, and the sheet's r:id must match its relationship. StylesForEdit also takes its
// styles from here.
Package NewWorkbookPackage() {
  Package p;
  p.Put("[Content_Types].xml",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/xl/workbook.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"") +
            kSheetType +
            "\"/>"
            "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
            "</Types>");
  p.Put("_rels/.rels",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"") +
            kRelNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  p.Put("xl/workbook.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                       "<workbook xmlns=\"") +
                               kMainNs + "\" xmlns:r=\"" + kRelNs +
                               "\"><workbookPr/><bookViews><workbookView/></bookViews>"
                               "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  p.Put("xl/_rels/workbook.xml.rels",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"") +
            kRelNs + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRelNs +
            "/styles\" Target=\"styles.xml\"/></Relationships>");
  p.Put("xl/styles.xml",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<styleSheet xmlns=\"") + kMainNs +
            "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
            "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
            "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
            "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
            "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
            "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
            "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>");
  p.Put("xl/worksheets/sheet1.xml",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"") + kMainNs +
            "\" xmlns:r=\"" + kRelNs +
            "\"><dimension ref=\"A1\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
            "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"
            "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
            "</worksheet>");
  return p;
}

}  // namespace detail

using detail::Book;

Workbook::Workbook(std::shared_ptr<Book> book) : book_(std::move(book)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

// Judges the file by its first bytes, not its extension. An empty zip has its own signature and is
// still handled as a package. A file shorter than a signature fails the comparisons and is
// refused. The legacy loader gets the path instead of the bytes.
Workbook Workbook::Open(const std::filesystem::path& path) {
  auto book = std::make_shared<Book>();
  book->path = path;
  book->label = "the workbook \"" + path.string() + "\"";
  std::string bytes = detail::ReadWorkbookFile(path, book->label);
  static const char kZip[] = "PK\x03\x04", kEmptyZip[] = "PK\x05\x06";
  static const unsigned char kCompound[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (bytes.compare(0, 4, kZip) == 0 || bytes.compare(0, 4, kEmptyZip) == 0) {
    detail::LoadXlsx(*book, detail::Package::Read(bytes, book->label));
  } else if (bytes.size() >= 8 && std::memcmp(bytes.data(), kCompound, 8) == 0) {
    bytes.clear();
    detail::LoadLegacy(*book, path);
  } else {
    detail::Refuse(book->label, "is not a workbook: it is neither an Office Open XML workbook (.xlsx) nor a legacy one (.xls)");
  }
  return Workbook(std::move(book));
}

// The path stays empty until the first Save.
Workbook Workbook::New() {
  auto book = std::make_shared<Book>();
  book->label = "the new workbook";
  detail::LoadXlsx(*book, detail::NewWorkbookPackage());
  return Workbook(std::move(book));
}

const std::filesystem::path& Workbook::Path() const { return book_->path; }
bool Workbook::IsLegacy() const { return book_->legacy; }
bool Workbook::HasSizes() const { return !book_->legacy; }

std::vector<std::string> Workbook::SheetNames() const {
  std::vector<std::string> names;
  for (const auto& s : book_->sheets) names.push_back(s->name);
  return names;
}

std::optional<Sheet> Workbook::FindSheet(std::string_view name) const {
  for (const auto& s : book_->sheets)
    if (detail::SameName(s->name, name)) return Sheet(book_, s);
  return std::nullopt;
}

Sheet Workbook::ActiveSheet() const {
  if (book_->sheets.empty()) vb::Raise(vb::kErrSubscript, book_->label + " has no worksheet");
  // The index is capped at the last worksheet, and the check above keeps size() - 1 from wrapping
  // around on an empty list.
  return Sheet(book_, book_->sheets[std::min(book_->active, book_->sheets.size() - 1)]);
}

// Removes all other sheets together with the parts that nothing else uses. It compares what can be
// reached from the package's root before and after the sheets are cut out and deletes the
// difference, so a part shared with the kept sheet stays. The checks come first, so an unknown
// name or a legacy book leaves the workbook untouched.
void Workbook::KeepOnlySheet(std::string_view name) {
  Book& b = *book_;
  if (b.legacy) detail::BadArgument(b.label + " is a legacy .xls workbook, which is read here but never written");
  std::shared_ptr<detail::SheetData> kept;
  for (const auto& s : b.sheets)
    if (!kept && detail::SameName(s->name, name)) kept = s;
  if (!kept) vb::Raise(vb::kErrSubscript, "there is no sheet \"" + std::string(name) + "\" in " + b.label);

  // Parts reachable from the package's root before and after, so what only the dropped sheets
  // used goes with them.
  auto reachable = [&b] {
    std::set<std::string> seen;
    std::vector<std::string> todo = {""};
    while (!todo.empty()) {
      const std::string part = todo.back();
      todo.pop_back();
      std::vector<detail::Relationship> rels;
      // The workbook's relationships come from the live tree, because the package still holds the
      // old bytes until Save. Reading those would make both walks give the same result.
      if (detail::SameName(part, b.workbookPart)) {
        rels = detail::ReadRels(b.workbookRels, part, b.label);
      } else if (const std::string* bytes = b.pkg.Find(detail::RelsPartOf(part))) {
        pugi::xml_document doc;
        detail::ParseXml(doc, *bytes, b.label, detail::RelsPartOf(part));
        rels = detail::ReadRels(doc, part, b.label);
      }
      for (const auto& r : rels)
        if (!r.external && seen.insert(detail::Lower(r.target)).second) todo.push_back(r.target);
    }
    return seen;
  };
  // Must be taken before the trees are edited below.
  const std::set<std::string> before = reachable();

  pugi::xml_node wb = b.workbook.document_element();
  pugi::xml_node sheets = detail::Child(wb, "sheets");
  std::set<std::string> droppedIds;
  std::vector<std::string> droppedNames;
  int64_t keptIndex = -1, index = 0;
  for (pugi::xml_node s = sheets.first_child(); s;) {
    // Fetched before the node may be removed, as a removed node no longer leads to its sibling.
    pugi::xml_node next = s.next_sibling();
    if (detail::Is(s, "sheet")) {
      if (detail::RelIdOf(s).value() == kept->relId) {
        keptIndex = index;
        s.remove_attribute("state");  // the one sheet left must show
      } else {
        droppedIds.insert(detail::RelIdOf(s).value());
        droppedNames.push_back(s.attribute("name").value());
        sheets.remove_child(s);
      }
      // Counts chart sheets too, and dropped ones, so keptIndex is the position in the old list
      // that localSheetId refers to.
      ++index;
    }
    s = next;
  }
  pugi::xml_node relsRoot = b.workbookRels.document_element();
  for (pugi::xml_node r = relsRoot.first_child(); r;) {
    pugi::xml_node next = r.next_sibling();
    if (droppedIds.count(r.attribute("Id").value())) relsRoot.remove_child(r);
    r = next;
  }
  // Names of the dropped sheets, and names that point into them, would not resolve.
  if (pugi::xml_node names = detail::Child(wb, "definedNames")) {
    for (pugi::xml_node n = names.first_child(); n;) {
      pugi::xml_node next = n.next_sibling();
      if (detail::Is(n, "definedName")) {
        bool drop = false;
        if (pugi::xml_attribute local = n.attribute("localSheetId")) {
          // With the kept sheet at old position 2, a name local to 2 stays and is renumbered to 0,
          // while one local to 1 goes. An unreadable number becomes -1, which matches no position,
          // so that name goes as well.
          drop = detail::ParseCount(local.value()).value_or(-1) != keptIndex;
          local.set_value(0);
        }
        for (const auto& d : droppedNames) drop = drop || detail::Mentions(n.text().get(), d);
        if (drop) names.remove_child(n);
      }
      n = next;
    }
    // The list is removed once its last name is gone, rather than left empty.
    if (!detail::Child(names, "definedName")) wb.remove_child(names);
  }
  for (pugi::xml_node v : detail::Child(wb, "bookViews").children()) {
    // These are tab positions in the old list; without them the first tab, the one left, is used.
    v.remove_attribute("activeTab");
    v.remove_attribute("firstSheet");
  }

  const std::set<std::string> after = reachable();
  pugi::xml_node types = b.contentTypes.document_element();
  for (const std::string& part : before) {
    if (after.count(part)) continue;
    b.pkg.Remove(part);
    b.pkg.Remove(detail::RelsPartOf(part));
    for (pugi::xml_node o = types.first_child(); o;) {
      pugi::xml_node next = o.next_sibling();
      // Content type entries write part names with a leading slash, which the package's own names
      // lack.
      if (detail::Is(o, "Override") && detail::SameName(o.attribute("PartName").value(), "/" + part)) types.remove_child(o);
      o = next;
    }
  }
  for (const auto& s : b.sheets)
    if (s != kept) s->dropped = true;
  b.sheets = {kept};
  b.active = 0;
  // No sheet tree changed here, so the sheet's own dirty flag is left alone; edited makes Save
  // discard the calculation chain.
  b.edited = b.workbookDirty = b.workbookRelsDirty = b.contentTypesDirty = true;
}

// Brings the package up to date from the dirty trees, zips it and then replaces the file at path.
// Parts that were not touched keep the bytes they were loaded with. Later calls treat path as the
// workbook's own.
void Workbook::Save(const std::filesystem::path& path) {
  Book& b = *book_;
  if (b.legacy) detail::BadArgument(b.label + " is a legacy .xls workbook, which is read here but never written");
  if (b.edited) {
    // Cells moved, so the cached order of calculation no longer holds; the program rebuilds it.
    pugi::xml_node root = b.workbookRels.document_element();
    for (const auto& r : detail::ReadRels(b.workbookRels, b.workbookPart, b.label)) {
      if (r.external || !detail::TypeIs(r.type, "calcChain")) continue;
      for (pugi::xml_node n = root.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (r.id == n.attribute("Id").value()) root.remove_child(n);
        n = next;
      }
      b.pkg.Remove(r.target);
      pugi::xml_node types = b.contentTypes.document_element();
      for (pugi::xml_node o = types.first_child(); o;) {
        pugi::xml_node next = o.next_sibling();
        if (detail::SameName(o.attribute("PartName").value(), "/" + r.target)) types.remove_child(o);
        o = next;
      }
      b.workbookRelsDirty = b.contentTypesDirty = true;
    }
  }
  for (const auto& s : b.sheets) {
    if (!s->dirty) continue;
    if (pugi::xml_node dim = detail::Child(s->root, "dimension")) {
      // Starts inside out, with the first corner at the maximum and the last at 1, so the first
      // cell sets both. Cells B3 and D2 give B2:D3.
      CellRange used{{kMaxRows, kMaxColumns}, {1, 1}};
      for (const auto& [key, cell] : s->cells) {
        // A cell's key holds the row above the low 16 bits and the column within them: B3 is 3 *
        // 65536 + 2.
        const CellRef c{static_cast<int32_t>(key >> 16), static_cast<int32_t>(key & 0xFFFF)};
        used.first = {std::min(used.first.row, c.row), std::min(used.first.column, c.column)};
        used.last = {std::max(used.last.row, c.row), std::max(used.last.column, c.column)};
      }
      // Without cells the range would still be inside out, so A1 stands for an empty sheet.
      if (s->cells.empty()) used = {{1, 1}, {1, 1}};
      dim.attribute("ref").set_value(detail::RangeText(used).c_str());
    }
    b.pkg.Put(s->part, detail::SaveXml(s->doc));
  }
  if (b.strings.dirty) {
    pugi::xml_node sst = b.strings.doc.document_element();
    // The count attribute is the number of uses in all cells, which is not tracked here, so it is
    // left out; uniqueCount is the number of entries.
    sst.remove_attribute("count");
    if (!sst.attribute("uniqueCount")) sst.append_attribute("uniqueCount");
    sst.attribute("uniqueCount").set_value(static_cast<unsigned long long>(b.strings.texts.size()));
    b.pkg.Put(b.strings.part, detail::SaveXml(b.strings.doc));
  }
  if (b.styles.dirty) b.pkg.Put(b.styles.part, detail::SaveXml(b.styles.doc));
  if (b.workbookDirty) b.pkg.Put(b.workbookPart, detail::SaveXml(b.workbook));
  if (b.workbookRelsDirty) b.pkg.Put(b.workbookRelsPart, detail::SaveXml(b.workbookRels));
  // Comes after the steps that may still change the content types, such as dropping the
  // calculation chain.
  if (b.contentTypesDirty) b.pkg.Put("[Content_Types].xml", detail::SaveXml(b.contentTypes));
  // The whole zip is built in memory before the replacement is started, so an error while zipping
  // comes before any output is written.
  const std::string bytes = b.pkg.Write(b.label);

  os::ReplacementFile out(path);
  out.Write(bytes);
  out.Commit();
  // The flags are cleared after Commit, so if writing throws, the changes still count as unsaved
  // and Save can be called again.
  for (const auto& s : b.sheets) s->dirty = false;
  b.strings.dirty = b.styles.dirty = b.workbookDirty = b.workbookRelsDirty = b.contentTypesDirty = false;
  b.path = path;
  b.label = "the workbook \"" + path.string() + "\"";
}

}  // namespace kv::xlsx
