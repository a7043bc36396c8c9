// zvprobe-alerts queue SCRIPT: a message queue driven as the output's
// message layer drives it, and the live output's nursery numbers, on
// stepped time.
//   add ID RTF N          a message (RTF a file or the text; N passes, -1 by hand)
//   priority ID / next ID the message has priority / comes next
//   remove ID             the message goes
//   refresh               the layer asks for the message to show
//   pass                  the shown message ended a pass; the layer asks again
//   hide / show           the queue is hidden (the layer hides and lets go of
//                         its message) / shown again
//   nursery add|remove N  a nursery number
//   advance MS            time moves on (numbers expire)
// Every refresh prints the shown ID ("shown:" alone for none), "instance:"
// (how many messages the layer has started so far) and "showing:"; every
// change of the numbers prints "nursery:".
#include <cstdio>

#include "HX.Strings.h"
#include "ZV.MessageAlerts.h"
#include "ZV.NurseryAlerts.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.Live.h"
#include "probe_alerts.h"
#include "zvprobe.h"

namespace zv::probe {
namespace {

class Layer {
 public:
  explicit Layer(ThxMessageAlerts& Queue) : FQueue(Queue) {}
  void Refresh() {
    const IhxMessageAlertItemPtr item = FQueue.GetNextMessage();
    const auto shown = std::dynamic_pointer_cast<ThxMessageAlertItem>(item);
    if (shown) {
      shown->SetScrolling(true);
      if (!FAnyShown || !(shown->InstanceID() == FLastInstance)) {
        FLastInstance = shown->InstanceID();
        FAnyShown = true;
        ++FInstances;
      }
    }
    FShown = shown;
    std::printf("shown: %s\ninstance: %d\nshowing: %d\n", shown ? Utf16ToUtf8(shown->ID()).c_str() : "", FInstances,
                FQueue.Showing() ? 1 : 0);
  }
  void Pass() {
    if (FShown) FShown->FinishedScrolling();
    Refresh();
  }
  void Hide() {
    FQueue.SetVisible(false);
    FQueue.ResetCurrent();
  }

 private:
  ThxMessageAlerts& FQueue;
  ThxMessageAlertItemPtr FShown;
  TGUID FLastInstance{};
  bool FAnyShown = false;
  int FInstances = 0;
};

ThxMessageAlertItemPtr Item(ThxMessageAlerts& Queue, const std::string& ID) {
  ThxMessageAlertItemPtr item = Queue.ItemByID(Utf8ToUtf16(ID));
  if (!item) throw Error("no message " + ID);
  return item;
}

int QueueCommand(const Args& args) {
  NeedArgs(args, 1, "queue SCRIPT");
  AlertsProbe probe;
  const ThxMessageAlertsPtr queue = ThxMessageAlerts::Create();
  Layer layer(*queue);
  // The nursery layer of a live output, with its default style.
  ThxLiveShowController controller(dmLive);
  controller.CreatePresentation(ptNursery);
  ThxNurseryAlerts nursery;
  nursery.SetShowController(&controller);
  nursery.OnChanged = [](ThxNurseryAlerts& Sender) {
    std::printf("nursery: %s\n", Utf16ToUtf8(Sender.NurseryText()).c_str());
  };
  for (const std::vector<std::string>& line : ReadScript(args[0])) {
    const std::string& command = line[0];
    if (command == "add") {
      Need(line, 3, "add ID RTF N");
      queue->AddMessageAlert(Utf8ToUtf16(line[1]), Utf8ToUtf16(FileOrText(line[2])),
                             ToInt<int32_t>(line[3], "passes"), nullptr);
    } else if (command == "priority" || command == "next") {
      Need(line, 1, "priority|next ID");
      const ThxMessageAlertItemPtr item = Item(*queue, line[1]);
      if (command == "priority")
        queue->SetPriorityMessage(item);
      else
        queue->SetNextMessage(item);
    } else if (command == "remove") {
      Need(line, 1, "remove ID");
      queue->RemoveMessageAlert(Utf8ToUtf16(line[1]));
    } else if (command == "refresh") {
      layer.Refresh();
    } else if (command == "pass") {
      layer.Pass();
    } else if (command == "hide") {
      layer.Hide();
    } else if (command == "show") {
      queue->SetVisible(true);
    } else if (command == "nursery") {
      Need(line, 2, "nursery add|remove N");
      if (line[1] == "add")
        nursery.AddNurseryAlert(Utf8ToUtf16(line[2]));
      else if (line[1] == "remove")
        nursery.RemoveNurseryAlert(Utf8ToUtf16(line[2]));
      else
        throw Error("nursery add|remove: " + line[1]);
    } else if (command == "advance") {
      Need(line, 1, "advance MS");
      probe.Time().Advance(ParseMs(line[1]));
    } else {
      throw Error("unknown queue command: " + command);
    }
  }
  nursery.SetShowController(nullptr);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("queue", "SCRIPT", QueueCommand);

}  // namespace zv::probe
