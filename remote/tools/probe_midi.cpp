// zvprobe-remote, MIDI part: controls run on the fake sequencer from a
// script, the control database dumped or round-tripped, and the cue-set
// export of a control.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.DataSet.h"
#include "HX.Field.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "Platform.MainThread.h"
#include "ZV.FakeMidiSequencer.h"
#include "ZV.MidiControlExportAbleton.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.RecordingMidiDelegate.h"
#include "zvprobe.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }
std::u16string U16(const std::string& Text) { return Utf8ToUtf16(Text); }

void Pump() {
  while (platform::CheckSynchronize()) {
  }
}

std::vector<std::string> Words(const std::string& Line) {
  std::istringstream in(Line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The rest of the line after the first N words.
std::string Rest(const std::string& Line, size_t N) {
  size_t at = 0;
  for (size_t i = 0; i < N; ++i) {
    at = Line.find_first_not_of(' ', at);
    at = Line.find(' ', at);
    if (at == std::string::npos) return {};
  }
  at = Line.find_first_not_of(' ', at);
  return at == std::string::npos ? std::string() : Line.substr(at);
}

void PrintControls(ThxMidiControlList& List) {
  for (int i = 0; i < List.Count(); ++i) {
    IhxMidiControl& c = *List.Items(i);
    std::string map;
    for (const auto& cue : c.ControlType() == mctOutput ? c.GetOutputCommandMap() : c.GetInputCommandMap())
      map += " " + U8(cue.Command) + "=" + std::to_string(cue.NoteValue);
    std::printf("control: %s %s uid=%s in=\"%s\" ch=%d out=\"%s\" och=%d octave=%d reset=%d cues=%d open=%d map:%s\n",
                c.ControlType() == mctOutput ? "out" : "in", U8(c.Caption()).c_str(), U8(c.GetUID()).c_str(),
                U8(c.InputDeviceName()).c_str(), c.InputChannel(), U8(c.OutputDeviceName()).c_str(),
                c.OutputChannel(), c.UIBaseOctave(), c.AutomaticReset() ? 1 : 0, int(c.OutputCues()),
                c.IsOpen() ? 1 : 0, map.c_str());
  }
}

std::string DBFolder(const std::string& File) {
  const fs::path path(File);
  if (path.filename() != "MIDIControls.7.db") throw probe::Error("the database file must be named MIDIControls.7.db");
  return (path.has_parent_path() ? path.parent_path().string() : std::string(".")) + "/";
}

int MidiCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "SCRIPT [--db FILE]");
  std::string dbFile;
  for (size_t i = 1; i + 1 < args.size(); i += 2)
    if (args[i] == "--db") dbFile = args[i + 1];
    else throw probe::Error("unknown option: " + args[i]);
  std::ifstream script(args[0]);
  if (!script) throw probe::Error("cannot read " + args[0]);

  auto seq = std::make_shared<test::ThxFakeMidiSequencer>();
  SetMidiBackend(seq);
  auto delegate = std::make_shared<test::ThxRecordingMidiDelegate>();
  delegate->OnCall = [](const std::string& Call) { std::printf("call: %s\n", Call.c_str()); };
  ThxMidiControlList list;
  std::unique_ptr<ThxMidiControlsHelper> store;
  if (!dbFile.empty()) {
    store = std::make_unique<ThxMidiControlsHelper>(DBFolder(dbFile));
    store->LoadControls(list);
    for (int i = 0; i < list.Count(); ++i) list.Items(i)->SetDelegate(delegate);
  }
  std::u16string lastIn, lastPort;
  bool lastPortInput = true;
  std::shared_ptr<IhxMidiControl> control;
  auto flushSent = [&] {
    Pump();
    for (const auto& sent : seq->TakeSent())
      std::printf("sent: %s %02X %02X %02X\n", U8(sent.Port).c_str(), sent.Msg & 0xFF, (sent.Msg >> 8) & 0xFF,
                  (sent.Msg >> 16) & 0xFF);
  };
  auto rows = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
  for (std::string line; std::getline(script, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    if (w[0] == "port" && w.size() >= 3) {
      lastPort = U16(Rest(line, 2));
      lastPortInput = w[1] == "in";
      if (lastPortInput) lastIn = lastPort;
      seq->Plug(lastPort, lastPortInput);
      std::printf("port: %s %s client %d\n", w[1].c_str(), U8(lastPort).c_str(), seq->ClientNumber(lastPort));
    } else if (w[0] == "control" && w.size() >= 3) {
      control = list.NewControl(u"", u"");
      if (w[1] == "out") {
        control->SetControlType(mctOutput);
        control->SetOutputDeviceName(U16(Rest(line, 2)));
      } else {
        control->SetInputDeviceName(U16(Rest(line, 2)));
      }
      control->Open();
      Pump();
      control->SetDelegate(delegate);
      std::printf("subscriptions: %d\n", seq->Subscriptions(U16(Rest(line, 2))));
    } else if (w[0] == "note" && w.size() == 4) {
      const auto ch = probe::ToInt(w[1], "channel"), n = probe::ToInt(w[2], "note"), v = probe::ToInt(w[3], "velocity");
      seq->Inject(lastIn, uint32_t(0x90 | (ch & 15)) | uint32_t(n & 0x7F) << 8 | uint32_t(v & 0x7F) << 16);
    } else if (w[0] == "raw" && w.size() == 2) {
      const uint32_t bytes = uint32_t(std::stoul(w[1], nullptr, 16));
      // Written in wire order: status first.
      const size_t count = (w[1].size() + 1) / 2;
      uint32_t msg = 0;
      for (size_t i = 0; i < count; ++i) msg |= ((bytes >> (8 * (count - 1 - i))) & 0xFF) << (8 * i);
      seq->Inject(lastIn, msg);
    } else if (w[0] == "channel" && w.size() == 2 && control) {
      const int ch = probe::ToInt<int>(w[1], "channel");
      if (control->ControlType() == mctOutput) control->SetOutputChannel(ch);
      else control->SetInputChannel(ch);
    } else if (w[0] == "reset" && w.size() == 2 && control) {
      control->SetAutomaticReset(w[1] == "on");
    } else if (w[0] == "close" && control) {
      control->Close();
      std::printf("subscriptions: %d\n", seq->Subscriptions(lastIn));
    } else if (w[0] == "unplug") {
      seq->Unplug(lastPort);
    } else if (w[0] == "plug") {
      seq->Plug(lastPort, lastPortInput);
      std::printf("port: %s %s client %d\n", lastPortInput ? "in" : "out", U8(lastPort).c_str(),
                  seq->ClientNumber(lastPort));
    } else if (w[0] == "table") {
      // table ROW[:SLIDE,SLIDE...] ...
      rows = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
      for (size_t i = 1; i < w.size(); ++i) {
        const size_t colon = w[i].find(':');
        ThxRSClientRowItem* item = rows->Add(probe::ToInt(w[i].substr(0, colon), "row"), 1);
        if (colon == std::string::npos) continue;
        std::istringstream slides(w[i].substr(colon + 1));
        for (std::string s; std::getline(slides, s, ',');) item->SlideList().Add(probe::ToInt(s, "slide"), 1);
      }
      delegate->SetScheduleRowIDs(ThxInterfaceObjectWrapper<ThxRSClientRowItems>::Wrap(std::move(rows)));
    } else if (w[0] == "status") {
      // status [logo] [black] [clear] [live] ITEM [SLIDE]
      ThxRSStatus status;
      std::vector<int64_t> ids;
      for (size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "logo") status.LogoScreen = true;
        else if (w[i] == "black") status.BlackScreen = true;
        else if (w[i] == "clear") status.ClearScreen = true;
        else if (w[i] == "live") status.RecType = rsrtLive;
        else ids.push_back(probe::ToInt(w[i], "row"));
      }
      if (!ids.empty()) status.PresRowID = ids[0], status.PresNo = int32_t(ids[0]);
      if (ids.size() > 1) status.SlideRowID = ids[1], status.SlideNo = int32_t(ids[1]);
      delegate->StatusChanged(status);
    } else {
      throw probe::Error("unknown script line: " + line);
    }
    flushSent();
  }
  for (int i = 0; i < list.Count(); ++i)
    std::printf("status: %s %s\n", U8(list.Items(i)->Caption()).c_str(), U8(list.Items(i)->ControlStatusMsg()).c_str());
  if (store) ThxMidiControlRev::SaveIfChanged([&] { store->SaveControls(list); });
  list.ClearDelegates();
  list.Clear();
  Pump();
  SetMidiBackend(nullptr);
  return 0;
}

std::string TableText(const std::string& File) {
  ThxSQLiteDB db(File, u"en_US");
  std::string text;
  for (const char16_t* table : {u"midicontrol", u"midicontrol_out", u"midiexport"}) {
    auto rows = db.ExecSQLResultTable(std::u16string(u"SELECT * FROM ") + table + u" ORDER BY \"rowid\"");
    for (bool ok = rows->First(); ok; ok = rows->Next()) {
      text += U8(table) + ":";
      for (int f = 0; f < rows->FieldCount(); ++f) text += " " + U8(rows->GetField(f)->AsString());
      text += "\n";
    }
  }
  return text;
}

int MidiDBCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "FILE dump|roundtrip");
  ThxMidiControlsHelper store(DBFolder(args[0]));
  ThxMidiControlList list;
  store.LoadControls(list);
  PrintControls(list);
  if (args[1] == "dump") return 0;
  if (args[1] != "roundtrip") throw probe::Error("dump or roundtrip");
  const std::string before = TableText(store.DBFileName());
  store.SaveControls(list);
  ThxMidiControlList again;
  store.LoadControls(again);
  store.SaveControls(again);
  const std::string after = TableText(store.DBFileName());
  std::printf("roundtrip: %s\n", before == after ? "same" : "differs");
  if (before != after) std::printf("before:\n%safter:\n%s", before.c_str(), after.c_str());
  return before == after ? 0 : 1;
}

int CuesCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "EDITION DIR [--db FILE --control CAPTION] [--routing NAME]");
  ThxAbletonEdition edition;
  if (args[0] == "lite") edition = aeLite;
  else if (args[0] == "intro") edition = aeIntro;
  else if (args[0] == "standard") edition = aeStandard;
  else throw probe::Error("edition: lite, intro or standard");
  std::string dbFile, caption, routing;
  for (size_t i = 2; i + 1 < args.size(); i += 2)
    if (args[i] == "--db") dbFile = args[i + 1];
    else if (args[i] == "--control") caption = args[i + 1];
    else if (args[i] == "--routing") routing = args[i + 1];
    else throw probe::Error("unknown option: " + args[i]);
  ThxMidiControlList list;
  std::shared_ptr<IhxMidiControl> control;
  if (!dbFile.empty()) {
    ThxMidiControlsHelper(DBFolder(dbFile)).LoadControls(list);
    control = list.GetControlByCaption(U16(caption));
    if (!control) throw probe::Error("no control named " + caption);
  } else {
    control = NewMidiControl();
  }
  for (const auto& file : ExportAbletonCueSets(*control, args[1], u"Zevarinthal 7.0", edition, U16(routing))) {
    std::string ids;
    for (int id : file.TrackIDs) ids += " " + std::to_string(id);
    std::printf("file: %s %llu bytes tracks:%s\n", file.FileName.c_str(),
                (unsigned long long)fs::file_size(file.FileName), ids.c_str());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("midi",
                 "SCRIPT [--db FILE] (port in|out NAME | control in|out NAME | note CH N V | raw HEX | channel N | "
                 "reset on|off | close | unplug | plug | table ROW[:S,S] ... | status [logo] [black] [clear] [live] "
                 "ITEM [SLIDE])",
                 MidiCommand);
ZV_PROBE_COMMAND("midi-db", "FILE dump|roundtrip", MidiDBCommand);
ZV_PROBE_COMMAND("cues", "EDITION DIR [--db FILE --control CAPTION] [--routing NAME]", CuesCommand);

}  // namespace zv
