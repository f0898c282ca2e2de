/*
 * Reads a system of linear equations from a text file, solves it and writes the original
 * coefficients and the solution to a second file. The output is gathered in memory first, so a
 * read or solving failure leaves the target untouched. The same system object is echoed, solved in
 * place and then printed, which fixes the order of those steps.
 */
#include "office/desk/FrmInk.h"

#include <string>
#include <vector>

#include "office/desk/InkSystem.h"
#include "platform/os/Gbk.h"

namespace KvCADLib03::desk {

namespace forms = kv::forms;

namespace {
void ReadFailed(const InkReadFailure& f) {
  forms::MsgBox("读取输入数据文件时，程序运行出错\n错误为：第" + std::to_string(f.equation) + "行第" +
                    std::to_string(f.column) + "列" + f.description,
                forms::vbCritical | forms::vbOKOnly, "出错信息");
}
}  // namespace

FrmInk::FrmInk() : FormOf("FrmInk") {
  TxtSur.MouseDown = [this](int, int, double, double) { TxtSur.SetText(boxes_.Ask(ComDlg, false)); };
  TxtDes.MouseDown = [this](int, int, double, double) { TxtDes.SetText(boxes_.Ask(ComDlg, true)); };
  CmdAct.Click = [this] { CmdAct_Click(); };
  CmdExit.Click = [this] { Unload(); };
}

void FrmInk::Design() {
  SetCaption("着墨率计算");
  LblSur.SetCaption("源文件");
  LblDes.SetCaption("目标文件");
  CmdAct.SetCaption("计算");
  CmdAct.SetDefault(true);
  CmdExit.SetCaption("退出");
  CmdExit.SetCancel(true);
  // Reset before the filter is set, because the assignment replaces the whole dialog state.
  ComDlg = {};
  ComDlg.Filter = "Text (*.txt)|*.txt|Dat (*.dat)|*.dat";
}

void FrmInk::Form_Load() { boxes_.Forget(); }

void FrmInk::CmdAct_Click() {
  if (TxtSur.Text().empty() || TxtDes.Text().empty()) {
    Feedback("输入/输出文件名不可为空！");
    return;
  }
  // Both names are resolved before any reading starts; an empty result ends the action without a
  // further message from here.
  const auto source = boxes_.Resolve(TxtSur.Text());
  if (!source) return;
  const auto target = boxes_.Resolve(TxtDes.Text());
  if (!target) return;
  std::vector<std::string> lines;
  try {
    lines = kv::os::ReadGbkLines(*source);
  } catch (const forms::ScriptError&) {
    // Passed on to the caller; this handler comes first so that the general one below does not
    // report it as a read failure.
    throw;
  } catch (const kv::vb::Error& e) {
    // Row and column 0 stand for a failure of the file as a whole, before any equation was parsed.
    ReadFailed({0, 0, e.Description()});
    return;
  }
  auto read = ReadLinearSystem(lines);
  if (const auto* failure = std::get_if<InkReadFailure>(&read)) {
    ReadFailed(*failure);
    return;
  }
  auto& system = std::get<LinearSystem>(read);
  std::vector<std::string> out{"最初系数矩阵如下："};
  // Echoed before Solve, which works on this same object.
  for (auto& line : EchoLines(system)) out.push_back(std::move(line));
  out.emplace_back();
  int stopped = 0;
  try {
    stopped = Solve(system);
  } catch (const kv::vb::Error& e) {
    forms::MsgBox("程序运行出错，错误为：" + e.Description(), forms::vbCritical | forms::vbOKOnly, "出错信息");
    return;
  }
  // Nonzero is the column at which elimination found no usable pivot, so there is no unique
  // solution.
  if (stopped) {
    Feedback("方程组无唯一解：消元到第" + std::to_string(stopped) + "列时，该列本行及以下各行的系数均为0，未写出目标文件！");
    return;
  }
  out.emplace_back("最终结果矩阵如下：");
  for (auto& line : SolutionLines(system)) out.push_back(std::move(line));
  // Asked only once there is a result to write; a refusal or a failed write ends without the
  // completion notice.
  if (!MayReplace(*target) || !WriteTextFile(*target, out, "程序运行出错，错误为：")) return;
  Notice("求解完毕");
}

}  // namespace KvCADLib03::desk
