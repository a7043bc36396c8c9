// zvprobe-richedit drop [--timeout MS]: two rich edits in windows of their
// own (an X server is needed: QT_QPA_PLATFORM=xcb); the first holds
// "Praise him" all selected, the second "world". Prints "ready: SX SY TX
// TY" (screen points on the selection and at the start of the second
// text) for a driver such as xdotool to drag between, then both texts
// once the second one changed or the time ran out.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "HX.SysUtils.h"
#include "HXctrl.RichEdit.VCL.h"
#include "probe_rich_edit.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

using namespace zv;
using zv::probe::Args;

namespace {

int Drop(const Args& args) {
  int timeout = 8000;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "milliseconds");
    else
      throw probe::Error("usage: drop [--timeout MS]");
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);
  probe::TProgram program;
  auto source = probe::MakeRichEdit(250, 100);
  auto target = probe::MakeRichEdit(250, 100);
  source->SetText(u"Praise him");
  target->SetText(u"world");
  source->Widget()->move(20, 20);
  target->Widget()->move(320, 20);
  source->Widget()->show();
  target->Widget()->show();
  source->SelectAll();
  target->OnChange = [](ThxComponent*) { QTimer::singleShot(200, [] { QCoreApplication::quit(); }); };
  QTimer::singleShot(500, [&] {
    ThxPointF s = source->EditorToClient(ThxPointF{20, 8});
    ThxPointF t = target->EditorToClient(ThxPointF{0, 8});
    const QPoint sg = source->Widget()->mapToGlobal(QPoint(static_cast<int>(s.X), static_cast<int>(s.Y)));
    const QPoint tg = target->Widget()->mapToGlobal(QPoint(static_cast<int>(t.X), static_cast<int>(t.Y)));
    std::printf("ready: %d %d %d %d\n", sg.x(), sg.y(), tg.x(), tg.y());
    std::fflush(stdout);
  });
  QTimer::singleShot(timeout, [] { QCoreApplication::quit(); });
  QApplication::exec();
  std::printf("source_text: %s\n", Utf16ToUtf8(source->Text()).c_str());
  std::printf("target_text: %s\n", Utf16ToUtf8(target->Text()).c_str());
  return 0;
}
ZV_PROBE_COMMAND("drop", "drop [--timeout MS]  a drag from one rich edit to another on X (driven from outside)", Drop);

}  // namespace
