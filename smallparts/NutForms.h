#pragma once
// The dialogs of the nuts: the hexagon nut's size, type and view; the round nuts' size text
// ("16×1.5"), view and hatch angle.
#include <optional>
#include <string>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib01 {

struct NutChoice {
  double d = 0;
  double angle = 0;
  std::string view;  // "Z" or "C"
  std::string type;  // "B" thin, "H" thick (hexagon nuts)
};

class FrmGB617072 final : public kv::forms::FormOf<FrmGB617072> {
 public:
  FrmGB617072();
  NutChoice Choice() const;

  kv::forms::Label Label1;
  kv::forms::ComboBox CboDia;
  kv::forms::Frame Frame2;
  kv::forms::OptionButton OptH;
  kv::forms::Label Label2;
  kv::forms::OptionButton OptB;
  kv::forms::Label Label3;
  kv::forms::Frame Frame1;
  kv::forms::OptionButton OptZ;
  kv::forms::Label Label4;
  kv::forms::OptionButton OptC;
  kv::forms::Label Label5;
  kv::forms::CommandButton CmdOK;
  kv::forms::Image Image1;
  kv::forms::Image Image2;

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdOK_Click();
};

// The nominal diameter of a round-nut size text "D×P": D, when it is a positive number
// followed by the multiplication sign.
std::optional<double> NominalDiameter(const std::string& sizeText);

// FrmGB812 and FrmGB810, the same dialog over the rows of their kind.
class FrmRoundNut : public kv::forms::Form {
 public:
  FrmRoundNut(const char* name, const char* caption, const char* kind);
  NutChoice Choice() const;

  kv::forms::Label Label1;
  kv::forms::ComboBox CboDia;
  kv::forms::Label Label2;
  kv::forms::ComboBox CboAngle;
  kv::forms::OptionButton OptZ;
  kv::forms::OptionButton OptC;
  kv::forms::CommandButton CmdOK;
  kv::forms::Image Image1;
  kv::forms::Image Image2;

 protected:
  void Design() override;
  void Form_Activate() override;

 private:
  void CmdOK_Click();
  const char* caption_;
  const char* kind_;
};

class FrmGB812 final : public FrmRoundNut {
 public:
  FrmGB812();
  static FrmGB812& Instance();
};

class FrmGB810 final : public FrmRoundNut {
 public:
  FrmGB810();
  static FrmGB810& Instance();
};

}  // namespace KvCADLib01
