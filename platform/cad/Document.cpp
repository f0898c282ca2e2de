#include "platform/cad/Document.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "platform/cad/Nesting.h"

namespace kv::cad {

using kv::vb::Error;
using kv::vb::Variant;

namespace {
DrawingIO& IO() {
  static DrawingIO io;
  return io;
}
bool TryParseHandle(std::string_view h, uint64_t& v) { return TryHandleFromHex(h, v); }
uint64_t ParseHandle(const std::string& h) { return HandleFromHex(h); }
std::string Hex(uint64_t v) { return HandleHex(v); }
// A table entry about to become the current one: it must be set and not erased.
template <class T>
void RequireLive(const std::shared_ptr<T>& entry, const std::string& what) {
  if (!entry) throw Error(kv::vb::kErrObjectNotSet, what + "对象未设置");
  if (entry->IsErased()) RaiseErased(what);
}
// The entry a system variable names, or the table's own default when it names none.
template <class Table>
auto Current(const Table& table, const std::string& name, const char* fallback) {
  auto entry = table.Find(name);
  return entry ? entry : table.Find(fallback);
}
}  // namespace

void SetDrawingIO(DrawingIO io) { IO() = std::move(io); }
const DrawingIO& GetDrawingIO() { return IO(); }

Document::Document(Application* app) : app_(app), utility_(this) {}

std::shared_ptr<Document> Document::Create(Application* app) {
  std::shared_ptr<Document> doc(new Document(app));
  doc->Init();
  return doc;
}

void Document::Init() {
  blocks_.doc = this;
  layers_.doc = this;
  linetypes_.doc = this;
  textStyles_.doc = this;
  dimStyles_.doc = this;
  regApps_.doc = this;
  selectionSets_.doc = this;
  regApps_.Add("ACAD");
  for (const char* n : {"ByBlock", "ByLayer", "Continuous"}) linetypes_.Add(n);
  linetypes_.Find("Continuous")->Description = "Solid line";
  layers_.Add("0");
  layers_.Add("DEFPOINTS")->SetPlottable(false);
  textStyles_.Add("Standard");
  dimStyles_.Add("Standard");
  model_ = blocks_.AddRaw("*Model_Space", {});
  paper_ = blocks_.AddRaw("*Paper_Space", {});
}

Document::~Document() { TearDown(); }

void Document::ResetContents() {
  TearDown();
  blocks_ = Blocks{};
  model_.reset();
  paper_.reset();
  layers_ = kv::cad::Layers{};
  linetypes_ = kv::cad::Linetypes{};
  textStyles_ = kv::cad::TextStyles{};
  dimStyles_ = kv::cad::DimStyles{};
  regApps_ = kv::cad::RegisteredApplications{};
  selectionSets_ = kv::cad::SelectionSets{};
  vars_ = Variables{};
  handles_.Clear();
  recordsByHandle_.clear();
  byId_.clear();
  handleSeed_ = 0x30;
  viewCenter_ = Point3{};
  viewHeight_ = 297;
  open_ = Step{};
  last_ = Step{};
  hasLast_ = false;
  previous_.clear();
  opaqueObjects_.clear();
  opaqueTables_.clear();
  rawClasses_.clear();
  Init();
}

// Whoever still holds an entity or a definition finds it erased; definitions are let go, so
// no chain of references keeps them alive.
void Document::TearDown() {
  // Every entity of the drawing is registered, in a block or not (erased, kept for undo).
  for (Entity* e : byId_) {
    if (!e) continue;
    e->MarkErased(true);
    e->MutableIdent().doc = nullptr;
    if (e->Kind() == EntityKind::BlockReference)
      static_cast<BlockReference&>(*e).def_.reset();  // definitions go with the drawing
  }
  for (auto& b : blocks_.items_) {
    b->erased_ = true;
    b->doc_ = nullptr;
  }
}

void Document::SetPathRaw(const std::string& fullName) {
  fullName_ = fullName;
  name_ = std::filesystem::path(fullName).filename().string();
}

std::shared_ptr<Block> Document::ModelSpace() const { return model_; }
std::shared_ptr<Block> Document::PaperSpace() const { return paper_; }

// ---- variables and current records
Variant Document::GetVariable(const std::string& name) const { return vars_.Get(name); }

void Document::SetVariable(const std::string& name, const Variant& value) {
  const std::string key = NameKey(name);
  if (key == "CLAYER") return SetActiveLayer(layers_.Item(value.AsString()));
  if (key == "TEXTSTYLE") return SetActiveTextStyle(textStyles_.Item(value.AsString()));
  if (key == "DIMSTYLE") return SetActiveDimStyle(dimStyles_.Item(value.AsString()));
  if (key == "DIMTXSTY") {
    vars_.Set(key, Variant(textStyles_.Item(value.AsString())->Name()));
    return;
  }
  vars_.Set(name, value);
}

std::shared_ptr<Layer> Document::ActiveLayer() const {
  return Current(layers_, vars_.GetString("CLAYER"), "0");
}
void Document::SetActiveLayer(const std::shared_ptr<Layer>& layer) {
  RequireLive(layer, "图层");
  if (layers_.Find(layer->Name()) != layer) RaiseHost("图层不属于这个图形");
  if (layer->Freeze()) RaiseHost("不能把冻结的图层 \"" + layer->Name() + "\" 设为当前图层");
  vars_.Set("CLAYER", Variant(layer->Name()));
}
std::shared_ptr<TextStyle> Document::ActiveTextStyle() const {
  return Current(textStyles_, vars_.GetString("TEXTSTYLE"), "Standard");
}
void Document::SetActiveTextStyle(const std::shared_ptr<TextStyle>& style) {
  RequireLive(style, "文字样式");
  vars_.Set("TEXTSTYLE", Variant(style->Name()));
}
std::shared_ptr<DimStyle> Document::ActiveDimStyle() const {
  return Current(dimStyles_, vars_.GetString("DIMSTYLE"), "Standard");
}
void Document::SetActiveDimStyle(const std::shared_ptr<DimStyle>& style) {
  RequireLive(style, "标注样式");
  vars_.Set("DIMSTYLE", Variant(style->Name()));
  for (const auto& d : DimVariables()) vars_.Set(d.name, style->Var(d.name));
}

void Document::SaveDimStyle(const std::string& name) {
  auto style = dimStyles_.Add(name);
  for (const auto& d : DimVariables()) style->SetVar(d.name, vars_.Get(d.name));
}

// ---- handles
std::string Document::HandleSeed() const { return Hex(handleSeed_); }
std::string Document::AllocateHandle() {
  if (handleSeed_ == ~uint64_t{0}) kv::vb::Raise(kv::vb::kErrOverflow, "图形的句柄已用完");
  return Hex(handleSeed_++);
}
void Document::ReserveHandle(const std::string& handle) {
  const uint64_t v = ParseHandle(handle);
  // The seed stays above every handle in use, so it never wraps to a used one.
  if (v == ~uint64_t{0}) kv::vb::Raise(kv::vb::kErrOverflow, "句柄 " + handle + " 之后没有可用的句柄");
  if (v >= handleSeed_) handleSeed_ = v + 1;
}

uint64_t Document::ClaimHandleValue(uint64_t wanted, const kv::vb::Object* owner) {
  if (wanted == 0) {
    if (handleSeed_ == ~uint64_t{0}) kv::vb::Raise(kv::vb::kErrOverflow, "图形的句柄已用完");
    return handleSeed_++;
  }
  auto record = recordsByHandle_.find(wanted);
  if (LiveEntity(wanted) || (record != recordsByHandle_.end() && record->second != owner))
    RaiseHost("句柄 " + Hex(wanted) + " 已被使用");
  if (wanted == ~uint64_t{0}) kv::vb::Raise(kv::vb::kErrOverflow, "句柄 " + Hex(wanted) + " 之后没有可用的句柄");
  if (wanted >= handleSeed_) handleSeed_ = wanted + 1;
  return wanted;
}

std::string Document::ClaimHandle(const std::string& wanted, const kv::vb::Object* owner) {
  if (wanted.empty()) return Hex(ClaimHandleValue(0, owner));
  ClaimHandleValue(ParseHandle(wanted), owner);
  return wanted;
}

Entity* Document::LiveEntity(uint64_t handle) const {
  const int32_t id = handles_.Find(handle);
  return id ? SlotOf(id) : nullptr;
}

Entity* Document::SlotOf(int32_t objectId) const {
  const int64_t i = static_cast<int64_t>(objectId) - kFirstObjectId;
  return i >= 0 && i < static_cast<int64_t>(byId_.size()) ? byId_[static_cast<size_t>(i)] : nullptr;
}

void Document::Register(Entity& e, const std::string& handle) {
  Register(e, handle.empty() ? 0 : ParseHandle(handle));
}

void Document::Register(Entity& e, uint64_t handle) {
  uint64_t h = handle;
  if (h == 0) {
    h = ClaimHandleValue(0, nullptr);  // above every handle in use
  } else {
    if (h == ~uint64_t{0}) kv::vb::Raise(kv::vb::kErrOverflow, "句柄 " + Hex(h) + " 之后没有可用的句柄");
    if (!recordsByHandle_.empty() && recordsByHandle_.count(h)) RaiseHost("句柄 " + Hex(h) + " 已被使用");
  }
  // One look into the index claims the handle and keeps the entity's place.
  bool added;
  int32_t& place = handles_.Place(h, added);
  if (!added && SlotOf(place)) RaiseHost("句柄 " + Hex(h) + " 已被使用");
  if (h >= handleSeed_) handleSeed_ = h + 1;
  auto& id = e.MutableIdent();
  id.handle = h;
  id.objectId = NextObjectId();
  id.doc = this;
  place = id.objectId;
  const size_t i = static_cast<size_t>(id.objectId - kFirstObjectId);
  if (byId_.size() <= i) byId_.resize(i + 1, nullptr);
  byId_[i] = &e;
}

void Document::RegisterRecord(kv::vb::Object* rec, std::string& handle, int32_t& id,
                              const std::string& wanted) {
  // Claimed before the old handle is let go, so a refused handle leaves the record as it was.
  const std::string h = ClaimHandle(wanted, rec);
  if (!handle.empty()) recordsByHandle_.erase(ParseHandle(handle));
  recordsByHandle_[ParseHandle(h)] = rec;
  handle = h;
  if (id == 0) id = NextObjectId();
}

void Document::Unregister(const Entity& e) { Forget(e); }

void Document::Forget(const Entity& e) {
  const auto& id = e.Ident();
  const int64_t i = static_cast<int64_t>(id.objectId) - kFirstObjectId;
  if (i < 0 || i >= static_cast<int64_t>(byId_.size()) || byId_[static_cast<size_t>(i)] != &e) return;
  byId_[static_cast<size_t>(i)] = nullptr;
  if (handles_.Find(id.handle) == id.objectId) handles_.Erase(id.handle);
}

void Document::ReserveEntities(size_t n) {
  handles_.Reserve(handles_.Size() + n);
  byId_.reserve(byId_.size() + n);
}

std::shared_ptr<Entity> Document::EntityByHandle(uint64_t handle) const {
  Entity* e = LiveEntity(handle);
  return e && !e->IsErased() ? e->shared_from_this() : nullptr;
}

std::shared_ptr<Entity> Document::EntityByHandle(const std::string& handle) const {
  uint64_t v = 0;
  return TryParseHandle(handle, v) ? EntityByHandle(v) : nullptr;
}

std::shared_ptr<Entity> Document::EntityById(int32_t objectId) const {
  Entity* e = SlotOf(objectId);
  return e && !e->IsErased() ? e->shared_from_this() : nullptr;
}

std::shared_ptr<kv::vb::Object> Document::HandleToObject(const std::string& handle) const {
  if (auto e = EntityByHandle(handle)) return e;
  uint64_t v = 0;
  auto it = TryParseHandle(handle, v) ? recordsByHandle_.find(v) : recordsByHandle_.end();
  if (it != recordsByHandle_.end()) {
    for (const auto& b : blocks_.Items())
      if (b.get() == it->second) return b;
    auto search = [&](const auto& table) -> std::shared_ptr<kv::vb::Object> {
      for (const auto& r : table.Records())
        if (r.get() == it->second) return r;
      return nullptr;
    };
    if (auto r = search(layers_)) return r;
    if (auto r = search(linetypes_)) return r;
    if (auto r = search(textStyles_)) return r;
    if (auto r = search(dimStyles_)) return r;
    if (auto r = search(regApps_)) return r;
  }
  RaiseHost("句柄 \"" + handle + "\" 没有对应的对象");
}

// ---- use checks
void Document::ForEachEntity(const std::function<void(const Entity&)>& f) const {
  for (const auto& b : blocks_.Items())
    for (const auto& e : b->entities_) {
      f(*e);
      if (e->Kind() == EntityKind::BlockReference)
        for (const auto& a : static_cast<const BlockReference&>(*e).attributes_) f(*a);
    }
}

bool Document::LayerInUse(const std::string& name) const {
  bool used = false;
  ForEachEntity([&](const Entity& e) {
    if (NamesEqual(e.layer_.str(), name)) used = true;
    if (e.Kind() == EntityKind::BlockReference &&
        NamesEqual(static_cast<const BlockReference&>(e).seqendLayer, name))
      used = true;
  });
  return used;
}

bool Document::LinetypeInUse(const std::string& name) const {
  for (const auto& l : layers_.Records())
    if (NamesEqual(l->Linetype(), name)) return true;
  bool used = false;
  ForEachEntity([&](const Entity& e) {
    if (NamesEqual(e.linetype_.str(), name)) used = true;
  });
  return used || NamesEqual(vars_.GetString("CELTYPE"), name);
}

bool Document::TextStyleInUse(const std::string& name) const {
  if (NamesEqual(vars_.GetString("DIMTXSTY"), name)) return true;
  for (const auto& d : dimStyles_.Records())
    if (NamesEqual(d->Var("DIMTXSTY").AsString(), name)) return true;
  bool used = false;
  ForEachEntity([&](const Entity& e) {
    switch (e.Kind()) {
      case EntityKind::Text:
      case EntityKind::AttributeDefinition:
      case EntityKind::Attribute:
        if (NamesEqual(static_cast<const TextBase&>(e).StyleName(), name)) used = true;
        break;
      case EntityKind::MText:
        if (NamesEqual(static_cast<const MText&>(e).StyleName(), name)) used = true;
        break;
      case EntityKind::Opaque:
        for (const auto& s : static_cast<const OpaqueEntity&>(e).referencedTextStyles)
          if (NamesEqual(s, name)) used = true;
        break;
      default:
        if (IsDimension(e.Kind()) &&
            NamesEqual(static_cast<const Dimension&>(e).TextStyle(), name))
          used = true;
    }
  });
  return used;
}

bool Document::DimStyleInUse(const std::string& name) const {
  bool used = false;
  ForEachEntity([&](const Entity& e) {
    if (IsDimension(e.Kind()) && NamesEqual(static_cast<const Dimension&>(e).StyleName(), name))
      used = true;
    if (e.Kind() == EntityKind::Leader &&
        NamesEqual(static_cast<const Leader&>(e).StyleName(), name))
      used = true;
    if (e.Kind() == EntityKind::Opaque)
      for (const auto& s : static_cast<const OpaqueEntity&>(e).referencedDimStyles)
        if (NamesEqual(s, name)) used = true;
  });
  return used;
}

bool Document::AppInUse(const std::string& name) const {
  auto has = [&](const XData& x) {
    return std::any_of(x.begin(), x.end(), [&](const XDataItem& i) {
      return i.code == 1001 && i.value.IsString() && NamesEqual(i.value.AsString(), name);
    });
  };
  for (const auto& b : blocks_.Items())
    if (has(b->xdataRaw)) return true;
  bool used = false;
  ForEachEntity([&](const Entity& e) {
    if (has(e.xdata_.get())) used = true;
  });
  return used;
}

// ---- commands
void Document::Regen(int) {
  ++regens_;
  ForEachEntity([](const Entity& e) { const_cast<Entity&>(e).highlighted_ = false; });
}

int Document::PurgeBlocks() {
  // One walk over every entity finds what is referenced, so a pass costs the size of the
  // drawing, not that times the number of definitions.
  std::unordered_set<const Block*> referenced;
  for (const auto& owner : blocks_.items_)
    for (const auto& e : owner->entities_)
      if (e->Kind() == EntityKind::BlockReference)
        if (const Block* def = static_cast<const BlockReference&>(*e).Definition().get();
            def && def != owner.get())
          referenced.insert(def);
  auto unused = [&](const std::shared_ptr<Block>& b) {
    return !b->IsLayout() && !b->name_.empty() && b->name_[0] != '*' && !b->IsXRef() &&
           !referenced.count(b.get());
  };
  int removed = 0;
  for (const auto& b : blocks_.items_) {
    if (!unused(b)) continue;
    blocks_.byName_.erase(NameKey(b->name_));
    b->erased_ = true;
    for (auto& e : b->entities_) e->MarkErased(true);
    ++removed;
  }
  std::erase_if(blocks_.items_, [](const std::shared_ptr<Block>& b) { return b->erased_; });
  return removed;
}

int Document::PurgeAll() {
  int n = PurgeBlocks();
  auto purge = [&](auto& table, auto keep, auto inUse) {
    std::vector<std::string> names;
    for (const auto& r : table.Records())
      if (!keep(r->Name()) && !inUse(r->Name())) names.push_back(r->Name());
    for (const auto& name : names) table.Delete(name);
    n += static_cast<int>(names.size());
  };
  purge(layers_,
        [&](const std::string& s) {
          return NamesEqual(s, "0") || NamesEqual(s, "DEFPOINTS") ||
                 NamesEqual(s, vars_.GetString("CLAYER"));
        },
        [&](const std::string& s) { return LayerInUse(s); });
  purge(textStyles_,
        [&](const std::string& s) {
          return NamesEqual(s, "Standard") || NamesEqual(s, vars_.GetString("TEXTSTYLE"));
        },
        [&](const std::string& s) { return TextStyleInUse(s); });
  purge(dimStyles_,
        [&](const std::string& s) {
          return NamesEqual(s, "Standard") || NamesEqual(s, vars_.GetString("DIMSTYLE"));
        },
        [&](const std::string& s) { return DimStyleInUse(s); });
  purge(linetypes_,
        [&](const std::string& s) {
          return NamesEqual(s, "ByLayer") || NamesEqual(s, "ByBlock") || NamesEqual(s, "Continuous");
        },
        [&](const std::string& s) { return LinetypeInUse(s); });
  return n;
}

namespace {
std::string LowerAscii(const std::string& text) {
  std::string s;
  for (char c : text) s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return s;
}
// What a sent text does, or nothing for a text the model does not carry out.
enum class Sent { None, PurgeAll, PurgeBlocks, SaveDimStyle, Undo };
Sent SentKind(const std::string& text) {
  const std::string t = LowerAscii(text);
  if (t == "purge\ra\r\rn\r" || t == "-purge\ra\r\rn\r") return Sent::PurgeAll;
  if (t == "purge\rb\r\rn\r" || t == "-purge\rb\r\rn\r") return Sent::PurgeBlocks;
  if (t == "-dimstyle\rs\rstandard\ry\r") return Sent::SaveDimStyle;
  if (t == "undo\r1\r") return Sent::Undo;
  return Sent::None;
}
[[noreturn]] void RefuseSent(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\r') shown += "\\r";
    else if (static_cast<unsigned char>(c) < 0x20) shown += '?';
    else shown += c;
  }
  throw Error(kv::vb::kErrInvalidCall, "不支持的命令: \"" + shown + "\"");
}
}  // namespace

void Document::SendCommand(const std::string& text) {
  if (SentKind(text) == Sent::None) RefuseSent(text);
  if (queueSent_ && inCommand_) {
    sent_.push_back(text);
    return;
  }
  RunSentCommand(text);
}

std::vector<std::string> Document::TakeSentCommands() {
  std::vector<std::string> out;
  out.swap(sent_);
  return out;
}

void Document::RunSentCommand(const std::string& text) {
  switch (SentKind(text)) {
    case Sent::PurgeAll: PurgeAll(); return;
    case Sent::PurgeBlocks: PurgeBlocks(); return;
    case Sent::SaveDimStyle: SaveDimStyle("Standard"); return;
    case Sent::Undo: UndoLastStep(); return;
    case Sent::None: break;
  }
  RefuseSent(text);
}

std::string Document::SentCommandName(const std::string& text) {
  std::string name = text.substr(0, text.find('\r'));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return name;
}

// ---- files
void Document::Save() {
  if (fullName_.empty()) RaiseHost("图形尚未命名，请用另存为");
  SaveAs(fullName_);
}

void Document::SaveAs(const std::string& path) {
  if (!IO().save) RaiseHost("没有安装图形文件读写，不能保存 \"" + path + "\"");
  Notify([](const DocumentEvents& ev) { if (ev.beginSave) ev.beginSave(); });
  IO().save(*this, path);
  SetPathRaw(path);
}

void Document::Load(const std::string& path) {
  if (!IO().load) RaiseHost("没有安装图形文件读写，不能打开 \"" + path + "\"");
  if (!std::filesystem::exists(path)) throw Error(kv::vb::kErrFileNotFound, "文件不存在: " + path);
  IO().load(*this, path);
  SetPathRaw(path);
}

std::string DxfPathOf(const std::string& path) {
  if (path.size() >= 4 && NamesEqual(path.substr(path.size() - 4), ".dwg"))
    return path.substr(0, path.size() - 4) + ".dxf";
  return path;
}

std::shared_ptr<Block> Document::InsertFromFile(const std::string& path) {
  const std::string file = DxfPathOf(path);
  const std::string stem = std::filesystem::path(file).stem().string();
  ValidateSymbolName(stem, "块");
  if (auto b = blocks_.Find(stem)) return b;
  if (!std::filesystem::exists(file)) throw Error(kv::vb::kErrFileNotFound, "文件不存在: " + file);
  if (!IO().load) RaiseHost("没有安装图形文件读写，不能插入 \"" + file + "\"");
  auto tmp = Document::Create();
  IO().load(*tmp, file);
  return ImportBlock(*tmp, *tmp->ModelSpace(), stem, tmp->Vars().GetPoint("INSBASE"));
}

namespace {
struct Importer {
  Document& to;
  const Document& from;

  void EnsureLinetype(const std::string& name) {
    if (name.empty() || to.Linetypes().Find(name)) return;
    auto src = from.Linetypes().Find(name);
    auto lt = to.Linetypes().AddRaw(name, {});
    if (src) {
      lt->Description = src->Description;
      lt->pattern = src->pattern;
      lt->extraGroups = src->extraGroups;
    }
  }
  void EnsureLayer(const std::string& name) {
    if (to.Layers().Find(name)) return;
    auto src = from.Layers().Find(name);
    auto l = to.Layers().AddRaw(name, {});
    if (!src) return;
    EnsureLinetype(src->Linetype());
    l->SetColor(src->Color());
    l->SetLinetype(src->Linetype());
    l->SetLayerOn(src->LayerOn());
    l->SetPlottable(src->Plottable());
    l->SetLineweight(src->Lineweight());
    l->flags = src->flags;
  }
  void EnsureTextStyle(const std::string& name) {
    if (name.empty() || to.TextStyles().Find(name)) return;
    auto src = from.TextStyles().Find(name);
    auto s = to.TextStyles().AddRaw(name, {});
    if (!src) return;
    s->fontFile = src->fontFile;
    s->BigFontFile = src->BigFontFile;
    s->Width = src->Width;
    s->Height = src->Height;
    s->ObliqueAngle = src->ObliqueAngle;
    s->TextGenerationFlag = src->TextGenerationFlag;
  }
  void EnsureDimStyle(const std::string& name) {
    if (name.empty() || to.DimStyles().Find(name)) return;
    auto src = from.DimStyles().Find(name);
    auto s = to.DimStyles().AddRaw(name, {});
    if (!src) return;
    s->vars = src->vars;
    EnsureTextStyle(s->Var("DIMTXSTY").AsString());
  }
  void EnsureApps(const XData& x) {
    for (const auto& i : x)
      if (i.code == 1001 && i.value.IsString()) to.RegisteredApplications().AddRaw(i.value.AsString(), {});
  }
  void EnsureFor(const Entity& e) {
    EnsureLayer(e.Layer());
    EnsureLinetype(e.Linetype());
    EnsureApps(e.RawXData());
    switch (e.Kind()) {
      case EntityKind::Text: case EntityKind::AttributeDefinition: case EntityKind::Attribute:
        EnsureTextStyle(static_cast<const TextBase&>(e).StyleName());
        break;
      case EntityKind::MText:
        EnsureTextStyle(static_cast<const MText&>(e).StyleName());
        break;
      case EntityKind::Leader:
        EnsureDimStyle(static_cast<const Leader&>(e).StyleName());
        break;
      default:
        if (IsDimension(e.Kind())) {
          const auto& d = static_cast<const Dimension&>(e);
          EnsureDimStyle(d.StyleName());
          EnsureTextStyle(d.TextStyle());
        }
    }
  }

  std::shared_ptr<Block> Copy(const Block& source, const std::string& name, const Point3& origin,
                              int depth) {
    if (depth > 32) RaiseHost("块嵌套太深: \"" + name + "\"");
    auto b = to.GetBlocks().AddRaw(name, {});
    try {
      b->SetOrigin(origin);
      b->xdataRaw = source.xdataRaw;
      EnsureApps(b->xdataRaw);
      b->flags = source.flags & ~1;
      for (const auto& e : source.Entities()) {
        EnsureFor(*e);
        auto c = e->Clone();
        if (e->Kind() == EntityKind::BlockReference) {
          const auto& ref = static_cast<const BlockReference&>(*e);
          for (const auto& a : ref.GetAttributes()) EnsureFor(*a);
          if (auto def = ref.Definition()) {
            auto mine = to.GetBlocks().Find(def->Name());
            if (!mine) mine = Copy(*def, def->Name(), def->Origin(), depth + 1);
            static_cast<BlockReference&>(*c).SetDefinition(mine);
          }
        }
        b->AppendEntity(c);
      }
    } catch (...) {
      try { to.GetBlocks().Remove(name); } catch (const Error&) {}
      throw;
    }
    return b;
  }
};
}  // namespace

std::shared_ptr<Block> Document::ImportBlock(const Document& from, const Block& source,
                                             const std::string& name, const Point3& origin) {
  ValidateSymbolName(name, "块");
  if (blocks_.Find(name)) RaiseHost("块 \"" + name + "\" 已存在");
  Importer imp{*this, from};
  return imp.Copy(source, name, origin, 0);
}

// ---- extents
geom::Box Document::ModelExtents() const {
  geom::Box box;
  NestedWalk walk(this);  // one walk: references of one definition share its measures
  for (const auto& e : model_->Entities()) {
    if (e->IsErased() || !e->Visible()) continue;
    if (e->Kind() == EntityKind::BlockReference) box.Add(walk.Extents(static_cast<const BlockReference&>(*e)));
    else box.Add(e->Extents());
  }
  return box;
}

void Document::ZoomExtents() {
  ++zooms_;
  geom::Box box = ModelExtents();
  if (box.Empty()) {
    box.Add(vars_.GetPoint("LIMMIN"));
    box.Add(vars_.GetPoint("LIMMAX"));
  }
  vars_.Set("EXTMIN", VariantFromPoint(box.min));
  vars_.Set("EXTMAX", VariantFromPoint(box.max));
  // The view shows the whole box on a landscape A-size screen (width : height = √2 : 1).
  const double w = box.max.x - box.min.x, h = box.max.y - box.min.y;
  viewCenter_ = Point3{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, 0};
  viewHeight_ = std::max({h, w / 1.4142135623730951, 1e-6});
}

// ---- undo and events
void Document::StartCommand(const std::string& name) {
  if (inCommand_) EndCommand();
  inCommand_ = true;
  ++stepSerial_;
  openUndid_ = false;
  commandName_ = name;
  open_ = Step{};
  open_.name = name;
  Notify([&](const DocumentEvents& ev) { if (ev.commandWillStart) ev.commandWillStart(name); });
}

void Document::EndCommand() {
  if (!inCommand_) return;
  inCommand_ = false;
  // A step that only undid the one before leaves nothing to undo: one step is kept.
  const bool onlyUndid = openUndid_ && open_.Empty();
  openUndid_ = false;
  last_ = std::move(open_);
  open_ = Step{};
  hasLast_ = !onlyUndid;
  const std::string name = commandName_;
  Notify([&](const DocumentEvents& ev) { if (ev.commandEnded) ev.commandEnded(name); });
}

bool Document::UndoLastStep() {
  Step step;
  if (inCommand_ && !open_.Empty()) {
    step = std::move(open_);
    open_ = Step{};
    open_.name = commandName_;
  } else if (hasLast_) {
    step = std::move(last_);
    last_ = Step{};
    hasLast_ = false;
    if (inCommand_) openUndid_ = true;
  } else {
    return false;
  }
  undoing_ = true;
  for (auto it = step.modified.rbegin(); it != step.modified.rend(); ++it)
    if (auto e = it->e.lock(); e && !e->IsErased()) e->AssignData(*it->before);
  for (auto it = step.added.rbegin(); it != step.added.rend(); ++it) {
    auto e = it->lock();
    if (!e || e->IsErased()) continue;
    if (Block* owner = e->Ident().owner) {
      auto& list = owner->entities_;
      list.erase(std::remove(list.begin(), list.end(), e), list.end());
    }
    e->MarkErased(true);
  }
  // The block table before the erased entities come back, so that entities of a removed
  // definition find it again: new definitions go (their references went above), renamed ones
  // take their names back, removed ones return to their places.
  auto& items = blocks_.items_;
  std::unordered_set<const Block*> gone;
  for (const auto& b : step.blocksAdded) {
    if (b->erased_) continue;
    gone.insert(b.get());
    blocks_.byName_.erase(NameKey(b->name_));
    b->erased_ = true;
    for (auto& e : b->entities_) e->MarkErased(true);
  }
  items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& b) { return gone.count(b.get()) > 0; }),
              items.end());
  for (auto it = step.blocksRenamed.rbegin(); it != step.blocksRenamed.rend(); ++it) {
    auto b = it->b.lock();
    if (!b || b->erased_) continue;
    blocks_.byName_.erase(NameKey(b->name_));
    b->name_ = it->oldName;
    blocks_.byName_[NameKey(b->name_)] = b.get();
  }
  for (auto it = step.blocksRemoved.rbegin(); it != step.blocksRemoved.rend(); ++it) {
    const auto& b = it->b;
    if (blocks_.Find(b->name_)) continue;  // its name went to another definition meanwhile
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(it->index, items.size())), b);
    blocks_.byName_[NameKey(b->name_)] = b.get();
    b->erased_ = false;
    for (auto& e : b->entities_) e->MarkErased(false);
  }
  for (auto it = step.erased.rbegin(); it != step.erased.rend(); ++it) {
    auto& e = it->e;
    if (it->owner) {
      if (it->owner->IsErased()) continue;
      auto& list = it->owner->entities_;
      const size_t at = std::min(it->index, list.size());
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), e);
    } else if (Entity* oe = e->Ident().ownerEntity; oe && !oe->IsErased() &&
                                                   oe->Kind() == EntityKind::BlockReference) {
      auto& list = static_cast<BlockReference*>(oe)->attributes_;
      const size_t at = std::min(it->index, list.size());
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(at),
                  std::static_pointer_cast<Attribute>(e));
    } else {
      continue;
    }
    e->MarkErased(false);
  }
  undoing_ = false;
  return true;
}

void Document::NoteAdded(const std::shared_ptr<Entity>& e) {
  if (inCommand_ && !undoing_) {
    open_.added.push_back(e);
    open_.seen[e.get()] = e;
    open_.made[e.get()] = e;
  }
}

void Document::NoteErased(const std::shared_ptr<Entity>& e, Block* owner, size_t index) {
  if (undoing_) return;
  // An entity the same step made and erased again (a measuring text) has nothing to bring back.
  if (inCommand_ && !open_.Made(*e)) open_.erased.push_back({e, owner, index});
  if (inCommand_) open_.erasedHere.insert(e.get());
  const int32_t id = e->Ident().objectId;
  Notify([&](const DocumentEvents& ev) { if (ev.objectErased) ev.objectErased(id); });
}

void Document::NoteBlockAdded(const std::shared_ptr<Block>& b) {
  if (!inCommand_ || undoing_) return;
  open_.blocksAdded.push_back(b);
  open_.blocksMade.insert(b.get());
}

// A definition the step made is removed by its undo whatever happened to it since (a failed
// build removed it again, it was renamed), so only older ones are recorded.
void Document::NoteBlockRemoved(const std::shared_ptr<Block>& b, size_t index) {
  if (inCommand_ && !undoing_ && !open_.blocksMade.count(b.get())) open_.blocksRemoved.push_back({b, index});
}

void Document::NoteBlockRenamed(Block& b, const std::string& oldName) {
  if (inCommand_ && !undoing_ && !open_.blocksMade.count(&b))
    open_.blocksRenamed.push_back({b.shared_from_this(), oldName});
}

void Document::NoteModified(Entity& e) {
  if (undoing_) return;
  if (inCommand_) {
    // Entities already in the step (added, or snapshotted before) are looked up, not searched,
    // so a command that edits many entities stays linear.
    auto self = e.shared_from_this();
    if (!open_.Knows(e)) {
      open_.modified.push_back({self, e.Clone()});
      open_.seen[&e] = self;
    }
  }
  const int32_t id = e.Ident().objectId;
  Notify([&](const DocumentEvents& ev) { if (ev.objectModified) ev.objectModified(id); });
}

int Document::AddListener(DocumentEvents events) {
  const int id = nextListener_++;
  listeners_[id] = std::move(events);
  return id;
}
void Document::RemoveListener(int id) { listeners_.erase(id); }

void Document::Notify(const std::function<void(const DocumentEvents&)>& f) const {
  // A listener may add or remove listeners: call a copy.
  const auto copy = listeners_;
  for (const auto& [id, ev] : copy) f(ev);
}

bool Document::ErasedInOpenStep(const Entity& e) const {
  return inCommand_ && e.IsErased() && open_.erasedHere.count(&e) > 0;
}

std::vector<std::shared_ptr<Entity>> Document::PreviousSelection() const {
  std::vector<std::shared_ptr<Entity>> out;
  for (const auto& w : previous_)
    if (auto e = w.lock(); e && (!e->IsErased() || ErasedInOpenStep(*e))) out.push_back(e);
  return out;
}
void Document::SetPreviousSelection(const std::vector<std::shared_ptr<Entity>>& items) {
  previous_.assign(items.begin(), items.end());
}

}  // namespace kv::cad
