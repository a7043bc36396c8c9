// The overwrite prompt of the resource file builder.
//
//   overwrite --dst F... --src F... [--answer replace|skip|cancel|close]
//       runs CanOverWriteFiles on the lists; when the dialog comes up it
//       prints "dialog: <question>" and answers with the button (close: the
//       window manager's close box; cancel without --answer). Then
//       "answer: N" and one "entry: N DST" per source.
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "ZVform.OverWriteFileDialog.VCL.h"
#include "probe_settings_print.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;

int OverwriteCommand(const Args& args) {
  constexpr char kUsage[] = "usage: overwrite --dst F... --src F... [--answer replace|skip|cancel|close]";
  std::vector<std::string> dst, src;
  std::vector<std::string>* into = nullptr;
  std::string answer = "cancel";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dst") {
      into = &dst;
    } else if (args[i] == "--src") {
      into = &src;
    } else if (args[i] == "--answer") {
      if (i + 1 >= args.size()) throw Error(kUsage);
      answer = args[++i];
      into = nullptr;
    } else if (into) {
      into->push_back(args[i]);
    } else {
      throw Error(kUsage);
    }
  }
  if (answer != "replace" && answer != "skip" && answer != "cancel" && answer != "close") throw Error(kUsage);

  probe::TProgram program;
  TForm_OverWriteFile::SetShownHook([&answer](TForm_OverWriteFile& Dialog) {
    std::printf("dialog: %s\n", settings_probe::Utf8(Dialog.Label_Title->Caption()).c_str());
    if (answer == "replace")
      Dialog.Button_Replace->Click();
    else if (answer == "skip")
      Dialog.Button_Skip->Click();
    else if (answer == "cancel")
      Dialog.Button_Cancel->Click();
    else
      Dialog.Widget()->close();
  });
  std::vector<uint8_t> results;
  const TModalResult result = TForm_OverWriteFile::CanOverWriteFiles(dst, src, results);
  TForm_OverWriteFile::SetShownHook(nullptr);
  std::printf("answer: %d\n", int(result));
  for (size_t i = 0; i < results.size(); ++i)
    std::printf("entry: %d %s\n", int(results[i]), i < dst.size() ? dst[i].c_str() : "-");
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("overwrite", "--dst F... --src F... [--answer replace|skip|cancel|close]", OverwriteCommand);

}  // namespace zv
