// zvprobe-app drop: the main window's drop rule for one drag source over
// one target item, as the schedule list, the strip, a slide list or a
// ledger asks it; no window is made.
//
//   drop TYPE INTERACTIVE SOURCE [--usage auto|bg|fg] [--ctrl] [--one]
//        [--types LIST] [--slide-list] [--target schedule|strip|slide-list|ledger]
//
// TYPE is the target item's presentation type ("song", "ptSong", "none"
// for no item under the mouse), INTERACTIVE true or false. SOURCE is media,
// song, scripture, presentation, theme, schedule, strip, display (a
// display control showing a presentation), display-empty (one showing
// none), ledger or other. --types lists the carried types (comma
// separated) of the lists that carry their selection; --one says one item
// is selected; --ctrl holds the Ctrl key. The schedule's and the strip's
// own items answer their query as items do: node allowed, key asked for.
// Prints new:, over:, node:.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <sstream>
#include <string>

#include "../../model/tools/probe_names.h"
#include "main.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;
using zv::probe::Error;

namespace {

constexpr const char* kUsage =
    "TYPE INTERACTIVE SOURCE [--usage auto|bg|fg] [--ctrl] [--one] [--types LIST] [--slide-list] "
    "[--target schedule|strip|slide-list|ledger]";

std::string Lower(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return Text;
}

ThxPresentationType TypeOf(const std::string& Word) {
  const std::string word = Lower(Word);
  for (size_t t = 0; t < std::size(probe::kPresentationTypeNames); ++t) {
    const std::string name = Lower(probe::kPresentationTypeNames[t]);
    if (word == name || word == name.substr(2)) return ThxPresentationType(t);
  }
  throw Error("not a presentation type: " + Word);
}

bool BoolOf(const std::string& Word) {
  if (Word == "true" || Word == "1") return true;
  if (Word == "false" || Word == "0") return false;
  throw Error("not true or false: " + Word);
}

ThxDropSourceKind SourceOf(const std::string& Word, bool& HasPresentation) {
  HasPresentation = Word == "display";
  static const std::pair<const char*, ThxDropSourceKind> kinds[] = {
      {"media", dskMedia},       {"song", dskSong},         {"scripture", dskScripture},
      {"presentation", dskPresentation}, {"theme", dskTheme}, {"schedule", dskSchedule},
      {"strip", dskStrip},       {"display", dskDisplay},   {"display-empty", dskDisplay},
      {"ledger", dskLedger},     {"other", dskNone}};
  for (const auto& [name, kind] : kinds)
    if (Word == name) return kind;
  throw Error("not a drag source: " + Word);
}

ThxDropTarget TargetOf(const std::string& Word) {
  if (Word == "schedule") return dtSchedule;
  if (Word == "strip") return dtStrip;
  if (Word == "slide-list") return dtSlideList;
  if (Word == "ledger") return dtLedger;
  throw Error("not a drop target: " + Word);
}

int Drop(const Args& args) {
  if (args.size() < 3) throw Error(std::string("usage: drop ") + kUsage);
  const ThxPresentationType type = TypeOf(args[0]);
  const bool interactive = BoolOf(args[1]);
  ThxDropSource source;
  source.Kind = SourceOf(args[2], source.HasPresentation);
  source.NeedKeyValidation = source.CanDropNode = true;
  ThxDropTarget target = dtSchedule;
  bool ctrl = false;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--usage" && hasValue) {
      const std::string usage = args[++i];
      if (usage == "auto") source.Usage = mutAutomatic;
      else if (usage == "bg") source.Usage = mutBackground;
      else if (usage == "fg") source.Usage = mutForeground;
      else throw Error("not auto, bg or fg: " + usage);
    } else if (arg == "--types" && hasValue) {
      std::istringstream list(args[++i]);
      for (std::string word; std::getline(list, word, ',');)
        if (!word.empty()) source.Types |= PresentationTypeBit(TypeOf(word));
    } else if (arg == "--target" && hasValue) {
      target = TargetOf(args[++i]);
    } else if (arg == "--ctrl") {
      ctrl = true;
    } else if (arg == "--one") {
      source.OneSelected = true;
    } else if (arg == "--slide-list") {
      target = dtSlideList;
    } else {
      throw Error("unknown option " + arg + " (usage: drop " + kUsage + ")");
    }
  }
  const ThxDropAnswer answer = TFormZevarinthalMain::DropAcceptance(source, target, type, interactive, ctrl);
  std::cout << "new: " << (answer.New ? "true" : "false") << "\n";
  std::cout << "over: " << (answer.Over ? "true" : "false") << "\n";
  std::cout << "node: " << (answer.Node ? "true" : "false") << "\n";
  return 0;
}

ZV_PROBE_COMMAND("drop", kUsage, Drop);

}  // namespace
