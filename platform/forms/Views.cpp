#include "platform/forms/Views.h"

#include <algorithm>
#include <functional>

#include "platform/forms/Form.h"
#include "platform/vb/Error.h"

namespace kv::forms {
namespace {
constexpr int kErrIndexOutOfBounds = 35600;
constexpr int kErrElementNotFound = 35601;
constexpr int kErrKeyNotUnique = 35602;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

[[noreturn]] void Fail(const Control& c, int number, const std::string& what) {
  throw vb::Error(number, c.Parent().Name() + "." + c.Name() + ": " + what);
}

void CheckRange(const Control& c, int index, size_t count, const char* what) {
  if (index < 1 || static_cast<size_t>(index) > count)
    Fail(c, kErrIndexOutOfBounds,
         std::string(what) + " " + std::to_string(index) + " is outside 1.." +
             std::to_string(count));
}
}  // namespace

// ---- ListView ----------------------------------------------------------------------------

std::string ListItem::SubItem(int index) const {
  if (index < 1) throw vb::Error(kErrIndexOutOfBounds, "SubItems start at 1");
  const auto i = static_cast<size_t>(index - 1);
  return i < subItems_.size() ? subItems_[i] : std::string();
}

void ListItem::SetSubItem(int index, std::string text) {
  if (index < 1) throw vb::Error(kErrIndexOutOfBounds, "SubItems start at 1");
  const auto i = static_cast<size_t>(index - 1);
  if (subItems_.size() <= i) subItems_.resize(i + 1);
  subItems_[i] = std::move(text);
}

int ListItem::Index() const {
  const auto& items = owner_->items_;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == this) return static_cast<int>(i) + 1;
  return 0;
}

bool ListItem::Selected() const { return owner_->selected_ == this; }

ListView::ListView(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::ListView) {}

void ListView::ResetState() {
  width_ = 0;
  columns_.clear();
  items_.clear();
  selected_ = nullptr;
}

double ListView::Width() const {
  Touch();
  return width_;
}
void ListView::SetWidth(double twips) {
  Touch();
  width_ = twips;
}

ColumnHeader& ListView::AddColumn(std::string key, std::string text, double width) {
  Touch();
  if (!key.empty())
    for (const auto& c : columns_)
      if (c.key == key) Fail(*this, kErrKeyNotUnique, "column key " + Quoted(key) + " is taken");
  columns_.push_back({std::move(key), std::move(text), width});
  return columns_.back();
}
int ListView::ColumnCount() const {
  Touch();
  return static_cast<int>(columns_.size());
}
const ColumnHeader& ListView::Column(int index) const {
  Touch();
  CheckRange(*this, index, columns_.size(), "column");
  return columns_[static_cast<size_t>(index - 1)];
}
void ListView::ClearColumns() {
  Touch();
  columns_.clear();
}

void ListView::CheckItem(int index) const { CheckRange(*this, index, items_.size(), "row"); }

ListItem& ListView::AddItem(std::string text, std::string key) {
  Touch();
  if (!key.empty() && FindItem(key))
    Fail(*this, kErrKeyNotUnique, "item key " + Quoted(key) + " is taken");
  items_.push_back(std::unique_ptr<ListItem>(new ListItem(this, std::move(text), std::move(key))));
  return *items_.back();
}
int ListView::ItemCount() const {
  Touch();
  return static_cast<int>(items_.size());
}
ListItem& ListView::Item(int index) {
  Touch();
  CheckItem(index);
  return *items_[static_cast<size_t>(index - 1)];
}
ListItem* ListView::FindItem(std::string_view key) {
  Touch();
  for (auto& item : items_)
    if (!key.empty() && item->Key() == key) return item.get();
  return nullptr;
}
void ListView::RemoveItem(int index) {
  Touch();
  CheckItem(index);
  if (selected_ == items_[static_cast<size_t>(index - 1)].get()) selected_ = nullptr;
  items_.erase(items_.begin() + (index - 1));
}
void ListView::ClearItems() {
  Touch();
  items_.clear();
  selected_ = nullptr;
}
ListItem* ListView::SelectedItem() const {
  Touch();
  return selected_;
}
void ListView::SetSelectedItem(int index) {
  Touch();
  if (index == 0) {
    selected_ = nullptr;
    return;
  }
  CheckItem(index);
  selected_ = items_[static_cast<size_t>(index - 1)].get();
}
void ListView::ClickRow(int index) {
  Touch();
  CheckItem(index);
  ListItem& item = *items_[static_cast<size_t>(index - 1)];
  selected_ = &item;
  ItemClick(item);
  if (Parent().IsLoaded()) Click();
}

std::string ListView::Describe() const {
  std::string d = std::to_string(items_.size()) + " rows";
  if (selected_) d += ", row " + std::to_string(selected_->Index()) + " selected";
  return d;
}

std::vector<std::string> ListView::DescribeItems() const {
  std::vector<std::string> out;
  if (!columns_.empty()) {
    std::string head = "  ";
    for (const auto& c : columns_) head += " | " + c.text;
    out.push_back(head);
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto& item = *items_[i];
    std::string line = std::string(selected_ == &item ? "* " : "  ") + std::to_string(i + 1) +
                       " | " + item.Text();
    for (size_t s = 1; s < columns_.size(); ++s) line += " | " + item.SubItem(static_cast<int>(s));
    out.push_back(line);
  }
  return out;
}

// ---- ImageList ---------------------------------------------------------------------------

ImageList::ImageList(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::ImageList) {}
void ImageList::AddImage(std::string key, std::string picture) {
  Touch();
  if (HasImage(key)) Fail(*this, kErrKeyNotUnique, "image key " + Quoted(key) + " is taken");
  images_.emplace_back(std::move(key), std::move(picture));
}
bool ImageList::HasImage(std::string_view key) const {
  return std::any_of(images_.begin(), images_.end(), [&](const auto& i) { return i.first == key; });
}
int ImageList::ImageCount() const {
  Touch();
  return static_cast<int>(images_.size());
}
void ImageList::ClearImages() {
  Touch();
  images_.clear();
}
std::string ImageList::Describe() const { return std::to_string(images_.size()) + " images"; }
std::vector<std::string> ImageList::DescribeItems() const {
  std::vector<std::string> out;
  for (const auto& [key, picture] : images_) out.push_back(Quoted(key) + ": " + DescribePicture(picture));
  return out;
}

// ---- TreeView ----------------------------------------------------------------------------

void Node::SetImage(std::string imageKey) {
  owner_->CheckImage(imageKey);
  image_ = std::move(imageKey);
}
Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}
bool Node::Selected() const { return owner_->selected_ == this; }
void Node::SetExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  if (expanded) owner_->Expand(*this);
  else owner_->Collapse(*this);
}

TreeView::TreeView(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::TreeView) {}

void TreeView::ResetState() {
  nodes_.clear();
  byKey_.clear();
  roots_.clear();
  selected_ = nullptr;
}

void TreeView::SetImageList(ImageList* images) {
  Touch();
  images_ = images;  // design-time binding: survives an unload
}
ImageList* TreeView::Images() const {
  Touch();
  return images_;
}

void TreeView::CheckImage(std::string_view imageKey) const {
  if (!imageKey.empty() && images_ && !images_->HasImage(imageKey))
    Fail(*this, kErrElementNotFound,
         "image " + Quoted(std::string(imageKey)) + " is not in " + images_->Name());
}

Node& TreeView::Existing(std::string_view key) const {
  const auto at = key.empty() ? byKey_.end() : byKey_.find(std::string(key));
  if (at == byKey_.end()) Fail(*this, kErrElementNotFound, "no node " + Quoted(std::string(key)));
  return *at->second;
}

Node& TreeView::AddNode(std::string_view relative, int relationship, std::string key,
                        std::string text, std::string image) {
  Touch();
  if (!key.empty() && FindNode(key))
    Fail(*this, kErrKeyNotUnique, "node key " + Quoted(key) + " is taken");
  if (relationship < tvwFirst || relationship > tvwChild)
    Fail(*this, vb::kErrInvalidCall, "relationship " + std::to_string(relationship));
  CheckImage(image);
  Node* rel = relative.empty() ? nullptr : &Existing(relative);
  Node* parent = nullptr;
  std::vector<Node*>* siblings = &roots_;
  size_t at = roots_.size();
  if (rel) {
    if (relationship == tvwChild) {
      parent = rel;
      siblings = &rel->children_;
      at = siblings->size();
    } else {
      parent = rel->parent_;
      siblings = parent ? &parent->children_ : &roots_;
      const auto pos = static_cast<size_t>(
          std::find(siblings->begin(), siblings->end(), rel) - siblings->begin());
      at = relationship == tvwFirst      ? 0
           : relationship == tvwLast     ? siblings->size()
           : relationship == tvwNext     ? pos + 1
                                         : pos;
    }
  }
  nodes_.push_back(std::unique_ptr<Node>(new Node(this, std::move(key), std::move(text))));
  Node* n = nodes_.back().get();
  if (!n->key_.empty()) byKey_.emplace(n->key_, n);
  n->image_ = std::move(image);
  n->parent_ = parent;
  siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(at), n);
  return *n;
}

int TreeView::NodeCount() const {
  Touch();
  return static_cast<int>(nodes_.size());
}
Node* TreeView::FindNode(std::string_view key) const {
  Touch();
  if (key.empty()) return nullptr;
  const auto at = byKey_.find(std::string(key));
  return at == byKey_.end() ? nullptr : at->second;
}
const std::vector<Node*>& TreeView::Roots() const {
  Touch();
  return roots_;
}

void TreeView::RemoveNode(std::string_view key) {
  Touch();
  Node& n = Existing(key);
  std::vector<Node*> doomed;
  std::function<void(Node*)> collect = [&](Node* x) {
    doomed.push_back(x);
    for (Node* c : x->children_) collect(c);
  };
  collect(&n);
  auto& siblings = n.parent_ ? n.parent_->children_ : roots_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &n), siblings.end());
  for (Node* d : doomed) {
    if (selected_ == d) selected_ = nullptr;
    byKey_.erase(d->key_);
  }
  std::erase_if(nodes_, [&](const auto& p) { return std::find(doomed.begin(), doomed.end(), p.get()) != doomed.end(); });
}

void TreeView::ClearNodes() {
  Touch();
  ResetState();
}
Node* TreeView::SelectedItem() const {
  Touch();
  return selected_;
}
void TreeView::SetSelectedItem(Node* node) {
  Touch();
  selected_ = node;
}

void TreeView::ClickNode(std::string_view key) {
  Touch();
  Node& n = Existing(key);
  selected_ = &n;
  NodeClick(n);
}

void TreeView::CollapseNode(std::string_view key) {
  Touch();
  Node& n = Existing(key);
  n.expanded_ = false;
  Collapse(n);
}

void TreeView::ExpandNode(std::string_view key) {
  Touch();
  Node& n = Existing(key);
  n.expanded_ = true;
  Expand(n);
}

std::string TreeView::Describe() const {
  std::string d = std::to_string(nodes_.size()) + " nodes";
  if (selected_) d += ", " + Quoted(selected_->key_) + " selected";
  return d;
}

std::vector<std::string> TreeView::DescribeItems() const {
  std::vector<std::string> out;
  std::function<void(const Node*, int)> walk = [&](const Node* n, int depth) {
    std::string line = std::string(selected_ == n ? "* " : "  ") + std::string(depth * 2, ' ') +
                       (n->children_.empty() ? "  " : n->expanded_ ? "- " : "+ ") + n->key_ +
                       " " + Quoted(n->text_);
    if (!n->image_.empty()) line += " [" + n->image_ + "]";
    out.push_back(line);
    for (const Node* c : n->children_) walk(c, depth + 1);
  };
  for (const Node* r : roots_) walk(r, 0);
  return out;
}

// ---- StatusBar ---------------------------------------------------------------------------

StatusBar::StatusBar(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::StatusBar) {}
void StatusBar::CheckPanel(int index) const { CheckRange(*this, index, panels_.size(), "panel"); }
void StatusBar::AddPanel(std::string text, std::string key) {
  Touch();
  panels_.emplace_back(std::move(key), std::move(text));
}
int StatusBar::PanelCount() const {
  Touch();
  return static_cast<int>(panels_.size());
}
const std::string& StatusBar::PanelText(int index) const {
  Touch();
  CheckPanel(index);
  return panels_[static_cast<size_t>(index - 1)].second;
}
void StatusBar::SetPanelText(int index, std::string text) {
  Touch();
  CheckPanel(index);
  panels_[static_cast<size_t>(index - 1)].second = std::move(text);
}
std::string StatusBar::Describe() const {
  std::string d;
  for (const auto& p : panels_) d += (d.empty() ? "" : " | ") + Quoted(p.second);
  return d;
}

// ---- TabStrip ----------------------------------------------------------------------------

TabStrip::TabStrip(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::TabStrip) {}
void TabStrip::ResetState() {
  tabs_.clear();
  selected_ = 0;
}
void TabStrip::CheckTab(int index) const { CheckRange(*this, index, tabs_.size(), "tab"); }
void TabStrip::AddTab(std::string caption, std::string key) {
  Touch();
  tabs_.emplace_back(std::move(key), std::move(caption));
  if (selected_ == 0) selected_ = 1;  // the first tab shows without a change event
}
int TabStrip::TabCount() const {
  Touch();
  return static_cast<int>(tabs_.size());
}
const std::string& TabStrip::TabCaption(int index) const {
  Touch();
  CheckTab(index);
  return tabs_[static_cast<size_t>(index - 1)].second;
}
void TabStrip::SetTabCaption(int index, std::string caption) {
  Touch();
  CheckTab(index);
  tabs_[static_cast<size_t>(index - 1)].second = std::move(caption);
}
int TabStrip::SelectedTab() const {
  Touch();
  return selected_;
}
void TabStrip::SetSelectedTab(int index) {
  Touch();
  CheckTab(index);
  if (index == selected_) return;
  selected_ = index;
  Click();
}
std::string TabStrip::Describe() const {
  return selected_ ? "tab " + std::to_string(selected_) + " " +
                         Quoted(tabs_[static_cast<size_t>(selected_ - 1)].second)
                   : std::string("(no tabs)");
}
std::vector<std::string> TabStrip::DescribeItems() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < tabs_.size(); ++i)
    out.push_back(std::string(static_cast<int>(i) + 1 == selected_ ? "* " : "  ") +
                  std::to_string(i + 1) + " " + tabs_[i].second);
  return out;
}

// ---- Menu --------------------------------------------------------------------------------

Menu::Menu(Place place, std::string name)
    : CaptionedControl(place, std::move(name), ControlKind::Menu) {}
void Menu::ResetState() {
  caption_.clear();
  checked_ = false;
}
bool Menu::Checked() const {
  Touch();
  return checked_;
}
void Menu::SetChecked(bool checked) {
  Touch();
  checked_ = checked;
}
std::string Menu::Describe() const {
  if (IsSeparator()) return "----";
  return Quoted(caption_) + (checked_ ? " (checked)" : "");
}

// ---- FolderTree --------------------------------------------------------------------------

FolderTree::FolderTree(Place place, std::string name)
    : Control(place, std::move(name), ControlKind::FolderTree) {}
const std::string& FolderTree::Path() const {
  Touch();
  return path_;
}
void FolderTree::SetPath(std::string path) {
  Touch();
  path_ = std::move(path);
}
void FolderTree::ChooseFolder(std::string path) {
  Touch();
  path_ = std::move(path);
  FolderChosen();
}
std::string FolderTree::Describe() const { return Quoted(path_); }

}  // namespace kv::forms
