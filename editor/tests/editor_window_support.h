// The presentation editor opened as the main window opens it, for the
// editor probe and the window tests: the library list of a data folder
// made by zvprobe-storage (songs, presentations, themes), its row
// selected, the editor made, loaded and shown modally, a script run inside
// its modal loop with the message boxes answered from the script, and
// the editor's state printed after every line.
//
// Kinds: song, presentation, theme (rows of the data folder's libraries)
// and schedule (an item row of DATADIR/schedule.db).
// Script lines: type P:C TEXT, title TEXT, undo, redo, tab
// words|slides|masters, select-slide N, focus outline|slides|masters|designer,
// zoom N [--mouse], minimise-restore, apply, ok, close yes|no|cancel; and
// for tests focus title (the title edit), rm FILE, add-theme TITLE (a
// further theme in the edited presentation's list) and theme-pick N (the
// master tab's theme combo dropped down and its row N clicked).
// Lines run one after the other without the loop in between, except that
// every line but "type" lets the loop deliver what it posted; "type" leaves
// the outline's change notice owed, as a key press does. A line that sets
// a modal result hands back to the loop, which asks the close question.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HX.AdvEditInputManager.h"
#include "HX.Messages.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.DirectXWin.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.TrackBar.VCL.h"
#include "HXform.MessageDlg.VCL.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZVctrl.OutlineEdit.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.PresentationListSelector.VCL.h"
#include "ZVframe.PopupThemeList.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "HX.Files.h"
#include "ZVform.PresentationEditor.VCL.h"
#include "outline_support.h"
#include "support/memory_window_system.h"

namespace zv::editortest {

class TEditorSession {
 public:
  // Kind: song, presentation or theme; Row: a row id or "new".
  TEditorSession(std::string DataDir, std::string Kind, std::string Row)
      : FData(std::move(DataDir)), FKind(std::move(Kind)), FRow(std::move(Row)) {
    outlinetest::TServices::Get();
    // The live output's token stores and rows, as the program has them,
    // for the rest of the run (other suites share the process).
    static const bool liveOutput = (RegisterLiveOutputStartup(), true);
    (void)liveOutput;
    RegisterSettingsConversion();
    // The settings store loads the label table of the settings folder when
    // the editor first reads a window position; the outline tests' table
    // comes back when the session ends.
    FSavedLabels.Assign(LabelInfos());
    ThxMessageDlg::RegisterDefaultCreateMethod(ThxMessageDlgVcl::CreateMessageDlg);
    FWindows = test::TMemoryWindowSystem::Install();
    SetMessageDlgShowHook([this](TForm_MessageDlg& Dlg) { AnswerDialog(Dlg); });
  }
  ~TEditorSession() {
    SetMessageDlgShowHook(nullptr);
    Editor.reset();
    if (FSchedule) {
      FSchedule->CloseSchedule();
      test::DrainSelector(*FSchedule);
      FSchedule.reset();
    }
    FSongs.reset();
    FLibrary.reset();
    FWindows->Uninstall();
    LabelInfos().Assign(FSavedLabels);
  }
  TEditorSession(const TEditorSession&) = delete;
  TEditorSession& operator=(const TEditorSession&) = delete;

  // Makes the lists and the editor and records what to edit; false when
  // the editor refused (it is then never shown).
  bool Open() {
    const bool isNew = FRow == "new";
    Editor = std::make_unique<TForm_PresentationEditor>(nullptr);
    Editor->SetBounds(0, 0, 1004, 640);
    Editor->SetThumbnailBuilder(Thumbnails);
    const TRect output(0, 0, 640, 360);
    if (FKind == "song") {
      FSongs = std::make_unique<ThxSongSelector>(nullptr);
      Prepare(*FSongs);
      FSongs->SetLibraryID(1);
      FSongs->SetDataPath(FData);
      test::DrainSelector(*FSongs);
      if (!isNew) Select(*FSongs, std::stoll(FRow));
      Editor->Widget()->setWindowTitle(QStringLiteral("Song Editor"));
      return Editor->LoadFromSong(FSongs.get(), nullptr, rSong, isNew, output, GetDefaultThemeForType(ptSong),
                                  nullptr, nullptr);
    }
    if (FKind == "schedule") {
      // The schedule database DATADIR/schedule.db over the libraries of DATADIR.
      FSchedule = std::make_unique<ThxScheduleSelector>(nullptr);
      Prepare(*FSchedule);
      test::DrainSelector(*FSchedule);
      if (!FSchedule->OpenScheduleDatabase(FData + "/schedule.db", AddPathDelimiter(FData)))
        throw std::runtime_error("cannot open " + FData + "/schedule.db");
      test::DrainSelector(*FSchedule);
      FSchedule->ExpandAllItems();
      test::DrainSelector(*FSchedule);
      if (!isNew) {
        const int at = FSchedule->DataSourceSchedule()->GetIndex(std::stoll(FRow));
        if (at < 1) throw std::runtime_error("no schedule row " + FRow);
        FSchedule->ClearSelectedItems();
        FSchedule->SetSelectedIndex(at);
        FSchedule->SetSelected(at, true);
      }
      Editor->Widget()->setWindowTitle(QStringLiteral("Schedule Editor"));
      return Editor->LoadFromSchedule(nullptr, FSchedule.get(), rNone, isNew, output,
                                      GetDefaultThemeForType(ptPresentation), GetDefaultThemeForType(ptScripture),
                                      GetDefaultThemeForType(ptSong), nullptr, nullptr);
    }
    if (FKind != "presentation" && FKind != "theme") throw std::runtime_error("unknown kind " + FKind);
    const bool theme = FKind == "theme";
    FLibrary = std::make_unique<ThxPresentationSelector>(nullptr);
    Prepare(*FLibrary);
    FLibrary->SetLibraryID(theme ? int(ptTheme) : 8);
    FLibrary->HandleNeeded();
    FLibrary->Init(theme ? lrtThemes : lrtPresentations, ptNone, FData);
    test::DrainSelector(*FLibrary);
    if (!isNew) Select(*FLibrary, std::stoll(FRow));
    Editor->Widget()->setWindowTitle(theme ? QStringLiteral("Theme Editor") : QStringLiteral("Presentation Editor"));
    return Editor->LoadFromPresentation(nullptr, nullptr, theme ? rTheme : rPresentation, theme, isNew, output,
                                        GetDefaultThemeForType(ptPresentation), nullptr, FLibrary.get());
  }

  // Shows the editor modally and runs the script inside its loop; the
  // text printed, one block per line, and the final state.
  std::string Run(const std::vector<std::string>& Script) {
    FScript = Script;
    FNext = 0;
    FOut.str("");
    QTimer::singleShot(0, Editor->Widget(), [this] { Start(); });
    FModalResult = Editor->hxShowModal();
    FLoopEnded = true;
    if (FPendingReport) Report(FPendingLine);
    FOut << "final\n";
    State();
    return FOut.str();
  }

  // What the script answers to the next message boxes: "yes", "no",
  // "cancel" (the first of those the box offers otherwise).
  std::string Answer = "cancel";
  std::vector<std::u16string> Questions;
  // The program's thumbnail cache the editor is given (not owned; set before Open).
  ThxSlideThumbnailBuilder* Thumbnails = nullptr;
  // Further script lines (true: the line was one of them) and further
  // state lines, for probes that drive more of the editor.
  std::function<bool(const std::string& Cmd, const std::string& Rest, std::ostream& Out)> ExtraStep;
  std::function<void(std::ostream& Out)> ExtraState;
  std::unique_ptr<TForm_PresentationEditor> Editor;

 private:
  template <typename T>
  static void Prepare(T& Selector) {
    Selector.SetBounds(0, 0, 400, 300);
    Selector.HandleNeeded();
  }
  static void Select(ThxBaseSelector& Selector, int64_t Row) {
    const int at = Selector.DataSource() ? Selector.DataSource()->GetIndex(Row) : -1;
    if (at < 1) throw std::runtime_error("no library row " + std::to_string(Row));
    Selector.ClearSelection();
    Selector.SetSelectedIndex(at);
  }

  void AnswerDialog(TForm_MessageDlg& Dlg) {
    Questions.push_back(Dlg.Msg());
    const std::string answer = Answer;
    Dlg.OnShow = [&Dlg, answer](ThxForm*) {
      QTimer::singleShot(0, Dlg.Widget(), [&Dlg, answer] {
        std::vector<ThxButton*> buttons = Dlg.Buttons();
        for (ThxButton* b : buttons) {
          std::string caption = Utf16ToUtf8(b->Caption());
          for (char& c : caption) c = char(std::tolower(static_cast<unsigned char>(c)));
          if (caption == answer) return b->Click();
        }
        if (!buttons.empty()) buttons.front()->Click();
      });
    };
  }

  void Start() {
    // The deferred load the show posted, then what it posted in turn.
    DispatchPostedMessages([](const TMessage& M) { return M.Msg == WM_EDITOR_DEFERRED_LOAD; });
    // No window manager activates it on the test's own X server.
    Editor->Widget()->activateWindow();
    Settle();
    if (ThxPresentationWin* win = Editor->PresentationWin()) FWindows->Track(win->PresentPanel());
    FOut << "loaded\n";
    State();
    Continue();
  }

  void Continue() {
    while (!FLoopEnded && FNext < FScript.size()) {
      const std::string line = FScript[FNext++];
      const bool settle = Step(line);
      if (Editor->ModalResult() != mrNone) {
        // The loop asks the close question; the report waits for its answer.
        FPendingReport = true;
        FPendingLine = line;
        AfterCloseQuery();
        return;
      }
      if (settle) Settle();
      Report(line);
    }
    if (!FLoopEnded && Editor->ModalResult() == mrNone) {
      // The script's end closes the window without saving.
      Answer = "no";
      FNoPrompt = true;
      Editor->SetModalResult(mrClose);
    }
  }

  // Waits (posting itself again) until the close question the loop asks,
  // with its own nested loop, has been answered and kept the window open.
  void AfterCloseQuery() {
    QTimer::singleShot(1, Editor->Widget(), [this] {
      if (FLoopEnded) return;
      if (Editor->ModalResult() != mrNone) return AfterCloseQuery();
      FPendingReport = false;
      Report(FPendingLine);
      Continue();
    });
  }

  void Settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // What the apply button's timer would do 150 ms later.
    Editor->TimerApplyButtonUpdateTimer();
  }

  void Report(const std::string& Line) {
    FOut << "> " << Line << "\n";
    State();
  }

  void State() {
    TForm_PresentationEditor& e = *Editor;
    static const char* const tabs[] = {"words", "slides", "masters"};
    FOut << "caption: " << e.Widget()->windowTitle().toStdString() << "\n";
    FOut << "tab: " << tabs[std::clamp(e.ActiveTab(), 0, 2)] << "\n";
    FOut << "tabs_shown:";
    for (ThxImageButton* b : {e.ImageButton_Words, e.ImageButton_Slides, e.ImageButton_Masters})
      if (b->Visible()) FOut << " " << Utf16ToUtf8(b->Caption());
    FOut << "\n";
    FOut << "zoom: " << Utf16ToUtf8(e.Panel_ZoomPercent->Caption()) << "\n";
    FOut << "undo: " << Utf16ToUtf8(e.UndoCaption()) << "\n";
    FOut << "redo: " << Utf16ToUtf8(e.RedoCaption()) << "\n";
    FOut << "unsaved: " << (e.HasUnsavedChanges() ? 1 : 0) << "\n";
    FOut << "apply_enabled: " << (e.ApplyEnabled() ? 1 : 0) << "\n";
    FOut << "did_save: " << (e.DidSave() ? 1 : 0) << "\n";
    FOut << "row_id: " << e.RowID() << "\n";
    FOut << "undo_keys: " << (e.UndoShortcutsActive() ? 1 : 0) << "\n";
    FOut << "apply_to_schedule_shown: " << (e.CheckBox_ApplyToSchedule->Visible() ? 1 : 0) << "\n";
    FOut << "modal_result: " << (FLoopEnded ? FModalResult : e.ModalResult()) << "\n";
    // The themes the last theme-pick saw listed.
    FOut << "theme_list:" << FThemeList << "\n";
    FOut << "theme_combo: " << Utf16ToUtf8(e.ThemeComboText()) << "\n";
    FOut << "question: " << (Questions.empty() ? std::string() : Utf16ToUtf8(Questions.back())) << "\n";
    if (ThxPresentation* p = e.Presentation()) {
      FOut << "title: " << Utf16ToUtf8(p->Title()) << "\n";
      FOut << "slides: " << p->SlideCount() << " current: " << p->CurrentSlideNum() << "\n";
    }
    if (ExtraState) ExtraState(FOut);
    Questions.clear();
  }

  // One line; false when the loop must not run after it.
  bool Step(const std::string& Line) {
    TForm_PresentationEditor& e = *Editor;
    std::istringstream in(Line);
    std::string cmd;
    in >> cmd;
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (cmd == "type") {
      const size_t space = rest.find(' ');
      const std::string where = rest.substr(0, space);
      const std::string text = space == std::string::npos ? std::string() : rest.substr(space + 1);
      const size_t colon = where.find(':');
      const int p = std::stoi(where.substr(0, colon));
      const int c = colon == std::string::npos ? 0 : std::stoi(where.substr(colon + 1));
      ThxOutlineEdit& outline = *e.OutlineEdit_Words;
      if (e.ActiveTab() != 0) e.SelectTab(e.ImageButton_Words);
      TaeSavedSelectionPos sel;
      sel.Valid = true;
      sel.Caret = sel.Anchor = TaeSelectionPos{outline.TextData().GetCharIndexForParagraph(p) + c, false};
      outline.InputManager().LoadSelectionPos(sel);
      outline.CommitText(Utf8ToUtf16(text));
      return false;
    }
    if (cmd == "title") {
      e.Edit_Title->SetText(Utf8ToUtf16(rest));
    } else if (cmd == "undo") {
      e.ActionUndoExecute();
    } else if (cmd == "redo") {
      e.ActionRedoExecute();
    } else if (cmd == "tab") {
      ThxImageButton* b = rest == "words" ? e.ImageButton_Words : rest == "slides" ? e.ImageButton_Slides
                                                                                    : e.ImageButton_Masters;
      e.SelectTab(b);
    } else if (cmd == "add-theme") {
      // A further theme in presentation 0's list, of one "CONTENT" slide.
      ThxPresentation* p0 = e.ShowController()->GetPresentation(0);
      ThxPresentation* theme = p0->Themes().CreatePresentation(ptPresentationTheme);
      theme->SetUID(CreateUID());
      theme->SetTitle(Utf8ToUtf16(rest));
      ThxSlide* slide = theme->SlideList().Add(std::make_unique<ThxSlide>(&theme->SlideList()));
      slide->SetUID(u"CONTENT");
      theme->SetCurrentSlide(slide);
    } else if (cmd == "theme-pick") {
      // The combo dropped down as a click on it does; inside the popup the
      // listed titles are noted and row N is pointed at and clicked.
      const int row = std::stoi(rest);
      FThemeList.clear();
      QTimer::singleShot(0, Editor->Widget(), [this, row] {
        TFrame_PopupThemeList& popup = *Editor->PopupThemeListSelector();
        ThxPresentationListSelector& list = *popup.PresentationListSelector();
        test::DrainSelector(list);
        for (int i = 1; i <= list.Count(); ++i)
          if (ThxPresentation* t = list.GetPresentations(i - 1)) FThemeList += " " + Utf16ToUtf8(t->Title());
        const TRect r = list.GetItemRect(row);
        popup.MouseMoveAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        popup.Click();
      });
      e.ComboBox_ThemeSelector->DropDown();
    } else if (cmd == "select-slide") {
      if (e.ActiveTab() != 1) e.SelectTab(e.ImageButton_Slides);
      e.SlideSelector_Slides->SetFocus();
      Settle();
      e.SlideSelector_Slides->SetSelectedIndex(std::stoi(rest));
    } else if (cmd == "focus") {
      ThxWinControl* c = rest == "title"    ? static_cast<ThxWinControl*>(e.Edit_Title)
                         : rest == "outline"  ? static_cast<ThxWinControl*>(e.OutlineEdit_Words)
                         : rest == "slides"  ? static_cast<ThxWinControl*>(e.SlideSelector_Slides)
                         : rest == "masters" ? static_cast<ThxWinControl*>(e.SlideSelector_Themes)
                                             : static_cast<ThxWinControl*>(e.PresentationWin());
      // A list or the outline is reached through its tab, as a user does.
      ThxImageButton* tab = rest == "outline"  ? e.ImageButton_Words
                            : rest == "slides"  ? e.ImageButton_Slides
                            : rest == "masters" ? e.ImageButton_Masters
                                                : nullptr;
      if (tab && tab->Visible() && e.ActiveTab() != int(tab->Tag)) e.SelectTab(tab);
      if (c) c->SetFocus();
    } else if (cmd == "zoom") {
      std::istringstream z(rest);
      int n = 100;
      std::string mouse;
      z >> n >> mouse;
      if (mouse == "--mouse") e.TrackBarZoomMouseDown();
      e.TrackBar_Zoom->SetPosition(n);
      if (mouse == "--mouse") e.TrackBarZoomMouseUp();
    } else if (cmd == "minimise-restore") {
      e.Widget()->showMinimized();
      Settle();
      e.Widget()->showNormal();
    } else if (cmd == "rm") {
      // A file taken away behind the editor's back (tests only).
      DeleteFileName(rest);
    } else if (cmd == "apply") {
      e.ActionApplyExecute();
    } else if (cmd == "ok") {
      e.ActionOKExecute();
    } else if (cmd == "close") {
      Answer = rest;
      e.Button_Cancel->Click();
    } else if (!ExtraStep || !ExtraStep(cmd, rest, FOut)) {
      throw std::runtime_error("unknown script line: " + Line);
    }
    return true;
  }

  TzvLabelInfos FSavedLabels;
  std::string FData, FKind, FRow;
  std::shared_ptr<test::TMemoryWindowSystem> FWindows;
  std::unique_ptr<ThxSongSelector> FSongs;
  std::unique_ptr<ThxPresentationSelector> FLibrary;
  std::unique_ptr<ThxScheduleSelector> FSchedule;
  std::vector<std::string> FScript;
  size_t FNext = 0;
  std::ostringstream FOut;
  std::string FThemeList;
  TModalResult FModalResult = mrNone;
  bool FLoopEnded = false;
  bool FPendingReport = false;
  bool FNoPrompt = false;
  std::string FPendingLine;
};

}  // namespace zv::editortest
