// zvprobe-richedit richedit RTF WxH OUT.png [--agg] [--type T] [--keys K...]
//   [--select A-B] [--scroll Y] [--menu] [--wysiwyg]: a rich-edit control of W x H
//   pixels holding the RTF (a file, or the RTF itself when it starts with
//   "{\rtf"), with the focus; typed text and keys go through the event
//   loop as the keyboard's would; prints the scroll state, the caret, the
//   change notifications and the context menu, and writes the control's
//   picture. --wysiwyg lays the text out as the slide editors' views do:
//   hidden paragraphs keep their lines and show only with the caret.
// zvprobe-richedit import FILE --hive DIR [--filter N]: DIR becomes the
//   key store's common folder; the open dialog answers FILE with filter
//   entry N (default "All Files"); prints the filter, the converter chosen
//   and what the import gave.
// zvprobe-richedit file load|save FILE [OUT]: loads FILE into a control and
//   prints what was found; save writes the loaded text as RTF to OUT (or
//   back to FILE).
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "HX.Canvas.h"
#include "HX.CodePages.h"
#include "HX.SysUtils.h"
#include "HX.FileDialogs.h"
#include "HX.RichEditConverters.h"
#include "HXctrl.RichEdit.VCL.h"
#include "probe_rich_edit.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

using namespace zv;
using zv::probe::Args;

namespace {

// Each command runs in the program as its entry starts it (tools/probe):
// its controls, text engine and converters are the program's.
using probe::MakeRichEdit;

// Several rounds, because handling one event can post further ones. It does not wait, so a timer
// that is not yet due stays pending.
void Drain() { probe::DrainEvents(); }

struct TKeyName {
  const char* Name;
  int Key;
};
// Names are matched exactly, case included: "Left" is found, while "left" ends as an unknown key.
constexpr TKeyName kKeys[] = {{"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},
                              {"Down", Qt::Key_Down},     {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
                              {"Return", Qt::Key_Return}, {"Back", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete},
                              {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}};

// postEvent takes ownership, so the events must come from the heap. Nothing reaches the widget
// until Drain runs, and then in the order posted.
void PostKey(QWidget* W, int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
  QCoreApplication::postEvent(W, new QKeyEvent(QEvent::KeyPress, Key, Mods, Text));
  QCoreApplication::postEvent(W, new QKeyEvent(QEvent::KeyRelease, Key, Mods, Text));
}

void PostNamedKey(QWidget* W, std::string Name) {
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  // Strips modifier prefixes in whatever order they come: "Ctrl+Shift+Left" loses "Ctrl+", then
  // "Shift+", and leaves "Left" with both modifiers set. The name is taken by value because it is
  // cut down here.
  for (;;) {
    if (Name.rfind("Shift+", 0) == 0) {
      mods |= Qt::ShiftModifier;
      Name = Name.substr(6);
    } else if (Name.rfind("Ctrl+", 0) == 0) {
      mods |= Qt::ControlModifier;
      Name = Name.substr(5);
    } else {
      break;
    }
  }
  for (const TKeyName& k : kKeys)
    if (Name == k.Name) return PostKey(W, k.Key, mods, QString());
  // A single letter gives its key whatever its case, so "Ctrl+a" and "Ctrl+A" are the same. The
  // event carries no text: characters to be inserted go through PostText.
  if (Name.size() == 1 && std::isalpha(static_cast<unsigned char>(Name[0])))
    return PostKey(W, Qt::Key_A + (std::toupper(Name[0]) - 'A'), mods, QString());
  throw probe::Error("unknown key: " + Name);
}

void PostText(QWidget* W, const std::u16string& Text) {
  for (char16_t c : Text) {
    // The character travels in the event's text and the key code only accompanies it: "c" gives
    // Key_A + 2, while "3" or a comma gives Key_Space with its own text.
    int key = (c >= u'a' && c <= u'z') ? Qt::Key_A + (c - u'a')
              : (c >= u'A' && c <= u'Z') ? Qt::Key_A + (c - u'A')
                                          : Qt::Key_Space;
    PostKey(W, key, Qt::NoModifier, QString(QChar(static_cast<ushort>(c))));
  }
}

std::u16string ReadRtfArgument(const std::string& Arg) {
  // Text given inline comes from the command line as UTF-8, whereas a file's bytes go through the
  // ANSI conversion below.
  if (Arg.rfind("{\\rtf", 0) == 0) return Utf8ToUtf16(Arg);
  std::FILE* f = std::fopen(Arg.c_str(), "rb");
  if (!f) throw probe::Error("cannot read " + Arg);
  std::string bytes;
  char buf[65536];
  // Receives the count of each read, so a short last block is appended at its true length: a file
  // of 70000 bytes can come as 65536 and 4464.
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return AnsiToUtf16(bytes);
}

void PrintMenu(QMenu* Menu) {
  if (!Menu) {
    std::printf("menu: none\n");
    return;
  }
  // Separators are counted as well, and each is printed as "-", so the number equals the menu_item
  // lines that follow.
  std::printf("menu: %d\n", static_cast<int>(Menu->actions().size()));
  for (QAction* a : Menu->actions())
    std::printf("menu_item: %s\n", a->isSeparator() ? "-" : a->text().toUtf8().constData());
}

// Arguments are checked and the RTF is read before the program starts, so a bad call fails without
// a window. After that the order matters: load, show and focus, count changes, send input, select,
// scroll, then print and paint.
int RichEdit(const Args& args) {
  const char* usage =
      "richedit RTF WxH OUT.png [--agg] [--type T] [--keys K...] [--select A-B] [--scroll Y] [--menu] [--wysiwyg]";
  probe::NeedArgs(args, 3, usage);
  const std::string size = args[1];
  // Splits at the first "x": "640x480" gives 640 and 480.
  const size_t x = size.find('x');
  if (x == std::string::npos) throw probe::Error("size must be WxH: " + size);
  const int w = probe::ToInt<int>(size.substr(0, x), "width");
  const int h = probe::ToInt<int>(size.substr(x + 1), "height");
  // The upper bound also limits the picture: 8000 x 8000 pixels of 4 bytes are 256,000,000 bytes.
  if (w <= 0 || h <= 0 || w > 8000 || h > 8000) throw probe::Error("size out of range: " + size);
  bool agg = false, menu = false, wysiwyg = false;
  std::u16string typed;
  // Filled with every argument after --keys up to the next one that starts with "--".
  std::vector<std::string> keys;
  // -1 stands for an option that was not given; the steps below run only for values of 0 or more.
  int selA = -1, selB = -1, scroll = -1;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop's own increment then goes past it. The reference points
    // into args and stays valid.
    auto next = [&](const char* what) -> const std::string& {
      if (i + 1 >= args.size()) throw probe::Error(std::string(what) + " needs a value");
      return args[++i];
    };
    if (a == "--agg") agg = true;
    else if (a == "--menu") menu = true;
    else if (a == "--wysiwyg") wysiwyg = true;
    else if (a == "--type") typed = Utf8ToUtf16(next("--type"));
    else if (a == "--scroll")
      scroll = probe::ToInt<int>(next("--scroll"), "scroll");
    else if (a == "--select") {
      const std::string& r = next("--select");
      const size_t dash = r.find('-');
      if (dash == std::string::npos) throw probe::Error("--select needs A-B");
      selA = probe::ToInt<int>(r.substr(0, dash), "selection start");
      selB = probe::ToInt<int>(r.substr(dash + 1), "selection end");
    } else if (a == "--keys") {
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) keys.push_back(args[++i]);
    } else {
      throw probe::Error("unknown option: " + a);
    }
  }
  const std::u16string rtf = ReadRtfArgument(args[0]);

  probe::TProgram program;
  // Declared ahead of the control so that it is destroyed after it: the control is given a speller
  // that works in this folder.
  std::unique_ptr<probe::ScratchFolder> spelling;
  auto edit = MakeRichEdit(w, h);
  edit->SetRenderWithGDI(!agg);
  if (wysiwyg) {
    // Set before the RTF goes in, so that the text is laid out in this mode from the start.
    edit->TextFormatter().SetFormatMode(TaeFormatMode::fmWYSIWYG);
    edit->TextFormatter().SetHiddenParagraphsAtCaret(true);
  }
  edit->SetRTF(rtf);
  edit->Widget()->show();
  edit->Widget()->activateWindow();
  edit->SetFocus();
  // Lets showing, activation and focus settle before the change counter is attached and input is
  // posted.
  Drain();
  int changes = 0;
  // Attached only after loading, so the count covers the typed text and keys and not the SetRTF
  // call above.
  edit->OnChange = [&](ThxComponent*) { ++changes; };
  QMenu popup;
  if (menu) {
    for (const char* item : {"Cut", "Copy", "Paste"}) popup.addAction(item);
    edit->PopupMenu = &popup;
    spelling = std::make_unique<probe::ScratchFolder>("zvprobe-richedit");
    // The user folder is a new scratch one, so the marks and the menu do not depend on word lists
    // of whoever runs the probe.
    IaeSpellerPtr speller = CreateSpeller("/usr/share/hunspell/", spelling->Make("Spelling") + "/", "/nonexistent/");
    edit->SetLiveSpeller(speller);
    edit->DoLiveSpellCheck();
  }
  // Typed text goes ahead of the keys, whatever the order of the options on the command line.
  if (!typed.empty()) PostText(edit->Widget(), typed);
  for (const std::string& k : keys) PostNamedKey(edit->Widget(), k);
  Drain();
  // SetSelection takes a start and a length: "--select 3-8" becomes 3 and 5. It comes after the
  // drain, as pending input would otherwise act on this selection and replace or move it.
  if (selA >= 0) edit->InputManager().SetSelection(selA, selB - selA);
  if (scroll >= 0) edit->SetVPos(scroll);
  Drain();

  std::printf("vpos: %d\n", edit->VPos());
  std::printf("document_height: %d\n", edit->DocumentHeight());
  const ThxScrollBar& bar = edit->VertScrollbar();
  if (bar.Enabled())
    std::printf("scrollbar: enabled %d %d %d %d\n", bar.Position(), bar.Min(), bar.Max(), bar.PageSize());
  else
    std::printf("scrollbar: disabled\n");
  // A negative height means that there is no caret to report.
  if (edit->CaretHeight() >= 0)
    std::printf("caret: %d %d %d\n", edit->CaretPos().X, edit->CaretPos().Y, edit->CaretHeight());
  else
    std::printf("caret: none\n");
  std::printf("changes: %d\n", changes);
  if (menu) PrintMenu(edit->BuildContextMenu(nullptr));

  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The control paints into the image through a canvas passed as the message's WPARAM, so the
    // picture does not come from the screen. The scope ends the canvas before the image is saved.
    ThxCanvas canvas(image);
    edit->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
  }
  if (!image.save(QString::fromStdString(args[2]), "PNG")) throw probe::Error("cannot write " + args[2]);
  return 0;
}
ZV_PROBE_COMMAND("richedit",
                 "richedit RTF WxH OUT.png [--agg] [--type T] [--keys K...] [--select A-B] [--scroll Y] [--menu] "
                 "[--wysiwyg]  "
                 "a rich-edit control's scroll state, caret, notifications, menu and picture",
                 RichEdit);

int File(const Args& args) {
  const char* usage = "file load|save FILE [OUT]";
  probe::NeedArgs(args, 2, usage);
  const std::string& mode = args[0];
  if (mode != "load" && mode != "save") throw probe::Error(std::string("usage: ") + usage);
  probe::TProgram program;
  auto edit = MakeRichEdit(400, 300);
  // A failed load is a result and not an error: it prints "loaded: 0" and the command still
  // returns 0.
  const bool loaded = edit->LoadFromFile(args[1]);
  std::printf("loaded: %d\n", loaded ? 1 : 0);
  std::printf("mode: %s\n", edit->LastLoadMode().empty() ? "none" : edit->LastLoadMode().c_str());
  std::printf("encoding: %s\n", edit->LastLoadEncoding().empty() ? "none" : edit->LastLoadEncoding().c_str());
  std::printf("paragraphs: %d\n", edit->TextData().ParagraphCount());
  if (mode == "save") {
    // Without OUT the RTF replaces the file it was loaded from.
    const std::string out = args.size() > 2 ? args[2] : args[1];
    // A failed save is caught and printed, so that whoever reads the output gets a reason and not
    // an aborted command.
    try {
      edit->SaveToFile(out);
      std::printf("saved: 1\n");
    } catch (const std::exception& e) {
      std::printf("saved: 0\n");
      std::printf("save_error: %s\n", e.what());
    }
  }
  return 0;
}
ZV_PROBE_COMMAND("file", "file load|save FILE [OUT]  what loading a file into a rich edit found; saving it as RTF",
                 File);

int Import(const Args& args) {
  const char* usage = "import FILE --hive DIR [--filter N]";
  probe::NeedArgs(args, 3, usage);
  std::string hive;
  int filter = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--hive" && i + 1 < args.size()) hive = args[++i];
    else if (args[i] == "--filter" && i + 1 < args.size())
      filter = probe::ToInt<int>(args[++i], "filter entry");
    else
      throw probe::Error(std::string("usage: ") + usage);
  }
  if (hive.empty()) throw probe::Error(std::string("usage: ") + usage);
  // Must come before the program and the converters are created, so that they find this folder;
  // the last argument replaces a value already in the environment.
  setenv("ZV_COMMON_APPDATA", hive.c_str(), 1);
  probe::TProgram program;
  auto edit = MakeRichEdit(400, 300);
  ThxRichEditConverters converters;
  const auto entries = SplitFileFilter(converters.OpenDialogFilter());
  std::printf("filters: %d\n", static_cast<int>(entries.size()));
  for (const auto& e : entries)
    std::printf("filter: %s|%s\n", Utf16ToUtf8(e.first).c_str(), Utf16ToUtf8(e.second).c_str());
  std::printf("refused: %d\n", static_cast<int>(converters.RefusedPaths().size()));
  auto dialogs = std::make_shared<ThxScriptedFileDialogs>();
  // Filter entries count from 1, and without --filter the last one is taken: with five entries the
  // answer is 5. The path is made absolute, so FILE may be given relative to the current folder.
  dialogs->Push(ThxFileDialogAnswer{std::filesystem::absolute(args[0]).string(),
                                    filter > 0 ? filter : static_cast<int>(entries.size())});
  // The dialog call below is answered from the script without a window; the previous provider is
  // put back right after it.
  auto previous = RegisterFileDialogs(dialogs);
  std::string file, folder;
  ThxRichEditConverterItem* converter = nullptr;
  bool unknown = false;
  converters.OpenDialogExecute(file, converter, unknown, folder);
  RegisterFileDialogs(previous);
  std::printf("converter: %s\n", converter ? Utf16ToUtf8(converter->Description).c_str() : "none");
  std::printf("unknown_type: %d\n", unknown ? 1 : 0);
  // ImportFile is not called for an unknown type, so that case prints "imported: 0" and leaves the
  // control as it was. The converter belongs to the converters object and is passed on even when
  // the dialog step left it null.
  const bool imported = !unknown && converters.ImportFile(file, converter, *edit);
  std::printf("imported: %d\n", imported ? 1 : 0);
  std::printf("rtf_bytes: %zu\n", converters.LastRtfBytes());
  std::printf("text_length: %zu\n", edit->Text().size());
  return 0;
}
ZV_PROBE_COMMAND("import", "import FILE --hive DIR [--filter N]  importing a file through the registered converters",
                 Import);

}  // namespace
