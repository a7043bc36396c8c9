/*
 * Stores the MIDI controls and the export settings in a SQLite file and owns the program-wide list
 * and store. StartMidiControls must come first: it loads the rows into a new list, attaches the
 * delegate and publishes both objects. SaveMidiControlsIfChanged then writes the list back when
 * the revision has moved, and StopMidiControls drops both without saving. Commands and notes
 * travel as two parallel comma texts, written by MidiCommaText and read by MidiSplitCommaText. A
 * damaged row costs only part of its own control, not the whole load.
 */
#include "ZV.MidiControlsHelper.h"

#include <algorithm>
#include <charconv>

#include "HX.DataSet.h"
#include "HX.Field.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {

constexpr const char16_t* kLocale = u"en_US";

// IF NOT EXISTS lets these run before every operation. It also means a table that already exists
// keeps its old columns, so a column added here does not reach existing files.
const char16_t* const kTables[] = {
    u"CREATE TABLE IF NOT EXISTS midicontrol (\n"
    u"\"rowid\" integer PRIMARY KEY NOT NULL,\n"
    u"uid text,\n"
    u"caption text,\n"
    u"base_octave integer,\n"
    u"auto_reset boolean,\n"
    u"input_device text,\n"
    u"output_device text,\n"
    u"commands_csv text,\n"
    u"notevals_csv text,\n"
    u"input_channel integer,\n"
    u"permissions integer\n"
    u")",
    u"CREATE TABLE IF NOT EXISTS midicontrol_out (\n"
    u"\"rowid\" integer PRIMARY KEY NOT NULL,\n"
    u"uid text,\n"
    u"caption text,\n"
    u"base_octave integer,\n"
    u"output_device text,\n"
    u"commands_csv text,\n"
    u"notevals_csv text,\n"
    u"output_channel integer,\n"
    u"output_mode integer,\n"
    u"permissions integer\n"
    u")",
    u"CREATE TABLE IF NOT EXISTS midiexport (\n"
    u"\"rowid\" integer PRIMARY KEY NOT NULL,\n"
    u"edition integer,\n"
    u"routing integer,\n"
    u"custom_routing text\n"
    u")"};

// A decimal integer with an optional sign and nothing else.
bool TryStrToInt(const std::u16string& Value, int& Number) {
  const std::string text = Utf16ToUtf8(Trim(Value));
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // from_chars takes a minus but no plus, so a plus is stepped over. "12x" fails because ptr stops
  // before the end, and a number too large for int fails through ec.
  auto [ptr, ec] = std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), end, Number);
  return ec == std::errc() && ptr == end;
}

// A text column up to a NUL character, as the run-time library reads it: a
// uid or name with one would make every later save's statement end there.
std::u16string Text(ThxDataSet& Rows, const char16_t* Name) {
  ThxField* field = Rows.FindField(Name);
  if (!field || field->IsNull()) return std::u16string();
  std::u16string text = field->AsString();
  // find answers npos, the largest size_t, when there is no NUL, so min then keeps the whole text.
  text.resize(std::min(text.size(), text.find(u'\0')));
  return text;
}

// Unlike Text, which answers an empty string for a missing column, this throws and so fails the
// row.
int Integer(ThxDataSet& Rows, const char16_t* Name) {
  ThxField* field = Rows.FindField(Name);
  if (!field) throw Exception(std::u16string(u"Missing column ") + Name + u".");
  return field->AsInteger();
}

// Y, N, a Boolean text in any letter case, or a number (not 0 is true);
// empty (and NULL) is false. Anything else fails the row it is in.
bool Boolean(const std::u16string& Value) {
  std::u16string v = Trim(Value);
  for (char16_t& c : v)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  if (v == u"y" || v == u"true") return true;
  if (v == u"n" || v == u"false" || v.empty()) return false;
  int number = 0;
  if (!TryStrToInt(v, number)) throw Exception(u"'" + Trim(Value) + u"' is not a valid Boolean value");
  return number != 0;
}

// The rows of a control table with auto_reset read as text: the SQLite
// layer converts a column declared boolean while the query runs, and one
// value it does not know would fail the whole table instead of its row.
std::unique_ptr<ThxDataSet> ReadControlRows(ThxSQLiteDB& DB, const std::u16string& Query) {
  auto rows = std::make_unique<ThxDataSet>();
  rows->AddField(u"auto_reset", dtStr);
  DB.ExecSQLWithTable(Query, *rows, false);
  return rows;
}

// All or nothing: one bad pair throws and no cue of the row is used. Commands "a,b" with notes
// "60" fail on the count, and a note of 128 fails on the range. Two empty columns give an empty
// map, which is valid.
ThxMidiCommandNoteCues ReadCues(ThxDataSet& Rows) {
  const auto commands = MidiSplitCommaText(Text(Rows, u"commands_csv"));
  const auto notes = MidiSplitCommaText(Text(Rows, u"notevals_csv"));
  if (commands.size() != notes.size()) throw Exception(u"Command/Note counts do not match in DB.");
  ThxMidiCommandNoteCues cues;
  for (size_t i = 0; i < commands.size(); ++i) {
    int note = -1;
    if (commands[i].empty() || !TryStrToInt(notes[i], note) || note < 0 || note > 127)
      throw Exception(u"Invalid Command/Note Value pair in DB.");
    cues.push_back({commands[i], uint8_t(note)});
  }
  return cues;
}

// NewControl puts the control in the list at once, so a throw further down leaves it there with
// the values set so far. A caption already taken is renamed on the way in.
void LoadRow(ThxMidiControlList& List, ThxDataSet& Rows, bool Input) {
  auto control = List.NewControl(Text(Rows, u"caption"), Text(Rows, u"uid"));
  if (!control) throw Exception(u"New MIDI control creation failed.");
  // Both maps are emptied first, so a row whose cues cannot be read ends with no commands instead
  // of those a new control may start with.
  control->SetInputCommandMap({});
  control->SetOutputCommandMap({});
  if (Input) {
    control->SetControlType(mctInput);
    control->SetInputDeviceName(Text(Rows, u"input_device"));
    control->SetInputChannel(Integer(Rows, u"input_channel"));
    control->SetAutomaticReset(Boolean(Text(Rows, u"auto_reset")));
  } else {
    control->SetControlType(mctOutput);
    control->SetOutputDeviceName(Text(Rows, u"output_device"));
    control->SetOutputChannel(Integer(Rows, u"output_channel"));
    // Only the low three bits are kept, as in SaveControls: a stored 13 becomes 5.
    control->SetOutputCues(ThxMidiControlOutputCues(Integer(Rows, u"output_mode") & 7));
  }
  control->SetUIBaseOctave(Integer(Rows, u"base_octave"));
  const ThxMidiCommandNoteCues cues = ReadCues(Rows);
  if (Input)
    control->SetInputCommandMap(cues);
  else
    control->SetOutputCommandMap(cues);
  // Opened last, when device, channel and commands are in place; a row that failed earlier never
  // gets here.
  if (Integer(Rows, u"permissions") == 1) control->Open();
}

// Set together and reset together. The accessors below lend plain pointers, which are null before
// the start and after the stop.
std::unique_ptr<ThxMidiControlList> gMidiControlList;
std::unique_ptr<ThxMidiControlsHelper> gMidiControlStore;

}  // namespace

ThxMidiControlList* MidiControlList() { return gMidiControlList.get(); }
ThxMidiControlsHelper* MidiControlStore() { return gMidiControlStore.get(); }

// A second call while running does nothing, and its Delegate is ignored. The globals are set only
// after loading, so an exception leaves both null and the start can be tried again.
void StartMidiControls(const std::string& ComputerSettingsPath, const std::shared_ptr<IhxRemoteDelegate>& Delegate) {
  if (gMidiControlList) return;
  auto list = std::make_unique<ThxMidiControlList>();
  auto store = std::make_unique<ThxMidiControlsHelper>(ComputerSettingsPath);
  store->LoadControls(*list);
  for (int i = 0; i < list->Count(); ++i) list->Items(i)->SetDelegate(Delegate);
  gMidiControlList = std::move(list);
  gMidiControlStore = std::move(store);
  // Loading raised the revision for every control added; without this the first save check would
  // rewrite what was just read.
  ThxMidiControlRev::ResetChanged();
}

bool SaveMidiControlsIfChanged() {
  if (!gMidiControlList || !gMidiControlStore) return false;
  return ThxMidiControlRev::SaveIfChanged([] { gMidiControlStore->SaveControls(*gMidiControlList); });
}

void StopMidiControls() {
  // Others may still hold a control after the list is gone, so the delegates are cut off first.
  if (gMidiControlList) gMidiControlList->ClearDelegates();
  gMidiControlList.reset();
  gMidiControlStore.reset();
}

// Quotes an item that holds a blank, control character, comma or quote, and doubles inner quotes:
// the items a and b,c become a,"b,c".
std::u16string MidiCommaText(const std::vector<std::u16string>& Items) {
  std::u16string text;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (i) text += u',';
    const std::u16string& item = Items[i];
    // A lone empty item is written as two quotes, since an empty text would read back as no items
    // at all. Two empty items need no quotes: a single comma reads back as two.
    bool quote = item.empty() && Items.size() == 1;
    for (char16_t c : item)
      if (c <= u' ' || c == u',' || c == u'"') quote = true;
    if (!quote) {
      text += item;
      continue;
    }
    text += u'"';
    for (char16_t c : item) {
      if (c == u'"') text += u'"';
      text += c;
    }
    text += u'"';
  }
  return text;
}

// Blanks separate items just as commas do, so "a b" gives two items, and "a,,b" gives three with
// an empty one in the middle. An empty or blank text gives none.
std::vector<std::u16string> MidiSplitCommaText(std::u16string_view Text) {
  std::vector<std::u16string> items;
  size_t i = 0;
  // The run-time library reads comma text up to a NUL character: what
  // follows one is no part of the list (a blank test that stopped at it
  // without ending the text left the reader making empty items for ever).
  Text = Text.substr(0, Text.find(u'\0'));
  auto skipBlanks = [&] {
    while (i < Text.size() && Text[i] <= u' ') ++i;
  };
  skipBlanks();
  while (i < Text.size()) {
    std::u16string item;
    if (Text[i] == u'"') {
      ++i;
      while (i < Text.size()) {
        if (Text[i] == u'"') {
          // A doubled quote stands for one quote and the item goes on; a single one closes it. An
          // item that is never closed takes the rest of the text.
          if (i + 1 < Text.size() && Text[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Text[i++];
      }
    } else {
      while (i < Text.size() && Text[i] > u' ' && Text[i] != u',') item += Text[i++];
    }
    items.push_back(item);
    skipBlanks();
    if (i < Text.size() && Text[i] == u',') {
      ++i;
      skipBlanks();
      if (i >= Text.size()) items.emplace_back();  // a trailing comma ends an empty item
    }
  }
  return items;
}

// Plain joining, so FilePath must end with its separator: "cfg/" gives "cfg/MIDIControls.7.db".
std::string ThxMidiControlsHelper::DBFileNameIn(const std::string& FilePath) {
  return FilePath + "MIDIControls." + "7" + ".db";
}

ThxMidiControlsHelper::ThxMidiControlsHelper(const std::string& FilePath) : FDBFileName(DBFileNameIn(FilePath)) {
  CreateTables();
}

void ThxMidiControlsHelper::CreateTables() {
  ThxSQLiteDB db(FDBFileName, kLocale);
  for (const char16_t* sql : kTables) db.ExecSQL(sql);
}

void ThxMidiControlsHelper::LoadControls(ThxMidiControlList& MidiControls) {
  CreateTables();
  ThxSQLiteDB db(FDBFileName, kLocale);
  // Both tables are read before the list is touched, so a failing query leaves the current
  // controls as they were.
  std::unique_ptr<ThxDataSet> inputs = ReadControlRows(db, u"SELECT * FROM midicontrol");
  std::unique_ptr<ThxDataSet> outputs = ReadControlRows(db, u"SELECT * FROM midicontrol_out");
  MidiControls.ClearDelegates();
  MidiControls.Clear();
  // Inputs are added before outputs, so a list that mixed the two comes back in that grouping
  // after a save and load.
  for (auto [rows, input] : {std::pair{inputs.get(), true}, std::pair{outputs.get(), false}})
    for (bool ok = rows->First(); ok; ok = rows->Next()) {
      try {
        LoadRow(MidiControls, *rows, input);
      } catch (const std::exception&) {
        // The control keeps what was set before the failure; the next row is read.
      }
    }
}

// Rewrites both tables from the list inside one transaction; on an exception the rollback keeps
// the former rows and the caller still gets the error.
void ThxMidiControlsHelper::SaveControls(ThxMidiControlList& MidiControls) {
  CreateTables();
  ThxSQLiteDB db(FDBFileName, kLocale);
  db.BeginTransactionImmediate(500);
  try {
    db.ExecSQL(u"DELETE FROM midicontrol");
    db.ExecSQL(u"DELETE FROM midicontrol_out");
    for (int i = 0; i < MidiControls.Count(); ++i) {
      IhxMidiControl& control = *MidiControls.Items(i);
      // Any type other than mctOutput is saved as an input.
      const bool output = control.ControlType() == mctOutput;
      std::vector<std::u16string> commands, notes;
      // Fills both vectors in step, since ReadCues pairs them by position and rejects unequal
      // counts.
      for (const auto& cue : output ? control.GetOutputCommandMap() : control.GetInputCommandMap()) {
        commands.push_back(cue.Command);
        notes.push_back(Utf8ToUtf16(std::to_string(cue.NoteValue)));
      }
      // Records whether the control is open now; LoadRow opens it again when this is 1.
      const int permissions = control.IsOpen() ? 1 : 0;
      if (!output)
        db.ExecSQL(FormatSQL(u"INSERT INTO midicontrol (uid, caption, base_octave, auto_reset, input_device, "
                             u"output_device, commands_csv, notevals_csv, input_channel, permissions) "
                             u"VALUES(%s, %s, %d, %s, %s, %s, %s, %s, %d, %d)",
                             SingleQuoted(control.GetUID()), SingleQuoted(control.Caption()), control.UIBaseOctave(),
                             SingleQuoted(control.AutomaticReset() ? u"TRUE" : u"FALSE"),
                             SingleQuoted(control.InputDeviceName()), SingleQuoted(control.OutputDeviceName()),
                             SingleQuoted(MidiCommaText(commands)), SingleQuoted(MidiCommaText(notes)),
                             control.InputChannel(), permissions));
      else
        db.ExecSQL(FormatSQL(u"INSERT INTO midicontrol_out (uid, caption, base_octave, output_device, "
                             u"commands_csv, notevals_csv, output_channel, output_mode, permissions) "
                             u"VALUES(%s, %s, %d, %s, %s, %s, %d, %d, %d)",
                             SingleQuoted(control.GetUID()), SingleQuoted(control.Caption()), control.UIBaseOctave(),
                             SingleQuoted(control.OutputDeviceName()), SingleQuoted(MidiCommaText(commands)),
                             SingleQuoted(MidiCommaText(notes)), control.OutputChannel(),
                             int(control.OutputCues() & 7), permissions));
    }
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

// With no stored row the arguments stay untouched, so the caller should set its defaults before
// the call.
void ThxMidiControlsHelper::LoadMidiExportSettings(int& Edition, int& Routing, std::u16string& CustomRouting) {
  CreateTables();
  ThxSQLiteDB db(FDBFileName, kLocale);
  std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(u"SELECT edition, routing, custom_routing FROM midiexport");
  if (!rows->First()) return;
  Edition = Integer(*rows, u"edition");
  Routing = Integer(*rows, u"routing");
  CustomRouting = Text(*rows, u"custom_routing");
}

void ThxMidiControlsHelper::SaveMidiExportSettings(int Edition, int Routing, const std::u16string& CustomRouting) {
  CreateTables();
  ThxSQLiteDB db(FDBFileName, kLocale);
  db.BeginTransactionImmediate(500);
  try {
    // Clearing first keeps the table at one row, which the loader relies on because it reads only
    // the first.
    db.ExecSQL(u"DELETE FROM midiexport");
    db.ExecSQL(FormatSQL(u"INSERT INTO midiexport (edition, routing, custom_routing) VALUES(%d, %d, %s)", Edition,
                         Routing, SingleQuoted(CustomRouting)));
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

}  // namespace zv
