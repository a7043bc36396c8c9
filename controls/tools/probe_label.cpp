// zvprobe-controls label and header: the label's number conversion, and a
// header control driven by a script of presses, moves and releases.
//
// label TEXT prints the converted caption and its UTF-16 code units.
// header SCRIPT runs commands separated by ";" on a 400 x 20 header with the
// columns Name (80), Size (60) and Date (100), all options on:
//   columns T:W,...    replaces the columns
//   click X            press and release at (X, 10)
//   drag X1 X2         press at X1, move in 1-pixel steps to X2, release
//                      (from a divider this resizes)
//   refuse             the track event refuses every later width
//   minwidth I W       column I's MinWidth
//   fixed I            column I cannot move
//   hide I             the column menu's item for column I is chosen
// Every event is printed as it fires; at the end the order, widths, hidden
// columns, selected column and its sort order.
// header-live [--timeout MS] shows that header in a window of its own,
// prints "ready: X Y" (the screen point of its top-left corner) and waits
// for a real drag: the drag, the image x while it runs and the order after
// the release are printed, then the program ends.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "HXctrl.HeaderControl.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::string Utf8(const std::u16string& S) { return QString::fromStdU16String(S).toStdString(); }

int Label(const Args& args) {
  probe::NeedArgs(args, 1, "label TEXT");
  const std::u16string text = ConvertCaptionNumbers(QString::fromStdString(args[0]).toStdU16String());
  std::printf("text: %s\n", Utf8(text).c_str());
  std::printf("units:");
  for (char16_t c : text) std::printf(" U+%04X", static_cast<unsigned>(c));
  std::printf("\n");
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) ++lines;
  std::printf("lines: %d\n", lines);
  return 0;
}
ZV_PROBE_COMMAND("label", "label TEXT  the caption with its number codes converted, and its code units", Label);

int ToInt(const std::string& S) { return probe::ToInt<int>(S, "number"); }

void SetColumns(ThxHeaderControl& Header, const std::string& Columns) {
  Header.Columns().Clear();
  std::istringstream in(Columns);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t colon = item.find(':');
    if (colon == std::string::npos) throw probe::Error("column must be TEXT:WIDTH: " + item);
    ThxHeaderColumn* c = Header.Columns().Add();
    c->SetText(QString::fromStdString(item.substr(0, colon)).toStdU16String());
    c->SetWidth(ToInt(item.substr(colon + 1)));
  }
}

ThxHeaderColumn* ColumnArg(ThxHeaderControl& Header, const std::string& S) {
  const int i = ToInt(S);
  if (i < 0 || i >= Header.Columns().Count()) throw probe::Error("no column " + S);
  return Header.Columns().Items(i);
}

void Mouse(ThxHeaderControl& Header, uint32_t Msg, int X) {
  Header.Perform(Msg, Msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MakeLParamPoint(X, 10));
}

int Header(const Args& args) {
  probe::NeedArgs(args, 1, "header SCRIPT");
  probe::TProbeApp app;
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 400, 20);
  auto* header = new ThxHeaderControl(&host);
  header->SetParent(&host);
  header->HandleNeeded();
  SetColumns(*header, "Name:80,Size:60,Date:100");
  bool refuse = false;
  auto name = [](ThxHeaderColumn* C) { return Utf8(C->Text()); };
  header->OnColumnSort = [&](ThxHeaderControl*, ThxHeaderColumn* C) { std::printf("event: sort %s\n", name(C).c_str()); };
  header->OnColumnDrag = [&](ThxHeaderControl*, ThxHeaderColumn* From, ThxHeaderColumn* To) {
    std::printf("event: drag %s -> %s\n", name(From).c_str(), name(To).c_str());
  };
  header->OnColumnResize = [&](ThxHeaderControl*, ThxHeaderColumn* C) {
    std::printf("event: resize %s %d\n", name(C).c_str(), C->Width());
  };
  header->OnColumnTrack = [&](ThxHeaderControl*, ThxHeaderColumn* C, int& Width, ThxHeaderColumnTrackState State,
                              bool& Allow) {
    static const char* states[] = {"begin", "resize", "end"};
    std::printf("event: track %s %s %d\n", states[State], name(C).c_str(), Width);
    if (refuse && State == ctsTrackResize) Allow = false;
  };
  header->OnColumnVisibility = [&](ThxHeaderControl*, ThxHeaderColumn* C) {
    std::printf("event: visibility %s %s\n", name(C).c_str(), C->Has(hcoHidden) ? "hidden" : "shown");
  };
  std::istringstream script(args[0]);
  std::string command;
  while (std::getline(script, command, ';')) {
    std::istringstream in(command);
    std::string verb, a, b;
    in >> verb >> a >> b;
    if (verb.empty()) continue;
    if (verb == "columns") {
      SetColumns(*header, a);
    } else if (verb == "click") {
      Mouse(*header, WM_LBUTTONDOWN, ToInt(a));
      Mouse(*header, WM_LBUTTONUP, ToInt(a));
    } else if (verb == "drag") {
      const int from = ToInt(a), to = ToInt(b);
      Mouse(*header, WM_LBUTTONDOWN, from);
      for (int x = from; x != to;) {
        x += to > from ? 1 : -1;
        Mouse(*header, WM_MOUSEMOVE, x);
      }
      if (header->MouseMoveIndex() >= 0) std::printf("drag image x: %d\n", header->MouseMoveX());
      Mouse(*header, WM_LBUTTONUP, to);
    } else if (verb == "refuse") {
      refuse = true;
    } else if (verb == "minwidth") {
      ColumnArg(*header, a)->SetMinWidth(ToInt(b));
    } else if (verb == "fixed") {
      ThxHeaderColumn* c = ColumnArg(*header, a);
      c->SetOptions(c->Options() & ~hcoMovable);
    } else if (verb == "hide") {
      const int index = ColumnArg(*header, a)->Index();
      QMenu* menu = header->BuildColumnMenu();
      for (QAction* action : menu->actions())
        if (action->data().toInt() == index && action->isEnabled()) action->trigger();
    } else {
      throw probe::Error("unknown header command: " + verb);
    }
  }
  std::printf("order:");
  for (int i = 0; i < header->Columns().Count(); ++i) std::printf(" %s", name(header->Columns().Items(i)).c_str());
  std::printf("\nwidths:");
  for (int i = 0; i < header->Columns().Count(); ++i) std::printf(" %d", header->Columns().Items(i)->Width());
  std::printf("\nhidden:");
  for (int i = 0; i < header->Columns().Count(); ++i)
    if (header->Columns().Items(i)->Has(hcoHidden)) std::printf(" %s", name(header->Columns().Items(i)).c_str());
  const int selected = header->SelectedColumn();
  std::printf("\nselected: %d", selected);
  if (selected >= 0)
    std::printf(" %s %s", name(header->Columns().Items(selected)).c_str(),
                header->Columns().Items(selected)->SortOrder() == soAscending ? "ascending" : "descending");
  std::printf("\n");
  return 0;
}
ZV_PROBE_COMMAND("header", "header SCRIPT  clicks, drags and resizes on a header; order, widths, selection, events",
                 Header);

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

int HeaderLive(const Args& args) {
  int timeout = 10000;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--timeout") timeout = ToInt(args[i + 1]);
  probe::TProbeApp app("xcb");
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 400, 20);
  auto* header = new ThxHeaderControl(&host);
  header->SetParent(&host);
  SetColumns(*header, "Name:80,Size:60,Date:100");
  int widest = -1;
  header->OnColumnDrag = [&](ThxHeaderControl*, ThxHeaderColumn* From, ThxHeaderColumn* To) {
    Say("drag: " + Utf8(From->Text()) + " -> " + Utf8(To->Text()) + " image x " + std::to_string(widest));
    QTimer::singleShot(0, [&] {
      std::string order = "order:";
      for (int i = 0; i < header->Columns().Count(); ++i) order += " " + Utf8(header->Columns().Items(i)->Text());
      Say(order);
      QCoreApplication::exit(0);
    });
  };
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] { widest = std::max(widest, header->MouseMoveX()); });
  watch.start(5);
  host.Show();
  QTimer::singleShot(timeout, [] {
    Say("timeout");
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(300, [&] {
    const QPoint p = header->Widget()->mapToGlobal(QPoint(0, 0));
    Say("ready: " + std::to_string(p.x()) + " " + std::to_string(p.y()));
  });
  QCoreApplication::exec();
  return 0;
}
ZV_PROBE_COMMAND("header-live", "header-live [--timeout MS]  a header on the screen, waiting for a real column drag",
                 HeaderLive);

}  // namespace
