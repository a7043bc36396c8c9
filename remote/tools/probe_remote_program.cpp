// zvprobe-remote serve and load: the program's own remote-control server,
// started as the program starts it (tools/probe/zvprobe_program.h) on a
// home with a stored profile and schedule: the profile's remote control
// switched on as the Options window and the Remote drop-down store it, the
// devices paired earlier in the program's store, the announcement made to
// the probes' fake DNS-SD daemon through the Avahi client library. serve
// runs the operator's side of a script (the schedule opened, an item sent
// live, devices paired or removed) and prints what the program's server
// and main window show; load drives the server with many devices of the
// probes' own remote client, well-behaved and bad.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "HX.LogList.h"
#include "HX.Strings.h"
#include "Platform.VirtualKeys.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.RemoteServerData.h"
#include "ZVctrl.ScheduleSelector.h"
#include "main.h"
#include "probe_form.h"
#include "probe_remote.h"
#include "zvprobe.h"
#include "zvprobe_baddevice.h"
#include "zvprobe_boxes.h"
#include "zvprobe_dnssd.h"
#include "zvprobe_program.h"
#include "zvprobe_remoteclient.h"
#include "zvprobe_remoteprogram.h"

namespace zv {
namespace {

using probe::Error;

std::shared_ptr<ThxRemoteDelegate> ProgramDelegate() {
  std::shared_ptr<ThxRemoteDelegate> delegate = GlobalRemoteDelegate();
  if (!delegate) throw Error("the program made no remote delegate");
  return delegate;
}

// The schedule opened in the program's list, and the rows its delegate
// got from the list's refresh, as the devices are sent them (with Print,
// one line per item: its number, its row id and its slides' row ids with
// the revision a device asks for them by).
void OpenSchedule(TFormZevarinthalMain& Form, const std::string& File, bool Print) {
  probe::OpenSchedule(Form, File);
  const std::shared_ptr<ThxRemoteDelegate> delegate = ProgramDelegate();
  const int items = Form.GetScheduleSelectorCtrl()->PresentationCount();
  std::shared_ptr<IhxRSRowItemsWrapper> rows;
  probe::Pump(
      [&] {
        rows = delegate->ScheduleRowIDs();
        return rows && rows->GetObject() && rows->GetObject()->Count() == items;
      },
      "the schedule's rows in the remote delegate");
  if (!Print) return;
  const ThxRSClientRowItems& table = *rows->GetObject();
  for (int i = 0; i < table.Count(); ++i) {
    const ThxRSClientRowItem& item = *table.Items(i);
    std::string slides;
    for (int s = 0; s < item.SlideList().Count(); ++s) {
      const ThxRSClientRowItem& slide = *item.SlideList().Items(s);
      slides += (s ? "," : "") + std::to_string(slide.RowID()) + ":" + std::to_string(slide.DataRevision());
    }
    std::printf("item: %d %lld slides=%s\n", i + 1, (long long)item.RowID(), slides.c_str());
  }
}

// The schedule's row sent live as the operator sends it: selected, then
// Return in the list.
void SendLive(TFormZevarinthalMain& Form, int Row) {
  probe::SelectScheduleRow(Form, Row);
  uint16_t key = platform::VK_RETURN;
  Form.ScheduleSelectorKeyDown(key, {});
  probe::Pump([&] { return TFormZevarinthalMain::OutputShowText(Form.FormLiveOutput()).rfind("- - 0", 0) != 0; },
              "the live output");
}

std::string LiveText(TFormZevarinthalMain& Form) { return TFormZevarinthalMain::OutputShowText(Form.FormLiveOutput()); }

// ---------------------------------------------------------------------------
// serve

class TServe {
 public:
  TServe(TFormZevarinthalMain& Form, uint16_t Port)
      : FForm(Form), FServer(GlobalRemoteServer()), FPort(Port) {
    FShownLive = LiveText(Form);
  }

  void Run(const std::vector<std::string>& Script) {
    for (const std::string& line : Script) {
      std::istringstream words(line);
      std::string verb, a, b, c;
      words >> verb >> a >> b >> c;
      if (verb == "pair" || verb == "remove" || verb == "perm" || verb == "wait" || verb == "idle") Tell();
      Line(line, verb, a);
      Show();
    }
    Tell();
    PumpFor(100, nullptr);
  }

 private:
  void Line(const std::string& Text, const std::string& Verb, const std::string& A) {
    if (Verb == "schedule") {
      OpenSchedule(FForm, A, true);
    } else if (Verb == "live") {
      SendLive(FForm, int(probe::ToIntIn(A, "row", 1, 100000)));
    } else if (Verb == "known") {
      // Stored before the program started.
    } else if (Verb == "pair") {
      // As an operator pairs: a moment after the device's row is shown.
      // The row is listed a little before its connect is answered, and a
      // pairing in between is answered "paired" alone, never "notPaired".
      const IhxRSClientDataPtr device = Device(A);
      PumpFor(500, nullptr);
      FServer->PairClientData(device);
    } else if (Verb == "remove") {
      FServer->RemoveClientData(Device(A));
    } else if (Verb == "perm") {
      const IhxRSClientDataPtr d = Device(A);
      FServer->SetClientDataPermissions(d, d->DevicePermissions() == rsdpRemote ? rsdpViewOnly : rsdpRemote);
    } else if (Verb == "black") {
      FForm.SetIsBlackScreen(OnOff(A));
    } else if (Verb == "logo") {
      FForm.SetIsLogoScreen(OnOff(A));
    } else if (Verb == "wait") {
      PumpFor(uint64_t(probe::ToIntIn(A, "wait", 0, 600000)), nullptr);
    } else if (Verb == "idle") {
      // Until N connections (1 unless given) have come and all are gone.
      const uint64_t want = A.empty() ? 1 : uint64_t(probe::ToIntIn(A, "connections", 1, 100000));
      PumpFor(30000, [&] { return FServer->AcceptedCount() >= want && FServer->ConnectionCount() == 0; });
    } else {
      throw Error("unknown script line: " + Text);
    }
  }

  static bool OnOff(const std::string& Word) {
    if (Word != "on" && Word != "off") throw Error("on or off expected: " + Word);
    return Word == "on";
  }

  // The lines before the first one that waits set the scene: the port is
  // told once they are in place, so that a client finds them.
  void Tell() {
    if (FTold) return;
    FTold = true;
    std::printf("port: %u\n", unsigned(FPort));
    std::fflush(stdout);
  }

  // What changed since the last look: each device's state in the
  // operator's list, and the live output.
  void Show() {
    if (const std::string live = LiveText(FForm); live != FShownLive) {
      FShownLive = live;
      std::printf("live: %s\n", live.c_str());
      std::fflush(stdout);
    }
    if (!FTold) return;
    for (const IhxRSClientDataPtr& device : FServer->CreateClientDataList(true)) {
      const std::string state = probe::DeviceStateText(device->Status());
      if (FShownState[device->UID()] == state) continue;
      FShownState[device->UID()] = state;
      std::printf("device: %s %s\n", Utf16ToUtf8(device->DeviceName()).c_str(), state.c_str());
      std::fflush(stdout);
    }
  }

  bool PumpFor(uint64_t Ms, const std::function<bool()>& Done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (std::chrono::steady_clock::now() < end) {
      probe::PumpFor(5);
      Show();
      if (Done && Done()) return true;
    }
    return false;
  }

  IhxRSClientDataPtr Device(const std::string& Name) {
    IhxRSClientDataPtr found;
    PumpFor(15000, [&] {
      for (const IhxRSClientDataPtr& device : FServer->CreateClientDataList(true))
        if (device->DeviceName() == Utf8ToUtf16(Name)) found = device;
      return bool(found);
    });
    if (!found) throw Error("no device named " + Name);
    return found;
  }

  TFormZevarinthalMain& FForm;
  std::shared_ptr<ThxRemoteServer> FServer;
  uint16_t FPort;
  bool FTold = false;
  std::string FShownLive;
  std::map<std::u16string, std::string> FShownState;
};

// Devices paired earlier, from the script's "known UID NAME remote|view".
std::vector<ThxRSStoredClient> KnownDevices(const std::vector<std::string>& Script) {
  std::vector<ThxRSStoredClient> devices;
  for (const std::string& line : Script) {
    std::istringstream words(line);
    std::string verb, uid, name, permission;
    words >> verb >> uid >> name >> permission;
    if (verb != "known") continue;
    if (permission != "remote" && permission != "view") throw Error("remote or view expected: " + line);
    devices.push_back(probe::PairedDevice(uid, name, rsdtApplePhone, permission == "remote"));
  }
  return devices;
}

int ServeCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "HOME PROFILE SCRIPT");
  const std::vector<std::string> script = probe::RemoteScriptLines(args[2]);
  probe::TProbeDNSSD daemon(probe::TProbeDNSSD::TDaemon::Accepting);
  probe::TProgram program({args[0], args[1]});
  probe::StorePairedDevices(KnownDevices(script));
  probe::SwitchRemoteControlOn();
  probe::TMessageBoxes boxes;
  boxes.OnShown = [](const probe::TShownBox& Box) {
    std::printf("box: %s\n", probe::OneLine(Box.Msg).c_str());
    std::fflush(stdout);
  };
  const uint16_t port = probe::StartListening(program);
  TServe(program.MainWindow(), port).Run(script);
  for (const std::string& record : daemon.Records()) std::printf("record: %s\n", record.c_str());
  return 0;
}

// ---------------------------------------------------------------------------
// load

// One device of the load: the probes' own client, and the actions it has
// received since it last looked.
struct TLoadDevice {
  std::unique_ptr<probe::TProbeRemoteClient> Client;
  std::string ImageHash;  // the current picture's, as last sent

  // Reads until every action of Wanted came (the current picture's either
  // answer counts as "currentImage"), or TimeoutMs passed; how many came.
  int Await(std::vector<std::string> Wanted, int TimeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    const size_t count = Wanted.size();
    while (!Wanted.empty() && !Client->Closed()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      const std::optional<probe::TRemoteMessage> message = Client->Next(int(left.count()));
      if (!message) continue;
      std::string action = message->Action;
      if (action == "currentImage" || action == "currentImageOK") {
        if (message->JSON.contains("imagehash") && message->JSON["imagehash"].is_string())
          ImageHash = message->JSON["imagehash"].get<std::string>();
        action = "currentImage";
      }
      std::erase(Wanted, action);
    }

    return int(count - Wanted.size());
  }
};

std::string ConnectLine(const std::string& UID, const std::string& Name) {
  ThxJSONObject connect = ThxRemoteServerData::CreateJSONAction(u"connect");
  connect["uid"] = UID;
  connect["device_name"] = Name;
  connect["device_type"] = int(rsdtApplePhone);
  return connect.dump() + "\n";
}

// Each bad device misbehaves its own way.
void Misbehave(probe::TProbeRemoteClient& Client, int Kind) {
  probe::MisbehaveAsBadDevice(Client, Kind, [](probe::TProbeRemoteClient& C, const std::string& UID) {
    C.SendRaw(ConnectLine(UID, "Bad"));
  });
}

// The devices' threads, joined however the load ends (each ends within
// its answers' time limit).
struct TDeviceThreads {
  std::vector<std::thread> Threads;
  ~TDeviceThreads() { Join(); }
  void Join() {
    for (std::thread& t : Threads)
      if (t.joinable()) t.join();
    Threads.clear();
  }
};

struct TLoadArgs {
  int Clients = 50, Bad = 5, Rounds = 20;
};

TLoadArgs LoadArgs(const probe::Args& args) {
  TLoadArgs a;
  for (size_t i = 3; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw Error("no value for " + args[i]);
    if (args[i] == "--clients") a.Clients = int(probe::ToIntIn(args[i + 1], "clients", 1, 500));
    else if (args[i] == "--bad") a.Bad = int(probe::ToIntIn(args[i + 1], "bad", 0, 100));
    else if (args[i] == "--rounds") a.Rounds = int(probe::ToIntIn(args[i + 1], "rounds", 1, 1000));
    else throw Error("unknown option: " + args[i]);
  }
  return a;
}

// The good devices connected one after the other, each paired before the
// next comes: the server keeps few connections of one address waiting for
// their connect.
void ConnectGoodDevices(std::vector<TLoadDevice>& Good, uint16_t Port) {
  std::atomic<int> ready{0};
  TDeviceThreads threads;
  for (size_t i = 0; i < Good.size(); ++i) {
    TLoadDevice& device = Good[i];
    device.Client = std::make_unique<probe::TProbeRemoteClient>(Port);
    device.Client->SendRaw(ConnectLine("good-" + std::to_string(i), "Good " + std::to_string(i)));
    ready = 0;
    threads.Threads.emplace_back([&ready, &device] { ready = device.Await({"status"}, 20000) + 1; });
    probe::Pump([&] { return ready.load() != 0; }, "a good device's first status");
    threads.Join();
    if (ready.load() != 2) throw Error("good device " + std::to_string(i) + " got no status");
  }
}

struct TRounds {
  int Answered = 0;
  double WorstMs = 0;
};

// Each good device, on its own thread, sends a heartbeat, asks for the
// schedule's rows and the current picture (by the hash it holds) and
// moves the live output on, per round, and waits for both answers; the
// main thread serves the program meanwhile.
TRounds RunRounds(std::vector<TLoadDevice>& Good, int Rounds) {
  std::atomic<int> done{0}, answered{0};
  std::mutex worstLock;
  double worst = 0;
  TDeviceThreads threads;
  for (TLoadDevice& one : Good)
    threads.Threads.emplace_back([&, d = &one] {
      TLoadDevice& device = *d;
      for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        device.Client->SendRaw("{\"action\":\"heartbeat\"}\n{\"action\":\"GetScheduleData\"}\n"
                               "{\"action\":\"getCurrentImage\",\"imagehash\":\"" + device.ImageHash +
                               "\"}\n{\"action\":\"nextSlide\"}\n");
        answered += device.Await({"ScheduleData", "currentImage"}, 20000);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> guard(worstLock);
        worst = std::max(worst, ms);
      }
      ++done;
    });
  probe::Pump([&] { return done.load() == int(Good.size()); }, "the good devices' rounds", 180);
  threads.Join();
  return {answered.load(), worst};
}

int LoadCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "HOME PROFILE SCHEDULE [--clients 50] [--bad 5] [--rounds 20]");
  const TLoadArgs a = LoadArgs(args);
  probe::TProbeDNSSD daemon(probe::TProbeDNSSD::TDaemon::Accepting);
  probe::TProgram program({args[0], args[1]});
  std::vector<ThxRSStoredClient> known;
  for (int i = 0; i < a.Clients; ++i)
    known.push_back(probe::PairedDevice("good-" + std::to_string(i), "Good " + std::to_string(i), rsdtApplePhone, true));
  probe::StorePairedDevices(known);
  probe::SwitchRemoteControlOn();
  probe::TMessageBoxes boxes;
  const uint16_t port = probe::StartListening(program);
  TFormZevarinthalMain& form = program.MainWindow();
  OpenSchedule(form, args[2], false);
  SendLive(form, 1);
  const std::string liveBefore = LiveText(form);
  const std::shared_ptr<ThxRemoteDelegate> delegate = ProgramDelegate();
  const std::shared_ptr<ThxRemoteServer> server = GlobalRemoteServer();

  std::vector<TLoadDevice> good(size_t(a.Clients));
  ConnectGoodDevices(good, port);
  const uint64_t refusedBefore = delegate->RefusedRequests();
  std::vector<std::unique_ptr<probe::TProbeRemoteClient>> bad;
  for (int i = 0; i < a.Bad; ++i) {
    bad.push_back(std::make_unique<probe::TProbeRemoteClient>(port));
    Misbehave(*bad.back(), i);
  }
  const TRounds rounds = RunRounds(good, a.Rounds);
  int badClosed = 0;
  const auto badEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < badEnd) {
    badClosed = int(std::count_if(bad.begin(), bad.end(), [](const auto& c) { return c->Closed(); }));
    if (badClosed == a.Bad) break;
    probe::PumpFor(5);
  }
  probe::Pump([&] { return delegate->QueuedRequests() == 0; }, "the remote delegate's requests");
  probe::PumpFor(50);
  const int goodClosed = int(std::count_if(good.begin(), good.end(), [](const auto& d) { return d.Client->Closed(); }));
  const bool up = server->GetActive() && server->ConnectedCount() == a.Clients - goodClosed;
  std::printf("answered: %d/%d\nworst_ms: %.1f\ngood_closed: %d\nbad_closed: %d/%d\nserver_up: %s\nrefused: %llu\n"
              "live_before: %s\nlive: %s\n",
              rounds.Answered, a.Clients * a.Rounds * 2, rounds.WorstMs, goodClosed, badClosed, a.Bad, up ? "yes" : "no",
              (unsigned long long)(delegate->RefusedRequests() - refusedBefore), liveBefore.c_str(),
              LiveText(form).c_str());
  return 0;
}

ZV_PROBE_COMMAND("serve",
                 "HOME PROFILE SCRIPT (schedule FILE | live ROW | known UID NAME remote|view | pair|remove|perm NAME | "
                 "black|logo on|off | wait MS | idle [N])",
                 ServeCommand);
ZV_PROBE_COMMAND("load", "HOME PROFILE SCHEDULE [--clients 50] [--bad 5] [--rounds 20]", LoadCommand);

}  // namespace
}  // namespace zv
