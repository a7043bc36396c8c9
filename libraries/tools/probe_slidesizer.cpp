// Probe subcommand of the slide lists' view-size popup on the screen for
// real mouse input:
//   slide-sizer-live [--extra TEXT] [--timeout MS]
// shows the sizer (with the extra item TEXT), prints "button: NAME CX CY"
// for each button's centre and "thumb: CX CY" for the track bar's thumb,
// both in the sizer's coordinates, and "ready: X Y" (its screen origin);
// then "position: N" on every change. Escape ends with
// "end: position=N".
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "ZVframe.SlideViewSizer.VCL.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

// Escape anywhere in the probe's windows ends it.
class TEscapeFilter : public QObject {
 public:
  explicit TEscapeFilter(std::function<void()> OnEscape) : FOnEscape(std::move(OnEscape)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
      FOnEscape();
      return true;
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> FOnEscape;
};

int SlideSizerLiveCommand(const probe::Args& args) {
  std::u16string extra;
  int timeout = 10000;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--extra" && i + 1 < args.size())
      extra = Utf8ToUtf16(args[++i]);
    else if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "timeout");
    else
      throw probe::Error("unknown argument: " + args[i]);
  }
  probe::TProgram program;
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 240, 200);
  TFrame_SlideViewSizer sizer(&host);
  sizer.SetParent(&host);
  sizer.SetExtraItem(extra);
  sizer.SetPosition(50);
  sizer.OnChange = [&](ThxComponent*) { Say("position: " + std::to_string(sizer.Position())); };
  TEscapeFilter filter([&] {
    QTimer::singleShot(0, [&] {
      Say("end: position=" + std::to_string(sizer.Position()));
      QCoreApplication::exit(0);
    });
  });
  qApp->installEventFilter(&filter);
  host.Show();
  QTimer::singleShot(timeout, [] {
    Say("timeout");
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(300, [&] {
    host.Widget()->activateWindow();
    auto centre = [&](ThxControl* C) {
      const QPoint q = C->Parent()->Widget()->mapTo(sizer.Widget(), QPoint(C->Left() + C->Width() / 2,
                                                                           C->Top() + C->Height() / 2));
      return std::to_string(q.x()) + " " + std::to_string(q.y());
    };
    for (ThxSpeedButton* b : {sizer.LargeIcons(), sizer.MediumIcons(), sizer.SmallIcons(), sizer.ExtraItemButton()})
      if (b->Parent()->Visible()) Say("button: " + Utf16ToUtf8(b->Name()) + " " + centre(b));
    const TRect t = sizer.TrackBar()->ThumbRect();
    const QPoint q = sizer.TrackBar()->Widget()->mapTo(sizer.Widget(), QPoint((t.Left + t.Right) / 2,
                                                                             (t.Top + t.Bottom) / 2));
    Say("thumb: " + std::to_string(q.x()) + " " + std::to_string(q.y()));
    const QPoint p = sizer.Widget()->mapToGlobal(QPoint(0, 0));
    Say("ready: " + std::to_string(p.x()) + " " + std::to_string(p.y()));
  });
  QCoreApplication::exec();
  qApp->removeEventFilter(&filter);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("slide-sizer-live", "[--extra TEXT] [--timeout MS]", SlideSizerLiveCommand);

}  // namespace zv
