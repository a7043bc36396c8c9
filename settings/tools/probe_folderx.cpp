// The folder picker with Qt's own dialog on the X server.
//
//   folder-x START [--root FOLDER] [--timeout MS]
//       runs ThxFolderDialog::Execute over the real browser, starting at
//       START; once the dialog is up prints "ready: edit X Y" (the middle
//       of its path edit, in screen pixels) for a driver to type into; a
//       dialog still open after MS (8000) is cancelled. Then "result:",
//       "selected:" and "shown:" (how many times the dialog was opened).
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <iostream>
#include <string>

#include "HX.FolderDialog.VCL.h"
#include "probe_output.h"
#include "zvprobe.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;

int FolderOnX(const Args& args) {
  constexpr char kUsage[] = "usage: folder-x START [--root FOLDER] [--timeout MS]";
  if (args.empty()) throw Error(kUsage);
  std::string root;
  int timeout = 8000;
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw Error(kUsage);
    if (args[i] == "--root")
      root = args[i + 1];
    else if (args[i] == "--timeout")
      timeout = probe::ToInt<int>(args[i + 1], "timeout");
    else
      throw Error(kUsage);
  }
  probe::TOutputProbeApp app("xcb");
  RegisterFolderBrowser(nullptr);
  ThxFolderDialog dialog(nullptr);
  dialog.SetCaption(u"Pick a folder");
  dialog.SetSelectedFolder(args[0]);
  dialog.SetRootFolder(root);
  // Each opening is announced once: the browser makes a new dialog for
  // every question, possibly at the address of the one before.
  QPointer<QFileDialog> announced;
  int shown = 0;
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!open || !open->isVisible() || open == announced) return;
    auto* edit = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit || !edit->isVisible()) return;
    announced = open;
    ++shown;
    const QPoint middle = edit->mapToGlobal(edit->rect().center());
    std::cout << "ready: edit " << middle.x() << " " << middle.y() << std::endl;
    QTimer::singleShot(timeout, open, [open] { open->reject(); });
  });
  watch.start();
  const bool ok = dialog.Execute();
  std::cout << "result: " << (ok ? "true" : "false") << "\n"
            << "selected: " << dialog.SelectedFolder() << "\n"
            << "shown: " << shown << std::endl;
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("folder-x", "START [--root FOLDER] [--timeout MS]: the folder picker on the X server", FolderOnX);

}  // namespace zv
