// zvprobe-editor edit HOME PROFILE song|presentation|theme ROWID|new SCRIPT:
// the presentation editor as the program opens it. The program starts on
// profile PROFILE of the home folder HOME (zvprobe-app fixture makes one
// from stored songs), the library item ROWID is selected in its list and
// the main window's own Edit action (Edit Song..., Edit Presentation...,
// Edit Theme...; New for "new") opens the editor with the program's theme,
// live output size and global theme. The script's lines run inside the
// editor's modal loop; after each line the probe prints what it printed,
// the editor's state, the outline's paragraphs and the slides' element
// texts (with the tab, the undo keys' owner, the modal result, the theme
// combo and the question a message box asked). On an X server (DISPLAY) the windows are X windows and "key",
// "type" and "click" go through the X server (xdotool): Qt's focus handling
// and shortcuts see them as a user's. Without one the program runs
// offscreen and keys are Qt key events sent to the focused widget.
//
// Script lines (# starts a comment):
//   caret P:C | select P:C-P:C   the outline's caret or selection (paragraph:column)
//   key [ctrl+][shift+][alt+]NAME  enter tab backspace delete up down left right home end
//                                  pageup pagedown escape, a letter or digit
//   type TEXT                    typed, letter by letter
//   paste-text FILE              the file's text on the clipboard, then Ctrl+V
//   import FILE                  the Import button's file picked
//   undo | redo                  the editor's Undo and Redo (the toolbar's)
//   undo-all | redo-all          Undo (Redo) until there is nothing left
//   focus outline|designer|slides|masters|title
//   tab words|slides|masters     the tab's button clicked
//   click inspector|ok|cancel|apply|undo|redo|words|slides|masters|spelling
//   click inspector:NAME         the inspector's control of that name (its page shown first
//                                with inspector-page), e.g. inspector:ComboBox_TextFontStyle
//   pick NAME KEY...             on X only: the control clicked (as "click"), then the keys
//                                pressed in what it opens (a combo's list), in one xdotool
//                                run, so that the popup's own loop sees them
//   answer yes|no|cancel|ok      the answer to the next message boxes
//   spell-answer ignore|ignore-all|change|change-all|add|close
//                                the answer of the spelling dialog to the words it shows
//                                ("spelling: WORD -> FIRST SUGGESTION" is printed for each)
//   inspector-page TAG           the inspector's page of that tag shown
//   windows                      the X server's view of the editor and the inspector
//   buttons                      the tool bars' and tabs' buttons: caption, width, the
//                                width their caption needs, and whether it fits
//   shot FILE                    the editor's window (with the inspector, when shown) as a PNG
//   zoom N                       the designer's zoom track bar at N percent
//   wait MS                      the loop runs for MS milliseconds
//   quiet | verbose              the outline table after each line, or not
//   select-slide N               the slides tab's list, focused, selects slide N
//   minimise-restore             the editor's window minimised, then shown again
//   theme-pick N                 on X only: the masters tab's theme combo clicked, the
//                                themes it lists printed ("themes: ..."), row N clicked
//   close                        the editor closed without saving; the run ends
//   close yes|no|cancel          the Cancel button, the close question answered so; the
//                                run ends when the window closes ("closed" and its state)
//   ok                           the editor's OK (saved and closed); the run ends
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "HX.AdvEditInputManager.h"
#include "HX.Strings.h"
#include "HX.UndoStack.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.ToolBar.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "HXform.MessageDlg.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXform.SpellCheckDialog.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.Presentations.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationListSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVform.Inspector.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"
#include "ZVframe.PopupThemeList.VCL.h"
#include "main.h"
#include "probe_xserver.h"
#include "zvprobe.h"
#include "zvprobe_program.h"
#include "zvprobe_x.h"

using namespace zv;
using zv::probe::Args;
using zv::probe::Error;

namespace {

constexpr const char* kUsage = "edit HOME PROFILE song|presentation|theme ROWID|new SCRIPT";

std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }

std::string Escape(const std::u16string& Text) {
  std::string out;
  for (char16_t c : Text) {
    if (c == 0x2029 || c == u'\n')
      out += "\\n";
    else if (c != u'\r')
      out += Utf16ToUtf8(std::u16string(1, c));
  }
  return out;
}

std::string ParagraphText(const TaeRawParagraph& P) {
  std::u16string text = P.Text();
  while (!text.empty() && (text.back() == 0x2029 || text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return Escape(text);
}

// The outline's paragraph table, then every slide's text elements.
void PrintOutline(ThxOutlineEdit& Edit, std::ostream& Out) {
  const TaeTextData& data = Edit.TextData();
  Out << "paragraphs: " << data.ParagraphCount() << " slides: " << Edit.SlideCount()
      << " caret: " << Edit.ActiveParaIndex() << "\n";
  for (int i = 0; i < data.ParagraphCount(); ++i) {
    const TaeRawParagraph& p = data.Paragraph(i);
    const TaeParagraphAttributes& a = p.ReadParagraphAttributes();
    Out << i << " uid=" << U8(p.UID()) << " uid2=" << U8(p.UID2()) << " style=" << a.TemplateStyle()
        << " level=" << a.ListLevel() << " title=" << (p.TitleFlag() ? 1 : 0)
        << " whidden=" << (p.WYSIWYGHidden() ? 1 : 0) << " text=\"" << ParagraphText(p) << "\"\n";
  }
  ThxPresentation* pres = Edit.Presentation();
  if (!pres) return;
  Out << "presentation: slides=" << pres->SlideList().Count() << " current=" << pres->CurrentSlideNum() << "\n";
  for (int s = 0; s < pres->SlideList().Count(); ++s) {
    ThxSlide* slide = pres->SlideList().Items(s);
    Out << "slide " << s << " uid=" << U8(slide->UID()) << "\n";
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      if (!element->HasText()) continue;
      ThxTextResource* resource = element->TextResource();
      const bool hidden = element->Hidden();
      Out << "  " << U8(element->UID()) << (hidden ? " (hidden)" : "");
      if (!resource) {
        Out << ": (no text resource)\n";
        continue;
      }
      Out << ":";
      TaeTextData& text = resource->LockTextData();
      for (int i = 0; i < text.ParagraphCount(); ++i)
        Out << " [" << text.Paragraph(i).ReadParagraphAttributes().TemplateStyle() << "] \""
            << ParagraphText(text.Paragraph(i)) << "\"";
      resource->UnLockTextData();
      Out << "\n";
    }
  }
}

std::string FocusName(TForm_PresentationEditor& E) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return "none";
  auto is = [&](ThxWinControl* C) { return C && (C->Widget() == focus || C->Widget()->isAncestorOf(focus)); };
  if (is(E.OutlineEdit_Words)) return "outline";
  if (is(E.Edit_Title)) return "title";
  if (is(E.SlideSelector_Slides)) return "slides";
  if (is(E.SlideSelector_Themes)) return "masters";
  if (is(E.PresentationWin())) return "designer";
  if (E.FormInspector() && is(E.FormInspector())) return "inspector";
  if (is(&E)) return "editor";
  return "other";
}

// An xdotool key name for a script key.
std::string XKeyName(const std::string& Key) {
  static const std::vector<std::pair<std::string, std::string>> names = {
      {"enter", "Return"}, {"tab", "Tab"},       {"backspace", "BackSpace"}, {"delete", "Delete"},
      {"up", "Up"},        {"down", "Down"},     {"left", "Left"},           {"right", "Right"},
      {"home", "Home"},    {"end", "End"},       {"pageup", "Prior"},        {"pagedown", "Next"},
      {"escape", "Escape"}, {"space", "space"}};
  std::string out, rest = Key;
  for (size_t plus; (plus = rest.find('+')) != std::string::npos; rest.erase(0, plus + 1)) out += rest.substr(0, plus) + "+";
  for (const auto& [from, to] : names)
    if (rest == from) return out + to;
  if (rest.size() == 1) return out + rest;
  throw Error("unknown key " + Key);
}

// The Qt key and modifiers of a script key.
std::pair<int, Qt::KeyboardModifiers> QtKey(const std::string& Key) {
  static const std::vector<std::pair<std::string, int>> keys = {
      {"enter", Qt::Key_Return}, {"tab", Qt::Key_Tab},     {"backspace", Qt::Key_Backspace},
      {"delete", Qt::Key_Delete}, {"up", Qt::Key_Up},       {"down", Qt::Key_Down},
      {"left", Qt::Key_Left},     {"right", Qt::Key_Right}, {"home", Qt::Key_Home},
      {"end", Qt::Key_End},       {"pageup", Qt::Key_PageUp}, {"pagedown", Qt::Key_PageDown},
      {"escape", Qt::Key_Escape}, {"space", Qt::Key_Space}};
  Qt::KeyboardModifiers mods;
  std::string rest = Key;
  for (size_t plus; (plus = rest.find('+')) != std::string::npos; rest.erase(0, plus + 1)) {
    const std::string m = rest.substr(0, plus);
    if (m == "ctrl") mods |= Qt::ControlModifier;
    else if (m == "shift") mods |= Qt::ShiftModifier;
    else if (m == "alt") mods |= Qt::AltModifier;
    else throw Error("unknown modifier " + m);
  }
  for (const auto& [name, k] : keys)
    if (rest == name) return {k == Qt::Key_Tab && (mods & Qt::ShiftModifier) ? int(Qt::Key_Backtab) : k, mods};
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0])))
    return {std::toupper(static_cast<unsigned char>(rest[0])), mods};
  throw Error("unknown key " + Key);
}

class TEditorRun {
 public:
  TEditorRun(TFormZevarinthalMain& Main, std::vector<std::string> Script) : FMain(Main), FScript(std::move(Script)) {}

  // Opens the editor through the main window's action and runs the script
  // inside its modal loop.
  void Run(const std::u16string& Action) {
    SetMessageDlgShowHook([this](TForm_MessageDlg& Dlg) { AnswerBox(Dlg); });
    TForm_SpellCheckDialog::SetShownHook([this](TForm_SpellCheckDialog& Dlg) { AnswerSpelling(Dlg); });
    platform::SetQueueExceptionHandler([this](std::exception_ptr E) { NoteException(E); });
    QTimer::singleShot(0, [this] { Start(); });
    const bool executed = FMain.Actions().Execute(Action);
    platform::SetQueueExceptionHandler(nullptr);
    TForm_SpellCheckDialog::SetShownHook(nullptr);
    SetMessageDlgShowHook(nullptr);
    FlushNotes();
    std::cout << "executed: " << (executed ? 1 : 0) << "\nopened: " << (FOpened ? 1 : 0) << "\n";
    if (!FOpened) throw Error("the editor did not open");
  }

 private:
  void Start() {
    auto* editor = dynamic_cast<TForm_PresentationEditor*>(ThxForm::TopWindow());
    if (!editor || !editor->DeferredLoadDone()) {
      if (++FStartTries > 3000) return Fail("the editor did not show");
      QTimer::singleShot(10, [this] { Start(); });
      return;
    }
    FEditor = editor;
    FOpened = true;
    WatchClose();
    probe::PumpFor(50);
    std::cout << "loaded\n";
    PrintState();
    QTimer::singleShot(0, [this] { Next(); });
  }

  // The editor's own close query, then, when it lets the window close
  // after a "close ANSWER" line, the state the loop ends with (the editor
  // goes with the loop).
  void WatchClose() {
    auto query = FEditor->OnCloseQuery;
    FEditor->OnCloseQuery = [this, query](ThxForm* Form, bool& CanClose) {
      if (query) query(Form, CanClose);
      if (!CanClose || !FEditor || !FReportClose) return;
      FlushNotes();
      std::cout << "closed\n";
      PrintState();
      FEditor = nullptr;
    };
  }

  // After a close the loop asks its question: the window stays (the
  // script goes on) or closes (WatchClose reports it).
  void AwaitCloseAnswer() {
    QTimer::singleShot(5, FEditor->Widget(), [this] {
      if (!FEditor) return;
      if (FEditor->ModalResult() != mrNone) return AwaitCloseAnswer();
      Settle();
      FlushNotes();
      PrintState();
      Next();
    });
  }

  void Fail(const std::string& Why) {
    std::cout << "error: " << Why << "\n";
    if (FEditor) Close();
  }

  void Next() {
    if (FNext >= FScript.size()) return Close();
    const std::string line = FScript[FNext++];
    std::cout << "> " << line << "\n";
    try {
      if (!Step(line)) return;
      if (FEditor && FEditor->ModalResult() != mrNone) return AwaitCloseAnswer();
    } catch (const std::exception& e) {
      std::cout << "exception: " << e.what() << "\n";
    }
    Settle();
    FlushNotes();
    PrintState();
    QTimer::singleShot(0, [this] { Next(); });
  }

  // What the loop does between two inputs of a user.
  void Settle() {
    probe::PumpFor(40);
    if (FEditor) FEditor->TimerApplyButtonUpdateTimer();
  }

  void Close() {
    if (!FEditor) return;
    FAnswer = "no";
    FEditor->Button_Cancel->Click();
  }

  void AnswerBox(TForm_MessageDlg& Dlg) {
    FNotes.push_back("box: " + Escape(Dlg.Msg()));
    FQuestion = Escape(Dlg.Msg());
    const std::string answer = FAnswer;
    Dlg.OnShow = [&Dlg, answer](ThxForm*) {
      QTimer::singleShot(0, Dlg.Widget(), [&Dlg, answer] {
        std::vector<ThxButton*> buttons = Dlg.Buttons();
        for (ThxButton* b : buttons) {
          std::string caption = U8(b->Caption());
          caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
          for (char& c : caption) c = char(std::tolower(static_cast<unsigned char>(c)));
          if (caption == answer) return b->Click();
        }
        if (!buttons.empty()) buttons.front()->Click();
      });
    };
  }

  void AnswerSpelling(TForm_SpellCheckDialog& Dlg) {
    FNotes.push_back("spelling: " + U8(Dlg.WordLabel().Caption()) + " -> " + U8(Dlg.ChangeTo().Text()));
    static const std::vector<std::pair<std::string, TaeSpellAnswer>> answers = {
        {"ignore", TaeSpellAnswer::Ignore}, {"ignore-all", TaeSpellAnswer::IgnoreAll},
        {"change", TaeSpellAnswer::Change}, {"change-all", TaeSpellAnswer::ChangeAll},
        {"add", TaeSpellAnswer::Add},       {"close", TaeSpellAnswer::Stop}};
    TaeSpellAnswer answer = TaeSpellAnswer::Stop;
    for (const auto& [name, a] : answers)
      if (name == FSpellAnswer) answer = a;
    ThxButton* button = &Dlg.Button(answer);
    QTimer::singleShot(0, Dlg.Widget(), [button] { button->Click(); });
  }

  void NoteException(std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& e) {
      FNotes.push_back(std::string("exception: ") + e.what());
    } catch (...) {
      FNotes.push_back("exception: unknown");
    }
  }

  void FlushNotes() {
    for (const std::string& n : FNotes) std::cout << n << "\n";
    FNotes.clear();
  }

  void PrintState() {
    TForm_PresentationEditor& e = *FEditor;
    std::cout << "caption: " << e.Widget()->windowTitle().toStdString() << "\n";
    std::cout << "undo: " << U8(e.UndoCaption()) << "\nredo: " << U8(e.RedoCaption()) << "\n";
    std::cout << "unsaved: " << (e.HasUnsavedChanges() ? 1 : 0) << "\n";
    std::cout << "focus: " << FocusName(e) << "\n";
    static const char* const tabs[] = {"words", "slides", "masters"};
    std::cout << "tab: " << tabs[std::clamp(e.ActiveTab(), 0, 2)] << "\n";
    std::cout << "undo_keys: " << (e.UndoShortcutsActive() ? 1 : 0) << "\n";
    std::cout << "did_save: " << (e.DidSave() ? 1 : 0) << "\n";
    std::cout << "modal_result: " << e.ModalResult() << "\n";
    std::cout << "theme_combo: " << U8(e.ThemeComboText()) << "\n";
    std::cout << "question: " << FQuestion << "\n";
    FQuestion.clear();
    if (FVerbose) PrintOutline(*e.OutlineEdit_Words, std::cout);
    std::cout << std::flush;
  }

  ThxWinControl* Named(const std::string& Name) {
    TForm_PresentationEditor& e = *FEditor;
    if (Name == "inspector") return e.ToolButton_Inspector;
    if (Name == "ok") return e.Button_OK;
    if (Name == "cancel") return e.Button_Cancel;
    if (Name == "apply") return e.Button_Apply;
    if (Name == "undo") return e.ToolButton_Undo;
    if (Name == "redo") return e.ToolButton_Redo;
    if (Name == "spelling") return e.ToolButton_SpellCheck;
    if (Name == "words") return e.ImageButton_Words;
    if (Name == "slides") return e.ImageButton_Slides;
    if (Name == "masters") return e.ImageButton_Masters;
    if (Name == "outline") return e.OutlineEdit_Words;
    if (Name == "designer") return e.PresentationWin();
    if (Name == "title") return e.Edit_Title;
    if (Name.rfind("inspector:", 0) == 0) return InspectorControl(Name.substr(10));
    throw Error("unknown control " + Name);
  }

  // The inspector's control of that name, in its pages and their frames.
  ThxWinControl* InspectorControl(const std::string& Name) {
    TForm_Inspector* inspector = FEditor->FormInspector();
    if (!inspector) throw Error("no inspector");
    const std::u16string name = Utf8ToUtf16(Name);
    std::vector<const ThxComponent*> owners{inspector};
    while (!owners.empty()) {
      const ThxComponent* owner = owners.back();
      owners.pop_back();
      if (auto* found = dynamic_cast<ThxWinControl*>(owner->FindComponent(name))) return found;
      for (int i = 0; i < owner->ComponentCount(); ++i) owners.push_back(owner->Components(i));
    }
    throw Error("the inspector has no control " + Name);
  }

  // Clicks the control: on X the pointer goes there and clicks (xdotool),
  // offscreen the button's click runs.
  void ClickControl(ThxWinControl* Control) {
    if (!Control) throw Error("no such control here");
    if (probe::OnXServer()) {
      const QPoint at = Control->Widget()->mapToGlobal(Control->Widget()->rect().center());
      XDo({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
      return;
    }
    auto* button = dynamic_cast<ThxCustomButtonBase*>(Control);
    if (!button) throw Error("offscreen only buttons are clicked");
    button->Click();
  }

  void PickWithKeys(ThxWinControl* Control, const std::vector<std::string>& Keys) {
    if (!Control) throw Error("no such control here");
    if (!probe::OnXServer()) throw Error("pick needs an X server");
    const QPoint at = Control->Widget()->mapToGlobal(Control->Widget()->rect().center());
    std::vector<std::string> args{"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1",
                                  "sleep",     "0.5"};
    if (!Keys.empty()) {
      args.insert(args.end(), {"key", "--delay", "80"});
      args.insert(args.end(), Keys.begin(), Keys.end());
    }
    XDo(args);
  }

  // The combo's pick-list runs a loop of its own: the click that opens it
  // goes out without waiting, and a timer inside that loop reads the rows
  // and sends the click on row Row.
  void PickTheme(int Row) {
    if (!probe::OnXServer()) throw Error("theme-pick needs an X server");
    QWidget* combo = FEditor->ComboBox_ThemeSelector->Widget();
    const QPoint at = combo->mapToGlobal(combo->rect().center());
    int opener = probe::StartCommand({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
    if (opener < 0) throw Error("xdotool did not start");
    int picker = -1, ticks = 0;
    bool listed = false;
    auto watch = std::make_unique<QTimer>();
    QObject::connect(watch.get(), &QTimer::timeout, [&] {
      if (listed) return;
      TFrame_PopupThemeList* popup = FEditor->PopupThemeListSelector();
      // The pick-list's panel runs in a popup window of its own.
      ThxPresentationListSelector* rows = popup ? popup->PresentationListSelector() : nullptr;
      const bool shown = rows && rows->Widget()->isVisible() && rows->Count() > 0;
      if (!shown) {
        // No list within 3 s: said so, and Escape closes what opened.
        if (++ticks < 150) return;
        listed = true;
        FNotes.push_back("error: no theme list shown");
        picker = probe::StartCommand({"xdotool", "key", "Escape"});
        return;
      }
      ThxPresentationListSelector& list = *rows;
      listed = true;
      std::string titles;
      for (int i = 0; i < list.Count(); ++i)
        if (ThxPresentation* t = list.GetPresentations(i)) titles += " " + U8(t->Title());
      FNotes.push_back("themes:" + titles);
      if (Row < 1 || Row > list.Count()) {
        FNotes.push_back("error: no theme row " + std::to_string(Row));
        picker = probe::StartCommand({"xdotool", "key", "Escape"});
        return;
      }
      const TRect r = list.GetItemRect(Row);
      const QPoint row = list.Widget()->mapToGlobal(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
      picker = probe::StartCommand({"xdotool", "mousemove", std::to_string(row.x()), std::to_string(row.y()), "click", "1"});
    });
    watch->start(20);
    probe::Pump([&] { return probe::CommandEnded(opener) && listed && probe::CommandEnded(picker); }, "the theme list");
    watch.reset();
    TFrame_PopupThemeList* popup = FEditor->PopupThemeListSelector();
    probe::Pump([&] { return !popup || !popup->PresentationListSelector()->Widget()->isVisible(); },
                "the theme list to close");
  }

  void XDo(std::vector<std::string> Args) {
    Args.insert(Args.begin(), "xdotool");
    if (probe::RunCommandPumping(Args) != 0) throw Error("xdotool failed");
    probe::PumpFor(30);
  }

  void Key(const std::string& Name) {
    if (probe::OnXServer()) return XDo({"key", "--delay", "20", XKeyName(Name)});
    const auto [key, mods] = QtKey(Name);
    QWidget* target = QApplication::focusWidget();
    if (!target) throw Error("no widget has the focus");
    QString text;
    if (key >= Qt::Key_A && key <= Qt::Key_Z && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
      text = QChar((mods & Qt::ShiftModifier) ? key : key - 'A' + 'a');
    else if (key == Qt::Key_Return)
      text = QStringLiteral("\r");
    QKeyEvent press(QEvent::KeyPress, key, mods, text), release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &press);
    if (QWidget* now = QApplication::focusWidget()) QApplication::sendEvent(now, &release);
  }

  void Type(const std::string& Text) {
    if (probe::OnXServer()) return XDo({"type", "--delay", "20", Text});
    for (const QChar c : QString::fromStdString(Text)) {
      QWidget* target = QApplication::focusWidget();
      if (!target) throw Error("no widget has the focus");
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)), release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &press);
      QApplication::sendEvent(target, &release);
    }
  }

  TaeSelectionPos Position(const std::string& PC) {
    const size_t colon = PC.find(':');
    const int p = int(probe::ToInt(PC.substr(0, colon), "paragraph"));
    const int c = colon == std::string::npos ? 0 : int(probe::ToInt(PC.substr(colon + 1), "column"));
    const TaeTextData& data = FEditor->OutlineEdit_Words->TextData();
    if (p < 0 || p >= data.ParagraphCount()) throw Error("no paragraph " + std::to_string(p));
    if (c < 0 || c >= data.Paragraph(p).TextLength()) throw Error("no column " + std::to_string(c));
    return TaeSelectionPos{data.GetCharIndexForParagraph(p) + c, false};
  }

  void ShowWindows() {
    TForm_PresentationEditor& e = *FEditor;
    const QRect g = e.Widget()->geometry();
    std::cout << "editor: visible=" << (e.Visible() ? 1 : 0) << " x=" << g.x() << " y=" << g.y() << " w=" << g.width()
              << " h=" << g.height() << " xserver: " << probe::XView(e.Widget()) << "\n";
    TForm_Inspector* inspector = e.FormInspector();
    if (!inspector) {
      std::cout << "inspector: none\n";
      return;
    }
    std::cout << "inspector: visible=" << (inspector->Visible() ? 1 : 0)
              << " widget_visible=" << (inspector->Widget()->isVisible() ? 1 : 0)
              << " page=" << inspector->ActivePage() << " xserver: " << probe::XView(inspector->Widget()) << "\n";
  }

  // Every visible button below Parent, with the width its caption needs.
  void ShowButtons(ThxWinControl* Parent) {
    if (!Parent) return;
    for (int i = 0; i < Parent->ControlCount(); ++i) {
      ThxControl* c = Parent->Controls(i);
      if (!c->Visible()) continue;
      if (auto* button = dynamic_cast<ThxCustomButtonBase*>(c)) {
        int needed = 0, height = 0;
        button->CanAutoSize(needed, height);
        std::cout << "button: " << U8(button->Name()) << " caption=\"" << U8(button->Caption())
                  << "\" width=" << button->Width() << " needs=" << needed
                  << " fits=" << (needed <= button->Width() ? 1 : 0) << "\n";
      } else if (auto* win = dynamic_cast<ThxWinControl*>(c)) {
        ShowButtons(win);
      }
    }
  }

  void Shot(const std::string& File) {
    std::vector<QWidget*> windows{FEditor->Widget()};
    if (TForm_Inspector* i = FEditor->FormInspector(); i && i->Widget()->isVisible()) windows.push_back(i->Widget());
    QRect area;
    for (QWidget* w : windows) area |= w->frameGeometry();
    QPixmap picture;
    if (probe::OnXServer()) {
      // The X server's pixels: what is mapped and drawn there.
      picture = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    } else {
      picture = QPixmap(area.size());
      picture.fill(Qt::black);
      for (QWidget* w : windows) w->render(&picture, w->geometry().topLeft() - area.topLeft());
    }
    if (!picture.save(QString::fromStdString(File), "PNG")) throw Error("cannot write " + File);
    std::cout << "shot: " << File << " " << area.width() << "x" << area.height() << "\n";
  }

  // One line; false when the run ends with it.
  bool Step(const std::string& Line) {
    TForm_PresentationEditor& e = *FEditor;
    ThxOutlineEdit& outline = *e.OutlineEdit_Words;
    std::istringstream in(Line);
    std::string cmd, rest;
    in >> cmd;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (cmd == "caret" || cmd == "select") {
      TaeSavedSelectionPos sel;
      sel.Valid = true;
      if (cmd == "caret") {
        sel.Caret = sel.Anchor = Position(rest);
      } else {
        const size_t dash = rest.find('-');
        if (dash == std::string::npos) throw Error("select P:C-P:C");
        sel.Anchor = Position(rest.substr(0, dash));
        sel.Caret = Position(rest.substr(dash + 1));
        sel.Selecting = true;
      }
      outline.InputManager().LoadSelectionPos(sel);
    } else if (cmd == "key") {
      Key(rest);
    } else if (cmd == "type") {
      Type(rest);
    } else if (cmd == "paste-text") {
      std::ifstream f(rest, std::ios::binary);
      if (!f) throw Error("cannot read " + rest);
      const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      QGuiApplication::clipboard()->setText(QString::fromStdString(bytes));
      Key("ctrl+v");
    } else if (cmd == "import") {
      std::cout << "imported: " << (e.ImportFile(rest) ? 1 : 0) << "\n";
    } else if (cmd == "undo" || cmd == "redo") {
      cmd == "undo" ? e.ActionUndoExecute() : e.ActionRedoExecute();
    } else if (cmd == "undo-all" || cmd == "redo-all") {
      // Until there is nothing left, or a step stays where it was (it
      // could not be replayed: the editor said so).
      std::shared_ptr<IhxUndoStack> stack = e.UndoStack();
      const bool undo = cmd == "undo-all";
      int steps = 0;
      while (stack && (undo ? stack->CanUndo() : stack->CanRedo())) {
        const uint32_t state = stack->GetStateHash();
        undo ? e.ActionUndoExecute() : e.ActionRedoExecute();
        if (stack->GetStateHash() == state) break;
        ++steps;
      }
      std::cout << "steps: " << steps << "\n";
    } else if (cmd == "focus") {
      ThxWinControl* c = Named(rest == "slides" ? "slides" : rest);
      if (rest == "slides" || rest == "masters") c = rest == "slides" ? static_cast<ThxWinControl*>(e.SlideSelector_Slides)
                                                                        : static_cast<ThxWinControl*>(e.SlideSelector_Themes);
      ThxImageButton* tab = rest == "outline"   ? e.ImageButton_Words
                            : rest == "slides"  ? e.ImageButton_Slides
                            : rest == "masters" ? e.ImageButton_Masters
                                                : nullptr;
      if (tab && tab->Visible() && e.ActiveTab() != int(tab->Tag)) e.SelectTab(tab);
      c->SetFocus();
    } else if (cmd == "tab") {
      ClickControl(Named(rest));
    } else if (cmd == "click") {
      ClickControl(Named(rest));
    } else if (cmd == "pick") {
      std::istringstream words(rest);
      std::string name, key;
      words >> name;
      std::vector<std::string> keys;
      while (words >> key) keys.push_back(XKeyName(key));
      PickWithKeys(Named(name), keys);
    } else if (cmd == "answer") {
      FAnswer = rest;
    } else if (cmd == "spell-answer") {
      FSpellAnswer = rest;
    } else if (cmd == "inspector-page") {
      if (!e.FormInspector()) throw Error("no inspector");
      e.FormInspector()->SendFocusedOption(int(probe::ToInt(rest, "page")));
    } else if (cmd == "windows") {
      ShowWindows();
    } else if (cmd == "buttons") {
      for (ThxWinControl* bar : {static_cast<ThxWinControl*>(e.Panel_ToolBar),
                                 static_cast<ThxWinControl*>(e.ToolBar_ResourceTabs),
                                 static_cast<ThxWinControl*>(e.ToolBar_Text)})
        ShowButtons(bar);
    } else if (cmd == "shot") {
      Shot(rest);
    } else if (cmd == "zoom") {
      e.TrackBar_Zoom->SetPosition(int(probe::ToInt(rest, "zoom percent")));
    } else if (cmd == "wait") {
      probe::PumpFor(int(probe::ToInt(rest, "milliseconds")));
    } else if (cmd == "quiet" || cmd == "verbose") {
      FVerbose = cmd == "verbose";
    } else if (cmd == "select-slide") {
      if (e.ActiveTab() != 1) e.SelectTab(e.ImageButton_Slides);
      e.SlideSelector_Slides->SetFocus();
      Settle();
      e.SlideSelector_Slides->SetSelectedIndex(int(probe::ToIntIn(rest, "slide", 1, e.SlideSelector_Slides->Count())));
    } else if (cmd == "minimise-restore") {
      e.Widget()->showMinimized();
      Settle();
      e.Widget()->showNormal();
    } else if (cmd == "theme-pick") {
      PickTheme(int(probe::ToInt(rest, "row")));
    } else if (cmd == "close" && rest.empty()) {
      Close();
      return false;
    } else if (cmd == "close") {
      if (rest != "yes" && rest != "no" && rest != "cancel") throw Error("close yes|no|cancel");
      FAnswer = rest;
      FReportClose = true;
      ClickControl(e.Button_Cancel);
    } else if (cmd == "ok") {
      e.Button_OK->Click();
      return false;
    } else {
      throw Error("unknown script line: " + Line);
    }
    return true;
  }

  TFormZevarinthalMain& FMain;
  std::vector<std::string> FScript;
  size_t FNext = 0;
  TForm_PresentationEditor* FEditor = nullptr;
  bool FOpened = false, FVerbose = true, FReportClose = false;
  int FStartTries = 0;
  std::string FAnswer = "no", FSpellAnswer = "close", FQuestion;
  std::vector<std::string> FNotes;
};

std::vector<std::string> ReadScript(const std::string& File) {
  std::ifstream in(File);
  if (!in) throw Error("cannot read " + File);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

int Edit(const Args& args) {
  probe::NeedArgs(args, 5, kUsage);
  const std::string& kind = args[2];
  const int tab = kind == "song" ? 0 : kind == "presentation" ? 3 : kind == "theme" ? 4 : -1;
  if (tab < 0) throw Error(std::string("usage: ") + kUsage);
  const bool isNew = args[3] == "new";
  const int64_t row = isNew ? 0 : probe::ToInt(args[3], "row id");
  if (!isNew && row <= 0) throw Error("a row id is 1 or more: " + args[3]);
  std::vector<std::string> script = ReadScript(args[4]);
  const std::u16string action = kind == "song"           ? (isNew ? u"Action_ResourceSongAdd" : u"Action_ResourceSongEdit")
                                : kind == "presentation" ? (isNew ? u"Action_ResourcePresentationNew"
                                                                  : u"Action_ResourcePresentationEdit")
                                                         : (isNew ? u"Action_ResourceSongThemeNew"
                                                                  : u"Action_ResourceSongThemeEdit");
  // The program's start on the home's profile, its main window placed as
  // the program places it and its profile loaded.
  probe::TProgram program({args[0], args[1], true});
  QApplication::setApplicationName(QStringLiteral("Zevarinthal"));
  TFormZevarinthalMain& Main = program.StartMainWindow();
  probe::PumpFor(50);
  if (ThxSpeedButton* button = Main.ResourceTabButton(tab)) button->SetSelected(true);
  probe::PumpFor(20);
  if (!isNew) {
    ThxBaseSelector* list = Main.ResourceSelector(tab);
    if (!list) throw Error("no library list for " + kind);
    probe::Pump([&] { return list->DataSource() && list->DataSource()->GetIndex(row) >= 1; },
                "row " + std::to_string(row) + " in the " + kind + " library");
    list->SelectIndex(list->DataSource()->GetIndex(row), {}, false);
    probe::PumpFor(20);
  }
  TEditorRun run(Main, std::move(script));
  run.Run(action);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("edit",
                 "edit HOME PROFILE song|presentation|theme ROWID|new SCRIPT  the presentation editor opened by the "
                 "program's main window on a stored library item (zvprobe-app fixture makes a home); the script's "
                 "lines (caret, select, key, type, paste-text, import, undo, redo, undo-all, redo-all, focus, tab, "
                 "click, pick, answer, spell-answer, inspector-page, windows, buttons, shot, zoom, wait, select-slide, "
                 "minimise-restore, theme-pick, quiet, verbose, close [yes|no|cancel], ok) run in its modal loop, "
                 "through the X server where DISPLAY is set; after each line the caption, undo and redo, unsaved, "
                 "the focus, the tab, the undo keys, did_save, the modal result, the theme combo, the question "
                 "asked, the outline's paragraphs and the slides' element texts",
                 Edit);
