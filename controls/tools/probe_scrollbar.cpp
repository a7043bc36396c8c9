// zvprobe-controls scrollbar POS MIN MAX PAGE [ACTION...]: a horizontal
// scroll bar of 121 x 17 pixels given the parameters, then the actions in
// order; every OnScroll and OnChange is printed as it fires, then the
// values and the thumb rectangle.
//
// Actions: vertical | rtl | size=W,H | lineup | linedown | pageup |
// pagedown | top | bottom | params=P,MIN,MAX,PAGE | press=X,Y | move=X,Y |
// release=X,Y | timer (one tick of the repeat timer) | paint=OUT.png (the
// bar as it looks now).
#include <QCursor>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

#include "HX.Bitmap.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Drives one scroll bar from the command line and prints what it reports. ScrollBar reads the four
// numbers, puts the bar on a host control, hooks both events to printf and hands each further
// argument to RunAction, which turns the text into a method call or a window message. Events
// raised during an action print beneath that action's line. The name table here is indexed by the
// enum value, so its order has to follow TScrollCode.
const char* CodeName(TScrollCode Code) {
  static const char* const names[] = {"lineup",   "linedown", "pageup", "pagedown", "position",
                                      "track",    "top",      "bottom", "endscroll"};
  return names[Code];
}

// Cuts the text at its commas and converts each piece, so "121,17" gives 121 and then 17. The
// count is compared only after the loop, when every piece has already gone through ToInt.
std::vector<int> ParseInts(const std::string& Text, size_t Count, const std::string& Action) {
  std::vector<int> values;
  size_t start = 0;
  while (true) {
    const size_t comma = Text.find(',', start);
    // At the last piece comma is npos, and npos - start is still long enough for substr to take
    // the whole rest.
    values.push_back(probe::ToInt<int>(Text.substr(start, comma - start), Action.c_str()));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (values.size() != Count) throw probe::Error(Action + " needs " + std::to_string(Count) + " numbers: " + Text);
  return values;
}

void PrintRect(const char* Name, const TRect& R) {
  std::printf("%s: %d %d %d %d\n", Name, R.Left, R.Top, R.Width(), R.Height());
}

// Without a '=' the whole text is the name and the value stays empty. The first matching name
// returns, so only an unmatched one reaches the throw at the end.
void RunAction(ThxScrollBar& Bar, const std::string& Action) {
  const size_t eq = Action.find('=');
  const std::string name = Action.substr(0, eq);
  const std::string value = eq == std::string::npos ? "" : Action.substr(eq + 1);
  static const std::pair<const char*, TScrollCode> steps[] = {{"lineup", scLineUp},   {"linedown", scLineDown},
                                                              {"pageup", scPageUp},   {"pagedown", scPageDown},
                                                              {"top", scTop},         {"bottom", scBottom}};
  for (auto& [step, code] : steps)
    if (name == step) return Bar.DoScroll(code, Bar.Position());
  if (name == "vertical") return Bar.SetKind(sbVertical);
  if (name == "rtl") return Bar.SetBiDiMode(bdRightToLeft);
  if (name == "size") {
    auto v = ParseInts(value, 2, name);
    return Bar.SetBounds(0, 0, v[0], v[1]);
  }
  if (name == "params") {
    auto v = ParseInts(value, 4, name);
    return Bar.SetParams(v[0], v[1], v[2], v[3]);
  }
  static const std::pair<const char*, uint32_t> mouse[] = {
      {"press", WM_LBUTTONDOWN}, {"move", WM_MOUSEMOVE}, {"release", WM_LBUTTONUP}};
  for (auto& [event, msg] : mouse)
    if (name == event) {
      auto v = ParseInts(value, 2, name);
      // The mouse really is there: the repeat timer and the hover look read the cursor.
      QCursor::setPos(Bar.Widget()->mapToGlobal(QPoint(v[0], v[1])));
      // A move reports the left button as held, so it counts as part of a drag; a release reports
      // no button, because the key state describes the moment after it.
      Bar.Perform(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MakeLParamPoint(v[0], v[1]));
      return;
    }
  if (name == "paint") {
    if (!PaintControlToBitmap(&Bar)->Image().save(QString::fromStdString(value), "PNG"))
      throw probe::Error("cannot write " + value);
    return;
  }
  if (name == "timer") {
    // The tick is delivered by hand, so nothing here waits for real time to pass.
    Bar.Perform(WM_TIMER, ThxScrollBar::RepeatTimerId, 0);
    return;
  }
  throw probe::Error("unknown action: " + Action);
}

int ScrollBar(const Args& args) {
  probe::NeedArgs(args, 4, "scrollbar POS MIN MAX PAGE [ACTION...]");
  const int pos = probe::ToInt<int>(args[0], "position");
  const int min = probe::ToInt<int>(args[1], "min");
  const int max = probe::ToInt<int>(args[2], "max");
  const int page = probe::ToInt<int>(args[3], "page size");
  probe::TProbeApp app;
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 300, 300);
  auto* bar = new ThxScrollBar(&host);
  bar->SetParent(&host);
  // Both handlers are set before SetParams, so an event raised by the initial values is printed
  // too. Pos comes by reference, but it is only read here and the scroll goes on unaltered.
  bar->OnScroll = [](ThxControl*, TScrollCode Code, int& Pos) {
    std::printf("event: scroll %s %d\n", CodeName(Code), Pos);
  };
  bar->OnChange = [bar](ThxControl*) { std::printf("event: change %d\n", bar->Position()); };
  bar->SetParams(pos, min, max, page);
  // The mouse actions map their points through the bar's widget, so the handle is asked for before
  // the first of them runs.
  bar->HandleNeeded();
  for (size_t i = 4; i < args.size(); ++i) {
    std::printf("action: %s\n", args[i].c_str());
    RunAction(*bar, args[i]);
  }
  std::printf("position: %d\nmin: %d\nmax: %d\npage: %d\n", bar->Position(), bar->Min(), bar->Max(),
              bar->PageSize());
  PrintRect("track", bar->TrackRect());
  PrintRect("thumb", bar->ThumbRect());
  return 0;
}
ZV_PROBE_COMMAND("scrollbar", "scrollbar POS MIN MAX PAGE [ACTION...]  a scroll bar's values, thumb and events",
                 ScrollBar);

}  // namespace
