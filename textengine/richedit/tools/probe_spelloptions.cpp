// zvprobe-richedit spell-options [--empty] [--lang L] [--custom NAME] [--ok]:
//   the spelling options dialog over a speller whose user folder is a
//   scratch folder (with --empty the language starts unset); chooses the
//   language, creates a custom dictionary, presses OK, and prints the
//   dialog's lists (the additional rows with "+" when checked) and what
//   the engine stored in "spelling.cfg".
// zvprobe-richedit spell-options --show [--timeout MS] [--shot OUT.png]:
//   the dialog shown on the display (X) over a custom dictionary holding
//   "hosanna"; prints "ready: X Y" (the screen point of the added-words
//   edit) and waits for a word to be added from outside (xdotool), then
//   prints the list, the file's words and the sample's marks, and grabs
//   the window from the screen into OUT.png.
// zvprobe-richedit spell-options --show --new [--timeout MS] [--shot OUT.png]
//   [--query-shot Q.png]: as --show, but "ready: X Y" is the New button;
//   waits for a custom dictionary to be made from outside through the name
//   form (Q.png is the screen while the form is up), then prints the
//   active custom dictionary and the user folder's ".adu" files.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "HX.AdvEditSpeller.h"
#include "HX.AdvEditStartup.h"
#include "HX.ControlsStartup.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXform.InputQuery.VCL.h"
#include "HXctrl.RichEdit.VCL.h"
#include "HXform.SpellCheckConfig.VCL.h"
#include "zvprobe.h"
#include "zvprobe_program.h"
#include "zvprobe_x.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::string Join(const std::vector<std::u16string>& List) {
  std::string out;
  for (const auto& s : List) out += (out.empty() ? "" : ",") + Utf16ToUtf8(s);
  return out.empty() ? "-" : out;
}

// The screen's pixels under a window, as they are on the display.
bool GrabWindow(QWidget* Window, const std::string& File, QSize& Size) {
  const QPoint at = Window->mapToGlobal(QPoint(0, 0));
  const QPixmap grabbed = Window->screen()->grabWindow(0, at.x(), at.y(), Window->width(), Window->height());
  Size = grabbed.size();
  return grabbed.save(QString::fromStdString(File), "PNG");
}

int ShowOnScreen(const Args& args) {
  int timeout = 8000;
  std::string shot, queryShot;
  bool makeNew = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--timeout" && i + 1 < args.size())
      timeout = probe::ToInt<int>(args[++i], "milliseconds");
    else if (args[i] == "--shot" && i + 1 < args.size())
      shot = args[++i];
    else if (args[i] == "--query-shot" && i + 1 < args.size())
      queryShot = args[++i];
    else if (args[i] == "--new")
      makeNew = true;
    else
      throw probe::Error("usage: spell-options --show [--new] [--timeout MS] [--shot OUT.png] [--query-shot Q.png]");
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);
  probe::TProgram program;
  probe::ScratchFolder scratch("zvprobe-spelloptions");
  const std::string user = scratch.Make("Spelling") + "/";
  std::ofstream(user + "Hymns.adu") << "hosanna\n";
  IaeSpellerPtr speller = CreateSpeller("/usr/share/hunspell/", user, "/nonexistent/");
  TaeSpellEngine& engine = GetSpellEngine(*speller);
  engine.SetCustomDictionary(user + "Hymns.adu");
  TSpellCheckConfigDialogV4 dialog(nullptr, engine);
  QWidget* window = dialog.Widget();
  window->move(10, 10);
  window->show();
  const auto& page = dialog.WordPage(TSpellCheckConfigDialogV4::wlAdded);
  // The name form is the real one; the probe only grabs it once it is up.
  bool queried = false, querySaved = false;
  TForm_InputQuery* queryForm = nullptr;
  QSize querySize;
  ThxInputQueryMethod before = RegisterInputQuery(
      [&](const std::u16string& Title, const std::u16string& Prompt, std::u16string& Value) {
        queried = true;
        TForm_InputQuery form(nullptr, Title, Prompt, Value);
        form.PlaceOverActiveWindow();
        queryForm = &form;
        struct Gone {
          TForm_InputQuery*& f;
          ~Gone() { f = nullptr; }
        } gone{queryForm};
        bool told = false;  // the form may be shown more than once
        form.OnShow = [&](ThxForm*) {
          if (form.Edit().CanFocus()) form.Edit().SetFocus();
          if (std::exchange(told, true)) return;
          // The pointer gives the keyboard focus on a display without a window manager.
          QTimer::singleShot(400, [&] {
            if (!queryShot.empty()) querySaved = GrabWindow(form.Widget(), queryShot, querySize);
            QWidget* edit = form.Edit().Widget();
            const QPoint at = edit->mapToGlobal(QPoint(edit->width() / 2, edit->height() / 2));
            std::printf("ready: %d %d\n", at.x(), at.y());
            std::fflush(stdout);
          });
        };
        if (form.ShowModal() != mrOk) return false;
        Value = form.Edit().Text();
        return true;
      });
  QTimer::singleShot(500, [&] {
    QWidget* edit = makeNew ? dialog.NewCustomButton().Widget() : page.Edit->Widget();
    if (!edit) return;
    const QPoint at = edit->mapToGlobal(QPoint(edit->width() / 2, edit->height() / 2));
    std::printf("ready: %d %d\n", at.x(), at.y());
    std::fflush(stdout);
  });
  // The screen is grabbed while the window is still up: the root window's
  // pixels, as they are on the display.
  bool saved = false;
  QSize size;
  QWidget* sample = dialog.SpellingErrorsEdit().Widget();
  std::string windowOnX, queryOnX;
  auto finish = [&] {
    if (!shot.empty()) saved = GrabWindow(window, shot, size);
    // What the X server shows of the dialog (and of the name form) as it ends.
    windowOnX = probe::XWindowState(window);
    if (queryForm) queryOnX = probe::XWindowState(queryForm->Widget());
    if (queryForm) queryForm->Close();  // its modal loop ends first
    QCoreApplication::quit();
  };
  // The outside typing ends with Enter, which adds the word.
  QTimer poll;
  bool ending = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const bool done = makeNew ? !dialog.ActiveCustomDictionary().empty() && dialog.ActiveCustomDictionary() != u"Hymns.adu"
                              : page.List->Count() > 1;
    if (ending || !done) return;
    ending = true;
    QTimer::singleShot(300, finish);
  });
  poll.start(50);
  QTimer::singleShot(timeout, finish);
  QApplication::exec();
  poll.stop();
  RegisterInputQuery(std::move(before));
  if (makeNew) {
    std::printf("queried: %d\n", queried ? 1 : 0);
    std::printf("active_custom: %s\n", Utf16ToUtf8(dialog.ActiveCustomDictionary()).c_str());
    std::vector<std::u16string> files;
    for (const auto& name : dialog.DialogControl().AvailableCustomDictionaries()) files.push_back(name);
    std::printf("adu_files: %s\n", Join(files).c_str());
    if (!queryShot.empty()) std::printf("query_shot: %d %dx%d\n", querySaved ? 1 : 0, querySize.width(), querySize.height());
  }
  std::printf("added: %s\n", Join(page.List->Items()).c_str());
  std::ifstream in(user + "Hymns.adu");
  std::string line, words;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') words += (words.empty() ? "" : ",") + line;
  std::printf("file: %s\n", words.c_str());
  TaeInputManager& im = dialog.SpellingErrorsEdit().InputManager();
  std::vector<std::u16string> marks;
  for (int32_t i = 0; i < im.MisspelledWordCount(); ++i) marks.push_back(im.GetMisspelledWord(i));
  std::printf("sample_marks: %s\n", Join(marks).c_str());
  const QPoint s = sample->mapTo(window, QPoint(0, 0));
  std::printf("sample_rect: %d %d %d %d\n", s.x(), s.y(), sample->width(), sample->height());
  if (!shot.empty()) std::printf("shot: %d %dx%d\n", saved ? 1 : 0, size.width(), size.height());
  if (probe::OnXServer()) {
    std::printf("window_x: %s\n", windowOnX.c_str());
    if (!queryOnX.empty()) std::printf("query_x: %s\n", queryOnX.c_str());
  }
  return 0;
}

int SpellOptions(const Args& args) {
  if (!args.empty() && args[0] == "--show") return ShowOnScreen(args);
  bool empty = false, ok = false;
  std::u16string lang, custom;
  bool haveCustom = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--empty") empty = true;
    else if (args[i] == "--ok") ok = true;
    else if (args[i] == "--lang" && i + 1 < args.size()) lang = Utf8ToUtf16(args[++i]);
    else if (args[i] == "--custom" && i + 1 < args.size()) {
      custom = Utf8ToUtf16(args[++i]);
      haveCustom = true;
    } else
      throw probe::Error("usage: spell-options [--empty] [--lang L] [--custom NAME] [--ok]");
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  probe::TProgram program;
  probe::ScratchFolder scratch("zvprobe-spelloptions");
  const std::string user = scratch.Make("Spelling") + "/";
  IaeSpellerPtr speller = CreateSpeller("/usr/share/hunspell/", user, "/nonexistent/");
  TaeSpellEngine& engine = GetSpellEngine(*speller);
  if (empty) engine.Language.clear();
  TSpellCheckConfigDialogV4 dialog(nullptr, engine);
  if (!lang.empty()) {
    const auto& items = dialog.LanguageSelectCombo().Items();
    const int index = items.IndexOf(lang);
    if (index < 0) throw probe::Error("no such dictionary: " + Utf16ToUtf8(lang));
    dialog.LanguageChosen(index);
  }
  if (haveCustom) std::printf("custom_created: %d\n", dialog.NewCustom(custom) ? 1 : 0);
  std::printf("main: %s\n", Join(dialog.MainDictionaries()).c_str());
  std::printf("custom: %s\n", Join(dialog.CustomDictionaries()).c_str());
  std::printf("active_custom: %s\n",
              dialog.ActiveCustomDictionary().empty() ? "-" : Utf16ToUtf8(dialog.ActiveCustomDictionary()).c_str());
  std::printf("languages: %s\n", Join(dialog.LanguageSelectCombo().Items().Strings()).c_str());
  std::printf("custom_combo: %s\n", Join(dialog.ChooseCustomCombo().Items().Strings()).c_str());
  std::vector<std::u16string> rows;  // name, then "+" when checked
  for (const auto& entry : dialog.EntryList()) rows.push_back(entry.FName + (entry.FChecked ? u"+" : u""));
  std::printf("additional: %s\n", Join(rows).c_str());
  if (ok) dialog.OKClick();
  std::ifstream cfg(engine.ConfigFileName);
  std::string line;
  bool any = false;
  while (std::getline(cfg, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (line.empty() || line[0] == '[') continue;
    std::printf("cfg: %s\n", line.c_str());
    any = true;
  }
  if (!any) std::printf("cfg: none\n");
  return 0;
}
ZV_PROBE_COMMAND("spell-options",
                 "spell-options [--empty] [--lang L] [--custom NAME] [--ok]  the spelling options dialog's lists and "
                 "what OK stores; spell-options --show [--new] [--timeout MS] [--shot OUT.png] [--query-shot Q.png]  the "
                 "dialog on X, a word (or with --new a custom dictionary) added from outside",
                 SpellOptions);

}  // namespace
