#include "office/desk/AppTool.h"

#include <filesystem>

#include "common/PartBlock.h"
#include "office/desk/DeskModule.h"
#include "office/desk/FrmAbout.h"
#include "office/desk/FrmAddCard.h"
#include "office/desk/FrmNotice.h"
#include "office/desk/FrmSeekCard.h"
#include "office/desk/FrmTel.h"
#include "office/desk/FrmWord.h"
#include "platform/os/Process.h"
#include "platform/os/Shipped.h"
#include "platform/registry/Programs.h"

namespace KvCADLib03 {

namespace vb = kv::vb;
namespace fs = std::filesystem;
using namespace desktools;

namespace {

using kv::libcore::Quietly;

// Starts the program at `program` with `args` in `folder`, or says why it cannot.
void Start(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
           const std::string& what) {
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const kv::os::StartResult started = kv::os::StartProgram(argv, folder);
  if (!started) Feedback("无法启动" + what + " " + program.string() + "：" + started.reason, "出错信息");
}

// One of the configured desk programs, named by its setting.
void StartConfigured(const char* setting, const std::string& what) {
  fs::path program;
  if (!Said("无法启动" + what, [&] { program = kv::registry::ConfiguredProgram(setting); })) return;
  Start(program, {}, {}, what);
}

}  // namespace

void AppTool::DefineMembers(kv::com::ClassBuilder<AppTool>& c) {
  c.Method("Calc", &AppTool::Calc)
      .Method("Pad", &AppTool::Pad)
      .Method("MsPaint", &AppTool::MsPaint)
      .Method("Alarm", &AppTool::Alarm)
      .Method("SearchWord", &AppTool::SearchWord)
      .Method("SearchTel", &AppTool::SearchTel)
      .Method("HelpKvCAD", &AppTool::HelpKvCAD)
      .Method("AboutKvCAD", &AppTool::AboutKvCAD)
      .Method("TodayKvCAD", &AppTool::TodayKvCAD)
      .Method("AddCard", &AppTool::AddCard)
      .Method("SeekCard_Private", &AppTool::SeekCard_Private)
      .Method("SeekCard_Public", &AppTool::SeekCard_Public);
}

void AppTool::Calc() { StartConfigured(kv::registry::kCalculatorProgram, "计算器"); }
void AppTool::Pad() { StartConfigured(kv::registry::kTextEditorProgram, "记事本"); }
void AppTool::MsPaint() { StartConfigured(kv::registry::kPaintProgram, "画图程序"); }

void AppTool::Alarm() {
  auto& lib = Lib03();
  Quietly([&] {
    kv::libcore::AttachCad(lib);
    const fs::path alarm = kv::os::InstalledName(lib.AcadApp->Path() + "\\KvCAD\\App\\Alarm");
    if (const std::string why = kv::os::ProgramProblem(alarm); !why.empty())
      return Feedback("无法启动闹钟程序 " + alarm.string() + "：" + why, "出错信息");
    Start(alarm, {}, alarm.parent_path(), "闹钟程序");
  });
}

void AppTool::HelpKvCAD() {
  auto& lib = Lib03();
  Quietly([&] {
    BindApplication(lib);
    fs::path page, viewer;
    if (!Said("无法打开帮助", [&] {
          page = kv::os::InstalledFile(lib.AcadApp->Path() + "\\KvCAD\\帮助\\kvcad.chm");
          viewer = kv::registry::ConfiguredProgram(kv::registry::kHelpViewerProgram);
        }))
      return;
    // The page is the viewer's one argument, whatever blanks or ";" its path holds.
    Start(viewer, {page.string()}, page.parent_path(), "帮助浏览程序");
  });
}

void AppTool::AboutKvCAD() {
  auto& lib = Lib03();
  Quietly([&] {
    BindApplication(lib);
    FrmAbout::Instance().Show(kv::forms::Modal);
  });
}

void AppTool::TodayKvCAD() {
  Quietly([&] {
    kv::libcore::AttachCad(Lib03());
    FrmNotice::Instance().Show(kv::forms::Modal);
  });
}

void AppTool::SearchTel() {
  Quietly([&] {
    kv::libcore::AttachCad(Lib03());
    FrmTel::Instance().Show(kv::forms::Modal);
  });
}

void AppTool::SearchWord() {
  Quietly([&] {
    kv::libcore::AttachCad(Lib03());
    FrmWord::Instance().Show(kv::forms::Modal);
  });
}

void AppTool::AddCard() {
  Quietly([&] {
    kv::libcore::AttachCad(Lib03());
    FrmAddCard::Instance().Show(kv::forms::Modal);
  });
}

void AppTool::SeekCard_Private() {
  auto& lib = Lib03();
  Quietly([&] {
    kv::libcore::AttachCad(lib);
    Desk().CardBookMode = "Private";
    FrmSeekCard::Instance().Show(kv::forms::Modal);
  });
}

void AppTool::SeekCard_Public() {
  auto& lib = Lib03();
  Quietly([&] {
    kv::libcore::AttachCad(lib);
    std::string kind;
    if (!Said("无法打开公用名片库", [&] { kind = lib.KvObj.GetUserKind(); })) return;
    if (kind == "个人用户")
      return Feedback("公用名片库在网络版的共享数据库（SQL Server）中，个人用户的安装没有公用名片库；"
                      "私用名片请用“私用名片查询”。");
    Desk().CardBookMode = "Public";
    FrmSeekCard::Instance().Show(kv::forms::Modal);
  });
}

}  // namespace KvCADLib03
