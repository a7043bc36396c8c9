// The editor's actions driven from a script, for the editor probe's
// "actions" command and the tests that run it: text actions and typed
// sizes, the clipboard actions, insertions and drops, spelling, the import
// and printing, over an editor session (editor_window_support.h). After
// each line the toolbar states, "Flags", the paste state and any notes of
// the line are printed beside the session's own state.
//
// Script lines (besides the session's): bold, font-inc, size TEXT,
// leave-size, cut, copy, paste, add-text, add-shape default|FILE,
// add-media ROWID, drop media ROWID slides|outline INDEX [over],
// spellcheck, import FILE, print OUT.pdf; and to set a scene:
// select-elements all|none|I[,J...], set-rtf I RTF, set-text I TEXT,
// auto-size 0|1 (of the selected elements), interactive N (whether
// slide N is interactive),
// menu NAME (its items), spell-options on|off (the options dialog switching live spelling),
// spell-schedule (the slide text changed), live-spell-wait (runs the
// loop until the slide-text check ran),
// spell-menu I (the word menu of element I's first misspelt word),
// valid-paste (the holder's answer and how long it took), show-inspector, hide-inspector, request-inspectors N; and for the
// clipboard tests signal FIFO, wait-fifo FIFO and wait-taken MS (the loop
// runs until another program took the clipboard).
// The popups and drops: pick-media ROWID, pick-theme N, pick-library-theme ROWID, bibles FOLDER,
// pick-scripture B C V, scripture-placeholder hint|hidden,
// edit-placeholder B C V, drop-do media ROWID slides|masters INDEX [over]
// (the drop itself), move-slides FROM TO, list-delete N, drop-designer media ROWID X Y | scripture B C V X Y | theme ROWID X Y;
// font-color R,G,B|none, right-click designer|outline, drop-downs.
#pragma once

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "HX.AdvEditInputManager.h"
#include "HX.AdvEditSpeller.h"
#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.PresentationsClipbrd.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementText.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationListSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVframe.PopupSelectors.VCL.h"
#include "ZVframe.PopupScriptureSelector.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZV.PresentationsScripture.h"
#include "HX.Bibles.h"
#include "ZVframe.PopupThemeList.VCL.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HX.Messages.h"
#include <QApplication>
#include "ZVform.Inspector.VCL.h"
#include "editor_window_support.h"

namespace zv::editortest {

class TEditorActions {
 public:
  // The session's library folder DataDir holds the media rows.
  TEditorActions(TEditorSession& Session, std::string DataDir) : FSession(Session), FData(std::move(DataDir)) {
    RegisterPresentationClipboard(&FClipboard);
    // The popups read the session's library folder; their modal showing is
    // replaced by the pick the line asked for.
    Session.Editor->SetLibraryPaths(FData, FData, FData + "/cache");
    Session.Editor->OnPopupFrame = [this](TFrame_BasePopup* Frame, ThxControl*) {
      FNotes << "popup: " << Utf16ToUtf8(Frame->Name()) << "\n";
      if (FPick) FPick(Frame);
    };
    Session.Editor->OnPickColor = [this](TColor, const std::function<void(void*, int, TColor)>& Picked) {
      FNotes << "in_color_picker: " << (E().InColorPicker() ? 1 : 0) << "\n";
      if (FColor >= 0) Picked(nullptr, 0, TColor(FColor));
    };
    Session.ExtraStep = [this](const std::string& Cmd, const std::string& Rest, std::ostream&) {
      return Step(Cmd, Rest);
    };
    Session.ExtraState = [this](std::ostream& Out) { State(Out); };
  }
  ~TEditorActions() {
    RegisterPresentationClipboard(nullptr);
    if (FBibles) {
      // The editor's scripture list goes before the translations it reads.
      FSession.Editor.reset();
      RegisterScriptureFlow(nullptr);
      FreeBibleTranslations();
    }
    if (FSession.Editor) {
      FSession.Editor->OnPopupFrame = nullptr;
      FSession.Editor->OnPickColor = nullptr;
    }
    FSession.ExtraStep = nullptr;
    FSession.ExtraState = nullptr;
  }
  TEditorActions(const TEditorActions&) = delete;
  TEditorActions& operator=(const TEditorActions&) = delete;

 private:
  TForm_PresentationEditor& E() { return *FSession.Editor; }

  // An element of the current slide by index or uid.
  ThxSlideElement* Element(const std::string& Index) {
    ThxSlide* slide = E().CurrentSlide();
    if (!slide) throw std::runtime_error("no current slide");
    if (!Index.empty() && !std::isdigit(static_cast<unsigned char>(Index[0]))) {
      if (ThxSlideElement* found = slide->FindElementByUID(Utf8ToUtf16(Index))) return found;
      throw std::runtime_error("no element " + Index);
    }
    const int i = std::stoi(Index);
    if (i < 0 || i >= slide->ElementCount()) throw std::runtime_error("no element " + Index);
    return slide->Elements(i);
  }

  static std::pair<std::string, std::string> Split(const std::string& Rest) {
    const size_t space = Rest.find(' ');
    if (space == std::string::npos) return {Rest, ""};
    return {Rest.substr(0, space), Rest.substr(space + 1)};
  }

  // The editor's media popup's list with Row selected: drops and picks
  // come from it as the operator's do.
  ThxFileSelector& Media(int64_t Row) {
    ThxFileSelector& media = *E().PopupMediaSelector()->MediaSelector();
    media.SetBounds(0, 0, 400, 300);
    // The library id is the media type: the one that lists the row.
    for (int32_t library = 1; library <= 5; ++library) {
      media.SetLibraryID(library);
      media.RefreshData();
      test::DrainSelector(media);
      const int at = media.DataSource() ? media.DataSource()->GetIndex(Row) : -1;
      if (at >= 1) {
        media.ClearSelection();
        media.SetSelectedIndex(at);
        return media;
      }
    }
    throw std::runtime_error("no media row " + std::to_string(Row));
  }

  // The editor's theme popup's list with Row of the theme library selected.
  ThxPresentationSelector& LibraryTheme(int64_t Row) {
    ThxPresentationSelector& themes = *E().PopupThemeSelector()->ThemeSelector();
    themes.SetBounds(0, 0, 400, 300);
    themes.SetLibraryID(int(ptTheme));
    themes.RefreshData();
    test::DrainSelector(themes);
    const int at = themes.DataSource() ? themes.DataSource()->GetIndex(Row) : -1;
    if (at < 1) throw std::runtime_error("no theme row " + std::to_string(Row));
    themes.ClearSelection();
    themes.SetSelectedIndex(at);
    return themes;
  }

  // The themes of the current presentation's slides, in order.
  std::string SlideThemes() {
    std::string out;
    if (ThxPresentation* p = E().CurrentPresentation())
      for (int i = 0; i < p->SlideCount(); ++i)
        out += (i ? "," : "") + (p->Slides(i)->Theme() ? Utf16ToUtf8(p->Slides(i)->Theme()->Title()) : "none");
    return out;
  }

  // The editor's scripture popup's list with that verse of translation 1
  // selected.
  ThxScriptureSelector& Scripture(int Book, int Chapter, int Verse) {
    ThxScriptureSelector& scripture = *E().PopupScriptureSelector()->ScriptureSelector();
    scripture.SetBounds(0, 0, 480, 400);
    test::DrainSelector(scripture);
    ThxBibleIDRec at;
    at.Translation = 1;
    at.BookNo = uint8_t(Book);
    at.ChapterNo = uint8_t(Chapter);
    at.VerseNo = uint8_t(Verse);
    at.ThruVerse = uint8_t(Verse);
    scripture.SetScriptureRangeID(ThxBibleConnections::ParseBibleIDRangeRec(at));
    test::DrainSelector(scripture);
    FNotes << "verse_selected: " << (scripture.SelectedIndex() > 0 ? 1 : 0) << "\n";
    return scripture;
  }

  // A drag of Source over a slide list's item Index (1-based) and its drop,
  // as the drag machinery delivers them: the upper edge of the item is
  // between slides, its middle is over the slide.
  void ListDrop(ThxSlideSelector& List, ThxComponent* Source, int Index, bool Over) {
    test::DrainSelector(List);
    const TRect r = List.GetItemRect(Index);
    const int x = r.Left + r.Width() / 2;
    const int y = Over ? r.Top + r.Height() / 2 : r.Top + 1;
    bool accept = false;
    List.DragOver(Source, x, y, 2, accept);
    FNotes << "drop_accepted: " << (accept ? 1 : 0) << "\n";
    if (accept) List.DragDrop(Source, x, y);
    // The list reports its change through its own posted message.
    QElapsedTimer guard;
    guard.start();
    while (List.WantShowChanged() && guard.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (ThxPresentation* shown = List.CurrentPresentation()) FNotes << "list_slides: " << shown->SlideCount() << "\n";
  }

  ThxSlideSelector& ListNamed(const std::string& Name) {
    if (Name == "slides") return *E().SlideSelector_Slides;
    if (Name == "masters") return *E().SlideSelector_Themes;
    throw std::runtime_error("no slide list " + Name);
  }

  bool Step(const std::string& Cmd, const std::string& Rest) {
    TForm_PresentationEditor& e = E();
    FNotes.str("");
    if (Cmd == "bold") {
      e.Action_Bold->trigger();
    } else if (Cmd == "font-inc") {
      e.Action_FontSizeInc->trigger();
    } else if (Cmd == "size") {
      // Typed into the box, then Enter.
      e.ComboBox_TextSize->SetFocus();
      e.ComboBox_TextSize->SetTextNoChange(Utf8ToUtf16(Rest));
      e.ApplyTypedFontSize();
    } else if (Cmd == "leave-size") {
      e.FontSizeComboExit();
    } else if (Cmd == "cut") {
      e.Action_Cut->trigger();
    } else if (Cmd == "copy") {
      e.Action_Copy->trigger();
    } else if (Cmd == "paste") {
      e.Action_Paste->trigger();
    } else if (Cmd == "add-text") {
      e.AddTextBox();
    } else if (Cmd == "add-shape") {
      std::u16string xml;  // the default shape
      if (Rest != "default") {
        std::ifstream in(Rest);
        std::stringstream text;
        text << in.rdbuf();
        xml = Utf8ToUtf16(text.str());
      }
      ThxSlideElement* shape = e.AddShape(xml);
      if (shape)
        FNotes << "shape: border=" << int(shape->Border()) << " border_color=" << shape->BorderColor()
               << " border_size=" << shape->BorderSize() << " fill=" << Fill(*shape) << "\n";
    } else if (Cmd == "add-media") {
      ThxFileSelector& media = Media(std::stoll(Rest));
      e.RunAddMedia(media);
    } else if (Cmd == "drop") {
      Drop(Rest);
    } else if (Cmd == "drop-do") {
      // drop-do media ROWID slides|masters INDEX [over]: the drop itself.
      std::istringstream in(Rest);
      std::string kind, where, over;
      int64_t row = 0;
      int index = 0;
      in >> kind >> row >> where >> index >> over;
      if (kind != "media") throw std::runtime_error("drop-do media ROWID slides|masters INDEX [over]");
      ThxFileSelector& media = Media(row);
      ListDrop(ListNamed(where), &media, index, over == "over");
    } else if (Cmd == "move-slides") {
      // move-slides FROM TO: slide FROM of the slide list dragged to
      // before slide TO (1-based).
      const auto [from, to] = Split(Rest);
      ThxSlideSelector& list = *E().SlideSelector_Slides;
      list.SetSelectedIndex(std::stoi(from));
      ListDrop(list, &list, std::stoi(to), false);
    } else if (Cmd == "list-delete") {
      // list-delete N: slide N (1-based) of the slide list deleted there,
      // as its Delete key does.
      ThxSlideSelector& list = *e.SlideSelector_Slides;
      test::DrainSelector(list);
      list.SetSelectedIndex(std::stoi(Rest));
      list.DeleteSelected();
      QElapsedTimer guard;
      guard.start();
      while (list.WantShowChanged() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
      if (ThxPresentation* shown = list.CurrentPresentation()) FNotes << "list_slides: " << shown->SlideCount() << "\n";
    } else if (Cmd == "drop-designer") {
      // drop-designer media ROWID X Y | scripture B C V X Y: from the media
      // or the scripture popup onto the designer.
      std::istringstream in(Rest);
      std::string kind;
      in >> kind;
      ThxComponent* source = nullptr;
      int x = 0, y = 0;
      if (kind == "scripture") {
        int book = 0, chapter = 0, verse = 0;
        in >> book >> chapter >> verse >> x >> y;
        source = &Scripture(book, chapter, verse);
      } else if (kind == "theme") {
        int64_t row = 0;
        in >> row >> x >> y;
        source = &LibraryTheme(row);
      } else {
        int64_t row = 0;
        in >> row >> x >> y;
        source = &Media(row);
      }
      ThxPresentationWin& designer = *e.PresentationWin();
      bool accept = false;
      designer.DragOver(source, x, y, 2, accept);
      FNotes << "drop_accepted: " << (accept ? 1 : 0) << "\n";
      if (accept) designer.DragDrop(source, x, y);
      FNotes << "slide_themes: " << SlideThemes() << "\n";
    } else if (Cmd == "pick-media") {
      // The Media button's popup, the row picked there.
      const int64_t row = std::stoll(Rest);
      Media(row);
      FPick = [](TFrame_BasePopup* Frame) {
        if (auto* popup = dynamic_cast<TFrame_PopupMediaSelector*>(Frame)) popup->Pick();
      };
      e.ToolButton_Media->OnDropDown(e.ToolButton_Media);
      FPick = nullptr;
    } else if (Cmd == "pick-theme") {
      // The Theme button's pick-list, row N (1-based) clicked.
      const int row = std::stoi(Rest);
      FPick = [row, this](TFrame_BasePopup* Frame) {
        auto* popup = dynamic_cast<TFrame_PopupThemeList*>(Frame);
        if (!popup) return;
        FNotes << "themes_listed: " << popup->PresentationListSelector()->Count() << "\n";
        popup->PresentationListSelector()->SetSelectedIndex(row);
        popup->Click();
      };
      e.ToolButton_Theme->OnDropDown(e.ToolButton_Theme);
      FPick = nullptr;
      ThxSlide* slide = e.CurrentSlide();
      FNotes << "slide_theme: " << (slide && slide->Theme() ? Utf16ToUtf8(slide->Theme()->Title()) : "none") << "\n";
    } else if (Cmd == "bibles") {
      // The Bible translations of a folder, with the verses' flow into
      // slides as the program's start-up registers it.
      CreateBibleTranslations(Rest, Rest + "/settings/Bible.ini", Rest + "/local", false);
      RegisterScriptureFlow(std::make_shared<ThxScriptureFlow>());
      FBibles = true;
    } else if (Cmd == "scripture-placeholder") {
      // scripture-placeholder hint|hidden: an empty scripture element on
      // the current slide (uid SCRIPTURE_BOX), showing its hint or hidden.
      ThxPresentationWin& designer = *e.PresentationWin();
      ThxSlideElement* element = designer.AddElement(etText, 400, 100);
      if (!element || !element->HasText()) throw std::runtime_error("no placeholder made");
      element->SetUID(u"SCRIPTURE_BOX");
      element->SetElementStyleType(estScripture);
      element->TextResource()->SetHintText(u"Scripture");
      element->TextResource()->SetFocused(false);
      if (Rest == "hidden") element->SetHidden(true);
      element->SetSelected(false);
      FNotes << "placeholder_hint: " << (element->TextResource()->UsingHint() ? 1 : 0) << "\n";
    } else if (Cmd == "pick-scripture" || Cmd == "edit-placeholder") {
      // pick-scripture BOOK CHAPTER VERSE: the Scripture button's popup with
      // that verse picked; edit-placeholder BOOK CHAPTER VERSE: the designer
      // asked to edit the scripture placeholder, the verse picked in the
      // popup that opens.
      std::istringstream in(Rest);
      int book = 0, chapter = 0, verse = 0;
      in >> book >> chapter >> verse;
      Scripture(book, chapter, verse);
      FPick = [this](TFrame_BasePopup* Frame) {
        FNotes << "placeholder_set: " << (E().ScriptureElement() ? 1 : 0) << "\n";
        if (auto* popup = dynamic_cast<TFrame_PopupScriptureSelector*>(Frame)) popup->Pick();
      };
      if (Cmd == "pick-scripture") {
        e.ToolButton_Scripture->OnDropDown(e.ToolButton_Scripture);
      } else {
        ThxSlideElement* placeholder = e.CurrentSlide() ? e.CurrentSlide()->FindElementByUID(u"SCRIPTURE_BOX") : nullptr;
        const bool handled = e.EditElement(placeholder);
        FNotes << "edit_handled: " << (handled ? 1 : 0) << "\n";
      }
      FPick = nullptr;
      ThxSlideElement* placeholder =
          e.CurrentSlide() ? e.CurrentSlide()->FindElementByUID(u"SCRIPTURE_BOX") : nullptr;
      if (placeholder && placeholder->HasText())
        FNotes << "placeholder: hidden=" << (placeholder->Hidden() ? 1 : 0)
               << " text=" << Utf16ToUtf8(placeholder->TextResource()->PlainText()).substr(0, 40) << "\n";
    } else if (Cmd == "pick-library-theme") {
      // pick-library-theme ROWID: the theme library's row picked in the
      // Theme button's further themes (every slide takes it).
      e.ThemeSelectorSelect(LibraryTheme(std::stoll(Rest)));
      FNotes << "slide_themes: " << SlideThemes() << "\n";
    } else if (Cmd == "font-color") {
      // The text colour combo dropped down and R,G,B picked (none: closed).
      FColor = -1;
      if (Rest != "none") {
        std::istringstream in(Rest);
        int r = 0, g = 0, b = 0;
        char c = 0;
        in >> r >> c >> g >> c >> b;
        FColor = r | g << 8 | b << 16;
      }
      e.ColorCombo_FontColor->OnDropDown(e.ColorCombo_FontColor);
      FNotes << "in_color_picker: " << (e.InColorPicker() ? 1 : 0) << "\n";
    } else if (Cmd == "right-click") {
      // right-click designer|outline: the right button released in the
      // middle of the control; the menu that opened and its items.
      ThxWinControl* control = Rest == "outline" ? static_cast<ThxWinControl*>(e.OutlineEdit_Words)
                                                 : static_cast<ThxWinControl*>(e.PresentationWin());
      const LPARAM at = MakeLParamPoint(control->Width() / 2, control->Height() / 2);
      control->Perform(WM_RBUTTONDOWN, 0, at);
      control->Perform(WM_RBUTTONUP, 0, at);
      QWidget* shown = QApplication::activePopupWidget();
      auto* menu = qobject_cast<QMenu*>(shown);
      FNotes << "menu_open:";
      if (menu)
        for (QAction* a : menu->actions()) FNotes << " [" << (a->isSeparator() ? std::string("-") : a->text().toStdString()) << "]";
      FNotes << "\n";
      if (shown) shown->close();
    } else if (Cmd == "drop-downs") {
      // The buttons whose arrow opens a menu, and that menu's name.
      for (ThxSpeedButton* b : {e.ToolButton_SpellCheck, e.ToolButton_Undo, e.ToolButton_AddSlide, e.ToolButton_AddSlideWords})
        FNotes << "drop_down: " << Utf16ToUtf8(b->Name()) << " "
               << (b->Style() == bsDropDown && b->DropdownMenu() ? b->DropdownMenu()->objectName().toStdString() : "-")
               << "\n";
    } else if (Cmd == "interactive") {
      // Whether slide N of the slide list is interactive.
      ThxPresentation* shown = E().SlideSelector_Slides->CurrentPresentation();
      const int index = std::stoi(Rest);
      if (!shown || index < 0 || index >= shown->SlideCount()) throw std::runtime_error("no slide " + Rest);
      FNotes << "slide_interactive: " << (shown->Slides(index)->Interactive() ? 1 : 0) << "\n";
    } else if (Cmd == "spellcheck") {
      e.Action_SpellcheckDialog->trigger();
    } else if (Cmd == "import") {
      FNotes << "imported: " << (e.ImportFile(Rest) ? 1 : 0) << "\n";
    } else if (Cmd == "print") {
      e.PrintOutlineToPdf(Rest);
    } else if (Cmd == "select-elements") {
      SelectElements(Rest);
    } else if (Cmd == "set-rtf" || Cmd == "set-text") {
      const auto [index, text] = Split(Rest);
      ThxSlideElement* element = Element(index);
      if (!element->HasText()) throw std::runtime_error("element " + index + " has no text");
      if (Cmd == "set-rtf") element->TextResource()->SetRTF(Utf8ToUtf16(text));
      else element->TextResource()->SetPlainText(Utf8ToUtf16(text));
      e.SelectionChanged();
    } else if (Cmd == "auto-size") {
      e.SetSelectedSectionValue(u"Text_Format", u"Auto_Size", dtByte, ThxVariant::Byte(uint8_t(std::stoi(Rest))), true);
      e.SelectionChanged();
    } else if (Cmd == "menu") {
      // The items of the named menu: captions, "-" for a separator and
      // "NAME>" for a submenu.
      QMenu* menu = E().Widget()->findChild<QMenu*>(QString::fromStdString(Rest));
      if (!menu) throw std::runtime_error("no menu " + Rest);
      FNotes << "menu:";
      for (QAction* a : menu->actions())
        FNotes << " [" << (a->isSeparator() ? std::string("-") : a->text().toStdString() + (a->menu() ? ">" : "")) << "]";
      FNotes << "\n";
    } else if (Cmd == "spell-options") {
      // "Spelling Options...": the dialog's stand-in switches live
      // spelling as its user would, then OK.
      const bool on = Rest == "on";
      auto previous = TaeSpellWrap::ConfigDialog;
      TaeSpellWrap::ConfigDialog = [on](TaeSpellEngine& Engine) {
        Engine.Options = on ? (Engine.Options | soLiveSpelling) : (Engine.Options & ~uint32_t(soLiveSpelling));
      };
      e.TimerOutlineLiveSpellUpdate->stop();
      e.TimerSlideTextLiveSpellUpdate->stop();
      e.Action_ConfigSpell->trigger();
      TaeSpellWrap::ConfigDialog = previous;
      const bool live = e.PresentationSpeller() && e.PresentationSpeller()->WantLiveSpelling();
      FNotes << "live_spelling: " << (live ? 1 : 0) << "\n"
             << "live_spell_pending: " << (e.TimerSlideTextLiveSpellUpdate->isActive() ? 1 : 0) << "\n"
             << "outline_spell_pending: " << (e.TimerOutlineLiveSpellUpdate->isActive() ? 1 : 0) << "\n"
             << "pending_state: " << int(e.PendingLiveSpellState()) << "\n";
    } else if (Cmd == "spell-schedule") {
      // What the controller reports when slide text changed.
      e.ResetSlideTextLiveSpell(lsusSlide, true);
      FNotes << "live_spell_pending: " << (e.TimerSlideTextLiveSpellUpdate->isActive() ? 1 : 0) << "\n";
    } else if (Cmd == "live-spell-wait") {
      // The check runs on the timer's tick: the loop runs until it did.
      QElapsedTimer guard;
      guard.start();
      while (e.TimerSlideTextLiveSpellUpdate->isActive() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
      FNotes << "live_spell_pending: " << (e.TimerSlideTextLiveSpellUpdate->isActive() ? 1 : 0) << "\n";
    } else if (Cmd == "show-inspector") {
      e.Action_ShowInspector->trigger();
    } else if (Cmd == "request-inspectors") {
      // As a burst of caret moves asks: the collections before the loop runs.
      const int before = e.InspectorCollections();
      for (int i = 0; i < std::stoi(Rest); ++i) e.RequestUpdateInspectors();
      FNotes << "collected_at_once: " << e.InspectorCollections() - before << "\n";
      FCollectionsBefore = before;
    } else if (Cmd == "hide-inspector") {
      // The inspector's close box hides it.
      if (e.FormInspector()) e.FormInspector()->SetVisible(false);
    } else if (Cmd == "preview-transition") {
      e.PreviewTransition();
    } else if (Cmd == "signal") {
      // Tells a test waiting on the named pipe that the line was reached.
      std::ofstream(Rest) << "reached\n";
    } else if (Cmd == "wait-fifo") {
      // Waits until the test writes a line into the named pipe.
      std::ifstream in(Rest);
      std::string line;
      std::getline(in, line);
    } else if (Cmd == "wait-taken") {
      // The loop runs until another program took the clipboard.
      QElapsedTimer guard;
      guard.start();
      while (QGuiApplication::clipboard()->ownsClipboard() && guard.elapsed() < std::stoi(Rest))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
      FNotes << "taken: " << (QGuiApplication::clipboard()->ownsClipboard() ? 0 : 1) << "\n";
    } else if (Cmd == "wait") {
      QElapsedTimer waited;
      waited.start();
      while (waited.elapsed() < std::stoi(Rest))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    } else if (Cmd == "spell-menu") {
      SpellMenu(Rest);
    } else if (Cmd == "valid-paste") {
      const auto start = std::chrono::steady_clock::now();
      const bool valid = FClipboard.ValidPaste();
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      FNotes << "valid_paste_answer: " << (valid ? 1 : 0) << " ms=" << ms << "\n";
    } else {
      return false;
    }
    return true;
  }

  // The element's background colour as R,G,B; "none" without one.
  static std::string Fill(ThxSlideElement& Element) {
    auto* color = dynamic_cast<ThxColorResource*>(Element.BackgroundPainter()->Resource());
    if (!color) return "none";
    const TColor c = color->Color();
    return std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string((c >> 16) & 0xFF);
  }

  void SelectElements(const std::string& Which) {
    ThxSlide* slide = E().CurrentSlide();
    if (!slide) throw std::runtime_error("no current slide");
    std::vector<ThxSlideElement*> chosen;
    if (Which == "all") {
      for (int i = 0; i < slide->ElementCount(); ++i) chosen.push_back(slide->Elements(i));
    } else if (Which != "none") {
      std::stringstream in(Which);
      for (std::string item; std::getline(in, item, ',');) chosen.push_back(Element(item));
    }
    FNotes << "selected:";
    for (int i = 0; i < slide->ElementCount(); ++i) {
      ThxSlideElement* element = slide->Elements(i);
      const bool selected = std::find(chosen.begin(), chosen.end(), element) != chosen.end();
      element->SetSelected(selected);
      if (selected) FNotes << " " << Utf16ToUtf8(element->UID());
    }
    FNotes << "\n";
    E().SelectionChanged();
  }

  void Drop(const std::string& Rest) {
    std::istringstream in(Rest);
    std::string kind, where, over;
    int64_t row = 0;
    int index = 0;
    in >> kind >> row >> where >> index >> over;
    if (kind != "media" || (where != "slides" && where != "outline"))
      throw std::runtime_error("drop media ROWID slides|outline INDEX [over]");
    ThxFileSelector& media = Media(row);
    bool acceptNew = false, acceptOver = false;
    if (where == "outline")
      E().OutlineDragOver(&media, index, acceptNew, acceptOver);
    else
      E().SlideListDragOver(E().SlideSelector_Slides, &media, index, acceptNew, acceptOver);
    const bool accepted = over == "over" ? acceptOver : acceptNew;
    FNotes << "drop_accepted: " << (accepted ? 1 : 0) << "\n";
  }

  void SpellMenu(const std::string& Index) {
    ThxSlideElement* element = Element(Index);
    if (!element->HasText()) throw std::runtime_error("element " + Index + " has no text");
    ThxTextResource* text = element->TextResource();
    // The first run marked misspelt.
    int word = -1;
    {
      TaeInputManager& input = text->LockInputManager();
      if (input.MisspelledWordCount() > 0) {
        word = 0;
        FNotes << "misspelt: " << Utf16ToUtf8(input.GetMisspelledWord(0)) << "\n";
      }
      text->UnLockInputManager();
    }
    FNotes << "speller: " << (E().PresentationSpeller() ? 1 : 0) << "\n";
    FNotes << "misspelt_index: " << word << "\n";
    if (word < 0) return;
    E().MisspelledWordRightClick(text, word);
    FNotes << "menu:";
    for (const auto& item : E().LiveSpellerPopupMenu().Items()) FNotes << " [" << Utf16ToUtf8(item.Caption) << "]";
    FNotes << "\n";
  }

  void State(std::ostream& Out) {
    TForm_PresentationEditor& e = E();
    Out << "toolbar:";
    for (QAction* a : {e.Action_Bold, e.Action_Italics, e.Action_Underline, e.Action_FontSizeDec, e.Action_FontSizeInc,
                       e.Action_Cut, e.Action_Copy, e.Action_Paste})
      Out << " " << a->objectName().toStdString().substr(7) << "=" << (a->isEnabled() ? "E" : "-")
          << (a->isChecked() ? "C" : "");
    Out << "\n";
    Out << "size_combo: " << (e.ComboBox_TextSize->Visible() ? "shown" : "hidden") << " "
        << (e.ComboBox_TextSize->Enabled() ? "enabled" : "disabled") << " '"
        << Utf16ToUtf8(e.ComboBox_TextSize->Text()) << "'\n";
    Out << "auto_combo: " << (e.ComboBox_AutoTextSize->Visible() ? "shown" : "hidden") << " '"
        << Utf16ToUtf8(e.ComboBox_AutoTextSize->Text()) << "'\n";
    Out << "flags:";
    for (const char16_t* name :
         {u"Focused", u"AllSelected", u"CanFontSizeDec", u"CanFontSizeInc", u"CanListLevelDec", u"CanListLevelInc"})
      Out << " " << Utf16ToUtf8(name) << "="
          << (e.StyleProperties().GetPropertyValue(u"Flags", name, ThxVariant::Bool(false)).ToBoolean() ? 1 : 0);
    Out << "\n";
    const ThxVariant autoSize =
        e.StyleProperties().GetPropertyValue(u"Text_Format", u"Auto_Size", ThxVariant::Int(-1));
    Out << "auto_size: " << autoSize.ToInt64() << "\n";
    {
      const TColor c = e.ColorCombo_FontColor->SelectedColor();
      Out << "font_color: " << (e.ColorCombo_FontColor->Enabled() ? "enabled" : "disabled") << " "
          << (e.ColorCombo_FontColor->IsGrayed() ? std::string("mixed")
                                                 : std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) +
                                                       "," + std::to_string((c >> 16) & 0xFF))
          << "\n";
    }
    Out << "text_size: " << e.SelTextAttrib().Size() << "\n";
    Out << "undo_action: " << e.Action_Undo->text().toStdString() << "\n";
    if (FCollectionsBefore >= 0) {
      Out << "collections: " << e.InspectorCollections() - FCollectionsBefore << "\n";
      FCollectionsBefore = -1;
    }
    Out << "inspector: " << (e.InspectorVisible() ? "shown" : "none") << "\n";
    Out << "valid_paste: " << (FClipboard.ValidPaste() ? 1 : 0) << "\n";
    Out << "held: " << (FClipboard.PresentationRef() ? (FClipboard.PasteItem() == piSelectedSlides ? "slides" : "elements")
                                                     : "none")
        << " id=" << Utf16ToUtf8(FClipboard.PresentationCopyID()) << "\n";
    if (ThxSlide* slide = e.CurrentSlide()) Out << "elements: " << slide->ElementCount() << "\n";
    Out << FNotes.str();
    FNotes.str("");
  }

  TEditorSession& FSession;
  std::string FData;
  ThxPresentationClipboardAccess FClipboard;
  // What a popup's opening does in place of the operator, and the colour
  // the colour picker answers (-1: closed without one).
  std::function<void(TFrame_BasePopup*)> FPick;
  int FColor = -1;
  bool FBibles = false;
  std::ostringstream FNotes;
  int FCollectionsBefore = -1;
};

}  // namespace zv::editortest
