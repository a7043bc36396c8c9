// Probe subcommands for settings files and the undo stack.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "HX.PropertySet.h"
#include "HX.UndoStack.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Writes a small sample file, or reads one and prints its fields as sorted lines, nested sets
// included.
int IniCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "ini write|read FILE");
  if (args[0] == "write") {
    ThxPropertySet set;
    set.Field(u"Volume", true, dtInt)->SetAsInteger(5);
    set.Field(u"Display", u"Width", dtInt, true)->SetAsInteger(800);
    set.WriteFile(args[1]);
    return 0;
  }
  if (args[0] != "read") throw probe::Error("ini takes write or read");
  ThxPropertySet set;
  // Has to come before ReadFile(): set afterwards, these values would overwrite what the file
  // supplied.
  set.Field(u"Count", true, dtInt)->SetAsInteger(0);
  set.Field(u"Flag", true, dtBoolean)->SetAsBoolean(false);
  set.Field(u"Big", true, dtInt64)->SetAsInt64(0);
  set.ReadFile(args[1]);
  std::vector<std::string> lines;
  // A lambda cannot name itself, so it receives itself as self to descend into nested sets. That
  // call inside its own body is also why the return type is written out. A field Width in a set
  // Display gets the full name Display/Width.
  auto print_set = [&](const ThxPropertySet& s, const std::string& prefix, auto& self) -> void {
    for (const auto& [name, value] : s.Values()) {
      const std::string full = prefix + Utf16ToUtf8(name);
      if (value->FieldType() == dtPropSet) {
        self(*value->GetPropSet(), full + "/", self);
        continue;
      }
      lines.push_back(full + " (" + FieldTypeName(value->FieldType()) + ") = " + Utf16ToUtf8(value->AsString()));
    }
  };
  print_set(set, "", print_set);
  // Sorting the finished lines makes the output independent of the order in which the set holds
  // its fields.
  std::sort(lines.begin(), lines.end());
  for (const auto& l : lines) std::printf("%s\n", l.c_str());
  return 0;
}

// A document whose actions undo and redo by caption; "push-fail" actions refuse.
class ProbeDoc : public ThxUndoObject {
 public:
  // Captions whose undo is refused. Nothing removes them, so a caption stays refused until the
  // script ends.
  std::set<std::u16string> failing;
  bool UndoAction(const IhxUndoActionPtr& a) override { return failing.count(a->Caption()) == 0; }
  bool RedoAction(const IhxUndoActionPtr&) override { return true; }
};

// Runs a script line by line against one stack and prints the state after each step, so a whole
// sequence can be compared as text.
int UndoCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "undo SCRIPT");
  std::ifstream in(args[0]);
  if (!in) throw probe::Error("cannot read " + args[0]);
  ProbeDoc doc;
  auto stack = ThxUndoStack::Create(&doc);
  doc.InitUndoStackInfo(stack);
  // Stays 0 until a bookmark line runs, so an earlier undo-to-bookmark asks for revision 0.
  int64_t bookmark = 0;
  std::string line;
  while (std::getline(in, line)) {
    // Lets scripts with Windows line ends work, where getline() leaves the carriage return in
    // place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    // Only the first blank separates: "push Move left" gives the command push and the caption
    // "Move left". Without a blank, the whole line is the command.
    const std::string cmd = line.substr(0, space);
    const std::u16string arg = space == std::string::npos ? u"" : Utf8ToUtf16(line.substr(space + 1));
    std::string error;
    try {
      if (cmd == "begin") {
        stack->BeginEventSequence(doc.UndoObjectID(), arg.empty() ? u"Sequence" : arg, u"");
      } else if (cmd == "end") {
        stack->EndEventSequence();
      } else if (cmd == "push" || cmd == "push-fail") {
        // The refusal hangs on the caption and not on this one action, so a plain push with the
        // same caption is refused on undo too.
        if (cmd == "push-fail") doc.failing.insert(arg);
        stack->Push(NewUndoActionPropSet(doc.UndoObjectID(), arg));
      } else if (cmd == "undo") {
        stack->Undo();
      } else if (cmd == "redo") {
        stack->Redo();
      } else if (cmd == "bookmark") {
        bookmark = stack->GetCurrentBookmarkRevID();
      } else if (cmd == "undo-to-bookmark") {
        stack->UndoToBookmarkID(bookmark);
      } else if (cmd == "extend") {
        stack->ExtendLastEventSequence();
      } else {
        throw probe::Error("unknown script line: " + line);
      }
    } catch (const probe::Error&) {
      // A mistake in the script ends the run. Other exceptions are part of what the script
      // explores: they are printed with their step, and the next line still runs.
      throw;
    } catch (const std::exception& e) {
      error = e.what();
    }
    std::printf("%s: undo=\"%s\" redo=\"%s\" ActionCount=%d%s%s\n", line.c_str(),
                Utf16ToUtf8(stack->UndoCaption()).c_str(), Utf16ToUtf8(stack->RedoCaption()).c_str(),
                stack->ActionCount(), error.empty() ? "" : " error: ", error.c_str());
  }
  return 0;
}

ZV_PROBE_COMMAND("ini", "write|read FILE", IniCommand);
ZV_PROBE_COMMAND("undo", "SCRIPT", UndoCommand);

}  // namespace
}  // namespace zv
