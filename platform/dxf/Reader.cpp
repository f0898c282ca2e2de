/*
 * Builds a drawing from ASCII DXF. Read scans the header for version and code page, then runs the
 * lines through a decoder, a group reader, a record source and a checker into the builder, which
 * walks the sections in file order and fills the document. Records the model has no type for, or
 * refuses, are largely kept as raw groups. Names used before their definition get an empty entry
 * at once, while text style handles and dimension pictures wait for Finish. An exception that
 * reaches Read empties the document before it goes on to the caller.
 */
#include <filesystem>
#include <new>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/dxf/Detail.h"
#include "platform/dxf/Dxf.h"
#include "platform/dxf/Groups.h"
#include "platform/dxf/Text.h"
#include "platform/vb/Error.h"

namespace kv::dxf {

namespace cad = kv::cad;
using detail::kToRad;

// An angle in degrees as radians. Angles of many turns lose their whole turns first, so the
// way back to degrees cannot creep past the largest number a file may hold.
double Rad(double degrees) { return (std::fabs(degrees) > 1e6 ? std::fmod(degrees, 360.0) : degrees) * kToRad; }
using detail::NameIs;
using cad::Point3;

namespace {

// One record; its values live in its own arena, so they outlast the lines they came from.
struct Rec {
  // A view into arena, as is the raw of each group in g. Copying a Rec would leave the views on
  // the other arena; swapping two of them works, because the heap buffers change owner without
  // moving.
  std::string_view type;
  int line = 0;
  std::vector<Group> g;
  std::string arena;
  // Start and length of each value in arena, the record type first. Offsets are kept while reading
  // because arena may move as it grows.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
};

// Records of a section: a group 0 and the groups up to the next group 0.
class RecordSource {
 public:
  explicit RecordSource(LineSource& lines) : r_(lines) {}

  // Gathers the values in the arena first and sets the views once the record is complete. A record
  // cut short by the end of the text is still returned; false means there was no further group at
  // all.
  bool Next(Rec& rec) {
    Group g;
    if (!r_.Next(g)) return false;
    // Only the first record can fail here, since the loop below stops at nothing but a group 0 or
    // the end of the text.
    if (g.code != 0)
      Fail(g.line, "expected the start of a record (group 0), found group " + std::to_string(g.code));
    rec.line = g.line;
    rec.g.clear();
    rec.arena.clear();
    if (rec.arena.capacity() < 64) rec.arena.reserve(256);  // never inline: views survive a swap
    rec.spans.clear();
    auto keep = [&](std::string_view v) {
      rec.spans.emplace_back(rec.arena.size(), v.size());
      rec.arena.append(v);
    };
    keep(g.raw);
    while (r_.Next(g)) {
      if (g.code == 0) {
        // This group 0 opens the next record, so it goes back for the next call.
        r_.PushBack(g);
        break;
      }
      keep(g.raw);
      rec.g.push_back(g);
    }
    // From here on the arena no longer grows, so views into it hold. The text of group i is at
    // spans[i + 1], because spans[0] is the type.
    const std::string_view a = rec.arena;
    rec.type = a.substr(rec.spans[0].first, rec.spans[0].second);
    for (std::size_t i = 0; i < rec.g.size(); ++i)
      rec.g[i].raw = a.substr(rec.spans[i + 1].first, rec.spans[i + 1].second);
    return true;
  }
  int Line() const { return r_.Line(); }

 private:
  GroupReader r_;
};

// The name has to be the first group of the SECTION record. Header counts on this too: its
// variables follow in the same record from index 1 on.
std::string SectionName(const Rec& rec) {
  if (rec.g.empty() || rec.g[0].code != 2) Fail(rec.line, "a SECTION needs its name (group 2)");
  return std::string(rec.g[0].raw);
}

// Paper space is matched by its first 12 characters, so "*Paper_Space0" counts as a layout here,
// whereas LayoutBlock in the builder takes only the exact name.
bool IsLayoutName(std::string_view name) {
  return NameIs(name, "*Model_Space") || NameIs(name, "$MODEL_SPACE") || NameIs(name, "$PAPER_SPACE") ||
         (name.size() >= 12 && NameIs(name.substr(0, 12), "*Paper_Space"));
}

// The handles of a file must leave room for the ones the model and the writer make.
constexpr std::uint64_t kHandleRoom = std::uint64_t{1} << 32;

// Records as the builder takes them, each checked on its way: sections and their ends, tables
// and blocks closed, the EOF record, handles that leave room for new ones, and block
// definitions that do not contain themselves, directly or through other blocks (checked at
// the EOF record, before the builder sees it). A fault raises with its line; the reader then
// empties the drawing, so a refused file leaves it as it was.
class CheckedRecords {
 public:
  explicit CheckedRecords(LineSource& lines) : src_(lines) {}

  // Returns true or throws. The end of the lines is turned into an error below, so the builder's
  // loops over this method end at the record they wait for or by an exception.
  bool Next(Rec& rec) {
    // Checking a record twice would disturb the state: an ENDBLK pushed back after an unfinished
    // sequence has closed its block already and would now fail as "ENDBLK without BLOCK".
    if (pending_) {
      pending_ = false;
      std::swap(rec, back_);
      return true;
    }
    if (!src_.Next(rec)) {
      if (!section_.empty()) Fail(src_.Line(), "the file ends inside the " + section_ + " section (no ENDSEC)");
      if (!any_) Fail(1, "the file is empty, not a drawing");
      throw kv::vb::Error(kErrBadFile, "the file ends early after line " + std::to_string(src_.Line()) +
                                           " (it has no EOF record)");
    }
    any_ = true;
    Handles(rec);
    // An empty section_ means the reader stands between sections, where only SECTION and EOF may
    // come. SECTION sets it and ENDSEC clears it.
    if (section_.empty()) {
      if (rec.type == "EOF") {
        Cycles();
        return true;
      }
      if (rec.type != "SECTION")
        Fail(rec.line, "expected SECTION or EOF, found '" + std::string(rec.type.substr(0, 40)) + "'");
      section_ = SectionName(rec);
      return true;
    }
    if (rec.type == "ENDSEC") {
      // The error carries the line where the open TABLE or BLOCK began, which is more use than the
      // line of the ENDSEC that revealed it.
      if (!open_.empty())
        Fail(openLine_, "the " + open_ + " that starts here has no END" + (open_ == "TABLE" ? "TAB" : "BLK"));
      section_.clear();
      return true;
    }
    if (rec.type == "SECTION" || rec.type == "EOF") Fail(rec.line, "the " + section_ + " section has no ENDSEC");
    if (section_ == "TABLES") {
      if (rec.type == "TABLE") {
        if (!open_.empty()) Fail(rec.line, "a TABLE starts before the ENDTAB of the previous one");
        open_ = "TABLE", openLine_ = rec.line;
      } else if (rec.type == "ENDTAB") {
        if (open_.empty()) Fail(rec.line, "ENDTAB without TABLE");
        open_.clear();
      }
    } else if (section_ == "BLOCKS") {
      if (rec.type == "BLOCK") {
        if (!open_.empty()) Fail(rec.line, "a BLOCK starts before the ENDBLK of the previous one");
        open_ = "BLOCK", openLine_ = rec.line;
        // The key comes back empty for layouts and unnamed blocks, and then the inserts inside are
        // not recorded. Use skips layout names as well, so a layout can never be a link in a
        // cycle.
        block_ = Define(rec);
      } else if (rec.type == "ENDBLK") {
        if (open_.empty()) Fail(rec.line, "ENDBLK without BLOCK");
        open_.clear();
        block_.clear();
      } else if (open_.empty()) {
        Fail(rec.line, "an entity outside a BLOCK");
      } else if (!block_.empty() && (rec.type == "INSERT" || rec.type == "DIMENSION")) {
        // A DIMENSION names its picture block in group 2 just as an INSERT names its definition,
        // so both can close a circle.
        Use(block_, rec);
      }
    }
    return true;
  }
  // Makes the next Next() give rec again (it was checked already).
  void PushBack(Rec& rec) {
    // Swapping hands over the arena together with the views into it. There is room for one waiting
    // record, and the caller's rec is left holding whatever back_ had before.
    std::swap(back_, rec);
    pending_ = true;
  }
  int Line() const { return src_.Line(); }

 private:
  struct Node {
    std::string name;                             // as the file spells it
    std::vector<std::pair<std::string, int>> uses;  // definitions it inserts, with the line
  };

  // Looks only at the record's own handles, codes 5 and 105; references to other objects are not
  // tested. The highest handle accepted is 2^64 - 1 - 2^32.
  void Handles(const Rec& rec) {
    for (const Group& g : rec.g)
      if ((g.code == 5 || g.code == 105) && g.h > ~std::uint64_t{0} - kHandleRoom)
        Fail(g.line, "the handle " + HandleText(g.h) + " leaves no room for new handles");
  }

  // Takes the first non-empty name from groups 2 and 3, as BlocksSection does, so that checker and
  // builder mean the same block. The two have to be changed together.
  static std::string NameOf(const Rec& rec) {
    std::string name;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      if ((g.code == 2 || g.code == 3) && name.empty()) name = DecodeText(g.raw);
    }
    return name;
  }

  // The first definition of a name supplies the spelling for messages. A second one with the same
  // key adds its inserts to the same node. order_ keeps the file order, so the search does not
  // depend on how the hash map is arranged.
  std::string Define(const Rec& rec) {
    const std::string name = NameOf(rec);
    if (name.empty() || IsLayoutName(name)) return {};
    const std::string key = cad::NameKey(name);
    if (nodes_.emplace(key, Node{name, {}}).second) order_.push_back(key);
    return key;
  }

  // Only the first group 2 counts. The node for block exists already, because its key came from
  // Define. The used name may be defined later or not at all; Cycles sorts that out.
  void Use(const std::string& block, const Rec& rec) {
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      if (g.code != 2) continue;
      const std::string name = DecodeText(g.raw);
      if (!name.empty() && !IsLayoutName(name)) nodes_[block].uses.emplace_back(cad::NameKey(name), rec.line);
      return;
    }
  }

  // Depth first over the definitions, without recursion: a chain of nested blocks may be
  // thousands deep.
  void Cycles() {
    // A block not in the map yet counts as 0, not visited. State 1 means the walk is still inside
    // the block, so meeting it again closes a circle; state 2 means everything below it was
    // followed without finding one, so it need not be entered again.
    std::unordered_map<std::string, int> state;  // 1 on the path, 2 done
    struct Step {
      // Points to a key in order_ or nodes_. Neither container changes during the walk, so the
      // pointers hold.
      const std::string* key;
      std::size_t next;
    };
    std::vector<Step> path;
    for (const std::string& root : order_) {
      if (state[root]) continue;
      state[root] = 1;
      path.push_back({&root, 0});
      while (!path.empty()) {
        // A reference into path, not to be used after the push_back at the end of the loop, which
        // may move the steps.
        Step& top = path.back();
        const Node& node = nodes_.at(*top.key);
        if (top.next == node.uses.size()) {
          state[*top.key] = 2;
          path.pop_back();
          continue;
        }
        // The index moves on before the walk descends, so that coming back to this step continues
        // with the following use.
        const auto& [used, line] = node.uses[top.next++];
        auto it = nodes_.find(used);
        if (it == nodes_.end()) continue;  // an undefined block is made empty
        // Looking up a new key may rehash the map, but references to elements of an unordered_map
        // survive that.
        int& s = state[used];
        if (s == 2) continue;
        if (s == 1) {
          // With A inserting B and B inserting A, the path is A, B when A turns up again. The
          // chain starts at the repeated block, so blocks leading up to the circle are left out,
          // and the message ends in "(A -> B -> A)".
          std::string chain;
          bool on = false;
          for (const Step& p : path) {
            on = on || *p.key == used;
            if (on) chain += nodes_.at(*p.key).name + " -> ";
          }
          Fail(line, "the block " + it->second.name + " contains itself (" + chain + it->second.name + ")");
        }
        s = 1;
        path.push_back({&it->first, 0});
      }
    }
  }

  RecordSource src_;
  bool pending_ = false;
  Rec back_;
  bool any_ = false;
  std::string section_;  // the section being read, empty between sections
  std::string open_;     // TABLE or BLOCK not yet closed
  int openLine_ = 0;
  std::string block_;    // the key of the definition being read, empty for layouts
  std::unordered_map<std::string, Node> nodes_;
  std::vector<std::string> order_;
};

// A group kept for writing back; numbers and handles lose the blanks the tokenizer allowed
// around them, so they read back as numbers.
cad::Group Keep(const Group& g) {
  std::string_view v = g.raw;
  // Blanks in a string are part of the text, so strings are kept exactly as read.
  if (g.kind != ValueKind::String) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
  }
  return cad::Group{g.code, std::string(v)};
}

// Common entity groups.
struct Common {
  std::uint64_t handle = 0;
  // This and ltype view the record's arena (or the literal), so a Common must not be used once its
  // record is read into again.
  std::string_view layer = "0";
  // The defaults stand for groups the file leaves out: 256 is colour ByLayer, and the lineweight
  // of -1 below is ByLayer too.
  int color = 256;
  std::string_view ltype;
  double ltscale = 1;
  int lineweight = -1;
  bool invisible = false;
  bool paper = false;
  std::size_t xdata = 0;  // index of the first 1001 group (or size)
};

// Each section method reads up to and including its own ENDSEC, so Run meets only SECTION and EOF.
// Methods that must look ahead, for attributes or vertices, push the first foreign record back.
// Handles that can be resolved only after all tables are known are collected in members and
// settled by Finish.
class Builder {
 public:
  Builder(cad::Document& doc, LineSource& lines) : doc_(doc), src_(lines) {}

  void Run() {
    Rec rec;
    while (src_.Next(rec)) {
      if (rec.type == "EOF") break;
      std::string name = SectionName(rec);
      if (name == "HEADER") Header(rec);
      else if (name == "CLASSES") Classes();
      else if (name == "TABLES") Tables();
      else if (name == "BLOCKS") BlocksSection();
      else if (name == "ENTITIES") Entities();
      else if (name == "OBJECTS") Objects();
      else Skip();
    }
    Finish();
  }

 private:
  // ---- sections -------------------------------------------------------------------------
  void Skip() {
    Rec rec;
    while (src_.Next(rec) && rec.type != "ENDSEC") {
    }
  }

  // The header variables come as groups of the SECTION record itself: 9 $NAME, value groups.
  void Header(const Rec& section) {
    std::vector<Group> value;
    std::string name;
    // Index 0 is the section name. A variable is complete only when the next group 9 arrives, so
    // each one is handed on at that moment and the last one after the loop.
    for (std::size_t i = 1; i < section.g.size(); ++i) {
      const Group& g = section.g[i];
      if (g.code == 9) {
        if (!name.empty()) HeaderVariable(name, value);
        value.clear();
        name = std::string(g.raw);
      } else {
        value.push_back(g);
      }
    }
    if (!name.empty()) HeaderVariable(name, value);
    // All variables sat in the SECTION record, so only the ENDSEC is left to pass.
    Skip();
  }

  void HeaderVariable(const std::string& dollarName, const std::vector<Group>& v) {
    // At least one character must follow the $, and a variable without value groups is ignored.
    // The code below relies on v[0] being there.
    if (dollarName.size() < 2 || dollarName[0] != '$' || v.empty()) return;
    std::string name = cad::NameKey(dollarName.substr(1));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Both describe how the file was stored. Read has already taken them from its own scan of the
    // header, so they do not become variables.
    if (name == "ACADVER" || name == "DWGCODEPAGE") return;
    if (name == "HANDSEED") {
      // The seed is the next free handle, so the one before it counts as taken: a seed of 20 (hex)
      // reserves 1F. Seeds of 0 and 1 have nothing before them.
      if (v[0].h > 1) doc_.ReserveHandle(HandleText(v[0].h - 1));
      return;
    }
    cad::Variable var;
    var.name = name;
    var.groupCode = v[0].code;
    const Group& a = v[0];
    if (v.size() == 1) {
      switch (a.kind) {
        case ValueKind::Double: var.type = cad::VarType::Double; var.value = a.d; break;
        case ValueKind::Int16:
        case ValueKind::Bool:
          var.type = cad::VarType::Int16;
          var.value = static_cast<int16_t>(a.i);
          break;
        case ValueKind::Int32:
        case ValueKind::Int64:
          var.type = cad::VarType::Int32;
          var.value = static_cast<int32_t>(a.i);
          break;
        case ValueKind::Handle: var.type = cad::VarType::Handle; var.value = std::string(a.raw); break;
        case ValueKind::String: var.type = cad::VarType::String; var.value = DecodeText(a.raw); break;
      }
    } else if ((v.size() == 2 || v.size() == 3) && a.code >= 10 && a.code <= 19 && v[1].code == a.code + 10 &&
               (v.size() == 2 || v[2].code == a.code + 20)) {
      // Two or three groups whose codes rise by 10, such as 10, 20, 30, make a point. Any other
      // set of several groups is kept raw. A Point2 value also holds three numbers, the last being
      // 0.
      var.type = v.size() == 2 ? cad::VarType::Point2 : cad::VarType::Point3;
      var.value = kv::vb::Variant(
          kv::vb::Array{a.d, v[1].d, v.size() == 3 ? v[2].d : 0.0});
    } else {
      var.type = cad::VarType::Raw;
      for (const Group& g : v) var.raw.push_back(Keep(g));
    }
    try {
      doc_.Vars().Define(var);
    } catch (const kv::vb::Error&) {
      // A value the model cannot take for a known variable: the default stays.
    }
  }

  void Classes() {
    Rec rec;
    while (src_.Next(rec) && rec.type != "ENDSEC") doc_.RawClasses().push_back(Raw(rec));
  }

  // Keeps a record as plain groups for writing back. Its own handle, code 5, is reserved so that
  // it counts as taken even though the record is not interpreted.
  cad::RawObject Raw(const Rec& rec) {
    cad::RawObject o;
    o.type = std::string(rec.type);
    o.groups.reserve(rec.g.size());
    for (const Group& g : rec.g) {
      o.groups.push_back(Keep(g));
      if (g.code == 5 && g.h) doc_.ReserveHandle(HandleText(g.h));
    }
    return o;
  }

  // ---- tables ---------------------------------------------------------------------------
  void Tables() {
    Rec rec;
    std::string table;
    while (src_.Next(rec) && rec.type != "ENDSEC") {
      if (rec.type == "TABLE") {
        // The first group of a TABLE record is its name. It is remembered as the key under which
        // records of this table are kept when they stay raw.
        table = rec.g.empty() ? "" : std::string(rec.g[0].raw);
        continue;
      }
      if (rec.type == "ENDTAB") continue;
      try {
        TableRecord(table, rec);
      } catch (const kv::vb::Error&) {
        // A name the model refuses: keep the record as it was.
        doc_.OpaqueTableRecords()[table].push_back(Raw(rec));
      }
    }
  }

  // Splits a table record: name, flags, handle, xdata; the rest goes to `extra` unless used.
  struct RecordHead {
    std::string name;
    int flags = 0;
    std::uint64_t handle = 0;
    cad::XData xdata;
  };

  // handleCode is 105 for DIMSTYLE and 5 for the other tables. The first non-empty group 2 is the
  // name, and the search ends where the xdata begins, which XDataOf then reads.
  RecordHead Head(const Rec& rec, int handleCode) {
    RecordHead h;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      if (g.code == 2 && h.name.empty()) h.name = DecodeText(g.raw);
      else if (g.code == 70) h.flags = static_cast<int>(g.i);
      else if (g.code == handleCode && g.h) h.handle = g.h;
    }
    h.xdata = XDataOf(rec, 0);
    if (h.handle) doc_.ReserveHandle(HandleText(h.handle));
    return h;
  }

  // These groups are either read by Head or, like the owner (330) and the subclass marker (100),
  // not kept among the extras.
  static bool Structural(const Group& g, int handleCode) {
    return g.code == handleCode || g.code == 330 || g.code == 100 || g.code == 2 || g.code == 70;
  }

  // An exception from any of these methods returns to Tables, which then keeps the whole record
  // raw. Types without a method of their own end up in the same store.
  void TableRecord(const std::string& table, const Rec& rec) {
    const std::string type(rec.type);
    if (type == "LAYER") return LayerRecord(rec);
    if (type == "LTYPE") return LinetypeRecord(rec);
    if (type == "STYLE") return StyleRecord(rec);
    if (type == "DIMSTYLE") return DimStyleRecord(rec);
    if (type == "APPID") {
      RecordHead h = Head(rec, 5);
      auto app = doc_.RegisteredApplications().AddRaw(h.name, HandleText0(h.handle));
      app->flags = h.flags;
      app->xdata = h.xdata;
      return;
    }
    if (type == "BLOCK_RECORD") return BlockRecord(rec);
    if (type == "VPORT") {
      RecordHead h = Head(rec, 5);
      // Only the first "*Active" entry sets the view. Further entries, and a first one without a
      // positive height, drop through and are kept raw, as are viewports of other names.
      if (NameIs(h.name, "*Active") && !activeSeen_) {
        activeSeen_ = true;
        Point3 c;
        double height = 0;
        for (const Group& g : rec.g) {
          if (g.code == 12) c.x = g.d;
          else if (g.code == 22) c.y = g.d;
          else if (g.code == 40) height = g.d;
        }
        if (height > 0) doc_.SetView(c, height);
        return;
      }
    }
    doc_.OpaqueTableRecords()[table].push_back(Raw(rec));
  }

  // Handle 0 stands for none and becomes an empty text, where HandleText would give "0".
  static std::string HandleText0(std::uint64_t h) { return h ? HandleText(h) : std::string(); }

  // Collects the groups that neither Head nor the caller has dealt with. The caller lists the
  // codes it has read in used; a code missing from that list would be kept twice, as a value and
  // as an extra.
  std::vector<cad::Group> Extras(const Rec& rec, int handleCode, std::initializer_list<int> used) {
    std::vector<cad::Group> out;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      if (Structural(g, handleCode)) continue;
      bool skip = false;
      for (int u : used) skip = skip || u == g.code;
      if (!skip) out.push_back(Keep(g));
    }
    return out;
  }

  void LayerRecord(const Rec& rec) {
    RecordHead h = Head(rec, 5);
    auto layer = doc_.Layers().AddRaw(h.name, HandleText0(h.handle));
    int color = 7;
    std::string ltype = "Continuous";
    bool plot = true;
    // -3 is the default lineweight of DXF, used when the record has no group 370.
    int lw = -3;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      if (g.code == 62) color = static_cast<int>(g.i);
      else if (g.code == 6) ltype = DecodeText(g.raw);
      else if (g.code == 290) plot = g.i != 0;
      else if (g.code == 370) lw = static_cast<int>(g.i);
    }
    layer->flags = h.flags;
    // The sign of the colour says whether the layer is on: -3 is colour 3 on a layer that is off.
    // Values outside 1 to 255, 0 included, become 7.
    int c = color < 0 ? -color : color;
    layer->SetColor(c >= 1 && c <= 255 ? c : 7);
    layer->SetLayerOn(color >= 0);
    layer->SetLock((h.flags & 4) != 0);
    layer->SetPlottable(plot);
    layer->SetLineweight(lw);
    try {
      // A refusal is swallowed here on purpose. Left to escape, it would make Tables keep the
      // whole record raw on account of one flag.
      layer->SetFreeze((h.flags & 1) != 0);
    } catch (const kv::vb::Error&) {
    }
    SetLayerLinetype(*layer, ltype);
    layer->extraGroups = Extras(rec, 5, {62, 6, 290, 370, 390});
    layer->xdata = h.xdata;
  }

  void SetLayerLinetype(cad::Layer& layer, const std::string& ltype) {
    try {
      // A linetype not known so far is added by name with no handle, so the layer can refer to it.
      // If the name is refused, the layer falls back to Continuous.
      if (!doc_.Linetypes().Has(ltype)) doc_.Linetypes().AddRaw(ltype, "");
      layer.SetLinetype(ltype);
    } catch (const kv::vb::Error&) {
      layer.SetLinetype("Continuous");
    }
  }

  void LinetypeRecord(const Rec& rec) {
    RecordHead h = Head(rec, 5);
    auto lt = doc_.Linetypes().AddRaw(h.name, HandleText0(h.handle));
    lt->flags = h.flags;
    lt->xdata = h.xdata;
    std::vector<double> pattern;
    bool complex = false;
    std::vector<cad::Group> extra;
    // Set from the first dash (49) on. After that, a group other than 49 and 74 can only describe
    // a text or shape inside the pattern, so it marks the linetype as complex, as does a 74 that
    // is not 0.
    bool inElements = false;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      if (g.code == 3) lt->Description = DecodeText(g.raw);
      else if (g.code == 49) pattern.push_back(g.d), inElements = true;
      else if (g.code == 74 && g.i != 0) complex = true;
      if (inElements && g.code != 49 && g.code != 74) complex = true;
      // The element count (73) and the total length (40) follow from the pattern and are not kept.
      // The 49 groups do go into extra, so a complex linetype holds its elements there in file
      // order, dashes included.
      if (g.code != 3 && g.code != 72 && g.code != 73 && g.code != 40 && !Structural(g, 5)) extra.push_back(Keep(g));
    }
    lt->pattern = pattern;
    // Simple dash lists are rebuilt from the pattern; text and shape elements are kept.
    lt->extraGroups = complex ? extra : std::vector<cad::Group>{};
  }

  void StyleRecord(const Rec& rec) {
    RecordHead h = Head(rec, 5);
    if (h.name.empty() || (h.flags & 1)) {  // shape files have no name
      doc_.OpaqueTableRecords()["STYLE"].push_back(Raw(rec));
      return;
    }
    auto st = doc_.TextStyles().AddRaw(h.name, HandleText0(h.handle));
    st->flags = h.flags;
    st->xdata = h.xdata;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      switch (g.code) {
        case 3: st->fontFile = DecodeText(g.raw); break;
        case 4: st->BigFontFile = DecodeText(g.raw); break;
        case 40: st->Height = g.d; break;
        // A width factor of 0 or less becomes 1.
        case 41: st->Width = g.d > 0 ? g.d : 1.0; break;
        case 42: st->LastHeight = g.d; break;
        case 50: st->ObliqueAngle = Rad(g.d); break;
        case 71: st->TextGenerationFlag = static_cast<int>(g.i); break;
        default: break;
      }
    }
    st->extraGroups = Extras(rec, 5, {3, 4, 40, 41, 42, 50, 71});
    // Dimension styles and dimension overrides name their text style by handle. This map lets
    // Finish and SplitDstyle turn the handle back into a name.
    if (h.handle) styleByHandle_[h.handle] = st->Name();
  }

  void DimStyleRecord(const Rec& rec) {
    RecordHead h = Head(rec, 105);
    auto ds = doc_.DimStyles().AddRaw(h.name, HandleText0(h.handle));
    ds->flags = h.flags;
    ds->xdata = h.xdata;
    std::vector<cad::Group> extra;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      if (Structural(g, 105) || g.code == 5) continue;  // 5 is an old block name, not a handle
      if (g.code == 340) {
        // The STYLE table may come after this one, so the handle waits in pendingDimTxsty_ until
        // Finish.
        pendingDimTxsty_.push_back({ds, g.h});
        continue;
      }
      // Codes that belong to a dimension variable are stored under its name; the rest are kept as
      // groups in file order.
      const cad::DimVarInfo* info = VarByCode(g.code);
      if (!info) {
        extra.push_back(Keep(g));
        continue;
      }
      ds->vars[info->name] = DimValue(*info, g);
    }
    ds->extraGroups = std::move(extra);
  }

  static kv::vb::Variant DimValue(const cad::DimVarInfo& info, const Group& g) {
    // The kind of the variable decides, not that of the group: a 'd' variable whose code is read
    // as an integer is converted to a double.
    if (info.kind == 'd') return g.kind == ValueKind::Double ? g.d : static_cast<double>(g.i);
    if (info.kind == 'i') return static_cast<int16_t>(g.kind == ValueKind::Double ? 0 : g.i);
    return DecodeText(g.raw);
  }

  const cad::DimVarInfo* VarByCode(int code) {
    // Filled on first use. DIMTXSTY is left out because its group holds a handle, which is
    // resolved separately. The map points to the entries of the model's list, so that list must
    // stay in place while the builder works.
    if (varByCode_.empty())
      for (const auto& v : cad::DimVariables())
        if (std::string_view(v.name) != "DIMTXSTY") varByCode_[v.groupCode] = &v;
    auto it = varByCode_.find(code);
    return it == varByCode_.end() ? nullptr : it->second;
  }

  void BlockRecord(const Rec& rec) {
    RecordHead h = Head(rec, 5);
    // The block may exist already, as a layout of the document or as an empty definition made for
    // an earlier reference. Such a definition had no handle and gets its own here; a layout keeps
    // the one it has.
    std::shared_ptr<cad::Block> b = LayoutBlock(h.name);
    if (!b) b = doc_.GetBlocks().Find(h.name);
    if (!b) b = doc_.GetBlocks().AddRaw(h.name, HandleText0(h.handle));
    else if (h.handle && !b->IsLayout() && b->Handle().empty()) b->SetHandleRaw(HandleText(h.handle));
    if (h.handle) recordHandle_[h.handle] = b;
    for (const Group& g : rec.g)
      if (g.code == 340) b->layoutHandle = HandleText0(g.h);
    // Replaces the xdata, whereas BlocksSection later adds that of the BLOCK record to it.
    b->xdataRaw = h.xdata;
    b->extraRecordGroups = Extras(rec, 5, {340});
  }

  std::shared_ptr<cad::Block> LayoutBlock(const std::string& name) {
    // Only the two exact names of each layout are matched. Other paper spaces, such as
    // "*Paper_Space0", give null and are treated by the callers as blocks of that name.
    if (NameIs(name, "*Model_Space") || NameIs(name, "$MODEL_SPACE")) return doc_.ModelSpace();
    if (NameIs(name, "*Paper_Space") || NameIs(name, "$PAPER_SPACE")) return doc_.PaperSpace();
    return nullptr;
  }

  // A definition by name, made empty now when a reference comes before it.
  std::shared_ptr<cad::Block> BlockNamed(const std::string& name) {
    // Returns null when the model refuses the name. BlocksSection then reads past the contents,
    // and Insert keeps its record as an opaque entity.
    if (auto b = LayoutBlock(name)) return b;
    if (auto b = doc_.GetBlocks().Find(name)) return b;
    try {
      return doc_.GetBlocks().AddRaw(name, "");
    } catch (const kv::vb::Error&) {
      return nullptr;
    }
  }

  // ---- blocks and entities --------------------------------------------------------------
  void BlocksSection() {
    Rec rec;
    while (src_.Next(rec) && rec.type != "ENDSEC") {
      if (rec.type != "BLOCK") continue;
      std::string name;
      Point3 base;
      std::string path, comment;
      int flags = 0;
      Common c = CommonOf(rec);
      for (const Group& g : rec.g) {
        if (g.code >= 1000) break;
        switch (g.code) {
          case 2: if (name.empty()) name = DecodeText(g.raw); break;
          case 3: if (name.empty()) name = DecodeText(g.raw); break;
          case 1: path = DecodeText(g.raw); break;
          case 4: comment = DecodeText(g.raw); break;
          case 70: flags = static_cast<int>(g.i); break;
          case 10: base.x = g.d; break;
          case 20: base.y = g.d; break;
          case 30: base.z = g.d; break;
          default: break;
        }
      }
      std::shared_ptr<cad::Block> b = name.empty() ? nullptr : BlockNamed(name);
      if (b) {
        // Sets the values on the block even if it was made empty by an earlier reference, so
        // inserts already pointing to it see the definition filled in.
        b->SetOrigin(base);
        b->flags = flags;
        b->xrefPath = path;
        b->Comments = comment;
        b->layer = DecodeText(c.layer);
        if (c.handle) b->blockEntityHandle = HandleText(c.handle);
        // Added at the end, because the BLOCK_RECORD of this block may have left xdata of its own
        // there.
        cad::XData x = XDataOf(rec, c.xdata);
        b->xdataRaw.insert(b->xdataRaw.end(), x.begin(), x.end());
      }
      // Entities up to ENDBLK.
      while (src_.Next(rec) && rec.type != "ENDBLK") {
        // Both branches also take the attributes or vertices that follow, so this loop goes on
        // with the next independent entity or the ENDBLK.
        if (b) Entity(rec, *b);
        else SkipSequence(rec);
      }
      if (b && rec.type == "ENDBLK") {
        Common e = CommonOf(rec);
        if (e.handle) {
          b->endblkHandle = HandleText(e.handle);
          doc_.ReserveHandle(b->endblkHandle);
        }
      }
    }
  }

  void Entities() {
    Rec rec;
    while (src_.Next(rec) && rec.type != "ENDSEC") {
      // Read before the entity is made, because group 67 decides between paper and model space. It
      // is passed on to spare a second scan; its views hold because Entity reads any following
      // records into a Rec of its own.
      Common c = CommonOf(rec);
      Entity(rec, c.paper ? *doc_.PaperSpace() : *doc_.ModelSpace(), &c);
    }
  }

  void SkipSequence(Rec& rec) {
    if (rec.type != "INSERT" && rec.type != "POLYLINE") return;
    Rec next;
    // Not every INSERT has a SEQEND, so the first record that is neither an attribute nor a vertex
    // also ends the sequence and is handed back.
    while (src_.Next(next)) {
      if (next.type == "SEQEND") return;
      if (next.type != "ATTRIB" && next.type != "VERTEX") {
        src_.PushBack(next);
        return;
      }
    }
  }

  Common CommonOf(const Rec& rec) {
    Common c;
    c.xdata = rec.g.size();
    bool in102 = false;
    for (std::size_t i = 0; i < rec.g.size(); ++i) {
      const Group& g = rec.g[i];
      if (g.code == 1001) {
        c.xdata = i;
        break;
      }
      // A 102 whose text starts with "{" opens an application's own groups and the next 102 closes
      // them. Codes in between are passed over, so a 5 in there cannot replace the entity's
      // handle.
      if (g.code == 102) {
        in102 = !g.raw.empty() && g.raw[0] == '{';
        continue;
      }
      if (in102) continue;
      switch (g.code) {
        case 5: c.handle = g.h; break;
        case 8: c.layer = g.raw; break;
        case 62: c.color = static_cast<int>(g.i); break;
        case 6: c.ltype = g.raw; break;
        case 48: c.ltscale = g.d; break;
        case 370: c.lineweight = static_cast<int>(g.i); break;
        case 60: c.invisible = g.i != 0; break;
        case 67: c.paper = g.i != 0; break;
        default: break;
      }
    }
    return c;
  }

  // Skips to the first 1001 at or after from and stops at the first code below 1000. Without a
  // 1001 the result is empty, even if other codes above 1000 are present.
  static cad::XData XDataOf(const Rec& rec, std::size_t from) {
    cad::XData x;
    std::size_t i = from;
    while (i < rec.g.size() && rec.g[i].code != 1001) ++i;
    for (; i < rec.g.size(); ++i) {
      const Group& g = rec.g[i];
      if (g.code < 1000) break;
      cad::XDataItem item{g.code, {}};
      // A point takes its following groups along: 1010, 1020 and 1030 become one item of code 1010
      // holding three numbers. Each ++i consumes the group used, and a missing coordinate stays 0.
      if (g.code >= 1010 && g.code <= 1013) {
        double y = 0, z = 0;
        if (i + 1 < rec.g.size() && rec.g[i + 1].code == g.code + 10) y = rec.g[++i].d;
        if (i + 1 < rec.g.size() && rec.g[i + 1].code == g.code + 20) z = rec.g[++i].d;
        item.value = kv::vb::Variant(kv::vb::Array{g.d, y, z});
      } else if (g.kind == ValueKind::Double) {
        item.value = g.d;
      } else if (g.code == 1071) {
        item.value = static_cast<int32_t>(g.i);
      } else if (g.kind == ValueKind::Int16) {
        item.value = static_cast<int16_t>(g.i);
      } else {
        // Binary data (1004) and handles (1005) are hex digits, with no text in them to decode.
        item.value = g.code == 1004 || g.code == 1005 ? std::string(g.raw) : DecodeText(g.raw);
      }
      x.push_back(std::move(item));
    }
    return x;
  }

  std::string LayerName(std::string_view raw) {
    // Entities in a row often share a layer, so the last result is kept and raw texts are compared
    // before anything is decoded.
    if (raw != lastLayerRaw_) {
      lastLayerRaw_.assign(raw);
      lastLayer_ = DecodeText(raw);
      // A name that is empty or not a valid symbol name puts the entity on layer "0" instead of
      // having it refused.
      if (lastLayer_.empty() || !cad::IsValidSymbolName(lastLayer_)) lastLayer_ = "0";
    }
    return lastLayer_;
  }

  std::string LinetypeName(std::string_view raw) {
    std::string name = DecodeText(raw);
    if (name.empty()) return "ByLayer";
    // The LTYPE table may lack the name or come later, so a missing linetype is created on the
    // spot without a handle. One the model refuses becomes ByLayer.
    if (!doc_.Linetypes().Has(name)) {
      try {
        doc_.Linetypes().AddRaw(name, "");
      } catch (const kv::vb::Error&) {
        return "ByLayer";
      }
    }
    return name;
  }

  std::string StyleName(std::string_view raw) {
    std::string name = DecodeText(raw);
    if (name.empty()) return "Standard";
    // Works as in LinetypeName, with Standard as the fallback for an empty or refused name.
    if (!doc_.TextStyles().Has(name)) {
      try {
        doc_.TextStyles().AddRaw(name, "");
      } catch (const kv::vb::Error&) {
        return "Standard";
      }
    }
    return name;
  }

  std::string DimStyleName(std::string_view raw) {
    std::string name = DecodeText(raw);
    if (name.empty()) return "Standard";
    // Again an unknown name is added, so that the dimension or leader has a style to refer to.
    if (!doc_.DimStyles().Has(name)) {
      try {
        doc_.DimStyles().AddRaw(name, "");
      } catch (const kv::vb::Error&) {
        return "Standard";
      }
    }
    return name;
  }

  void ApplyCommon(cad::Entity& e, const Common& c, const Rec& rec) {
    e.SetLayer(LayerName(c.layer));
    // 0 to 257 is taken as it stands; other numbers become 256, ByLayer.
    e.SetColor(c.color >= 0 && c.color <= 257 ? c.color : 256);
    if (!c.ltype.empty()) e.SetLinetype(LinetypeName(c.ltype));
    if (c.ltscale > 0) e.SetLinetypeScale(c.ltscale);
    e.SetLineweight(c.lineweight);
    e.SetVisible(!c.invisible);
    if (c.xdata < rec.g.size()) {
      cad::XData x = XDataOf(rec, c.xdata);
      // Each application named in the xdata is registered if it is not yet, so that the data does
      // not refer to a name the drawing lacks.
      for (const auto& item : x)
        if (item.code == 1001) EnsureApp(item.value.AsString());
      e.SetRawXData(std::move(x));
    }
  }

  void EnsureApp(const std::string& name) {
    if (name.empty() || doc_.RegisteredApplications().Has(name)) return;
    try {
      doc_.RegisteredApplications().AddRaw(name, "");
    } catch (const kv::vb::Error&) {
    }
  }

  std::shared_ptr<cad::Entity> Append(cad::Block& b, std::shared_ptr<cad::Entity> e, std::uint64_t handle) {
    // A refused append (a handle in use, a layer the model refuses) leaves the entity free
    // for the next try.
    try {
      // The first try uses the handle of the file, the second passes 0 in its place, and the third
      // also moves the entity to layer "0". A refusal of the third goes on to the caller.
      return b.AppendEntity(e, handle);
    } catch (const kv::vb::Error&) {
    }
    try {
      return b.AppendEntity(e, std::uint64_t{0});
    } catch (const kv::vb::Error&) {
      e->SetLayer("0");
      return b.AppendEntity(e, std::uint64_t{0});
    }
  }

  // One entity record (and the records that belong to it) into a block.
  void Entity(Rec& rec, cad::Block& b, const Common* known = nullptr) {
    const Common c = known ? *known : CommonOf(rec);
    const std::string_view t = rec.type;
    std::shared_ptr<cad::Entity> e;
    try {
      // INSERT and POLYLINE read the records that follow them and append themselves to the block,
      // so there is nothing left to do here when they return.
      if (t == "INSERT") return Insert(rec, c, b);
      if (t == "POLYLINE") return Polyline(rec, c, b);
      e = Make(rec);
    } catch (const kv::vb::Error&) {
      e = nullptr;  // data the model refuses: keep the record as it is
    }
    // Make gives null for types without a class and for values outside what the model takes, such
    // as a circle of radius 0. Both end, like a refusal, as an opaque entity with its groups kept.
    if (!e) e = Opaque(rec);
    ApplyCommon(*e, c, rec);
    Append(b, e, c.handle);
  }

  std::shared_ptr<cad::Entity> Opaque(const Rec& rec) {
    // Keeps the groups before the xdata in their order, those inside 102 parts included. The xdata
    // is attached by ApplyCommon, as for other entities.
    auto o = std::make_shared<cad::OpaqueEntity>(std::string(rec.type));
    auto& groups = o->Groups();
    groups.reserve(rec.g.size());
    bool in102 = false;
    for (const Group& g : rec.g) {
      if (g.code == 102) in102 = !g.raw.empty() && g.raw[0] == '{';
      if (g.code >= 1000) break;  // xdata is the entity's own
      groups.push_back(Keep(g));
      if (in102) continue;
      // Style names used by the kept groups are noted, since nothing else about the entity is
      // interpreted. Groups inside a 102 part belong to an application and are not searched.
      if (g.code == 7) o->referencedTextStyles.push_back(DecodeText(g.raw));
      if (g.code == 3 && (rec.type == "MULTILEADER" || rec.type == "TOLERANCE"))
        o->referencedDimStyles.push_back(DecodeText(g.raw));
    }
    return o;
  }

  std::shared_ptr<cad::Entity> Make(const Rec& rec) {
    const std::string_view t = rec.type;
    if (t == "LINE") return LineOf(rec);
    if (t == "CIRCLE" || t == "ARC") return CircleOf(rec, t == "ARC");
    if (t == "ELLIPSE") return EllipseOf(rec);
    if (t == "POINT") return PointOf(rec);
    if (t == "LWPOLYLINE") return LwPolylineOf(rec);
    if (t == "TEXT" || t == "ATTDEF") return TextOf(rec, t == "ATTDEF");
    if (t == "MTEXT") return MTextOf(rec);
    if (t == "HATCH") return HatchOf(rec);
    if (t == "DIMENSION") return DimensionOf(rec);
    if (t == "LEADER") return LeaderOf(rec);
    return nullptr;
  }

  static void Coord(Point3& p, const Group& g, int base) {
    // With base 11 this takes 11, 21 and 31 and ignores the rest, so a caller can offer the same
    // group to several points in turn.
    if (g.code == base) p.x = g.d;
    else if (g.code == base + 10) p.y = g.d;
    else if (g.code == base + 20) p.z = g.d;
  }

  std::shared_ptr<cad::Entity> LineOf(const Rec& rec) {
    Point3 a, b;
    double thick = 0;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      Coord(a, g, 10);
      Coord(b, g, 11);
      if (g.code == 39) thick = g.d;
    }
    auto l = std::make_shared<cad::Line>(a, b);
    if (thick != 0) l->SetThickness(thick);
    return l;
  }

  std::shared_ptr<cad::Entity> CircleOf(const Rec& rec, bool arc) {
    Point3 c;
    double r = 0, s = 0, e = 0;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      Coord(c, g, 10);
      if (g.code == 40) r = g.d;
      else if (g.code == 50) s = Rad(g.d);
      else if (g.code == 51) e = Rad(g.d);
    }
    // Null, for a radius that is 0, negative or missing, makes Entity keep the record opaque.
    if (!(r > 0)) return nullptr;
    if (arc) return std::make_shared<cad::Arc>(c, r, s, e);
    return std::make_shared<cad::Circle>(c, r);
  }

  std::shared_ptr<cad::Entity> EllipseOf(const Rec& rec) {
    Point3 c, major;
    // Without 41 and 42 the ellipse is whole. Both are parameters in radians in the file, so no
    // Rad is applied, unlike the ellipse edges of a hatch.
    double ratio = 1, s = 0, e = 2 * detail::kPi;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      Coord(c, g, 10);
      Coord(major, g, 11);
      if (g.code == 40) ratio = g.d;
      else if (g.code == 41) s = g.d;
      else if (g.code == 42) e = g.d;
    }
    // The ratio must lie above 0 and reach at most 1, and the major axis needs some extent in x or
    // y; one that runs along z alone is kept opaque.
    if (!(ratio > 0 && ratio <= 1) || (major.x == 0 && major.y == 0)) return nullptr;
    auto el = std::make_shared<cad::Ellipse>(c, major, ratio);
    el->SetStartParameter(s);
    el->SetEndParameter(e);
    return el;
  }

  std::shared_ptr<cad::Entity> PointOf(const Rec& rec) {
    Point3 p;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      Coord(p, g, 10);
    }
    return std::make_shared<cad::PointEntity>(p);
  }

  std::shared_ptr<cad::Entity> LwPolylineOf(const Rec& rec) {
    std::vector<cad::PolyVertex> v;
    int flags = 0;
    double constWidth = 0, elevation = 0;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      switch (g.code) {
        case 70: flags = static_cast<int>(g.i); break;
        case 43: constWidth = g.d; break;
        case 38: elevation = g.d; break;
        // Group 10 starts a vertex, and the 20, 40, 41 and 42 after it belong to the vertex
        // started last. Before the first 10 they are ignored.
        case 10: v.push_back({}); v.back().point.x = g.d; break;
        case 20: if (!v.empty()) v.back().point.y = g.d; break;
        case 40: if (!v.empty()) v.back().startWidth = g.d; break;
        case 41: if (!v.empty()) v.back().endWidth = g.d; break;
        case 42: if (!v.empty()) v.back().bulge = g.d; break;
        default: break;
      }
    }
    if (v.empty()) return nullptr;
    auto p = std::make_shared<cad::LwPolyline>();
    // One elevation holds for all vertices. It is put in after the loop, so the place of group 38
    // in the record does not matter.
    for (auto& x : v) x.point.z = elevation;
    p->SetVertices(std::move(v));
    p->SetClosed((flags & 1) != 0);
    if (constWidth != 0) p->SetConstantWidth(constWidth);
    if (elevation != 0) p->SetElevation(elevation);
    return p;
  }

  // TEXT, ATTDEF and ATTRIB share their groups; 73 is the vertical alignment of TEXT only.
  template <class T>
  void FillText(T& t, const Rec& rec, bool attribute) {
    Point3 ins, align;
    bool hasAlign = false;
    int h = 0, v = 0;
    for (const Group& g : rec.g) {
      if (g.code >= 1000 || g.code == 101) break;  // embedded MTEXT of newer attributes
      switch (g.code) {
        case 1: t.SetTextString(DecodeText(g.raw)); break;
        case 40: if (g.d > 0) t.SetHeight(g.d); break;
        case 41: if (g.d > 0) t.SetScaleFactor(g.d); break;
        case 50: t.SetRotation(Rad(g.d)); break;
        case 51: t.SetObliqueAngle(Rad(g.d)); break;
        case 7: t.SetStyleName(StyleName(g.raw)); break;
        case 71: t.SetTextGenerationFlag(static_cast<int>(g.i)); break;
        case 72: h = static_cast<int>(g.i); break;
        case 73: if (!attribute) v = static_cast<int>(g.i); break;
        // In an attribute, 73 is the field length, which FillAttribute reads, so its vertical
        // alignment is taken from 74.
        case 74: if (attribute) v = static_cast<int>(g.i); break;
        case 39: t.SetThickness(g.d); break;
        case 11: hasAlign = true; align.x = g.d; break;
        case 21: align.y = g.d; break;
        case 31: align.z = g.d; break;
        default: Coord(ins, g, 10); break;
      }
    }
    // Alignments outside 0 to 5 across and 0 to 3 up fall back to 0.
    if (h < 0 || h > 5) h = 0;
    if (v < 0 || v > 3) v = 0;
    // Without a group 11 the alignment point is the insertion point, so both are defined when the
    // placement is set. This waits for the end of the loop because the groups may come in any
    // order.
    if (!hasAlign) align = ins;
    t.SetPlacementRaw(ins, align, h, v);
  }

  template <class T>
  void FillAttribute(T& a, const Rec& rec, bool definition) {
    for (const Group& g : rec.g) {
      if (g.code >= 1000 || g.code == 101) break;
      if (g.code == 2) a.SetTagString(TagOf(g.raw));
      else if (g.code == 3 && definition) prompt_ = DecodeText(g.raw);
      else if (g.code == 70) a.SetMode(static_cast<int>(g.i) & 15);
      else if (g.code == 73) a.SetFieldLength(static_cast<int>(g.i));
    }
  }

  static std::string TagOf(std::string_view raw) {
    // Blanks become underscores and an empty tag becomes a single one, so "PART NO" is stored as
    // "PART_NO" and a tag is never empty.
    std::string tag = DecodeText(raw);
    for (char& ch : tag)
      if (ch == ' ') ch = '_';
    return tag.empty() ? std::string("_") : tag;
  }

  std::shared_ptr<cad::Entity> TextOf(const Rec& rec, bool definition) {
    if (!definition) {
      auto t = std::make_shared<cad::Text>();
      FillText(*t, rec, false);
      return t;
    }
    auto a = std::make_shared<cad::AttributeDefinition>();
    // FillAttribute sets prompt_ only when there is a group 3, so the prompt of an earlier
    // definition must go first.
    prompt_.clear();
    FillText(*a, rec, true);
    FillAttribute(*a, rec, true);
    a->SetPromptString(prompt_);
    return a;
  }

  std::shared_ptr<cad::Entity> MTextOf(const Rec& rec) {
    auto m = std::make_shared<cad::MText>();
    std::string text;
    Point3 ins, dir;
    bool hasDir = false;
    for (const Group& g : rec.g) {
      if (g.code >= 1000 || g.code == 101) break;
      switch (g.code) {
        case 3: text.append(g.raw); break;
        case 1: text.append(g.raw); break;
        case 40: if (g.d > 0) m->SetHeight(g.d); break;
        case 41: if (g.d >= 0) m->SetWidth(g.d); break;
        case 71: if (g.i >= 1 && g.i <= 9) m->SetAttachmentPoint(static_cast<int>(g.i)); break;
        case 72: m->SetDrawingDirection(static_cast<int>(g.i)); break;
        case 7: m->SetStyleName(StyleName(g.raw)); break;
        case 50: m->SetRotation(Rad(g.d)); break;
        case 11: dir.x = g.d; hasDir = true; break;
        case 21: dir.y = g.d; break;
        case 44: if (g.d >= 0.25 && g.d <= 4) m->SetLineSpacingFactor(g.d); break;
        case 73: if (g.i == 1 || g.i == 2) m->SetLineSpacingStyle(static_cast<int>(g.i)); break;
        default: Coord(ins, g, 10); break;
      }
    }
    // A direction vector wins over the angle of group 50 wherever the two stand in the record: (0,
    // 1) gives a quarter turn. A zero vector has no direction and leaves the angle in force.
    if (hasDir && (dir.x != 0 || dir.y != 0)) m->SetRotation(std::atan2(dir.y, dir.x));
    m->SetInsertionPoint(ins);
    // Long text comes in pieces, which are joined as stored and decoded together, since an escape
    // sequence may be split between two of them.
    m->SetTextString(DecodeText(text));
    return m;
  }

  std::shared_ptr<cad::Entity> LeaderOf(const Rec& rec) {
    auto l = std::make_shared<cad::Leader>();
    std::vector<Point3> v;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      switch (g.code) {
        case 3: l->SetStyleName(DimStyleName(g.raw)); break;
        case 71: l->SetArrowheadOn(g.i != 0); break;
        case 10: v.push_back({g.d, 0, 0}); break;
        case 20: if (!v.empty()) v.back().y = g.d; break;
        case 30: if (!v.empty()) v.back().z = g.d; break;
        case 340: l->annotationHandle = HandleText0(g.h); break;
        default: break;
      }
    }
    // One point makes no leader line, so such a record stays opaque.
    if (v.size() < 2) return nullptr;
    l->SetVertices(std::move(v));
    return l;
  }

  std::shared_ptr<cad::Entity> DimensionOf(const Rec& rec) {
    int type = -1, flags = 0;
    for (const Group& g : rec.g)
      if (g.code == 70) {
        flags = static_cast<int>(g.i);
        // The low four bits are the type and the higher ones are flags. 165 is 128 + 32 + 5: type
        // 5, an angular dimension by three points, with bit 128 passed on below together with the
        // text position.
        type = flags & 15;
        break;
      }
    // Indexed by the type number, so the order of the entries must stay as it is.
    static const cad::EntityKind kinds[] = {
        cad::EntityKind::RotatedDimension, cad::EntityKind::AlignedDimension,
        cad::EntityKind::AngularDimension, cad::EntityKind::DiametricDimension,
        cad::EntityKind::RadialDimension, cad::EntityKind::Angular3PointDimension,
        cad::EntityKind::OrdinateDimension};
    if (type < 0 || type > 6) return nullptr;
    auto d = std::make_shared<cad::Dimension>(kinds[type]);
    Point3 text;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      Coord(d->defPoint, g, 10);
      Coord(text, g, 11);
      Coord(d->point13, g, 13);
      Coord(d->point14, g, 14);
      Coord(d->point15, g, 15);
      Coord(d->point16, g, 16);
      switch (g.code) {
        case 1: d->SetTextOverride(DecodeText(g.raw)); break;
        case 2: d->graphicBlockName = DecodeText(g.raw); break;
        case 3: d->SetStyleName(DimStyleName(g.raw)); break;
        case 40: d->leaderLength = g.d; break;
        case 50: d->rotation = Rad(g.d); break;
        case 53: d->SetTextRotation(Rad(g.d)); break;
        case 71: d->attachment = static_cast<int>(g.i); break;
        default: break;
      }
    }
    d->ordinateX = (flags & 64) != 0;
    d->SetTextPositionRaw(text, (flags & 128) != 0);
    // Finish needs all dimensions again once the text styles are known. By then they also have
    // their xdata, which ApplyCommon sets only after this method returns.
    dimensions_.push_back(d);
    return d;
  }

  std::shared_ptr<cad::Entity> HatchOf(const Rec& rec) {
    const auto& g = rec.g;
    std::size_t i = 0, n = g.size();
    while (i < n && !(g[i].code == 100 && g[i].raw == "AcDbHatch")) ++i;
    // Reading starts at the subclass marker, so that codes of the common part are not taken for
    // hatch data. Without a marker the whole record is read.
    if (i == n) i = 0;
    std::string name;
    int solid = 0, assoc = 0, style = 0, ptype = 1, dbl = 0;
    double angle = 0, scale = 1, elevation = 0;
    std::vector<cad::HatchLoop> loops;
    std::vector<cad::HatchPatternLine> lines;
    std::vector<Point3> seeds;
    auto at = [&](int code) { return i < n && g[i].code == code; };
    for (; i < n; ++i) {
      const Group& x = g[i];
      if (x.code >= 1000) break;
      switch (x.code) {
        case 2: name = DecodeText(x.raw); break;
        case 30: elevation = x.d; break;
        case 70: solid = static_cast<int>(x.i); break;
        case 71: assoc = static_cast<int>(x.i); break;
        case 75: style = static_cast<int>(x.i); break;
        case 76: ptype = static_cast<int>(x.i); break;
        case 52: angle = Rad(x.d); break;
        case 41: scale = x.d; break;
        case 77: dbl = static_cast<int>(x.i); break;
        case 91: {
          std::int64_t count = x.i;
          // The inner loops begin after the count and leave i one past the last group they used.
          // The --i at the end of the case makes up for the ++i of the outer loop, which would
          // otherwise skip a group. Cases 78 and 98 work the same way.
          ++i;
          // The count is only an upper limit. A path must also start with 92, so a count that is
          // too large ends where the data does.
          for (std::int64_t k = 0; k < count && at(92); ++k) {
            cad::HatchLoop loop;
            // A path that cannot be held gives up the whole hatch, which Entity then keeps opaque.
            if (!ReadLoop(g, i, loop)) return nullptr;
            loops.push_back(std::move(loop));
          }
          --i;
          break;
        }
        case 78: {
          std::int64_t count = x.i;
          ++i;
          for (std::int64_t k = 0; k < count && at(53); ++k) {
            cad::HatchPatternLine line;
            // The groups of a pattern line come in a fixed order. One that is missing leaves its
            // value at 0, and the next code is tried at the same place.
            line.angle = Rad(g[i++].d);
            if (at(43)) line.base.x = g[i++].d;
            if (at(44)) line.base.y = g[i++].d;
            if (at(45)) line.offset.x = g[i++].d;
            if (at(46)) line.offset.y = g[i++].d;
            std::int64_t dashes = at(79) ? g[i++].i : 0;
            for (std::int64_t q = 0; q < dashes && at(49); ++q) line.dashes.push_back(g[i++].d);
            lines.push_back(std::move(line));
          }
          --i;
          break;
        }
        case 98: {
          std::int64_t count = x.i;
          ++i;
          for (std::int64_t k = 0; k < count && at(10); ++k) {
            Point3 p{g[i++].d, 0, 0};
            if (at(20)) p.y = g[i++].d;
            seeds.push_back(p);
          }
          --i;
          break;
        }
        default: break;
      }
    }
    int modelType = ptype == 1 ? cad::acHatchPatternTypePreDefined
                    : ptype == 0 ? cad::acHatchPatternTypeUserDefined
                                 : cad::acHatchPatternTypeCustomDefined;
    // The solid flag overrules whatever name and pattern type the record gives.
    if (solid & 1) name = "SOLID", modelType = cad::acHatchPatternTypePreDefined;
    std::shared_ptr<cad::Hatch> h;
    try {
      // If the constructor refuses the pattern name for its type, the hatch is made again as a
      // custom pattern with the same name.
      h = std::make_shared<cad::Hatch>(modelType, name, assoc != 0);
    } catch (const kv::vb::Error&) {
      h = std::make_shared<cad::Hatch>(cad::acHatchPatternTypeCustomDefined, name, assoc != 0);
    }
    h->SetHatchStyle(style >= 0 && style <= 2 ? style : 0);
    h->SetElevation(elevation);
    h->SetPatternDouble(dbl != 0);
    h->SetLoops(std::move(loops));
    // A solid fill has no lines to keep. For the others a scale of 0 or less becomes 1.
    if (!h->IsSolid()) h->SetPatternLinesRaw(std::move(lines), angle, scale > 0 ? scale : 1.0);
    h->seedPoints = std::move(seeds);
    return h;
  }

  // One boundary path from group 92 on; false when it holds something the model cannot keep.
  static bool ReadLoop(const std::vector<Group>& g, std::size_t& i, cad::HatchLoop& loop) {
    // Expects i at the group 92 and leaves it after the last group that belongs to the path. On
    // false, i stands somewhere inside the path, so the caller must not read on.
    const std::size_t n = g.size();
    auto at = [&](int code) { return i < n && g[i].code == code; };
    loop.flags = static_cast<int>(g[i++].i);
    loop.outer = (loop.flags & 1) != 0 || (loop.flags & 16) != 0;
    // Bit 2 marks a path stored as a polyline: the bulge flag (72), the closed flag (73) and the
    // count (93), then the vertices. The same code 72 means the type of an edge in the other form
    // below. A missing 73 counts as closed.
    if (loop.flags & 2) {
      loop.isPolyline = true;
      bool bulges = at(72) && g[i++].i != 0;
      loop.closed = at(73) ? g[i++].i != 0 : true;
      std::int64_t count = at(93) ? g[i++].i : 0;
      for (std::int64_t k = 0; k < count && at(10); ++k) {
        cad::PolyVertex v;
        v.point.x = g[i++].d;
        if (at(20)) v.point.y = g[i++].d;
        if (bulges && at(42)) v.bulge = g[i++].d;
        loop.vertices.push_back(v);
      }
    } else {
      std::int64_t count = at(93) ? g[i++].i : 0;
      for (std::int64_t k = 0; k < count && at(72); ++k) {
        int type = static_cast<int>(g[i++].i);
        // Takes the next group only if it has the wanted code and gives 0 otherwise. The codes
        // must therefore be asked for in file order, which the comma expressions below keep
        // because they run from left to right.
        auto d = [&](int code) { return at(code) ? g[i++].d : 0.0; };
        if (type == 1) {
          cad::geom::LineSeg s;
          s.a.x = d(10), s.a.y = d(20), s.b.x = d(11), s.b.y = d(21);
          loop.edges.push_back(s);
        } else if (type == 2) {
          cad::geom::ArcSeg a;
          a.c.x = d(10), a.c.y = d(20), a.r = d(40);
          double s = d(50), e = d(51);
          bool ccw = !at(73) || g[i++].i != 0;
          // Stored angles of 30 and 90 in a clockwise arc become -90 and -30: swapped and negated,
          // they describe the same arc counter-clockwise.
          if (!ccw) std::swap(s, e), s = -s, e = -e;  // clockwise arcs store mirrored angles
          a.start = Rad(s), a.end = Rad(e);
          loop.edges.push_back(a);
        } else if (type == 3) {
          cad::geom::EllipseArc el;
          el.c.x = d(10), el.c.y = d(20), el.major.x = d(11), el.major.y = d(21), el.ratio = d(40);
          double s = d(50), e = d(51);
          bool ccw = !at(73) || g[i++].i != 0;
          if (!ccw) std::swap(s, e), s = -s, e = -e;
          // In a hatch edge the ellipse angles are degrees, so they go through Rad after the same
          // swap as for arcs.
          el.start = Rad(s), el.end = Rad(e);
          loop.edges.push_back(el);
        } else {
          return false;  // spline edges: the hatch stays as read
        }
      }
    }
    // The handles of the entities the path was made from, again limited by both the count and the
    // code.
    std::int64_t sources = at(97) ? g[i++].i : 0;
    for (std::int64_t k = 0; k < sources && at(330); ++k) loop.sourceHandles.push_back(HandleText0(g[i++].h));
    return true;
  }

  void Insert(Rec& rec, const Common& c, cad::Block& owner) {
    std::string name;
    Point3 ins;
    double xs = 1, ys = 1, zs = 1, rot = 0;
    int cols = 1, rows = 1;
    double cs = 0, rs = 0;
    bool follow = false;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      Coord(ins, g, 10);
      switch (g.code) {
        case 2: name = DecodeText(g.raw); break;
        case 41: xs = g.d; break;
        case 42: ys = g.d; break;
        case 43: zs = g.d; break;
        case 50: rot = Rad(g.d); break;
        case 66: follow = g.i != 0; break;
        case 70: cols = static_cast<int>(g.i); break;
        case 71: rows = static_cast<int>(g.i); break;
        case 44: cs = g.d; break;
        case 45: rs = g.d; break;
        default: break;
      }
    }
    // If the BLOCK comes later in the file, this makes an empty definition now and BlocksSection
    // fills it.
    std::shared_ptr<cad::Block> def = name.empty() ? nullptr : BlockNamed(name);
    std::shared_ptr<cad::Entity> e;
    std::shared_ptr<cad::BlockReference> ref;
    // A reference to a layout, one without a usable definition, or one with a scale factor of 0 is
    // kept opaque instead.
    if (def && !def->IsLayout() && xs != 0 && ys != 0 && zs != 0) {
      ref = std::make_shared<cad::BlockReference>();
      ref->SetDefinition(def);
      ref->SetInsertionPoint(ins);
      ref->SetXScaleFactor(xs);
      ref->SetYScaleFactor(ys);
      ref->SetZScaleFactor(zs);
      ref->SetRotation(rot);
      // Counts of 0 or less, which would leave nothing to show, become 1.
      ref->columnCount = cols > 0 ? cols : 1;
      ref->rowCount = rows > 0 ? rows : 1;
      ref->columnSpacing = cs;
      ref->rowSpacing = rs;
      e = ref;
    } else {
      e = Opaque(rec);
    }
    ApplyCommon(*e, c, rec);
    Append(owner, e, c.handle);
    // Only group 66 announces attributes. Without it the next record is none of this method's
    // business and stays with the caller.
    if (!follow) return;
    Rec next;
    while (src_.Next(next)) {
      if (next.type == "SEQEND") {
        Common s = CommonOf(next);
        if (ref) {
          if (s.handle) {
            ref->seqendHandle = s.handle;
            doc_.ReserveHandle(HandleText(s.handle));
          }
          ref->seqendLayer = LayerName(s.layer);
        }
        return;
      }
      if (next.type != "ATTRIB") {
        // The SEQEND is missing. The record belongs to someone else, so it goes back and the
        // insert ends here.
        src_.PushBack(next);
        return;
      }
      Common ac = CommonOf(next);
      if (!ref) continue;
      try {
        auto a = std::make_shared<cad::Attribute>();
        FillText(*a, next, true);
        FillAttribute(*a, next, false);
        ApplyCommon(*a, ac, next);
        try {
          // A refusal, for instance over the handle, leads to a second try with 0 in its place
          // before the attribute is given up.
          ref->AppendAttribute(a, ac.handle);
        } catch (const kv::vb::Error&) {
          ref->AppendAttribute(a, std::uint64_t{0});
        }
      } catch (const kv::vb::Error&) {
        // an attribute the model refuses is dropped with its value
      }
    }
  }

  void Polyline(Rec& rec, const Common& c, cad::Block& owner) {
    int flags = 0;
    double sw = 0, ew = 0, elevation = 0;
    for (const Group& g : rec.g) {
      if (g.code >= 1000) break;
      if (g.code == 70) flags = static_cast<int>(g.i);
      else if (g.code == 40) sw = g.d;
      else if (g.code == 41) ew = g.d;
      else if (g.code == 30) elevation = g.d;
    }
    // Bits 8, 16 and 64 mark 3D polylines, polygon meshes and polyface meshes. These are kept
    // opaque, with their vertices and SEQEND as trailing raw records.
    const bool plain2d = (flags & (8 | 16 | 64)) == 0;
    std::shared_ptr<cad::Entity> e;
    std::shared_ptr<cad::Polyline2d> pl;
    std::shared_ptr<cad::OpaqueEntity> opaque;
    if (plain2d) {
      e = pl = std::make_shared<cad::Polyline2d>();
    } else {
      e = Opaque(rec);
      opaque = std::static_pointer_cast<cad::OpaqueEntity>(e);
    }
    std::vector<cad::PolyVertex> verts;
    std::vector<std::uint64_t> vhandles;
    std::uint64_t seqend = 0;
    Rec next;
    while (src_.Next(next)) {
      if (next.type == "SEQEND") {
        Common s = CommonOf(next);
        if (opaque) opaque->trailing.push_back(Raw(next));
        else if (s.handle) seqend = s.handle, doc_.ReserveHandle(HandleText(seqend));
        break;
      }
      if (next.type != "VERTEX") {
        src_.PushBack(next);
        break;
      }
      if (opaque) {
        opaque->trailing.push_back(Raw(next));
        continue;
      }
      cad::PolyVertex v;
      // A vertex starts with the widths and elevation of the polyline, and its own groups replace
      // them where present.
      v.startWidth = sw, v.endWidth = ew, v.point.z = elevation;
      std::uint64_t vh = 0;
      int vflags = 0;
      for (const Group& g : next.g) {
        if (g.code >= 1000) break;
        Coord(v.point, g, 10);
        if (g.code == 40) v.startWidth = g.d;
        else if (g.code == 41) v.endWidth = g.d;
        else if (g.code == 42) v.bulge = g.d;
        else if (g.code == 5) vh = g.h;
        else if (g.code == 70) vflags = static_cast<int>(g.i);
      }
      if (vflags & 16) continue;  // spline frame control points are not drawn
      verts.push_back(v);
      // Runs parallel to verts, one entry for each vertex kept, with 0 where the file gives no
      // handle. The two must be filled together.
      vhandles.push_back(vh);
      if (vh) doc_.ReserveHandle(HandleText(vh));
    }
    if (pl) {
      // The return comes only after the vertices and the SEQEND were read, so nothing of this
      // polyline is left for the caller.
      if (verts.empty()) return;  // nothing to draw
      pl->SetVertices(std::move(verts));
      pl->SetClosed((flags & 1) != 0);
      if (elevation != 0) pl->SetElevation(elevation);
      pl->vertexHandles = std::move(vhandles);
      pl->seqendHandle = seqend;
    }
    ApplyCommon(*e, c, rec);
    Append(owner, e, c.handle);
  }

  // ---- objects --------------------------------------------------------------------------
  void Objects() {
    // Objects are not interpreted; each is kept as raw groups, with its handle reserved by Raw.
    Rec rec;
    while (src_.Next(rec) && rec.type != "ENDSEC") doc_.OpaqueObjects().push_back(Raw(rec));
  }

  void Finish() {
    // Runs at the EOF record, when every text style has been read. A handle that matches no style
    // leaves the dimension style without a DIMTXSTY from here.
    for (auto& [ds, h] : pendingDimTxsty_) {
      auto it = styleByHandle_.find(h);
      if (it != styleByHandle_.end()) ds->vars["DIMTXSTY"] = it->second;
    }
    // Dimension pictures are made anew on every save; the ones read are dropped.
    std::set<std::string> pictures;
    for (auto& d : dimensions_) {
      SplitDstyle(*d);
      // Only names starting with '*', such as "*D1", are generated ones and may go; a dimension
      // that names an ordinary block just loses the reference.
      if (!d->graphicBlockName.empty() && d->graphicBlockName[0] == '*') pictures.insert(d->graphicBlockName);
      d->graphicBlockName.clear();
    }
    for (const auto& name : pictures) {
      try {
        // The names were cleared on all dimensions before this loop. A picture block that is still
        // referenced elsewhere stays.
        if (auto b = doc_.GetBlocks().Find(name); b && !doc_.GetBlocks().IsReferenced(*b))
          doc_.GetBlocks().Remove(name);
      } catch (const kv::vb::Error&) {
      }
    }
  }

  // Moves the "ACAD" DSTYLE part of a dimension's xdata into its overrides.
  void SplitDstyle(cad::Dimension& d) {
    // The part looks like this: 1001 "ACAD", 1000 "DSTYLE", 1002 "{", then pairs of a 1070 with
    // the variable's code and an item with its value, and 1002 "}". The pairs become overrides,
    // and everything outside the braces is copied to rest.
    cad::XData x = d.RawXData();
    cad::XData rest;
    bool acad = false, changed = false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (x[i].code == 1001) acad = x[i].value.IsString() && x[i].value.AsString() == "ACAD";
      if (acad && detail::IsDstyleStart(x, i)) {
        changed = true;
        // i stands on "DSTYLE" and i + 1 on the opening brace, so the pairs start at i + 2.
        std::size_t k = i + 2;
        for (; k < x.size(); ++k) {
          if (x[k].code == 1002) break;
          if (x[k].code != 1070 || k + 1 >= x.size()) continue;
          int code = x[k].value.AsInteger();
          const cad::XDataItem& val = x[k + 1];
          // The value is stepped over as well. Many values are 1070 items themselves and would
          // otherwise be read as the next variable code.
          ++k;
          // The text style is given by handle and stored by name. A handle of an unknown style is
          // dropped.
          if (code == 340 && val.code == 1005) {
            std::uint64_t h = 0;
            if (ParseHandle(val.value.AsString(), h)) {
              auto it = styleByHandle_.find(h);
              if (it != styleByHandle_.end()) d.SetOverride("DIMTXSTY", it->second);
            }
            continue;
          }
          const cad::DimVarInfo* info = VarByCode(code);
          if (!info) continue;
          // A value the model refuses, or one of the wrong type, costs only this override and not
          // the rest of the list.
          try {
            if (info->kind == 'd') d.SetOverride(info->name, val.value.AsDouble());
            else if (info->kind == 'i') d.SetOverride(info->name, val.value.AsInteger());
            else d.SetOverride(info->name, val.value.AsString());
          } catch (const kv::vb::Error&) {
          }
        }
        // k is at the closing brace, or at the end if there is none, and the ++i of the loop moves
        // past it.
        i = k;  // past the closing "}"
        continue;
      }
      rest.push_back(x[i]);
    }
    // Without a DSTYLE part the xdata stays exactly as it was read.
    if (!changed) return;
    // Drop an "ACAD" part left empty.
    cad::XData out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // The heading is empty when nothing follows it or the next item opens another application.
      // Other "ACAD" data keeps its heading.
      if (rest[i].code == 1001 && rest[i].value.AsString() == "ACAD" &&
          (i + 1 == rest.size() || rest[i + 1].code == 1001))
        continue;
      out.push_back(rest[i]);
    }
    d.SetRawXData(std::move(out));
  }

  cad::Document& doc_;
  CheckedRecords src_;
  bool activeSeen_ = false;
  std::unordered_map<std::uint64_t, std::string> styleByHandle_;
  std::unordered_map<std::uint64_t, std::shared_ptr<cad::Block>> recordHandle_;
  std::unordered_map<int, const cad::DimVarInfo*> varByCode_;
  std::vector<std::pair<std::shared_ptr<cad::DimStyle>, std::uint64_t>> pendingDimTxsty_;
  std::vector<std::shared_ptr<cad::Dimension>> dimensions_;
  // Must differ from an empty text: a first entity with an empty layer name is then decoded and
  // gets "0", instead of the still empty lastLayer_.
  std::string lastLayerRaw_ = "\x01";
  std::string lastLayer_;
  std::string prompt_;
};

// $ACADVER and $DWGCODEPAGE from the raw header, which comes first when there is one (the
// values are ASCII).
struct HeaderFacts {
  std::string version, codepage;
  std::uint64_t handseed = 0;
};

// Reads the lines undecoded, since the encoding is what it is meant to find out. If the text does
// not open with a HEADER section, all fields stay empty. It leaves the source somewhere in the
// middle, so Read rewinds before building.
HeaderFacts ScanHeader(LineSource& lines) {
  HeaderFacts h;
  GroupReader r(lines);
  Group g;
  if (!r.Next(g) || !g.Is(0, "SECTION") || !r.Next(g) || !g.Is(2, "HEADER")) return h;
  std::string var;
  while (r.Next(g)) {
    // The next group 0 ends the header record, so nothing beyond it is read here.
    if (g.code == 0) break;
    if (g.code == 9) var = std::string(g.raw);
    else if (var == "$ACADVER" && h.version.empty()) h.version = std::string(g.raw);
    else if (var == "$DWGCODEPAGE" && h.codepage.empty()) h.codepage = std::string(g.raw);
    else if (var == "$HANDSEED") h.handseed = g.h;
  }
  return h;
}

std::string& DefaultCodePage() {
  // One value for the whole process, used for drawings before AC1021 that name no code page.
  static std::string page = "ANSI_936";
  return page;
}

// AC1021 (2007) and later store UTF-8; older releases the drawing's code page.
struct Encoding {
  bool utf8 = true;
  std::string codepage;
};

// A line of an AC1021+ file that is not UTF-8.
struct NotUtf8 {
  // A type of its own, not a kv::vb::Error, so that the many handlers in the builder that catch
  // what the model refuses let it through to Read.
  int line;
};

// Lines as UTF-8. Nothing is replaced: a line that does not decode stops the reading.
class DecodingLines : public LineSource {
 public:
  DecodingLines(LineSource& in, const Encoding& e) : in_(in), utf8_(e.utf8), codepage_(e.codepage) {
    if (!utf8_) decoder_.emplace(codepage_);
  }
  bool Next(std::string_view& line) override {
    if (!in_.Next(line)) return false;
    // The mark has to go before the line is decoded, because in a code page its three bytes would
    // be read as other characters.
    if (++line_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    ascii_ = in_.LastLineAscii();
    if (utf8_) {
      // Lines already known to be ASCII are valid UTF-8 as they are and skip the test.
      if (!ascii_ && !IsValidUtf8(line)) throw NotUtf8{line_};
      return true;
    }
    if (ascii_) return true;
    if (!decoder_->Decode(line, buf_))
      Fail(line_, "the text is not in the drawing's code page " + codepage_ + " (" + decoder_->Name() + ")");
    // The line now views buf_, which the next decoded line overwrites. That keeps to the rule of
    // LineSource that a line holds until the next call.
    line = buf_;
    return true;
  }
  void Rewind() override {
    in_.Rewind();
    // Counting starts over, so that line numbers in messages are right and the mark on the first
    // line is looked for again.
    line_ = 0;
  }

 private:
  LineSource& in_;
  bool utf8_;
  std::string codepage_;
  std::optional<CodePageDecoder> decoder_;
  std::string buf_;
  int line_ = 0;
};

// Decides the encoding, then builds the drawing while checking the text, in one pass over
// the lines (the header is scanned first). A refused file leaves the drawing empty again.
void Read(cad::Document& doc, LineSource& lines, std::size_t bytes) {
  try {
    const HeaderFacts head = ScanHeader(lines);
    const std::string& codepage = head.codepage;
    Encoding enc;
    // Compared as text, which follows the order of releases: "AC1015" comes before "AC1021". A
    // missing version is an empty text, comes before both, and leads to the code page.
    enc.utf8 = head.version >= "AC1021";
    enc.codepage = enc.utf8 ? codepage : codepage.empty() ? DefaultCodePage() : codepage;
    // Room for the entities up front: no entity is written in fewer than about 64 bytes, and
    // the handle seed says how many handles the file used.
    const std::size_t most = bytes / 64;
    // A file of 6400000 bytes gives a limit of 100000. A handle seed of 5000 then reserves 5000, a
    // seed far above the limit 100000, and no seed at all 50000. The limit keeps a seed unrelated
    // to the file's size from asking for too much memory.
    doc.ReserveEntities(head.handseed ? std::min<std::size_t>(head.handseed, most) : most / 2);
    // Runs twice at most: the second round reads by code page, where NotUtf8 is not thrown.
    for (;;) {
      // Needed in both rounds, after the header scan and after a first attempt that broke off.
      lines.Rewind();
      try {
        DecodingLines decoded(lines, enc);
        Builder(doc, decoded).Run();
        return;
      } catch (const NotUtf8& bad) {
        // The first attempt has already put entities and tables into the document, and the second
        // would add them again.
        doc.ResetContents();
        // Older Chinese programs write 2007 files in their code page.
        if (!enc.utf8 || codepage.empty())
          Fail(bad.line, "the text is not UTF-8, and the drawing names no code page ($DWGCODEPAGE) to read it in");
        enc = Encoding{false, codepage};
      }
    }
  } catch (const std::bad_alloc&) {
    doc.ResetContents();
    kv::vb::Raise(kv::vb::kErrOutOfMemory, "the drawing does not fit in memory");
  } catch (...) {
    doc.ResetContents();
    throw;
  }
}

}  // namespace

namespace detail {
// Expects i to be a valid index. The following item is looked at only after the test that there is
// one.
bool IsDstyleStart(const cad::XData& x, std::size_t i) {
  return x[i].code == 1000 && x[i].value.IsString() && x[i].value.AsString() == "DSTYLE" && i + 1 < x.size() &&
         x[i + 1].code == 1002 && x[i + 1].value.IsString() && x[i + 1].value.AsString() == "{";
}
}  // namespace detail

void SetDefaultCodePage(const std::string& dwgCodePage) {
  // An empty name brings back the built-in ANSI_936.
  DefaultCodePage() = dwgCodePage.empty() ? std::string("ANSI_936") : dwgCodePage;
}

const std::string& GetDefaultCodePage() { return DefaultCodePage(); }

void ReadString(cad::Document& doc, std::string_view text) {
  MemoryLines lines(text);
  Read(doc, lines, text.size());
}

void ReadFile(cad::Document& doc, const std::string& path) {
  std::error_code ec;
  // On some platforms fopen opens a directory without complaint, and the failure would come only
  // with the first read.
  if (!std::filesystem::is_regular_file(path, ec))
    throw kv::vb::Error(kv::vb::kErrFileNotFound, "找不到图形文件 " + path);
  try {
    FileLines lines(path);
    Read(doc, lines, static_cast<std::size_t>(std::filesystem::file_size(path, ec)));
  } catch (const kv::vb::Error& e) {
    // The inner message knows nothing of the file, so a new one with the path is raised under the
    // same number.
    if (e.Number() == kv::vb::kErrOutOfMemory)
      kv::vb::Raise(kv::vb::kErrOutOfMemory, "the drawing " + path + " does not fit in memory");
    if (e.Number() != kErrBadFile) throw;
    throw kv::vb::Error(e.Number(), path + ", " + e.Description());
  }
}

}  // namespace kv::dxf
