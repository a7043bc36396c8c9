// Subcommands for the input manager. "edit" replays keys, given as their
// names with modifiers ("Ctrl+Shift+Right"), through the key table onto an
// input manager attached to an RTF document, and prints after each key
// whether a binding handled it, the caret, the selection and the undo menu
// names. Ctrl+Z and Ctrl+Y, which the key table leaves to the host, undo
// and redo on the host's stack, as the editors do. "edit-script" runs a
// file of editing lines and prints the RTF and the undo menu names after
// each. The text is the product's editor (TaeEditor: its text, formatter
// and input manager), its undo stack an undo manager's, as the editors
// hold them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HX.AdvEditEditor.h"
#include "HX.AdvEditFontFallback.h"
#include "HX.AdvEditInputManager.h"
#include "HX.SysUtils.h"
#include "HX.UndoStack.h"
#include "probe_text.h"
#include "zvprobe.h"

namespace {

using namespace zv;
using namespace zv::platform;
using zv::probe::Args;

struct TKeyName {
  const char* Name;
  uint16_t Key;
};

constexpr TKeyName kKeyNames[] = {
    {"Backspace", VK_BACK}, {"Tab", VK_TAB},       {"Enter", VK_RETURN},  {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},    {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"End", VK_END},
    {"Home", VK_HOME},      {"Left", VK_LEFT},     {"Up", VK_UP},         {"Right", VK_RIGHT},
    {"Down", VK_DOWN},      {"Insert", VK_INSERT}, {"Delete", VK_DELETE},
};

// "Ctrl+Shift+Right" as a virtual key and its modifiers.
void ParseKey(const std::string& text, uint16_t& key, TShiftState& shift) {
  shift = 0;
  std::string rest = text;
  for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
    const std::string modifier = rest.substr(0, plus);
    if (modifier == "Ctrl")
      shift |= ssCtrl;
    else if (modifier == "Shift")
      shift |= ssShift;
    else if (modifier == "Alt")
      shift |= ssAlt;
    else
      throw probe::Error("unknown modifier \"" + modifier + "\" in " + text);
    rest = rest.substr(plus + 1);
  }
  for (const TKeyName& name : kKeyNames)
    if (rest == name.Name) {
      key = name.Key;
      return;
    }
  if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9'))) {
    key = static_cast<uint16_t>(rest[0]);
    return;
  }
  throw probe::Error("unknown key \"" + rest + "\" in " + text);
}

// An RTF file in the product's editor, formatted at Width, its undo stack
// an undo manager's.
class TEditHost {
 public:
  TEditHost(const std::string& FileName, int32_t Width) {
    FEditor.TextData().SetRTF(Utf8ToUtf16(probe::ReadBytes(FileName)));
    if (FEditor.TextData().ParagraphCount() == 0) throw probe::Error("no text in " + FileName);
    FEditor.SetFormatWidth(Width);
    FEditor.Reformat(true);
    FEditor.InputManager().CaretMoveToStart();
    FUndo.AddUndoObject(&FEditor);
  }
  ~TEditHost() { FUndo.RemoveUndoObject(&FEditor); }
  TEditHost(const TEditHost&) = delete;
  TEditHost& operator=(const TEditHost&) = delete;

  TaeInputManager& Manager() { return FEditor.InputManager(); }
  TaeTextData& Text() { return FEditor.TextData(); }
  IhxUndoStack& Stack() const { return *FUndo.UndoStack(); }

 private:
  ThxUndoManager FUndo;
  TaeEditor FEditor;
};

// Ctrl+Z and Ctrl+Y undo and redo on the host's stack; other keys go
// through the key table. The answer says who handled the key.
std::string PressKey(TaeInputManager& manager, const TEditHost& host, const std::string& name) {
  uint16_t key = 0;
  TShiftState shift = 0;
  ParseKey(name, key, shift);
  uint16_t pressed = key;
  manager.KeyDown(pressed, shift);
  if (pressed == 0) return "yes";
  if (shift == ssCtrl && (key == VK_Z || key == VK_Y)) {
    if (key == VK_Z)
      host.Stack().Undo();
    else
      host.Stack().Redo();
    return key == VK_Z ? "host-undo" : "host-redo";
  }
  return "no";
}

void PrintState(const std::string& label, const std::string& handled, TaeInputManager& manager,
                const TEditHost& host, const std::string& error) {
  int32_t start = 0, length = 0;
  manager.GetSelection(start, length);
  const TaeSelectionPos caret = manager.CaretTextPos();
  std::printf("%s: handled=%s caret=%d selection=%d+%d undo=\"%s\" redo=\"%s\" sequences=%zu%s\n",
              label.c_str(), handled.c_str(), caret.TextDataCharIndex(), start, length,
              Utf16ToUtf8(host.Stack().UndoCaption()).c_str(),
              Utf16ToUtf8(host.Stack().RedoCaption()).c_str(),
              host.Stack().GetAllUndoSeqInfosFromBookmarkDown().size(),
              error.empty() ? "" : (" error=\"" + error + "\"").c_str());
}

int EditCommand(const Args& args) {
  probe::NeedArgs(args, 2, "edit RTFFILE WIDTH KEYS...");
  const auto width = static_cast<int32_t>(probe::ToIntIn(args[1], "WIDTH", 1, 100000));
  InitFontFallbacks();
  TEditHost host(args[0], width);
  TaeInputManager& manager = host.Manager();
  // Page keys move by a fixed page, as a host of that height would ask.
  manager.OnGetPageHeight = [](TaeInputManager&, float& height) { height = 100; };
  std::printf("source_id: %s\n", Utf16ToUtf8(TaeInputManager::SourceIDToText(manager.SourceID())).c_str());
  PrintState("start", "-", manager, host, "");
  for (size_t i = 2; i < args.size(); ++i) {
    std::string handled = "no", error;
    try {
      handled = PressKey(manager, host, args[i]);
    } catch (const probe::Error&) {
      throw;
    } catch (const Exception& e) {
      if (handled == "no") handled = "yes";
      error = e.what();
    }
    PrintState(args[i], handled, manager, host, error);
  }
  return 0;
}

// One editing line: "type TEXT", "key NAME", "paste-rtf FILE" (relative
// to the script), "bold" (toggles the selection's bold), "list-level +1",
// "drag-move A-B TO" (characters A to B dropped before character TO),
// "dblclick X Y" (editor coordinates), "undo-all", "redo-all".
void RunScriptLine(TaeInputManager& manager, const TEditHost& host, const std::string& line,
                   const std::filesystem::path& folder) {
  const size_t space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (verb == "type") {
    const std::u16string text = Utf8ToUtf16(rest);
    for (size_t i = 0; i < text.size(); ++i) {
      // A surrogate pair is one typed character.
      const size_t n = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF ? 2 : 1;
      manager.InsertText(true, text.substr(i, n), false);
      i += n - 1;
    }
  } else if (verb == "key") {
    if (PressKey(manager, host, rest) == "no") throw probe::Error("no binding for " + rest);
  } else if (verb == "paste-rtf") {
    std::filesystem::path file(rest);
    if (file.is_relative()) file = folder / file;
    manager.PasteRTF(Utf8ToUtf16(probe::ReadBytes(file.string())), TaePasteFlag::pfInternal, false);
  } else if (verb == "bold") {
    TaeTextAttributes selected;
    manager.GetSelectionTextAttributes(selected);
    manager.SetBold(selected.IsBold() ? TaeToggleStyleState::tssOff : TaeToggleStyleState::tssOn);
  } else if (verb == "list-level") {
    manager.SetParagraphAttribute(TaeAttributeVar::avParaListLevelAdjust,
                                  ThxVariant::Int(probe::ToInt<int32_t>(rest, "STEP")));
  } else if (verb == "drag-move") {
    // "A-B TO": characters A to B dropped before character TO.
    const size_t dash = rest.find('-'), space = rest.find(' ');
    if (dash == std::string::npos || space == std::string::npos || space < dash)
      throw probe::Error("drag-move needs A-B TO, not \"" + rest + "\"");
    const auto first = probe::ToInt<int32_t>(rest.substr(0, dash), "A");
    const auto last = probe::ToInt<int32_t>(rest.substr(dash + 1, space - dash - 1), "B");
    const auto to = probe::ToInt<int32_t>(rest.substr(space + 1), "TO");
    manager.SetSelection(first, last - first + 1);
    ThxPointF drop = manager.GetScreenPoint(
        manager.TextFormatter()->GetSelectionPointFromSelectionPos(TaeSelectionPos{to, false}));
    drop.Y += 1;
    manager.UpdateDropPoint(drop);
    manager.MoveSelectionToDropPoint();
  } else if (verb == "dblclick") {
    const size_t space = rest.find(' ');
    if (space == std::string::npos) throw probe::Error("dblclick needs X Y");
    const auto x = probe::ToFloat(rest.substr(0, space), "X");
    const auto y = probe::ToFloat(rest.substr(space + 1), "Y");
    TaeCursor cursor = 0;
    manager.MouseDown(TaeMouseButton::mbLeft, ssLeft | ssDouble, x, y, cursor);
    manager.MouseUp(TaeMouseButton::mbLeft, 0, x, y, cursor);
  } else if (verb == "undo-all") {
    while (host.Stack().CanUndo()) host.Stack().Undo();
  } else if (verb == "redo-all") {
    while (host.Stack().CanRedo()) host.Stack().Redo();
  } else {
    throw probe::Error("unknown editing line \"" + line + "\"");
  }
}

int EditScriptCommand(const Args& args) {
  probe::NeedArgs(args, 3, "edit-script RTFFILE SCRIPT OUT.rtf");
  InitFontFallbacks();
  TEditHost host(args[0], 400);
  TaeInputManager& manager = host.Manager();
  TaeTextData* text = &host.Text();
  const std::filesystem::path folder = std::filesystem::path(args[1]).parent_path();
  std::istringstream script(probe::ReadBytes(args[1]));
  auto print = [&](const std::string& label) {
    std::printf("%s: undo=\"%s\" redo=\"%s\"\n%s\n", label.c_str(),
                Utf16ToUtf8(host.Stack().UndoCaption()).c_str(),
                Utf16ToUtf8(host.Stack().RedoCaption()).c_str(), Utf16ToUtf8(text->RTF()).c_str());
  };
  print("start");
  for (std::string line; std::getline(script, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    RunScriptLine(manager, host, line, folder);
    print(line);
  }
  std::ofstream out(args[2], std::ios::binary);
  if (!out) throw probe::Error("cannot write " + args[2]);
  out << Utf16ToUtf8(text->RTF());
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND(
    "edit-script",
    "RTFFILE SCRIPT OUT.rtf (lines: type TEXT, key NAME, paste-rtf FILE, bold, list-level +1, drag-move A-B TO, "
    "dblclick X Y, undo-all, redo-all; prints the RTF and the undo menu names after each)",
    EditScriptCommand);

ZV_PROBE_COMMAND(
    "edit",
    "RTFFILE WIDTH KEYS... (Right, Down, Ctrl+Shift+Right, Shift+End, Alt+Left, PageDown, Ctrl+Z "
    "undoes and Ctrl+Y redoes on the host's stack)",
    EditCommand);
