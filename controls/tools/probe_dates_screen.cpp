// zvprobe-controls dateedit-screen: a date edit and a plain edit on a form
// of a real display, for the tests that drive them with xdotool. It prints
// the screen points to act on ("ready:" with the drop-down button and the
// other edit, "dropped:" with the calendar's cell of day 15 once the
// drop-down shows) and what came of it: "closed", "exit" (the edit's
// OnExit), "focus: edit|other|none" and "text:" at each change, and at the
// end the text ("left:") and the focus ("focused:"). It ends a second after
// the first exit (or at the timeout). With --keep the first OnExit keeps the
// focus in the date edit.
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "DatBase.h"
#include "HX.DateTime.h"
#include "HX.Strings.h"
#include "HXform.Base.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

std::string ScreenPoint(ThxWinControl& Control, int X, int Y) {
  const TPoint origin = Control.ClientOrigin();
  return std::to_string(origin.X + X) + " " + std::to_string(origin.Y + Y);
}

int DateEditScreen(const Args& args) {
  const char* usage = "dateedit-screen [--keep] [--timeout MS]";
  bool keep = false;
  int timeout = 10000;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--keep")
      keep = true;
    else if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "timeout");
    else
      throw probe::Error(std::string("usage: ") + usage);
  }
  probe::TProbeApp app("xcb");
  TDateTime today = 0;
  TryEncodeDate(2026, 3, 10, today);
  SetDateControlsClock([today] { return today; });
  ThxForm form(nullptr);
  form.SetBounds(40, 40, 360, 320);
  auto* edit = new TDateEditPlusNoBDE(&form);
  edit->SetParent(&form);
  edit->SetBounds(20, 20, 140, 21);
  edit->SetCustomEditFormat(u"MM/DD/YYYY");
  edit->SetDisplayFormat(dfEditFormat);
  edit->SetDate(today);
  auto* other = new ThxEdit(&form);
  other->SetParent(&form);
  other->SetBounds(20, 260, 140, 21);
  int exits = 0;
  edit->OnExit = [&](ThxWinControl*) {
    Say("exit");
    if (++exits == 1 && keep) edit->SetKeepFocus(true);
    if (exits == 1) QTimer::singleShot(1000, [] { QCoreApplication::exit(0); });
  };
  edit->OnChange = [](ThxEdit* Sender) { Say("text: " + Utf16ToUtf8(Sender->Text())); };
  form.Show();
  // What a window manager does with a new window; there is none here.
  form.Widget()->activateWindow();
  QTimer::singleShot(timeout, [] {
    Say("timeout");
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(300, [&] {
    const TRect b = edit->ButtonRect();
    Say("ready: button " + ScreenPoint(*edit, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2) + " other " +
        ScreenPoint(*other, 70, 10));

  });
  // The states the tests wait for, told as they change.
  bool dropped = false;
  std::string focus = "none";
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (edit->DroppedDown() != dropped) {
      dropped = !dropped;
      TDropDownCalendar* calendar = edit->Calendar();
      TRect cell;
      if (dropped && calendar && calendar->DayCellRect(15, cell))
        Say("dropped: day15 " +
            ScreenPoint(*calendar, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
      else if (!dropped)
        Say("closed");
    }
    const std::string now = edit->Focused() ? "edit" : other->Focused() ? "other" : "none";
    if (now != focus) {
      focus = now;
      Say("focus: " + focus);
    }
  });
  poll.start(20);
  QCoreApplication::exec();
  Say("left: " + Utf16ToUtf8(edit->Text()));
  Say(std::string("focused: ") + (edit->Focused() ? "edit" : other->Focused() ? "other" : "none"));
  SetDateControlsClock(nullptr);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("dateedit-screen",
                 "dateedit-screen [--keep] [--timeout MS]  a date edit on the screen for the X tests", DateEditScreen);
