// zvprobe-remote, MIDI part: a script of controls run in the program
// (tools/probe/zvprobe_program.h), on its MIDI backend (ALSA's sequencer)
// and its remote delegate, the control database dumped or round-tripped,
// and the cue-set export of a control.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.DataSet.h"
#include "HX.Field.h"
#include "HX.MidiIO.Alsa.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.MidiControlExportAbleton.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.RemoteDelegate.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }
std::u16string U16(const std::string& Text) { return Utf8ToUtf16(Text); }

std::vector<std::string> Words(const std::string& Line) {
  std::istringstream in(Line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The rest of the line after the first N words.
std::string Rest(const std::string& Line, size_t N) {
  // Skips N words by position, so that a name keeps the spaces inside it: for "port in My Synth 1"
  // and N = 2, at goes 4, 7 and then 8, and the result is "My Synth 1". Only spaces separate words
  // here, while Words also splits at tabs.
  size_t at = 0;
  for (size_t i = 0; i < N; ++i) {
    at = Line.find_first_not_of(' ', at);
    at = Line.find(' ', at);
    // Fewer than N words, or nothing after the Nth, gives an empty text. This also covers a first
    // search that found nothing, since a search from npos gives npos again.
    if (at == std::string::npos) return {};
  }
  at = Line.find_first_not_of(' ', at);
  return at == std::string::npos ? std::string() : Line.substr(at);
}

void PrintControls(ThxMidiControlList& List) {
  for (int i = 0; i < List.Count(); ++i) {
    IhxMidiControl& c = *List.Items(i);
    std::string map;
    // An output control keeps its notes in the output map and an input control in the input map,
    // so the direction decides which one is printed, as COMMAND=NOTE pairs.
    for (const auto& cue : c.ControlType() == mctOutput ? c.GetOutputCommandMap() : c.GetInputCommandMap())
      map += " " + U8(cue.Command) + "=" + std::to_string(cue.NoteValue);
    std::printf("control: %s %s uid=%s in=\"%s\" ch=%d out=\"%s\" och=%d octave=%d reset=%d cues=%d open=%d map:%s\n",
                c.ControlType() == mctOutput ? "out" : "in", U8(c.Caption()).c_str(), U8(c.GetUID()).c_str(),
                U8(c.InputDeviceName()).c_str(), c.InputChannel(), U8(c.OutputDeviceName()).c_str(),
                c.OutputChannel(), c.UIBaseOctave(), c.AutomaticReset() ? 1 : 0, int(c.OutputCues()),
                c.IsOpen() ? 1 : 0, map.c_str());
  }
}

// ThxMidiControlsHelper is given a folder and not a file, so the file's name has to be the fixed
// one. "MIDIControls.7.db" alone gives "./", and "/tmp/a/MIDIControls.7.db" gives "/tmp/a/".
std::string DBFolder(const std::string& File) {
  const fs::path path(File);
  if (path.filename() != "MIDIControls.7.db") throw probe::Error("the database file must be named MIDIControls.7.db");
  return (path.has_parent_path() ? path.parent_path().string() : std::string(".")) + "/";
}

// The program's device names, one line each way.
std::string NameList(const std::vector<std::u16string>& Names) {
  std::string text;
  for (const auto& name : Names) text += (text.empty() ? "" : " | ") + U8(name);
  return text.empty() ? "(none)" : text;
}

void PrintDevices(IhxMidiBackend& Backend) {
  std::printf("inputs: %s\n", NameList(Backend.InputNames()).c_str());
  std::printf("outputs: %s\n", NameList(Backend.OutputNames()).c_str());
}

// Whether the program's sequencer lists the port: the probe plays on no
// sequencer of its own, so a port is there only when the system has it.
void PrintPort(IhxMidiBackend& Backend, bool Input, const std::u16string& Name) {
  // The names are held in a local copy, so that begin, end and the found position belong to one
  // list even if the backend builds a new one for each call.
  const auto names = Input ? Backend.InputNames() : Backend.OutputNames();
  const bool listed = std::find(names.begin(), names.end(), Name) != names.end();
  std::printf("port: %s %s %s\n", Input ? "in" : "out", U8(Name).c_str(),
              listed ? "listed" : "not listed (no such port on this system's sequencer)");
}

void PrintControlStatus(IhxMidiControl& Control) {
  std::printf("status: %s %s\n", U8(Control.Caption()).c_str(), U8(Control.ControlStatusMsg()).c_str());
}

// The script runs in the program: its MIDI controls (their list and store,
// started with the program's remote delegate) on its backend, ALSA's
// sequencer, which lists what the system has and opens nothing else
// (without /dev/snd/seq: no ports, and every open fails). Notes and port
// changes come from the system alone; a line asking for one prints what
// the program sees instead. --db FILE: the program's controls file, read
// from FILE when it exists and written there at the end, as the program
// saves it.
int MidiCommand(const probe::Args& args) {
  // The arguments, the database's name and the script are checked before the program starts, so a
  // mistake in them fails without starting it.
  probe::NeedArgs(args, 1, "SCRIPT [--db FILE]");
  std::string dbFile;
  // Options come in pairs. A --db with nothing after it fails the condition and is reported as an
  // unknown option.
  for (size_t i = 1; i < args.size(); i += 2)
    if (args[i] == "--db" && i + 1 < args.size()) dbFile = args[i + 1];
    else throw probe::Error("unknown option: " + args[i]);
  // Called for its check of the file name only; the folder is not needed here.
  if (!dbFile.empty()) DBFolder(dbFile);
  std::ifstream script(args[0]);
  if (!script) throw probe::Error("cannot read " + args[0]);

  // Must outlive everything below, since the delegate, the backend, the control list and the store
  // are those of this program.
  probe::TProgram program;
  const std::shared_ptr<ThxRemoteDelegate> delegate = GlobalRemoteDelegate();
  const std::shared_ptr<IhxMidiBackend> backend = MidiBackend();
  if (!delegate || !backend || !MidiControlList() || !MidiControlStore())
    throw probe::Error("the program started no MIDI controls");
  // A copy, taken while the store is there: the path is needed while the controls are stopped, and
  // again at the end.
  const std::string storeFile = MidiControlStore()->DBFileName();
  // A file that does not exist yet is no error: the program keeps the controls it started with,
  // and the file is created at the end.
  if (!dbFile.empty() && fs::exists(dbFile)) {
    // The program's next start reads the file as its own.
    StopMidiControls();
    // The controls are stopped around the copy, so the file is not replaced under a running store,
    // and the start after it loads the new content.
    fs::copy_file(dbFile, storeFile, fs::copy_options::overwrite_existing);
    StartMidiControls(FileMgr().ComputerSettingsPath(), delegate);
  }
  // Taken after the possible restart above, so that the reference is to the list the running
  // controls use.
  ThxMidiControlList& list = *MidiControlList();
  std::printf("sequencer: %s\n", AlsaSequencerPresent() ? "present" : "none (no /dev/snd/seq)");
  PrintDevices(*backend);
  // The last port line's name and direction, which plug and unplug report again, as they take no
  // name themselves.
  std::u16string lastPort;
  bool lastPortInput = true;
  // The control made last, on which channel, reset and close act. While there is none, those lines
  // match no branch and end as unknown script lines.
  std::shared_ptr<IhxMidiControl> control;
  // Lets the program's pending work run after a change, so that the status printed next already
  // shows its effect.
  const auto settle = [] { probe::PumpFor(20); };
  auto rows = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
  for (std::string line; std::getline(script, line);) {
    // Rest takes a name up to the end of the line, so a carriage return left here would become
    // part of the device name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    // At least three words, not exactly three, because a device name may contain spaces.
    if (w[0] == "port" && w.size() >= 3 && (w[1] == "in" || w[1] == "out")) {
      lastPort = U16(Rest(line, 2));
      lastPortInput = w[1] == "in";
      PrintPort(*backend, lastPortInput, lastPort);
    } else if (w[0] == "control" && w.size() >= 3 && (w[1] == "in" || w[1] == "out")) {
      // As the MIDI drop-down's Add makes one, then opened.
      control = list.NewControl(u"", u"");
      // Only an output sets its type: a new control is taken to be an input. The type comes before
      // the device name, and both come before Open.
      if (w[1] == "out") {
        control->SetControlType(mctOutput);
        control->SetOutputDeviceName(U16(Rest(line, 2)));
      } else {
        control->SetInputDeviceName(U16(Rest(line, 2)));
      }
      // Set before Open, so that the control is never open without its delegate.
      control->SetDelegate(delegate);
      control->Open();
      settle();
      PrintControlStatus(*control);
    } else if ((w[0] == "note" && w.size() == 4) || (w[0] == "raw" && w.size() == 2)) {
      // Nothing is played, but the values are still checked, so a script with a wrong channel or
      // note fails here too. For raw, six hexadecimal digits are the three bytes allowed: "90407F"
      // passes and "9040407F" does not.
      if (w[0] == "note") {
        probe::ToIntIn(w[1], "channel", 0, 15);
        probe::ToIntIn(w[2], "note", 0, 127);
        probe::ToIntIn(w[3], "velocity", 0, 127);
      } else if (w[1].size() > 6 || w[1].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw probe::Error("raw: up to three bytes in hexadecimal, status first");
      }
      std::printf("played: no (the probe plays on no port of its own: MIDI reaches the program from the system's "
                  "sequencer alone)\n");
    } else if (w[0] == "channel" && w.size() == 2 && control) {
      // -1 is accepted beside the sixteen channels 0 to 15. The value goes to the output or the
      // input channel according to the control's type.
      const int ch = int(probe::ToIntIn(w[1], "channel", -1, 15));
      if (control->ControlType() == mctOutput) control->SetOutputChannel(ch);
      else control->SetInputChannel(ch);
    } else if (w[0] == "reset" && w.size() == 2 && control) {
      // Any word other than "on" switches it off.
      control->SetAutomaticReset(w[1] == "on");
    } else if (w[0] == "close" && control) {
      // The control stays in the list, so it still appears in the final status lines and is still
      // there when the controls are saved.
      control->Close();
      settle();
      PrintControlStatus(*control);
    } else if (w[0] == "unplug" || w[0] == "plug") {
      // A device comes and goes on the system's side only.
      PrintPort(*backend, lastPortInput, lastPort);
    } else if (w[0] == "table") {
      // table ROW[:SLIDE,SLIDE...] ...: the rows the schedule's refresh
      // gives the delegate.
      rows = std::make_unique<ThxRSClientRowItems>(rsrtSchedule);
      // "table 10:100,101 11" makes row 10 with slides 100 and 101, and row 11 without slides.
      // Every revision is 1.
      for (size_t i = 1; i < w.size(); ++i) {
        const size_t colon = w[i].find(':');
        // Without a colon the position is npos, and substr then takes the whole word as the row.
        ThxRSClientRowItem* item = rows->Add(probe::ToInt(w[i].substr(0, colon), "row"), 1);
        if (colon == std::string::npos) continue;
        std::istringstream slides(w[i].substr(colon + 1));
        for (std::string s; std::getline(slides, s, ',');) item->SlideList().Add(probe::ToInt(s, "slide"), 1);
      }
      // The table is handed over to the wrapper here, which is why each table line begins by
      // making a new one.
      delegate->SetScheduleRowIDs(ThxInterfaceObjectWrapper<ThxRSClientRowItems>::Wrap(std::move(rows)));
      settle();
    } else if (w[0] == "status") {
      // status [logo] [black] [clear] [live] ITEM [SLIDE]: what the show
      // tells the delegate; an output control sends its cues to its port.
      ThxRSStatus status;
      // The numbers in their order: the first is the item, the second its slide, and further ones
      // are not used. The status is new for each line, so a flag left out is off again.
      std::vector<int64_t> ids;
      for (size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "logo") status.LogoScreen = true;
        else if (w[i] == "black") status.BlackScreen = true;
        else if (w[i] == "clear") status.ClearScreen = true;
        else if (w[i] == "live") status.RecType = rsrtLive;
        else ids.push_back(probe::ToIntIn(w[i], "row", 0, INT32_MAX));
      }
      // The same number serves as row id and as position: "status live 12 3" sets PresRowID and
      // PresNo to 12, SlideRowID and SlideNo to 3. The cast loses nothing, since the words were
      // limited to INT32_MAX.
      if (!ids.empty()) status.PresRowID = ids[0], status.PresNo = int32_t(ids[0]);
      if (ids.size() > 1) status.SlideRowID = ids[1], status.SlideNo = int32_t(ids[1]);
      delegate->StatusChanged(status);
      settle();
      // One line for each output control, told from its port's state after the status went out:
      // the device when the port is open, otherwise the control's own message. The temporary
      // strings behind c_str last until printf returns.
      for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->ControlType() == mctOutput)
          std::printf("sent: %s\n", list.Items(i)->OutputStatus() == mdsOpen
                                        ? ("to " + U8(list.Items(i)->OutputDeviceName())).c_str()
                                        : ("none (" + U8(list.Items(i)->Caption()) + ": " +
                                           U8(list.Items(i)->ControlStatusMsg()) + ")").c_str());
    } else {
      throw probe::Error("unknown script line: " + line);
    }
  }
  for (int i = 0; i < list.Count(); ++i) PrintControlStatus(*list.Items(i));
  // Has to come before the copy below, which takes the store file as it is on disk.
  SaveMidiControlsIfChanged();
  if (!dbFile.empty()) {
    // The store file can be missing when nothing was ever saved, and then there is nothing to copy
    // back.
    if (!fs::exists(storeFile)) throw probe::Error("the program wrote no controls file");
    fs::copy_file(storeFile, dbFile, fs::copy_options::overwrite_existing);
  }
  return 0;
}

// Gives one line per row, with the table's name and then its fields. The order by rowid makes two
// dumps of the same content equal as text. A table without rows adds nothing.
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
  // Returns before any save, so a dump leaves the saved controls as they are.
  if (args[1] == "dump") return 0;
  if (args[1] != "roundtrip") throw probe::Error("dump or roundtrip");
  // Taken before the first save and compared with the file after load, save, load and save. A
  // value that is lost in loading or changed in saving therefore shows, even when the first save
  // alone would hide it. The saves go to the given file itself.
  const std::string before = TableText(store.DBFileName());
  store.SaveControls(list);
  ThxMidiControlList again;
  store.LoadControls(again);
  store.SaveControls(again);
  const std::string after = TableText(store.DBFileName());
  std::printf("roundtrip: %s\n", before == after ? "same" : "differs");
  if (before != after) std::printf("before:\n%safter:\n%s", before.c_str(), after.c_str());
  // The exit code tells the result as well, so a script need not read the output.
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
  // Without --db a new control with its initial note map is exported, and --control has no effect.
  // With --db the caption must match a loaded control.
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
    // The size is read from the disk, so this also proves that the file was written: file_size
    // throws when it is missing.
    std::printf("file: %s %llu bytes tracks:%s\n", file.FileName.c_str(),
                (unsigned long long)fs::file_size(file.FileName), ids.c_str());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("midi",
                 "SCRIPT [--db FILE] (in the program, on its ALSA sequencer: port in|out NAME | control in|out NAME "
                 "| note CH N V | raw HEX | channel N | reset on|off | close | unplug | plug | table ROW[:S,S] ... | "
                 "status [logo] [black] [clear] [live] ITEM [SLIDE])",
                 MidiCommand);
ZV_PROBE_COMMAND("midi-db", "FILE dump|roundtrip", MidiDBCommand);
ZV_PROBE_COMMAND("cues", "EDITION DIR [--db FILE --control CAPTION] [--routing NAME]", CuesCommand);

}  // namespace zv
