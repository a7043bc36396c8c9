// zv_editor_testhost pages: the inspector over a song or a package with the
// recording editor, driven by a script.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "HX.SQLiteDB.h"
#include "ZV.ConvertSettingsBase.h"
#include "inspector_pages_support.h"
#include "outline_support.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Order and duplicates are kept and empty items skipped: "1,,3," gives 1 and 3, and an empty
// string gives an empty list. Text that is not a number makes stoi throw.
std::vector<int> Indexes(const std::string& List) {
  std::vector<int> out;
  std::stringstream in(List);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(std::stoi(item));
  return out;
}

void PrintState(inspectortest::TInspectorHost& Host) {
  // Control lines are indented by two blanks, which sets them apart from the recorded lines that
  // follow.
  for (const std::string& line : Host.Controls()) std::printf("  %s\n", line.c_str());
  for (const std::string& line : Host.TakeLines()) std::printf("%s\n", line.c_str());
  if (Host.Stack->CanUndo()) std::printf("undo caption: %s\n", Utf16ToUtf8(Host.Stack->UndoCaption()).c_str());
}

int Pages(const Args& args) {
  const char* usage = "pages DATADIR pkg|song FILE|ROWID SCRIPT";
  if (args.size() != 4 || (args[1] != "pkg" && args[1] != "song")) throw probe::Error(std::string("usage: ") + usage);
  // Set before the services and the host are made, and only if the caller chose no platform,
  // because drop lines need a real display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::ifstream script(args[3]);
  if (!script) throw probe::Error("cannot read " + args[3]);
  outlinetest::TServices::Get();
  // The file manager's settings conversion, as the program registers it.
  RegisterSettingsConversion();
  inspectortest::TInspectorHost host;
  // Declared outside the branch so that the package source lives as long as the script runs, not
  // just until the load is done.
  std::unique_ptr<outlinetest::TPackageSource> package;
  ThxPresentation* presentation = nullptr;
  if (args[1] == "pkg") {
    package = std::make_unique<outlinetest::TPackageSource>();
    presentation = package->Load(host.Owner.PresentationList(), args[2]);
  } else {
    presentation = outlinetest::LoadFixture(host.Owner.PresentationList(), "song", args[2], args[0]);
  }
  host.Bind(presentation);
  // Opened by the first "pick media" line and then reused, so a script without one needs no
  // Media.db.
  std::unique_ptr<ThxSQLDB> media;
  for (std::string line; std::getline(script, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    std::istringstream in(line);
    std::string verb, a, b;
    in >> verb >> a;
    // Takes the rest of the line after the blanks, so a value may hold spaces: "change NAME two
    // words" gives b as "two words". With nothing left b stays empty, and "select 0" thus picks no
    // elements.
    std::getline(in >> std::ws, b);
    if (verb == "select") {
      host.Select(Indexes(a), Indexes(b));
    } else if (verb == "change") {
      // A refused change is printed and the script goes on; only an unknown verb stops it.
      if (!host.Inspector.ChangeControl(Utf8ToUtf16(a), Utf8ToUtf16(b))) std::printf("refused: %s\n", a.c_str());
    } else if (verb == "pick" && a == "media") {
      if (!media) media = std::make_unique<ThxSQLDB>(args[0] + "/Media.db", u"", false);
      host.PickMedia(*media, std::stoll(b));
    } else if (verb == "drop") {
      // The drop opens the real popup, so the inspector is put on the screen first.
      host.Inspector.Show();
      if (!host.Drop(a, std::stoi(b))) std::printf("refused: %s\n", a.c_str());
    } else if (verb == "pick") {
      if (!host.Pick(a, std::stoi(b))) std::printf("refused: %s\n", a.c_str());
    } else {
      throw probe::Error("unknown script line: " + line);
    }
    // Runs after refused lines too, so the output shows what state a refusal left.
    PrintState(host);
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("pages",
                 "pages DATADIR pkg|song FILE|ROWID SCRIPT  the inspector with a recording editor; script lines "
                 "select SLIDES [ELEMENTS] (comma lists), change CONTROL VALUE, pick media ROWID, pick shadow|"
                 "reflection|bullet|numbering|transition I, drop shadow|reflection I (the real popup, on a display); after each line every page control's shown value and "
                 "enabled state, one sent: line per section value (section, field, type, value, text flag) and per "
                 "attribute (attribute, value), the undo sequences begun and the undo caption",
                 Pages);
