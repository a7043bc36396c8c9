// Probe subcommands of the selector data: outline trees and smart
// collections. (A data source's refresh passes are tested in the process,
// over a loader the tests hold: datasource_test.cpp.)
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "HXctrl.BaseSelector.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Drives two kinds of selector data from the command line and prints the outcome as text. The tree
// command replays a script, read as one word list a line, against a root node that lives across
// the lines, with TLabels translating between script names and row ids. The collection command
// applies its options in the order given, then loads one collection from a data folder and prints
// the resulting ids. Both stop at the first bad input by throwing probe::Error.
std::vector<std::vector<std::string>> ReadScript(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw probe::Error("cannot read " + file);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Blank lines and lines whose first word starts with # are dropped, so callers can read w[0]
    // without a check. A # later in a line is an ordinary word.
    if (!w.empty() && w[0][0] != '#') lines.push_back(std::move(w));
  }
  return lines;
}

// The count includes the command word itself: "add" with a parent and a row needs 3.
void Need(const std::vector<std::string>& w, size_t n) {
  if (w.size() < n) throw probe::Error("too few words: " + w[0]);
}

// Empty parts are left out, so ",1,,2," gives "1" and "2", and an empty text gives an empty list.
std::vector<std::string> Split(const std::string& text, char delimiter) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, delimiter);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

std::vector<int64_t> IdList(const std::string& text) {
  std::vector<int64_t> ids;
  for (const std::string& part : Split(text, ',')) ids.push_back(probe::ToInt(part, "row id"));
  return ids;
}

// The ids are stored unsigned; the cast back to signed lets a negative row id print as typed, -1
// instead of 18446744073709551615.
std::string Join(const std::vector<uint64_t>& ids) {
  std::string text;
  for (uint64_t id : ids) text += (text.empty() ? "" : " ") + std::to_string(int64_t(id));
  return text;
}

// ---------------------------------------------------------------------------
// tree

// Rows are named by labels; a numeric label is its own row id.
class TLabels {
 public:
  // The first use of a label fixes its id, and later uses return the same one. Invented ids start
  // at 1000000000 plus the number of labels known so far, numeric ones included: the labels a, 5,
  // b in that order get 1000000000, 5 and 1000000002. A numeric label in that range could meet an
  // invented id.
  int64_t Id(const std::string& label) {
    if (const auto it = FIds.find(label); it != FIds.end()) return it->second;
    const bool numeric = !label.empty() && label.find_first_not_of("-0123456789") == std::string::npos;
    const int64_t id = numeric ? probe::ToInt(label, "row id") : 1000000000 + int64_t(FIds.size());
    FIds[label] = id;
    FLabels[id] = label;
    return id;
  }
  // An id that never had a label prints as its number, so rows the tree code brings in itself can
  // still be shown.
  std::string Label(int64_t id) const {
    const auto it = FLabels.find(id);
    return it == FLabels.end() ? std::to_string(id) : it->second;
  }

 private:
  std::map<std::string, int64_t> FIds;
  std::map<int64_t, std::string> FLabels;
};

// "expanded" is a state of the node and not an option bit, so it goes out through the second
// parameter. It is only ever set to true here; the caller has to start it at false.
ThxSelectorNodeOptions NodeOptions(const std::string& text, bool& expanded) {
  static const std::map<std::string, ThxSelectorNodeOptions> kNames = {{"always-expanded", snoAlwaysExpanded},
                                                                       {"show-button", snoAlwaysShowButton},
                                                                       {"hide-button", snoAlwaysHideButton},
                                                                       {"tight", snoTight},
                                                                       {"not-selectable", snoNotSelectable}};
  ThxSelectorNodeOptions options = 0;
  for (const std::string& name : Split(text, ',')) {
    if (name == "expanded") {
      expanded = true;
      continue;
    }
    const auto it = kNames.find(name);
    if (it == kNames.end()) throw probe::Error("unknown node option: " + name);
    options |= it->second;
  }
  return options;
}

// Walks the visible indexes from 0; the same index serves both the node and its depth.
void PrintTree(const ThxSelectorRootNode& root, const TLabels& labels) {
  std::printf("visible: %d\ncount: %d\nmax_depth: %d\n", root.VisibleCount(), root.Count(), root.MaxDepth());
  for (int i = 0; i < root.VisibleCount(); ++i)
    std::printf("  %s depth %d\n", labels.Label(root.GetNodeAtIndex(i)->RowID()).c_str(),
                root.GetItemDepth(i));
}

// The same rows without their flags, as a reload gives them.
void CopyShape(const ThxSelectorNode& from, ThxSelectorNode& to) {
  // A work list replaces recursion, so a deep tree does not use up the call stack. Branches are
  // handled last to first, yet siblings keep their order because all children of a node are added
  // in one pass.
  std::vector<std::pair<const ThxSelectorNode*, ThxSelectorNode*>> work{{&from, &to}};
  while (!work.empty()) {
    auto [source, target] = work.back();
    work.pop_back();
    for (int i = 0; i < source->ChildCount(); ++i) {
      ThxSelectorNode* child = target->AddChild(source->Children(i)->RowID());
      // Options are copied here, the expanded state is not; after a reload that has to come from
      // AssignFlags.
      child->SetOptions(source->Children(i)->Options());
      work.push_back({source->Children(i), child});
    }
  }
}

int TreeCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "SCRIPT");
  TLabels labels;
  auto root = std::make_unique<ThxSelectorRootNode>();
  // Captures root by reference, so after a reload it searches the new tree. The label "-" stands
  // for the root itself and is caught before TLabels would take it for a number.
  auto find = [&](const std::string& label) -> ThxSelectorNode* {
    if (label == "-") return root.get();
    ThxSelectorNode* node = root->FindNode(labels.Id(label));
    if (!node) throw probe::Error("no row " + label);
    return node;
  };
  for (const auto& w : ReadScript(args[0])) {
    const std::string& op = w[0];
    // Adding prints nothing, neither an echo nor the tree. The parent must already exist, so a
    // script lists parents before their children.
    if (op == "add") {
      Need(w, 3);
      bool expanded = false;
      const ThxSelectorNodeOptions options = w.size() > 3 ? NodeOptions(w[3], expanded) : 0;
      ThxSelectorNode* parent = find(w[1]);
      auto node = std::make_unique<ThxSelectorNode>(labels.Id(w[2]));
      node->SetOptions(options);
      node->SetExpanded(expanded);
      // Ownership moves to the parent; node is empty afterwards.
      parent->AddChild(std::move(node));
      continue;
    }
    std::printf("> %s\n", op.c_str());
    if (op == "begin") {
      root->BeginUpdate();
      continue;
    } else if (op == "end") {
      root->EndUpdate();
    } else if (op == "expand" || op == "collapse") {
      Need(w, 2);
      const bool recursive = w.size() > 2 && w[2] == "recursive";
      // The first argument is true for collapse and false for expand. The line reports the call's
      // own result, before the tree is printed.
      std::printf("changed: %s\n",
                  find(w[1])->ExpandCollapse(op == "collapse", recursive) ? "true" : "false");
      root->DimsChanged();
    } else if (op == "candidates") {
      Need(w, 2);
      std::string text;
      // Goes through labels.Id and not find, so a row that is not in the tree is passed on instead
      // of being refused.
      for (int64_t id : root->CreateListForSelection(labels.Id(w[1]))) text += " " + labels.Label(id);
      std::printf("candidates:%s\n", text.c_str());
      continue;
    } else if (op == "reload") {
      // Imitates a data refresh: a new tree of the same rows is built inside one update, then
      // takes over the flags of the old one. The old root must live until AssignFlags has read it,
      // so it is replaced last.
      auto fresh = std::make_unique<ThxSelectorRootNode>();
      fresh->BeginUpdate();
      CopyShape(*root, *fresh);
      fresh->EndUpdate();
      fresh->AssignFlags(*root);
      root = std::move(fresh);
    } else if (op == "consts") {
      Need(w, 2);
      // The number is checked against the first and last accepted resource types before the cast,
      // so the enum gets no value outside them.
      const ThxLibrarySelectorRowIDConsts c = LibrarySelectorRowIDConsts(
          ThxLibraryResourceType(probe::ToIntIn(w[1], "resource type", lrtNone, lrtScriptureDownloads)));
      std::printf(
          "RowIDLibrary: %d\nRowIDCollections: %d\nRowIDMyCollections: %d\nRowIDOnline: %d\n"
          "RowIDFirstLibraryItem: %d\nRowIDMisc: %d\n",
          c.RowIDLibrary, c.RowIDCollections, c.RowIDMyCollections, c.RowIDOnline, c.RowIDFirstLibraryItem,
          c.RowIDMisc);
      continue;
    } else if (op != "print") {
      throw probe::Error("unknown tree line: " + op);
    }
    // Reached by print, end, expand, collapse and reload; the other commands have left the loop
    // body with continue.
    PrintTree(*root, labels);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// collection

int CollectionCommand(const probe::Args& args) {
  // Options take effect while they are parsed, so their order counts: SQL given before an
  // --include has already run when the ids are added, and the load at the end sees both.
  probe::NeedArgs(args, 2, "DIR ID [--exec SQL] [--ctx all|inc|exc] [--include|--exclude IDS]");
  ThxSQLite3Dependecies::CheckForErrors();
  const TzvFolderLibraryFiles files(args[0]);
  const int64_t id = probe::ToInt(args[1], "collection id");
  ThxCollectionLoadContext ctx = clcAll;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--ctx" && i + 1 < args.size()) {
      const std::string& c = args[++i];
      ctx = c == "inc"   ? clcInclusions
            : c == "exc" ? clcExclusions
            : c == "all" ? clcAll
                         : throw probe::Error("bad --ctx: " + c);
    } else if (args[i] == "--exec" && i + 1 < args.size()) {
      // A test tool: SQL run on the collections database first, through a
      // connection that knows the database's collation.
      ThxSQLDB db(files.GetDataPath() + DatabaseFileName(ldbCollections), u"");
      // The connection belongs to this branch alone and is gone before the next option or the load
      // opens its own.
      db.ExecSQL(Utf8ToUtf16(args[++i]));
    } else if ((args[i] == "--include" || args[i] == "--exclude") && i + 1 < args.size()) {
      ThxInt64List ids;
      // Negative ids pass through the unsigned list unchanged in their bits, and Join turns them
      // back.
      for (int64_t v : IdList(args[i + 1])) ids.Add(uint64_t(v));
      if (args[i] == "--include")
        ThxCollectionLoader::IncludeCollectionIds(ids, nullptr, lrtSongs, files.GetDataPath(), id);
      else
        ThxCollectionLoader::ExcludeCollectionIds(ids, nullptr, lrtSongs, files.GetDataPath(), id);
      // Skips the two dashes, giving for example "include: 3,7". The index moves on only after
      // this line, because args[i] is still needed to tell the two options apart.
      std::printf("%s: %s\n", args[i].c_str() + 2, args[i + 1].c_str());
      ++i;
    } else {
      throw probe::Error("unknown option: " + args[i]);
    }
  }
  // Rules run against the folder's song library.
  std::u16string table, uid;
  // A missing library is no error yet: the result is tested only when rules are run, so a
  // collection without rules can load from a folder that has no songs.
  std::unique_ptr<ThxSQLDB> songs = TzvDatabase::OpenFileTypeDB(files.GetDataPath(), 6, false, table, uid);
  // Handed to the loader as its way to evaluate rules. It works on the songs connection and table
  // opened above and prints the SQL it ran, which therefore comes before the "ids:" line.
  auto rules = [&](ThxThread*, ThxDataSourceData&, ThxDataSet& details, ThxDataSet& conditions,
                   ThxInt64List& results) {
    if (!songs) throw probe::Error("no song library in " + args[0]);
    const std::u16string sql = LoadRuleResults(*songs, table, details, conditions, results);
    std::printf("rule_sql: %s\n", Utf16ToUtf8(sql).c_str());
  };
  ThxDataSourceData data(nullptr, false);
  // The collection id and the context have to be in data before the load, which reads its request
  // from there and leaves its result in CollectionIDs.
  data.CollectionID = id;
  data.SetLoadContext(ctx);
  ThxCollectionLoader::LoadCollectionResults(nullptr, files.GetDataPath(), rules, data);
  std::printf("ids: %s\n", Join(data.CollectionIDs()->ToVector()).c_str());
  return 0;
}

ZV_PROBE_COMMAND("tree",
                 "SCRIPT (add PARENT|- ROW [OPTS], begin, end, expand|collapse ROW [recursive], "
                 "candidates ROW, reload, print, consts TYPE)",
                 TreeCommand);
ZV_PROBE_COMMAND("collection", "DIR ID [--exec SQL] [--ctx all|inc|exc] [--include|--exclude IDS]",
                 CollectionCommand);

}  // namespace
}  // namespace zv
