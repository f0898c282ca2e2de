#pragma once
// The drawing and the application, as the automation model names them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/cad/Block.h"
#include "platform/cad/HandleIndex.h"
#include "platform/cad/Selection.h"
#include "platform/cad/Tables.h"
#include "platform/cad/Utility.h"
#include "platform/cad/Variables.h"

namespace kv::cad {

// Saving and loading are installed by the file layer (platform/dxf registers itself).
struct DrawingIO {
  std::function<void(Document&, const std::string& path)> load;
  std::function<void(const Document&, const std::string& path)> save;
};
void SetDrawingIO(DrawingIO io);
const DrawingIO& GetDrawingIO();
// Drawings are DXF files: a name ending in ".dwg" means the ".dxf" beside it.
std::string DxfPathOf(const std::string& path);

// Notifications for the host's command hooks.
struct DocumentEvents {
  std::function<void(const std::string& command)> commandWillStart;
  std::function<void(const std::string& command)> commandEnded;
  std::function<void(int32_t objectId)> objectErased;
  std::function<void(int32_t objectId)> objectModified;
  std::function<void()> beginSave;
};

class Document : public kv::vb::Object, public std::enable_shared_from_this<Document> {
 public:
  // A new drawing with the standard contents: layer "0" and "DEFPOINTS", linetypes ByBlock,
  // ByLayer, Continuous, text style "Standard" (txt.shx), dimension style "Standard", app "ACAD",
  // model and paper space.
  static std::shared_ptr<Document> Create(Application* app = nullptr);
  ~Document() override;
  Document(const Document&) = delete;
  // For the file reader: back to the contents of a new drawing after a refused file (the
  // input driver and listeners stay).
  void ResetContents();
  Document& operator=(const Document&) = delete;

  Application* GetApplication() const { return app_; }
  const std::string& Name() const { return name_; }  // file name, "Drawing1.dwg" when new
  const std::string& FullName() const { return fullName_; }  // path, "" when never saved
  void SetPathRaw(const std::string& fullName);  // name and full name from a path

  std::shared_ptr<Block> ModelSpace() const;
  std::shared_ptr<Block> PaperSpace() const;
  Blocks& GetBlocks() { return blocks_; }
  const Blocks& GetBlocks() const { return blocks_; }
  kv::cad::Layers& Layers() { return layers_; }
  const kv::cad::Layers& Layers() const { return layers_; }
  kv::cad::Linetypes& Linetypes() { return linetypes_; }
  const kv::cad::Linetypes& Linetypes() const { return linetypes_; }
  kv::cad::TextStyles& TextStyles() { return textStyles_; }
  const kv::cad::TextStyles& TextStyles() const { return textStyles_; }
  kv::cad::DimStyles& DimStyles() { return dimStyles_; }
  const kv::cad::DimStyles& DimStyles() const { return dimStyles_; }
  kv::cad::RegisteredApplications& RegisteredApplications() { return regApps_; }
  const kv::cad::RegisteredApplications& RegisteredApplications() const { return regApps_; }
  kv::cad::SelectionSets& SelectionSets() { return selectionSets_; }
  kv::cad::Utility& Utility() { return utility_; }
  kv::cad::Variables& Vars() { return vars_; }
  const kv::cad::Variables& Vars() const { return vars_; }

  // System variables by case-insensitive name (unknown raises 5).
  kv::vb::Variant GetVariable(const std::string& name) const;
  void SetVariable(const std::string& name, const kv::vb::Variant& value);

  // Current layer / text style / dimension style (CLAYER, TEXTSTYLE, DIMSTYLE). Setting a
  // dimension style also copies its variables into the drawing's DIM* variables.
  std::shared_ptr<Layer> ActiveLayer() const;
  void SetActiveLayer(const std::shared_ptr<Layer>& layer);
  std::shared_ptr<TextStyle> ActiveTextStyle() const;
  void SetActiveTextStyle(const std::shared_ptr<TextStyle>& style);
  std::shared_ptr<DimStyle> ActiveDimStyle() const;
  void SetActiveDimStyle(const std::shared_ptr<DimStyle>& style);

  // Entity (or block definition's record, table record) by hex handle; unknown raises 440.
  std::shared_ptr<kv::vb::Object> HandleToObject(const std::string& handle) const;
  std::shared_ptr<Entity> EntityByHandle(const std::string& handle) const;  // nullptr if none
  std::shared_ptr<Entity> EntityByHandle(uint64_t handle) const;
  std::shared_ptr<Entity> EntityById(int32_t objectId) const;
  // Next free handle (the DXF $HANDSEED) and allocation of one.
  std::string HandleSeed() const;
  std::string AllocateHandle();
  // Marks a handle as used (readers: handles of records the model does not keep).
  void ReserveHandle(const std::string& handle);

  // The definition for a drawing file inserted as a block: an existing definition named after
  // the file stem, else the file's model space copied into a new one (base point $INSBASE),
  // with the layers, linetypes, styles and nested definitions it needs. Missing file: 53.
  std::shared_ptr<Block> InsertFromFile(const std::string& path);
  // Copies `source` (a block of another document) into a new definition `name` here.
  std::shared_ptr<Block> ImportBlock(const Document& from, const Block& source,
                                     const std::string& name, const Point3& origin);

  void Regen(int which = 0);  // clears every highlight
  int RegenCount() const { return regens_; }
  // Only the fixed scripts the system sends (run at once, unless queued: see QueueSentCommands):
  //   "purge\ra\r\rn\r", "-purge\ra\r\rn\r"   purge every unreferenced named object
  //   "purge\rb\r\rn\r", "-purge\rb\r\rn\r"   purge unreferenced block definitions
  //   "-dimstyle\rs\rstandard\ry\r"           save the DIM* variables over "Standard"
  //   "undo\r1\r"                             undo the last command step
  // (case-insensitive); anything else raises 5 naming the text. One purge pass removes one
  // level of nesting, as the host does.
  void SendCommand(const std::string& text);
  // The host's way: while a command step is open, a known text sent is kept (an unknown one
  // still raises at once) and runs only when the host takes it after the step has ended.
  void QueueSentCommands(bool on) { queueSent_ = on; }
  std::vector<std::string> TakeSentCommands();
  // Carries out one sent text now (the same texts as SendCommand; anything else raises 5).
  void RunSentCommand(const std::string& text);
  // The command name a sent text starts ("UNDO", "-PURGE", "-DIMSTYLE"), for the host's step.
  static std::string SentCommandName(const std::string& text);
  int PurgeBlocks();  // one pass; returns how many definitions were removed
  int PurgeAll();     // one pass over blocks, layers, linetypes, text and dim styles
  void SaveDimStyle(const std::string& name);  // current DIM* variables into the style

  // Files through the installed DrawingIO (missing IO raises 440). Save needs a FullName.
  void Save();
  void SaveAs(const std::string& path);
  void Load(const std::string& path);  // replaces nothing already there: read into a new doc

  // View and extents (ZoomExtents fills EXTMIN/EXTMAX and these).
  Point3 ViewCenter() const { return viewCenter_; }
  double ViewHeight() const { return viewHeight_; }
  void SetView(const Point3& centre, double height) { viewCenter_ = centre; viewHeight_ = height; }
  geom::Box ModelExtents() const;
  void ZoomExtents();
  int ZoomCount() const { return zooms_; }

  // Undo of the last command step and the host's events.
  void StartCommand(const std::string& name);
  void EndCommand();
  bool InCommand() const { return inCommand_; }
  const std::string& CurrentCommand() const { return commandName_; }
  // Reverses the last finished step (or the open one when it has changes); false when there
  // is nothing to undo. Undoing a finished step from inside an open step that has no changes
  // of its own (the host's UNDO) leaves nothing to undo once that step ends.
  bool UndoLastStep();
  // Whether the entity was erased in the step that is open now; such an entity stays in the
  // previous selection until the step ends, and its name can still be read.
  bool ErasedInOpenStep(const Entity& e) const;
  // Counts the steps started, so a selection can tell the open step from an earlier one.
  uint64_t StepSerial() const { return stepSerial_; }
  int AddListener(DocumentEvents events);
  void RemoveListener(int id);

  // The previous selection (the last selection set that was filled), live entities only, and
  // entities erased in the open step while it is open (see ErasedInOpenStep).
  std::vector<std::shared_ptr<Entity>> PreviousSelection() const;
  void SetPreviousSelection(const std::vector<std::shared_ptr<Entity>>& items);

  // What a file held that the model does not interpret, kept for the writer.
  std::vector<RawObject>& OpaqueObjects() { return opaqueObjects_; }
  const std::vector<RawObject>& OpaqueObjects() const { return opaqueObjects_; }
  // Table records by table name ("VPORT", "VIEW", "UCS", or an unknown table).
  std::map<std::string, std::vector<RawObject>>& OpaqueTableRecords() { return opaqueTables_; }
  const std::map<std::string, std::vector<RawObject>>& OpaqueTableRecords() const {
    return opaqueTables_;
  }
  std::vector<RawObject>& RawClasses() { return rawClasses_; }
  const std::vector<RawObject>& RawClasses() const { return rawClasses_; }

  // Use checks (for table deletes and purge).
  bool LayerInUse(const std::string& name) const;
  bool LinetypeInUse(const std::string& name) const;
  bool TextStyleInUse(const std::string& name) const;
  bool DimStyleInUse(const std::string& name) const;
  bool AppInUse(const std::string& name) const;
  // Calls f for every entity in every block, attribute references included.
  void ForEachEntity(const std::function<void(const Entity&)>& f) const;

  // Room for n more entities without growing (readers: from the file's size).
  void ReserveEntities(size_t n);

  // Internal plumbing for entities and blocks.
  void Register(Entity& e, const std::string& handle);  // assigns handle + object id
  void Register(Entity& e, uint64_t handle);             // 0: a new handle
  void Forget(const Entity& e);                          // the entity goes
  void RegisterRecord(kv::vb::Object* rec, std::string& handle, int32_t& id,
                      const std::string& wanted);
  // The wanted handle when it is free (or already `owner`'s), else raises; a new one when empty.
  std::string ClaimHandle(const std::string& wanted, const kv::vb::Object* owner);
  void Unregister(const Entity& e);
  void NoteAdded(const std::shared_ptr<Entity>& e);
  void NoteErased(const std::shared_ptr<Entity>& e, Block* owner, size_t index);
  void NoteModified(Entity& e);
  // Block definitions made, removed and renamed during a command, for its undo.
  void NoteBlockAdded(const std::shared_ptr<Block>& b);
  void NoteBlockRemoved(const std::shared_ptr<Block>& b, size_t index);
  void NoteBlockRenamed(Block& b, const std::string& oldName);
  int32_t NextObjectId() { return nextId_++; }
  bool Undoing() const { return undoing_; }

 private:
  explicit Document(Application* app);
  void Init();
  void TearDown();
  struct Step {
    std::string name;
    std::vector<std::weak_ptr<Entity>> added;
    struct Erased { std::shared_ptr<Entity> e; Block* owner; size_t index; };
    std::vector<Erased> erased;
    struct Modified { std::weak_ptr<Entity> e; std::shared_ptr<Entity> before; };
    std::vector<Modified> modified;
    std::vector<std::shared_ptr<Block>> blocksAdded;
    struct RemovedBlock { std::shared_ptr<Block> b; size_t index; };
    std::vector<RemovedBlock> blocksRemoved;
    struct RenamedBlock { std::weak_ptr<Block> b; std::string oldName; };
    std::vector<RenamedBlock> blocksRenamed;
    bool Empty() const {
      return added.empty() && erased.empty() && modified.empty() && blocksAdded.empty() &&
             blocksRemoved.empty() && blocksRenamed.empty();
    }
    std::unordered_set<const Entity*> erasedHere;  // every entity the step erased, by address
    // What was added or snapshotted in this step, by address (checked live, since an address
    // can be reused once its entity is gone).
    std::unordered_map<const Entity*, std::weak_ptr<Entity>> seen;
    bool Knows(const Entity& e) const {
      auto it = seen.find(&e);
      return it != seen.end() && it->second.lock().get() == &e;
    }
    // What this step made, which its undo removes whatever happened to it since.
    std::unordered_map<const Entity*, std::weak_ptr<Entity>> made;
    bool Made(const Entity& e) const {
      auto it = made.find(&e);
      return it != made.end() && it->second.lock().get() == &e;
    }
    std::unordered_set<const Block*> blocksMade;
  };
  void Notify(const std::function<void(const DocumentEvents&)>& f) const;

  Application* app_;
  std::string name_ = "Drawing1.dwg", fullName_;
  Blocks blocks_;
  std::shared_ptr<Block> model_, paper_;
  kv::cad::Layers layers_;
  kv::cad::Linetypes linetypes_;
  kv::cad::TextStyles textStyles_;
  kv::cad::DimStyles dimStyles_;
  kv::cad::RegisteredApplications regApps_;
  kv::cad::SelectionSets selectionSets_;
  kv::cad::Utility utility_;
  kv::cad::Variables vars_;
  static constexpr int32_t kFirstObjectId = 0x7E000000 / 2;
  Entity* LiveEntity(uint64_t handle) const;
  Entity* SlotOf(int32_t objectId) const;
  uint64_t ClaimHandleValue(uint64_t wanted, const kv::vb::Object* owner);
  HandleIndex handles_;  // entity handles to object ids
  std::unordered_map<uint64_t, kv::vb::Object*> recordsByHandle_;
  // The live entities by object id (from kFirstObjectId); an entity clears its place when it
  // goes, and the drawing tells its entities when it goes first.
  std::vector<Entity*> byId_;
  uint64_t handleSeed_ = 0x30;
  int32_t nextId_ = kFirstObjectId;
  int regens_ = 0, zooms_ = 0;
  Point3 viewCenter_;
  double viewHeight_ = 297;
  bool inCommand_ = false, undoing_ = false;
  bool openUndid_ = false;  // the open step undid the step before it
  bool queueSent_ = false;
  std::vector<std::string> sent_;
  uint64_t stepSerial_ = 0;
  std::string commandName_;
  Step open_, last_;
  bool hasLast_ = false;
  std::map<int, DocumentEvents> listeners_;
  int nextListener_ = 1;
  std::vector<std::weak_ptr<Entity>> previous_;
  std::vector<RawObject> opaqueObjects_;
  std::map<std::string, std::vector<RawObject>> opaqueTables_;
  std::vector<RawObject> rawClasses_;
};

// Point objects of the second host's library.
class LibPoint : public kv::vb::Object {
 public:
  LibPoint(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  double x, y, z;
};
class LibPoints : public kv::vb::Object {
 public:
  // Adds at 0-based position i (i < 0 or i >= Count appends).
  void Add(double x, double y, double z, int i = -1);
  int Count() const { return static_cast<int>(points.size()); }
  std::shared_ptr<LibPoint> Item(int i) const;  // raises 9
  std::vector<std::shared_ptr<LibPoint>> points;
};
class Library : public kv::vb::Object {
 public:
  std::shared_ptr<LibPoint> CreatePoint(double x, double y, double z) const;
  std::shared_ptr<LibPoints> CreatePoints() const;
};

class Application : public kv::vb::Object, public std::enable_shared_from_this<Application> {
 public:
  // `path` is the install root (Application.Path).
  static std::shared_ptr<Application> Create(const std::string& path);
  const std::string& Path() const { return path_; }
  std::string Version() const;  // a fixed text: "2008.0 (KvCAD)"
  std::shared_ptr<Document> ActiveDocument() const;  // raises 91 when none
  void SetActiveDocument(const std::shared_ptr<Document>& doc);
  const std::vector<std::shared_ptr<Document>>& Documents() const { return docs_; }
  std::shared_ptr<Document> NewDocument();
  // Opens a drawing through the installed DrawingIO and makes it active.
  std::shared_ptr<Document> Open(const std::string& path);
  void Close(const std::shared_ptr<Document>& doc);
  void ZoomExtents();
  void ZoomAll();
  const kv::cad::Library& Library() const { return library_; }

 private:
  std::string path_;
  std::vector<std::shared_ptr<Document>> docs_;
  std::shared_ptr<Document> active_;
  kv::cad::Library library_;
};

}  // namespace kv::cad
