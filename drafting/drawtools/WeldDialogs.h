/*
 * Declares the two forms through which the weld commands get their input. The controls are public
 * because Weld and DrawWeld read them directly after the form closes; there is no separate result
 * object. Both forms are reached through Instance, so a form that is hidden but not unloaded keeps
 * its state until the next run.
 */
#pragma once
// The weld-symbol dialog (kind, supplementary symbol, size texts) and the weld-bead dialog
// (corner and leg length).
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib02::drawtools {

class FrmWeld : public kv::forms::FormOf<FrmWeld> {
 public:
  kv::forms::Frame Frame1{this, "Frame1"};
  // ChosenKind maps these to fillet (OptJh), spot (OptDh), single bevel (OptDvh), flare bevel
  // (OptLbh), square butt (OptIxh), V butt (OptVxh) and plug (OptSh); with none set, no symbol is
  // drawn.
  kv::forms::OptionButton OptJh{Frame1, "OptJh"};
  kv::forms::OptionButton OptDh{Frame1, "OptDh"};
  kv::forms::OptionButton OptDvh{Frame1, "OptDvh"};
  kv::forms::OptionButton OptLbh{Frame1, "OptLbh"};
  kv::forms::OptionButton OptIxh{Frame1, "OptIxh"};
  kv::forms::OptionButton OptVxh{Frame1, "OptVxh"};
  kv::forms::OptionButton OptSh{Frame1, "OptSh"};
  kv::forms::Image Image1{Frame1, "Image1"};
  kv::forms::Image Image2{Frame1, "Image2"};
  kv::forms::Image Image3{Frame1, "Image3"};
  kv::forms::Image Image4{Frame1, "Image4"};
  kv::forms::Image Image5{Frame1, "Image5"};
  kv::forms::Image Image6{Frame1, "Image6"};
  kv::forms::Image Image7{Frame1, "Image7"};
  // A frame of its own keeps these options a separate group, so picking one does not clear the
  // weld kind.
  kv::forms::Frame FrameFZ{this, "FrameFZ"};
  // Three-sided weld; OptYh is the all-round one. With neither set, the fillet symbol is drawn
  // plain.
  kv::forms::OptionButton OptSbh{FrameFZ, "OptSbh"};
  kv::forms::OptionButton OptYh{FrameFZ, "OptYh"};
  kv::forms::Image Image8{FrameFZ, "Image8"};
  kv::forms::Image Image9{FrameFZ, "Image9"};
  kv::forms::Label Label1{this, "Label1"};
  // Drawn as typed beside the symbol; when empty, the layout closes up without a text.
  kv::forms::TextBox TxtHeight{this, "TxtHeight"};
  kv::forms::Label Label2{this, "Label2"};
  kv::forms::TextBox TxtDia{this, "TxtDia"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmWeld();

 protected:
  void Design() override;

 private:
  // What a kind leaves usable: the supplementary symbols and leg height for the fillet weld,
  // the diameter for spot and plug welds, nothing for the others.
  void KindChosen(bool fillet, bool diameter);
};

class FrmWeldDrawing : public kv::forms::FormOf<FrmWeldDrawing> {
 public:
  kv::forms::Label Label1{this, "Label1"};
  kv::forms::Image Image1{this, "Image1"};
  kv::forms::Image Image2{this, "Image2"};
  kv::forms::Image Image3{this, "Image3"};
  kv::forms::Image Image4{this, "Image4"};
  // The letters name where the right angle lies: L sends the horizontal leg towards +X, B the
  // vertical leg towards +Y. RT is what DrawWeld assumes when the other three are off.
  kv::forms::OptionButton OptLB{this, "OptLB"};
  kv::forms::OptionButton OptRB{this, "OptRB"};
  kv::forms::OptionButton OptLT{this, "OptLT"};
  kv::forms::OptionButton OptRT{this, "OptRT"};
  kv::forms::Label Label2{this, "Label2"};
  // Leg length in drawing units; DrawWeldBead does not multiply it by the drawing scale.
  kv::forms::TextBox TxtSize{this, "TxtSize"};
  kv::forms::CommandButton CmdAct{this, "CmdAct"};
  kv::forms::CommandButton CmdCancel{this, "CmdCancel"};

  FrmWeldDrawing();

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdAct_Click();
};

}  // namespace KvCADLib02::drawtools
