// zvprobe-remote: the remote-control wire layer on real input: a file read
// as one connection's bytes, row tables written as the server sends them,
// the paired-device store and the service announcement.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "HX.Bonjour.h"
#include "HX.LogList.h"
#include "HX.Streams.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.TCPUtils.h"
#include "ZV.FakeDNSSD.h"
#include "ZV.RemoteServerData.h"
#include "ZV.RemoteServerHelper.h"
#include "zvprobe.h"

namespace zv {
namespace {

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

void PrintLog() {
  if (ThxLogList* log = GlobalLogList()) {
    const std::string text = U8(log->GetText());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line != U8(ThxLogList::Separator)) std::printf("log: %s\n", line.c_str());
    }
  }
}

struct TLogScope {
  TLogScope() {
    InitializeHXSync();
    InitializeHXLogList();
  }
  ~TLogScope() {
    FinalizeHXLogList();
    FinalizeHXSync();
  }
};

// ---------------------------------------------------------------------------
// wire read

// A file's bytes as one connection's input: all of it at the first read,
// then the peer closes, or, with --open, stays silent while the clock steps.
class TFileSource final : public IhxByteSource {
 public:
  TFileSource(std::string Bytes, bool StayOpen, uint64_t& Clock)
      : FBytes(std::move(Bytes)), FStayOpen(StayOpen), FClock(Clock) {}
  bool Receive(std::string& Buffer, int TimeoutMs) override {
    if (!FSent) {
      Buffer += FBytes;
      FSent = true;
      return true;
    }
    FClock += uint64_t(TimeoutMs);
    return FStayOpen;
  }

 private:
  std::string FBytes;
  bool FSent = false;
  bool FStayOpen;
  uint64_t& FClock;
};

void PrintSlideInfo(const ThxRSSlideInfo& Info) {
  std::printf("rectype: %d\npres_rowid: %lld\nslide_rowid: %lld\nrevision: %lld\nimagehash: %s\n", int(Info.RecType),
              (long long)Info.PresRowID, (long long)Info.SlideRowID, (long long)Info.Revision,
              U8(Info.ImageHash).c_str());
}

void PrintMessage(const ThxJSONObject& JSON) {
  const std::u16string action = RSReadText(JSON, u"action");
  std::printf("action: %s\n", U8(action).c_str());
  if (action == u"connect") {
    std::unique_ptr<ThxRSConnectInfo> info = ThxRemoteServerData::ReadConnectMsg(JSON);
    if (!info) {
      std::printf("refused: empty uid\n");
      return;
    }
    std::printf("uid_hash: %s\ndevice_name: %s\ndevice_type: %d\n", U8(info->UID).c_str(),
                U8(info->DeviceName).c_str(), int(info->DeviceType));
  } else if (action == u"status") {
    std::unique_ptr<ThxRSStatus> s = ThxRemoteServerData::ReadStatus(JSON);
    std::printf("logo: %d\nblack: %d\nclear: %d\nrectype: %d\npres_rowid: %lld\nslide_rowid: %lld\n"
                "pres_no: %d\nslide_no: %d\n",
                s->LogoScreen, s->BlackScreen, s->ClearScreen, int(s->RecType), (long long)s->PresRowID,
                (long long)s->SlideRowID, s->PresNo, s->SlideNo);
  } else if (action == u"getSlideInfo" || action == u"getSlideImage") {
    PrintSlideInfo(*ThxRemoteServerData::ReadSlideInfo(JSON));
  } else if (action == u"getCurrentImage") {
    std::printf("imagehash: %s\n", U8(RSReadText(JSON, u"imagehash")).c_str());
  } else if (action.starts_with(u"gotoSlide") || action.starts_with(u"gotoSchedule")) {
    const std::optional<int32_t> number = RSActionNumber(action);
    if (number) std::printf("number: %d\n", *number);
    else std::printf("number: none\n");
  }
}

int WireRead(const probe::Args& args) {
  probe::NeedArgs(args, 2, "read FILE [--open]");
  std::ifstream in(args[1], std::ios::binary);
  if (!in) throw probe::Error("cannot read " + args[1]);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool stayOpen = args.size() > 2 && args[2] == "--open";
  uint64_t clock = 0;
  TFileSource source(std::move(bytes), stayOpen, clock);
  ThxJSONLineReader reader(source, [&clock] { return clock; });
  while (!reader.Closed()) {
    ThxRSLineResult line = reader.ReadJSONLine();
    if (line.JSON) PrintMessage(*line.JSON);
    else if (line.Dropped != ThxRSLineDrop::None) std::printf("dropped: %s\n", RSLineDropText(line.Dropped));
  }
  std::printf("closed: %s\n", RSCloseReasonText(reader.CloseReason()));
  return 0;
}

// ---------------------------------------------------------------------------
// wire table

int64_t Number(const std::string& Text, const char* What) { return probe::ToInt(Text, What); }

// "schedule rev=7 10:5[100:1 101:2] 11:3/9[]": the record type, the table's
// revision, then items as id:revision with an optional /slide-list revision
// and their slides as id:revision inside brackets.
std::unique_ptr<ThxRSClientRowItems> ParseLayout(std::string Layout) {
  std::string spaced;
  for (char c : Layout) {
    if (c == '[' || c == ']') spaced += std::string(" ") + c + " ";
    else spaced += c;
  }
  std::istringstream words(spaced);
  std::string word;
  words >> word;
  if (word != "schedule" && word != "live") throw probe::Error("layout starts with schedule or live: " + Layout);
  auto table = std::make_unique<ThxRSClientRowItems>(word == "live" ? rsrtLive : rsrtSchedule);
  table->SetRevision(0);
  ThxRSClientRowItem* item = nullptr;
  bool inSlides = false;
  while (words >> word) {
    if (word.starts_with("rev=")) {
      table->SetRevision(Number(word.substr(4), "revision"));
    } else if (word == "[" || word == "]") {
      if (!item || inSlides == (word == "[")) throw probe::Error("bad brackets in layout: " + Layout);
      inSlides = word == "[";
    } else {
      const size_t colon = word.find(':');
      if (colon == std::string::npos) throw probe::Error("bad layout pair: " + word);
      std::string revText = word.substr(colon + 1);
      int64_t listRev = 0;
      if (const size_t slash = revText.find('/'); slash != std::string::npos && !inSlides) {
        listRev = Number(revText.substr(slash + 1), "list revision");
        revText.resize(slash);
      }
      const int64_t id = Number(word.substr(0, colon), "row id");
      const int64_t rev = Number(revText, "revision");
      if (inSlides) {
        item->SlideList().Add(id, rev);
      } else {
        item = table->Add(id, rev);
        item->SlideList().SetRevision(listRev);
      }
    }
  }
  return table;
}

int WireTable(const probe::Args& args) {
  probe::NeedArgs(args, 2, "table LAYOUT [--merge OLD] [OUT.bin]");
  std::unique_ptr<ThxRSClientRowItems> table = ParseLayout(args[1]);
  std::string out;
  std::unique_ptr<ThxRSClientRowItems> older;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--merge" && i + 1 < args.size()) {
      older = ParseLayout(args[++i]);
      older->RefreshHash();
    } else {
      out = args[i];
    }
  }
  bool changed = false;
  if (older) changed = table->Merge(*older);
  std::unique_ptr<ThxMemoryStream> stream = ThxRemoteServerData::WriteDataStream(*table);
  const int64_t size = ThxRemoteServerData::RowIDTableSize(*table);
  if (!out.empty()) {
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(stream->Memory()), stream->Size());
    if (!file) throw probe::Error("cannot write " + out);
  }
  std::printf("size: %lld\nrevision: %lld\nhash: %s\n", (long long)size, (long long)table->Revision(),
              table->CalcHash().c_str());
  if (older) std::printf("changed: %d\nrevision_kept: %d\n", changed, table->Revision() == older->Revision());
  return 0;
}

int WireCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "read FILE [--open] | table LAYOUT [--merge OLD] [OUT.bin]");
  if (args[0] == "read") return WireRead(args);
  if (args[0] == "table") return WireTable(args);
  throw probe::Error("unknown wire subcommand: " + args[0]);
}

// ---------------------------------------------------------------------------
// store

// The server's device list as the store sees it: devices kept in memory.
class TMemoryClientList final : public IhxRemoteClientList {
 public:
  std::vector<ThxRSStoredClient> Clients;
  void Lock() override {}
  void UnLock() override {}
  void AddClientData(const ThxRSStoredClient& Client, ThxRSConnectionStatus) override { Clients.push_back(Client); }
  std::vector<ThxRSStoredClient> CreateClientList(bool) override { return Clients; }
};

int StoreCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "DIR add UID NAME TYPE PERM | DIR list");
  TLogScope log;
  std::string dir = args[0];
  if (!dir.ends_with('/')) dir += '/';
  ThxRemoteServerHelper store(dir);
  TMemoryClientList list;
  store.LoadClients(list);
  if (args[1] == "add") {
    probe::NeedArgs(args, 6, "DIR add UID NAME TYPE PERM");
    ThxJSONObject connect = ThxRemoteServerData::CreateJSONAction(u"connect");
    connect["uid"] = args[2];
    connect["device_name"] = args[3];
    connect["device_type"] = probe::ToInt(args[4], "type");
    std::unique_ptr<ThxRSConnectInfo> info = ThxRemoteServerData::ReadConnectMsg(connect);
    if (!info) throw probe::Error("a device with an empty uid cannot be paired");
    ThxRSStoredClient client{info->UID, info->DeviceName, info->DeviceType,
                             probe::ToInt(args[5], "permission") ? rsdpRemote : rsdpViewOnly};
    std::erase_if(list.Clients, [&](const ThxRSStoredClient& c) { return c.UID == client.UID; });
    list.Clients.push_back(client);
    store.SaveClients(list);
    list.Clients.clear();
    store.LoadClients(list);
  } else if (args[1] != "list") {
    throw probe::Error("unknown store action: " + args[1]);
  }
  std::printf("clients: %zu\n", list.Clients.size());
  for (const ThxRSStoredClient& c : list.Clients)
    std::printf("client: %s name=%s type=%d permissions=%d\n", U8(c.UID).c_str(), U8(c.DeviceName).c_str(),
                int(c.DeviceType), int(c.DevicePermissions));
  PrintLog();
  return 0;
}

// ---------------------------------------------------------------------------
// announce

int AnnounceCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "NAME PORT [--fake ok|taken|absent]");
  TLogScope log;
  test::ThxFakeDNSSD fake;
  std::unique_ptr<test::ThxFakeDNSSDScope> scope;
  if (args.size() > 3 && args[2] == "--fake") {
    const std::string& mode = args[3];
    if (mode == "ok") fake.SetMode(test::ThxFakeDNSSD::Accepting);
    else if (mode == "taken") fake.SetMode(test::ThxFakeDNSSD::NameTaken);
    else if (mode == "absent") fake.SetMode(test::ThxFakeDNSSD::Absent);
    else throw probe::Error("bad fake mode: " + mode);
    scope = std::make_unique<test::ThxFakeDNSSDScope>(fake);
  }
  ThxBonjourAnnouncer announcer;
  announcer.SetServiceName(Utf8ToUtf16(args[0]));
  announcer.SetServiceType(u"_zvnremote._tcp");
  announcer.SetPort(uint16_t(probe::ToInt(args[1], "port")));
  const bool available = IsBonjourAvailable();
  announcer.SetActive(true);
  if (scope && fake.Registrations() > 0) fake.WaitForReplies(fake.Registrations());
  std::printf("available: %s\nactive: %s\nservice_name: %s\n", available ? "true" : "false",
              announcer.Active() ? "true" : "false", U8(announcer.ServiceName()).c_str());
  if (scope)
    for (const test::ThxFakeDNSSD::Record& r : fake.Records())
      std::printf("record: %s %s %u\n", U8(r.Name).c_str(), U8(r.Type).c_str(), unsigned(r.Port));
  announcer.SetActive(false);
  PrintLog();
  return 0;
}

ZV_PROBE_COMMAND("wire", "read FILE [--open] | table LAYOUT [--merge OLD] [OUT.bin]", WireCommand);
ZV_PROBE_COMMAND("store", "DIR add UID NAME TYPE PERM | DIR list", StoreCommand);
ZV_PROBE_COMMAND("announce", "NAME PORT [--fake ok|taken|absent]", AnnounceCommand);

}  // namespace
}  // namespace zv
