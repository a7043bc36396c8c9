// The model probe's live-data commands:
//   hash UID TYPE TITLE AUTHOR COPYRIGHT DESCRIPTION TAGS
//     the resource hash and data hash of a base resource with those fields,
//     in the program's start;
//   live SCRIPT
//     controllers, children and test-kind elements driven by lines; after
//     each line every painter with live data is printed with its data id,
//     counts, play count, prepared, ready and master, and every data the
//     collector freed meanwhile with the thread it was freed on;
//   collector-flood N
//     N hand-overs to the program's blocked collector, then how and where
//     they were freed.
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.UndoStack.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.RecordingShowController.h"
#include "ZV.TestResources.h"
#include "probe_lines.h"
#include "probe_program_show.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

std::u16string U16(const std::string& text) { return zv::Utf8ToUtf16(text); }

// ---- hash ------------------------------------------------------------------

// A resource of any kind whose data hash adds nothing to the offset basis.
class ProbeResource : public zv::ThxShowResource {
 public:
  explicit ProbeResource(zv::ThxShowResourceType Type) { SetResourceType(Type); }
};

constexpr const char* kHashUsage = "UID TYPE TITLE AUTHOR COPYRIGHT DESCRIPTION TAGS";

int RunHash(const Args& args) {
  zv::probe::NeedArgs(args, 7, kHashUsage);
  {
    zv::probe::TModelProgram program;
    const long long type = zv::probe::ToInt(args[1], "type");
    if (type < 0 || type >= zv::kShowResourceTypeCount) throw Error("no resource type " + args[1]);
    ProbeResource resource{zv::ThxShowResourceType(type)};
    resource.SetUID(U16(args[0]));
    resource.SetTitle(U16(args[2]));
    resource.SetAuthor(U16(args[3]));
    resource.SetCopyright(U16(args[4]));
    resource.SetDescription(U16(args[5]));
    resource.SetTags(U16(args[6]));
    std::printf("resource_hash: 0x%08X\ndata_hash: 0x%08X\n", resource.ResourceHash(), resource.DataHash());
  }
  return 0;
}

ZV_PROBE_COMMAND("hash", kHashUsage, RunHash);

// ---- live -------------------------------------------------------------------

struct Output {
  std::unique_ptr<zv::ThxRecordingShowController> Controller;
  zv::ThxPresentation* Presentation = nullptr;
  std::shared_ptr<zv::ThxUndoStack> Stack;
  std::unique_ptr<std::thread> Busy;  // holds the controller's lock
  zv::IhxEventObjPtr BusyEnd;
};

class Live {
 public:
  Live() : FMainThread(std::this_thread::get_id()) { zv::RegisterTestResourceKinds(); }
  ~Live() {
    for (auto& [name, output] : FOutputs) EndBusy(*output);
    // Children leave their masters before anything is freed.
    for (auto& [name, output] : FOutputs)
      if (zv::ThxShowController* master = output->Controller->MasterShowController())
        master->RemoveChild(output->Controller.get());
    for (auto& [name, output] : FOutputs) {
      output->Stack->Clear();
      output->Controller->PresentationList().ClearAll();
    }
    zv::ThxGarbageCollector::Global()->Flush(5000);
  }

  void Run(const std::vector<std::string>& w) {
    auto arg = [&w](size_t i, const char* what) -> const std::string& {
      if (i >= w.size()) throw Error(std::string("missing ") + what + " for " + w[0]);
      return w[i];
    };
    const std::string& op = w[0];
    if (op == "controller" || op == "child") {
      const bool child = op == "child";
      const std::string& name = arg(child ? 2 : 1, "name");
      auto output = std::make_unique<Output>();
      output->Controller = std::make_unique<zv::ThxRecordingShowController>(zv::dmLive);
      output->Controller->SetRenderer(&FRenderer);
      output->Controller->SetIndex(zv::probe::ToInt<int>(arg(child ? 3 : 2, "index"), "index"));
      if (child) Need(arg(1, "master")).Controller->AddChild(output->Controller.get());
      output->Presentation = output->Controller->PresentationList().CreatePresentation(zv::ptPresentation);
      output->Stack = zv::ThxUndoStack::Create(output->Presentation);
      output->Presentation->InitUndoStackInfo(output->Stack);
      FOutputs[name] = std::move(output);
      FOrder.push_back(name);
    } else if (op == "slide") {
      Output& output = Need(arg(1, "controller"));
      zv::ThxPresentation& p = *output.Presentation;
      zv::ThxSlide* slide = p.SlideList().Add(std::make_unique<zv::ThxSlide>(&p.SlideList()));
      slide->InitUndoStackInfo(p.UndoStack());
      FSlides[arg(2, "slide")] = {slide, &output};
    } else if (op == "still" || op == "timed" || op == "timed-interactive") {
      // still|timed NAME SLIDE FILE
      auto& [slide, output] = NeedSlide(arg(2, "slide"));
      const bool timed = op != "still";
      zv::ThxSlideElement* element = slide->CreateElement(timed ? zv::etVideo : zv::etImage, -1);
      zv::ThxTestStillResource* resource = timed ? new zv::ThxTestTimedResource(zv::CreateUID())
                                                 : new zv::ThxTestStillResource(zv::CreateUID());
      resource->SetFileName(U16(arg(3, "file")));
      element->ForegroundPainter()->SetResource(resource);
      if (op == "timed-interactive") element->ForegroundPainter()->SetInteractive(true);
      element->AttachResourceData();
      FElements[arg(1, "element")] = {element, output};
      FElementOrder.push_back(arg(1, "element"));
    } else if (op == "acquire" || op == "release") {
      zv::ThxSlideElement* e = NeedElement(arg(1, "element")).first;
      op == "acquire" ? e->AquireResourceData() : e->ReleaseResourceData();
    } else if (op == "show" || op == "hide") {
      // show SLIDE STATE: the render state takes the slide (and its data).
      auto& [slide, output] = NeedSlide(arg(1, "slide"));
      zv::ThxRenderStateKind kind;
      if (!zv::RenderStateFromName(arg(2, "state"), kind)) throw Error("no render state " + w[2]);
      output->Controller->SetRenderStateSlide(kind, op == "show" ? slide : nullptr);
    } else if (op == "play" || op == "pause") {
      zv::ThxSlideElement* e = NeedElement(arg(1, "element")).first;
      const uint8_t reasons = zv::probe::ToInt<uint8_t>(arg(2, "reasons"), "reasons");
      op == "play" ? e->Play(reasons) : e->Pause(reasons);
    } else if (op == "playstate") {
      const std::string& state = arg(2, "state");
      Need(arg(1, "controller")).Controller->SetPlayState(state == "playing"  ? zv::pbsPlaying
                                                          : state == "paused" ? zv::pbsPaused
                                                                              : zv::pbsStopped);
    } else if (op == "prepare") {
      auto& [e, output] = NeedElement(arg(1, "element"));
      output->Controller->Lock();
      e->ForegroundPainter()->Prepare(true);
      output->Controller->UnLock();
    } else if (op == "ready") {
      auto* timed = dynamic_cast<zv::ThxTestTimedData*>(NeedElement(arg(1, "element")).first->ForegroundPainter()->ResourceData());
      if (!timed) throw Error("no timed data: " + w[1]);
      timed->FinishLoading();
      std::printf("ready: on %s thread\n", timed->ReadyThread == FMainThread ? "caller" : "player");
    } else if (op == "detach") {
      // The layer lets go of its live data, as when it stops showing it.
      NeedElement(arg(1, "element")).first->ForegroundPainter()->SetResourceData(nullptr);
    } else if (op == "delete") {
      auto& [e, output] = NeedElement(arg(1, "element"));
      e->Owner()->DeleteElement(e->Owner()->IndexOf(e));
      FLastStack = output->Stack;
    } else if (op == "undo") {
      if (!FLastStack || !FLastStack->Undo()) std::printf("undo: nothing\n");
    } else if (op == "busy" || op == "free") {
      Output& output = Need(arg(1, "controller"));
      op == "busy" ? StartBusy(output) : EndBusy(output);
    } else if (op == "change") {
      // change ELEMENT FLAGS: the data reports a change from a player thread.
      zv::ThxShowResourceData* data = NeedElement(arg(1, "element")).first->ForegroundPainter()->ResourceData();
      if (!data) throw Error("no data: " + w[1]);
      const auto flags = zv::probe::ToInt<zv::ThxShowResourceChangeFlags>(arg(2, "flags"), "flags");
      std::thread([data, flags] { data->NotifyChange(flags); }).join();
    } else if (op == "deliver") {
      Need(arg(1, "controller")).Controller->DeliverDelayedChanges();
    } else {
      throw Error("unknown line: " + op);
    }
  }

  void Print() {
    zv::ThxGarbageCollector::Global()->Flush(5000);
    {
      std::lock_guard guard(FFreedLock);
      for (const std::string& line : FFreed) std::printf("%s\n", line.c_str());
      FFreed.clear();
    }
    for (const std::string& name : FElementOrder) {
      auto& [e, output] = FElements[name];
      zv::ThxElementPainter* painter = e->ForegroundPainter();
      zv::ThxShowResourceData* data = painter->ResourceData();
      std::printf("painter: %s element-acquire=%d list-acquire=%d", name.c_str(), e->AquireCount(),
                  e->Owner() ? e->Owner()->AquireCount() : -1);
      if (!data) {
        std::printf(" data=none\n");
        continue;
      }
      std::printf(" data=%d data-acquire=%d painters=%d play=%d prepared=%d ready=%d master=%s", DataID(data),
                  data->AquireCount(), data->PainterCount(), data->PlayCount(), data->Prepared() ? 1 : 0,
                  data->Ready() ? 1 : 0, MasterOf(data).c_str());
      if (auto* timed = dynamic_cast<zv::ThxTestTimedData*>(data))
        std::printf(" player-plays=%d player-pauses=%d", timed->PlayCalls.load(), timed->PauseCalls.load());
      std::printf("\n");
    }
    for (const std::string& name : FOrder) {
      zv::ThxRecordingShowController& c = *FOutputs[name]->Controller;
      for (const std::string& notice : c.TakeNotices())
        if (notice.rfind("post", 0) == 0 || notice.rfind("SlideReady", 0) == 0 ||
            notice.rfind("ResourceDataChanged", 0) == 0)
          std::printf("notice: %s %s\n", name.c_str(), notice.c_str());
    }
  }

 private:
  using ElementEntry = std::pair<zv::ThxSlideElement*, Output*>;
  using SlideEntry = std::pair<zv::ThxSlide*, Output*>;

  Output& Need(const std::string& name) {
    const auto it = FOutputs.find(name);
    if (it == FOutputs.end()) throw Error("no controller " + name);
    return *it->second;
  }
  SlideEntry& NeedSlide(const std::string& name) {
    const auto it = FSlides.find(name);
    if (it == FSlides.end()) throw Error("no slide " + name);
    return it->second;
  }
  ElementEntry& NeedElement(const std::string& name) {
    const auto it = FElements.find(name);
    if (it == FElements.end()) throw Error("no element " + name);
    return it->second;
  }

  // Data are numbered when first seen; each hears of its own free.
  int DataID(zv::ThxShowResourceData* data) {
    std::lock_guard guard(FFreedLock);
    const auto it = FDataIDs.find(data);
    if (it != FDataIDs.end()) return it->second;
    const int id = ++FLastDataID;
    FDataIDs[data] = id;
    if (auto* still = dynamic_cast<zv::ThxTestStillData*>(data))
      still->OnFree = [this, id, data] {
        const bool caller = std::this_thread::get_id() == FMainThread;
        std::lock_guard guard(FFreedLock);
        FFreed.push_back("freed: data=" + std::to_string(id) + " thread=" + (caller ? "caller" : "collector"));
        FDataIDs.erase(data);
      };
    return id;
  }

  std::string MasterOf(zv::ThxShowResourceData* data) {
    std::string masters;
    for (const std::string& name : FOrder)
      if (data->IsMasterController(FOutputs[name]->Controller.get())) masters += (masters.empty() ? "" : ",") + name;
    return masters.empty() ? "none" : masters;
  }

  void StartBusy(Output& output) {
    if (output.Busy) return;
    output.BusyEnd = zv::ThxEventObj::Create(false);
    zv::IhxEventObjPtr locked = zv::ThxEventObj::Create(false);
    zv::ThxShowController* controller = output.Controller.get();
    zv::IhxEventObjPtr end = output.BusyEnd;
    output.Busy = std::make_unique<std::thread>([controller, locked, end] {
      controller->Lock();
      locked->SetEvent();
      end->WaitForSet(0xFFFFFFFF);
      controller->UnLock();
    });
    locked->WaitForSet(0xFFFFFFFF);
  }
  void EndBusy(Output& output) {
    if (!output.Busy) return;
    output.BusyEnd->SetEvent();
    output.Busy->join();
    output.Busy.reset();
  }

  const std::thread::id FMainThread;
  zv::ThxTestRendererView FRenderer;
  std::map<std::string, std::unique_ptr<Output>> FOutputs;
  std::vector<std::string> FOrder;
  std::map<std::string, SlideEntry> FSlides;
  std::map<std::string, ElementEntry> FElements;
  std::vector<std::string> FElementOrder;
  std::shared_ptr<zv::ThxUndoStack> FLastStack;
  std::map<zv::ThxShowResourceData*, int> FDataIDs;
  int FLastDataID = 0;
  std::mutex FFreedLock;
  std::vector<std::string> FFreed;
};

constexpr const char* kLiveUsage = "SCRIPT";

int RunLive(const Args& args) {
  zv::probe::NeedArgs(args, 1, kLiveUsage);
  return zv::probe::RunScriptFile<Live>(args[0]);
}

ZV_PROBE_COMMAND("live", kLiveUsage, RunLive);

// ---- collector-flood ----------------------------------------------------------

struct Flooded : zv::ThxObject {
  Flooded(int aNumber, std::vector<std::pair<int, std::thread::id>>& aLog, std::mutex& aLock,
          const zv::IhxEventObjPtr& aGate)
      : Number(aNumber), Log(aLog), Lock(aLock), Gate(aGate) {}
  ~Flooded() override {
    Gate->WaitForSet(0xFFFFFFFF);
    std::lock_guard guard(Lock);
    Log.emplace_back(Number, std::this_thread::get_id());
  }
  int Number;
  std::vector<std::pair<int, std::thread::id>>& Log;
  std::mutex& Lock;
  zv::IhxEventObjPtr Gate;
};

constexpr const char* kFloodUsage = "N";

int RunFlood(const Args& args) {
  zv::probe::NeedArgs(args, 1, kFloodUsage);
  const int count = zv::probe::ToInt<int>(args[0], "N");
  {
    zv::probe::TModelProgram program;
    std::vector<std::pair<int, std::thread::id>> log;
    std::mutex lock;
    zv::IhxEventObjPtr gate = zv::ThxEventObj::Create(false);  // blocks the first free
    for (int i = 0; i < count; ++i) zv::ThxGarbageCollector::Delete(new Flooded(i, log, lock, gate));
    size_t early;
    {
      std::lock_guard guard(lock);
      early = log.size();
    }
    std::printf("handed: %d\nfreed while blocked: %zu\n", count, early);
    gate->SetEvent();
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    bool inOrder = true, onCaller = false;
    for (size_t i = 0; i < log.size(); ++i) {
      inOrder = inOrder && log[i].first == int(i);
      onCaller = onCaller || log[i].second == std::this_thread::get_id();
    }
    std::printf("freed: %zu\nin order: %s\non caller thread: %s\n", log.size(), inOrder ? "yes" : "no",
                onCaller ? "some" : "none");
  }
  return 0;
}

ZV_PROBE_COMMAND("collector-flood", kFloodUsage, RunFlood);

}  // namespace
