#pragma once
// The series dialog of the bearing commands, written once: the series list of the bearing's
// table, the bore list of the chosen series, the two hatch variants with their pictures, and
// an OK that accepts only a listed series (in any letter case) and a bore that is a positive
// number. Every FrmBear... dialog is this frame with its own table, type and caption;
// FrmBearGZ adds the width list and the choice of the inner ring.
#include <optional>
#include <string>
#include <vector>

#include "common/LibModule.h"
#include "platform/db/Params.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

namespace KvCADLib04 {

struct SeriesDialogSetup {
  const char* name;     // "FrmBear60000"
  const char* caption;  // "深沟球轴承"
  const char* table;    // "轴承结构参数"
  const char* kind;     // the 类型 of the rows ("60000"), or "" for a table of one kind
  bool secondSeries;    // opens on the second series when there are two or more
  const char* picture;  // "Bear60000": Image1 "Bear60000A", Image2 "Bear60000B"
};

// What OK hands to the command: the bore (and width) as typed or picked, the series as the
// list spells it, the hatch variant and, for the needles, the ring choice.
struct BearingChoice {
  double d = 0;
  double b = 0;
  std::string Series;
  std::string HatchVariant = "A";
  bool InnerRing = false;
  bool bothRings = false;  // the series is listed with and without inner ring
};

// The listed entry `text` stands for, compared without regard to letter case or the blanks
// around it; empty when none.
std::string ListedSpelling(const kv::forms::ComboBox& list, const std::string& text);

class FrmBearSeries : public kv::forms::Form {
 public:
  FrmBearSeries(kv::libcore::LibModule& lib, const SeriesDialogSetup& setup);

  const SeriesDialogSetup& Spec() const { return setup_; }
  // The values OK accepted (read after the modal show, before Unload).
  virtual BearingChoice Choice() const;

  kv::forms::Label Label1;
  kv::forms::ComboBox CboKind;
  kv::forms::Label Label2;
  kv::forms::ComboBox CboDia;
  kv::forms::Frame Frame1;
  kv::forms::Image Image1;
  kv::forms::OptionButton OptA;
  kv::forms::Image Image2;
  kv::forms::OptionButton OptB;
  kv::forms::CommandButton CmdAct;
  kv::forms::CommandButton CmdCancel;

 protected:
  void Design() override;
  void Form_Activate() override;
  virtual void CboKind_Click();
  // OK's tests beyond the series and the bore; false keeps the dialog open.
  virtual bool AcceptMore() { return true; }

  // The series of the table (with `where` and its parameters) in table order; nothing,
  // after DataFailed, when the table cannot be read.
  std::optional<std::vector<std::string>> ReadSeries(const std::string& where, const kv::db::Params& params);
  // The series the dialog lists when it opens; nothing after DataFailed.
  virtual std::optional<std::vector<std::string>> OpeningSeries();

  kv::libcore::LibModule& lib_;
  SeriesDialogSetup setup_;
  std::string series_;  // the listed spelling OK accepted

 private:
  void CmdAct_Click();
  void CmdCancel_Click();
};

#define KV_BEARING_SERIES_DIALOG(Name)         \
  class Name final : public FrmBearSeries {    \
   public:                                     \
    Name();                                    \
    static Name& Instance();                   \
  };

KV_BEARING_SERIES_DIALOG(FrmBear60000)
KV_BEARING_SERIES_DIALOG(FrmBear60000N)
KV_BEARING_SERIES_DIALOG(FrmBear51000)
KV_BEARING_SERIES_DIALOG(FrmBear70000)
KV_BEARING_SERIES_DIALOG(FrmBear10000)
KV_BEARING_SERIES_DIALOG(FrmBear00000)
KV_BEARING_SERIES_DIALOG(FrmBear30000)
KV_BEARING_SERIES_DIALOG(FrmBearSLGZ)
KV_BEARING_SERIES_DIALOG(FrmBearYZGZ)
#undef KV_BEARING_SERIES_DIALOG

// The needle roller bearings' dialog: the series of the chosen ring type ("有" with inner
// ring, "无" without), their bores and each bore's widths.
class FrmBearGZ final : public FrmBearSeries {
 public:
  FrmBearGZ();
  static FrmBearGZ& Instance();
  BearingChoice Choice() const override;

  kv::forms::Label Label3;
  kv::forms::ComboBox CboWidth;
  kv::forms::Label Label4;
  kv::forms::OptionButton OptY;
  kv::forms::OptionButton OptN;

 protected:
  void Design() override;
  void Form_Activate() override;
  void CboKind_Click() override;
  bool AcceptMore() override;

 private:
  void CboDia_Click();
  // Lists the series of the ring type the options show, first one chosen; an empty list
  // when there is none.
  void FillSeries();
  std::string Ring() const { return OptY.Value() ? "Y" : "N"; }

  std::vector<std::string> withRing_, withoutRing_;
};

}  // namespace KvCADLib04
