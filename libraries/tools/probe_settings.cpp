// Probe subcommand "settings": the song library's list over the library of
// DATADIR (its layout "List", columns title, author, copyright,
// administrator and reference_number), saving and reading its layout
// settings in the collections database DB, driven by a script. After each
// step it prints whether DB exists, the data source's sort and the layouts;
// after "save" also every stored document.
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.SysUtils.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.SelectorLayout.h"
#include "ZV.DBSchemas.h"
#include "probe_song_list.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv::probe {

namespace {

// Names match exactly, case included. An unlisted name throws, so a misspelt type ends the script
// instead of passing for "none".
ThxLibraryResourceType ResourceType(const std::string& Name) {
  static const std::pair<const char*, ThxLibraryResourceType> types[] = {
      {"none", lrtNone},   {"songs", lrtSongs},
      {"scriptures", lrtScriptures}, {"media", lrtMedia},
      {"presentations", lrtPresentations}, {"themes", lrtThemes}};
  for (const auto& [name, type] : types)
    if (Name == name) return type;
  throw Error("unknown resource type: " + Name);
}

// Turns the words after the step's name into one bit set. The bits are ORed together, so order and
// repeats don't matter. "none" adds no bit: "flags none" gives 0, as does a bare "flags", while
// "flags none share-lib-layout" gives sfShareLibLayout alone.
ThxSelectorSettingsSaveFlags Flags(const std::vector<std::string>& Words) {
  ThxSelectorSettingsSaveFlags flags = 0;
  for (size_t i = 1; i < Words.size(); ++i) {
    const std::string& w = Words[i];
    if (w == "share-lib-settings")
      flags |= sfShareLibSettings;
    else if (w == "share-lib-layout")
      flags |= sfShareLibLayout;
    else if (w == "share-col-settings")
      flags |= sfShareColSettings;
    else if (w == "share-col-layout")
      flags |= sfShareColLayout;
    else if (w != "none")
      throw Error("unknown flag: " + w);
  }
  return flags;
}

// The layout whose columns the steps change: the active one.
ThxSelectorLayout* DetailsLayout(ThxBaseSelector& Selector) {
  ThxSelectorLayout* layout = Selector.ActiveLayout();
  // Callers use the result without a null check, so width, hide, show and move rely on this throw.
  if (!layout) throw Error("no active layout");
  return layout;
}

// Looks a column up by name at the moment of use. Steps must not keep the index, since "move"
// changes the order of the columns.
int ColumnIndex(ThxSelectorLayout& Layout, const std::string& Name) {
  const int index = Layout.IndexOfColumnName(Utf8ToUtf16(Name));
  if (index < 0) throw Error("no column " + Name);
  return index;
}

void PrintLayouts(ThxBaseSelector& Selector) {
  for (int l = 0; l < Selector.LayoutCount(); ++l) {
    ThxSelectorLayout* layout = Selector.Layouts(l);
    std::string line = "layout: " + Utf16ToUtf8(layout->Name());
    // The active layout is told by its pointer, not its name, so two layouts with equal names
    // can't both be marked.
    if (layout == Selector.ActiveLayout()) line += " active";
    if (layout->ColumnCount() > 0) {
      // A layout without columns ends after its name. Otherwise a line reads like "layout: List
      // active snapped=0 columns: title(120) author(80,hidden)", with -1 for a true snapped value
      // and the columns in their current order.
      line += std::string(" snapped=") + (layout->ResizeSnapped() ? "-1" : "0") + " columns:";
      for (int c = 0; c < layout->ColumnCount(); ++c) {
        const ThxSelectorColumn* column = layout->Columns(c);
        line += " " + Utf16ToUtf8(column->Name()) + "(" + std::to_string(column->Width()) +
                ((column->Options() & hcoHidden) ? ",hidden" : "") + ")";
      }
    }
    std::printf("%s\n", line.c_str());
  }
}

void PrintDocuments(const std::string& File) {
  ThxSQLDB db(File, u"", true);
  // The inner join gives one row for each stored document: a setting with two data rows prints
  // twice, one with none doesn't appear. The ordering keeps the output comparable between runs.
  std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(
      u"SELECT s.rowid, s.library_id, s.user_id, d.data_type, d.data FROM setting s "
      u"JOIN setting_data d ON d.setting_id = s.rowid ORDER BY s.rowid, d.data_type");
  for (bool more = rows->First(); more; more = rows->Next()) {
    std::printf("document: setting=%lld key=%lld user=%lld type=%lld\n",
                static_cast<long long>(rows->GetField(0)->AsInt64()),
                static_cast<long long>(rows->GetField(1)->AsInt64()),
                static_cast<long long>(rows->GetField(2)->AsInt64()),
                static_cast<long long>(rows->GetField(3)->AsInt64()));
    // The blob stream may be null, which counts as an empty document. The length comes from the
    // stream's size because the bytes need not end in a zero.
    ThxMemoryStream* blob = rows->GetField(4)->GetBlobStream();
    const std::string text =
        blob ? std::string(reinterpret_cast<const char*>(blob->Memory()), size_t(blob->Size())) : std::string();
    std::printf("%s", text.c_str());
    // Ends the document's last line where it has no line break of its own, so that the next output
    // starts on a new line. An empty document adds nothing below its header.
    if (!text.empty() && text.back() != '\n') std::printf("\n");
  }
}

// The list's layouts as a new list makes them, over the same library.
void ResetLayouts(TProbeSongList& Selector) {
  // Taken as a copy before DeInit, because the same path is set again once the old layouts are
  // gone.
  const std::string data = Selector.DataPath();
  Selector.DeInit();
  while (Selector.LayoutCount() > 0) Selector.RemoveLayout(Selector.Layouts(0));
  Selector.SetDataPath(data);
  Selector.LayoutChanged();
  probe::DrainSelector(Selector);
}

// One selector lives through the whole script, so each step works on the state the earlier ones
// left. A bad step throws out of the loop: its "> " echo has been printed, but its state lines and
// all later steps are dropped.
int SettingsCommand(const Args& args) {
  const char* usage = "settings DATADIR DB SCRIPT";
  NeedArgs(args, 3, usage);
  const std::string file = args[1];
  std::ifstream script(args[2]);
  if (!script) throw Error("cannot read " + args[2]);

  probe::TProgram program;
  TProbeSongList selector(nullptr);
  selector.SetBounds(0, 0, 400, 200);
  // Set before Open, so the list already knows its settings file when it opens the library. The
  // file need not exist yet; the "create" step can make it.
  selector.SetDataSettingsFile(file);
  selector.Open(args[0]);

  for (std::string line; std::getline(script, line);) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    // The empty test must come first, as w[0] doesn't exist for a blank line. A comment may be
    // indented, since the split has dropped leading blanks.
    if (w.empty() || w[0][0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    const std::string& step = w[0];
    // Whole numbers in what the setting takes: refused outside it, never cut.
    auto number = [&](size_t i, long long Min = INT64_MIN, long long Max = INT64_MAX) -> long long {
      // Guards the access to w[i]: "width title" has two words, so number(2) throws "width needs a
      // number".
      if (w.size() <= i) throw Error(step + " needs a number");
      return ToIntIn(w[i], "number", Min, Max);
    };
    // The reference points into this line's words and is valid only until the step ends.
    auto word = [&](size_t i) -> const std::string& {
      if (w.size() <= i) throw Error(step + " needs more words");
      return w[i];
    };
    bool printDocuments = false;
    if (step == "create") {
      if (!TzvDatabase::CreateDB(ldbCollections, file, u"")) throw Error("cannot create " + file);
    } else if (step == "type") {
      selector.SetLibraryResourceType(ResourceType(word(1)));
    } else if (step == "user") {
      selector.SetUserID(number(1));
    } else if (step == "flags") {
      selector.SetSettingsSaveFlags(Flags(w));
    } else if (step == "library") {
      // The range is checked in 64 bits first, so the cast can't change the value.
      selector.SetLibraryID(int32_t(number(1, INT32_MIN, INT32_MAX)));
    } else if (step == "collection") {
      selector.SetCollectionID(number(1));
      selector.RefreshCollection();
      probe::DrainSelector(selector);
    } else if (step == "sort") {
      const std::string& order = word(2);
      // Checked before SetSort, so a wrong order word leaves the sort untouched.
      if (order != "asc" && order != "desc") throw Error("sort needs FIELD asc|desc");
      selector.DataSource()->SetSort(Utf8ToUtf16(word(1)), order == "desc" ? soDescending : soAscending);
      probe::DrainSelector(selector);
    } else if (step == "width") {
      ThxSelectorLayout* layout = DetailsLayout(selector);
      layout->SetColumnWidth(ColumnIndex(*layout, word(1)), int(number(2, 0, INT32_MAX)));
    } else if (step == "hide" || step == "show") {
      ThxSelectorLayout* layout = DetailsLayout(selector);
      ThxSelectorColumn* column = layout->Columns(ColumnIndex(*layout, word(1)));
      // Only the hidden bit changes and the column's other options stay, so hiding twice equals
      // hiding once.
      column->SetOptions(ThxHeaderColumnOptions(step == "hide" ? column->Options() | hcoHidden
                                                               : column->Options() & ~hcoHidden));
    } else if (step == "move") {
      ThxSelectorLayout* layout = DetailsLayout(selector);
      // Positions count from 0: with five columns, 0 to 4 are accepted and 5 throws.
      layout->MoveColumn(ColumnIndex(*layout, word(1)), int(number(2, 0, layout->ColumnCount() - 1)));
    } else if (step == "active") {
      const int index = selector.IndexOfLayout(Utf8ToUtf16(word(1)));
      if (index < 0) throw Error("no layout " + w[1]);
      selector.SetActiveLayout(selector.Layouts(index));
    } else if (step == "reset") {
      ResetLayouts(selector);
    } else if (step == "save") {
      selector.SaveSettings(nullptr);
      // Asked after the save, so a file made by it counts. Without a file no documents are printed
      // and the step shows "db: missing".
      printDocuments = std::filesystem::exists(file);
    } else if (step == "load") {
      int64_t settingsID = 0, layoutID = 0;
      // The two IDs come first because the loads below need them: settingsID for the sort,
      // layoutID for the layouts.
      selector.GetSettingsIDs(settingsID, layoutID);
      std::u16string field;
      ThxSortOrder order = soAscending;
      selector.LoadSortSettings(field, order, settingsID);
      selector.LoadLayoutSettings(layoutID);
      // Prints the sort read into the local variables. The "sort:" line below asks the data source
      // instead, so the two may differ.
      std::printf("loaded_sort: %s %s\n", Utf16ToUtf8(field).c_str(), order == soDescending ? "desc" : "asc");
    } else {
      throw Error("unknown step: " + step);
    }
    std::printf("db: %s\n", std::filesystem::exists(file) ? "exists" : "missing");
    if (printDocuments) PrintDocuments(file);
    if (ThxDataSourceSelector* source = selector.DataSource())
      std::printf("sort: %s %s\n", Utf16ToUtf8(source->SortField()).c_str(),
                  source->SortOrder() == soDescending ? "desc" : "asc");
    PrintLayouts(selector);
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("settings",
                 "DATADIR DB SCRIPT: the song list of DATADIR's library; steps create, type NAME, user N, flags NAMES|none, library N, collection N, "
                 "sort FIELD asc|desc, width COL W, hide COL, show COL, move COL POS, active NAME, reset, save, "
                 "load",
                 SettingsCommand);

}  // namespace zv::probe
