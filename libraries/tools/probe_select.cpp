// Probe subcommand "select": the song library's list over a stored library
// (zvprobe-storage createdb, then songs-fixture for songs "Row 001" … whose
// row id is their place in title order), 300 by 200 pixels, driven by a
// script of steps; after each step it prints the notices the step caused,
// how often the control and single items were repainted, then the focus,
// the selection, the last range and the anchor. The remove question a
// delete asks is answered No, or Yes after "set deletes-rows 1".
#include "probe_select.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "HX.Canvas.h"
#include "HX.Messages.h"
#include "HX.SysUtils.h"
#include "HXctrl.BaseSelector.h"
#include "probe_listscript.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv::probe {

namespace {

// The table is a function-local static, built on the first call. Registrars run while static
// objects are still being set up, in an order that is not fixed across source files, so a plain
// global vector could be appended to before it was constructed.
std::vector<TSelectStepEntry>& StepTable() {
  static std::vector<TSelectStepEntry> table;
  return table;
}

// Searches in registration order, so if two entries share a name the one registered first wins.
// The pointer goes into the vector itself and stays valid only while nothing more is registered;
// null means there is no such step.
const TSelectStepEntry* FindStep(const std::string& Name) {
  for (const TSelectStepEntry& entry : StepTable())
    if (entry.Name == Name) return &entry;
  return nullptr;
}

// "shift", "ctrl" or "alt" among the words from Index on.
TShiftState ShiftWords(const std::vector<std::string>& Words, size_t Index) {
  // Starts with no keys held, which is also the result when Index lies past the last word. The
  // flags are or-ed together, so order and repeats make no difference, while a word that is none
  // of the three ends the step with an error.
  TShiftState shift = 0;
  for (size_t i = Index; i < Words.size(); ++i) {
    if (Words[i] == "shift")
      shift |= platform::ssShift;
    else if (Words[i] == "ctrl")
      shift |= platform::ssCtrl;
    else if (Words[i] == "alt")
      shift |= platform::ssAlt;
    else
      throw Error("unknown key: " + Words[i]);
  }
  return shift;
}

// "shift+down", "ctrl+a", "page-down", "delete": the Qt key and the keys
// held.
void ParseKey(const std::string& KeyName, int& Key, TShiftState& Shift) {
  static const std::map<std::string, int> keys = {
      {"down", Qt::Key_Down},      {"up", Qt::Key_Up},     {"left", Qt::Key_Left},
      {"right", Qt::Key_Right},    {"home", Qt::Key_Home}, {"end", Qt::Key_End},
      {"page-up", Qt::Key_PageUp}, {"page-down", Qt::Key_PageDown}, {"delete", Qt::Key_Delete},
      {"backspace", Qt::Key_Backspace}};
  Shift = 0;
  std::string rest = KeyName;
  // Peels off one modifier per plus sign. "shift+ctrl+a" adds shift, then ctrl, and leaves "a" in
  // rest. The "key" in the list is only a filler that start index 1 skips.
  for (size_t plus; (plus = rest.find('+')) != std::string::npos; rest = rest.substr(plus + 1))
    Shift |= ShiftWords({"key", rest.substr(0, plus)}, 1);
  // Named keys are tried before single characters. A name ending in a plus, such as "ctrl+",
  // leaves rest empty, matches no branch and ends in the error below.
  if (const auto it = keys.find(rest); it != keys.end()) {
    Key = it->second;
  } else if (rest.size() == 1 && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    // Case is dropped: "a" and "A" both give Key_A, and neither sets shift, which has to be
    // written out as "shift+a". The cast to unsigned char is needed because the character
    // functions are undefined for negative values.
    Key = Qt::Key_A + (std::toupper(static_cast<unsigned char>(rest[0])) - 'A');
  } else if (rest.size() == 1 && std::isdigit(static_cast<unsigned char>(rest[0]))) {
    Key = Qt::Key_0 + (rest[0] - '0');
  } else {
    throw Error("unknown key: " + KeyName);
  }
}

// Takes the whole line of a set step: word 0 is the step, word 1 the setting, word 2 the value.
// Just "0" and "1" are accepted, and further words are ignored.
bool OnOff(const std::vector<std::string>& Words) {
  if (Words.size() < 3 || (Words[2] != "0" && Words[2] != "1")) throw Error("set needs NAME 0|1");
  return Words[2] == "1";
}

void SetStep(TSelectProbe& Probe, const std::vector<std::string>& Words) {
  if (Words.size() < 2) throw Error("set needs NAME 0|1");
  TProbeSongList& s = Probe.Selector;
  const std::string& name = Words[1];
  // Parsed before the name is looked at, so a line with both a bad value and an unknown name
  // reports the value. A setting stays in force for the steps that follow.
  const bool value = OnOff(Words);
  if (name == "multiselect")
    s.SetMultiSelect(value);
  else if (name == "allows-delete")
    s.SetAllowsDelete(value);
  else if (name == "readonly")
    s.SetReadOnly(value);
  else if (name == "backspace-delete")
    s.SetBackSpaceDelete(value);
  else if (name == "select-when-paging")
    s.SetSelectWhenPaging(value);
  else if (name == "deletes-rows")
    Probe.Boxes.AnswerAll(value);
  else
    throw Error("unknown setting: " + name);
}

// Writes the selected rows, counted from 1, as runs: rows 2, 3, 4 and 7 give "2-4,7", and no
// selection gives "-".
std::string Ranges(const ThxBaseSelector& Selector) {
  std::string text;
  const int count = Selector.Count();
  for (int i = 1; i <= count; ++i) {
    if (!Selector.GetSelected(i)) continue;
    int j = i;
    while (j < count && Selector.GetSelected(j + 1)) ++j;
    text += (text.empty() ? "" : ",") + std::to_string(i) + (j > i ? "-" + std::to_string(j) : "");
    // Continues from the end of the run. With rows 2 to 4 selected, i becomes 4 and the loop goes
    // on at 5, which the inner loop already found unselected, or which lies past the end.
    i = j;
  }
  return text.empty() ? "-" : text;
}

// Splits at runs of white space, so no word is empty and no argument can hold a space: "type ab
// cd" passes "ab" and "cd" as separate words.
std::vector<std::string> Words(const std::string& Line) {
  std::istringstream in(Line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Prints what the step left behind, then empties Events and Lines so that the next step reports
// only its own. Repaint events are counted instead of printed; the others keep the order in which
// they came.
void PrintStep(TSelectProbe& Probe, int ItemRepaintsBefore) {
  TProbeSongList& s = Probe.Selector;
  int repaints = 0;
  for (const std::string& event : s.Events) {
    if (event == "repaint")
      ++repaints;
    else
      std::printf("%s\n", event.c_str());
  }
  s.Events.clear();
  for (const std::string& line : Probe.Lines) std::printf("%s\n", line.c_str());
  Probe.Lines.clear();
  std::printf("repaints: %d\n", repaints);
  // ItemRepaints is a running total that is not reset here, hence the difference: 12 before the
  // step and 15 after it print 3.
  std::printf("item_repaints: %d\n", s.ItemRepaints - ItemRepaintsBefore);
  std::printf("focus: %d\n", s.SelectedIndex());
  std::printf("selection: %s\n", Ranges(s).c_str());
  std::printf("range: %d-%d\n", s.LastSelectStart(), s.LastSelectEnd());
  std::printf("anchor: %d\n", s.LastShiftSelect());
  std::printf("scroll: %d\n", s.LastVScrollPos());
}

int SelectCommand(const Args& args) {
  const char* usage = "select DATADIR SCRIPT";
  NeedArgs(args, 2, usage);
  std::ifstream script(args[1]);
  // Checked before the program and the list are set up, so an unreadable script fails without the
  // library being opened.
  if (!script) throw Error("cannot read " + args[1]);

  probe::TProgram program;
  TListBoxes boxes;
  TProbeSongList selector(nullptr);
  selector.SetBounds(0, 0, 300, 200);
  selector.Open(args[0]);
  boxes.OnQuestion = [&] { selector.NoteDeleteAsked(); };

  TSelectProbe probe{selector, boxes, {}};
  for (std::string line; std::getline(script, line);) {
    const std::vector<std::string> words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    const TSelectStepEntry* step = FindStep(words[0]);
    // An unknown step ends the whole run, not just its line; the output of the steps before it has
    // already been written.
    if (!step) throw Error("unknown step: " + words[0]);
    std::printf("> %s\n", line.c_str());
    // Taken before the step runs, so item repaints caused by the step and by the draining after it
    // both count towards it.
    const int itemRepaints = selector.ItemRepaints;
    step->Run(probe, words);
    // Has to come before PrintStep, so that whatever the draining triggers is reported under this
    // step and not the next. The local variable probe does not hide the namespace, as a name
    // before "::" is never looked up as a variable.
    probe::DrainSelector(selector);
    PrintStep(probe, itemRepaints);
  }
  return 0;
}

// Flushes after each line, because output to a pipe is otherwise held back in a buffer and a
// process driving the live window would not see "ready" in time.
void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

// The song list in a window of its own with the focus, for real keys: every
// selection notice and delete is printed; Escape prints the end state and
// quits. Deleting is allowed with --allows-delete only, and the remove
// question answered Yes with --deletes-rows (else No).
int SelectLiveCommand(const Args& args) {
  const char* usage = "select-live DATADIR [--timeout MS] [--allows-delete] [--deletes-rows]";
  NeedArgs(args, 1, usage);
  int timeout = 10000;
  bool allowsDelete = false, deletesRows = false;
  for (size_t i = 1; i < args.size(); ++i) {
    // A "--timeout" without a value after it fails this test and falls through to the unknown
    // argument error.
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = int(ToIntIn(args[++i], "timeout", 1, 600000));
    else if (args[i] == "--allows-delete")
      allowsDelete = true;
    else if (args[i] == "--deletes-rows")
      deletesRows = true;
    else
      throw Error("unknown argument: " + args[i]);
  }
  probe::TProgram program;
  TListBoxes boxes;
  boxes.AnswerAll(deletesRows);
  ThxWinControl host(nullptr);
  host.SetBounds(0, 0, 320, 220);
  TProbeSongList selector(&host);
  selector.SetParent(&host);
  selector.SetBounds(10, 10, 300, 200);
  selector.SetTabStop(true);
  selector.SetAllowsDelete(allowsDelete);
  selector.Open(args[0]);
  boxes.OnQuestion = [&] { selector.NoteDeleteAsked(); };
  // Prints the collected delete events first, then one line with the state, so a deletion appears
  // ahead of the report that follows it. Other events are dropped, and clearing the list keeps a
  // deletion from being printed twice.
  auto report = [&](const std::string& What) {
    for (const std::string& event : selector.Events)
      if (event.rfind("delete: ", 0) == 0) Say(event);
    selector.Events.clear();
    Say(What + ": focus=" + std::to_string(selector.SelectedIndex()) + " selection=" + Ranges(selector) +
        " count=" + std::to_string(selector.Count()));
  };
  selector.OnSelChange = [&](ThxComponent*) { report("selchange"); };
  selector.OnKeyDown = [&](ThxWinControl*, uint16_t& Key, TShiftState) {
    if (Key != platform::VK_ESCAPE) return;
    // Zero marks the key as handled. Other keys return above unchanged and go on to the list.
    Key = 0;
    // A zero timer runs once control is back in the event loop, so draining and quitting do not
    // happen inside the list's own key handling.
    QTimer::singleShot(0, [&] {
      probe::DrainSelector(selector);
      report("end");
      QCoreApplication::exit(0);
    });
  };
  host.Show();
  selector.SetFocus();
  // Ends the run with "timeout" alone, without the end report. It counts from here, so a value
  // below 300 quits before the "ready" line comes.
  QTimer::singleShot(timeout, [] {
    Say("timeout");
    QCoreApplication::exit(0);
  });
  // Repeats activation and focus once the window has had time to appear, then gives the list's top
  // left corner in screen coordinates.
  QTimer::singleShot(300, [&] {
    host.Widget()->activateWindow();
    selector.SetFocus();
    const QPoint p = selector.Widget()->mapToGlobal(QPoint(0, 0));
    Say("ready: " + std::to_string(p.x()) + " " + std::to_string(p.y()));
  });
  // The callbacks capture locals by reference, which holds because this call blocks until the
  // program quits. Escape and the timeout both lead to result 0, so only the last line printed
  // tells them apart.
  QCoreApplication::exec();
  return 0;
}

}  // namespace

TSelectStepRegistrar::TSelectStepRegistrar(const char* Name, const char* Help, TSelectStep Run) {
  StepTable().push_back({Name, Help, std::move(Run)});
}

const std::vector<TSelectStepEntry>& SelectSteps() { return StepTable(); }

// The upper bound is the row count at the time of the call, so it shrinks as a script deletes
// rows; on an empty list no number is valid.
int ItemWord(const TSelectProbe& Probe, const std::vector<std::string>& Words) {
  if (Words.size() < 2) throw Error(Words[0] + " needs an item");
  return int(ToIntIn(Words[1], "item", 1, Probe.Selector.Count()));
}

ZV_SELECT_STEP("key", "KEY: a key with shift+, ctrl+ or alt+ (down, up, left, right, home, end, page-up, "
                      "page-down, delete, backspace, a letter)",
               [](TSelectProbe& Probe, const std::vector<std::string>& W) {
                 if (W.size() < 2) throw Error("key needs KEY");
                 int key = 0;
                 TShiftState shift = 0;
                 ParseKey(W[1], key, shift);
                 Probe.Selector.PressKey(key, shift);
               });
ZV_SELECT_STEP("select", "I [shift] [ctrl]: selects item I as a click with those keys would, after the press",
               [](TSelectProbe& Probe, const std::vector<std::string>& W) {
                 Probe.Selector.SetMultiSelectIndex(ItemWord(Probe, W), ShiftWords(W, 2), false, false);
               });
ZV_SELECT_STEP("page-down", "[shift]", [](TSelectProbe& Probe, const std::vector<std::string>& W) {
  Probe.Selector.PageDown(ShiftWords(W, 1));
});
ZV_SELECT_STEP("page-up", "[shift]", [](TSelectProbe& Probe, const std::vector<std::string>& W) {
  Probe.Selector.PageUp(ShiftWords(W, 1));
});
ZV_SELECT_STEP("type", "TEXT: the characters as typed (quick locate)",
               [](TSelectProbe& Probe, const std::vector<std::string>& W) {
                 if (W.size() < 2) throw Error("type needs TEXT");
                 // Goes by UTF-16 units, so a character outside the basic plane arrives as two
                 // calls.
                 for (char16_t c : Utf8ToUtf16(W[1])) Probe.Selector.TypeChar(c);
                 Probe.Lines.push_back("locate: " + Utf16ToUtf8(Probe.Selector.QuickLocateString()));
               });
ZV_SELECT_STEP("locate-timeout", ": the quick-locate timer fires",
               [](TSelectProbe& Probe, const std::vector<std::string>&) {
                 // Delivers the timer message directly, so a script need not wait for real time to
                 // pass.
                 Probe.Selector.Perform(WM_TIMER, kSelectorQuickLocateTimer);
                 Probe.Lines.push_back("locate: " + Utf16ToUtf8(Probe.Selector.QuickLocateString()));
               });
ZV_SELECT_STEP("where", ": prints the SQL condition of the selected rows",
               [](TSelectProbe& Probe, const std::vector<std::string>&) {
                 Probe.Lines.push_back("where: " + Utf16ToUtf8(Probe.Selector.GetSelectedWhereSQL()));
               });
ZV_SELECT_STEP("select-all", "", [](TSelectProbe& Probe, const std::vector<std::string>&) {
  Probe.Selector.SelectAll();
});
ZV_SELECT_STEP("clear", "", [](TSelectProbe& Probe, const std::vector<std::string>&) {
  Probe.Selector.ClearSelection();
});
ZV_SELECT_STEP("wheel", "DELTA: a wheel turn (120 a notch, up positive)",
               [](TSelectProbe& Probe, const std::vector<std::string>& W) {
                 if (W.size() < 2) throw Error("wheel needs a delta");
                 // A wheel message carries 16 bits of it.
                 const int delta = int(ToIntIn(W[1], "delta", INT16_MIN, INT16_MAX));
                 // The delta travels in the upper 16 bits, and the zero lower half means no keys
                 // held. Going through uint16_t keeps a negative delta from spreading its sign:
                 // -120 becomes 0xFF88, then 0xFF880000.
                 Probe.Selector.Perform(WM_MOUSEWHEEL, WPARAM(uint16_t(int16_t(delta))) << 16, 0);
               });
ZV_SELECT_STEP("set",
               "NAME 0|1: multiselect, allows-delete, readonly, backspace-delete, select-when-paging, "
               "deletes-rows",
               SetStep);

// SelectCommand and SelectLiveCommand sit in the unnamed namespace and cannot be named from other
// source files; these two forwarders can.
int SelectCommandEntry(const Args& args) { return SelectCommand(args); }
int SelectLiveCommandEntry(const Args& args) { return SelectLiveCommand(args); }

ZV_PROBE_COMMAND("select-live",
                 "DATADIR [--timeout MS] [--allows-delete] [--deletes-rows]: the selector on the screen with the focus, "
                 "printing each selection notice and delete; Escape ends",
                 SelectLiveCommandEntry);

ZV_PROBE_COMMAND("select",
                 "DATADIR SCRIPT: steps key KEY, select I [shift] [ctrl], page-down, page-up, type TEXT, "
                 "locate-timeout, where, select-all, clear, wheel DELTA, set NAME 0|1 (and those other probe "
                 "sources add)",
                 SelectCommandEntry);

}  // namespace zv::probe
