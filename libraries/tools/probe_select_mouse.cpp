// Steps of the probe subcommand "select" that use the mouse: clicks on an
// item, an item's rectangle, and a drag held over a point with the drop
// kinds the owner allows.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <string>

#include "HX.Messages.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "HXctrl.PopupEdit.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXform.Base.VCL.h"
#include "probe_select.h"
#include "zvprobe_boxes.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv::probe {

namespace {

// "shift" and "ctrl" as the key bits of a mouse message.
WPARAM KeyBits(const std::vector<std::string>& Words, size_t From) {
  WPARAM keys = 0;
  for (size_t i = From; i < Words.size(); ++i) {
    if (Words[i] == "shift")
      keys |= MK_SHIFT;
    else if (Words[i] == "ctrl")
      keys |= MK_CONTROL;
    else
      throw Error("unknown key: " + Words[i]);
  }
  return keys;
}

TPoint ItemCentre(ThxBaseSelector& Selector, int Index) {
  const TRect r = Selector.GetItemRect(Index);
  if (r.Width() <= 0 || r.Height() <= 0) throw Error("item not shown: " + std::to_string(Index));
  return TPoint(r.Left + r.Width() / 4, (r.Top + r.Bottom) / 2);
}

void Click(TSelectProbe& Probe, const std::vector<std::string>& W) {
  const TPoint p = ItemCentre(Probe.Selector, ItemWord(Probe, W));
  const WPARAM keys = KeyBits(W, 2);
  Probe.Selector.Perform(WM_LBUTTONDOWN, MK_LBUTTON | keys, MakeLParamPoint(p.X, p.Y));
  Probe.Selector.Perform(WM_LBUTTONUP, keys, MakeLParamPoint(p.X, p.Y));
}

// drag-over X Y [new] [over] [node]: without words, new and over.
void DragOverStep(TSelectProbe& Probe, const std::vector<std::string>& W) {
  if (W.size() < 3) throw Error("drag-over needs X Y");
  const int x = ToInt<int>(W[1], "X"), y = ToInt<int>(W[2], "Y");
  bool allowNew = W.size() == 3, allowOver = W.size() == 3, allowNode = false;
  for (size_t i = 3; i < W.size(); ++i) {
    if (W[i] == "new")
      allowNew = true;
    else if (W[i] == "over")
      allowOver = true;
    else if (W[i] == "node")
      allowNode = true;
    else
      throw Error("unknown drop kind: " + W[i]);
  }
  Probe.Selector.OnDragOverEx = [=](ThxBaseSelector*, ThxComponent*, int, int, int, int, bool& New, bool& Over,
                                    bool& Node) {
    New = allowNew;
    Over = allowOver;
    Node = allowNode;
  };
  bool accept = false;
  Probe.Selector.DragOver(&Probe.Selector, x, y, 2, accept);
  Probe.Lines.push_back("drop: accept=" + std::to_string(accept ? 1 : 0) +
                        " code=" + std::to_string(Probe.Selector.DragLineCode()) +
                        " drag_index=" + std::to_string(Probe.Selector.DragIndex()) +
                        " new=" + std::to_string(Probe.Selector.DropNew() ? 1 : 0) +
                        " over=" + std::to_string(Probe.Selector.DropOver() ? 1 : 0) +
                        " node=" + std::to_string(Probe.Selector.DropNode() ? 1 : 0));
}

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

// Each in-place edit the list opens is printed ("edit: I", the focused
// item) and cancelled with Escape once it shows, as a user leaves it.
class TEditWatch {
 public:
  explicit TEditWatch(ThxBaseSelector& Selector) {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this, &Selector] {
      ThxPopupEdit* edit = ThxPopupEdit::ShownPopupEdit();
      if (!edit) FAnswered = nullptr;
      if (!edit || !edit->Showing() || edit == FAnswered) return;
      FAnswered = edit;
      Say("edit: " + std::to_string(Selector.SelectedIndex()));
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(edit->Widget(), &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(edit->Widget(), &release);
    });
    FTimer.start();
  }

 private:
  QTimer FTimer;
  ThxPopupEdit* FAnswered = nullptr;
};

// "row: I ROWID Y" for each shown row, Y its middle from the list's top.
void SayRows(ThxBaseSelector& Selector) {
  for (int i = 1; i <= Selector.Count(); ++i) {
    const TRect r = Selector.GetItemRect(i);
    if (r.Height() <= 0) continue;
    Say("row: " + std::to_string(i) + " " + std::to_string(Selector.DataSource()->GetRowID(i)) + " " +
        std::to_string((r.Top + r.Bottom) / 2));
  }
}

std::string SelectionList(const ThxBaseSelector& Selector) {
  std::string text;
  for (int i = 1; i <= Selector.Count(); ++i)
    if (Selector.GetSelected(i)) text += (text.empty() ? "" : ",") + std::to_string(i);
  return text;
}

// Shows the host with the selector focused until Escape (which prints End's
// line once everything arrived) or the timeout; Ready runs before the
// "ready: X Y" line that gives the selector's screen origin.
void RunLive(ThxWinControl& Host, ThxBaseSelector& Selector, int Timeout, const std::function<std::string()>& End,
             const std::function<void()>& Ready) {
  Selector.OnKeyDown = [&](ThxWinControl*, uint16_t& Key, TShiftState) {
    if (Key != platform::VK_ESCAPE) return;
    Key = 0;
    QTimer::singleShot(0, [&] {
      probe::DrainSelector(Selector);
      Say(End());
      QCoreApplication::exit(0);
    });
  };
  Host.Show();
  Selector.SetFocus();
  QTimer::singleShot(Timeout, [] {
    Say("timeout");
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(300, [&] {
    Host.Widget()->activateWindow();
    Selector.SetFocus();
    if (Ready) Ready();
    const QPoint p = Selector.Widget()->mapToGlobal(QPoint(0, 0));
    Say("ready: " + std::to_string(p.x()) + " " + std::to_string(p.y()));
  });
  QCoreApplication::exec();
}

// mouse-live DATADIR [--timeout MS]: the song list of DATADIR's library on
// the screen for real mouse input, printing each row's middle once shown; rows
// drag, and a drag is accepted anywhere as an insertion.
int MouseLiveCommand(const Args& args) {
  NeedArgs(args, 1, "mouse-live DATADIR [--timeout MS]");
  int timeout = 10000;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = int(ToIntIn(args[++i], "timeout", 1, 600000));
    else
      throw Error("unknown argument: " + args[i]);
  }
  probe::TProgram program;
  // A form, as the list's window in the program: the in-place edit gives
  // the focus back to the list of its form when it closes.
  ThxForm host(nullptr);
  host.SetBounds(0, 0, 320, 240);
  TProbeSongList selector(&host);
  selector.SetParent(&host);
  selector.SetBounds(10, 10, 300, 220);
  selector.SetTabStop(true);
  selector.SetCanDrag(true);
  selector.Open(args[0]);
  TEditWatch edits(selector);
  bool dragging = false;
  selector.OnSelChange = [&](ThxComponent*) {
    Say("selchange: focus=" + std::to_string(selector.SelectedIndex()) + " selection=" + SelectionList(selector));
  };
  selector.OnDragOverEx = [&](ThxBaseSelector*, ThxComponent*, int, int, int, int, bool& New, bool&, bool&) {
    if (!dragging) Say("drag: start");
    dragging = true;
    New = true;
  };
  selector.OnDragDrop = [&](ThxBaseSelector* S, ThxComponent*, int, int) {
    Say("drop: code=" + std::to_string(S->DragLineCode()) + " drag_index=" + std::to_string(S->DragIndex()));
    dragging = false;
  };
  RunLive(
      host, selector, timeout,
      [&] {
        return "end: focus=" + std::to_string(selector.SelectedIndex()) + " selection=" + SelectionList(selector) +
               " dragging=" + std::to_string(selector.Dragging() ? 1 : 0);
      },
      [&] { SayRows(selector); });
  return 0;
}

// tree-live DATADIR [--timeout MS]: the song library's tree of DATADIR's
// folders on the screen, the shared folders shown; rows drag and may be
// dropped onto any row. Prints each row's top once shown, and the row count
// whenever the data changes; a name edit the tree opens takes its name with
// Enter, and the end line tells how many did.
int TreeLiveCommand(const Args& args) {
  NeedArgs(args, 1, "tree-live DATADIR [--timeout MS]");
  int timeout = 10000;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = int(ToIntIn(args[++i], "timeout", 1, 600000));
    else
      throw Error("unknown argument: " + args[i]);
  }
  probe::TProgram program;
  probe::TInPlaceEdits names;
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 260, 320);
  ThxLibrarySelector selector(&host);
  selector.SetParent(&host);
  selector.SetBounds(10, 10, 240, 300);
  selector.SetTabStop(true);
  selector.SetCanDrag(true);
  selector.SetResourceType(lrtSongs);
  selector.AddLibraryItem(u"All Songs", u"songs", 0);
  selector.HandleNeeded();
  selector.SetDataPath(args[0]);
  probe::DrainSelector(selector);
  const int shared = selector.DataSource()->GetIndex(selector.RowIDConsts().RowIDCollections);
  if (shared > 0 && !selector.DataSource()->IsExpanded(shared)) selector.DataSource()->ExpandCollapseItem(shared);
  probe::DrainSelector(selector);
  selector.OnDataChange = [&](ThxComponent*) { Say("count: " + std::to_string(selector.Count())); };
  selector.OnDragOverEx = [](ThxBaseSelector*, ThxComponent*, int, int, int, int, bool&, bool& Over, bool&) {
    Over = true;
  };
  RunLive(
      host, selector, timeout,
      [&] {
        return "end: count=" + std::to_string(selector.Count()) +
               " dragging=" + std::to_string(selector.Dragging() ? 1 : 0) +
               " edits=" + std::to_string(names.Accepted.size());
      },
      [&] { SayRows(selector); });
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("tree-live",
                 "DATADIR [--timeout MS]: the library tree on the screen for real mouse input, printing its rows, "
                 "the row count on every data change; Escape ends",
                 TreeLiveCommand);

ZV_PROBE_COMMAND("mouse-live",
                 "DATADIR [--timeout MS]: the song list on the screen with the focus for real mouse input, printing "
                 "its rows, selection notices, edits, drag starts and drops; Escape ends",
                 MouseLiveCommand);

ZV_SELECT_STEP("click", "I [shift] [ctrl]: a left press and release on item I", Click);
ZV_SELECT_STEP("item", "I: prints the item's rectangle in the list (\"item: I left top right bottom\")",
               [](TSelectProbe& Probe, const std::vector<std::string>& W) {
                 const int index = ItemWord(Probe, W);
                 const TRect r = Probe.Selector.GetItemRect(index);
                 Probe.Lines.push_back("item: " + std::to_string(index) + " " + std::to_string(r.Left) + " " +
                                       std::to_string(r.Top) + " " + std::to_string(r.Right) + " " +
                                       std::to_string(r.Bottom));
               });
ZV_SELECT_STEP("drag-over", "X Y [new] [over] [node]: a drag held at the point, the owner allowing those drops "
                            "(new and over without words); prints the drop code and DragIndex",
               DragOverStep);

}  // namespace zv::probe
