// zvprobe-remote: the remote-control wire layer on real input: a file read
// as one connection's bytes, row tables written as the server sends them,
// the paired-device store and the service announcement, and a device's
// side of the wire (the program's server: probe_remote_program.cpp).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "HX.Bonjour.h"
#include "HX.LogList.h"
#include "HX.Streams.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.TCPUtils.h"
#include "Platform.MainThread.h"
#include "Platform.Ticks.h"
#include "ZV.RemoteServerData.h"
#include "ZV.RemoteServerHelper.h"
#include "probe_remote.h"
#include "zvprobe.h"
#include "zvprobe_dnssd.h"
#include "zvprobe_remoteclient.h"
#include "zvprobe_remoteprogram.h"

namespace zv {
namespace {

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// Does nothing when there is no log list. Empty lines and separator lines are left out, so that
// each printed line is an entry's text.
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

// Starts the sync layer before the log list and ends them in reverse. Declare it first in a
// command: locals are destroyed in reverse order, so whatever may still log while it is torn down
// goes before the log list does.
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
  // An empty file still gives one successful read that adds nothing. After the first read the
  // caller's clock moves by the timeout, so the reader's time limits pass at once instead of in
  // real time.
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
  // The caller's variable, which the reader's clock function reads as well; it has to outlive this
  // source.
  uint64_t& FClock;
};

void PrintSlideInfo(const ThxRSSlideInfo& Info) {
  // The casts to long long fit %lld on platforms where int64_t is a plain long.
  std::printf("rectype: %d\npres_rowid: %lld\nslide_rowid: %lld\nrevision: %lld\nimagehash: %s\n", int(Info.RecType),
              (long long)Info.PresRowID, (long long)Info.SlideRowID, (long long)Info.Revision,
              U8(Info.ImageHash).c_str());
}

void PrintMessage(const ThxJSONObject& JSON) {
  const std::u16string action = RSReadText(JSON, u"action");
  std::printf("action: %s\n", U8(action).c_str());
  // The action decides which reader is used, and so which fields are printed. An action that
  // matches no branch prints its name alone.
  if (action == u"connect") {
    std::unique_ptr<ThxRSConnectInfo> info = ThxRemoteServerData::ReadConnectMsg(JSON);
    // ReadConnectMsg gives null for an empty or absent uid, so the result is tested before any
    // field is read.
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
    // These actions carry their number in the name itself, so they are matched by prefix:
    // "gotoSlide3" prints 3, and "gotoSlide" prints none.
    const std::optional<int32_t> number = RSActionNumber(action);
    if (number) std::printf("number: %d\n", *number);
    else std::printf("number: none\n");
  }
}

int WireRead(const probe::Args& args) {
  // The subcommand is still the first argument, so the file is args[1] and two arguments are the
  // least.
  probe::NeedArgs(args, 2, "read FILE [--open]");
  // Binary, so that CR LF and invalid bytes reach the reader as they are in the file.
  std::ifstream in(args[1], std::ios::binary);
  if (!in) throw probe::Error("cannot read " + args[1]);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool stayOpen = args.size() > 2 && args[2] == "--open";
  uint64_t clock = 0;
  TFileSource source(std::move(bytes), stayOpen, clock);
  // The reader gets its time from the same variable that the source steps.
  ThxJSONLineReader reader(source, [&clock] { return clock; });
  // Without --open the second Receive returns false, and the reader closes. A result with neither
  // JSON nor a drop is a read that completed no line and prints nothing.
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
  // Sets spaces around the brackets so that they become words of their own: "10:5[100:1" is read
  // as "10:5", "[" and "100:1".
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
  // The revision when the layout has no rev= word. That word may stand anywhere after the record
  // type, and the last one counts.
  table->SetRevision(0);
  // The row added last, to which a following bracket belongs. The table owns it.
  ThxRSClientRowItem* item = nullptr;
  bool inSlides = false;
  while (words >> word) {
    if (word.starts_with("rev=")) {
      table->SetRevision(Number(word.substr(4), "revision"));
    } else if (word == "[" || word == "]") {
      // Refuses a bracket before the first row, a "[" inside brackets and a "]" outside them. In
      // the last two cases inSlides equals the test for "[": both are true or both are false.
      if (!item || inSlides == (word == "[")) throw probe::Error("bad brackets in layout: " + Layout);
      inSlides = word == "[";
    } else {
      const size_t colon = word.find(':');
      if (colon == std::string::npos) throw probe::Error("bad layout pair: " + word);
      std::string revText = word.substr(colon + 1);
      int64_t listRev = 0;
      // For "11:3/9" the text after the colon is "3/9": the slash is at 1, so the list revision is
      // 9 and the row's revision is cut to "3". A slide has no list of its own, so inside brackets
      // the slash is left in the text.
      if (const size_t slash = revText.find('/'); slash != std::string::npos && !inSlides) {
        listRev = Number(revText.substr(slash + 1), "list revision");
        revText.resize(slash);
      }
      const int64_t id = Number(word.substr(0, colon), "row id");
      const int64_t rev = Number(revText, "revision");
      if (inSlides) {
        // item is not null here, since a "[" is accepted only after a row.
        item->SlideList().Add(id, rev);
      } else {
        item = table->Add(id, rev);
        // 0 when the row has no slash part.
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
      // Brings the older table's hash in line with the rows just parsed before Merge gets that
      // table.
      older->RefreshHash();
    } else {
      out = args[i];
    }
  }
  bool changed = false;
  // Before the stream is written, so that the bytes, the revision and the hash are those of the
  // merged table.
  if (older) changed = table->Merge(*older);
  std::unique_ptr<ThxMemoryStream> stream = ThxRemoteServerData::WriteDataStream(*table);
  // The table's bytes alone. The stream begins with a JSON line, so the written file is longer
  // than this size.
  const int64_t size = ThxRemoteServerData::RowIDTableSize(*table);
  if (!out.empty()) {
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(stream->Memory()), stream->Size());
    if (!file) throw probe::Error("cannot write " + out);
  }
  std::printf("size: %lld\nrevision: %lld\nhash: %s\n", (long long)size, (long long)table->Revision(),
              table->CalcHash().c_str());
  // Says whether Merge found a change, and whether the table ended up with the older one's
  // revision.
  if (older) std::printf("changed: %d\nrevision_kept: %d\n", changed, table->Revision() == older->Revision());
  return 0;
}

int WireCommand(const probe::Args& args) {
  // Only the subcommand is required here; each subcommand checks its own arguments.
  probe::NeedArgs(args, 1, "read FILE [--open] | table LAYOUT [--merge OLD] [OUT.bin]");
  if (args[0] == "read") return WireRead(args);
  if (args[0] == "table") return WireTable(args);
  throw probe::Error("unknown wire subcommand: " + args[0]);
}

// ---------------------------------------------------------------------------
// store

int StoreCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "DIR add UID NAME TYPE PERM | DIR list");
  TLogScope log;
  std::string dir = args[0];
  // The folder is passed on with a slash at its end, whichever way it was typed.
  if (!dir.ends_with('/')) dir += '/';
  // The store read into the program's device list, and written from it.
  std::vector<ThxRSStoredClient> clients = probe::StoredPairedDevicesIn(dir);
  if (args[1] == "add") {
    // Checked again because add needs all six words, DIR and add included, while list needs two.
    probe::NeedArgs(args, 6, "DIR add UID NAME TYPE PERM");
    const ThxRSStoredClient client =
        probe::PairedDevice(args[2], args[3], probe::ToInt<int>(args[4], "type"), probe::ToInt(args[5], "permission"));
    clients.push_back(client);
    // Writes the whole list, the devices read before and the new one, so adding one keeps the
    // others. It is then read back, so what is printed is what the store holds and not what was
    // meant to be written.
    probe::StorePairedDevicesIn(dir, clients);
    clients = probe::StoredPairedDevicesIn(dir);
  } else if (args[1] != "list") {
    throw probe::Error("unknown store action: " + args[1]);
  }
  std::printf("clients: %zu\n", clients.size());
  for (const ThxRSStoredClient& c : clients)
    std::printf("client: %s name=%s type=%d permissions=%d\n", U8(c.UID).c_str(), U8(c.DeviceName).c_str(),
                int(c.DeviceType), int(c.DevicePermissions));
  // Before the function returns, since the end of the scope finalizes the log list.
  PrintLog();
  return 0;
}

// ---------------------------------------------------------------------------
// announce

int AnnounceCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "NAME PORT [--fake ok|taken|nodaemon]");
  TLogScope log;
  // Without --fake the announcement goes to this computer's own daemon.
  std::unique_ptr<probe::TProbeDNSSD> daemon;
  // There are either two arguments or exactly four: the option needs its mode, and nothing may
  // follow it.
  if (args.size() > 2) {
    if (args[2] != "--fake" || args.size() != 4) throw probe::Error("unknown option: " + args[2]);
    const std::string& mode = args[3];
    using TDaemon = probe::TProbeDNSSD::TDaemon;
    if (mode == "ok") daemon = std::make_unique<probe::TProbeDNSSD>(TDaemon::Accepting);
    else if (mode == "taken") daemon = std::make_unique<probe::TProbeDNSSD>(TDaemon::NameTaken);
    else if (mode == "nodaemon") daemon = std::make_unique<probe::TProbeDNSSD>(TDaemon::None);
    else throw probe::Error("bad fake mode: " + mode);
  }
  ThxBonjourAnnouncer announcer;
  announcer.SetServiceName(Utf8ToUtf16(args[0]));
  announcer.SetServiceType(u"_zvnremote._tcp");
  announcer.SetPort(probe::ToInt<uint16_t>(args[1], "port"));
  const bool available = IsBonjourAvailable();
  announcer.SetActive(true);
  // The daemon's answer comes on the announcement thread: an established
  // name brings its domain, a refused one ends the announcement.
  const uint64_t until = platform::MonotonicMs() + 10000;
  while (announcer.Active() && announcer.Domain().empty() && platform::MonotonicMs() < until) platform::SleepMs(10);
  // The wait ends in one of three ways: a domain has come, the announcement has ended, or ten
  // seconds have passed. The last also prints active as true, so that alone does not prove an
  // established name.
  std::printf("available: %s\nactive: %s\nservice_name: %s\n", available ? "true" : "false",
              announcer.Active() ? "true" : "false", U8(announcer.ServiceName()).c_str());
  if (daemon)
    for (const std::string& record : daemon->Records()) std::printf("record: %s\n", record.c_str());
  // Withdrawn before the log is printed, so that entries made while stopping are in the output
  // too.
  announcer.SetActive(false);
  PrintLog();
  return 0;
}

// ---------------------------------------------------------------------------
// client

void PrintReceived(const probe::TRemoteMessage& Message) {
  std::string line = "recv: " + Message.Action;
  for (auto it = Message.JSON.begin(); it != Message.JSON.end(); ++it) {
    if (it.key() == "action") continue;
    // A text value is printed without its quotes, anything else as JSON text. The action is left
    // out because it already heads the line.
    line += " " + it.key() + "=" + (it->is_string() ? it->get<std::string>() : it->dump());
  }
  std::printf("%s\n", line.c_str());
  // The comma belongs to the test: it holds when action is the last of several keys, but not when
  // it is the only one.
  if (Message.KeyOrder.ends_with(",action")) std::printf("action_last: yes\n");
  if (!Message.Payload.empty())
    std::printf("payload: %zu %s\n", Message.Payload.size(), probe::RemotePayloadSha1(Message.Payload).c_str());
  // The output shows up as the messages arrive, even when it goes to a pipe or a file.
  std::fflush(stdout);
}

// A device's side of the wire: the probe's own client sends the script's
// lines as they are and prints what the program's server answers.
int ClientCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "PORT SCRIPT");
  const uint16_t port = probe::ToInt<uint16_t>(args[0], "port");
  const std::vector<std::string> script = probe::RemoteScriptLines(args[1]);
  // The waits are checked before the device connects.
  for (const std::string& line : script)
    if (line.rfind("wait ", 0) == 0) probe::ToIntIn(line.substr(5), "wait", 0, 600000);
  auto client = std::make_unique<probe::TProbeRemoteClient>(port);
  std::string imageHash;  // the last "imagehash" received, for "$imagehash" in a line
  // Notes the image hash before printing, so a later script line can ask for the image the server
  // named last. Messages without a text hash leave the old one in place.
  auto print = [&](const probe::TRemoteMessage& Message) {
    if (Message.JSON.contains("imagehash") && Message.JSON["imagehash"].is_string())
      imageHash = Message.JSON["imagehash"].get<std::string>();
    PrintReceived(Message);
  };
  // Prints whatever arrives within Ms milliseconds, and ends early when the connection closes.
  auto readFor = [&](int Ms) {
    const uint64_t end = platform::MonotonicMs() + uint64_t(Ms);
    for (;;) {
      const uint64_t now = platform::MonotonicMs();
      if (now >= end || client->Closed()) break;
      // now is read once for both the test and the difference, so the remaining time is above
      // zero.
      if (auto message = client->Next(int(end - now))) print(*message);
    }
    // Messages that were already received when the time ran out or the connection closed are still
    // printed.
    for (const probe::TRemoteMessage& message : client->TakeAll()) print(message);
  };
  for (const std::string& line : script) {
    // line[0] exists, since RemoteScriptLines leaves out empty lines.
    if (line[0] == '{') {
      std::string text = line;
      // 10 is the length of "$imagehash". Only its first occurrence in the line is replaced, and
      // before any hash has been received it becomes an empty text.
      if (const size_t at = text.find("$imagehash"); at != std::string::npos) text.replace(at, 10, imageHash);
      client->SendRaw(text + "\n");
    } else if (line.rfind("expect ", 0) == 0) {
      // Reads until that action arrives (10 s at most).
      const std::string action = line.substr(7);
      bool seen = false;
      const uint64_t end = platform::MonotonicMs() + 10000;
      while (!seen && !client->Closed() && platform::MonotonicMs() < end)
        if (auto message = client->Next(int(end - platform::MonotonicMs()))) {
          // Messages that come before the expected one are printed and used up, so a later expect
          // does not find them again.
          print(*message);
          seen = message->Action == action;
        }
      // A missing answer is reported, but the script goes on with its next line.
      if (!seen) std::printf("missing: %s\n", action.c_str());
    } else if (line.rfind("wait ", 0) == 0) {
      readFor(int(probe::ToIntIn(line.substr(5), "wait", 0, 600000)));
    } else if (line == "reconnect") {
      // The new client is made before the assignment destroys the old one, so for a moment both
      // exist. The image hash is kept over the change.
      client = std::make_unique<probe::TProbeRemoteClient>(port);
      std::printf("reconnected\n");
    } else if (line == "silent") {
      // Sends nothing for 20 seconds but goes on reading, and ends sooner when the server closes
      // the connection.
      readFor(20000);
    } else {
      throw probe::Error("unknown script line: " + line);
    }
  }
  // Leaves a short time for answers to the last line, and for a close, before the final state is
  // printed.
  readFor(300);
  std::printf("closed: %s\n", client->Closed() ? "yes" : "no");
  return 0;
}

ZV_PROBE_COMMAND("client", "PORT SCRIPT (JSON lines | expect ACTION | wait MS | silent | reconnect)", ClientCommand);
ZV_PROBE_COMMAND("wire", "read FILE [--open] | table LAYOUT [--merge OLD] [OUT.bin]", WireCommand);
ZV_PROBE_COMMAND("store", "DIR add UID NAME TYPE PERM | DIR list", StoreCommand);
ZV_PROBE_COMMAND("announce", "NAME PORT [--fake ok|taken|nodaemon]", AnnounceCommand);

}  // namespace

namespace probe {

// Carriage returns and spaces at the end of a line are cut, so a script may have either kind of
// line ending. A comment needs its # as the very first character, since spaces in front are kept.
std::vector<std::string> RemoteScriptLines(const std::string& File) {
  std::ifstream in(File);
  if (!in) throw Error("cannot read " + File);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// UnPairing gets its text here; every other state takes the server's own.
std::string DeviceStateText(ThxRSConnectionStatus Status) {
  return Status == rscsUnPairing ? "UnPairing" : Utf16ToUtf8(ThxRemoteServer::StatusToStr(Status));
}

}  // namespace probe
}  // namespace zv
