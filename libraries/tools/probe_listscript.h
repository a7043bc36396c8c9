// What the library-list probes share: scripts name rows by id lists
// ("1,3"), print the shown rows as "rows: id title, ...", print each of the
// program's message boxes and click its default button, and click the
// program's remove dialog as the script's "delete" line answers it
// (printing its question and whether its delete box was offered).
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HX.DataSet.h"
#include "HX.MessageDlg.h"
#include "HX.Strings.h"
#include "HXctrl.BaseSelector.h"
#include "probe_library_lists.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_lists.h"
#include "zvprobe_removeboxes.h"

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

// The program's boxes as the list probes print them: each message box
// ("message: TEXT", clicked with its default button) and each remove
// question ("question: TEXT", "offered: yes|no", clicked with the answer
// of the script's "delete" line, else No).
class TListBoxes {
 public:
  TListBoxes() {
    FBoxes.OnShown = [](const TShownBox& Box) { std::printf("message: %s\n", OneLine(Box.Msg).c_str()); };
    FRemoves.OnShown = [this](const TShownRemoveBox& Box) {
      if (OnQuestion) OnQuestion();
      std::printf("question: %s\noffered: %s\n", Utf16ToUtf8(Box.Msg).c_str(), Box.Offered ? "yes" : "no");
    };
    FRemoves.SetStanding(mrNo, false);
  }

  // The answer of the remove questions a step asks: a "delete" line's
  // words, "tick", "yes" or "no" (the default).
  void QueueAnswer(std::istringstream& Words) {
    bool tick = false;
    TModalResult result = mrNo;
    for (std::string word; Words >> word;) {
      if (word == "tick")
        tick = true;
      else if (word == "yes")
        result = mrYes;
      else if (word == "no")
        result = mrNo;
      else
        throw Error("unknown answer " + word);
    }
    FRemoves.Queue(result, tick);
  }
  // After the step: an answer no question took is not kept for the next.
  void ClearAnswers() { FRemoves.ClearQueue(); }
  // Every later question answered Yes or No.
  void AnswerAll(bool Yes) { FRemoves.SetStanding(Yes ? mrYes : mrNo, false); }
  // Called as a remove question shows, before it is printed.
  std::function<void()> OnQuestion;

 private:
  TMessageBoxes FBoxes;
  TRemoveBoxes FRemoves;
};

// The script lines every list shares: rows, search [TEXT], edit ROWID FIELD
// VALUE, delete ROWIDS [tick] yes|no and refresh ROWIDS. False for another
// command.
template <class TSelector>
bool RunSharedListCommand(TSelector& Selector, const std::string& Command, std::istringstream& Words,
                          TListBoxes& Boxes, int32_t SearchFields) {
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
      std::printf("edit: %s\n",
                  Selector.DataSource()->UpdateRowData(data, ToInt(row, "row id")) ? "saved" : "not saved");
    } catch (const std::exception& E) {
      std::printf("edit: failed: %s\n", E.what());
    }
    probe::DrainSelector(Selector);
  } else if (Command == "delete") {
    std::string rows;
    Words >> rows;
    Boxes.QueueAnswer(Words);
    SelectLibraryRows(Selector, Ids(rows));
    const int before = Selector.Count();
    Selector.DeleteSelected();
    probe::DrainSelector(Selector);
    Boxes.ClearAnswers();
    std::printf("count: %d -> %d\n", before, Selector.Count());
    PrintRows(Selector);
  } else if (Command == "refresh") {
    std::string rows;
    Words >> rows;
    SelectLibraryRows(Selector, Ids(rows));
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
