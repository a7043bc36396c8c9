// Probe subcommand "librarytree": a song library's tree over DATADIR's
// "Collections.db" (made when missing), driven by a script, with the tree
// and the table printed after each step. Deletions are confirmed; a new
// row's name edit (the tree's own) takes the name it proposes with Enter,
// printed as "edit: INDEX NAME".
//
// Script lines: user ID, select ROW, add-folder [my], add-collection [my],
// add-item PARENT, move CHILD PARENT, duplicate ROW, delete ROW, reload.
// ROW is a rowid or one of the fixed rows "library", "shared", "mine".
#include <cstdio>
#include <fstream>
#include <sstream>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "ZV.DBSchemas.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

int64_t RowArg(const ThxLibrarySelector& Selector, const std::string& Word) {
  const ThxLibrarySelectorRowIDConsts& ids = Selector.RowIDConsts();
  if (Word == "library") return ids.RowIDLibrary;
  if (Word == "shared") return ids.RowIDCollections;
  if (Word == "mine") return ids.RowIDMyCollections;
  return probe::ToInt(Word, "row");
}

void PrintTree(ThxLibrarySelector& Selector) {
  Selector.DataSource()->ExpandCollapseAllItems(false);
  probe::DrainSelector(Selector);
  for (int i = 1; i <= Selector.Count(); ++i) {
    ThxDataSet data;
    const bool read = Selector.DataSource()->PrepareRowData(i, {u"name"}, data);
    const std::string name = read ? Utf16ToUtf8(data.FieldByName(u"name")->AsString()) : "?";
    std::printf("%s%s [%lld]%s\n", std::string(size_t(2 * Selector.DataSource()->GetNodeAtIndex(i)->Depth()), ' ').c_str(),
                name.c_str(), (long long)Selector.DataSource()->GetRowID(i), i == Selector.SelectedIndex() ? " *" : "");
  }
}

void PrintTable(ThxSQLDB& DB) {
  auto rows = DB.ExecSQLResultTable(
      u"SELECT rowid, parent_id, collection_type, ifnull(user_id, '-') AS user_id, name FROM collection ORDER BY "
      u"rowid");
  std::printf("table: rowid parent_id type user name\n");
  for (bool more = rows->First(); more; more = rows->Next()) {
    std::string line;
    for (int i = 0; i < rows->FieldCount(); ++i) line += " " + Utf16ToUtf8(rows->GetField(i)->AsString());
    std::printf("row:%s\n", line.c_str());
  }
}

int LibraryTreeCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "librarytree DATADIR SCRIPT");
  const std::string dir = args[0];
  const std::string file = dir + "/" + DatabaseFileName(ldbCollections);
  std::ifstream script(args[1]);
  if (!script) throw probe::Error("cannot read " + args[1]);
  probe::TProgram program;
  if (!std::ifstream(file) && !TzvDatabase::CreateDB(ldbCollections, file, u""))
    throw probe::Error("cannot make " + file);
  // The program's own message boxes, written down as they show; a
  // deletion's confirmation is answered with a click on its Yes button.
  probe::TMessageBoxes boxes;
  boxes.OnShown = [](const probe::TShownBox& Box) { std::printf("confirm: %s\n", probe::OneLine(Box.Msg).c_str()); };

  // The tree's in-place name edits, each accepted as it shows.
  probe::TInPlaceEdits names;
  size_t named = 0;

  ThxLibrarySelector selector(nullptr);
  selector.SetBounds(0, 0, 240, 600);
  selector.SetResourceType(lrtSongs);
  selector.AddLibraryItem(u"All Songs", u"songs", 0);
  selector.HandleNeeded();
  selector.SetDataPath(dir);
  probe::DrainSelector(selector);
  ThxSQLDB& db = *selector.DataSourceLibrary()->DB();

  // A fixed row cannot be selected: selecting one selects the library item
  // instead, so new rows go under the header.
  auto select = [&](int64_t Row) {
    selector.DataSource()->ExpandCollapseAllItems(false);
    if (Row <= 0 && Row > selector.RowIDConsts().RowIDFirstLibraryItem) {
      selector.SetLibrarySelection(0);
      return;
    }
    const int index = selector.DataSource()->GetIndex(Row);
    if (index == 0) throw probe::Error("row not in the tree: " + std::to_string(Row));
    selector.SetSelectedIndex(index);
  };
  auto node = [&](const std::string& Word) {
    const int64_t row = RowArg(selector, Word);
    ThxSelectorNode* found = selector.DataSource()->Data()->RootNode()->FindNode(row);
    if (!found) throw probe::Error("row not in the tree: " + Word);
    return found;
  };

  std::string line;
  while (std::getline(script, line)) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    auto need = [&](size_t n) {
      if (w.size() < n + 1) throw probe::Error(w[0] + " needs " + std::to_string(n) + " argument(s)");
    };
    const bool my = w.size() > 1 && w[1] == "my";
    if (w[0] == "user") {
      need(1);
      selector.SetUserID(probe::ToInt(w[1], "user"));
      selector.RefreshData();
    } else if (w[0] == "select") {
      need(1);
      select(RowArg(selector, w[1]));
    } else if (w[0] == "add-folder") {
      std::printf("added: %lld\n", (long long)(my ? selector.AddMyFolder() : selector.AddFolder()));
    } else if (w[0] == "add-collection") {
      std::printf("added: %lld\n", (long long)(my ? selector.AddMyCollection() : selector.AddCollection()));
    } else if (w[0] == "add-item") {
      need(1);
      std::printf("added: %lld\n", (long long)selector.AddCollectionItem(node(w[1])));
    } else if (w[0] == "move") {
      need(2);
      std::printf("moved: %d\n", selector.MoveCollection(node(w[1]), node(w[2])) ? 1 : 0);
    } else if (w[0] == "duplicate") {
      need(1);
      select(RowArg(selector, w[1]));
      std::printf("added: %lld\n", (long long)selector.DuplicateSelectedItem());
    } else if (w[0] == "delete") {
      need(1);
      select(RowArg(selector, w[1]));
      boxes.Answer(mrYes);
      std::printf("deleted: %d\n", selector.DoDeleteSelected() ? 1 : 0);
      boxes.Answers.clear();
      selector.RefreshData();
    } else if (w[0] == "reload") {
      selector.RefreshData();
    } else {
      throw probe::Error("unknown command: " + w[0]);
    }
    probe::DrainSelector(selector);
    for (; named < names.Accepted.size(); ++named)
      std::printf("edit: %d %s\n", selector.SelectedIndex(), Utf16ToUtf8(names.Accepted[named]).c_str());
    PrintTree(selector);
    PrintTable(db);
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("librarytree",
                 "DATADIR SCRIPT: user ID, select ROW, add-folder [my], add-collection [my], add-item PARENT, "
                 "move CHILD PARENT, duplicate ROW, delete ROW, reload",
                 LibraryTreeCommand);

}  // namespace zv
