#pragma once
// The common controls: list view (report view), tree view with its image list, status bar,
// tab strip, and menu items. Their collections are 1-based as VB's are.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/forms/Controls.h"

namespace kv::forms {

class ListView;
class TreeView;

struct ColumnHeader {
  std::string key;
  std::string text;
  double width = 0;
};

class ListItem {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& Key() const { return key_; }
  // SubItems(1..): "" where never set.
  std::string SubItem(int index) const;
  void SetSubItem(int index, std::string text);
  int Index() const;  // 1-based position in the list
  bool Selected() const;

 private:
  friend class ListView;
  ListItem(ListView* owner, std::string text, std::string key)
      : owner_(owner), text_(std::move(text)), key_(std::move(key)) {}
  ListView* owner_;
  std::string text_;
  std::string key_;
  std::vector<std::string> subItems_;
};

class ListView : public Control {
 public:
  ListView(Place place, std::string name);
  double Width() const;
  void SetWidth(double twips);

  ColumnHeader& AddColumn(std::string key, std::string text, double width);
  int ColumnCount() const;
  const ColumnHeader& Column(int index) const;
  void ClearColumns();

  ListItem& AddItem(std::string text, std::string key = {});
  int ItemCount() const;
  ListItem& Item(int index);
  ListItem* FindItem(std::string_view key);
  void RemoveItem(int index);
  void ClearItems();
  ListItem* SelectedItem() const;
  void SetSelectedItem(int index);  // 0: none

  Event<ListItem&> ItemClick;

  // A person clicking a row: it becomes the selected item, then ItemClick and Click.
  void ClickRow(int index);

  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;
  std::vector<std::string> DescribeItems() const override;

 protected:
  void ResetState() override;

 private:
  friend class ListItem;
  void CheckItem(int index) const;
  double width_ = 0;
  std::vector<ColumnHeader> columns_;
  std::vector<std::unique_ptr<ListItem>> items_;
  ListItem* selected_ = nullptr;
};

class ImageList : public Control {
 public:
  ImageList(Place place, std::string name);
  void AddImage(std::string key, std::string picture);
  bool HasImage(std::string_view key) const;
  int ImageCount() const;
  void ClearImages();
  std::string Describe() const override;
  std::vector<std::string> DescribeItems() const override;  // each key and its picture file

 protected:
  void ResetState() override { images_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> images_;
};

// Node relationships of Nodes.Add.
inline constexpr int tvwFirst = 0;
inline constexpr int tvwLast = 1;
inline constexpr int tvwNext = 2;
inline constexpr int tvwPrevious = 3;
inline constexpr int tvwChild = 4;

class Node {
 public:
  const std::string& Key() const { return key_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& Image() const { return image_; }
  void SetImage(std::string imageKey);  // must be in the tree's image list when it has one
  bool Expanded() const { return expanded_; }
  // From code too, a change fires the tree's Expand or Collapse, as the common control does.
  void SetExpanded(bool expanded);
  Node* Parent() const { return parent_; }
  const std::vector<Node*>& Children() const { return children_; }
  Node* Root();
  bool Selected() const;

 private:
  friend class TreeView;
  Node(TreeView* owner, std::string key, std::string text)
      : owner_(owner), key_(std::move(key)), text_(std::move(text)) {}
  TreeView* owner_;
  std::string key_;
  std::string text_;
  std::string image_;
  bool expanded_ = false;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
};

class TreeView : public Control {
 public:
  TreeView(Place place, std::string name);
  void SetImageList(ImageList* images);
  ImageList* Images() const;

  // Nodes.Add(Relative, Relationship, Key, Text, Image); an empty relative adds a root.
  Node& AddNode(std::string_view relative, int relationship, std::string key, std::string text,
                std::string image = {});
  int NodeCount() const;
  Node* FindNode(std::string_view key) const;
  const std::vector<Node*>& Roots() const;
  void RemoveNode(std::string_view key);  // with its descendants
  void ClearNodes();
  Node* SelectedItem() const;
  void SetSelectedItem(Node* node);

  Event<Node&> NodeClick;
  Event<Node&> Collapse;
  Event<Node&> Expand;

  // A person clicking a node, or folding one up or open (the event fires even when the node
  // was already in that state, as a double-click on it does).
  void ClickNode(std::string_view key);
  void CollapseNode(std::string_view key);
  void ExpandNode(std::string_view key);

  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;
  std::vector<std::string> DescribeItems() const override;

 protected:
  void ResetState() override;

 private:
  friend class Node;
  Node& Existing(std::string_view key) const;
  void CheckImage(std::string_view imageKey) const;
  ImageList* images_ = nullptr;
  std::vector<std::unique_ptr<Node>> nodes_;  // in the order they were added
  std::unordered_map<std::string, Node*> byKey_;  // the nodes that have a key
  std::vector<Node*> roots_;
  Node* selected_ = nullptr;
};

class StatusBar : public Control {
 public:
  StatusBar(Place place, std::string name);
  void AddPanel(std::string text = {}, std::string key = {});
  int PanelCount() const;
  const std::string& PanelText(int index) const;
  void SetPanelText(int index, std::string text);
  std::string Describe() const override;

 protected:
  void ResetState() override { panels_.clear(); }

 private:
  void CheckPanel(int index) const;
  std::vector<std::pair<std::string, std::string>> panels_;  // key, text
};

class TabStrip : public Control {
 public:
  TabStrip(Place place, std::string name);
  void AddTab(std::string caption, std::string key = {});
  int TabCount() const;
  const std::string& TabCaption(int index) const;
  void SetTabCaption(int index, std::string caption);
  int SelectedTab() const;  // 1-based, 0 when there are no tabs
  // The same without loading the form, for the visibility of the controls on its pages.
  int PageShown() const { return selected_; }
  // Fires Click (the tab-change event) when the tab changes.
  void SetSelectedTab(int index);

  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;
  std::vector<std::string> DescribeItems() const override;

 protected:
  void ResetState() override;

 private:
  void CheckTab(int index) const;
  std::vector<std::pair<std::string, std::string>> tabs_;  // key, caption
  int selected_ = 0;
};

// A menu item; a caption of "-" makes a separator. Items placed under another item form its
// submenu.
class Menu : public CaptionedControl {
 public:
  Menu(Place place, std::string name);
  bool Checked() const;
  void SetChecked(bool checked);
  bool IsSeparator() const { return caption_ == "-"; }
  std::string Describe() const override;

 protected:
  void ResetState() override;

 private:
  bool checked_ = false;
};

// A folder tree: the full path of the folder chosen, and an event when a person picks one.
class FolderTree : public Control {
 public:
  FolderTree(Place place, std::string name);
  const std::string& Path() const;
  // From code: no event, as setting a picker's start folder does not choose it.
  void SetPath(std::string path);
  Event<> FolderChosen;
  // A person picking a folder: Path, then FolderChosen.
  void ChooseFolder(std::string path);
  bool CanTakeFocus() const override { return true; }
  std::string Describe() const override;

 protected:
  void ResetState() override { path_.clear(); }

 private:
  std::string path_;
};

}  // namespace kv::forms
