// What the library-list probes share: scripts name rows by id lists
// ("1,3"), print the shown rows as "rows: id title, ...", print each message
// box and answer it with its default, and answer the remove dialog as the
// script's "delete" line says (printing its question and whether the box
// was offered).
#pragma once

#include <QTimer>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HX.DataSet.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_lists.h"

namespace zv::probe {

// The rest of the line after the words read, without leading blanks.
inline std::string Rest(std::istringstream& Words) {
  std::string rest;
  std::getline(Words, rest);
  const size_t start = rest.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : rest.substr(start);
}

inline std::vector<int64_t> Ids(const std::string& Text) {
  std::vector<int64_t> ids;
  std::istringstream in(Text);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) ids.push_back(ToInt(part, "row id"));
  return ids;
}

inline void PrintRows(ThxBaseSelector& Selector) {
  std::string line = "rows:";
  for (int i = 1; i <= Selector.Count(); ++i) {
    ThxDataSet data;
    if (!Selector.DataSource()->PrepareRowData(i, {u"title"}, data)) continue;
    line += (i > 1 ? ", " : " ") + std::to_string(data.FieldByName(u"rowid")->AsInt64()) + " " +
            Utf16ToUtf8(data.FieldByName(u"title")->AsString());
  }
  std::printf("%s\n", line.c_str());
}

inline void SelectRows(ThxBaseSelector& Selector, const std::vector<int64_t>& Rows) {
  Selector.ClearSelection();
  bool first = true;
  for (int64_t row : Rows) {
    const int index = Selector.DataSource()->GetIndex(row);
    if (index == 0) throw Error("row " + std::to_string(row) + " is not shown");
    if (first) Selector.SetSelectedIndex(index);
    else Selector.SetSelected(index, true);
    first = false;
  }
}

// The program's message boxes are printed ("message: TEXT") and answered
// with their default button; the remove dialog of a collection answers the
// script's "delete" words.
class TScriptedListDialogs {
 public:
  TScriptedListDialogs() {
    FBoxes.OnShown = [](const TShownBox& Box) { std::printf("message: %s\n", OneLine(Box.Msg).c_str()); };
    SetCollectionItemRemoveDlgShowHook([this](TForm_CollectionItemRemoveDlg& Form) {
      std::printf("question: %s\noffered: %s\n", Utf16ToUtf8(Form.Msg()).c_str(),
                  Form.ConfirmDelete() ? "yes" : "no");
      Form.OnShow = [this, &Form, answered = false](ThxForm*) mutable {
        if (std::exchange(answered, true)) return;
        QTimer::singleShot(0, [this, &Form] {
          if (FTick && Form.ConfirmDelete()) Form.CheckBox_WantsDelete->Click();
          for (ThxButton* b : Form.Buttons())
            if (b->ModalResult() == FResult) b->Click();
        });
      };
    });
  }
  ~TScriptedListDialogs() { SetCollectionItemRemoveDlgShowHook(nullptr); }
  TScriptedListDialogs(const TScriptedListDialogs&) = delete;
  TScriptedListDialogs& operator=(const TScriptedListDialogs&) = delete;

  // The answers of a "delete" line's words: "tick", "yes" or "no" (the
  // default).
  void ReadAnswers(std::istringstream& Words) {
    FTick = false;
    FResult = mrNo;
    for (std::string word; Words >> word;) {
      if (word == "tick") FTick = true;
      else if (word == "yes") FResult = mrYes;
      else if (word == "no") FResult = mrNo;
      else throw Error("unknown answer " + word);
    }
  }

 private:
  TMessageBoxes FBoxes;
  bool FTick = false;
  TModalResult FResult = mrNo;
};

// The script lines every list shares: rows, search [TEXT], edit ROWID FIELD
// VALUE, delete ROWIDS [tick] yes|no and refresh ROWIDS. False for another
// command.
template <class TSelector>
bool RunSharedListCommand(TSelector& Selector, const std::string& Command, std::istringstream& Words,
                          TScriptedListDialogs& Dialogs, int32_t SearchFields) {
  if (Command == "rows") {
    PrintRows(Selector);
  } else if (Command == "search") {
    Selector.SetSearchText(Utf8ToUtf16(Rest(Words)), SearchFields);
    probe::DrainSelector(Selector);
    PrintRows(Selector);
  } else if (Command == "edit") {
    std::string row, field;
    Words >> row >> field;
    ThxDataSet data;
    data.AddField(Utf8ToUtf16(field), dtStr);
    data.AddRecord();
    data.GetField(0)->SetAsString(Utf8ToUtf16(Rest(Words)));
    try {
      std::printf("edit: %s\n", Selector.DataSource()->UpdateRowData(data, ToInt(row, "row id")) ? "saved" : "not saved");
    } catch (const std::exception& E) {
      std::printf("edit: failed: %s\n", E.what());
    }
    probe::DrainSelector(Selector);
  } else if (Command == "delete") {
    std::string rows;
    Words >> rows;
    Dialogs.ReadAnswers(Words);
    SelectRows(Selector, Ids(rows));
    const int before = Selector.Count();
    Selector.DeleteSelected();
    probe::DrainSelector(Selector);
    std::printf("count: %d -> %d\n", before, Selector.Count());
    PrintRows(Selector);
  } else if (Command == "refresh") {
    std::string rows;
    Words >> rows;
    SelectRows(Selector, Ids(rows));
    try {
      Selector.RefreshSelected();
      std::printf("refreshed: %s\n", rows.c_str());
    } catch (const std::exception& E) {
      std::printf("refresh: failed: %s\n", E.what());
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace zv::probe
