// The model probe's live-data commands:
//   hash UID TYPE TITLE AUTHOR COPYRIGHT DESCRIPTION TAGS
//     the resource hash and data hash of a base resource with those fields,
//     in the program's start;
//   live SCRIPT
//     live controllers of the program's (each on an output without a
//     window), their children, and picture and clip elements of files
//     beside the script (the program's image and video kinds, played by
//     its player), driven by lines, in the program's start; after each line
//     every painter is printed with its data's number, counts, play count,
//     prepared, ready and master, and a clip's player state;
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

#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.UndoStack.h"
#include "ZV.Presentations.GarbageCollector.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.Live.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"
#include "probe_lines.h"
#include "probe_names.h"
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
    // The block ends before the return, and the resource is declared after the program, so the
    // resource is destroyed first, while the program's start is still in place.
    zv::probe::TModelProgram program;
    const long long type = zv::probe::ToInt(args[1], "type");
    // The check is made on the wide integer before the cast, so a number outside the kinds never
    // becomes an enumerator. The count itself is already refused, since the kinds run from 0 to
    // one below it.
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

// Files of the script's lines are found beside the script.
std::string gScriptFolder;

// What one controller or child line makes. Presentation is a plain pointer to an object made by
// the controller's own list, so it must not be used once ClearPresentations has run.
struct Output {
  std::unique_ptr<zv::ThxLiveShowController> Controller;
  zv::ThxPresentation* Presentation = nullptr;
  std::shared_ptr<zv::ThxUndoStack> Stack;
};

// Indexed by the player's State(), so the order of the words matters. Print checks for 0 to 2
// before it looks one up.
const char* const kPlayerStates[] = {"stopped", "paused", "playing"};

// Keeps the script's objects under the names the lines give them. RunScriptLines calls Run and
// then Print for each line. FOutputs owns the controllers; the slide and element tables only
// borrow pointers into them, which is why no line removes a controller and only the destructor
// frees them.
class Live {
 public:
  ~Live() {
    // Children leave their masters before anything is freed.
    for (auto& [name, output] : FOutputs)
      if (zv::ThxShowController* master = output->Controller->MasterShowController())
        master->RemoveChild(output->Controller.get());
    // Each undo stack is emptied while its presentation still exists, and the threads are stopped
    // before the presentations go. FLastStack may keep one stack object alive beyond
    // FOutputs.clear(), but by then it has been cleared here.
    for (auto& [name, output] : FOutputs) {
      output->Stack->Clear();
      output->Controller->AbortThreads();
      output->Controller->ClearPresentations();
    }
    FOutputs.clear();
    // The flush comes after the outputs are freed, so it also covers whatever their teardown hands
    // to the collector.
    zv::ThxGarbageCollector::Global()->Flush(5000);
  }

  // Carries out one line by its first word, which is there because RunScriptLines skips lines
  // without words. An Error thrown here ends the whole script, while any other exception is
  // printed and the next line still runs.
  void Run(const std::vector<std::string>& w) {
    // Words are checked only when they are read, and surplus words are ignored. A bare "prepare"
    // has one word, so asking for word 1 throws "missing element for prepare". The reference
    // returned points into the line's own words and must not be kept after the line; the tables
    // copy the names.
    auto arg = [&w](size_t i, const char* what) -> const std::string& {
      if (i >= w.size()) throw Error(std::string("missing ") + what + " for " + w[0]);
      return w[i];
    };
    const std::string& op = w[0];
    if (op == "controller" || op == "child") {
      const bool child = op == "child";
      // A child line has its master's name in front, which shifts the rest by one: "controller
      // NAME INDEX" but "child MASTER NAME INDEX".
      const std::string& name = arg(child ? 2 : 1, "name");
      // A repeated name is refused because assigning over the entry would free a controller that
      // slide and element entries still point to.
      if (FOutputs.count(name)) throw Error("controller " + name + " exists");
      auto output = std::make_unique<Output>();
      output->Controller = std::make_unique<zv::ThxLiveShowController>(zv::dmLive);
      const zv::TRect size(0, 0, 64, 48);
      output->Controller->SetTargetSize(size);
      zv::probe::MakeWindowlessRenderer(*output->Controller, size, true, 64, 48);
      output->Controller->SetIndex(int(zv::probe::ToIntIn(arg(child ? 3 : 2, "index"), "index", 0, 1000)));
      if (child) Need(arg(1, "master")).Controller->AddChild(output->Controller.get());
      output->Presentation = output->Controller->PresentationList().CreatePresentation(zv::ptPresentation);
      output->Stack = zv::ThxUndoStack::Create(output->Presentation);
      output->Presentation->InitUndoStackInfo(output->Stack);
      // The move hands over only the pointer; the Output stays at its heap address, so the Output
      // pointers stored with slides and elements stay valid as more controllers are added.
      FOutputs[name] = std::move(output);
      FOrder.push_back(name);
    } else if (op == "slide") {
      Output& output = Need(arg(1, "controller"));
      zv::ThxPresentation& p = *output.Presentation;
      zv::ThxSlide* slide = p.SlideList().Add(std::make_unique<zv::ThxSlide>(&p.SlideList()));
      slide->InitUndoStackInfo(p.UndoStack());
      // The output is stored beside the slide so that later lines can name just the slide and
      // still lock and drive the right controller.
      FSlides[arg(2, "slide")] = {slide, &output};
    } else if (op == "still" || op == "timed" || op == "timed-interactive") {
      // still|timed NAME SLIDE FILE: a picture or a clip of the file.
      auto& [slide, output] = NeedSlide(arg(2, "slide"));
      const std::string file = FileArg(arg(3, "file"));
      const bool timed = op != "still";
      zv::ThxSlideElement* element = slide->CreateElement(timed ? zv::etVideo : zv::etImage, -1);
      // Positions are fractions of the slide, so 0, 0, 1, 1 covers all of it.
      element->SetPositionLow(0, 0, 1, 1);
      zv::ThxShowResource* resource;
      if (timed) {
        // The UID is new on each line, so two lines naming the same file still make two separate
        // resources.
        auto* video = new zv::ThxVideoResource(zv::CreateUID());
        video->SetFileName(U16(file));
        resource = video;
      } else {
        auto* image = new zv::ThxImageResource(zv::CreateUID());
        image->SetFileName(U16(file));
        // A picture also carries the size and modified date read from the file on disk; a clip is
        // given its name alone.
        image->SetFileSize(int64_t(zv::GetFileSize64(file)));
        image->SetModifiedDate(zv::FileModifiedDate(file));
        resource = image;
      }
      element->ForegroundPainter()->SetResource(resource);
      if (op == "timed-interactive") element->ForegroundPainter()->SetInteractive(true);
      // Attaching comes last, once the resource, the position and the interactive flag are all
      // set.
      element->AttachResourceData();
      FElements[arg(1, "element")] = {element, output};
      FElementOrder.push_back(arg(1, "element"));
    } else if (op == "acquire" || op == "release") {
      zv::ThxSlideElement* e = NeedElement(arg(1, "element")).first;
      op == "acquire" ? e->AquireResourceData() : e->ReleaseResourceData();
    } else if (op == "show" || op == "hide") {
      // show SLIDE STATE: the render state takes the slide (and its data).
      auto& [slide, output] = NeedSlide(arg(1, "slide"));
      const auto kind = zv::probe::EnumArg<zv::ThxRenderStateKind>(zv::probe::kRenderStateNames, arg(2, "state"),
                                                                    "render state");
      zv::ThxScopedModelLock<zv::ThxShowController> lock(output->Controller.get());
      // For hide the slide only tells which controller is meant: the named state is emptied
      // whichever slide it holds at that moment.
      output->Controller->SetRenderStateSlide(kind, op == "show" ? slide : nullptr);
    } else if (op == "play" || op == "pause") {
      zv::ThxSlideElement* e = NeedElement(arg(1, "element")).first;
      // 0 to 255 is just what uint8_t can hold, so the cast loses nothing; without the limit 256
      // would turn into 0.
      const auto reasons = uint8_t(zv::probe::ToIntIn(arg(2, "reasons"), "reasons", 0, 255));
      op == "play" ? e->Play(reasons) : e->Pause(reasons);
    } else if (op == "playstate") {
      const std::string& state = arg(2, "state");
      // The last branch throws, which a conditional expression allows as an operand, so value is
      // set only for the three known words.
      const zv::ThxPlayBackState value = state == "playing"  ? zv::pbsPlaying
                                         : state == "paused"  ? zv::pbsPaused
                                         : state == "stopped" ? zv::pbsStopped
                                                              : throw Error("unknown play state: " + state);
      Need(arg(1, "controller")).Controller->SetPlayState(value);
    } else if (op == "prepare") {
      auto& [e, output] = NeedElement(arg(1, "element"));
      zv::ThxScopedModelLock<zv::ThxShowController> lock(output->Controller.get());
      e->ForegroundPainter()->Prepare(true);
    } else if (op == "ready") {
      // The main thread's queue is served until the data is ready.
      zv::ThxShowResourceData* data = NeedElement(arg(1, "element")).first->ForegroundPainter()->ResourceData();
      // The waiting condition below calls Ready() on this pointer, so a painter without data has
      // to be turned away first.
      if (!data) throw Error("no data: " + w[1]);
      zv::probe::Pump([data] { return data->Ready(); }, "the data of " + w[1] + " to be ready");
    } else if (op == "detach") {
      // The layer lets go of its live data, as when it stops showing it.
      NeedElement(arg(1, "element")).first->ForegroundPainter()->SetResourceData(nullptr);
    } else if (op == "delete") {
      auto& [e, output] = NeedElement(arg(1, "element"));
      e->Owner()->DeleteElement(e->Owner()->IndexOf(e));
      // Remembers whose stack a later undo line works on: that of the latest delete, whichever
      // controller it was. The entry stays in FElements, and Print shows list-acquire=-1 for an
      // element without an owner.
      FLastStack = output->Stack;
    } else if (op == "undo") {
      // Before the first delete there is no stack; the null test comes first and the line prints
      // "undo: nothing", as it does when Undo reports false.
      if (!FLastStack || !FLastStack->Undo()) std::printf("undo: nothing\n");
    } else {
      throw Error("unknown line: " + op);
    }
  }

  void Print() {
    // Frees still waiting in the collector are given time to finish first, so that the counts
    // below reflect them.
    zv::ThxGarbageCollector::Global()->Flush(5000);
    // Gathers the numbers of the data met in this print and replaces FDataIDs at the end. If data
    // 1 is detached and no painter holds it at the next print, its number is dropped, and a later
    // data at the same address gets 2.
    std::map<zv::ThxShowResourceData*, int> seen;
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
      seen[data] = DataID(data);
      std::printf(" data=%d data-acquire=%d painters=%d play=%d prepared=%d ready=%d master=%s", seen[data],
                  data->AquireCount(), data->PainterCount(), data->PlayCount(), data->Prepared() ? 1 : 0,
                  data->Ready() ? 1 : 0, MasterOf(data).c_str());
      // The cast gives null for data of other kinds, so only clips get a player entry.
      if (auto* video = dynamic_cast<zv::ThxVideoResourceData*>(data)) {
        const int state = video->Player().State();
        std::printf(" player=%s", state >= 0 && state < 3 ? kPlayerStates[state] : "unknown");
      }
      std::printf("\n");
    }
    // A data no painter holds any more is gone: its number is not given
    // to another data at its address.
    FDataIDs.swap(seen);
  }

 private:
  using ElementEntry = std::pair<zv::ThxSlideElement*, Output*>;
  using SlideEntry = std::pair<zv::ThxSlide*, Output*>;

  // A name starting with "/" is used as it is. Others are joined to the script's folder with no
  // separator added, so gScriptFolder must be empty or end in one. Checking here stops the script
  // at the line that names a missing file.
  static std::string FileArg(const std::string& Name) {
    const std::string file = !Name.empty() && Name[0] == '/' ? Name : gScriptFolder + Name;
    if (!zv::FileExists(file)) throw Error("no such file " + file);
    return file;
  }
  // Looks up with find because operator[] would insert an empty entry for a mistyped name, and the
  // destructor goes through every entry's controller.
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

  // Data are numbered when first seen.
  int DataID(zv::ThxShowResourceData* data) {
    const auto it = FDataIDs.find(data);
    return it != FDataIDs.end() ? it->second : ++FLastDataID;
  }

  // Asks every controller in turn, as more than one may answer yes. With A and B made in that
  // order and both masters, the result is "A,B"; with neither it is "none".
  std::string MasterOf(zv::ThxShowResourceData* data) {
    std::string masters;
    for (const std::string& name : FOrder)
      if (data->IsMasterController(FOutputs[name]->Controller.get())) masters += (masters.empty() ? "" : ",") + name;
    return masters.empty() ? "none" : masters;
  }

  std::map<std::string, std::unique_ptr<Output>> FOutputs;
  // Names in the order they were made, since the map sorts them by name. Each is added together
  // with its FOutputs entry.
  std::vector<std::string> FOrder;
  std::map<std::string, SlideEntry> FSlides;
  std::map<std::string, ElementEntry> FElements;
  std::vector<std::string> FElementOrder;
  std::shared_ptr<zv::ThxUndoStack> FLastStack;
  std::map<zv::ThxShowResourceData*, int> FDataIDs;
  int FLastDataID = 0;
};

constexpr const char* kLiveUsage = "SCRIPT";

int RunLive(const Args& args) {
  zv::probe::NeedArgs(args, 1, kLiveUsage);
  // Must be set before the script runs, because FileArg reads it while the lines are carried out.
  gScriptFolder = zv::ExtractFilePath(args[0]);
  return zv::probe::RunProgramScriptFile<Live>(args[0]);
}

ZV_PROBE_COMMAND("live", kLiveUsage, RunLive);

// ---- collector-flood ----------------------------------------------------------

struct Flooded : zv::ThxObject {
  Flooded(int aNumber, std::vector<std::pair<int, std::thread::id>>& aLog, std::mutex& aLock,
          const zv::IhxEventObjPtr& aGate)
      : Number(aNumber), Log(aLog), Lock(aLock), Gate(aGate) {}
  ~Flooded() override {
    // The wait comes before the mutex is taken. Were the mutex held while waiting, RunFlood would
    // block on it when reading the early count and never reach the SetEvent that opens the gate.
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
      // No destructor can log before the gate opens, so getting here with all N handed over shows
      // that Delete returned without waiting for the frees.
      early = log.size();
    }
    std::printf("handed: %d\nfreed while blocked: %zu\n", count, early);
    gate->SetEvent();
    // The loop below reads the log without the mutex, and the objects refer to locals of this
    // block, so all frees must be over before going on.
    zv::ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    bool inOrder = true, onCaller = false;
    for (size_t i = 0; i < log.size(); ++i) {
      // Entry i must hold number i: 0, 1, 2 is in order, while 0, 2, 1 fails at i = 1. With N = 0
      // the log is empty and the answers stay "yes" and "none".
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
