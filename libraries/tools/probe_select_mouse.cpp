// Steps of the probe subcommand "select" that use the mouse: clicks on an
// item, and a drag held over a point with the drop kinds the owner allows.
#include <cstdio>
#include <string>

#include "HX.Messages.h"
#include "probe_select.h"

namespace zv::probe {

namespace {

int ItemWord(const std::vector<std::string>& Words) {
  if (Words.size() < 2) throw Error(Words[0] + " needs an item");
  return int(ToInt(Words[1], "an item"));
}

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
  const TPoint p = ItemCentre(Probe.Selector, ItemWord(W));
  const WPARAM keys = KeyBits(W, 2);
  Probe.Selector.Perform(WM_LBUTTONDOWN, MK_LBUTTON | keys, MakeLParamPoint(p.X, p.Y));
  Probe.Selector.Perform(WM_LBUTTONUP, keys, MakeLParamPoint(p.X, p.Y));
}

// drag-over X Y [new] [over] [node]: without words, new and over.
void DragOverStep(TSelectProbe& Probe, const std::vector<std::string>& W) {
  if (W.size() < 3) throw Error("drag-over needs X Y");
  const int x = int(ToInt(W[1], "X")), y = int(ToInt(W[2], "Y"));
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

}  // namespace

ZV_SELECT_STEP("click", "I [shift] [ctrl]: a left press and release on item I", Click);
ZV_SELECT_STEP("drag-over", "X Y [new] [over] [node]: a drag held at the point, the owner allowing those drops "
                            "(new and over without words); prints the drop code and DragIndex",
               DragOverStep);

}  // namespace zv::probe
