#pragma once
// What the generators of the part dialogs' pictures share: a personal installation made for
// the run, a driver that works a dialog without a person, and the run that draws each picture
// a dialog names by the command itself and writes model space as its SVG file.
//
// Every method of a class runs as a user would run it, in a fresh drawing: the dialog shows,
// and the driver records the pictures it names. For picture i the command runs once more and
// the driver draws what that picture shows; the one inserted part is then written as
// OUT/KvCAD/App/图片/<picture>.svg. A dialog without pictures draws nothing. Any message box,
// refused action or missing part stops the run with exit 1, so a build never ships a picture
// of a failed command.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cad/Document.h"
#include "platform/com/Registry.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Driver.h"
#include "platform/forms/Form.h"
#include "tools/pictures/Svg.h"

namespace kv::pictures {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The entry of a list whose number is nearest `target` (the first of equals); a size text
// "16×1.5" counts by the number before its "×". -1 when no entry is a number.
int Nearest(const kv::forms::ComboBox& list, double target);

// Works a dialog without a person. Work() draws picture `view` of the dialog it is given, or
// closes the dialog when it names fewer pictures; what goes wrong is kept in `failure` for the
// run to report, since most commands trap their errors.
class PictureDriver : public kv::forms::Driver {
 public:
  explicit PictureDriver(size_t view) : view_(view) {}

  std::string dialog;
  std::vector<std::string> pictures;
  std::string failure;

  void RunModal(kv::forms::Form& form) override;
  int MessageBox(const kv::forms::MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const kv::forms::FileDialogRequest& request) override;
  std::optional<std::string> InputBox(const kv::forms::InputBoxRequest& request) override;

 protected:
  virtual void Work(kv::forms::Form& form, size_t view) = 0;
  // One dialog action as a person would take it; a refused one is a failure.
  void Apply(kv::forms::Form& form, const std::string& line);
  void Fail(kv::forms::Form& form, const std::string& why);
  // Clicks OK, then fails when the dialog still shows (it did not accept `what`).
  void Accept(kv::forms::Form& form, const std::string& what);

 private:
  size_t view_;
};

using DriverMaker = std::function<std::unique_ptr<PictureDriver>(size_t view)>;

// A personal installation of the run's own (settings, no credentials, the database built from
// the data folder), the shared services loaded and an application registered as running.
class PictureRun {
 public:
  // From the command line: --out DIR --data DATA_DIR --services KVDLL_LIBRARY.
  PictureRun(int argc, char** argv, const std::string& program);
  ~PictureRun();
  PictureRun(const PictureRun&) = delete;
  PictureRun& operator=(const PictureRun&) = delete;

  // Draws and writes the pictures of every method of `object` ("Bolt" names it in messages).
  void DrawAll(const kv::vb::ObjectPtr& object, const std::string& className,
               const std::vector<kv::com::MemberInfo>& members, const DriverMaker& makeDriver,
               const SvgOptions& options = {});

 private:
  void Install(const std::filesystem::path& data, const std::filesystem::path& services);
  std::filesystem::path root_, out_;
  std::shared_ptr<kv::cad::Application> app_;
  std::unique_ptr<kv::com::ActiveObjectRegistration> running_;
  std::set<std::string> written_;
};

// main() of a generator: runs `draw`, reports a failure on standard error, gives the exit code.
int PictureMain(int argc, char** argv, const std::string& program,
                const std::function<void(PictureRun&)>& draw);

}  // namespace kv::pictures
