// zv_editor_testhost inspector DATADIR pkg|song ROWID SCRIPT: the editor
//   offscreen with the inspector open, driven by the script.
// zv_editor_testhost preview-live [--timeout MS]: the preview on the screen
//   for the real keyboard and mouse (the X tests).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HighlightButton.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "Platform.Ticks.h"
#include "ZV.MainThreadTimer.h"
#include "ZVctrl.PresentationPreview.VCL.h"
#include "ZVform.Base.VCL.h"
#include "ZVform.Inspector.VCL.h"
#include "editor_window_support.h"
#include "outline_support.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }

void Offscreen() {
  // A platform the caller has already set wins, so the command can also run on a real display. Qt
  // reads the variable when the application object is made, so this has to come before that.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// ---- preview-live ----------------------------------------------------------------------

// Runs the loop until Done or the time-out.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!Done()) {
    // Done is asked before the clock, so a condition that already holds returns true even with a
    // time-out of 0.
    if (clock.elapsed() > TimeoutMs) return false;
    // Without WaitForMoreEvents the call returns as soon as the queue is empty, and after about 20
    // ms at the latest, so Done is asked again often.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Runs the loop for the whole time with no condition to end it early, for effects that have
// nothing to poll, such as a window being mapped or a key arriving late.
void Settle(int Ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int PreviewLive(const Args& args) {
  int timeout = 8000;
  // Other argument shapes are ignored and leave 8000 ms in force. The limit applies to each wait
  // by itself, not to the whole run, and the right-click step has its own.
  if (args.size() == 2 && args[0] == "--timeout") timeout = std::stoi(args[1]);
  outlinetest::TServices::Get();
  TForm_Base editor(nullptr);
  editor.SetBounds(40, 40, 700, 500);
  auto* edit = new ThxEdit(&editor);
  edit->SetParent(editor.Panel_Form);
  edit->SetBounds(10, 10, 200, 24);
  int editorKeys = 0;
  auto* combo = new ThxCustomCombo(&editor);
  combo->SetParent(editor.Panel_Form);
  combo->SetBounds(10, 50, 200, 24);
  auto* other = new ThxButton(&editor);
  other->SetParent(editor.Panel_Form);
  other->SetBounds(10, 90, 100, 25);
  other->SetCaption(u"Other");
  auto* area = new ThxPanel(&editor);
  area->SetParent(editor.Panel_Form);
  area->SetBounds(250, 10, 420, 300);
  editor.Widget()->show();
  editor.Widget()->activateWindow();
  Settle(200);
  // Focus is set only after the window has been shown, activated and given time to settle, so that
  // the keys typed from outside go to this edit.
  edit->Widget()->setFocus();
  // What the editor's window hears of keys: an application filter made
  // before the preview's, so that it sees what the preview lets through.
  class TKeyCounter : public QObject {
   public:
    TKeyCounter(int& Count, QWidget* Window) : FCount(Count), FWindow(Window) {}
    // Qt also sends a key event to the QWindow, which is no QWidget; the cast gives null there, so
    // that delivery is not counted. A key a widget ignores goes on to its parent and counts again,
    // so the number is one of deliveries, not of keystrokes.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
      auto* widget = qobject_cast<QWidget*>(Watched);
      if (Event->type() == QEvent::KeyPress && widget && widget->window() == FWindow) ++FCount;
      // Returning false lets the event go on, so counting never changes what the editor receives.
      return false;
    }
    int& FCount;
    QWidget* FWindow;
  } counter(editorKeys, editor.Widget()->window());
  // Qt runs the newest application filter first. The preview, made after this line, therefore sees
  // a key earlier, and one it swallows never reaches the counter.
  qApp->installEventFilter(&counter);
  auto* preview = new ThxPresentationPreview(area);
  preview->SetParent(area);
  ThxPresentationPreview::AddException(combo);
  // Each step calls this for a fresh preview. The right-click step may leave one showing, and the
  // click step then starts again on top of it.
  auto start = [&] {
    preview->PreviewTransition(nullptr, nullptr, TRect(0, 0, 420, 300), TRect(0, 0, 640, 360),
                               TRect(0, 0, 640, 360), 1.0f, lsSlide);
    // The operator ends it here, not the duration.
    preview->Timer()->SetEnabled(false);
  };
  Settle(300);
  // Gives the centre of the control in screen coordinates, not its corner, as "X Y" for the
  // outside driver. For the 200 by 24 edit that is the point (100, 12) inside it, mapped to the
  // screen.
  auto origin = [](ThxWinControl* C) {
    const QPoint p = C->Widget()->mapToGlobal(QPoint(C->Width() / 2, C->Height() / 2));
    return std::to_string(p.x()) + " " + std::to_string(p.y());
  };
  start();
  std::printf("ready: escape %s\n", origin(edit).c_str());
  // Output to a pipe is buffered. Without the flush the driver would not see the ready line, would
  // send nothing, and the wait would time out. The preview is started before the line is printed,
  // so input sent in answer finds it started.
  std::fflush(stdout);
  const bool escaped = WaitFor([&] { return !preview->Showing(); }, timeout);
  // Lets a key that was passed on reach the counter before the count is printed. The count is not
  // reset between steps: with 0 after escape, one delivery in the next step prints 1.
  Settle(200);
  std::printf("escape: closed=%d editor_keys=%d\n", escaped ? 1 : 0, editorKeys);
  // Any other key closes it too and goes on to its target.
  start();
  std::printf("ready: key %s\n", origin(edit).c_str());
  std::fflush(stdout);
  const bool keyed = WaitFor([&] { return !preview->Showing(); }, timeout);
  Settle(200);
  std::printf("key: closed=%d editor_keys=%d\n", keyed ? 1 : 0, editorKeys);
  start();
  std::printf("ready: right %s\n", origin(combo).c_str());
  std::fflush(stdout);
  // The combo was registered as an exception, so the preview may well stay up and the wait run its
  // full length; a short fixed limit keeps that cheap. The result is dropped because the next line
  // prints the state itself.
  WaitFor([&] { return !preview->Showing(); }, 1500);
  std::printf("right: showing=%d\n", preview->Showing() ? 1 : 0);
  start();
  std::printf("ready: click %s\n", origin(other).c_str());
  std::fflush(stdout);
  const bool clicked = WaitFor([&] { return !preview->Showing(); }, timeout);
  std::printf("click: closed=%d\n", clicked ? 1 : 0);
  start();
  // Deletes the preview straight after a start, so its destructor runs with a transition under
  // way; the static query then tells whether one is still registered.
  delete preview;
  std::printf("destroyed: showing_preview=%d\n", ThxPresentationPreview::ShowingPreview() ? 1 : 0);
  // A key after the preview went reaches nobody's filter.
  Settle(100);
  qApp->removeEventFilter(&counter);
  std::printf("end\n");
  return 0;
}

// ---- inspector -------------------------------------------------------------------------

struct TClockBase {
  // The zero point of the script's clock, taken once before the first line runs. Clock lines count
  // from here and do not add up: "clock 500" and then "clock 700" leaves the time at Base + 700.
  static inline uint64_t Base = 0;
};

// Owns the inspector for one script run: the constructor wires and shows it, Step plays one line
// and Print reports the state. The editor is only referenced and must outlive the probe.
class TInspectorProbe {
 public:
  explicit TInspectorProbe(TForm_PresentationEditor& Editor) : FEditor(Editor) {
    FInspector = std::make_unique<TForm_Inspector>(&Editor, TRect(0, 0, 640, 360), 7);
    FInspector->SetPopupParent(&Editor);
    FInspector->SetShowController(Editor.ShowController());
    // The undo manager is given a plain pointer, which the destructor has to take back before the
    // inspector is freed.
    Editor.UndoManager()->AddUndoObject(FInspector.get());
    // The handlers are set before Show, so whatever the inspector sends while it opens is printed
    // too. This one must also apply the value: the inspector only reports a change, and without
    // the call below the presentation would keep its old one.
    FInspector->OnSetSelectedSectionValue = [this](ThxComponent*, const std::u16string& Section,
                                                   const std::u16string& Field, ThxFieldType Type,
                                                   const ThxVariant& Value, bool Text) {
      std::printf("sent: %s/%s=%s text=%d\n", U8(Section).c_str(), U8(Field).c_str(), U8(Value.ToString()).c_str(),
                  Text ? 1 : 0);
      // The editor applies it to the selected elements.
      if (ThxPresentation* p = FInspector->CurrentPresentation())
        p->SetSelectedSectionValue(Section, Field, Type, Value, Text);
    };
    FInspector->OnPreviewTransition = [](ThxComponent*) { std::printf("sent: preview-transition\n"); };
    FInspector->OnTitleChange = [](ThxComponent*) { std::printf("sent: title-change\n"); };
    FInspector->Show();
    Refresh();
  }
  ~TInspectorProbe() {
    // The order matters: unregister while the pointer is still valid, then close, then free.
    FEditor.UndoManager()->RemoveUndoObject(FInspector.get());
    FInspector->CloseInspector();
    FInspector.reset();
  }

  // Reads the selection's styles and text attributes back and hands them to the inspector. Without
  // a presentation the members keep their last values and are passed all the same. As members they
  // stay valid after UpdateUI returns.
  void Refresh() {
    ThxPresentation* p = FInspector->CurrentPresentation();
    if (p) {
      p->GetSelectedStyles(FStyle);
      p->GetSelectedTextAttributes(FText, FPara);
    }
    FInspector->UpdateUI(&FStyle, &FText, &FPara);
  }

  void Step(const std::string& Line) {
    std::istringstream in(Line);
    std::string cmd;
    in >> cmd;
    ThxPresentation* p = FInspector->CurrentPresentation();
    // Without a presentation a select line fails this test, falls through the chain and ends in
    // the "unknown line" error.
    if (cmd == "select" && p) {
      std::string slides, elements;
      in >> slides >> elements;
      std::vector<int> picked;
      // cmd serves as the token buffer from here on, which does no harm because the branch is
      // already chosen. An empty item such as in "1,,2" makes stoi throw.
      for (std::stringstream s(slides); std::getline(s, cmd, ',');) picked.push_back(std::stoi(cmd));
      for (int i = 0; i < p->SlideCount(); ++i)
        p->Slides(i)->SetSelectedMark(std::find(picked.begin(), picked.end(), i) != picked.end());
      // Script indexes start at 0 and slide numbers at 1. The first index listed becomes current,
      // not the lowest: "2,0" marks slides 0 and 2 and makes slide number 3 current.
      if (!picked.empty()) p->SetCurrentSlideNum(picked.front() + 1);
      // Only the current slide's elements are touched. With no element list the vector stays
      // empty, so all of them are deselected.
      if (ThxSlide* s = p->CurrentSlide()) {
        std::vector<int> els;
        for (std::stringstream e(elements); std::getline(e, cmd, ',');) els.push_back(std::stoi(cmd));
        for (int i = 0; i < s->ElementCount(); ++i)
          s->Elements(i)->SetSelected(std::find(els.begin(), els.end(), i) != els.end());
      }
      Refresh();
    } else if (cmd == "page") {
      int tag = 0;
      in >> tag;
      FInspector->SendFocusedOption(tag);
    } else if (cmd == "change") {
      std::string control, value;
      in >> control >> value;
      Change(control, value);
    } else if (cmd == "clock") {
      uint64_t ms = 0;
      in >> ms;
      platform::SetMonotonicOverride(TClockBase::Base + ms);
    } else if (cmd == "undo") {
      // The inspector's own action is run, and the values it restored have to be read back before
      // they can show in the controls.
      FInspector->Action_UndoExecute();
      Refresh();
    } else if (cmd == "redo") {
      FInspector->Action_RedoExecute();
      Refresh();
    } else if (cmd == "close-box") {
      FInspector->Close();
    } else if (cmd == "show") {
      FInspector->Show();
    } else {
      throw probe::Error("unknown line: " + Line);
    }
  }

  // CONTROL: a control of the inspector by name, or SECTION/FIELD run as
  // the page handler of that property runs it.
  void Change(const std::string& Control, const std::string& Value) {
    // The first slash splits the name; one without a slash is looked up as a control further down.
    const size_t slash = Control.find('/');
    if (slash != std::string::npos) {
      const std::u16string section = Utf8ToUtf16(Control.substr(0, slash));
      const std::u16string field = Utf8ToUtf16(Control.substr(slash + 1));
      const ThxVariant v = ThxVariant::Int(std::stoi(Value));
      if (section == u"TransitionIn" || section == u"SlideAdvance") {
        // Both sections share one caption prefix, so the same field name under TransitionIn and
        // SlideAdvance gives the same undo caption.
        const std::u16string caption = u"Transition " + field;
        // The lambda holds references to locals of this call, so RunChange has to run it before it
        // returns.
        FInspector->RunChange(true, caption, caption,
                              [&] { FInspector->SetSlideSectionValue(section, field, dtInt, v); });
      } else if (section == u"Element" || section == u"Foreground") {
        const std::u16string caption = section + u" " + field;
        FInspector->RunChange(true, caption, caption,
                              [&] { FInspector->SetElementSectionValue(section, field, dtByte, v); });
      } else {
        // Any other section, a misspelt one included, is set directly, with no RunChange and no
        // caption around it.
        FInspector->SetElementSectionValue(section, field, dtInt, v);
      }
      return;
    }
    if (Control == "CheckBox_LoopPresentation") {
      // The state is set first because the click handler, called by hand on the next line, has to
      // find the box as a user's click would leave it. Any value but "1" clears it.
      FInspector->CheckBox_LoopPresentation->SetCheckedNoChange(Value == "1");
      FInspector->CheckBox_LoopPresentationClick();
      return;
    }
    throw probe::Error("unknown control: " + Control);
  }

  void Print() {
    if (ThxPresentation* p = FInspector->CurrentPresentation()) {
      ThxSlide* s = p->CurrentSlide();
      int elements = 0;
      if (s)
        for (int i = 0; i < s->ElementCount(); ++i) elements += s->Elements(i)->Selected() ? 1 : 0;
      std::printf("selection: slides=%d selected=%d current=%d elements=%d selected_elements=%d\n", p->SlideCount(),
                  p->SlideList().SelectedCount(), p->CurrentSlideNum(), s ? s->ElementCount() : 0, elements);
    } else {
      std::printf("selection: no presentation\n");
    }
    std::printf("page: %d %s\n", FInspector->ActivePage(), FInspector->Widget()->windowTitle().toUtf8().constData());
    std::printf("visible: %d\n", FInspector->Visible() ? 1 : 0);
    std::printf("enabled:");
    for (const ThxInspectorPage& page : FInspector->Pages())
      std::printf(" %d=%d", page.Tag, page.Panel->Enabled() ? 1 : 0);
    std::printf("\n");
    PrintThemeButtons();
    std::shared_ptr<IhxUndoStack> stack = FInspector->UndoStack();
    ThxUndoSequenceInfo info;
    const bool has = stack && stack->GetUndoSeqInfo(info);
    // Without a stack the texts are empty and the count is 0. The strings made by U8 live until
    // the end of the whole printf call, so their pointers hold.
    std::printf("undo: %s tag=%s steps=%zu\n", stack ? U8(stack->UndoCaption()).c_str() : "",
                has ? U8(info.Tag).c_str() : "", stack ? stack->GetAllUndoSeqInfosFromBookmarkDown().size() : 0);
    std::printf("redo: %s\n", stack ? U8(stack->RedoCaption()).c_str() : "");
    if (ThxPresentation* p = FInspector->CurrentPresentation()) std::printf("looping: %d\n", p->Looping() ? 1 : 0);
  }

  // The theme-button pair of each page as the refresh computes it.
  void PrintThemeButtons() {
    static const std::vector<std::pair<int, std::vector<std::u16string>>> kPages = {
        {2, {u"Slide"}}, {5, {u"SlideAdvance", u"TransitionIn"}}, {3, {u"SlideBackground"}}, {6, {u"Element"}},
        {7, {u"Background"}}, {8, {u"Border"}}, {9, {u"Shadow"}}, {10, {u"Reflection"}}, {16, {u"Foreground"}},
        {11, {u"Text", u"Text_Margins", u"Text_Format", u"Text_Layout"}}};
    // A throwaway panel and button pair takes the results, so the real pages' buttons are not
    // disturbed. The same pair serves each page in turn.
    ThxPanel pair(nullptr);
    auto* apply = new ThxButton(&pair);
    auto* revert = new ThxButton(&pair);
    apply->SetParent(&pair);
    revert->SetParent(&pair);
    ThxPresentation* p = FInspector->CurrentPresentation();
    const int selected = p ? p->SlideList().SelectedCount() : 0;
    std::printf("theme_buttons: level=%d", FInspector->SelectedLevel());
    for (const auto& [tag, sections] : kPages) {
      // Pages 2, 3 and 5 pass true only when exactly one slide is selected; the others always do.
      // With two slides selected, page 2 gets false and page 6 true.
      const bool single = tag == 2 || tag == 3 || tag == 5;
      FInspector->RefreshThemeButtons(&pair, apply, revert, sections, !single || selected == 1);
      // "hidden," depends on the apply button alone. Hidden and disabled, beside an enabled revert
      // button, page 6 prints " 6=hidden,off/on".
      std::printf(" %d=%s%s/%s", tag, apply->Visible() ? "" : "hidden,", apply->Enabled() ? "on" : "off",
                  revert->Enabled() ? "on" : "off");
    }
    // The captions are read after the loop, so they are those left by the last page in the list,
    // tag 11.
    std::printf(" captions=%s|%s\n", U8(apply->Caption()).c_str(), U8(revert->Caption()).c_str());
  }

 private:
  TForm_PresentationEditor& FEditor;
  // The destructor frees this by hand. Left to member order it would go last, after the style and
  // attributes whose addresses it was given.
  std::unique_ptr<TForm_Inspector> FInspector;
  ThxPropertySet FStyle;
  TaeTextAttributes FText;
  TaeParagraphAttributes FPara;
};

int Inspector(const Args& args) {
  const char* usage = "inspector DATADIR pkg|song ROWID SCRIPT";
  if (args.size() < 4 || (args[1] != "pkg" && args[1] != "song")) throw probe::Error(std::string("usage: ") + usage);
  Offscreen();
  std::ifstream file(args[3]);
  if (!file) throw probe::Error("cannot read " + args[3]);
  std::vector<std::string> script;
  // The whole script is read before the session opens, so an unreadable file fails early. Blank
  // lines and lines starting with # are dropped.
  for (std::string line; std::getline(file, line);)
    if (!line.empty() && line[0] != '#') script.push_back(line);
  editortest::TEditorSession session(args[0], args[1] == "pkg" ? "presentation" : "song", args[2]);
  if (!session.Open()) throw probe::Error("the editor refused the item");
  TForm_PresentationEditor& editor = *session.Editor;
  // The script runs inside the editor's modal loop, after its deferred load.
  QTimer::singleShot(0, editor.Widget(), [&] {
    // Only the deferred load is dispatched, ahead of its turn, since the probe takes the show
    // controller and the presentation from the editor as soon as it is built.
    DispatchPostedMessages([](const TMessage& M) { return M.Msg == WM_EDITOR_DEFERRED_LOAD; });
    {
      // The clock holds still from here (the script's clock lines move it),
      // so the undo steps do not depend on how fast the lines run.
      TClockBase::Base = platform::MonotonicMs();
      platform::SetMonotonicOverride(TClockBase::Base);
      // The inner block ends the probe's life before the editor is told to close, so the inspector
      // is unregistered and gone while the editor is still whole.
      TInspectorProbe probe(editor);
      std::printf("opened\n");
      probe.Print();
      for (const std::string& line : script) {
        std::printf("> %s\n", line.c_str());
        probe.Step(line);
        probe.Print();
      }
      // The real clock is back before the probe is destroyed and the editor closes.
      platform::ClearMonotonicOverride();
    }
    session.Answer = "no";
    // Ends the modal loop; without it hxShowModal would not return and the command would hang.
    editor.SetModalResult(mrClose);
  });
  editor.hxShowModal();
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("preview-live",
                 "preview-live [--timeout MS]  the transition preview on the screen for the real keyboard and mouse: "
                 "ready lines (escape, right X Y on an exception, click X Y elsewhere), what each did, destruction",
                 PreviewLive);

ZV_PROBE_COMMAND("inspector",
                 "inspector DATADIR pkg|song ROWID SCRIPT  the editor offscreen with the inspector open; lines: select "
                 "SLIDES [ELEMENTS] (comma lists of indexes), page TAG, change CONTROL|SECTION/FIELD VALUE, clock MS, "
                 "undo, redo, close-box, show; prints the page, visibility, page enabling, theme buttons, sent: "
                 "events, the undo caption, tag and steps, redo caption and looping",
                 Inspector);
