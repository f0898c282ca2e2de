/*
 * Saves a drawing model as DXF, to a string or to a file. A planning phase first finds the handles
 * in use, then decides which dictionaries, layouts and dimension picture blocks must be made; the
 * sections are written after it and look up those decisions. Records refer to each other by
 * handle, so the functions that hand out handles remember or claim what they gave. The header is
 * produced last, because it holds the handle seed, yet stands first in the output. For files the
 * body therefore goes through a temporary spool on disk and is copied behind the header before the
 * target is committed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/dxf/Detail.h"
#include "platform/dxf/Dxf.h"
#include "platform/dxf/GroupWriter.h"
#include "platform/dxf/Groups.h"
#include "platform/dxf/Text.h"
#include "platform/os/Replace.h"
#include "platform/vb/Error.h"

namespace kv::dxf {

namespace cad = kv::cad;
using cad::Point3;
using detail::kToDeg;
using detail::NameIs;

namespace {

using H = std::uint64_t;

// Within the range of numbers a file may hold (see kLargestNumber).
bool InRange(std::initializer_list<double> v) {
  // A NaN fails the comparison too, so it counts as out of range.
  return std::all_of(v.begin(), v.end(), [](double x) { return std::fabs(x) <= kLargestNumber; });
}
bool InRange(const Point3& p) { return InRange({p.x, p.y, p.z}); }

std::string Upper(std::string s) {
  // The cast matters: toupper is undefined for negative values, which bytes of UTF-8 text become
  // where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The picture of one dimension, drawn into its own anonymous block.
struct Picture {
  std::string name;
  // Handles of the BLOCK_RECORD, BLOCK and ENDBLK records, reserved by PlanPictures before
  // anything is written.
  H record = 0, begin = 0, end = 0;
  // Borrowed from the document, which has to stay unchanged during the save.
  const cad::Dimension* dim = nullptr;
};

// A LAYOUT object the writer makes for a layout block that has none.
struct NewLayout {
  H handle = 0;
  std::string name;
  const cad::Block* block = nullptr;
  // Tab position: 0 for model space, counting up from 1 for the other layouts made here.
  int order = 0;
};

// Writes one drawing once: the members collect the state of a single Run and are not reset, so a
// second save needs a new Writer. The body goes to out_ through w_, while Header fills headerOut_
// separately.
class Writer {
 public:
  // With a sink the body goes out in chunks of about a megabyte, so a large drawing is never
  // held twice in memory.
  Writer(const cad::Document& doc, std::string& header, std::string& body,
         std::function<void(std::string&)> sink = {})
      : doc_(doc), headerOut_(header), out_(body), w_(body), sink_(std::move(sink)) {}

  // The order is binding. CollectHandles has to come first, since New relies on its result; the
  // other planning steps must precede output, because tables already refer to layouts, plot styles
  // and picture blocks that are written in later sections.
  void Run() {
    CollectHandles();
    PlanReactors();
    PlanObjects();
    PlanPictures();
    Classes();
    Tables();
    BlocksSection();
    EntitiesSection();
    ObjectsSection();
    w_.Str(0, "EOF");
    // Passes on what is left since the last chunk. Without a sink the whole body stays in out_ for
    // the caller.
    if (sink_) sink_(out_), out_.clear();
    // Must follow everything else, because the sections above still draw new handles and the seed
    // has to lie beyond them.
    Header();
  }

 private:
  // ---- handles --------------------------------------------------------------------------
  // Handles the writer makes lie above every handle in use, so no set of used ones is needed.
  void Use(const std::string& h) {
    H v = 0;
    // Text that is no handle is ignored; the record it belongs to gets a new handle when it is
    // written.
    if (ParseHandle(h, v)) Use(v);
  }
  void Use(H h) { maxUsed_ = std::max(maxUsed_, h); }
  void UseGroups(const std::vector<cad::Group>& g) {
    for (const auto& x : g)
      if (x.code == 5) Use(x.value);
  }

  // Finds the highest handle the drawing uses and sets next_ beyond it. A place that holds handles
  // but is not visited here could later collide with one from New, so a new kind of kept record
  // needs a line in this method.
  void CollectHandles() {
    doc_.ForEachEntity([&](const cad::Entity& e) {
      maxUsed_ = std::max(maxUsed_, e.HandleValue());
      // SEQEND and VERTEX records are not entities of the model; their handles are plain fields of
      // the owner and have to be counted separately.
      if (e.Kind() == cad::EntityKind::BlockReference)
        Use(static_cast<const cad::BlockReference&>(e).seqendHandle);
      if (e.Kind() == cad::EntityKind::Polyline2d) {
        const auto& p = static_cast<const cad::Polyline2d&>(e);
        for (const auto& h : p.vertexHandles) Use(h);
        Use(p.seqendHandle);
      }
      // Records that follow an opaque entity, such as its sub-records, carry handles of their own.
      if (e.Kind() == cad::EntityKind::Opaque)
        for (const auto& t : static_cast<const cad::OpaqueEntity&>(e).trailing) UseGroups(t.groups);
    });
    for (const auto& b : doc_.GetBlocks()) {
      Use(b->Handle());
      Use(b->blockEntityHandle);
      Use(b->endblkHandle);
    }
    auto records = [&](const auto& table) {
      for (const auto& r : table) Use(r->Handle());
    };
    records(doc_.Layers());
    records(doc_.Linetypes());
    records(doc_.TextStyles());
    records(doc_.DimStyles());
    records(doc_.RegisteredApplications());
    for (const auto& o : doc_.OpaqueObjects()) UseGroups(o.groups);
    for (const auto& [t, list] : doc_.OpaqueTableRecords())
      for (const auto& o : list) UseGroups(o.groups);
    H seed = 0;
    ParseHandle(doc_.HandleSeed(), seed);
    // Stops before maxUsed_ + 1 could reach the top of the 64-bit range or wrap to 0.
    if (maxUsed_ >= ~H{0} - 1) kv::vb::Raise(kv::vb::kErrOverflow, "the drawing has no handles left for saving");
    // The stored seed counts when it is higher, so numbers the file had already passed are not
    // reused. With seed 2F and highest handle 30 the first new one is 31; an empty drawing without
    // a seed starts at 1.
    next_ = std::max<H>({seed, maxUsed_ + 1, 1});
  }

  // Boundary objects of associative hatches name their hatch as a reactor.
  void PlanReactors() {
    doc_.ForEachEntity([&](const cad::Entity& e) {
      if (e.Kind() != cad::EntityKind::Hatch || e.IsErased()) return;
      const auto& h = static_cast<const cad::Hatch&>(e);
      // Hatch applies the same test when it writes the source list, so the links in both
      // directions appear together or not at all.
      if (!Associative(h)) return;
      // OfEntity remembers a handle it has to make, so the reactor written now and the hatch
      // written later agree.
      H hh = OfEntity(e);
      for (const auto& loop : h.Loops())
        for (const auto& s : loop.sourceHandles)
          if (auto b = doc_.EntityByHandle(s)) reactors_[b.get()].push_back(hh);
    });
  }

  H New() {
    // The largest 64-bit value is not handed out, which keeps the increment from wrapping.
    if (next_ == ~H{0}) kv::vb::Raise(kv::vb::kErrOverflow, "the drawing has no handles left for saving");
    return next_++;
  }

  // Entities keep their handles: the model keeps them unique.
  H OfEntity(const cad::Entity& e) {
    // Zero means the entity has no handle yet. Of then makes one and stores it under the entity's
    // address, so later references get the same number.
    if (const H h = e.HandleValue()) return h;
    return Of(&e, std::string());
  }
  // A kept handle that no entity and nothing written before has.
  bool Claim(H h) {
    // Entities are checked through the document and not through taken_, since they keep their
    // handles without claiming them. The first claimant of a duplicated handle wins; later ones
    // are refused and get a new one from their caller.
    if (h == 0 || taken_.count(h) || doc_.EntityByHandle(h)) return false;
    taken_.insert(h);
    return true;
  }
  // The handle a record or block of the model is written with: its own unless missing or taken.
  H Of(const void* obj, const std::string& own) {
    // The first call fixes the handle and later ones repeat it, whatever order the sections ask
    // in. This is what keeps an owner link, a table record and a layout link to the same object
    // equal.
    auto it = of_.find(obj);
    if (it != of_.end()) return it->second;
    H h = 0;
    if (!ParseHandle(own, h) || !Claim(h)) h = New();
    of_[obj] = h;
    return h;
  }
  // A handle kept as text (SEQEND, VERTEX, BLOCK, kept records): its own when free, else new.
  H Fresh(const std::string& own) {
    H h = 0;
    // The result is not remembered: a second call with the same text finds the handle claimed and
    // returns another. Call it once for each record written, and use Of where others refer to the
    // record.
    return ParseHandle(own, h) ? Fresh(h) : New();
  }
  H Fresh(H own) { return Claim(own) ? own : New(); }

  // ---- header ---------------------------------------------------------------------------
  void Header() {
    GroupWriter w(headerOut_);
    w.Str(0, "SECTION");
    w.Str(2, "HEADER");
    w.Str(9, "$ACADVER");
    w.Str(1, "AC1021");
    w.Str(9, "$DWGCODEPAGE");
    w.Str(3, "ANSI_936");
    w.Str(9, "$HANDSEED");
    // One past next_, which is itself above the last handle New returned.
    w.Hex(5, next_ + 1);
    for (const auto& v : doc_.Vars().All()) {
      if (!v.saved) continue;
      const std::string name = Upper(v.name);
      // These three are written above with the values of this save; the drawing's own would repeat
      // them.
      if (name == "ACADVER" || name == "DWGCODEPAGE" || name == "HANDSEED") continue;
      // Each variable is built in a buffer of its own, so one that fails or has no value leaves no
      // "$NAME" line without a value behind.
      std::string buf;
      GroupWriter one(buf);
      try {
        switch (v.type) {
          case cad::VarType::Int16:
          case cad::VarType::Int32: one.Int(v.groupCode, v.value.AsLong()); break;
          case cad::VarType::Double: one.Dbl(v.groupCode, v.value.AsDouble()); break;
          case cad::VarType::String: one.Str(v.groupCode, v.value.AsString()); break;
          case cad::VarType::Handle: {
            H h = 0;
            // Continues with the next variable, not the next case; the buffer is dropped and
            // nothing is written.
            if (!ParseHandle(v.value.AsString(), h)) continue;
            one.Hex(v.groupCode, h);
            break;
          }
          case cad::VarType::Point2:
          case cad::VarType::Point3: {
            Point3 p = cad::PointFromVariant(v.value);
            if (name == "EXTMIN" || name == "EXTMAX")  // measured, and arcs reach past their points
              for (double* x : {&p.x, &p.y, &p.z}) *x = std::clamp(*x, -kLargestNumber, kLargestNumber);
            // A stored code outside 10 to 19 cannot start a point, so 10 is used.
            int code = v.groupCode >= 10 && v.groupCode <= 19 ? v.groupCode : 10;
            if (v.type == cad::VarType::Point2) one.Pt2(code, p.x, p.y);
            else one.Pt(code, p.x, p.y, p.z);
            break;
          }
          case cad::VarType::Raw:
            for (const auto& g : v.raw) one.Raw(g.code, g.value);
            break;
        }
      } catch (const kv::vb::Error& e) {
        // A number too large for the file stops the save, with the variable's name put in front of
        // the message; other conversion errors drop just this variable.
        if (e.Number() == kv::vb::kErrOverflow) throw kv::vb::Error(e.Number(), "$" + name + ": " + e.Description());
        continue;  // a value that has no file form is left out
      }
      if (buf.empty()) continue;
      w.Str(9, "$" + name);
      headerOut_ += buf;
    }
    w.Str(0, "ENDSEC");
  }

  void Classes() {
    w_.Str(0, "SECTION");
    w_.Str(2, "CLASSES");
    for (const auto& c : doc_.RawClasses()) {
      w_.Str(0, "CLASS");
      for (const auto& g : c.groups) w_.Raw(g.code, g.value);
    }
    w_.Str(0, "ENDSEC");
  }

  // ---- objects plan ---------------------------------------------------------------------
  static std::string GroupValue(const cad::RawObject& o, int code) {
    // Gives the first group with the code, or an empty string when there is none, which the
    // callers then fail to parse as a handle.
    for (const auto& g : o.groups)
      if (g.code == code) return g.value;
    return {};
  }
  static std::vector<std::pair<std::string, std::string>> Entries(const cad::RawObject& o) {
    std::vector<std::pair<std::string, std::string>> out;
    // A dictionary entry is a name (3) followed directly by a handle (350 or 360). The groups 3
    // "ACAD_GROUP", 350 "D" give the pair ACAD_GROUP and D; a name with something else behind it
    // is passed over. Names are decoded because raw groups hold them as stored.
    for (std::size_t i = 0; i + 1 < o.groups.size(); ++i)
      if (o.groups[i].code == 3 && (o.groups[i + 1].code == 350 || o.groups[i + 1].code == 360))
        out.emplace_back(DecodeText(o.groups[i].value), o.groups[i + 1].value);
    return out;
  }
  const cad::RawObject* RawByHandle(const std::string& h) const {
    H v = 0;
    if (!ParseHandle(h, v)) return nullptr;
    // Filled by the first loop of PlanObjects, so this lookup finds nothing before that loop has
    // run.
    auto it = rawIndex_.find(v);
    return it == rawIndex_.end() ? nullptr : &doc_.OpaqueObjects()[it->second];
  }

  // Decides which objects of the file are kept and which must be added. Handles for additions are
  // drawn here, and rootAdd_ collects the entries the root dictionary needs for them;
  // ObjectsSection does the writing.
  void PlanObjects() {
    const auto& raws = doc_.OpaqueObjects();
    for (std::size_t i = 0; i < raws.size(); ++i) {
      H h = 0;
      if (ParseHandle(GroupValue(raws[i], 5), h)) rawIndex_[h] = i;
      // The root is the first dictionary whose owner is 0; root_ stays -1 if the file has none.
      if (root_ < 0 && raws[i].type == "DICTIONARY" && GroupValue(raws[i], 330) == "0") root_ = static_cast<int>(i);
    }
    std::vector<std::pair<std::string, std::string>> entries;
    if (root_ >= 0) {
      entries = Entries(raws[root_]);
      ParseHandle(GroupValue(raws[root_], 5), rootHandle_);
    }
    if (!rootHandle_) rootHandle_ = New();
    auto kept = [&](const char* name) -> const cad::RawObject* {
      for (const auto& [n, h] : entries)
        if (n == name) return RawByHandle(h);
      return nullptr;
    };
    // A nonzero groupDict_ later tells ObjectsSection to write an empty group dictionary; zero
    // means the file's own is kept.
    if (!kept("ACAD_GROUP")) groupDict_ = New(), rootAdd_.emplace_back("ACAD_GROUP", groupDict_);
    if (const cad::RawObject* ps = kept("ACAD_PLOTSTYLENAME")) {
      // Layers point to the "Normal" plot style. If the kept dictionary has no such entry,
      // plotNormal_ stays 0 and the layers are written without the link.
      for (const auto& [n, h] : Entries(*ps))
        if (NameIs(n, "Normal")) ParseHandle(h, plotNormal_);
    } else {
      plotDict_ = New(), plotNormal_ = New();
      rootAdd_.emplace_back("ACAD_PLOTSTYLENAME", plotDict_);
    }
    // Layouts: keep the file's, make the missing ones for model and paper space.
    const cad::RawObject* layoutDict = kept("ACAD_LAYOUT");
    if (layoutDict) ParseHandle(GroupValue(*layoutDict, 5), layoutDict_);
    else layoutDict_ = New(), newLayoutDict_ = true, rootAdd_.emplace_back("ACAD_LAYOUT", layoutDict_);
    // With one model space and two paper spaces that lack layouts, the results are "Model" at 0,
    // "Layout1" at 1 and "Layout2" at 2.
    int order = 1;
    for (const auto& b : doc_.GetBlocks()) {
      const cad::RawObject* lay = RawByHandle(b->layoutHandle);
      // A layout is kept just when the file's layout dictionary, the object and its type are all
      // there. The link is stored both ways: the block record needs the layout's handle, and
      // KeptLayout needs the block.
      if (layoutDict && lay && lay->type == "LAYOUT") {
        H h = 0;
        ParseHandle(b->layoutHandle, h);
        layoutOf_[b.get()] = h;
        layoutBlock_[h] = b.get();
        continue;
      }
      if (!b->IsLayout()) continue;
      NewLayout nl;
      nl.handle = New();
      nl.block = b.get();
      nl.name = b->IsModelSpace() ? "Model" : "Layout" + std::to_string(order);
      nl.order = b->IsModelSpace() ? 0 : order++;
      layoutOf_[b.get()] = nl.handle;
      newLayouts_.push_back(nl);
    }
  }

  // Gives every dimension in the blocks a picture block of its own, with name and handles fixed
  // now. The BLOCK_RECORD table has to count and name these blocks before a dimension is written.
  void PlanPictures() {
    std::set<std::string> names;
    for (const auto& b : doc_.GetBlocks()) names.insert(Upper(b->Name()));
    int n = 1;
    for (const auto& b : doc_.GetBlocks())
      for (const auto& e : *b)
        if (cad::IsDimension(e->Kind())) {
          Picture p;
          // The counter runs on across dimensions, so new names cannot clash among themselves, and
          // the set rules out names of the drawing. With *D1 and *D3 present, the first two
          // dimensions get *D2 and *D4.
          do p.name = "*D" + std::to_string(n++);
          while (names.count(Upper(p.name)));
          p.dim = static_cast<const cad::Dimension*>(e.get());
          p.record = New(), p.begin = New(), p.end = New();
          // An index and not a pointer, because pictures_ may move its elements as it grows.
          pictureOf_[p.dim] = pictures_.size();
          pictures_.push_back(p);
        }
  }

  // ---- tables ---------------------------------------------------------------------------
  H BeginTable(const char* name, int count) {
    // The count goes out ahead of the records, so callers work it out first. The returned handle
    // is the owner for the records that follow, and the caller closes the table with EndTable.
    H h = New();
    w_.Str(0, "TABLE");
    w_.Str(2, name);
    w_.Hex(5, h);
    w_.Str(330, "0");
    w_.Str(100, "AcDbSymbolTable");
    w_.Int(70, count);
    return h;
  }
  void EndTable() { w_.Str(0, "ENDTAB"); }

  void RecordHead(const char* type, const char* subclass, H h, H table, const std::string& name, int flags,
                  int handleCode = 5) {
    w_.Str(0, type);
    w_.Hex(handleCode, h);
    w_.Hex(330, table);
    w_.Str(100, "AcDbSymbolTableRecord");
    w_.Str(100, subclass);
    w_.Str(2, name);
    w_.Int(70, flags);
  }

  void Extras(const std::vector<cad::Group>& g) {
    // Groups that were kept from the file without being modelled, written back unchanged and in
    // their order.
    for (const auto& x : g) w_.Raw(x.code, x.value);
  }

  // A raw record of the file, with its handle and owner made valid here.
  void RawRecord(const cad::RawObject& o, H owner) {
    w_.Str(0, o.type);
    bool handle = false, ownerDone = false;
    int depth = 0;
    for (const auto& g : o.groups) {
      // Counts the nesting of 102 groups: "{ACAD_REACTORS" opens one and "}" closes it. A 330
      // inside such a group is a reactor or dictionary link and not the owner.
      if (g.code == 102) depth += !g.value.empty() && g.value[0] == '{' ? 1 : -1;
      if ((g.code == 5 || g.code == 105) && !handle) {
        handle = true;
        w_.Hex(g.code, Fresh(g.value));
        continue;
      }
      // The first 330 outside a 102 group is taken as the owner. An owner of 0 turns the
      // replacement off, and the stored link goes out as it was; ObjectsSection uses that for kept
      // objects.
      if (g.code == 330 && depth == 0 && !ownerDone && owner) {
        ownerDone = true;
        w_.Hex(330, owner);
        continue;
      }
      w_.Raw(g.code, g.value);
    }
  }

  void Tables() {
    w_.Str(0, "SECTION");
    w_.Str(2, "TABLES");
    const auto& opaque = doc_.OpaqueTableRecords();
    auto kept = [&](const char* t) -> const std::vector<cad::RawObject>* {
      auto it = opaque.find(t);
      return it == opaque.end() ? nullptr : &it->second;
    };
    // Has to match the number of RawRecord calls in the table, since BeginTable writes it as part
    // of the count.
    auto keptCount = [&](const char* t) { return kept(t) ? static_cast<int>(kept(t)->size()) : 0; };

    // VPORT: the active viewport shows the model's view.
    {
      H t = BeginTable("VPORT", 1 + keptCount("VPORT"));
      RecordHead("VPORT", "AcDbViewportTableRecord", New(), t, "*Active", 0);
      // A view the file could not hold falls back to the origin, and a height that is zero,
      // negative or too large to 297, so an odd view does not stop the save.
      Point3 c = InRange(doc_.ViewCenter()) ? doc_.ViewCenter() : Point3{};
      double height = doc_.ViewHeight() > 0 && InRange({doc_.ViewHeight()}) ? doc_.ViewHeight() : 297.0;
      w_.Pt2(10, 0, 0);
      w_.Pt2(11, 1, 1);
      w_.Pt2(12, c.x, c.y);
      w_.Pt2(13, 0, 0);
      w_.Pt2(14, 10, 10);
      w_.Pt2(15, 10, 10);
      w_.Pt(16, 0, 0, 1);
      w_.Pt(17, 0, 0, 0);
      w_.Dbl(40, height);
      w_.Dbl(41, 1.4142);
      w_.Dbl(42, 50);
      w_.Dbl(43, 0);
      w_.Dbl(44, 0);
      w_.Dbl(50, 0);
      w_.Dbl(51, 0);
      w_.Int(71, 0);
      w_.Int(72, 1000);
      w_.Int(73, 1);
      w_.Int(74, 3);
      w_.Int(75, 0);
      w_.Int(76, 0);
      w_.Int(77, 0);
      w_.Int(78, 0);
      if (auto* k = kept("VPORT"))
        for (const auto& o : *k) RawRecord(o, t);
      EndTable();
    }
    // LTYPE
    {
      const auto& lts = doc_.Linetypes().Records();
      H t = BeginTable("LTYPE", static_cast<int>(lts.size()));
      for (const auto& lt : lts) {
        RecordHead("LTYPE", "AcDbLinetypeTableRecord", Of(lt.get(), lt->Handle()), t, lt->Name(), lt->flags);
        w_.Str(3, lt->Description);
        w_.Int(72, 65);
        double total = 0;
        // Extra groups already contain the dash elements (49) along with their further data. The
        // elements are then counted there and written by Extras; writing the pattern as well would
        // double them.
        if (!lt->extraGroups.empty()) {
          int n = 0;
          for (const auto& g : lt->extraGroups)
            if (g.code == 49) ++n;
          for (double d : lt->pattern) total += std::abs(d);
          w_.Int(73, n);
          w_.Dbl(40, std::min(total, kLargestNumber));
          Extras(lt->extraGroups);
        } else {
          for (double d : lt->pattern) total += std::abs(d);
          w_.Int(73, static_cast<int>(lt->pattern.size()));
          // Dashes are positive and gaps negative, so the length sums absolute values: 12.7 and
          // -6.35 give 19.05. The cap covers a sum beyond the file's range although its parts lie
          // within it.
          w_.Dbl(40, std::min(total, kLargestNumber));
          for (double d : lt->pattern) {
            w_.Dbl(49, d);
            w_.Int(74, 0);
          }
        }
        XData(lt->xdata);
      }
      EndTable();
    }
    // LAYER
    {
      const auto& layers = doc_.Layers().Records();
      H t = BeginTable("LAYER", static_cast<int>(layers.size()));
      for (const auto& l : layers) {
        // Bits 1 and 4 are taken from the present frozen and locked state, the others kept as
        // stored. Stored flags of 69 on a layer now thawed but locked give 64 + 4 = 68.
        int flags = (l->flags & ~5) | (l->Freeze() ? 1 : 0) | (l->Lock() ? 4 : 0);
        RecordHead("LAYER", "AcDbLayerTableRecord", Of(l.get(), l->Handle()), t, l->Name(), flags);
        // A negative colour marks a layer that is off: colour 7 becomes -7.
        w_.Int(62, l->LayerOn() ? l->Color() : -l->Color());
        w_.Str(6, l->Linetype());
        // Plotting is the default, so 290 appears just to switch it off. DEFPOINTS is forced to be
        // non-plotting whatever the model says.
        if (!l->Plottable() || NameIs(l->Name(), "DEFPOINTS")) w_.Int(290, 0);
        w_.Int(370, l->Lineweight());
        if (plotNormal_) w_.Hex(390, plotNormal_);
        Extras(l->extraGroups);
        XData(l->xdata);
      }
      EndTable();
    }
    // STYLE
    {
      const auto& styles = doc_.TextStyles().Records();
      H t = BeginTable("STYLE", static_cast<int>(styles.size()) + keptCount("STYLE"));
      for (const auto& s : styles) {
        RecordHead("STYLE", "AcDbTextStyleTableRecord", Of(s.get(), s->Handle()), t, s->Name(), s->flags);
        w_.Dbl(40, s->Height);
        // A width factor or last height that is not positive is replaced by a usable default.
        w_.Dbl(41, s->Width > 0 ? s->Width : 1.0);
        w_.Dbl(50, s->ObliqueAngle * kToDeg);
        w_.Int(71, s->TextGenerationFlag);
        w_.Dbl(42, s->LastHeight > 0 ? s->LastHeight : 2.5);
        w_.Str(3, s->fontFile);
        w_.Str(4, s->BigFontFile);
        Extras(s->extraGroups);
        XData(s->xdata);
      }
      if (auto* k = kept("STYLE"))
        for (const auto& o : *k) RawRecord(o, t);
      EndTable();
    }
    // Both tables are written even when nothing was kept for them, with a count of 0.
    for (const char* name : {"VIEW", "UCS"}) {
      H t = BeginTable(name, keptCount(name));
      if (auto* k = kept(name))
        for (const auto& o : *k) RawRecord(o, t);
      EndTable();
    }
    // APPID: every application with extended data anywhere must be registered.
    {
      std::vector<std::string> apps;
      std::set<std::string> known;
      for (const auto& a : doc_.RegisteredApplications()) known.insert(Upper(a->Name()));
      auto note = [&](const cad::XData& x) {
        for (const auto& i : x)
          if (i.code == 1001 && i.value.IsString()) {
            std::string n = i.value.AsString();
            // The set compares upper-case names, so "MyApp" and "MYAPP" are registered once, under
            // the spelling met first. Names the drawing already registers are in the set from the
            // start.
            if (!n.empty() && known.insert(Upper(n)).second) apps.push_back(n);
          }
      };
      doc_.ForEachEntity([&](const cad::Entity& e) { note(e.RawXData()); });
      for (const auto& b : doc_.GetBlocks()) note(b->xdataRaw);
      // Dimension writes its style overrides under "ACAD" by itself, so that name is needed even
      // if no data read from the model uses it.
      if (known.insert("ACAD").second) apps.insert(apps.begin(), "ACAD");
      const auto& regs = doc_.RegisteredApplications().Records();
      H t = BeginTable("APPID", static_cast<int>(regs.size() + apps.size()));
      for (const auto& a : regs) {
        RecordHead("APPID", "AcDbRegAppTableRecord", Of(a.get(), a->Handle()), t, a->Name(), a->flags);
        Extras(a->extraGroups);
        XData(a->xdata);
      }
      for (const auto& n : apps) RecordHead("APPID", "AcDbRegAppTableRecord", New(), t, n, 0);
      EndTable();
    }
    // DIMSTYLE
    {
      const auto& styles = doc_.DimStyles().Records();
      H t = BeginTable("DIMSTYLE", static_cast<int>(styles.size()));
      w_.Str(100, "AcDbDimStyleTable");
      w_.Int(71, 0);
      for (const auto& s : styles) {
        // DIMSTYLE records carry their handle under 105 instead of 5, hence the last argument.
        RecordHead("DIMSTYLE", "AcDbDimStyleTableRecord", Of(s.get(), s->Handle()), t, s->Name(), s->flags, 105);
        for (const auto& [name, value] : s->vars) DimVar(name, value);
        Extras(s->extraGroups);
        XData(s->xdata);
      }
      EndTable();
    }
    // BLOCK_RECORD
    {
      const auto& blocks = doc_.GetBlocks().Items();
      // Drawing blocks and dimension pictures share this table, so both count.
      H t = BeginTable("BLOCK_RECORD", static_cast<int>(blocks.size() + pictures_.size()));
      for (const auto& b : blocks) {
        RecordHead("BLOCK_RECORD", "AcDbBlockTableRecord", Of(b.get(), b->Handle()), t, b->Name(), 0);
        // RecordHead wrote 70 0 for the units; the layout link follows.
        auto it = layoutOf_.find(b.get());
        // Links the block to its layout, whether kept or made by PlanObjects; a handle of 0 means
        // the block is no layout.
        if (it != layoutOf_.end()) w_.Hex(340, it->second);
        else w_.Str(340, "0");
        Extras(b->extraRecordGroups);
        XData(b->xdataRaw);
      }
      for (const auto& p : pictures_) {
        RecordHead("BLOCK_RECORD", "AcDbBlockTableRecord", p.record, t, p.name, 0);
        w_.Str(340, "0");
      }
      EndTable();
    }
    w_.Str(0, "ENDSEC");
  }

  // One dimension variable as a DIMSTYLE group or a DSTYLE xdata pair.
  void DimVar(const std::string& name, const kv::vb::Variant& value) {
    const cad::DimVarInfo* info = cad::FindDimVariable(name);
    if (!info) return;
    try {
      if (std::string_view(info->name) == "DIMTXSTY") {
        // The model holds the text style by name but the file wants its handle. A name without a
        // matching style leaves the variable out.
        auto st = doc_.TextStyles().Find(value.AsString());
        if (st) w_.Hex(340, Of(st.get(), st->Handle()));
        return;
      }
      if (info->kind == 'd') w_.Dbl(info->groupCode, value.AsDouble());
      else if (info->kind == 'i') w_.Int(info->groupCode, value.AsInteger());
      else w_.Str(info->groupCode, value.AsString());
    } catch (const kv::vb::Error& e) {
      // A double beyond the file's range stops the save. Other failures, such as a value that does
      // not convert, lose just this variable.
      if (e.Number() == kv::vb::kErrOverflow && info->kind == 'd') throw;
    }
  }

  // Writes extended data by the type its group code implies. Items with codes outside the ranges
  // handled here are left out, as are values that do not convert; a number out of range is passed
  // on to the caller as an error.
  void XData(const cad::XData& x) {
    for (const auto& i : x) {
      try {
        if (i.code >= 1010 && i.code <= 1013) {
          Point3 p = cad::PointFromVariant(i.value);
          w_.Pt(i.code, p.x, p.y, p.z);
        } else if (i.code >= 1040 && i.code <= 1042) {
          w_.Dbl(i.code, i.value.AsDouble());
        } else if (i.code == 1070) {
          w_.Int(i.code, i.value.AsInteger());
        } else if (i.code == 1071) {
          w_.Int(i.code, i.value.AsLong());
        } else if (i.code == 1002) {
          // This code can hold nothing but a brace, so whatever is not "}" is written as an
          // opening one.
          w_.Str(i.code, i.value.AsString() == "}" ? "}" : "{");
        } else if (i.code == 1004 || i.code == 1005) {
          std::string s = i.value.AsString();
          // Handles and binary chunks must be hexadecimal. Other content becomes the null handle 0
          // for 1005 and an empty chunk for 1004.
          if (s.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) s = i.code == 1005 ? "0" : "";
          w_.Raw(i.code, s);
        } else if (i.code >= 1000 && i.code <= 1009) {
          w_.Str(i.code, i.value.AsString());
        }
      } catch (const kv::vb::Error& e) {
        if (e.Number() == kv::vb::kErrOverflow) throw;
      }
    }
  }

  // ---- blocks ---------------------------------------------------------------------------
  void BlocksSection() {
    w_.Str(0, "SECTION");
    w_.Str(2, "BLOCKS");
    for (const auto& b : doc_.GetBlocks()) {
      H rec = Of(b.get(), b->Handle());
      bool paper = b->IsPaperSpace();
      // Bit 2 says that the block has attribute definitions. It is cleared and set again from the
      // present contents, so a block whose last definition was removed does not keep it; bit 1 is
      // added for anonymous names that start with '*'.
      int flags = b->flags & ~2;
      if (!b->IsLayout() && !b->Name().empty() && b->Name()[0] == '*') flags |= 1;
      for (const auto& e : *b)
        if (e->Kind() == cad::EntityKind::AttributeDefinition) flags |= 2;
      w_.Str(0, "BLOCK");
      w_.Hex(5, Fresh(b->blockEntityHandle));
      w_.Hex(330, rec);
      w_.Str(100, "AcDbEntity");
      if (paper) w_.Int(67, 1);
      w_.Str(8, b->layer.empty() ? "0" : b->layer);
      w_.Str(100, "AcDbBlockBegin");
      w_.Str(2, b->Name());
      w_.Int(70, b->IsLayout() ? 0 : flags);
      Point3 o = b->Origin();
      w_.Pt(10, o.x, o.y, o.z);
      w_.Str(3, b->Name());
      w_.Str(1, b->xrefPath);
      if (!b->Comments.empty()) w_.Str(4, b->Comments);
      // Contents of ordinary blocks stand between BLOCK and ENDBLK; those of model and paper space
      // are written by EntitiesSection.
      if (!b->IsLayout())
        for (const auto& e : *b) Entity(*e, rec, false);
      w_.Str(0, "ENDBLK");
      w_.Hex(5, Fresh(b->endblkHandle));
      w_.Hex(330, rec);
      w_.Str(100, "AcDbEntity");
      if (paper) w_.Int(67, 1);
      w_.Str(8, b->layer.empty() ? "0" : b->layer);
      w_.Str(100, "AcDbBlockEnd");
    }
    for (const auto& p : pictures_) PictureBlock(p);
    w_.Str(0, "ENDSEC");
  }

  void EntitiesSection() {
    w_.Str(0, "SECTION");
    w_.Str(2, "ENTITIES");
    auto ms = doc_.ModelSpace();
    auto ps = doc_.PaperSpace();
    // The same handles as in the BLOCK_RECORD table, because Of remembers them; they own the
    // entities.
    H m = Of(ms.get(), ms->Handle());
    for (const auto& e : *ms) Entity(*e, m, false);
    H p = Of(ps.get(), ps->Handle());
    // The last argument adds 67 = 1, which tells paper space entities from those of the model.
    for (const auto& e : *ps) Entity(*e, p, true);
    w_.Str(0, "ENDSEC");
  }

  // ---- entities -------------------------------------------------------------------------
  void Head(const char* type, const cad::Entity& e, H handle, H owner, bool paper, const char* subclass) {
    w_.Str(0, type);
    w_.Hex(5, handle);
    // Set by PlanReactors for the boundaries of associative hatches; the group names the hatches
    // that depend on this entity.
    auto r = reactors_.find(&e);
    if (r != reactors_.end()) {
      w_.Str(102, "{ACAD_REACTORS");
      for (H h : r->second) w_.Hex(330, h);
      w_.Str(102, "}");
    }
    w_.Hex(330, owner);
    w_.Str(100, "AcDbEntity");
    if (paper) w_.Int(67, 1);
    w_.Str(8, e.Layer().empty() ? "0" : e.Layer());
    // From here on, properties equal to the format's default are omitted: linetype ByLayer, colour
    // 256, lineweight -1, linetype scale 1 and visible.
    if (!NameIs(e.Linetype(), "ByLayer") && !e.Linetype().empty()) w_.Str(6, e.Linetype());
    if (e.Color() != 256) w_.Int(62, e.Color());
    if (e.Lineweight() != -1) w_.Int(370, e.Lineweight());
    if (e.LinetypeScale() != 1.0) w_.Dbl(48, e.LinetypeScale());
    if (!e.Visible()) w_.Int(60, 1);
    if (subclass) w_.Str(100, subclass);
  }

  void P3(int code, const Point3& p) { w_.Pt(code, p.x, p.y, p.z); }

  void Entity(const cad::Entity& e, H owner, bool paper) {
    if (e.IsErased()) return;
    // The buffer is emptied between entities, so a chunk may pass one MiB by the size of the last
    // one. w_ writes into the same string, which must therefore be cleared and not replaced.
    if (sink_ && out_.size() >= (std::size_t{1} << 20)) sink_(out_), out_.clear();
    H h = OfEntity(e);
    try {
      EntityBody(e, h, owner, paper);
    } catch (const kv::vb::Error& err) {
      if (err.Number() != kv::vb::kErrOverflow) throw;
      // The user must learn which object cannot be saved.
      throw kv::vb::Error(err.Number(), std::string(DxfTypeOf(e)) + " " + HandleText(h) + ": " + err.Description());
    }
  }

  static const char* DxfTypeOf(const cad::Entity& e) {
    switch (e.Kind()) {
      case cad::EntityKind::Line: return "LINE";
      case cad::EntityKind::Circle: return "CIRCLE";
      case cad::EntityKind::Arc: return "ARC";
      case cad::EntityKind::Ellipse: return "ELLIPSE";
      case cad::EntityKind::Point: return "POINT";
      case cad::EntityKind::LwPolyline: return "LWPOLYLINE";
      case cad::EntityKind::Polyline2d: return "POLYLINE";
      case cad::EntityKind::Text: return "TEXT";
      case cad::EntityKind::AttributeDefinition: return "ATTDEF";
      case cad::EntityKind::Attribute: return "ATTRIB";
      case cad::EntityKind::MText: return "MTEXT";
      case cad::EntityKind::BlockReference: return "INSERT";
      case cad::EntityKind::Hatch: return "HATCH";
      case cad::EntityKind::Leader: return "LEADER";
      case cad::EntityKind::Opaque: return static_cast<const cad::OpaqueEntity&>(e).DxfType().c_str();
      default: return cad::IsDimension(e.Kind()) ? "DIMENSION" : "entity";
    }
  }

  void EntityBody(const cad::Entity& e, H h, H owner, bool paper) {
    // Extended data belongs to the record it follows. Bodies that write further records behind the
    // main one put the data out themselves and set this flag, so it is not written again at the
    // end.
    skipXData_ = false;
    switch (e.Kind()) {
      case cad::EntityKind::Line: {
        const auto& l = static_cast<const cad::Line&>(e);
        Head("LINE", e, h, owner, paper, "AcDbLine");
        if (l.Thickness() != 0) w_.Dbl(39, l.Thickness());
        P3(10, l.StartPoint());
        P3(11, l.EndPoint());
        break;
      }
      case cad::EntityKind::Circle: {
        const auto& c = static_cast<const cad::Circle&>(e);
        Head("CIRCLE", e, h, owner, paper, "AcDbCircle");
        P3(10, c.Center());
        w_.Dbl(40, c.Radius());
        break;
      }
      case cad::EntityKind::Arc: {
        const auto& a = static_cast<const cad::Arc&>(e);
        Head("ARC", e, h, owner, paper, "AcDbCircle");
        P3(10, a.Center());
        w_.Dbl(40, a.Radius());
        w_.Str(100, "AcDbArc");
        // Angles are radians in the model and degrees in the file.
        w_.Dbl(50, a.StartAngle() * kToDeg);
        w_.Dbl(51, a.EndAngle() * kToDeg);
        break;
      }
      case cad::EntityKind::Ellipse: {
        const auto& el = static_cast<const cad::Ellipse&>(e);
        Head("ELLIPSE", e, h, owner, paper, "AcDbEllipse");
        P3(10, el.Center());
        P3(11, el.MajorAxis());
        w_.Dbl(40, el.RadiusRatio());
        // Ellipse parameters go out without the degree conversion that arc angles get.
        w_.Dbl(41, el.StartParameter());
        w_.Dbl(42, el.EndParameter());
        break;
      }
      case cad::EntityKind::Point: {
        Head("POINT", e, h, owner, paper, "AcDbPoint");
        P3(10, static_cast<const cad::PointEntity&>(e).Coordinates());
        break;
      }
      case cad::EntityKind::LwPolyline: LwPolyline(static_cast<const cad::LwPolyline&>(e), h, owner, paper); break;
      case cad::EntityKind::Polyline2d: Polyline(static_cast<const cad::Polyline2d&>(e), h, owner, paper); break;
      case cad::EntityKind::Text: {
        Head("TEXT", e, h, owner, paper, "AcDbText");
        const auto& t = static_cast<const cad::Text&>(e);
        TextBody(t, t.TextString());
        // TEXT repeats its subclass marker, and the vertical alignment stands behind the second
        // one.
        w_.Str(100, "AcDbText");
        if (t.VerticalAlignment() != 0) w_.Int(73, t.VerticalAlignment());
        break;
      }
      case cad::EntityKind::AttributeDefinition: {
        Head("ATTDEF", e, h, owner, paper, "AcDbText");
        const auto& a = static_cast<const cad::AttributeDefinition&>(e);
        TextBody(a, a.TextString());
        w_.Str(100, "AcDbAttributeDefinition");
        w_.Str(3, a.PromptString());
        w_.Str(2, a.TagString());
        w_.Int(70, a.Mode());
        if (a.FieldLength() != 0) w_.Int(73, a.FieldLength());
        // The vertical alignment uses 74 here, as 73 is taken by the field length; TextBody
        // therefore leaves it to its callers.
        if (a.VerticalAlignment() != 0) w_.Int(74, a.VerticalAlignment());
        break;
      }
      case cad::EntityKind::Attribute: break;  // written with its block reference
      case cad::EntityKind::MText: MText(static_cast<const cad::MText&>(e), h, owner, paper); break;
      case cad::EntityKind::BlockReference:
        Insert(static_cast<const cad::BlockReference&>(e), h, owner, paper);
        break;
      case cad::EntityKind::Hatch: Hatch(static_cast<const cad::Hatch&>(e), h, owner, paper); break;
      case cad::EntityKind::Leader: Leader(static_cast<const cad::Leader&>(e), h, owner, paper); break;
      case cad::EntityKind::Opaque: Opaque(static_cast<const cad::OpaqueEntity&>(e), h, owner); return;
      default:
        if (cad::IsDimension(e.Kind())) Dimension(static_cast<const cad::Dimension&>(e), h, owner, paper);
        break;
    }
    if (!skipXData_) XData(e.RawXData());
  }

  template <class T>
  void TextBody(const T& t, const std::string& text) {
    if (t.Thickness() != 0) w_.Dbl(39, t.Thickness());
    P3(10, t.InsertionPoint());
    w_.Dbl(40, t.Height());
    w_.Str(1, text);
    if (t.Rotation() != 0) w_.Dbl(50, t.Rotation() * kToDeg);
    if (t.ScaleFactor() != 1) w_.Dbl(41, t.ScaleFactor());
    if (t.ObliqueAngle() != 0) w_.Dbl(51, t.ObliqueAngle() * kToDeg);
    w_.Str(7, t.StyleName());
    if (t.TextGenerationFlag() != 0) w_.Int(71, t.TextGenerationFlag());
    if (t.HorizontalAlignment() != 0) w_.Int(72, t.HorizontalAlignment());
    // The second point has meaning just for text that is not aligned left on the baseline, where
    // both alignments are 0.
    if (t.HorizontalAlignment() != 0 || t.VerticalAlignment() != 0) P3(11, t.TextAlignmentPoint());
  }

  void LwPolyline(const cad::LwPolyline& p, H h, H owner, bool paper) {
    Head("LWPOLYLINE", p, h, owner, paper, "AcDbPolyline");
    const auto& v = p.Vertices();
    bool widths = false;
    // One vertex with a width is enough to switch to start and end widths on all vertices;
    // otherwise a single constant width covers the polyline.
    for (const auto& x : v) widths = widths || x.startWidth != 0 || x.endWidth != 0;
    w_.Int(90, static_cast<int>(v.size()));
    w_.Int(70, p.Closed() ? 1 : 0);
    if (!widths) w_.Dbl(43, p.ConstantWidth());
    if (p.Elevation() != 0) w_.Dbl(38, p.Elevation());
    for (const auto& x : v) {
      w_.Pt2(10, x.point.x, x.point.y);
      if (widths) {
        w_.Dbl(40, x.startWidth);
        w_.Dbl(41, x.endWidth);
      }
      if (x.bulge != 0) w_.Dbl(42, x.bulge);
    }
  }

  void Polyline(const cad::Polyline2d& p, H h, H owner, bool paper) {
    Head("POLYLINE", p, h, owner, paper, "AcDb2dPolyline");
    w_.Int(66, 1);
    w_.Pt(10, 0, 0, p.Elevation());
    w_.Int(70, p.Closed() ? 1 : 0);
    if (p.ConstantWidth() != 0) {
      w_.Dbl(40, p.ConstantWidth());
      w_.Dbl(41, p.ConstantWidth());
    }
    // Has to come before the first VERTEX, or the data would be attached to the vertex records or
    // SEQEND instead of the polyline.
    XData(p.RawXData());
    const auto& v = p.Vertices();
    for (std::size_t i = 0; i < v.size(); ++i) {
      w_.Str(0, "VERTEX");
      // There may be fewer stored handles than vertices; a 0 is refused by Claim and so yields a
      // new handle.
      w_.Hex(5, Fresh(i < p.vertexHandles.size() ? p.vertexHandles[i] : H{0}));
      w_.Hex(330, h);
      w_.Str(100, "AcDbEntity");
      if (paper) w_.Int(67, 1);
      w_.Str(8, p.Layer());
      w_.Str(100, "AcDbVertex");
      w_.Str(100, "AcDb2dVertex");
      w_.Pt(10, v[i].point.x, v[i].point.y, p.Elevation());
      if (v[i].startWidth != 0) w_.Dbl(40, v[i].startWidth);
      if (v[i].endWidth != 0) w_.Dbl(41, v[i].endWidth);
      if (v[i].bulge != 0) w_.Dbl(42, v[i].bulge);
      w_.Int(70, 0);
    }
    // Ends the vertex list announced by 66 = 1 above; the polyline owns this record as it owns the
    // vertices.
    Seqend(p, Fresh(p.seqendHandle), h, paper, p.Layer());
    skipXData_ = true;
  }

  void Seqend(const cad::Entity&, H h, H owner, bool paper, const std::string& layer) {
    w_.Str(0, "SEQEND");
    w_.Hex(5, h);
    w_.Hex(330, owner);
    w_.Str(100, "AcDbEntity");
    if (paper) w_.Int(67, 1);
    w_.Str(8, layer.empty() ? "0" : layer);
  }

  // Splits an encoded MTEXT value into 250-byte chunks without cutting a character or a
  // caret pair.
  void MTextValue(const std::string& text) {
    // Line breaks must become \P first; encoded directly, a line feed would turn into the caret
    // pair ^J.
    std::string enc = EncodeText(MTextFromPlain(text));
    std::size_t pos = 0;
    while (enc.size() - pos > 250) {
      // The cut moves back while it would fall on a UTF-8 continuation byte. A three-byte
      // character at offsets 249 to 251 moves the cut from 250 to 249, and the whole character
      // goes to the next chunk.
      std::size_t cut = pos + 250;
      while (cut > pos && (static_cast<unsigned char>(enc[cut]) & 0xC0) == 0x80) --cut;
      // A chunk must not end in a caret, whose partner would then start the next one.
      if (cut > pos && enc[cut - 1] == '^') --cut;
      // If stepping back has used up the chunk, a hard cut at 250 keeps the loop moving.
      if (cut == pos) cut = pos + 250;
      w_.Raw(3, std::string_view(enc).substr(pos, cut - pos));
      pos = cut;
    }
    // The rest, at most 250 bytes, closes the value under code 1, even if it is empty. An ASCII
    // text of 300 bytes gives 250 under 3 and 50 here.
    w_.Raw(1, std::string_view(enc).substr(pos));
  }

  void MText(const cad::MText& m, H h, H owner, bool paper) {
    Head("MTEXT", m, h, owner, paper, "AcDbMText");
    P3(10, m.InsertionPoint());
    w_.Dbl(40, m.Height());
    w_.Dbl(41, m.Width());
    w_.Int(71, m.AttachmentPoint());
    w_.Int(72, m.DrawingDirection());
    MTextValue(m.TextString());
    w_.Str(7, m.StyleName());
    if (m.Rotation() != 0) w_.Dbl(50, m.Rotation() * kToDeg);
    w_.Int(73, m.LineSpacingStyle());
    w_.Dbl(44, m.LineSpacingFactor());
  }

  void Insert(const cad::BlockReference& r, H h, H owner, bool paper) {
    auto def = r.Definition();
    auto attrs = r.GetAttributes();
    // More than one row or column makes it an array insert, with its own subclass name and the
    // counts and spacings below.
    bool minsert = r.columnCount > 1 || r.rowCount > 1;
    Head("INSERT", r, h, owner, paper, minsert ? "AcDbMInsertBlock" : "AcDbBlockReference");
    if (!attrs.empty()) w_.Int(66, 1);
    w_.Str(2, def ? def->Name() : std::string("0"));
    P3(10, r.InsertionPoint());
    if (r.XScaleFactor() != 1) w_.Dbl(41, r.XScaleFactor());
    if (r.YScaleFactor() != 1) w_.Dbl(42, r.YScaleFactor());
    if (r.ZScaleFactor() != 1) w_.Dbl(43, r.ZScaleFactor());
    if (r.Rotation() != 0) w_.Dbl(50, r.Rotation() * kToDeg);
    if (minsert) {
      w_.Int(70, r.columnCount);
      w_.Int(71, r.rowCount);
      w_.Dbl(44, r.columnSpacing);
      w_.Dbl(45, r.rowSpacing);
    }
    // Written ahead of the attributes, so that it stays with the INSERT and not with the last
    // record of the sequence.
    XData(r.RawXData());
    skipXData_ = true;
    if (attrs.empty()) return;
    for (const auto& a : attrs) {
      // Erased attributes are left out, but SEQEND below is written even if none remain, because
      // 66 = 1 has already announced a sequence.
      if (a->IsErased()) continue;
      // The block reference owns its attributes, so its handle is passed as the owner and not that
      // of the enclosing block.
      Head("ATTRIB", *a, OfEntity(*a), h, paper, "AcDbText");
      TextBody(*a, a->TextString());
      w_.Str(100, "AcDbAttribute");
      w_.Str(2, a->TagString());
      w_.Int(70, a->Mode());
      if (a->FieldLength() != 0) w_.Int(73, a->FieldLength());
      if (a->VerticalAlignment() != 0) w_.Int(74, a->VerticalAlignment());
      XData(a->RawXData());
    }
    Seqend(r, Fresh(r.seqendHandle), h, paper, r.seqendLayer.empty() ? r.Layer() : r.seqendLayer);
  }

  void Hatch(const cad::Hatch& ht, H h, H owner, bool paper) {
    Head("HATCH", ht, h, owner, paper, "AcDbHatch");
    w_.Pt(10, 0, 0, ht.Elevation());
    w_.Pt(210, 0, 0, 1);
    bool solid = ht.IsSolid();
    w_.Str(2, solid ? std::string("SOLID") : ht.PatternName());
    w_.Int(70, solid ? 1 : 0);
    bool assoc = Associative(ht);
    w_.Int(71, assoc ? 1 : 0);
    const auto& loops = ht.Loops();
    w_.Int(91, static_cast<int>(loops.size()));
    for (const auto& loop : loops) {
      // Bit 2 must agree with the form of the loop written below, so it comes from isPolyline and
      // not from the stored flags. An outer loop also gets bit 1 unless 1 or 16 is set: stored 0
      // for an outer polyline becomes 3.
      int flags = (loop.flags & ~2) | (loop.isPolyline ? 2 : 0);
      if (loop.outer && (flags & (1 | 16)) == 0) flags |= 1;
      w_.Int(92, flags);
      if (loop.isPolyline) {
        bool bulges = false;
        for (const auto& v : loop.vertices) bulges = bulges || v.bulge != 0;
        w_.Int(72, bulges ? 1 : 0);
        w_.Int(73, loop.closed ? 1 : 0);
        w_.Int(93, static_cast<int>(loop.vertices.size()));
        for (const auto& v : loop.vertices) {
          w_.Pt2(10, v.point.x, v.point.y);
          // Once one vertex has a bulge, every vertex writes one, zeros included, as announced by
          // 72.
          if (bulges) w_.Dbl(42, v.bulge);
        }
      } else {
        w_.Int(93, static_cast<int>(loop.edges.size()));
        for (const auto& c : loop.edges) Edge(c);
      }
      if (assoc) {
        w_.Int(97, static_cast<int>(loop.sourceHandles.size()));
        for (const auto& s : loop.sourceHandles) {
          auto src = doc_.EntityByHandle(s);
          // The pointer is not null here, since Associative has found each source object of the
          // hatch.
          w_.Hex(330, OfEntity(*src));
        }
      } else {
        w_.Int(97, 0);
      }
    }
    w_.Int(75, ht.HatchStyle());
    int type = ht.PatternType() == cad::acHatchPatternTypePreDefined ? 1
               : ht.PatternType() == cad::acHatchPatternTypeUserDefined ? 0 : 2;
    // Solid fills count as predefined whatever pattern type the model holds.
    w_.Int(76, solid ? 1 : type);
    if (!solid) {
      w_.Dbl(52, ht.PatternAngle() * kToDeg);
      w_.Dbl(41, ht.PatternScale());
      w_.Int(77, ht.PatternDouble() ? 1 : 0);
      const auto& lines = ht.PatternLines();
      w_.Int(78, static_cast<int>(lines.size()));
      for (const auto& l : lines) {
        w_.Dbl(53, l.angle * kToDeg);
        w_.Dbl(43, l.base.x);
        w_.Dbl(44, l.base.y);
        w_.Dbl(45, l.offset.x);
        w_.Dbl(46, l.offset.y);
        // The number of dashes precedes them, and 0 stands for a continuous line.
        w_.Int(79, static_cast<int>(l.dashes.size()));
        for (double d : l.dashes) w_.Dbl(49, d);
      }
    }
    w_.Int(98, static_cast<int>(ht.seedPoints.size()));
    for (const auto& s : ht.seedPoints) w_.Pt2(10, s.x, s.y);
  }

  // Associative only while every boundary object still exists.
  bool Associative(const cad::Hatch& ht) const {
    // One missing or erased source makes the whole hatch non-associative, and so does having no
    // source at all. PlanReactors and Hatch both depend on this answer, so it must not change
    // during a save.
    if (!ht.AssociativeHatch()) return false;
    bool any = false;
    for (const auto& loop : ht.Loops())
      for (const auto& s : loop.sourceHandles) {
        auto e = doc_.EntityByHandle(s);
        if (!e || e->IsErased()) return false;
        any = true;
      }
    return any;
  }

  // Writes one boundary edge, led by its type in 72: 1 for a line, 2 for a circular arc, 3 for an
  // elliptic arc. Hatch has already written the number of edges, so each edge must produce exactly
  // one such group.
  void Edge(const cad::geom::Curve& c) {
    if (const auto* l = std::get_if<cad::geom::LineSeg>(&c)) {
      w_.Int(72, 1);
      w_.Pt2(10, l->a.x, l->a.y);
      w_.Pt2(11, l->b.x, l->b.y);
    } else if (const auto* a = std::get_if<cad::geom::ArcSeg>(&c)) {
      w_.Int(72, 2);
      w_.Pt2(10, a->c.x, a->c.y);
      w_.Dbl(40, a->r);
      w_.Dbl(50, a->start * kToDeg);
      w_.Dbl(51, a->end * kToDeg);
      w_.Int(73, 1);
    } else if (const auto* ci = std::get_if<cad::geom::CircleC>(&c)) {
      // There is no edge type for a full circle, so it goes out as an arc from 0 to 360 degrees.
      w_.Int(72, 2);
      w_.Pt2(10, ci->c.x, ci->c.y);
      w_.Dbl(40, ci->r);
      w_.Dbl(50, 0);
      w_.Dbl(51, 360);
      w_.Int(73, 1);
    } else if (const auto* el = std::get_if<cad::geom::EllipseArc>(&c)) {
      w_.Int(72, 3);
      w_.Pt2(10, el->c.x, el->c.y);
      w_.Pt2(11, el->major.x, el->major.y);
      w_.Dbl(40, el->ratio);
      // In a hatch edge the ellipse's limits are converted to degrees, unlike in an ELLIPSE
      // entity.
      w_.Dbl(50, el->start * kToDeg);
      w_.Dbl(51, el->end * kToDeg);
      w_.Int(73, 1);
    }
  }

  void Leader(const cad::Leader& l, H h, H owner, bool paper) {
    Head("LEADER", l, h, owner, paper, "AcDbLeader");
    w_.Str(3, l.StyleName());
    w_.Int(71, l.ArrowheadOn() ? 1 : 0);
    w_.Int(72, 0);
    w_.Int(73, 3);
    w_.Int(74, 1);
    w_.Int(75, 0);
    w_.Dbl(40, 0);
    w_.Dbl(41, 0);
    w_.Int(76, static_cast<int>(l.Vertices().size()));
    for (const auto& v : l.Vertices()) P3(10, v);
    if (!l.annotationHandle.empty())
      if (auto a = doc_.EntityByHandle(l.annotationHandle); a && !a->IsErased()) w_.Hex(340, OfEntity(*a));
  }

  void Dimension(const cad::Dimension& d, H h, H owner, bool paper) {
    Head("DIMENSION", d, h, owner, paper, "AcDbDimension");
    auto it = pictureOf_.find(&d);
    // Ties the dimension to the block drawn by PictureBlock, by the name PlanPictures chose.
    w_.Str(2, it != pictureOf_.end() ? pictures_[it->second].name : std::string());
    P3(10, d.defPoint);
    // A text place the model worked out may lie past the file's range; the definition point
    // does not.
    P3(11, InRange(d.TextPosition()) ? d.TextPosition() : d.defPoint);
    // The low part is the kind of dimension; 32 says that its block belongs to this dimension
    // alone, 64 marks an ordinate along x and 128 a text placed by the user. Kind 0 with placed
    // text gives 0 + 32 + 128 = 160.
    int type = d.DxfType() | 32;
    if (d.Kind() == cad::EntityKind::OrdinateDimension && d.ordinateX) type |= 64;
    if (d.TextPositionSet()) type |= 128;
    w_.Int(70, type);
    w_.Int(71, d.attachment);
    if (!d.TextOverride().empty()) w_.Str(1, d.TextOverride());
    if (d.TextRotation() != 0) w_.Dbl(53, d.TextRotation() * kToDeg);
    w_.Str(3, d.StyleName());
    switch (d.Kind()) {
      case cad::EntityKind::RotatedDimension:
      case cad::EntityKind::AlignedDimension:
        w_.Str(100, "AcDbAlignedDimension");
        P3(13, d.point13);
        P3(14, d.point14);
        // A rotated dimension is written as an aligned one, with the angle and a second subclass
        // marker added behind it.
        if (d.Kind() == cad::EntityKind::RotatedDimension) {
          w_.Dbl(50, d.rotation * kToDeg);
          w_.Str(100, "AcDbRotatedDimension");
        }
        break;
      case cad::EntityKind::AngularDimension:
        w_.Str(100, "AcDb2LineAngularDimension");
        P3(13, d.point13);
        P3(14, d.point14);
        P3(15, d.point15);
        P3(16, d.point16);
        break;
      case cad::EntityKind::Angular3PointDimension:
        w_.Str(100, "AcDb3PointAngularDimension");
        P3(13, d.point13);
        P3(14, d.point14);
        P3(15, d.point15);
        break;
      case cad::EntityKind::DiametricDimension:
        w_.Str(100, "AcDbDiametricDimension");
        P3(15, d.point15);
        w_.Dbl(40, d.leaderLength);
        break;
      case cad::EntityKind::RadialDimension:
        w_.Str(100, "AcDbRadialDimension");
        P3(15, d.point15);
        w_.Dbl(40, d.leaderLength);
        break;
      default:
        w_.Str(100, "AcDbOrdinateDimension");
        P3(13, d.point13);
        P3(14, d.point14);
        break;
    }
    // The style overrides go first as "ACAD" DSTYLE data, then the entity's other data.
    cad::XData other;
    cad::XData acadRest;
    {
      const cad::XData& x = d.RawXData();
      bool acad = false;
      // Splits the data at each application name (1001). Items after "ACAD" go to acadRest without
      // the name, which is written anew below; the rest keep their names in other. This way one
      // ACAD section holds both the overrides and the remaining items.
      for (const auto& i : x) {
        if (i.code == 1001) {
          acad = i.value.IsString() && i.value.AsString() == "ACAD";
          if (acad) continue;
        }
        (acad ? acadRest : other).push_back(i);
      }
    }
    if (!d.Overrides().empty() || !acadRest.empty()) {
      w_.Str(1001, "ACAD");
      if (!d.Overrides().empty()) {
        w_.Str(1000, "DSTYLE");
        w_.Str(1002, "{");
        for (const auto& [name, value] : d.Overrides()) {
          const cad::DimVarInfo* info = cad::FindDimVariable(name);
          if (!info) continue;
          bool style = std::string_view(info->name) == "DIMTXSTY";
          auto st = style ? doc_.TextStyles().Find(value.AsString()) : nullptr;
          // Tested before the code is written, so no code is left without its value.
          if (style && !st) continue;
          // Each override is a pair, the group code under 1070 and then the value under the code
          // for its type. A variable of kind 'd' with group code 140 and value 3.5 gives 1070 140
          // and 1040 3.5; a text style is given by its handle under 1005.
          w_.Int(1070, style ? 340 : info->groupCode);
          if (style) w_.Hex(1005, Of(st.get(), st->Handle()));
          else if (info->kind == 'd') w_.Dbl(1040, value.AsDouble());
          else if (info->kind == 'i') w_.Int(1070, value.AsInteger());
          else w_.Str(1000, value.AsString());
        }
        w_.Str(1002, "}");
      }
      XData(acadRest);
    }
    XData(other);
    skipXData_ = true;
  }

  // Kept records go back as read, with this file's handle and owner and the current layer.
  void Opaque(const cad::OpaqueEntity& o, H h, H owner) {
    const auto& g = o.Groups();
    bool hasLayer = false, hasMarker = false;
    int depth = 0;
    // A first pass finds out whether the record has a layer of its own and a subclass marker,
    // because that decides where the second pass puts the layer.
    for (const auto& x : g) {
      if (x.code == 102) depth += !x.value.empty() && x.value[0] == '{' ? 1 : -1;
      else if (depth == 0 && x.code == 8) hasLayer = true;
      else if (x.code == 100 && x.value == "AcDbEntity") hasMarker = true;
    }
    w_.Str(0, o.DxfType());
    w_.Hex(5, h);
    bool own = false, layer = false;
    depth = 0;
    // Writes the owner once, ahead of the first ordinary group; 102 groups may stand before it. A
    // record with neither layer nor marker gets its layer right here.
    auto owned = [&] {
      if (own) return;
      w_.Hex(330, owner);
      own = true;
      if (!hasLayer && !hasMarker) w_.Str(8, o.Layer()), layer = true;
    };
    for (const auto& x : g) {
      // The handle was written above, so the stored one is dropped; a 5 inside a 102 group stays.
      if (x.code == 5 && depth == 0) continue;
      if (x.code == 102) {
        depth += !x.value.empty() && x.value[0] == '{' ? 1 : -1;
        w_.Raw(x.code, x.value);
        continue;
      }
      if (depth > 0) {
        w_.Raw(x.code, x.value);
        continue;
      }
      // The first 330 outside braces is replaced by the present owner if nothing else has
      // triggered it; later ones are links of the entity and are copied.
      if (x.code == 330 && !own) {
        owned();
        continue;
      }
      owned();
      // The model's layer replaces the stored one, since the entity may have been moved to another
      // layer after reading.
      if (x.code == 8 && !layer) {
        w_.Str(8, o.Layer());
        layer = true;
        continue;
      }
      w_.Raw(x.code, x.value);
      if (x.code == 100 && x.value == "AcDbEntity" && !hasLayer && !layer) w_.Str(8, o.Layer()), layer = true;
    }
    // Covers records without an ordinary group, where the loop never came to write the owner.
    owned();
    if (!layer) w_.Str(8, o.Layer());
    XData(o.RawXData());
    // Records that belong to the entity follow its extended data and get the entity as their
    // owner.
    for (const auto& t : o.trailing) RawRecord(t, h);
    skipXData_ = true;
  }

  // ---- dimension pictures ---------------------------------------------------------------
  // The picture is drawn from the dimension's points; a part whose numbers run out of the
  // file's range (points far apart, lines nearly parallel) is left out rather than stop the
  // save. (Finite: within the range a file may hold.)

  struct Pen {
    // A pen is a light, non-owning helper for one picture: it writes through the Writer into the
    // picture's block, whose record is the owner of what it draws.
    Writer* w;
    H owner;
    void Line(const Point3& a, const Point3& b) {
      // Checked before PicHead, because a head already written could not be taken back if a
      // coordinate then failed.
      if (!InRange(a) || !InRange(b)) return;
      w->PicHead("LINE", owner, "AcDbLine", "0");
      w->P3(10, a);
      w->P3(11, b);
    }
    void Arc(const Point3& c, double r, double s, double e) {
      if (!InRange(c) || !InRange({r, s * kToDeg, e * kToDeg})) return;
      w->PicHead("ARC", owner, "AcDbCircle", "0");
      w->P3(10, c);
      w->w_.Dbl(40, r);
      w->w_.Str(100, "AcDbArc");
      w->w_.Dbl(50, s * kToDeg);
      w->w_.Dbl(51, e * kToDeg);
    }
    // A filled arrowhead with its tip at `tip`, pointing along `dir` (unit vector).
    void Arrow(const Point3& tip, double dx, double dy, double size) {
      if (size <= 0) return;
      // The base lies one arrow size behind the tip and is a third as wide as the arrow is long. A
      // tip at (10, 0) with direction (1, 0) and size 3 gives the corners (7, 0.5) and (7, -0.5).
      Point3 back{tip.x - dx * size, tip.y - dy * size, tip.z};
      double hw = size / 6;
      Point3 a{back.x - dy * hw, back.y + dx * hw, tip.z}, b{back.x + dy * hw, back.y - dx * hw, tip.z};
      if (!InRange(tip) || !InRange(a) || !InRange(b)) return;
      w->PicHead("SOLID", owner, "AcDbTrace", "0");
      w->P3(10, tip);
      w->P3(11, a);
      w->P3(12, b);
      // A SOLID has four corners; repeating the third makes it a triangle.
      w->P3(13, b);
    }
    void Point(const Point3& p) {
      if (!InRange(p)) return;
      // Points go to DEFPOINTS, which the LAYER table marks as non-plotting, so they are seen on
      // screen but not in print.
      w->PicHead("POINT", owner, "AcDbPoint", "DEFPOINTS");
      w->P3(10, p);
    }
    void Label(const cad::Dimension& d, double rotation) {
      std::string text = d.DisplayedText();
      if (text.empty()) return;
      double height = d.TextHeight() * (d.ScaleFactor() > 0 ? d.ScaleFactor() : 1.0);
      if (!InRange(d.TextPosition()) || !InRange({height, rotation * kToDeg})) return;
      w->PicHead("MTEXT", owner, "AcDbMText", "0");
      w->P3(10, d.TextPosition());
      w->w_.Dbl(40, height > 0 ? height : 2.5);
      w->w_.Dbl(41, 0);
      w->w_.Int(71, 5);
      w->w_.Int(72, 1);
      w->MTextValue(text);
      std::string style = d.TextStyle();
      // A dimension may name a text style the drawing does not have; the label then uses
      // "Standard".
      w->w_.Str(7, w->doc_.TextStyles().Has(style) ? style : std::string("Standard"));
      if (rotation != 0) w->w_.Dbl(50, rotation * kToDeg);
    }
  };

  void PicHead(const char* type, H owner, const char* subclass, const char* layer) {
    w_.Str(0, type);
    // Nothing refers to the parts of a picture, so their handles are drawn here and need not be
    // remembered.
    w_.Hex(5, New());
    w_.Hex(330, owner);
    w_.Str(100, "AcDbEntity");
    w_.Str(8, layer);
    // Colour 0 means by block, so the picture follows the colour of the dimension that shows it.
    w_.Int(62, 0);
    w_.Str(100, subclass);
  }

  void PictureBlock(const Picture& p) {
    w_.Str(0, "BLOCK");
    w_.Hex(5, p.begin);
    w_.Hex(330, p.record);
    w_.Str(100, "AcDbEntity");
    w_.Str(8, "0");
    w_.Str(100, "AcDbBlockBegin");
    w_.Str(2, p.name);
    w_.Int(70, 1);
    w_.Pt(10, 0, 0, 0);
    w_.Str(3, p.name);
    w_.Str(1, "");
    Draw(*p.dim, Pen{this, p.record});
    w_.Str(0, "ENDBLK");
    w_.Hex(5, p.end);
    w_.Hex(330, p.record);
    w_.Str(100, "AcDbEntity");
    w_.Str(8, "0");
    w_.Str(100, "AcDbBlockEnd");
  }

  static Point3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  // Measured in the plane; z plays no part.
  static double Len(const Point3& v) { return std::hypot(v.x, v.y); }

  void Draw(const cad::Dimension& d, Pen pen) {
    const double scale = d.ScaleFactor() > 0 ? d.ScaleFactor() : 1.0;
    const double arrow = d.ArrowheadSize() * scale;
    switch (d.Kind()) {
      case cad::EntityKind::RotatedDimension:
      case cad::EntityKind::AlignedDimension: {
        double ux, uy;
        if (d.Kind() == cad::EntityKind::RotatedDimension) {
          ux = std::cos(d.rotation), uy = std::sin(d.rotation);
        } else {
          Point3 v = Sub(d.point14, d.point13);
          double l = Len(v);
          // If both points coincide there is no direction, and the x axis stands in for it.
          ux = l > 0 ? v.x / l : 1, uy = l > 0 ? v.y / l : 0;
        }
        auto onLine = [&](const Point3& p) {
          // Projects a point onto the dimension line through the definition point. With a
          // horizontal line at defPoint (0, 10), the point (3, 2) gives t = 3 and the foot (3,
          // 10).
          double t = (p.x - d.defPoint.x) * ux + (p.y - d.defPoint.y) * uy;
          return Point3{d.defPoint.x + ux * t, d.defPoint.y + uy * t, d.defPoint.z};
        };
        Point3 q1 = onLine(d.point13), q2 = onLine(d.point14);
        pen.Line(d.point13, q1);
        pen.Line(d.point14, q2);
        pen.Line(q1, q2);
        Point3 v = Sub(q2, q1);
        double l = Len(v);
        // With both feet in one place the division would fail, so the arrows are left out.
        if (l > 0) {
          // The arrows point away from each other, with their tips on the extension lines.
          pen.Arrow(q1, -v.x / l, -v.y / l, arrow);
          pen.Arrow(q2, v.x / l, v.y / l, arrow);
        }
        pen.Label(d, std::atan2(uy, ux));
        pen.Point(d.point13);
        pen.Point(d.point14);
        pen.Point(d.defPoint);
        break;
      }
      case cad::EntityKind::RadialDimension:
      case cad::EntityKind::DiametricDimension: {
        // The line ends at b, where the arrow of a radius sits; for a diameter the ends are
        // exchanged and both get an arrow.
        Point3 a = d.Kind() == cad::EntityKind::RadialDimension ? d.defPoint : d.point15;
        Point3 b = d.Kind() == cad::EntityKind::RadialDimension ? d.point15 : d.defPoint;
        pen.Line(a, b);
        Point3 v = Sub(b, a);
        double l = Len(v);
        if (l > 0) {
          pen.Arrow(b, v.x / l, v.y / l, arrow);
          if (d.Kind() == cad::EntityKind::DiametricDimension) pen.Arrow(a, -v.x / l, -v.y / l, arrow);
        }
        pen.Label(d, 0);
        pen.Point(d.defPoint);
        pen.Point(d.point15);
        break;
      }
      case cad::EntityKind::Angular3PointDimension:
      case cad::EntityKind::AngularDimension: {
        Point3 vertex = d.point15, p1 = d.point13, p2 = d.point14, arcPt = d.defPoint;
        if (d.Kind() == cad::EntityKind::AngularDimension) {
          // The vertex is where the two lines 13-14 and 15-10 meet.
          Point3 r = Sub(d.point14, d.point13), s = Sub(d.defPoint, d.point15);
          // Cross product of the two directions; zero means parallel lines without a vertex, and
          // the picture then stays empty. For 13 (0, 0), 14 (4, 0), 15 (2, -1) and 10 (2, 3), den
          // is 16 and t is 0.5, so the vertex is (2, 0).
          double den = r.x * s.y - r.y * s.x;
          if (den == 0) break;
          Point3 q = Sub(d.point15, d.point13);
          double t = (q.x * s.y - q.y * s.x) / den;
          vertex = Point3{d.point13.x + r.x * t, d.point13.y + r.y * t, 0};
          // The sides of the angle run from the vertex to 14 and to 10, and 16 fixes the radius of
          // the arc. In the three-point form, 13 and 14 are the sides and 10 fixes the radius.
          p1 = d.point14, p2 = d.defPoint, arcPt = d.point16;
        }
        double radius = Len(Sub(arcPt, vertex));
        double a1 = std::atan2(p1.y - vertex.y, p1.x - vertex.x);
        double a2 = std::atan2(p2.y - vertex.y, p2.x - vertex.x);
        if (radius > 0) pen.Arc(vertex, radius, a1, a2);
        pen.Label(d, 0);
        pen.Point(vertex);
        break;
      }
      default:
        pen.Line(d.point13, d.point14);
        pen.Label(d, 0);
        pen.Point(d.defPoint);
        break;
    }
  }

  // ---- objects --------------------------------------------------------------------------
  void Dictionary(H h, H owner, const std::vector<std::pair<std::string, H>>& entries) {
    w_.Str(0, "DICTIONARY");
    w_.Hex(5, h);
    w_.Hex(330, owner);
    w_.Str(100, "AcDbDictionary");
    w_.Int(281, 1);
    for (const auto& [n, e] : entries) {
      w_.Str(3, n);
      w_.Hex(350, e);
    }
  }

  void Layout(const NewLayout& l) {
    w_.Str(0, "LAYOUT");
    w_.Hex(5, l.handle);
    // The layout is owned by the layout dictionary, kept or new, which also lists it by name.
    w_.Hex(330, layoutDict_);
    w_.Str(100, "AcDbPlotSettings");
    w_.Str(1, "");
    w_.Str(4, "");
    w_.Str(6, "");
    for (int c = 40; c <= 49; ++c) w_.Dbl(c, 0);
    w_.Dbl(140, 0);
    w_.Dbl(141, 0);
    w_.Dbl(142, 1);
    w_.Dbl(143, 1);
    w_.Int(70, l.block->IsModelSpace() ? 1712 : 688);
    w_.Int(72, 1);
    w_.Int(73, 0);
    w_.Int(74, 5);
    w_.Str(7, "");
    w_.Int(75, 16);
    w_.Int(76, 0);
    w_.Int(77, 2);
    w_.Int(78, 300);
    w_.Dbl(147, 1);
    w_.Dbl(148, 0);
    w_.Dbl(149, 0);
    w_.Str(100, "AcDbLayout");
    w_.Str(1, l.name);
    w_.Int(70, 1);
    w_.Int(71, l.order);
    w_.Pt2(10, 0, 0);
    w_.Pt2(11, 420, 297);
    w_.Pt(12, 0, 0, 0);
    // The minimum is above the maximum on purpose: reversed extents stand for a layout whose
    // contents have not been measured.
    w_.Pt(14, 1e20, 1e20, 1e20);
    w_.Pt(15, -1e20, -1e20, -1e20);
    w_.Dbl(146, 0);
    w_.Pt(13, 0, 0, 0);
    w_.Pt(16, 1, 0, 0);
    w_.Pt(17, 0, 1, 0);
    w_.Int(76, 0);
    // The counterpart of the 340 link in the block record; Of returns the handle that the table
    // was written with.
    w_.Hex(330, Of(l.block, l.block->Handle()));
  }

  void ObjectsSection() {
    w_.Str(0, "SECTION");
    w_.Str(2, "OBJECTS");
    const auto& raws = doc_.OpaqueObjects();
    // The root dictionary first: the file's with the entries made here added, or a new one.
    if (root_ >= 0) {
      const auto& r = raws[root_];
      w_.Str(0, r.type);
      for (const auto& g : r.groups) {
        if (g.code == 5) w_.Hex(5, Fresh(g.value));
        else w_.Raw(g.code, g.value);
      }
      // Entries for dictionaries the file lacked are appended behind the kept groups; the objects
      // they name are written further down.
      for (const auto& [n, h] : rootAdd_) {
        w_.Str(3, n);
        w_.Hex(350, h);
      }
    } else {
      Dictionary(rootHandle_, 0, rootAdd_);
    }
    for (std::size_t i = 0; i < raws.size(); ++i) {
      if (static_cast<int>(i) == root_) continue;
      const auto& o = raws[i];
      H h = 0;
      ParseHandle(GroupValue(o, 5), h);
      // Layouts that PlanObjects tied to a block need their block link renewed; a LAYOUT without
      // such a block goes out like other kept objects.
      if (o.type == "LAYOUT" && layoutBlock_.count(h)) {
        KeptLayout(o, layoutBlock_[h]);
        continue;
      }
      if (h == layoutDict_ && !newLayouts_.empty()) {
        // the file's layout dictionary, with the layouts made here added
        RawRecord(o, 0);
        // These entries directly follow the raw groups, while the dictionary is still the open
        // record.
        for (const auto& l : newLayouts_) {
          w_.Str(3, l.name);
          w_.Hex(350, l.handle);
        }
        continue;
      }
      RawRecord(o, 0);
    }
    if (groupDict_) Dictionary(groupDict_, rootHandle_, {});
    // The file had no plot style dictionary, so one is made with the single entry "Normal", which
    // is also its default. The placeholder behind it is the object that the layers' 390 links
    // refer to.
    if (plotDict_) {
      w_.Str(0, "ACDBDICTIONARYWDFLT");
      w_.Hex(5, plotDict_);
      w_.Hex(330, rootHandle_);
      w_.Str(100, "AcDbDictionary");
      w_.Int(281, 1);
      w_.Str(3, "Normal");
      w_.Hex(350, plotNormal_);
      w_.Str(100, "AcDbDictionaryWithDefault");
      w_.Hex(340, plotNormal_);
      w_.Str(0, "ACDBPLACEHOLDER");
      w_.Hex(5, plotNormal_);
      w_.Hex(330, plotDict_);
    }
    // Set just when the file had no layout dictionary. All layouts listed are then new, because
    // PlanObjects keeps none without that dictionary.
    if (newLayoutDict_) {
      std::vector<std::pair<std::string, H>> entries;
      for (const auto& l : newLayouts_) entries.emplace_back(l.name, l.handle);
      Dictionary(layoutDict_, rootHandle_, entries);
    }
    for (const auto& l : newLayouts_) Layout(l);
    w_.Str(0, "ENDSEC");
  }

  // A layout of the file: its block record link follows the block's handle here.
  void KeptLayout(const cad::RawObject& o, const cad::Block* b) {
    w_.Str(0, o.type);
    bool inLayout = false, linked = false;
    for (const auto& g : o.groups) {
      if (g.code == 5) {
        w_.Hex(5, Fresh(g.value));
        continue;
      }
      // A 330 in front of the AcDbLayout part is the owner or a reactor and is copied; the first
      // one inside that part is the block record link and is replaced.
      if (g.code == 100) inLayout = g.value == "AcDbLayout";
      if (inLayout && g.code == 330 && !linked) {
        linked = true;
        w_.Hex(330, Of(b, b->Handle()));
        continue;
      }
      w_.Raw(g.code, g.value);
    }
  }

  const cad::Document& doc_;
  std::string& headerOut_;
  std::string& out_;
  GroupWriter w_;
  // Handles given out by Claim to records that are not entities; it guards against writing a
  // duplicated one twice.
  std::unordered_set<H> taken_;
  H maxUsed_ = 0, next_ = 1;
  // Handles by object address, so the objects of the model must not move or be freed while the
  // Writer runs.
  std::unordered_map<const void*, H> of_;
  std::unordered_map<const cad::Entity*, std::vector<H>> reactors_;
  std::unordered_map<H, std::size_t> rawIndex_;
  // Position of the file's root dictionary among the opaque objects, or -1 when a new one has to
  // be written.
  int root_ = -1;
  // For groupDict_ and plotDict_, zero means that the file's own dictionary is used and nothing is
  // written for it.
  H rootHandle_ = 0, groupDict_ = 0, plotDict_ = 0, plotNormal_ = 0, layoutDict_ = 0;
  bool newLayoutDict_ = false;
  std::vector<std::pair<std::string, H>> rootAdd_;
  std::unordered_map<const cad::Block*, H> layoutOf_;
  std::unordered_map<H, const cad::Block*> layoutBlock_;
  std::vector<NewLayout> newLayouts_;
  std::vector<Picture> pictures_;
  std::unordered_map<const cad::Dimension*, std::size_t> pictureOf_;
  bool skipXData_ = false;
  std::function<void(std::string&)> sink_;
};

}  // namespace

namespace {

// The body of a drawing on its way to the file: an unnamed file in the target's folder, so it
// uses that disk and vanishes with the process, however it ends.
class Spool {
 public:
  explicit Spool(const std::filesystem::path& folder) {
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {  // a file system without unnamed files
      std::string name = (folder / ".kvcad-spool-XXXXXX").string();
      // mkstemp puts the real name into the string, so the unlink removes the file just made; the
      // open descriptor keeps its content until it is closed.
      fd_ = ::mkstemp(name.data());
      if (fd_ >= 0) ::unlink(name.c_str());
    }
    if (fd_ < 0) Fail(folder.string());
  }
  ~Spool() {
    if (fd_ >= 0) ::close(fd_);
  }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  void Write(std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = ::write(fd_, data.data(), data.size());
      // An interrupted call is repeated. A short write is normal as well, so the loop removes what
      // was taken and goes on with the rest.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail("the spool file");
      data.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Hands the whole content to `out` in pieces.
  void CopyTo(kv::os::ReplacementFile& out) {
    // Starts again from the beginning, and leaves the position at the end; copy after the last
    // Write.
    if (::lseek(fd_, 0, SEEK_SET) < 0) Fail("the spool file");
    std::string buf(std::size_t{1} << 20, '\0');
    for (;;) {
      const ssize_t n = ::read(fd_, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail("the spool file");
      if (n == 0) break;
      out.Write(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
  }

 private:
  [[noreturn]] static void Fail(const std::string& what) {
    // Saved first, because building the message may change errno.
    const int err = errno;
    // A used-up quota is reported as a full disk, since the user meets the same problem.
    kv::vb::Raise(err == ENOSPC || err == EDQUOT ? kv::vb::kErrDiskFull : 75,
                  "cannot write " + what + " of the drawing: " + std::strerror(err));
  }
  int fd_ = -1;
};

}  // namespace

void WriteFile(const cad::Document& doc, const std::string& path) {
  try {
    // Checks the target (a folder, a protected file, a missing folder) before any work, and
    // follows a link to the file it names.
    kv::os::ReplacementFile file(path);
    // A bare file name has no parent path, so the spool goes to the current folder.
    const std::filesystem::path folder =
        file.Target().has_parent_path() ? file.Target().parent_path() : std::filesystem::path(".");
    // The header names the last handle, so it is written last into memory; the body goes to
    // the spool on the way and is copied behind the header.
    Spool body(folder);
    std::string header, buffer;
    // Twice the size at which Writer passes a chunk on, so an ordinary entity on top of a full
    // chunk needs no larger buffer.
    buffer.reserve(std::size_t{1} << 21);
    // The sink receives the buffer by reference and writes it at once; Writer clears the string
    // afterwards.
    Writer(doc, header, buffer, [&](std::string& chunk) { body.Write(chunk); }).Run();
    // Header, body and Commit must keep this order. An exception on the way skips Commit, so an
    // incomplete drawing is not committed.
    file.Write(header);
    body.CopyTo(file);
    file.Commit();
  } catch (const std::bad_alloc&) {
    // Turned into the program's own error type, so callers handle it like other failures of a
    // save.
    kv::vb::Raise(kv::vb::kErrOutOfMemory, "the drawing " + path + " could not be saved");
  }
}

std::string WriteString(const cad::Document& doc) {
  std::string header, body;
  body.reserve(1 << 16);
  // Without a sink the complete body collects in the string, so this needs memory for the whole
  // drawing, and for the joined copy below.
  Writer(doc, header, body).Run();
  return header + body;
}

void Install() {
  // Hands the model its load and save functions. Until this has run, the model does not have the
  // DXF functions from here, so it belongs in the program's start.
  cad::SetDrawingIO({[](cad::Document& d, const std::string& p) { ReadFile(d, p); },
                     [](const cad::Document& d, const std::string& p) { WriteFile(d, p); }});
}

}  // namespace kv::dxf
