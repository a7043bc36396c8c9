// Probe subcommand of the song library list: the real ThxSongSelector over
// a data folder (made by zvprobe-storage createdb and addsong), driven by a
// script, one command a line, each echoed ("> line") before its effect:
//   rows                      the shown songs: "rows: id title, ..."
//   collection ID [inc|exc]   show a collection (its inclusions, exclusions)
//   library                   show the whole library
//   search [TEXT]             search all six fields (no text: none)
//   sort FIELD [desc]         sort by a column
//   locate TEXT               the quick locate: "locate: true|false TEXT index"
//   edit ROWID FIELD VALUE    an in-place edit: "edit: saved" or the error
//   delete ROWIDS [tick] yes|no
//                             select the rows, answer the remove dialog
//                             (ticking its check box); prints the question,
//                             whether the box was offered, the result and
//                             any message shown
//   refresh ROWIDS            the popup menu's refresh of those songs
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "probe_listscript.h"
#include "probe_show_services.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

constexpr int32_t kAllSongFields = 1 | 2 | 4 | 8 | 64 | 128;

int SongsCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "songs DATADIR SCRIPT");
  std::ifstream script(args[1]);
  if (!script) throw probe::Error("cannot read " + args[1]);
  probe::TShowServices services;
  probe::TListBoxes boxes;

  ThxSongSelector selector(nullptr);
  selector.SetBounds(0, 0, 400, 300);
  selector.SetLibraryID(1);
  selector.HandleNeeded();
  selector.SetDataPath(args[0]);
  if (!selector.DataSourceSong()) throw probe::Error("no song library in " + args[0]);
  probe::DrainSelector(selector);

  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command) || command[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    if (probe::RunSharedListCommand(selector, command, words, boxes, kAllSongFields)) continue;
    if (command == "library" || command == "collection") {
      std::string id, context;
      words >> id >> context;
      selector.SetLibraryID(command == "library" ? 1 : -1);
      selector.SetCollectionID(command == "library" ? -1 : probe::ToInt(id, "collection id"));
      selector.SetCollectionLoadCtx(context == "inc" ? clcInclusions : context == "exc" ? clcExclusions : clcAll);
      selector.RefreshCollection();
      probe::DrainSelector(selector);
      probe::PrintRows(selector);
    } else if (command == "sort") {
      std::string field, order;
      words >> field >> order;
      selector.DataSource()->SetSortField(Utf8ToUtf16(field));
      selector.DataSource()->SetSortOrder(order == "desc" ? soDescending : soAscending);
      selector.RefreshSort();
      probe::DrainSelector(selector);
      probe::PrintRows(selector);
    } else if (command == "locate") {
      std::u16string text = Utf8ToUtf16(probe::Rest(words));
      const bool found = selector.DataSourceSong()->LocateValue(text);
      std::printf("locate: %s %s %d\n", found ? "true" : "false", Utf16ToUtf8(text).c_str(), selector.SelectedIndex());
    } else {
      throw probe::Error("unknown command " + command);
    }
  }
  return 0;
}

ZV_PROBE_COMMAND("songs", "DATADIR SCRIPT", SongsCommand);

}  // namespace
}  // namespace zv
