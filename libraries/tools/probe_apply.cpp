// Probe subcommand "apply": drives a selector control over JSON rows with a
// script and prints, after each script line, what happened in order (the
// requests sent to the data source, applied buffers, repaints, selection
// notices), then the selection and the first visible item.
#include <QImage>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "HX.Canvas.h"
#include "HX.SelectorTestControl.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

// Row ids run on from First: DefaultRows(31, 5) gives 31 to 35, titled "Row 31" to "Row 35".
nlohmann::json DefaultRows(int64_t First, int Count) {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < Count; ++i)
    rows.push_back({{"rowid", First + i}, {"title", "Row " + std::to_string(First + i)}});
  return rows;
}

// Clearing after printing makes each flush show only what happened since the one before.
void Flush(test::TTestSelector& Selector) {
  for (const std::string& event : Selector.Events) std::printf("%s\n", event.c_str());
  Selector.Events.clear();
}

// The image is thrown away; a paint matters here for the events it leaves in the selector.
void PaintOnce(test::TTestSelector& Selector) {
  QImage image(Selector.Width(), Selector.Height(), QImage::Format_ARGB32_Premultiplied);
  ThxCanvas canvas(image);
  Selector.Paint(canvas);
}

int ApplyCommand(const probe::Args& args) {
  const char* usage = "apply SCRIPT [--data ROWS.json]";
  probe::NeedArgs(args, 1, usage);
  // The built-in collections use separate row ids, 11 to 20 and 31 to 35, so an id in the output
  // tells which collection it came from. A --data file replaces this document as a whole.
  nlohmann::json document = {{"collections", {{"1", DefaultRows(11, 10)}, {"2", DefaultRows(31, 5)}}}};
  for (size_t i = 1; i < args.size(); ++i) {
    // A --data with nothing after it fails this test and is reported as an unknown argument.
    if (args[i] == "--data" && i + 1 < args.size()) {
      std::ifstream in(args[++i]);
      if (!in) throw probe::Error("cannot read " + args[i]);
      try {
        document = nlohmann::json::parse(in);
      } catch (const std::exception& e) {
        throw probe::Error(std::string("bad data: ") + e.what());
      }
    } else {
      throw probe::Error("unknown argument: " + args[i]);
    }
  }
  std::ifstream script(args[0]);
  if (!script) throw probe::Error("cannot read " + args[0]);

  probe::TProgram program;
  test::TTestSelector selector(nullptr, document);
  selector.SetBounds(0, 0, 300, 100);
  test::ShowTestCollection(selector, 1);

  std::string line;
  while (std::getline(script, line)) {
    std::istringstream words(line);
    std::string command;
    // Blank lines and lines whose first word starts with # are skipped without an echo; the
    // extraction comes first, so command[0] is read only from a non-empty word.
    if (!(words >> command) || command[0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    long long value = 0;
    // The number is optional at this point: commands without one ignore it, the others call need,
    // which ends the whole run when it is missing.
    const bool hasValue = bool(words >> value);
    auto need = [&] {
      if (!hasValue) throw probe::Error(command + " needs a number");
    };
    if (command == "lock") {
      selector.BeginUpdate();
    } else if (command == "unlock") {
      selector.EndUpdate();
    } else if (command == "refresh") {
      selector.RefreshData();
    } else if (command == "deliver") {
      probe::DrainSelector(selector);
    } else if (command == "collection") {
      need();
      selector.SetCollectionID(value);
      selector.RefreshCollection();
    } else if (command == "select") {
      need();
      // select and scroll take a position in the list, unreadable and readable a row id.
      selector.SetSelectedIndex(int(value));
    } else if (command == "scroll") {
      need();
      selector.ScrollIntoViewTop(int(value));
    } else if (command == "unreadable") {
      need();
      selector.Source()->SetUnreadable(value, true);
    } else if (command == "readable") {
      need();
      selector.Source()->SetUnreadable(value, false);
    } else if (command == "paint") {
      PaintOnce(selector);
    } else {
      throw probe::Error("unknown command: " + command);
    }
    // Flushed per line, so the events stand under the command that caused them.
    Flush(selector);
  }
  // What is still on its way arrives, and the control paints once more.
  std::printf("> end\n");
  // Delivered before painting, so this last paint works on the arrived rows; the state below is
  // read after both.
  probe::DrainSelector(selector);
  PaintOnce(selector);
  Flush(selector);
  std::printf("count: %d\n", selector.Count());
  std::printf("selection: %s\n", probe::SelectionText(selector).c_str());
  std::printf("scroll_index: %d\n", selector.ScrollIndex());
  std::printf("locked: %d\n", selector.LockCount());
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("apply",
                 "SCRIPT [--data ROWS.json]: lock, unlock, refresh, deliver, collection ID, select I, scroll I, "
                 "unreadable ROW, readable ROW, paint",
                 ApplyCommand);

}  // namespace zv
