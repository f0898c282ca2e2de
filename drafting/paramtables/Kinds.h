#pragma once
// The twelve kinds of parameter table, each described once: its command, dialog, fields and
// dialog rows. The dialogs are built from these descriptions and tools/ draws the shipped
// table drawings from the same ones, so a dialog and its drawing cannot drift apart.
#include <array>
#include <string>
#include <vector>

namespace KvCADLib02 {

enum class BoxKind {
  Text,      // a plain text box
  Combo,     // an editable combo box with an empty list: the value is typed
  Hand,      // the hand list "左" / "右"
  Accuracy,  // the accuracy designation: three grade boxes and the suffix boxes
};

// One attribute of the table, addressed by its position.
struct Field {
  int pos;
  const char* control;  // the dialog's box; empty for the accuracy designation
  const char* label;    // the dialog's label and the drawing's row caption
  BoxKind kind = BoxKind::Text;
};

struct Box {
  const char* control;
  const char* label;
};

// The worm wheel's worm data: a group box in the dialog, a group row in the drawing.
struct Group {
  const char* frame = "";
  const char* caption = "";
  int firstPos = -1, lastPos = -1;  // the fields inside it
  bool Holds(int pos) const { return firstPos >= 0 && pos >= firstPos && pos <= lastPos; }
};

struct Kind {
  const char* word;     // the drawing's file stem and the inserted block's name
  const char* method;   // YSB.<method>
  const char* dialog;   // the dialog's name
  const char* caption;
  std::vector<Field> fields;  // in position order, from 0
  std::vector<Box> suffixes = {};  // the accuracy designation's suffix boxes, one or two
  int columns = 3;            // label-and-box pairs per dialog row
  // The dialog's rows, read left to right and top to bottom; the tab order follows them.
  // An empty name leaves its column empty.
  std::vector<std::vector<const char*>> rows;
  Group group = {};

  int AccuracyPos() const;  // -1 without an accuracy designation
  bool HasHand() const;
  // Every box of the dialog in reading order (the tab order before OK and Cancel).
  std::vector<std::string> ReadingOrder() const;
  // The label beside a box (grade and suffix boxes included); empty for an unknown name.
  std::string LabelOf(const std::string& control) const;
  // The field a box loads from and writes to; -1 for an unknown name.
  int PosOf(const std::string& control) const;
};

// The attribute tag of a field in the table drawing: its box's name without the type prefix
// ("TxtMS" -> "MS"), "JD" for the accuracy designation.
std::string TagOf(const Field& field);

inline constexpr const char* kGradeBoxes[3] = {"TxtJDI", "TxtJDII", "TxtJDIII"};
inline constexpr const char* kGradeLabels[3] = {"第I公差组等级精度", "第II公差组等级精度",
                                                 "第III公差组等级精度"};
inline constexpr const char* kTablesFolder = "\\KvCAD\\常用图块\\";

// In the order of the class's members.
const std::array<Kind, 12>& Kinds();
// By kind word; nullptr when there is none.
const Kind* FindKind(const std::string& word);

}  // namespace KvCADLib02
