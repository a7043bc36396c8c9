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

#include "../../storage/tools/probe_loader_services.h"
#include "HX.DataSet.h"
#include "HX.MessageDlg.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "zvprobe.h"

namespace zv {
namespace {

constexpr int32_t kAllSongFields = 1 | 2 | 4 | 8 | 64 | 128;

// Message boxes are printed and answered with their default.
class TPrintedMessages : public IhxMessageDlg {
 public:
  TModalResult hxMessageDlgEx(const std::u16string&, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult DefaultResult) override {
    std::string text = Utf16ToUtf8(Msg);
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::printf("message: %s\n", text.c_str());
    return DefaultResult;
  }
};

std::string Rest(std::istringstream& Words) {
  std::string rest;
  std::getline(Words, rest);
  const size_t start = rest.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : rest.substr(start);
}

std::vector<int64_t> Ids(const std::string& Text) {
  std::vector<int64_t> ids;
  std::istringstream in(Text);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) ids.push_back(probe::ToInt(part, "row id"));
  return ids;
}

void PrintRows(ThxSongSelector& Selector) {
  std::string line = "rows:";
  for (int i = 1; i <= Selector.Count(); ++i) {
    ThxDataSet data;
    if (!Selector.DataSource()->PrepareRowData(i, {u"title"}, data)) continue;
    line += (i > 1 ? ", " : " ") + std::to_string(data.FieldByName(u"rowid")->AsInt64()) + " " +
            Utf16ToUtf8(data.FieldByName(u"title")->AsString());
  }
  std::printf("%s\n", line.c_str());
}

void SelectRows(ThxSongSelector& Selector, const std::vector<int64_t>& Rows) {
  Selector.ClearSelection();
  bool first = true;
  for (int64_t row : Rows) {
    const int index = Selector.DataSource()->GetIndex(row);
    if (index == 0) throw probe::Error("row " + std::to_string(row) + " is not shown");
    if (first) Selector.SetSelectedIndex(index);
    else Selector.SetSelected(index, true);
    first = false;
  }
}

int SongsCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "songs DATADIR SCRIPT");
  std::ifstream script(args[1]);
  if (!script) throw probe::Error("cannot read " + args[1]);
  probe::TLoaderServices services(ptSongTheme, false);
  test::TSelectorProbeApp app;
  auto messages = std::make_shared<TPrintedMessages>();
  ThxMessageDlg::RegisterDefaultCreateMethod([messages] { return messages; });
  struct TAnswer {
    bool Tick = false;
    TModalResult Result = mrNo;
  } answer;
  SetCollectionItemRemoveDlgShowHook([&answer](TForm_CollectionItemRemoveDlg& Form) {
    std::printf("question: %s\noffered: %s\n", Utf16ToUtf8(Form.Msg()).c_str(), Form.ConfirmDelete() ? "yes" : "no");
    Form.OnShow = [&answer, &Form, answered = false](ThxForm*) mutable {
      if (std::exchange(answered, true)) return;
      QTimer::singleShot(0, [&answer, &Form] {
        if (answer.Tick && Form.ConfirmDelete()) Form.CheckBox_WantsDelete->Click();
        for (ThxButton* b : Form.Buttons())
          if (b->ModalResult() == answer.Result) b->Click();
      });
    };
  });
  struct TCleanUp {
    ~TCleanUp() {
      SetCollectionItemRemoveDlgShowHook(nullptr);
      ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
    }
  } clean_up;

  ThxSongSelector selector(nullptr);
  selector.SetBounds(0, 0, 400, 300);
  selector.SetLibraryID(1);
  selector.HandleNeeded();
  selector.SetDataPath(args[0]);
  if (!selector.DataSourceSong()) throw probe::Error("no song library in " + args[0]);
  test::DrainSelector(selector);

  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command) || command[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    if (command == "rows") {
      PrintRows(selector);
    } else if (command == "library" || command == "collection") {
      std::string id, context;
      words >> id >> context;
      selector.SetLibraryID(command == "library" ? 1 : -1);
      selector.SetCollectionID(command == "library" ? -1 : probe::ToInt(id, "collection id"));
      selector.SetCollectionLoadCtx(context == "inc" ? clcInclusions : context == "exc" ? clcExclusions : clcAll);
      selector.RefreshCollection();
      test::DrainSelector(selector);
      PrintRows(selector);
    } else if (command == "search") {
      selector.SetSearchText(Utf8ToUtf16(Rest(words)), kAllSongFields);
      test::DrainSelector(selector);
      PrintRows(selector);
    } else if (command == "sort") {
      std::string field, order;
      words >> field >> order;
      selector.DataSource()->SetSortField(Utf8ToUtf16(field));
      selector.DataSource()->SetSortOrder(order == "desc" ? soDescending : soAscending);
      selector.RefreshSort();
      test::DrainSelector(selector);
      PrintRows(selector);
    } else if (command == "locate") {
      std::u16string text = Utf8ToUtf16(Rest(words));
      const bool found = selector.DataSourceSong()->LocateValue(text);
      std::printf("locate: %s %s %d\n", found ? "true" : "false", Utf16ToUtf8(text).c_str(), selector.SelectedIndex());
    } else if (command == "edit") {
      std::string row, field;
      words >> row >> field;
      ThxDataSet data;
      data.AddField(Utf8ToUtf16(field), dtStr);
      data.AddRecord();
      data.GetField(0)->SetAsString(Utf8ToUtf16(Rest(words)));
      try {
        std::printf("edit: %s\n",
                    selector.DataSource()->UpdateRowData(data, probe::ToInt(row, "row id")) ? "saved" : "not saved");
      } catch (const std::exception& E) {
        std::printf("edit: failed: %s\n", E.what());
      }
      test::DrainSelector(selector);
    } else if (command == "delete") {
      std::string rows, word;
      words >> rows;
      answer = {};
      while (words >> word) {
        if (word == "tick") answer.Tick = true;
        else if (word == "yes") answer.Result = mrYes;
        else if (word == "no") answer.Result = mrNo;
        else throw probe::Error("unknown answer " + word);
      }
      SelectRows(selector, Ids(rows));
      const int before = selector.Count();
      selector.DeleteSelected();
      test::DrainSelector(selector);
      std::printf("count: %d -> %d\n", before, selector.Count());
      PrintRows(selector);
    } else if (command == "refresh") {
      std::string rows;
      words >> rows;
      SelectRows(selector, Ids(rows));
      try {
        selector.RefreshSelected();
        std::printf("refreshed: %s\n", rows.c_str());
      } catch (const std::exception& E) {
        std::printf("refresh: failed: %s\n", E.what());
      }
    } else {
      throw probe::Error("unknown command " + command);
    }
  }
  return 0;
}

ZV_PROBE_COMMAND("songs", "DATADIR SCRIPT", SongsCommand);

}  // namespace
}  // namespace zv
